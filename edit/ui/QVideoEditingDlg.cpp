#include "QVideoEditingDlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QScreen>
#include <QTimer>

#include <system_error>
#include <thread>

#include "EditFormGeometry.h"
#include "EditMetaTypes.h"
#include "EditUiLog.h"
#include "KitAccess.h"
#include "NativeWindow.h"
#include "QAdjustOperationForm.h"
#include "QAudioOperationForm.h"
#include "QAudioTagForm.h"
#include "QEffectOperationForm.h"
#include "QMediaElementWindow.h"
#include "QMediaForm.h"
#include "QPlayerOperationForm.h"
#include "QProgressIndicator.h"
#include "QSubtitleOperationForm.h"
#include "QTrimOperationForm.h"
#include "QVEInitCtrlStyle.h"
#include "QVideoEditTag.h"
#include "QVideoEditingSettings.h"
#include "QWaitForDlg.h"
#include "QWatermarkOperationForm.h"
#include "QZQMessageBox.h"
#include "TimeText.h"
#include "VECommonClass.h"
#include "ZQInfoClass.h"
#include "ZQInfoManager.h"
#include "ZQPlayerManager.h"

using EditFormGeometry::right;

namespace
{

constexpr int kWidth = 826;
constexpr int kHeight = 546;
constexpr int kTop = 47; // below the title band and the tab bar
// About what compiling the preview's drawing takes at idle: the loader due sooner than this
// starts first.
constexpr int kPrepareLeadMs = 20;

void skinned(QZQBaseButton* button, const char* image)
{
    button->setButtonImage(VECommonClass::getCustomResPath() + QLatin1String(image), true);
}

// A tab's form, made on the dialog, reading and writing the dialog's model.
template <class Form>
Form* newTabForm(Form*& into, QVideoEditingDlg* dialog, QVideoEditingSettings* settings)
{
    into = new Form(dialog);
    into->setEditSettings(settings);
    return into;
}

// The form's "Apply to all" recorded by the dialog.
template <class Form> Form* applyingToAll(Form* form, QVideoEditingDlg* dialog)
{
    QObject::connect(form, &Form::emitApplyToAll, dialog, &QVideoEditingDlg::onApplyToAll);
    return form;
}

} // namespace

QVideoEditingDlg::QVideoEditingDlg(QWidget* parent) : QZQDialog(parent)
{
    m_editConfig.setDefaults();
    m_applyConfig.setDefaults();
    setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setBackgroundImage(VECommonClass::getCustomResPath() + "/background.png", true);
    initData();
    initControls();
    initEditTag();
    setStretchPolicy(NoStretch);
    setFixedSize(kWidth, kHeight);
    m_editTag->setHiddenTag(6);
    m_editTag->setDisableTag(6, true);

    QPalette look = palette();
    look.setColor(QPalette::All, QPalette::WindowText, QColor(214, 214, 214));
    setPalette(look);
    QVEInitCtrlStyle::SetFont(this, 12);
    setGridViewInfo(rectSize(70, 70), rectSize(70, 70), rectSize(70, 70), rectSize(70, 70));
    setWindowTitle(tr("Video Edit"));
    EditMetaTypes::registerAll();
    resetControlLocation();
}

QVideoEditingDlg::~QVideoEditingDlg()
{
    // A dialog deleted while loading stops the loader's work after the step it is in and
    // joins it; the loader touches the reader, the player and the configuration, all
    // deleted below.
    {
        std::lock_guard<std::mutex> lock(m_handLock);
        m_cancelLoad = true;
    }
    Join();
    delete m_editTag;
    delete m_infoManager;
    delete m_mediaForm; // hands the player null windows first
    delete m_playerManager;
    delete m_playerOperationForm;
    delete m_trimForm;
    delete m_editSettings;
    delete m_adjustForm;
    delete m_effectForm;
    delete m_watermarkForm;
    delete m_subtitleForm;
    delete m_audioForm;
    delete m_audioTagForm;
    delete m_loadingTimer;
    delete m_waitDlg.data();
    delete m_progressIndicator;
}

