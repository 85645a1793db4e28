#pragma once
#include <QString>

#include "QZQDialog.h"
#include "Ui_PlayBtnWidget.h"

class QAction;
class QMenu;

// The sprites of one bar, as full paths; an empty path leaves that control unskinned.
struct PlayBarSkin {
    QString background, play, pause, back, fast, previous, next, snapshot, snapshotMenu, volumeOn,
        volumeOff, fullScreen, restore, scale, whSize, track, volumeBottom, volumeTop, sliderBottom,
        sliderTop;
};

// What tells the players' bars apart: their sprites, which buttons they ever show, and
// whether the snapshot button has its menu.
struct PlayBarSetup {
    const char* objectName = "PlayBtnWidget";
    PlayBarSkin skin;
    // The previous/next frame buttons: shown, placed beside play and shown by setHiddenAbout.
    bool frameSteps = true;
    // The track button is visible from the start.
    bool trackButton = true;
    // The small button beside the snapshot button, and the menu it opens.
    bool snapshotMenu = true;
};

// The players' floating control bar: a frameless stay-on-top window of its own that turns
// clicks into signals and shows what the engine reports. It keeps no playback state beyond
// which of its two-state buttons is visible. User-interface thread only.
class PlayControlBar : public QZQDialog, public Ui::PlayBtnWidget
{
    Q_OBJECT
public:
    PlayControlBar(const PlayBarSetup& setup, QWidget* parent);
    ~PlayControlBar() override;

    // Null for a bar without the snapshot menu.
    QMenu* snapshotMenu() const { return m_snapshotMenu; }
    const PlayBarSetup& setup() const { return m_setup; }

    // The band's vertical centring for a control h pixels high.
    static int centredY(int h) { return (40 - h) / 2; }

signals:
    void emitBtnBack();
    void emitBtnFast();
    void emitBtnFullScreen();
    void emitExitFullScreen();
    void emitBtnListset();
    void emitBtnNextVideo();
    void emitBtnOpenFloder();
    void emitBtnPause();
    void emitBtnPlay();
    void emitBtnSnapSetting();
    void emitBtnSnapshoot();
    void emitBtnStop();
    void emitBtnVolume(bool muted);
    void emitBtnPreVideo();
    void sendVolumeValue(double value);
    void sendProgressValue(double value);
    void emitKeepVideoScale(bool bScale);
    void emitBtnTrack();

public slots:
    void setVolume(double value);
    void setProcessValue(double value);
    void setTimeLabel(QString time);
    void setHiddenAbout(bool hidden);
    void VideoFinished();
    void VideoBeginPlay(bool flag = true);
    bool IsMute();
    bool getBtnPalyHide();
    void setProcessEnabledChange(bool enabled);
    void setDialogWindow(bool flag);
    void setBtnScreenEnable(bool flag);
    void setMute(bool bMute);
    void setFullScreen(bool full);
    void setScaleShow(bool full);
    void setKeepVideoScale(bool bScale);
    void setBtnEnable(bool bPreviousBtn, bool bNextBtn);
    void OnBtnPalyOrPause();
    void OnBtnMute();
    void OnListSet();
    void OnBtnSnapSetting();
    void OnActOpenFolder();
    void OnActSetting();
    void OnBtnFullScreen();
    void OnBtnChangeScale();

protected:
    void paintEvent(QPaintEvent* e) override;
    void resetControlLocation() override;

private:
    PlayBarSetup m_setup;
    QMenu* m_snapshotMenu = nullptr;
    QAction* m_actOpenFolder = nullptr;
    QAction* m_actSetting = nullptr;
};
