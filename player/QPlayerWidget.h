#pragma once
#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QWidget>

#include "SubtitleValue_Info.h"
#include "Ui_QPlayerWidget.h"
#include "subltItemInfo.h"

class PlayBtnWidget;
class QAction;
class QActionGroup;
class QAudioDataWidget;
class QPlayNameWgt;
class QTimer;
class QZQMenu;
class VideoImageWindow;
class ZQQPlayObject;

// The History player's area: owns the engine, the video window (rebuilt at every open),
// the level bars, the floating control bar and the name strip; wires them together,
// shows the bar while the pointer is in the bottom band, handles volume and mute,
// builds the track menu and takes snapshots. User-interface thread only.
class QPlayerWidget : public QWidget, public Ui::QPlayerWidget {
    Q_OBJECT
public:
    explicit QPlayerWidget(QWidget* parent = nullptr);
    ~QPlayerWidget() override;

    void OnClose();
    ZQQPlayObject* getPlay() const { return m_playObject; }
    void ResizeVideoWindow();
    void reseizeBtnLocation();
    void SetSnapShootBtnHidden(bool hidden);
    void showAudioDataDlg(bool show);
    void refreshWgtLocat();

    // "<converter path>/Screenshots/ScreenCapture_<time>.png", numbered "(1)", "(2)"
    // while a file of that name exists.
    static QString getScreenshotOutpath();
    static QString getScreenshotOutpath(const QDateTime& now);
    // Whether a point of the area (of size `size`) lies in the band that shows the bar.
    static bool inBarBand(QPoint p, QSize size);
    // The modal warning that a file cannot be played, naming it.
    static void reportCannotPlay(QWidget* parent, const QString& filePath);

    // Parts for the owner dialog and the tests.
    PlayBtnWidget* controlBar() const { return m_playBtnWidget; }
    QPlayNameWgt* nameStrip() const { return m_nameWgt; }
    QAudioDataWidget* levelDisplay() const { return m_audioDataWgt; }
    VideoImageWindow* videoWindow() const { return m_videoPlayWidget; }
    QZQMenu* trackMenu() const { return m_trackMenu; }
    QTimer* mouseTimer() const { return m_mouseTimer; }
    float volume() const { return m_volume; }
    bool isFullScreenMode() const { return m_bFullScreen; }
    bool isAudioOnly() const { return m_bAudioOnly; }
    const QStringList& audioLabels() const { return m_audioList; }
    const QList<subltItemInfo*>& subtitleRecords() const { return m_subtitleList; }
    const QList<QAction*>& audioActions() const { return m_audioActions; }
    const QList<QAction*>& subtitleActions() const { return m_subtitleActions; }
    SubtitleValue_Info trackChoice() const { return m_trackChoice; }

signals:
    void emitFullScreen();
    void emitPlay();

public slots:
    void setPlayFileName(QString name);
    // Opens a file; false (after a warning naming it) when it cannot be played.
    bool PlayVideoFile(QString filePath);
    void PlayVideoFileStream(void* pStream);
    void PlayVideo();
    void IsHaveVideo(bool bHave);
    void SoundValueChange(double value);
    void OnBtnVolume(bool muted);
    void OnBtnFullScreen();
    void OnBtnExitFullScreen();
    void repondFullScreen();
    void ShowPlayBtn(bool flag);
    void setFullScreen(bool bFull);
    void OnScreenshots();
    void DestroyAnimtion();
    void KeepVideoScale(bool bScale);
    void InitPlayView();
    void MouseMoveTimer();
    void startShowPlayWgt();
    bool isShowPlayWgt();
    void OnTrack();
    void audioTriggered();
    void subtitleTriggered();
    void setAudioData(unsigned char* data, int sps);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void enterEvent(QEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    void clearTrackLists();
    void clearMenu();
    void initMenu();
    void centreLevelDisplay();
    void hideBarAndStrip();

    PlayBtnWidget* m_playBtnWidget = nullptr;
    QPlayNameWgt* m_nameWgt = nullptr;
    QAudioDataWidget* m_audioDataWgt = nullptr;
    ZQQPlayObject* m_playObject = nullptr;
    float m_volume = 100.0f;
    bool m_bFullScreen = false;
    bool m_bKeepScaleFull = false;
    bool m_bAudioOnly = false;
    QTimer* m_mouseTimer = nullptr;
    QStringList m_audioList;
    QList<subltItemInfo*> m_subtitleList;
    SubtitleValue_Info m_trackChoice;
    QZQMenu* m_trackMenu = nullptr;
    QList<QAction*> m_audioActions;
    QAction* m_lastAudioAction = nullptr;
    QActionGroup* m_audioGroup = nullptr;
    QList<QAction*> m_subtitleActions;
    QAction* m_lastSubtitleAction = nullptr;
    QActionGroup* m_subtitleGroup = nullptr;
    QList<QAction*> m_headerActions;
};