void QVideoEditingDlg::initData()
{
    m_loadingTimer = new QTimer(this);
    connect(m_loadingTimer, &QTimer::timeout, this, &QVideoEditingDlg::loadingTimer);
    connect(this, &QVideoEditingDlg::emitThreadComplete, this, &QVideoEditingDlg::threadComplete,
            Qt::QueuedConnection);
    // Queued, and the loader does not wait for it: a dialog deleted meanwhile drops the call.
    connect(this, &QVideoEditingDlg::emitPlayer, this, &QVideoEditingDlg::startPlayerCon,
            Qt::QueuedConnection);
}

void QVideoEditingDlg::initControls()
{
    m_playerManager = new ZQPlayerManager(nullptr);
    m_infoManager = new ZQInfoManager(nullptr);
    m_infoManager->createrPlayer();
    m_editSettings = new QVideoEditingSettings(this);
    m_editSettings->setPlayerManager(m_playerManager);

    skinned(m_btnClose, "/btn_close.png");
    connect(m_btnClose, &QZQBaseButton::clicked, this, &QVideoEditingDlg::close);
    skinned(m_btnMin, "/btn_min.png");
    m_btnMin->setDisabled(true);
    connect(m_btnMin, &QZQBaseButton::clicked, this, &QVideoEditingDlg::showMinimized);
    skinned(m_btnMax, "/btn_max.png");
    m_btnMax->setDisabled(true);
    for (QWidget* b : {m_btnClose, m_btnMin, m_btnMax})
        KitAccess::markTitleButton(b);
    skinned(m_btnPreviousFile, "/btn_previous.png");
    skinned(m_btnNextFile, "/btn_next.png");
    m_btnPreviousFile->hide();
    m_btnNextFile->hide();
    connect(m_btnPreviousFile, &QZQBaseButton::clicked, this, &QVideoEditingDlg::emitPreviousFile);
    connect(m_btnNextFile, &QZQBaseButton::clicked, this, &QVideoEditingDlg::emitNextFile);

    QVEInitCtrlStyle::SetZQButton(m_btnOK, 70, 28);
    QVEInitCtrlStyle::SetZQButton(m_btnCancel, 70, 28);
    m_btnOK->setText(tr("OK"));
    m_btnCancel->setText(tr("Cancel"));
    connect(m_btnOK, &QZQBaseButton::clicked, this, &QVideoEditingDlg::onOK);
    connect(m_btnCancel, &QZQBaseButton::clicked, this, &QVideoEditingDlg::close);

    m_playerOperationForm = new QPlayerOperationForm(this);
    m_mediaForm = new QMediaForm(m_playerManager, this);
    // The preview's surface sets up its drawing when first shown (several milliseconds with a
    // software rasterizer): shown after the window's first painting, in the start delay, so
    // the window is on screen sooner. Its window is black meanwhile, as the surface is.
    m_mediaForm->previewWindow()->setHiddenVideoElement(true);
    m_trimForm = new QTrimOperationForm(this);
    connectPlayer();
    initApplyAndSnapshots();

    m_progressIndicator = new QProgressIndicator(this);
    m_progressIndicator->setIndicatorPolicy(QProgressIndicator::DotSpokes);
    m_progressIndicator->resize(80, 80);
    m_progressIndicator->setColor(QColor(255, 132, 65));
    m_progressIndicator->stopAnimation();
    m_progressIndicator->hide();

    m_playerOperationForm->hide();

    m_trimForm->setEditSettings(m_editSettings);
}

QWidget* QVideoEditingDlg::tabForm(int index)
{
    QWidget* form = madeTabForm(index);
    return form ? form : makeTabForm(index);
}

