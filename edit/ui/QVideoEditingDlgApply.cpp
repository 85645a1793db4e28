// The editing dialog's second half: the forms' own signals, "Apply to all", snapshots with
// their menu, settings and toast, and the two text style dialogs. User-interface thread.
#include "QVideoEditingDlg.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QScreen>

#include "QAdjustOperationForm.h"
#include "QAudioOperationForm.h"
#include "QCaptureSettingDlg.h"
#include "QEffectOperationForm.h"
#include "QMessageOpacityForm.h"
#include "QPlayerOperationForm.h"
#include "QSubtitleOperationForm.h"
#include "QSubtitleSettingDlg.h"
#include "QTrimOperationForm.h"
#include "QVedioEditSettingXml.h"
#include "QVideoEditingSettings.h"
#include "QWatermarkOperationForm.h"
#include "QWatermartTextSettingDlg.h"
#include "QZQMenu.h"
#include "VECommonClass.h"
#include "ZQPlayerManager.h"

// The player form and the Trim form must exist before this runs, because connecting a null sender
// only prints a warning and makes no connection. Both forms offer the snapshot button and its
// menu, so their signals meet in the same two slots.
void QVideoEditingDlg::initApplyAndSnapshots()
{
    initMenu();
    ininScreenshotsInfo();
    connect(m_playerOperationForm, &QPlayerOperationForm::emitSnapshot, this,
            &QVideoEditingDlg::onSnapshot);
    connect(m_playerOperationForm, &QPlayerOperationForm::emitSnapshotMenu, this,
            &QVideoEditingDlg::onSnapshotMenu);
    connect(m_trimForm, &QTrimOperationForm::emitSnapshot, this, &QVideoEditingDlg::onSnapshot);
    connect(m_trimForm, &QTrimOperationForm::emitSnapshotMenu, this,
            &QVideoEditingDlg::onSnapshotMenu);
    // The other forms' signals are connected as each is made (makeTabForm).
}

// The menu and both actions have the dialog as parent, so Qt deletes them together with it.
void QVideoEditingDlg::initMenu()
{
    m_snapshotMenu = new QZQMenu(this);
    m_openFolderAction = new QAction(tr("Open Folder"), this);
    m_settingsAction = new QAction(tr("Settings"), this);
    m_snapshotMenu->addAction(m_openFolderAction);
    m_snapshotMenu->addAction(m_settingsAction);
    m_snapshotMenu->setFrameWidth(1);
    m_snapshotMenu->setFrameColor(QColor(25, 17, 45));
    m_snapshotMenu->setAreaColor(QColor(44, 34, 64));
    m_snapshotMenu->setItemColor(QColor(44, 34, 64));
    m_snapshotMenu->setItemTextColor(QColor(214, 214, 214));
    m_snapshotMenu->setItemSelectColor(QColor(255, 132, 65));
    m_snapshotMenu->setItemTextSelectColor(QColor(44, 34, 64));
    m_snapshotMenu->setItemTextEabledColor(QColor(105, 104, 119));
    m_snapshotMenu->setItemEabledColor(QColor(44, 34, 64));
    m_snapshotMenu->setSeparatorColor(QColor(25, 17, 45));
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(12);
    m_snapshotMenu->setFont(font);
    // Queued, so the folder is opened from the event loop once the menu has finished handling the
    // click, not in the middle of it.
    connect(m_openFolderAction, &QAction::triggered, this, &QVideoEditingDlg::openImgPath,
            Qt::QueuedConnection);
    connect(m_settingsAction, &QAction::triggered, this, &QVideoEditingDlg::showPathSettingDlg);
}

// Runs at start-up and again after the settings dialog is accepted, so both members always come
// from the same read. The suffix is lowered only for the lookup, as Qt lists its formats in lower
// case; the member keeps the stored spelling.
void QVideoEditingDlg::ininScreenshotsInfo()
{
    m_captureSuffix = QVedioEditSettingXml::getCaptureImgSuffix();
    // A format no image writer here knows (a hand-edited file) would only fail every capture.
    if (!QImageWriter::supportedImageFormats().contains(m_captureSuffix.toLower().toLatin1()))
        m_captureSuffix = QStringLiteral("JPG");
    // The folder as stored: on Linux a backslash belongs to the name.
    m_captureFolder = QVedioEditSettingXml::getCaptrueImaSavePath();
}

