#pragma once

#include <rectSize.h>

#include <QColor>
#include <QImage>
#include <QWidget>

// A plain widget painted from one background image stretched by the nine-patch rule,
// or filled with one colour; it can be dragged by the mouse when grabbing is on.
class QImageWidget : public QWidget
{
    Q_OBJECT
public:
    explicit QImageWidget(QWidget* parent = nullptr);
    ~QImageWidget() override;

    // False, keeping the previous image and size, when the file cannot be read.
    bool SetImageBackgroud(QString path, bool fixSize);
    void setBackgroundImage(QString path, bool resizable);
    void setGridViewInfo(rectSize topLeft, rectSize topRight, rectSize bottomLeft,
                         rectSize bottomRight);
    void setBackgroundColor(int r, int g, int b);
    bool GetGrabEnable() const { return m_bGrabEnable; }
    void SetGrabEnable(bool on) { m_bGrabEnable = on; }
    rectSize corner(int i) const { return m_corners[i]; }
    static QString GetApplicationPath() { return s_strAppPath; }

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

    void imageDrawRect(QPainter& painter, QRect target, QImage image);

private:
    bool replaceImage(const QString& path);

    QImage* m_bgImage = nullptr;
    bool m_bPressed = false;
    bool m_bGrabEnable = false;
    QColor* m_bgColor = nullptr;
    NineCorners m_corners;

    static QString s_strAppPath;
};