// The forms of the tabs after Trim are made when first asked for, mostly as their tab is
// first shown: the dialog opens on Trim, and making the six took longer than all the rest
// of the dialog. Each reads the model when first shown, so one made late shows the same.
QWidget* QVideoEditingDlg::makeTabForm(int index)
{
    QWidget* form = nullptr;
    switch (index) {
    case 1:
        form = applyingToAll(newTabForm(m_adjustForm, this, m_editSettings), this);
        break;
    case 2:
        form = applyingToAll(newTabForm(m_effectForm, this, m_editSettings), this);
        break;
    case 3:
        form = applyingToAll(newTabForm(m_watermarkForm, this, m_editSettings), this);
        connect(m_watermarkForm, &QWatermarkOperationForm::emitWatermartTextSetting, this,
                &QVideoEditingDlg::onWatermartTextSetting);
        break;
    case 4:
        form = applyingToAll(newTabForm(m_subtitleForm, this, m_editSettings), this);
        connect(m_subtitleForm, &QSubtitleOperationForm::emitAddSubtitleToCmb, this,
                &QVideoEditingDlg::emitAddSubtitleToCmb);
        connect(m_subtitleForm, &QSubtitleOperationForm::emitSubtitleSetting, this,
                &QVideoEditingDlg::onSubtitleSetting);
        break;
    case 5:
        form = applyingToAll(newTabForm(m_audioForm, this, m_editSettings), this);
        break;
    case 6:
        form = newTabForm(m_audioTagForm, this, m_editSettings);
        break;
    default:
        return nullptr;
    }
    form->hide();
    form->setGeometry(tabFormGeometry(index));
    // Stacked and ordered for Tab as if made with the dialog (a show orders them all).
    form->stackUnder(m_progressIndicator);
    if (isVisible())
        KitAccess::tabInReadingOrder(this);
    return form;
}

QRect QVideoEditingDlg::tabFormGeometry(int index) const
{
    const int W = width();
    const int H = height();
    if (index == 0)
        return QRect(6, H - 56 - 86, W - 12, 86);
    if (index == 6)
        return QRect(0, kTop, W, H - 97);
    return QRect(6, H - 56 - 128, W - 12, 128);
}

QWidget* QVideoEditingDlg::madeTabForm(int index) const
{
    switch (index) {
    case 0:
        return m_trimForm;
    case 1:
        return m_adjustForm;
    case 2:
        return m_effectForm;
    case 3:
        return m_watermarkForm;
    case 4:
        return m_subtitleForm;
    case 5:
        return m_audioForm;
    case 6:
        return m_audioTagForm;
    default:
        return nullptr;
    }
}

