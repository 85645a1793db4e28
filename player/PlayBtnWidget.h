#pragma once
#include "QZQDialog.h"
#include "Ui_PlayBtnWidget.h"

class QAction;
class QMenu;

// The History player's floating control bar: a frameless stay-on-top window of its own
// that turns clicks into signals and shows what the engine reports. It keeps no playback
// state beyond which of its two-state buttons is visible. User-interface thread only.
class PlayBtnWidget : public QZQDialog, public Ui::PlayBtnWidget {
    Q_OBJECT
public:
    explicit PlayBtnWidget(QWidget* parent = nullptr);
    ~PlayBtnWidget() override;

    void SetSnapShootMenuBtnHidden(bool hidden);
    QMenu* snapshotMenu() const { return m_snapshotMenu; }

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
    QMenu* m_snapshotMenu = nullptr;
    QAction* m_actOpenFolder = nullptr;
    QAction* m_actSetting = nullptr;
};
