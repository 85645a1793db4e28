#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <Qt>

class QAbstractButton;
class QEvent;
class QFocusEvent;
class QMouseEvent;
class QPaintEvent;
class QPainter;
class QTimerEvent;
struct QZQBaseButtonDrawPrivate;

// Paints a button from a four-frame sprite (normal, hover, pressed, disabled) with a
// per-state text colour, an optional icon, a hover/pressed flicker and a count badge.
// Not a Qt object: the host button forwards its events here.
class QZQBaseButtonDraw
{
public:
    explicit QZQBaseButtonDraw(QAbstractButton* button);
    virtual ~QZQBaseButtonDraw();
    QZQBaseButtonDraw(const QZQBaseButtonDraw&) = delete;
    QZQBaseButtonDraw& operator=(const QZQBaseButtonDraw&) = delete;

    virtual void focusInEvent(QFocusEvent* e);
    virtual void focusOutEvent(QFocusEvent* e);
    virtual void DrawBackground(QPainter& painter);
    virtual void DrawButtonText(QPainter& painter);
    virtual void DrawFocus(QPainter& painter);
    virtual void DrawIcon(QPainter& painter);
    virtual void DrawFlicker(QPainter& painter);
    virtual void DrawDigitalTag(QPainter& painter);

    // Skin. The sprite is always kept as the mixin's own copy.
    bool setButtonImage(QString path, bool gridView);
    void setButtonImage(const QImage* image, bool gridView, bool copy);
    bool setButtonImage(QImage& image, bool gridView);
    void setGridView(bool gridView);
    bool isCustomDraw() const;

    // State.
    void setStaticState(bool frozen);
    void setBtnState(int state);
    int getBtnState() const;

    // Text.
    void setTextColor(QColor color);
    void setTextColor(QColor normal, QColor hover, QColor pressed, QColor disabled);
    QColor currentDrawColor() const;
    void setAlignment(Qt::Alignment alignment);
    Qt::Alignment alignment() const;
    void setTextRect(QRect rect);
    QRect textRect() const;

    // Icon.
    bool setBtnIcon(QString path);
    bool setBtnIcon(QImage image);
    void setIconRect(QRect rect);
    void setIconBtnMode(bool on);
    bool isIconbtnMode() const;

    // Count badge.
    void addItemCount();
    void resetCount();
    int itmeCount() const;
    void setTagPixelSize(int size);
    void setTagRect(QRect rect);
    void setTagBgImage(QString normal, QString alternate);
    void setTagBgAlternateColor(QColor normal, QColor alternate);
    void setTagTextAlternateColor(QColor normal, QColor alternate);
    void setAlternateEffect(bool on, int intervalMs);

    // Flicker between the hover and pressed frames.
    void startFlicker(int intervalMs);
    void stopFlicker();

    void setTag(int tag);
    int getTag() const;
    void setDoneSign(int sign);
    int getDoneSign() const;
    void setEnterIsChangeMouse(bool on);
    bool getEnterIsChangeMouse() const;
    int getMouseMapValue() const;

    // Event entry points called by the host's handlers.
    bool mousePressEvent(QMouseEvent* e);
    bool mouseReleaseEvent(QMouseEvent* e);
    bool mouseMoveEvent(QMouseEvent* e);
    void enterEvent(QEvent* e);
    void leaveEvent(QEvent* e);
    void changeEvent(QEvent* e);
    void timerEvent(QTimerEvent* e);
    void paintEvent(QPaintEvent* e);

private:
    void placeIcon(QPainter& painter, const QImage& icon);
    bool isDisabled() const;
    void repaintNow();

    QZQBaseButtonDrawPrivate* d;
};