void QVideoEditingDlg::connectPlayer()
{
    ZQPlayerManager* p = m_playerManager;
    QPlayerOperationForm* bar = m_playerOperationForm;
    QTrimOperationForm* trim = m_trimForm;
    connect(p, &ZQPlayerManager::emitPlayFinish, bar, &QPlayerOperationForm::playFinish);
    connect(p, &ZQPlayerManager::emitPlayProgress, bar, &QPlayerOperationForm::setPlayProcess);
    connect(p, &ZQPlayerManager::emitPlayTime, bar, &QPlayerOperationForm::setTime);
    connect(p, QOverload<bool>::of(&ZQPlayerManager::emitPlayState), bar,
            &QPlayerOperationForm::showPlayOrPause);
    connect(p, &ZQPlayerManager::emitIsHaveVideo, this, &QVideoEditingDlg::isHaveVideo);
    connect(bar, &QPlayerOperationForm::emitPlay, p, &ZQPlayerManager::onPlay);
    connect(bar, &QPlayerOperationForm::emitPause, p, &ZQPlayerManager::onPause);
    connect(bar, &QPlayerOperationForm::emitStop, p, &ZQPlayerManager::onStop);
    connect(bar, &QPlayerOperationForm::emitProgressValue, p,
            &ZQPlayerManager::progressValueChange);
    connect(bar, &QPlayerOperationForm::emitSliderPress, p, &ZQPlayerManager::beginAsyncSeek);
    connect(bar, &QPlayerOperationForm::emitSliderRelease, p, &ZQPlayerManager::endAsyncSeek);

    connect(p, &ZQPlayerManager::emitPlayFinish, trim, &QTrimOperationForm::playFinish);
    connect(p, &ZQPlayerManager::emitPlayProgress, trim, &QTrimOperationForm::setPlayProcess);
    connect(p, &ZQPlayerManager::emitPlayTime2, trim, &QTrimOperationForm::setTime);
    connect(p, QOverload<bool>::of(&ZQPlayerManager::emitPlayState), trim,
            &QTrimOperationForm::showPlayOrPause);
    connect(p, &ZQPlayerManager::emitTrimPlayState, trim, &QTrimOperationForm::showTrimPlayOrPause);
    connect(p, &ZQPlayerManager::emitStartEndProgressValue, trim,
            &QTrimOperationForm::setStartEndProgressValue);
    connect(p, &ZQPlayerManager::emitTrimTimeChange, trim, &QTrimOperationForm::trimTimeChange);
    connect(trim, &QTrimOperationForm::emitTrimPlay, p, &ZQPlayerManager::onTrimPlay);
    connect(trim, &QTrimOperationForm::emitPause, p, &ZQPlayerManager::onPause);
    connect(trim, &QTrimOperationForm::emitTrimPause, p, &ZQPlayerManager::onTrimPause);
    connect(trim, &QTrimOperationForm::emitStop, p, &ZQPlayerManager::onStop);
    connect(trim, &QTrimOperationForm::emitPlay, p, &ZQPlayerManager::onPlay);
    connect(trim, &QTrimOperationForm::emitSliderSendPlayProToPlay, p,
            &ZQPlayerManager::progressValueChange);
    connect(trim, &QTrimOperationForm::emitSliderMousePress, p, &ZQPlayerManager::beginAsyncSeek);
    connect(trim, &QTrimOperationForm::emitSliderMouseRelease, p, &ZQPlayerManager::endAsyncSeek);
    connect(trim, &QTrimOperationForm::emitPreviousStep, p, &ZQPlayerManager::onPreviousStep);
    connect(trim, &QTrimOperationForm::emitNextStep, p, &ZQPlayerManager::onNextStep);
    connect(trim, &QTrimOperationForm::emitTrim, p, &ZQPlayerManager::onTrim);
    connect(trim, &QTrimOperationForm::emitTrimChapter, p, &ZQPlayerManager::onTrimChapter);
    connect(trim, &QTrimOperationForm::emitReset, p, &ZQPlayerManager::onReset);
}

void QVideoEditingDlg::initEditTag()
{
    m_editTag = new QVideoEditTag(this);
    m_editTag->resize(width(), 25);
    m_editTag->createTag({tr("Trim"), tr("Adjust"), tr("Effect"), tr("Watermark"), tr("Subtitle"),
                          tr("Audio"), tr("Tag")});
    m_editTag->show();
    m_editTag->setSelectedTag(0);
    // Connected after the first selection: the initial state is already that of tab 0.
    connect(m_editTag, &QVideoEditTag::emitSelectedTag, this, &QVideoEditingDlg::selectedTag);
}

// ---- caller's operations --------------------------------------------------------------------

void QVideoEditingDlg::setVideoFile(QString path, unsigned int width, unsigned int height)
{
    m_videoFile = path;
    m_videoWidth = width;
    m_videoHeight = height;
}

void QVideoEditingDlg::setPlayer(void* handle, QString path, unsigned int width,
                                 unsigned int height)
{
    setVideoFile(path, width, height);
    m_playerHandle = handle;
    m_hasPlayerHandle = true;
}