// Must be reached through a form's signal: sender() decides which sections are recorded. In a
// direct call it is null, and so is the pointer of any tab not made yet, so the comparisons would
// mean nothing.
void QVideoEditingDlg::onApplyToAll()
{
    VEEditConfig c;
    // The whole configuration is fetched, but only the sending tab's sections are kept. They are a
    // copy of this moment: later edits in that tab reach other items only after another "Apply to
    // all", which replaces the earlier record.
    m_editSettings->getEditConfig(c);
    const QObject* form = sender();
    if (form == m_subtitleForm) {
        m_applyConfig.m_subtitleSettings = c.m_subtitleSettings;
        m_applySubtitle = true;
    } else if (form == m_audioForm) {
        m_applyConfig.m_audioBackground = c.m_audioBackground;
        m_applyConfig.m_audioSettings = c.m_audioSettings;
        m_applyBackgroundAudio = m_applyAudio = true;
    } else if (form == m_adjustForm) {
        m_applyConfig.m_cropSettings = c.m_cropSettings;
        m_applyCrop = true;
    } else if (form == m_watermarkForm) {
        m_applyConfig.m_watermark = c.m_watermark;
        m_applyWatermark = true;
    } else if (form == m_effectForm) {
        m_applyConfig.m_videoEffect = c.m_videoEffect;
        m_applyConfig.m_effectOverlay = c.m_effectOverlay;
        m_applyConfig.m_frameOverlay = c.m_frameOverlay;
        m_applyEffect = m_applyEffectOverlay = m_applyFrameOverlay = true;
    }
}

// Overwrites in the target just the sections whose flag is set and leaves the rest as the caller
// passed them. The target's m_trimStart must already be right, since the overlays and the
// background audio are moved to it.
void QVideoEditingDlg::getApplyConfig(VEEditConfig& target, QSize picture, QSize output) const
{
    // The recorded starts belong to the edited item's own trim, so after the full copy both parts
    // start where the target does: with m_trimStart 5000 in the target, text and image both get
    // m_showStart 5000, whatever was recorded.
    const auto slot = [&target](VEWatermarkSettings& into, const VEWatermarkSettings& recorded) {
        into = recorded;
        into.m_textPart.m_showStart = target.m_trimStart;
        into.m_imagePart.m_showStart = target.m_trimStart;
    };
    if (m_applyCrop) {
        target.m_cropSettings = m_applyConfig.m_cropSettings;
        // The edited item's ratio in pixels would stretch a picture of another shape: these two
        // follow the target's own picture and output size.
        VECropSettings& crop = target.m_cropSettings;
        // Must follow the copy above, because both the mode tests and originalResolution read the
        // recorded crop. The reference points into the target, so the record itself stays
        // unchanged for the next item.
        if (crop.m_cropMode == 0 && crop.m_aspectMode == 1 && !picture.isEmpty()) {
            const QSize ratio = QAdjustOperationForm::originalResolution(crop, picture);
            crop.m_ratioX = unsigned(ratio.width());
            crop.m_ratioY = unsigned(ratio.height());
        }
        // The caller's size wins; the stored one is only a fallback, and both sides must be
        // positive to count. The parameter is a copy, so the caller's value is not touched.
        if (output.isEmpty() && target.m_outputWidth > 0 && target.m_outputHeight > 0)
            output = QSize(target.m_outputWidth, target.m_outputHeight);
        // The ratio is the plain pixel size, not reduced: with no output passed and a stored size
        // of 1920 x 1080, m_ratioX becomes 1920 and m_ratioY 1080. A non-empty QSize has both
        // sides above zero, so the casts cannot wrap.
        if (crop.m_cropMode == 0 && crop.m_aspectMode == 2 && !output.isEmpty()) {
            crop.m_ratioX = unsigned(output.width());
            crop.m_ratioY = unsigned(output.height());
        }
    }
    if (m_applyEffect)
        target.m_videoEffect = m_applyConfig.m_videoEffect;
    if (m_applyWatermark)
        slot(target.m_watermark, m_applyConfig.m_watermark);
    if (m_applyEffectOverlay)
        slot(target.m_effectOverlay, m_applyConfig.m_effectOverlay);
    if (m_applyFrameOverlay)
        slot(target.m_frameOverlay, m_applyConfig.m_frameOverlay);
    if (m_applySubtitle)
        target.m_subtitleSettings = m_applyConfig.m_subtitleSettings;
    if (m_applyBackgroundAudio) {
        // Changed in a local copy because m_applyConfig must keep the recorded start for the other
        // items, and is const here.
        VEAudioBackgroundSettings b = m_applyConfig.m_audioBackground;
        b.m_showStart = target.m_trimStart;
        target.m_audioBackground = b;
    }
    if (m_applyAudio)
        target.m_audioSettings = m_applyConfig.m_audioSettings;
}

