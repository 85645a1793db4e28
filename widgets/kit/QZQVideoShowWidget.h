#pragma once
#include <QColor>
#include <QOpenGLWidget>
#include <QSize>
#include <QSizeF>

struct QZQVideoShowWidgetPrivate;
struct QZQVideoFrame;

// Surface on which decoded frames are drawn. Producers on any thread hand over BGRA
// or planar YUV 4:2:0 frames; the user-interface thread uploads the newest one into
// textures and repaints.
class QZQVideoShowWidget : public QOpenGLWidget
{
    Q_OBJECT
public:
    explicit QZQVideoShowWidget(QWidget* parent = nullptr);
    ~QZQVideoShowWidget() override;

    // Any thread. Pixels are blue, green, red, alpha; only the first width pixels
    // of each row are shown. A null data pointer queues an empty frame.
    void showImage(unsigned char* data, unsigned int width, unsigned int height,
                   unsigned int stride);
    // Any thread. Three planes and their line sizes; null planes queue an empty frame.
    void showYUVImage(unsigned char** planes, int width, int height, int* lineSizes);

    // Builds the YUV program and draws once with it into the widget's own framebuffer, then
    // restores it: a driver that compiles at first use (a software rasterizer takes several
    // milliseconds) does it now, when the caller's thread has time, not with the first
    // picture. Nothing without a context (the widget not shown yet) or after a picture.
    void prepareYUV();
    void reset();
    void setBackgroundColor(QColor colour);
    void setUpdatesEnabled(bool enable);

    // What the last upload left behind, for the players' and tests' inspection.
    QSize frameSize() const;
    QSize textureSize() const;
    QSizeF textureScale() const;
    int pendingFrames() const;
    bool hasYUVProgram() const;

    // Smallest power of two not below v (1 for 0), raised to at least 128.
    static int textureDimension(int v);

signals:
    void emitDrawImageData();
    void emitDrawYUVImageData();

public slots:
    void drawImageData();
    void drawYUVImageData();

protected:
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

private:
    void drawNewestFrame();
    void uploadRGB(QZQVideoFrame* frame);
    void uploadYUV(QZQVideoFrame* frame);
    void allocateYUV(int textureWidth, int textureHeight);
    void drawYUV(float scaleX, float scaleY);
    bool buildProgram();
    void deleteGLObjects();

    QZQVideoShowWidgetPrivate* d;
};