void QVideoEditingDlg::setEditConfig(VEEditConfig& config)
{
    m_editConfig = config;
}

void QVideoEditingDlg::setIsWatermarkAudioStartTime(bool follow)
{
    if (m_editSettings)
        m_editSettings->setIsWatermarkAudioStartTime(follow);
}

void QVideoEditingDlg::hideMediaForm()
{
    delete m_mediaForm;
    m_mediaForm = nullptr;
    delete m_playerManager;
    m_playerManager = nullptr;
}

void QVideoEditingDlg::getEditConfig(VEEditConfig& config) const
{
    if (m_editSettings)
        m_editSettings->getEditConfig(config);
}

void QVideoEditingDlg::setHiddenTag(int index)
{
    m_editTag->setHiddenTag(index);
}

QString QVideoEditingDlg::getTrimTimeLength() const
{
    if (!m_editSettings)
        return QStringLiteral("00:00:00");
    return TimeText::hms(m_editSettings->getTrimTimeLength());
}

// ---- tabs ---------------------------------------------------------------------------------

void QVideoEditingDlg::selectedTag(int index)
{
    m_currentTag = index;
    if (m_mediaForm) {
        m_mediaForm->show();
        m_mediaForm->setOperationType(index);
    }
    if (index >= 0 && index <= 6) {
        for (int i = 0; i <= 6; ++i) {
            if (i == index)
                tabForm(i)->show();
            else if (QWidget* form = madeTabForm(i))
                form->hide();
        }
        m_playerOperationForm->setVisible(index >= 1 && index <= 5);
        if (index == 6 && m_mediaForm)
            m_mediaForm->hide();
    }
    updateMediaFormGeometry();
}

void QVideoEditingDlg::updateMediaFormGeometry()
{
    if (!m_mediaForm)
        return;
    const int bottomEdge = m_currentTag == 0 ? m_trimForm->y() : m_playerOperationForm->y();
    m_mediaForm->resize(width(), bottomEdge - kTop);
    m_mediaForm->move(0, kTop);
}

void QVideoEditingDlg::isHaveVideo(bool flag)
{
    if (!flag) {
        for (int i = 1; i <= 4; ++i) {
            m_editTag->setHiddenTag(i);
            m_editTag->setDisableTag(i, true);
        }
    }
    m_trimForm->setDisableSnapshot(!flag);
}

// ---- layout and window events ---------------------------------------------------------------

void QVideoEditingDlg::resetControlLocation()
{
    if (!m_editTag)
        return; // still being built
    const int W = width();
    const int H = height();
    m_progressIndicator->move((W - m_progressIndicator->width()) / 2,
                              (H - m_progressIndicator->height()) / 2);
    m_btnClose->move(5, 5);
    m_btnMin->move(m_btnClose->x() + m_btnClose->width() + 8, 5);
    m_btnMax->move(m_btnMin->x() + m_btnMin->width() + 8, 5);
    auto buttonY = [H](QWidget* w) { return H - 50 + (50 - w->height()) / 2; };
    m_btnCancel->move(W - m_btnCancel->width() - 15, buttonY(m_btnCancel));
    m_btnOK->move(m_btnCancel->x() - m_btnOK->width() - 15, m_btnCancel->y());
    m_btnPreviousFile->move(15, buttonY(m_btnPreviousFile));
    m_btnNextFile->move(right(m_btnPreviousFile), buttonY(m_btnNextFile));

    m_editTag->setGeometry(0, 22, W, 25);
    for (int i = 0; i <= 6; ++i)
        if (QWidget* form = madeTabForm(i))
            form->setGeometry(tabFormGeometry(i));
    m_playerOperationForm->setGeometry(6, tabFormGeometry(1).y() - 32, W - 12, 26);
    updateMediaFormGeometry();
}

