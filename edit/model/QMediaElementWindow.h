#pragma once
#include <QPoint>
#include <QRect>
#include <QWidget>

#include "Ui_QMediaElementWindow.h"

class QMouseEvent;
class QPaintEvent;

// The black area in which one video picture is shown: the surface is kept fitted to the
// video's shape, centred, with black bars around it. showImage and showYUVImage may be
// called from any thread (they touch only the surface pointer, fixed at construction);
// everything else belongs to the user-interface thread.
class QMediaElementWindow : public QWidget, public Ui_QMediaElementWindow
{
    Q_OBJECT
public:
    explicit QMediaElementWindow(QWidget* parent = nullptr);
    ~QMediaElementWindow() override;

    void setVideoElementSize(int width, int height);
    QRect getVideoElementRect() const;
    WId getVideoElementWid() const;
    void setHiddenVideoElement(bool hidden);
    void setVideoElementUpdatesEnabled(bool enabled);
    void updateRepaint();
    void resetOpenGl();
    // The surface's drawing prepared ahead of the first picture (QZQVideoShowWidget::prepareYUV).
    void prepareSurface();
    void showImage(unsigned char* data, unsigned int width, unsigned int height,
                   unsigned int stride);
    void showYUVImage(unsigned char** planes, int width, int height, int* strides);
    void showNormal();
    void showFullScreen();
    void refresh() {}

    QSize videoSize() const { return QSize(m_videoWidth, m_videoHeight); }

signals:
    void emitMousePressEvent(QMouseEvent* event);
    void emitMouseReleaseEvent(QMouseEvent* event);
    void emitMouseMoveEvent(QMouseEvent* event);
    void emitPlayOrPause();
    void emitFullScreen();
    void emitShowBtn(bool flag);
    void emitVideoElementSizeChange(QRect rect);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void fit();

    int m_videoWidth = 0;
    int m_videoHeight = 0;
    QPoint m_pressPos;
};
