#pragma once
#include <QImage>
#include <QPointer>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "QUtilThread.h"
#include "QZQDialog.h"
#include "Ui_QVideoEditingDlg.h"
#include "VEAudioTagInfo.h"
#include "VEEditConfig.h"

class QAdjustOperationForm;
class QEffectOperationForm;
class QKeyEvent;
class QMediaForm;
class QPlaceholderForm;
class QPlayerOperationForm;
class QProgressIndicator;
class QTimer;
class QTrimOperationForm;
class QVideoEditTag;
class QVideoEditingSettings;
class QWaitForDlg;
class ZQInfoManager;
class ZQPlayerManager;

// The tabs' forms not built yet are plain widgets; each is named once here.
using QWatermarkOperationForm_t = QPlaceholderForm;
using QSubtitleOperationForm_t = QPlaceholderForm;
using QAudioOperationForm_t = QPlaceholderForm;
using QAudioTagForm_t = QPlaceholderForm;

// The modal "Video Edit" dialog for one list item. It opens the source on a loading thread
// behind a spinner, previews it in the editing player and lets the user change one section
// of the item's configuration per tab; OK hands the edited configuration back.
//
// Threads: everything runs on the user-interface thread except OnExecute (the loader, one per
// dialog, joined by the destructor). The loader alone uses m_infoManager and writes
// m_editConfig's output size, tags and chapters; the user-interface thread reads them only
// after the loader's hand-shake (m_handLock) or its queued completion. The model receives the
// loaded configuration on the user-interface thread, in threadComplete.
class QVideoEditingDlg : public QZQDialog, public Ui::QVideoEditingDlg, public QUtilThread {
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
    void getApplyConfig(VEEditConfig& config) const;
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
    QTrimOperationForm* trimForm() const { return m_trimForm; }
    QAdjustOperationForm* adjustForm() const { return m_adjustForm; }
    QEffectOperationForm* effectForm() const { return m_effectForm; }
    QWidget* tabForm(int index) const;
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

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent*) override {}
    void resetControlLocation() override;

private:
    void initData();
    void initControls();
    void createForms();
    void connectPlayer();
    void initEditTag();
    void updateMediaFormGeometry();
    void warnMissingSource();

    ZQPlayerManager* m_playerManager = nullptr;     // owned
    ZQInfoManager* m_infoManager = nullptr;         // owned; the loader's while it runs
    QVideoEditingSettings* m_editSettings = nullptr;
    QVideoEditTag* m_editTag = nullptr;
    int m_currentTag = 0;
    QMediaForm* m_mediaForm = nullptr;
    QPlayerOperationForm* m_playerOperationForm = nullptr;
    QTrimOperationForm* m_trimForm = nullptr;
    QAdjustOperationForm* m_adjustForm = nullptr;
    QEffectOperationForm* m_effectForm = nullptr;
    QWatermarkOperationForm_t* m_watermarkForm = nullptr;
    QSubtitleOperationForm_t* m_subtitleForm = nullptr;
    QAudioOperationForm_t* m_audioForm = nullptr;
    QAudioTagForm_t* m_audioTagForm = nullptr;
    VEEditConfig m_applyConfig;
    VEEditConfig m_editConfig;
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
    bool m_loaderStarted = false;
    bool m_hasVideoKnown = true;

    // The loader's wait for the player to be opened on the user-interface thread; the
    // destructor releases it so a dialog deleted while loading never waits on itself.
    std::mutex m_handLock;
    std::condition_variable m_handDone;
    bool m_playerOpened = false;   // m_handLock
    bool m_cancelLoad = false;     // m_handLock
    std::atomic<bool> m_loaderHasPlayer{false};
};
