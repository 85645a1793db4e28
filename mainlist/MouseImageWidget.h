#pragma once
#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QWidget>

// The thumbnail of a list row: a background picture with the item's own picture cropped to
// fill the widget over it; also an overlay that follows the mouse, a corner icon and a
// rotating animation, which the list does not use. User-interface thread only.
class MouseImageWidget : public QWidget
{
    Q_OBJECT
public:
    explicit MouseImageWidget(QWidget* parent = nullptr);
    ~MouseImageWidget() override;

    // `picture` stays its owner's; the background and overlay are loaded and owned here.
    void setAllImage(QString bgPath, QImage* picture, QString statePath);
    void setBackgroundImage(QString path);
    void setBackgroundImage(QPixmap* pixmap, bool copy);
    void setVideoImage(QString path);
    void ResetVideoImage();
    void setStateImage(QString path);
    void setMAX(bool max);
    void showPlayBtn(bool show);
    void setBgColor(QColor color);
    void setIconShow(bool show);
    void setIcon(QString path);

    const QImage* videoImage() const { return m_videoImage; }
    bool hasBackground() const { return m_bgPixmap != nullptr; }
    bool hasStateImage() const { return m_stateImage != nullptr; }
    int mouseState() const { return m_mouseState; }
    int angle() const { return m_angle; }
    bool isRotating() const { return m_timerId != -1; }

    // The source rectangle of a iw x ih picture cropped around its centre to w x h.
    static QRect cropRect(int iw, int ih, int w, int h);

public slots:
    void startRotate();
    void stopRotate();
    void setAnimationDelay(int delay);

signals:
    void emitMouseRelease();
    void emitEnterEvent();
    void emitleaveEvent();

protected:
    void timerEvent(QTimerEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void enterEvent(QEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void freeBackground();
    void freeVideoImage();

    QPixmap* m_bgPixmap = nullptr;
    bool m_bOwnBg = false;
    QImage* m_videoImage = nullptr;
    bool m_bOwnVideo = false; // a picture loaded by setVideoImage
    QPixmap* m_stateImage = nullptr;
    QPixmap m_icon;
    int m_mouseState = 0;
    bool m_bMax = true;
    bool m_bShowPlay = false;
    QColor m_bgColor{255, 255, 255, 1};
    bool m_bIconShow = false;
    int m_angle = 0;
    int m_timerId = -1;
    int m_delay = 100;
};