void QVideoEditingDlg::showEvent(QShowEvent* event)
{
    QZQDialog::showEvent(event);
    if (m_isShown)
        return;
    m_isShown = true;
    // Made without a parent: stand centred over the window the user was working in.
    QWidget* over = parentWidget() ? parentWidget()->window() : QApplication::activeWindow();
    if (!over || over == this) {
        // No window has the focus (a window system without a manager): take the largest.
        over = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != this && w->isVisible() && w->windowType() != Qt::Popup &&
                w->windowType() != Qt::ToolTip &&
                (!over || w->width() * w->height() > over->width() * over->height()))
                over = w;
    }
    if (over && over != this) {
        // Where the server has that window: Qt's record of it can be wrong under a window
        // manager (NativeWindow::placedOrigin).
        const QRect frame(NativeWindow::placedOrigin(over), over->size());
        move(frame.center() - QPoint(width() / 2, height() / 2));
    }
    m_loadingTimer->start(100);
}

void QVideoEditingDlg::paintEvent(QPaintEvent* event)
{
    QZQDialog::paintEvent(event);
    if (m_surfacePrepared)
        return;
    m_surfacePrepared = true;
    // The preview's surface is shown, then its drawing compiled, in the start delay rather
    // than with the window's first showing or the first picture: a timer started while
    // painting comes after what is due already. Showing the surface makes the window's first
    // composition with it (the longest of the steps); the compiling waits a frame's time so
    // that it comes after that composition and after what else is due then, not straight
    // on. On a busy machine that may be when loading is due: compiled after the loader has
    // started then, while it reads, unless a picture came first (which compiled it on its
    // way).
    QTimer::singleShot(1, this, [this] {
        showSurface();
        QTimer::singleShot(16, this, [this] {
            // The loader's start is not put off for it: when it is due, it comes first and
            // the drawing is compiled while the loader reads.
            if (!m_loaderStarted && m_loadingTimer->isActive() &&
                m_loadingTimer->remainingTime() < kPrepareLeadMs)
                return;
            prepareSurface();
        });
    });
}

void QVideoEditingDlg::prepareSurface()
{
    // Compiles once, and not after a picture has come; a call before the surface has its
    // context leaves it to the next.
    if (m_mediaForm)
        m_mediaForm->previewWindow()->prepareSurface();
}

void QVideoEditingDlg::showSurface()
{
    if (m_surfaceShown)
        return;
    m_surfaceShown = true;
    if (m_mediaForm)
        m_mediaForm->previewWindow()->setHiddenVideoElement(false);
}

void QVideoEditingDlg::mouseMoveEvent(QMouseEvent* event)
{
    QZQDialog::mouseMoveEvent(event);
    if (m_mediaForm)
        m_mediaForm->resetBorderFrameLocation();
}

void QVideoEditingDlg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && !m_isLoaded) {
        event->accept();
        return;
    }
    QZQDialog::keyPressEvent(event);
}

void QVideoEditingDlg::closeEvent(QCloseEvent* event)
{
    // Until loading has finished the loader still hands its results to this dialog.
    if (!m_isLoaded) {
        event->ignore();
        return;
    }
    QZQDialog::closeEvent(event);
}

void QVideoEditingDlg::reject()
{
    if (!m_isLoaded)
        return;
    QZQDialog::reject();
}

// ---- loading --------------------------------------------------------------------------------

