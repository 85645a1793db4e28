#pragma once
#include "PlayerArea.h"
#include "SubtitleValue_Info.h"
#include "Ui_QPlayerWidget.h"
#include "subltItemInfo.h"
#include <QDateTime>
#include <QList>
#include <QStringList>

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
// the floating control bar and the name strip; wires them together, builds the track
// menu and takes snapshots. The bar band, volume, mute and full screen are the players'
// area's. User-interface thread only.
class QPlayerWidget : public PlayerArea, public Ui::QPlayerWidget
{
    Q_OBJECT
public:
    explicit QPlayerWidget(QWidget* parent = nullptr);
    ~QPlayerWidget() override;

    void OnClose() override;
    ZQQPlayObject* getPlay() const { return m_playObject; }
    void SetSnapShootBtnHidden(bool hidden);
    void showAudioDataDlg(bool show);

    // "<converter path>/Screenshots/ScreenCapture_<time>.png", numbered "(1)", "(2)"
    // while a file of that name exists.
    static QString getScreenshotOutpath();
    static QString getScreenshotOutpath(const QDateTime& now);
    // The modal warning that a file cannot be played, naming it.
    static void reportCannotPlay(QWidget* parent, const QString& filePath);

    // Parts for the owner dialog and the tests.
    PlayBtnWidget* controlBar() const;
    QPlayNameWgt* nameStrip() const { return m_nameWgt; }
    VideoImageWindow* videoWindow() const { return m_videoPlayWidget; }
    QZQMenu* trackMenu() const { return m_trackMenu; }
    bool isAudioOnly() const { return m_bAudioOnly; }
    const QStringList& audioLabels() const { return m_audioList; }
    const QList<subltItemInfo*>& subtitleRecords() const { return m_subtitleList; }
    const QList<QAction*>& audioActions() const { return m_audioActions; }
    const QList<QAction*>& subtitleActions() const { return m_subtitleActions; }
    SubtitleValue_Info trackChoice() const { return m_trackChoice; }

public slots:
    void setPlayFileName(QString name);
    // Opens a file; false (after a warning naming it) when it cannot be played.
    bool PlayVideoFile(QString filePath);
    void PlayVideoFileStream(void* pStream);
    void PlayVideo();
    void IsHaveVideo(bool bHave);
    void OnScreenshots();
    void DestroyAnimtion();
    void KeepVideoScale(bool bScale) override;
    void InitPlayView();
    void OnTrack();
    void audioTriggered();
    void subtitleTriggered();

protected:
    QWidget* videoArea() const override;
    void applyVolume(int level) override;
    void fitPicture(bool keepScale) override;

private:
    void clearTrackLists();
    void clearMenu();
    void initMenu();

    QPlayNameWgt* m_nameWgt = nullptr;
    ZQQPlayObject* m_playObject = nullptr;
    bool m_bAudioOnly = false;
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
