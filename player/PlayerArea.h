#pragma once
#include <QImage>
#include <QString>
#include <QWidget>

class PlayControlBar;
class QAudioDataWidget;
class QPlayNameWgt;
class QTimer;

// What tells the two players' areas apart beyond their engine: the logos, and three small
// habits of the History area and the edited preview.
struct PlayerAreaSetup {
    // The level display's logo and the picture painted while there is no video, full paths.
    QString audioLogo;
    QString videoLogo;
    // Full screen also shows the bar's keep-scale button.
    bool scaleButton = false;
    // The bar is placed again on every resize of the area.
    bool barFollowsResize = false;
    // The pointer check does nothing while the owner window is hidden.
    bool idleWhileOwnerHidden = false;
};

// The players' area: the floating control bar shown while the pointer is in the bottom
// band, the optional name strip above, the level display for sound-only sources, volume
// and mute, full screen, and the painting behind the video window. A subclass owns the
// engine and the video window and says how to reach them.
// User-interface thread only, every field included.
class PlayerArea : public QWidget
{
    Q_OBJECT
public:
    explicit PlayerArea(QWidget* parent = nullptr);
    ~PlayerArea() override;

    virtual void OnClose() = 0;
    void ResizeVideoWindow();
    void reseizeBtnLocation();
    void refreshWgtLocat();

    // Whether a point of an area of `size` lies in the band that shows the bar.
    static bool inBarBand(QPoint p, QSize size);

    PlayControlBar* bar() const { return m_bar; }
    QAudioDataWidget* levelDisplay() const { return m_audioDataWgt; }
    QTimer* mouseTimer() const { return m_mouseTimer; }
    // The listener's level, 0..200 (100 unchanged); kept while muted.
    float volume() const { return m_volume; }
    bool isFullScreenMode() const { return m_bFullScreen; }

signals:
    void emitFullScreen();
    void emitPlay();

public slots:
    void SoundValueChange(double value);
    void OnBtnVolume(bool muted);
    void OnBtnFullScreen();
    void OnBtnExitFullScreen();
    void repondFullScreen();
    void ShowPlayBtn(bool flag);
    void setFullScreen(bool bFull);
    virtual void KeepVideoScale(bool bScale);
    void MouseMoveTimer();
    void startShowPlayWgt();
    bool isShowPlayWgt();
    void setAudioData(unsigned char* data, int sps);

protected:
    // After the subclass's form: builds the level display, takes the bar (and strip) the
    // subclass made, sets the starting level and starts the pointer check.
    void initArea(const PlayerAreaSetup& setup, PlayControlBar* bar, QPlayNameWgt* strip = nullptr);
    // Deletes the strip, bar, level display and timer; the subclass calls it once its
    // engine is gone, so nothing draws into them any more.
    void destroyParts();

    // The current video window, or null.
    virtual QWidget* videoArea() const = 0;
    // The engine's sound level, 0..200.
    virtual void applyVolume(int level) = 0;
    // The engine fits the picture to the video window, keeping its shape or not.
    virtual void fitPicture(bool keepScale) = 0;

    void centreLevelDisplay();
    void hideBarAndStrip();

    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void enterEvent(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

    QAudioDataWidget* m_audioDataWgt = nullptr;
    float m_volume = 100.0f;
    bool m_bFullScreen = false;
    bool m_bKeepScaleFull = false;

private:
    PlayerAreaSetup m_setup;
    PlayControlBar* m_bar = nullptr;
    QPlayNameWgt* m_strip = nullptr;
    QTimer* m_mouseTimer = nullptr;
    QImage m_videoLogo;
};
