#pragma once
#include <QPoint>
#include <QRect>
#include <QWidget>

#include "Ui_VideoImageWindow.h"

// The black video area of the History player with a letterboxed picture surface. The
// engine's frame callback hands pictures to showImage/showYUVImage on the library's
// thread; the surface copies them under its own mutex. Everything else runs on the
// user-interface thread.
class VideoImageWindow : public QWidget, public Ui::VideoImageWindow
{
    Q_OBJECT
public:
    explicit VideoImageWindow(QWidget* parent = nullptr);

    void setVideoScale(int w, int h);
    void setVideoSize(int w, int h);
    void resetOpenGl();
    // Any thread.
    void showImage(unsigned char* data, unsigned width, unsigned height, unsigned stride);
    void showYUVImage(unsigned char** planes, int width, int height, int* strides);

    WId getWId();
    void showNormal();
    void showFullScreen();
    QRect getVideoRect() const;
    void ShowImageBorder(bool show);
    void SetImgBorderRect(QRect rect);
    void refresh();

    QZQVideoShowWidget* surface() const { return m_ImageWidget; }
    // The surface rectangle for proportions a : b letterboxed in a window of W x H.
    static QRect fitRect(int a, int b, int W, int H);

signals:
    void emitFullScreen();
    void emitShowBtn(bool flag);
    void emitPlayOrPause();
    void emitMouseMove(QMouseEvent* e);
    void emitMouseDown(QMouseEvent* e);
    void emitMouseUp(QMouseEvent* e);
    void emitMouseLeave();

protected:
    void enterEvent(QEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void fitSurface(int a, int b);

    int m_aspectX = 0;
    int m_aspectY = 0;
    int m_videoWidth = 0;
    int m_videoHeight = 0;
    QPoint m_pressGlobal;
    bool m_bImageBorder = false;
    QRect m_imageBorderRect;
};
