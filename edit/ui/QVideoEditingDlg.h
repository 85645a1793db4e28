#pragma once
#include <QDateTime>
#include <QImage>
#include <QPointer>

#include <atomic>
#include <mutex>

#include "QUtilThread.h"
#include "QZQDialog.h"
#include "Ui_QVideoEditingDlg.h"
#include "VEAudioTagInfo.h"
#include "VEEditConfig.h"

class QAction;
class QAdjustOperationForm;
class QAudioOperationForm;
class QAudioTagForm;
class QEffectOperationForm;
class QMessageOpacityForm;
class QSubtitleOperationForm;
class QWatermarkOperationForm;
class QZQMenu;
class QKeyEvent;
class QMediaForm;
class QPlayerOperationForm;
class QProgressIndicator;
class QTimer;
class QTrimOperationForm;
class QVideoEditTag;
class QVideoEditingSettings;
class QWaitForDlg;
class ZQInfoManager;
class ZQPlayerManager;

// The modal "Video Edit" dialog for one list item. It opens the source on a loading thread
// behind a spinner, previews it in the editing player and lets the user change one section
// of the item's configuration per tab; OK hands the edited configuration back.
//
// Threads: everything runs on the user-interface thread except OnExecute (the loader, one per
// dialog, joined by the destructor). The loader alone uses m_infoManager; it reads the
// player's source (ZQPlayerManager::loadPlayFile, which touches only the codec library's
// handles; on a thread of the loader's own, joined by it, when the output size is known)
// and writes m_editConfig's output size, tags and chapters under m_handLock; the
// user-interface thread copies m_editConfig under m_handLock while the loader runs. The
// player's open is finished on the user-interface thread (startPlayerCon), and the model
// receives the loaded configuration there after it, in threadComplete.
class QVideoEditingDlg : public QZQDialog, public Ui::QVideoEditingDlg, public QUtilThread
{
    Q_OBJECT
public:
    explicit QVideoEditingDlg(QWidget* parent = nullptr);
    ~QVideoEditingDlg() override;

    void setVideoFile(QString path, unsigned int width, unsigned int height);
    void setPlayer(void* handle, QString path, unsigned int width, unsigned int height);
    void setEditConfig(VEEditConfig& config);
    void setIsWatermarkAudioStartTime(bool follow);
    void setIsNoPlayerAudio(bool withAudio) { m_playerAudio = withAudio; }
    void hideMediaForm();
    void getEditConfig(VEEditConfig& config) const;
    // `picture` (the target's upright source picture) and `output` (its output size) give the
    // ratios of "Original Resolution" and "Full Screen"; empty, the recorded ratio is kept
    // ("Full Screen" then takes the target's stored output size, when it has one).
    void getApplyConfig(VEEditConfig& config, QSize picture = QSize(),
                        QSize output = QSize()) const;
    void setHiddenTag(int index);
    QString getTrimTimeLength() const;

    bool isLoaded() const { return m_isLoaded; }
    int currentTag() const { return m_currentTag; }

    // The parts, for the layout and the tests.
    ZQPlayerManager* playerManager() const { return m_playerManager; }
    QVideoEditingSettings* editSettings() const { return m_editSettings; }
    QVideoEditTag* editTag() const { return m_editTag; }
    QMediaForm* mediaForm() const { return m_mediaForm; }
    QPlayerOperationForm* playerOperationForm() const { return m_playerOperationForm; }
    // The Trim form is made with the dialog; the other tabs' forms when first asked for.
    QTrimOperationForm* trimForm() const { return m_trimForm; }
    QAdjustOperationForm* adjustForm() { return made(1, m_adjustForm); }
    QEffectOperationForm* effectForm() { return made(2, m_effectForm); }
    QWatermarkOperationForm* watermarkForm() { return made(3, m_watermarkForm); }
    QSubtitleOperationForm* subtitleForm() { return made(4, m_subtitleForm); }
    QAudioOperationForm* audioForm() { return made(5, m_audioForm); }
    QAudioTagForm* audioTagForm() { return made(6, m_audioTagForm); }
    QZQMenu* snapshotMenu() const { return m_snapshotMenu; }
    QMessageOpacityForm* opacityMsgDlg() const { return m_opacityMsgDlg; }
    QString captureFolder() const { return m_captureFolder; }
    void showOpacityMsgDlg(QString text);
    // The snapshot file a capture at `stamp` goes to: never one that exists already.
    static QString snapshotPath(const QString& folder, const QString& suffix,
                                const QDateTime& stamp);
    QWidget* tabForm(int index);
    QProgressIndicator* progressIndicator() const { return m_progressIndicator; }
    QWaitForDlg* waitDialog() const;