void QVideoEditingDlg::loadingTimer()
{
    m_loadingTimer->stop();
    if (m_loaderStarted)
        return;
    m_loaderStarted = true;
    showSurface(); // the pictures need it, when loading starts before the window is painted
    if (m_playerManager)
        m_playerManager->createrPlayer(m_playerAudio);
    m_loaderHasPlayer = m_playerManager != nullptr;
    m_waitDlg = new QWaitForDlg(this);
    if (!Start()) {
        // No loader: complete here so the dialog still opens and can be closed.
        qCWarning(lcEditUi) << "loading thread not started";
        emit emitThreadComplete();
    }
    m_progressIndicator->show();
    m_progressIndicator->raise();
    m_progressIndicator->startAnimation();
    // The preview's drawing, when its step in the start delay gave way to the loader, is
    // compiled now, while the loader reads.
    QTimer::singleShot(0, this, [this] { prepareSurface(); });
    QPointer<QVideoEditingDlg> alive(this);
    m_waitDlg->exec();
    if (!alive)
        return; // deleted from inside the wait
    delete m_waitDlg.data();
    m_waitDlg = nullptr;
    // A window manager may still have handed the activation to the wait dialog as it went
    // (its map and focus come after it has closed when loading is quick), and then gives it
    // to no window: take it back, the focus widget kept across it. Or this dialog's own
    // activation came while the wait dialog stood over it and went to that one, which never
    // took it: the focus is here but Qt does not know. Asked from the event loop, not here: a
    // request still pending when the dialog is destroyed at once would be delivered to it
    // while it is destroyed (the offscreen platform delivers it then), and leave the
    // application's active window pointing at it.
    QTimer::singleShot(0, this, [this] {
        if (!isVisible())
            return;
        activateWindow();
        NativeWindow::reclaimActivation(this);
    });
    m_progressIndicator->hide();
    m_progressIndicator->stopAnimation();
    warnMissingSource();
}

void QVideoEditingDlg::OnExecute()
{
    if (!m_loaderHasPlayer) {
        emit emitThreadComplete();
        return;
    }
    // The player reads its source off the user-interface thread, which only finishes the open
    // (startPlayerCon), so the window stays responsive. With the output size known it does
    // not wait for the dialog's own reading of the source: both read at once. A player handle
    // of the caller's has nothing to read.
    auto loadPlayer = [this](const VEEditConfig& config) {
        const bool loaded =
            !m_hasPlayerHandle && m_playerManager->loadPlayFile(m_videoFile, config, 0);
        {
            std::lock_guard<std::mutex> lock(m_handLock);
            m_playerLoaded = loaded;
        }
        emit emitPlayer();
    };
    std::thread player;
    struct Joined {
        std::thread& t;
        ~Joined()
        {
            if (t.joinable())
                t.join();
        }
    } joined{player};
    if (m_videoWidth && m_videoHeight) {
        VEEditConfig config;
        {
            std::lock_guard<std::mutex> lock(m_handLock);
            m_editConfig.m_outputWidth = int(m_videoWidth);
            m_editConfig.m_outputHeight = int(m_videoHeight);
            config = m_editConfig;
        }
        try {
            player = std::thread(loadPlayer, config);
        } catch (const std::system_error&) {
            // No thread to be had: the player is opened after the reading below.
            qCWarning(lcEditUi) << "cannot start the player's loading thread";
        }
    }

    // Set before the loader started and not written since.
    m_infoManager->setMediaFile(m_videoFile, unsigned(m_editConfig.m_programValue.m_programIndex),
                                m_editConfig.m_bDVDSource);
    if (!player.joinable()) {
        ZQInfoClass* info = m_infoManager->getInfoClass();
        const bool haveInfo = info && info->IsCreateInfo();
        const int height =
            m_videoHeight ? int(m_videoHeight) : (haveInfo ? info->GetVideoHeight_Info() : 0);
        const int width =
            m_videoWidth ? int(m_videoWidth) : (haveInfo ? info->GetVideoWidth_Info() : 0);
        VEEditConfig config;
        {
            // Written under the hand-over lock, so the user-interface thread's reads are
            // ordered after them by a lock both sides take, not only by Qt's event queue.
            std::lock_guard<std::mutex> lock(m_handLock);
            m_editConfig.m_outputHeight = height;
            m_editConfig.m_outputWidth = width;
            config = m_editConfig;
        }
        loadPlayer(config);
    }

    bool readChapters = false;
    {
        std::lock_guard<std::mutex> lock(m_handLock);
        if (m_cancelLoad)
            return;
        readChapters = m_editConfig.m_chapters.isEmpty();
    }
    const VEAudioTagInfo tags = m_infoManager->getAudioTagInfo();
    QList<VEChapterInfo> chapters;
    if (readChapters) {
        const QList<VEChapterInfo*> read = m_infoManager->getChapterInfo();
        for (VEChapterInfo* c : read) {
            chapters.append(*c);
            delete c;
        }
    }
    {
        std::lock_guard<std::mutex> lock(m_handLock);
        m_editConfig.m_audioTag = tags;
        if (readChapters)
            m_editConfig.m_chapters = chapters;
    }
    // After emitPlayer: the model gets the configuration once the player is open.
    if (player.joinable())
        player.join();
    emit emitThreadComplete();

    // The cover is no part of the loaded configuration: read after it, off the way to the
    // first picture, and only for a receiver (decoding a large picture takes a while).
    if (isSignalConnected(QMetaMethod::fromSignal(&QVideoEditingDlg::emitMediaCoverImage))) {
        const QImage cover = m_infoManager->getThumbnail(120);
        emit emitMediaCoverImage(cover.copy());
    }
}

