#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <QVariant>
#include <Qt>

class QAbstractButton;
class QPaintEvent;
class QPainter;
struct QZQBaseBoxDrawPrivate;

// Paints a check box or radio button from check pictures (one per state, each
// optionally with a disabled right half), an optional icon and the button's text
// right of the picture. Not a Qt object: the host forwards painting here.
class QZQBaseBoxDraw
{
public:
    enum enumBoxType { CheckBoxType = 0, RadioButtonType = 1 };

    QZQBaseBoxDraw(QAbstractButton* button, enumBoxType type);
    virtual ~QZQBaseBoxDraw();
    QZQBaseBoxDraw(const QZQBaseBoxDraw&) = delete;
    QZQBaseBoxDraw& operator=(const QZQBaseBoxDraw&) = delete;

    virtual void DrawCheckImage(QPainter& painter);
    virtual void DrawIconImage(QPainter& painter);
    virtual void DrawCheckText(QPainter& painter);

    void setCheckImage(QString checked, QString unchecked, QString partial, bool unused,
                       bool withDisabledFrame);
    // The pictures are always copied: the caller's images are neither kept nor changed.
    void setCheckImage(const QImage* checked, const QImage* unchecked, const QImage* partial,
                       bool unused, bool withDisabledFrame, bool copy);
    void setBtnIcon(QString path);
    void setIconRect(QRect rect);
    void setTextRect(QRect rect);
    void setAlignment(Qt::Alignment alignment);
    Qt::Alignment alignment() const;
    void setData(const QVariant& data);
    QVariant getData() const;
    void setBgFillMode(bool on);
    bool isCustomDraw() const;
    void adjustSize();
    void paintEvent(QPaintEvent* e);

private:
    QZQBaseBoxDrawPrivate* d;
};