    void OnExecute() override;

signals:
    void emitThreadComplete();
    void emitPlayer();
    void emitMediaCoverImage(QImage image);
    void emitPreviousFile();
    void emitNextFile();
    void emitAddSubtitleToCmb(QString name, QString path);
    void emitConvertFile(VEEditConfig config);
    void emitAudioTagChange(VEAudioTagInfo tags, QString path);

public slots:
    void loadingTimer();
    void startPlayerCon();
    void threadComplete();
    void onOK();
    void selectedTag(int index);
    void isHaveVideo(bool flag);
    void reject() override;
    void onApplyToAll();
    void onSnapshot();
    void onSnapshotMenu();
    void openImgPath();
    void showPathSettingDlg();
    void onWatermartTextSetting();
    void onSubtitleSetting();
    void dlgClose() {}

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent*) override {}
    void resetControlLocation() override;

private:
    void initData();
    void initControls();
    QWidget* madeTabForm(int index) const;
    QWidget* makeTabForm(int index);
    template <class Form> Form* made(int index, Form* const& form)
    {
        if (!form)
            makeTabForm(index);
        return form;
    }
    QRect tabFormGeometry(int index) const;
    void showSurface();
    void prepareSurface();
    void connectPlayer();
    void initEditTag();
    void updateMediaFormGeometry();
    void warnMissingSource();
    void initApplyAndSnapshots();
    void initMenu();
    void ininScreenshotsInfo();

    ZQPlayerManager* m_playerManager = nullptr; // owned
    ZQInfoManager* m_infoManager = nullptr;     // owned; the loader's while it runs
    QVideoEditingSettings* m_editSettings = nullptr;
    QVideoEditTag* m_editTag = nullptr;
    int m_currentTag = 0;
    QMediaForm* m_mediaForm = nullptr;
    QPlayerOperationForm* m_playerOperationForm = nullptr;
    QTrimOperationForm* m_trimForm = nullptr;
    QAdjustOperationForm* m_adjustForm = nullptr;
    QEffectOperationForm* m_effectForm = nullptr;
    QWatermarkOperationForm* m_watermarkForm = nullptr;
    QSubtitleOperationForm* m_subtitleForm = nullptr;
    QAudioOperationForm* m_audioForm = nullptr;
    QAudioTagForm* m_audioTagForm = nullptr;
    // "Apply to all": the sections recorded from the tabs; a flag once set stays set.
    VEEditConfig m_applyConfig;
    bool m_applyCrop = false;
    bool m_applyEffect = false;
    bool m_applyWatermark = false;
    bool m_applyEffectOverlay = false;
    bool m_applyFrameOverlay = false;
    bool m_applySubtitle = false;
    bool m_applyBackgroundAudio = false;
    bool m_applyAudio = false;
    // Snapshots: format and folder as the settings file holds them, the menu and the toast.
    QString m_captureSuffix;
    QString m_captureFolder;
    QZQMenu* m_snapshotMenu = nullptr;
    QAction* m_openFolderAction = nullptr;
    QAction* m_settingsAction = nullptr;
    QMessageOpacityForm* m_opacityMsgDlg = nullptr;
    VEEditConfig m_editConfig; // m_handLock while the loader runs
    QString m_videoFile;
    unsigned int m_videoWidth = 0;
    unsigned int m_videoHeight = 0;
    void* m_playerHandle = nullptr;
    bool m_hasPlayerHandle = false;
    QTimer* m_loadingTimer = nullptr;
    QPointer<QWaitForDlg> m_waitDlg;
    QProgressIndicator* m_progressIndicator = nullptr;
    bool m_isLoaded = false;
    bool m_playerAudio = true;
    bool m_isShown = false;
    bool m_surfacePrepared = false;
    bool m_surfaceShown = false;
    bool m_loaderStarted = false;
    bool m_hasVideoKnown = true;

    // The hand-over between the loader and the user-interface thread.
    std::mutex m_handLock;
    bool m_playerLoaded = false; // m_handLock: the loader has read the player's source
    bool m_cancelLoad = false;   // m_handLock: the dialog is being deleted
    std::atomic<bool> m_loaderHasPlayer{false};
};