void QVideoEditingDlg::startPlayerCon()
{
    if (!m_playerManager)
        return;
    VEEditConfig copy;
    bool loaded;
    {
        std::lock_guard<std::mutex> lock(m_handLock);
        copy = m_editConfig;
        loaded = m_playerLoaded;
    }
    bool opened;
    if (m_hasPlayerHandle) {
        m_playerManager->setIsM4VPlayer(true);
        opened = m_playerManager->setPlayer(m_playerHandle, unsigned(copy.m_outputWidth),
                                            unsigned(copy.m_outputHeight), 3);
    } else {
        opened = m_playerManager->openedPlayFile(loaded, m_videoFile, copy, 3);
    }
    if (!opened)
        qCInfo(lcEditUi) << "cannot open" << m_videoFile;
}

void QVideoEditingDlg::threadComplete()
{
    // The model replays the loaded configuration to the player here, on the thread that
    // runs the player's timers.
    VEEditConfig loaded;
    {
        std::lock_guard<std::mutex> lock(m_handLock);
        loaded = m_editConfig;
    }
    m_editSettings->setEditConfig(loaded);
    m_trimForm->loadingSetting();
    if (m_waitDlg)
        m_waitDlg->close();
    // With the rest of the loaded state: one repaint of the window, not a second one once the
    // wait has returned.
    m_progressIndicator->hide();
    m_progressIndicator->stopAnimation();
    m_editTag->setSelectedTag(0);
    m_isLoaded = true;
    // Last: the pictures played come with the dialog loaded, not while it still lays out.
    if (m_playerManager)
        m_playerManager->onPlay();
}

void QVideoEditingDlg::warnMissingSource()
{
    if (m_hasPlayerHandle || m_videoFile.isEmpty() || QFileInfo::exists(m_videoFile))
        return;
    QZQMessageBox::ShowMessage(
        this,
        tr("The file \"%1\" cannot be found. It may have been moved, renamed or deleted.")
            .arg(QDir::toNativeSeparators(m_videoFile)),
        QString(), QZQMessageBox::Warning, QZQMessageBox::OkStyle);
}

// ---- results --------------------------------------------------------------------------------

void QVideoEditingDlg::onOK()
{
    if (!m_isLoaded)
        return;
    m_trimForm->onTrim();
    if (m_adjustForm) // else never shown: nothing typed to commit
        m_adjustForm->saveEditingSettings();
    VEEditConfig config;
    m_editSettings->getEditConfig(config);
    config.m_bReserved = m_playerManager ? m_playerManager->getIsTrim() : false;
    m_editSettings->setConfigSettings(config);
    accept();
}

QWaitForDlg* QVideoEditingDlg::waitDialog() const
{
    return m_waitDlg.data();
}