QString QVideoEditingDlg::snapshotPath(const QString& folder, const QString& suffix,
                                       const QDateTime& stamp)
{
    const QString name =
        QStringLiteral("ScreenCapture_") + stamp.toString(QStringLiteral("yyyyMMddhhmmsszzz"));
    const QString ext = suffix.toLower();
    QString path = QStringLiteral("%1/%2.%3").arg(folder, name, ext);
    // Two snapshots in one millisecond, or a file left from before: never overwrite.
    for (int n = 1; QFileInfo::exists(path); ++n)
        path = QStringLiteral("%1/%2(%3).%4").arg(folder, name).arg(n).arg(ext);
    return path;
}

void QVideoEditingDlg::onSnapshot()
{
    // Checked at every capture, since the folder may have been removed or renamed after the
    // settings were read. A plain file at that path is refused as well.
    if (!QFileInfo(m_captureFolder).isDir()) {
        showOpacityMsgDlg(QStringLiteral("\"%1\"").arg(m_captureFolder) + tr("is not exists"));
        return;
    }
    const QString path =
        snapshotPath(m_captureFolder, m_captureSuffix, QDateTime::currentDateTime());
    if (!m_playerManager || !m_mediaForm)
        return;
    showOpacityMsgDlg(m_playerManager->captureImage(path, m_captureSuffix)
                          ? tr("Snapshot successfully!")
                          : tr("Snapshot failed!"));
}

void QVideoEditingDlg::onSnapshotMenu()
{
    // popup() returns at once, unlike exec(), so the choice arrives later through the actions'
    // triggered signals.
    m_snapshotMenu->popup(QCursor::pos() - QPoint(2, 0));
}

void QVideoEditingDlg::openImgPath()
{
    VECommonClass::setOpenFinder(m_captureFolder);
}

void QVideoEditingDlg::showPathSettingDlg()
{
    QCaptureSettingDlg dlg(this);
    dlg.setWindowFlags(windowFlags());
    connect(&dlg, &QCaptureSettingDlg::emitDlgClose, this, &QVideoEditingDlg::dlgClose);
    // The new values are read back from the stored settings, not from the dialog object, so they
    // must be saved before exec() returns. After a cancel the current format and folder stay in
    // use.
    if (dlg.exec() == QDialog::Accepted)
        ininScreenshotsInfo();
}

// The dialog works directly on the shared m_editSettings, so the result of exec() is not needed
// here.
void QVideoEditingDlg::onWatermartTextSetting()
{
    QWatermartTextSettingDlg dlg(this);
    dlg.setEditSettings(m_editSettings);
    connect(&dlg, &QWatermartTextSettingDlg::emitDlgClose, this, &QVideoEditingDlg::dlgClose);
    dlg.exec();
}

void QVideoEditingDlg::onSubtitleSetting()
{
    QSubtitleSettingDlg dlg(this);
    dlg.setEditSettings(m_editSettings);
    dlg.exec();
}

// One toast is created at the first message and reused for all later ones, so each call has to set
// its text and options again.
void QVideoEditingDlg::showOpacityMsgDlg(QString text)
{
    if (!m_opacityMsgDlg)
        m_opacityMsgDlg = new QMessageOpacityForm(this);
    m_opacityMsgDlg->setBackgroundImage(VECommonClass::getCustomResPath() + "/bg_3.png", false);
    m_opacityMsgDlg->setMessageText(text);
    m_opacityMsgDlg->startOpacity();
    m_opacityMsgDlg->setShowlink(0, 0, false);
    m_opacityMsgDlg->setCheckShow(false);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int desktopWidth = screen ? screen->geometry().width() : 0;
    // Keeps a 30 pixel gap at the right edge: on a 1920 pixel wide primary screen a 300 pixel wide
    // toast goes to x = 1920 - 300 - 30 = 1590, y = 10.
    m_opacityMsgDlg->move(desktopWidth - m_opacityMsgDlg->width() - 30, 10);
    m_opacityMsgDlg->show();
}
