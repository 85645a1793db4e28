#pragma once

#include <QColor>
#include <QImage>
#include <QMargins>
#include <QRect>
#include <QString>
#include <Qt>

class QEvent;
class QMouseEvent;
class QPaintEvent;
class QPainter;
class QWidget;
struct QZQBaseRectImageDrawPrivate;

// Paints a rectangular control from a skin: a nine-grid face (or in button mode a
// four-frame state sprite), an optional icon and an optional text line.
// Not a Qt object: the host forwards painting and, if it tracks the mouse, its events.
class QZQBaseRectImageDraw
{
public:
    explicit QZQBaseRectImageDraw(QWidget* widget);
    virtual ~QZQBaseRectImageDraw();
    QZQBaseRectImageDraw(const QZQBaseRectImageDraw&) = delete;
    QZQBaseRectImageDraw& operator=(const QZQBaseRectImageDraw&) = delete;

    virtual void drawBackgroundImage(QPainter& painter);
    virtual void drawIcon(QPainter& painter);
    virtual void drawRectText(QPainter& painter);

    bool setBackgroundImage(QString path);
    bool setBackgroundImage(QImage image);
    bool setRectIcon(QString path);
    bool setRectIcon(QImage image);
    void setIconRect(QRect rect);
    void setDrawText(QString text);
    QString drawText() const;
    void setAlignment(Qt::Alignment alignment);
    Qt::Alignment alignment() const;
    void setTextDrawable(bool on);
    bool isTextDrawable() const;
    void setDrawTextMargins(int left, int top, int right, int bottom);
    void setDrawTextMargins(const QMargins& margins);
    QMargins drawTextMargins() const;
    void setTextColor(QColor color);
    void setTextColor(QColor normal, QColor hover, QColor pressed, QColor disabled);
    void setCheckState(bool checked);
    void setIconBtnMode(bool on);
    bool IsIconBtnMode() const;
    void setBtnMode(bool on);
    bool isBtnMode() const;
    bool isCustomDraw() const;
    void paintEvent(QPaintEvent* e);

    // State entry points for hosts that track the mouse.
    bool mousePressEventDraw(QMouseEvent* e);
    void mouseReleaseEventDraw(QMouseEvent* e);
    void enterEventDraw(QEvent* e);
    void leaveEventDraw(QEvent* e);
    void changeEventDraw(QEvent* e);
    void resetBtnState();

    void iconDraw(QPainter& painter, QImage* icon);
    QColor drawTextColor();

private:
    bool isDisabled() const;
    void repaintNow();

    QZQBaseRectImageDrawPrivate* d;
};
