/*
 * Drives one row of the conversion list: it shows an item's thumbnail, name, details, progress and
 * track choices, and turns mouse and drag actions into signals. setVideoItemInfo or updateItemInfo
 * binds the item and derives the row's texts from it, and the track slots write the user's choices
 * back into the item's m_editConfig. m_mouseState holds the look and m_dragState the drop mark;
 * both are read by paintEvent. Selecting, deleting and reordering are left to whoever receives the
 * signals. The shared skin images must be loaded before InitControls and RefreshLocation use them.
 */
#include "VideoConvertBar.h"

#include "MD5.h"
#include "MainListLog.h"
#include "OutputSetting.h"
#include "QBaseImageDraw.h"
#include "QConverterOperate.h"
#include "QIAnyUtil.h"
#include "QInitCtrlStyle.h"
#include "QZQBaseRectImageDraw.h"
#include "QZQScrollBar.h"
#include "TimeText.h"
#include "TrackEntry.h"
#include "TrackListFill.h"
#include "ZqVideoConvertItem.h"
#include "ZqVideoConvertManager.h"

#include <QApplication>
#include <QDataStream>
#include <QDir>
#include <QDrag>
#include <QFileInfo>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QSaveFile>
#include <QThreadPool>

namespace
{

// Marks a drag that began in a row; dragOver and dropEvent ignore data without this format.
const char* const kDragFormat = "application/x-dnditemdata";

// Shared skin images of every row (user-interface thread only).
QImage* g_btnEditTImage = nullptr;
QImage* g_btnEditImage = nullptr;
QImage* g_btnCloseImage = nullptr;
QImage* g_btnMarkImage = nullptr;
// A pixmap cannot be made before the application object exists, so this stays null until the first
// row loads it.
QPixmap* g_iconPixmap = nullptr;
QImage* g_btnOpenImage = nullptr;
QImage* g_btnEffectImage = nullptr;

QString res(const char* relative)
{
    return QIAnyUtil::getResourcePath() + relative;
}

// Loaded on first use and kept for the process.
const QImage& rowBackground()
{
    // The lambda runs once, on the first call. If the file cannot be read, the null image is kept
    // as well, which is why paintEvent tests isNull before it uses the result.
    static const QImage image = [] {
        QImage i(res("/image/videodisplay/Videoprogress_bg.png"));
        // With a ratio of 2 the picture covers half its pixel size: 200 pixels fill 100 logical
        // units.
        i.setDevicePixelRatio(2);
        return i;
    }();
    return image;
}

const QImage& infoIcons()
{
    static const QImage image = [] {
        QImage i(res("/image/videodisplay/item_Icon.png"));
        i.setDevicePixelRatio(2);
        return i;
    }();
    return image;
}

template <class T> void loadOnce(T*& image, const char* relative)
{
    // The guard looks at the pointer and not at the picture, so a file that failed to load is not
    // tried again for the next row. After release has cleared the pointer, the next call loads
    // anew.
    if (image)
        return;
    image = new T(res(relative));
    image->setDevicePixelRatio(2);
}

template <class T> void release(T*& image)
{
    delete image;
    image = nullptr;
}

// Half of a two-row sprite: the top row or the bottom one.
QImage spriteHalf(const QImage* image, bool top)
{
    if (!image || image->isNull())
        return QImage();
    // A sheet 52 pixels high gives two halves of 26: the top one starts at y 0, the bottom one at
    // y 26. Both are cut from the full width, so the cells lying side by side stay together.
    const int h = image->height() / 2;
    QImage half = image->copy(0, top ? 0 : h, image->width(), h);
    half.setDevicePixelRatio(2);
    return half;
}

} // namespace

VideoConvertBar::VideoConvertBar(QWidget* parent) : QWidget(parent)
{
    // Qt needs the type registered by name before a queued connection can carry it, as
    // emitFromInsertTo may require.
    qRegisterMetaType<QDragMouseState>("QDragMouseState");
    setupUi(this);
    setMouseTracking(true);
    InitResources();
    // Equal minimum and maximum pin the height at 71, which the fixed text positions in
    // drawIconText rely on; the width stays free.
    setMinimumHeight(71);
    setMaximumHeight(71);
    InitControls();
    // The track slots are not connected yet, so adding and deleting a row in here writes nothing
    // to an item. InitComboxList connects them once real lists are in place.
    InitCombox();
    setAcceptDrops(true);
}

VideoConvertBar::~VideoConvertBar() = default;

void VideoConvertBar::InitResources()
{
    loadOnce(g_btnEditTImage, "/image/videodisplay/btn_t.png");
    loadOnce(g_btnEditImage, "/image/videodisplay/btn_edit.png");
    loadOnce(g_btnCloseImage, "/image/videodisplay/btn_delete.png");
    loadOnce(g_btnMarkImage, "/image/videodisplay/mask_img.png");
    loadOnce(g_iconPixmap, "/image/videodisplay/Video_icon.png");
    loadOnce(g_btnOpenImage, "/image/videodisplay/btn_open.png");
    loadOnce(g_btnEffectImage, "/image/videodisplay/btn_effect.png");
}

void VideoConvertBar::ReleaseResources()
{
    // The images belong to all rows together, so this is no per-row cleanup. Afterwards spriteHalf
    // returns a null image and RefreshLocation falls back to the edit button's own size, until a
    // new row loads the images again.
    release(g_btnEditTImage);
    release(g_btnEditImage);
    release(g_btnCloseImage);
    release(g_btnMarkImage);
    release(g_iconPixmap);
    release(g_btnOpenImage);
    release(g_btnEffectImage);
}

void VideoConvertBar::InitControls()
{
    m_btnEditName->resize(16, 13);
    m_btnEditName->hide();
    m_btnEditName->setToolTip(QObject::tr("Rename"));
    connect(m_btnEditName, &QAbstractButton::clicked, this, &VideoConvertBar::OnBtnEditName);

    m_btnClose->hide();
    m_btnClose->setButtonImage(g_btnCloseImage, true, false);
    m_btnClose->setToolTip(QObject::tr("&Delete"));
    connect(m_btnClose, &QAbstractButton::clicked, this, &VideoConvertBar::OnBtnDelete);

    m_btnMask->setButtonImage(g_btnMarkImage, true, false);
    m_btnMask->setEnabled(false);
    m_btnMask->setStaticState(true);
    m_btnMask->setBtnState(0);
    m_btnMask->hide();

    m_labVideoName->setPixelSize(12);
    m_labVideoName->setIgnoreExten(false);
    m_labVideoName->setFixedWidth(200);
    QInitCtrlStyle::InitPalette(m_labVideoName, QPalette::WindowText, QColor(255, 255, 255));
    connect(m_labVideoName, &RetractLabel::emitChangeName, this, &VideoConvertBar::ChangeName);

    m_btnEdit->resize(16, 13);
    m_btnEdit->hide();
    m_btnEdit->setToolTip(QObject::tr("Edit"));
    connect(m_btnEdit, &QAbstractButton::clicked, this, &VideoConvertBar::OnBtnEdit);

    QPalette pal = m_progressBar->palette();
    // The colours are translucent: alpha 76 of 255 covers about 30 percent and 178 about 70
    // percent, so the thumbnail under the bar stays visible during a conversion.
    pal.setColor(QPalette::All, QPalette::Base, QColor(0, 0, 0, 76));
    // The kit's bar draws its track in the Window colour: the same veil.
    pal.setColor(QPalette::All, QPalette::Window, QColor(0, 0, 0, 76));
    pal.setColor(QPalette::All, QPalette::Highlight, QColor(86, 86, 114, 178));
    pal.setColor(QPalette::All, QPalette::WindowText, QColor(255, 255, 255));
    m_progressBar->setPalette(pal);
    m_progressBar->setCircle(false);
    m_progressBar->setProgressPolicy(QZQBaseProgress::VerticalBar);
    m_progressBar->setDecimals(0);
    QInitCtrlStyle::InitFont(m_progressBar, 14);
    QFont font = m_progressBar->font();
    font.setWeight(75);
    m_progressBar->setFont(font);
    m_progressBar->hide();

    m_converterState->hide();

    m_videoIconWidget->setFixedSize(76, 55);
    m_videoIconWidget->setIcon(res("/image/videodisplay/play_icon.png"));

    m_btnPlayer->setButtonImage(res("/image/videodisplay/btn_player.png"), true);
    m_btnPlayer->hide();
    connect(m_btnPlayer, &QAbstractButton::clicked, this, &VideoConvertBar::emitPlayer);
}

// ---- binding and texts ------------------------------------------------------------------

QString VideoConvertBar::getThumbnailPath(QString path, QString ext)
{
    // The file name is the MD5 of the UTF-8 path as 32 lower-case hex digits plus the extension,
    // so one source path leads to the same cache file each time. It depends on the path alone, not
    // on the file's content. The folder is created here, so that a caller can write to the
    // returned path at once.
    const QByteArray bytes = path.toUtf8();
    MD5 md5;
    md5.update(bytes.constData(), size_t(bytes.size()));
    md5.finalize();
    const QString name =
        QString::fromStdString(md5.hexdigest()).toLower() + QString(".%1").arg(ext);
    const QString folder = QIAnyUtil::getAppDataPath() + "/Temp";
    QDir().mkpath(folder);
    return folder + QString("/%1").arg(name);
}

QString VideoConvertBar::timeToQString(unsigned long long microseconds)
{
    return TimeText::hms(microseconds, 2);
}

QString VideoConvertBar::trimName(const QString& displayName, const QString& ext)
{
    // The extension is swapped first and then cut off at the last dot. "clip.new.mp4" with "mkv"
    // becomes "clip.new.mkv" and then "clip.new", so inner dots survive; "clip" without a dot
    // becomes "clip.mkv" and then "clip" again.
    const int dot = displayName.lastIndexOf('.');
    const QString built = dot < 0 ? displayName + "." + ext : displayName.left(dot + 1) + ext;
    return built.left(built.lastIndexOf('.'));
}

void VideoConvertBar::showThumbnail()
{
    m_videoIconWidget->setAllImage(res("/image/videodisplay/Video_icon.png"),
                                   m_videoItem ? m_videoItem->m_pCoverImage : nullptr, "");
}

void VideoConvertBar::setVideoItemInfo(ZqVideoConvertItem* item)
{
    if (!item)
        return;
    m_itemIndex = item->Index();
    // The lookup serves as a test of whether the manager knows this index. If it does not, the
    // item is still bound and given the output settings, but the thumbnail, texts and track lists
    // stay as they were.
    ZqVideoConvertItem* listed =
        ZqVideoConvertManager::getConvertManagerObject(nullptr)->GetItem(m_itemIndex);
    m_videoItem = item;
    AttributeSetting* setting = mainListOutputSetting();
    // The settings go into the item before updateBar and UpdateDataCombox run, because both show
    // values that depend on them.
    item->setEditConfigBLossless(setting);
    item->setEditConfigFormat(setting);
    if (!listed)
        return;
    QImage* picture = item->m_pCoverImage;
    if (picture && !picture->isNull()) {
        m_thumbnailPath = getThumbnailPath(item->getFilePath(), "JPG");
        // One cache file per source path, written once, off the user-interface thread; it is
        // written aside and renamed, so a reader never sees half a file.
        if (!QFileInfo::exists(m_thumbnailPath)) {
            // Copying a QImage shares its pixels until one side changes them, so this is cheap.
            // The task holds its own copies of image and path, so it does not depend on the row or
            // the item still existing when it runs.
            const QImage copy = *picture;
            const QString path = m_thumbnailPath;
            QThreadPool::globalInstance()->start([copy, path] {
                QSaveFile file(path);
                // The tests stop at the first failure, and without a successful commit the target
                // path stays free. The next binding then finds no file and tries again.
                if (!file.open(QIODevice::WriteOnly) || !copy.save(&file, "JPG") || !file.commit())
                    qCDebug(lcMainList) << "thumbnail not cached" << path;
            });
        }
    }
    showThumbnail();
    updateBar();
    m_durationText = timeToQString(item->m_duration);
    UpdateDataCombox();
}

void VideoConvertBar::updateItemInfo(ZqVideoConvertItem* item)
{
    if (!item)
        return;
    // The index is taken over even when the item is the same, because a reordering changes it
    // without changing the item, and dragOver compares against it.
    m_itemIndex = item->Index();
    if (item == m_videoItem)
        return;
    m_videoItem = item;
    updateBar();
    // Unlike setVideoItemInfo, this writes no cache file, and the UpdateCombox call below shows
    // the item's track choices without resetting them. Without a picture the path is left empty.
    m_thumbnailPath = (item->m_pCoverImage && !item->m_pCoverImage->isNull())
                          ? getThumbnailPath(item->getFilePath(), "JPG")
                          : QString();
    showThumbnail();
    m_durationText = timeToQString(item->m_duration);
    UpdateCombox();
    update();
}

QString VideoConvertBar::getVideoName() const
{
    return m_videoItem ? m_videoItem->m_displayName : QString();
}

QString VideoConvertBar::getVideoPath() const
{
    return m_videoItem ? m_videoItem->getFilePath() : QString();
}

QString VideoConvertBar::getOutputPath() const
{
    return m_videoItem ? m_videoItem->getOutputPath() : QString();
}

int VideoConvertBar::getIndex() const
{
    // An unbound row also gives 0, so the result alone does not tell it from an item whose index
    // is 0.
    return m_videoItem ? m_videoItem->Index() : 0;
}

void VideoConvertBar::updateBar()
{
    if (!m_videoItem)
        return;
    AttributeSetting* setting = mainListOutputSetting();
    // The label shows the name without extension; the format is painted separately in upper case,
    // so an output extension "mp4" reads "MP4", with a suffix in lossless mode.
    m_labVideoName->setText(trimName(m_videoItem->m_displayName, m_videoItem->m_sourceExt));
    m_formatText = m_videoItem->getOutExtentName(setting).toUpper();
    if (setting->bLossless)
        m_formatText += QObject::tr(" (Lossless)");
    resoulutionChange(*setting, m_videoItem);
    // The texts are painted by the row itself: show the new ones now, not at the next hover.
    update();
}

void VideoConvertBar::resoulutionChange(AttributeSetting setting, ZqVideoConvertItem* item)
{
    if (!item)
        return;
    // A lossless run copies the streams, so the source's own size is shown; otherwise the size
    // comes from what the item works out for these settings, for example "1280x720".
    if (setting.bLossless)
        m_resolutionText = QString("%1x%2").arg(item->m_width).arg(item->m_height);
    else
        m_resolutionText =
            QString("%1x%2").arg(item->getVideoWidth(setting)).arg(item->getVideoHeight(setting));
}

void VideoConvertBar::removeOutPutDir()
{
    // Deletes the item's output folder if it is empty and is not the converter's own folder. An
    // unset folder is left alone.
    if (!m_videoItem || m_videoItem->m_outputDir.isEmpty())
        return;
    // "\" is a file-name character here; only doubled separators are collapsed.
    QString dir = m_videoItem->m_outputDir;
    dir.replace("//", "/");
    if (!dir.endsWith('/'))
        dir += '/';
    // One pass can leave a pair behind: "a///b" turns into "a//b" above and into "a/b" here.
    dir.replace("//", "/");
    QString programDir = QConverterOperate::getConverterPath();
    // The converter's path gets a closing slash as well, so that "/x/out" and "/x/out/" compare as
    // the same folder.
    programDir.replace("//", "/");
    if (!programDir.endsWith('/'))
        programDir += '/';
    if (dir == programDir)
        return;
    QDir folder(dir);
    // Hidden and system entries count too, so a folder holding nothing but a hidden file is kept.
    // rmdir itself refuses a folder with content, which covers a file that arrives between this
    // check and the call.
    if (folder.exists() &&
        folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)
            .isEmpty())
        QDir().rmdir(dir);
}

void VideoConvertBar::resetIconImage()
{
    m_videoIconWidget->ResetVideoImage();
}

void VideoConvertBar::RefreshBtn(QImage& image, QRect rect, QZQBaseButton* button)
{
    if (!button || image.isNull())
        return;
    // The rectangle is in image pixels, not logical units. The part then takes over the source's
    // pixel ratio, so it is shown at the same scale.
    QImage part = image.copy(rect);
    part.setDevicePixelRatio(image.devicePixelRatio());
    button->setButtonImage(&part, true, true);
}

void VideoConvertBar::retranslateUi()
{
    // Renews the tool tips alone. The lossless suffix and the failed or stopped text are
    // translated when they are built, so they follow a language change at the next updateBar or
    // setConvertState.
    m_btnClose->setToolTip(QObject::tr("&Delete"));
    m_btnEditName->setToolTip(QObject::tr("Rename"));
    m_btnEdit->setToolTip(QObject::tr("Edit"));
}

// ---- state ------------------------------------------------------------------------------

void VideoConvertBar::setMouseState(QConvertMouseState state)
{
    if (m_mouseState == state)
        return; // an unchanged look needs no repaint
    m_mouseState = state;
    // Painted with the next frame: a band over many rows flushes the window once, not per row.
    update();
}

void VideoConvertBar::setConvertState(QConvertState state)
{
    // Idle and done rows are fully usable. A converting row shows the bar and locks its controls
    // and thumbnail, a waiting row is locked without the bar, and a failed row keeps its controls
    // but not its thumbnail.
    bool controls = true;
    bool thumbnail = true;
    bool overlay = false;
    switch (state) {
    case QCONVERT_IDLE:
    case QCONVERT_DONE:
        break;
    case QCONVERT_CONVERTING:
        overlay = true;
        controls = thumbnail = false;
        break;
    case QCONVERT_WAITING:
        controls = thumbnail = false;
        break;
    case QCONVERT_FAILED:
        thumbnail = false;
        break;
    default:
        // An unlisted state leaves before a widget has been touched, so the row keeps its former
        // look.
        return;
    }
    m_progressBar->setVisible(overlay);
    // The casts give the list one element type, which the loop needs, as the widgets are of
    // different classes.
    for (QWidget* w : {static_cast<QWidget*>(m_btnClose), static_cast<QWidget*>(m_btnPlayer),
                       static_cast<QWidget*>(m_btnEditName), static_cast<QWidget*>(m_btnEdit),
                       static_cast<QWidget*>(m_cmbAudio), static_cast<QWidget*>(m_cmbSubtitle)})
        w->setEnabled(controls);
    m_videoIconWidget->setEnabled(thumbnail);
    // This runs for each handled state, not just failures, because it also clears the message left
    // by an earlier run.
    showRunEnd(state);
    update();
}

// A failed or stopped row says so beside its name, and why in its tool tip.
void VideoConvertBar::showRunEnd(QConvertState state)
{
    QString tip;
    QColor colour;
    m_runEndText.clear();
    if (m_videoItem && state == QCONVERT_FAILED) {
        // An item without a recorded reason still gets a readable text, "Failed: unknown error".
        // The label may cut a long reason short, while the tool tip carries it whole.
        const QString reason = m_videoItem->m_failReason.isEmpty() ? QObject::tr("unknown error")
                                                                   : m_videoItem->m_failReason;
        m_runEndText = QObject::tr("Failed: %1").arg(reason);
        tip = QObject::tr("The conversion failed: %1").arg(reason);
        colour = QColor(255, 99, 99);
    } else if (m_videoItem && state == QCONVERT_IDLE && m_videoItem->m_bStoppedByUser) {
        m_runEndText = QObject::tr("Stopped");
        tip = QObject::tr("The conversion was stopped before its end; its partial file was "
                          "removed.");
        colour = QColor(255, 190, 92);
    }
    setToolTip(tip);
    m_converterState->setToolTip(tip);
    // An empty text covers the remaining cases: an unbound row, a run in progress or waiting, a
    // finished one, and an idle row that was not stopped by the user. The tool tips were emptied
    // above.
    if (m_runEndText.isEmpty()) {
        m_converterState->hide();
        return;
    }
    QInitCtrlStyle::InitPalette(m_converterState, QPalette::WindowText, colour);
    // Geometry and text are set before the label appears, so it does not flash up with its former
    // ones.
    placeRunEnd();
    m_converterState->show();
}

// On the name's line, above the track lists: from after the rename button to the edit one.
void VideoConvertBar::placeRunEnd()
{
    // With the name at x 93 and 200 wide and a rename button 16 wide, left is 93+200+16+16=325. An
    // edit button at x 720 then leaves 720-10-325=385 for the text. In a narrow row the width
    // stops shrinking at 60, even if the label then reaches past the edit button.
    const int left = m_labVideoName->x() + m_labVideoName->width() + m_btnEditName->width() + 16;
    const int width = qMax(60, m_btnEdit->x() - 10 - left);
    m_converterState->setGeometry(left, m_labVideoName->y(), width, m_labVideoName->height());
    QFont font = m_converterState->font();
    font.setPixelSize(12);
    font.setBold(true);
    m_converterState->setFont(font);
    // The cut text goes to the label while m_runEndText stays whole, so a wider row shows more of
    // it at the next layout.
    m_converterState->setText(QFontMetrics(font).elidedText(m_runEndText, Qt::ElideRight, width));
}

void VideoConvertBar::ConvertStateUpdateUI()
{
    if (m_videoItem)
        setConvertState(m_videoItem->getConvertState());
}

void VideoConvertBar::setProgress(double value)
{
    m_progressBar->setValue(value);
}

// ---- slots ------------------------------------------------------------------------------

void VideoConvertBar::OnBtnDelete()
{
    emit emitDelete();
}

void VideoConvertBar::OnBtnEditName()
{
    // Only opens the label for typing; the new name arrives later through emitChangeName, which is
    // connected to ChangeName.
    m_labVideoName->setCanEditText(true);
}

void VideoConvertBar::OnBtnEdit()
{
    emit emitEdit();
}

void VideoConvertBar::ChangeName()
{
    QString name = m_labVideoName->getName();
    // remove changes the string it is called on, so the test works on a copy and the spaces in a
    // valid name survive. A name of nothing but spaces falls back to the current one: "clip.mp4"
    // gives "clip".
    if (QString(name).remove(' ').isEmpty() && m_videoItem) {
        const QString display = m_videoItem->m_displayName;
        const int dot = display.lastIndexOf('.');
        name = dot < 0 ? display : display.left(dot);
    }
    // A "/" would lead the output out of its folder; such a name is refused.
    if (name.contains('/') || name.contains(QChar('\0'))) {
        // The refused text is replaced by the item's present name, so label and item agree again.
        if (m_videoItem)
            m_labVideoName->setText(trimName(m_videoItem->m_displayName, m_videoItem->m_sourceExt));
        return;
    }
    // The source extension is put back before storing: typing "trip.v2" for an mp4 source stores
    // "trip.v2.mp4", which trimName later shows as "trip.v2" again.
    if (m_videoItem)
        m_videoItem->m_displayName = name + "." + m_videoItem->m_sourceExt;
    m_labVideoName->setText(name);
}

// ---- painting and layout ----------------------------------------------------------------

void VideoConvertBar::paintEvent(QPaintEvent* e)
{
    QWidget::paintEvent(e);
    QPainter painter(this);
    const QRect r(0, 0, width(), height());
    // The skin's own colour under it, so a transparent pixel never shows another colour.
    painter.fillRect(r, QColor(31, 24, 48));
    // A disabled row loses its hover or selected look at the moment it is painted, so the state
    // itself changes here and not just the picture.
    if (!isEnabled())
        m_mouseState = MOUSE_NORMAL;
    const QImage& bg = rowBackground();
    if (!bg.isNull()) {
        // The sheet holds four looks side by side, picked by the numeric value of m_mouseState, so
        // the enum's order must match the picture. In a sheet 3200 pixels wide a look takes 800,
        // and state 1 is cut from x 800. The source rectangle passed on is half that size, as the
        // frame has a pixel ratio of 2.
        const int fw = bg.width() / 4;
        QImage frame = bg.copy(int(m_mouseState) * fw, 0, fw, bg.height());
        frame.setDevicePixelRatio(2);
        QBaseImageDraw::drawImage(painter, r, QRect(0, 0, fw / 2, bg.height() / 2), frame);
    }
    resetStaticControls(m_mouseState);
    drawIconText(painter, m_mouseState);
    // Drawn last, so the drop line lies over the background and the texts.
    drawDrapLine(painter, m_dragState);

    const int H = height();
    const int thumbRight = m_videoIconWidget->x() + m_videoIconWidget->width() - 1;
    // In a 71-high row a label 22 high gets y (35-22)/2+4=10, with integer division, and x
    // 83+10=93 beside a thumbnail ending at 83. Moving a widget to the place it already has
    // changes nothing, so repeated paints do not keep shifting it.
    m_labVideoName->move(thumbRight + 10, (H / 2 - m_labVideoName->height()) / 2 + 4);
    const int labelRight = m_labVideoName->x() + m_labVideoName->width() - 1;
    m_btnEditName->move(labelRight + 6, (H / 2 - m_btnEditName->height()) / 2 + 4);
}

void VideoConvertBar::resetStaticControls(int state)
{
    QInitCtrlStyle::InitPalette(m_labVideoName, QPalette::WindowText, QColor(255, 255, 255));
    const bool selected = state == MOUSE_SELECTED;
    // The buttons are re-skinned only when the look changes, not at every paint.
    if (m_skinLook == int(selected))
        return;
    m_skinLook = int(selected);
    // The selected look uses the top half of each sheet, the others the bottom half. If a sheet is
    // missing, the button keeps the image it has.
    QImage t = spriteHalf(g_btnEditTImage, selected);
    QImage ed = spriteHalf(g_btnEditImage, selected);
    if (!t.isNull())
        m_btnEditName->setButtonImage(t, true);
    if (!ed.isNull())
        m_btnEdit->setButtonImage(ed, true);
}

void VideoConvertBar::drawIconText(QPainter& painter, int state)
{
    const QImage& icons = infoIcons();
    const int L = m_videoIconWidget->x() + m_videoIconWidget->width() - 1;
    // The sheet is a grid of 8 columns and 4 rows, of which this uses the first three columns and,
    // by selection, row 0 or row 1.
    const int cw = icons.width() / 8;
    const int ch = icons.height() / 4;
    const int gridRow = state == MOUSE_SELECTED ? 0 : 1;
    // Centres the icon on the 15-high text line that starts at y 43: an icon 11 high goes to y 45.
    const int iconTop = 43 + (15 - ch) / 2;
    // The fields are 107 units apart, and a text begins 17 units right of its icon. With the
    // thumbnail ending at L 83, the duration icon is at x 91 and its text at 108. The value
    // pointers refer to the row's own strings, which stay in place during the call.
    struct Field {
        int column;
        int iconLeft;
        QRect text;
        const QString* value;
    } fields[] = {
        {0, L + 8, QRect(L + 25, 43, 90, 15), &m_durationText},
        {1, L + 115, QRect(L + 132, 43, 90, 15), &m_resolutionText},
        {2, L + 222, QRect(L + 239, 43, 180, 15), &m_formatText},
    };
    QFont font = this->font();
    font.setFamily("Tahoma");
    font.setPixelSize(13);
    painter.setFont(font);
    painter.setPen(QColor(214, 214, 214));
    QImage source = icons;
    for (const Field& f : fields) {
        if (!icons.isNull())
            QBaseImageDraw::drawImage(painter, QRect(f.iconLeft, iconTop, cw, ch),
                                      QRect(f.column * cw, gridRow * ch, cw, ch), source);
        // An empty value skips the text but not its icon, which has been drawn by now.
        if (f.value->isEmpty())
            continue;
        const QString text =
            painter.fontMetrics().elidedText(*f.value, Qt::ElideRight, f.text.width());
        painter.drawText(f.text, Qt::AlignLeft | Qt::AlignVCenter, text);
    }
}

void VideoConvertBar::drawDrapLine(QPainter& painter, QDragMouseState state)
{
    if (state == DRAG_NONE)
        return;
    painter.setPen(QPen(QColor(215, 63, 63), 2, Qt::SolidLine));
    const int W = width();
    const int H = height();
    // The pen is 2 wide and covers the given row of pixels and the one above it, so y 1 and y H-1
    // keep the whole line inside the widget.
    if (state == DRAG_UPPER)
        painter.drawLine(0, 1, W - 1, 1);
    else
        painter.drawLine(0, H - 1, W - 1, H - 1);
}

void VideoConvertBar::RefreshLocation()
{
    const int W = width();
    const int H = height();
    MouseImageWidget* thumb = m_videoIconWidget;
    thumb->move(8, (H - thumb->height()) / 2);
    m_btnPlayer->move(thumb->x() + (thumb->width() - m_btnPlayer->width()) / 2,
                      thumb->y() + (thumb->height() - m_btnPlayer->height()) / 2);
    m_btnMask->move(10, (H - thumb->height()) / 2);
    // The right side is laid out from the edge inwards: close, edit, subtitle list, audio list.
    // Each place is computed from the one before, so these moves must keep their order.
    m_btnClose->move(W - 30 - m_btnClose->width(), (H - m_btnClose->height()) / 2);
    // The sheet's pixel ratio is 2 and it has two rows, hence a quarter of the height is one row
    // in logical units; dividing the width by 8 likewise allows for four cells across. A sheet of
    // 128x52 pixels gives a button of 16x13.
    const int editW = g_btnEditImage ? g_btnEditImage->width() / 8 : m_btnEdit->width();
    const int editH = g_btnEditImage ? g_btnEditImage->height() / 4 : m_btnEdit->height();
    m_btnEdit->move(m_btnClose->x() - 20 - editW, (H - editH) / 2);
    m_cmbSubtitle->move(m_btnEdit->x() - 30 - m_cmbSubtitle->width(),
                        H - 10 - m_cmbSubtitle->height());
    m_cmbAudio->move(m_cmbSubtitle->x() - 16 - m_cmbAudio->width(), H - 10 - m_cmbAudio->height());
    m_progressBar->setGeometry(8, (H - thumb->height()) / 2, thumb->width(), thumb->height());
    m_progressBar->setValue(m_progressBar->value());
    // Must follow the move of the edit button, because placeRunEnd measures the free space up to
    // it.
    if (!m_runEndText.isEmpty())
        placeRunEnd();
}

void VideoConvertBar::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    RefreshLocation();
}

void VideoConvertBar::showEvent(QShowEvent* e)
{
    emit emitRepaint();
    QWidget::showEvent(e);
    RefreshLocation();
}

// ---- mouse ------------------------------------------------------------------------------

void VideoConvertBar::mousePressEvent(QMouseEvent* e)
{
    if (!isEnabled())
        return;
    setAcceptDrops(true);
    const Qt::KeyboardModifiers mods = e->modifiers();
    // A right press on an unselected row first selects it and reports the press, so the menu
    // applies to the row under the pointer. On a row already selected emitMousePress is left out,
    // so a selection of several rows is not announced as a new single press.
    const auto rightPress = [this] {
        if (m_mouseState != MOUSE_SELECTED) {
            m_mouseState = MOUSE_SELECTED;
            repaint();
            emit emitMousePress();
        }
        emit emitshowTreeMenu();
    };
    // The modifiers are compared as a whole: Ctrl+Shift matches neither this test nor the next and
    // is handled like a plain press.
    if (mods == Qt::ShiftModifier) {
        if (e->button() == Qt::LeftButton)
            emit emitMouseShiftPress();
        else if (e->button() == Qt::RightButton)
            rightPress();
    } else if (mods == Qt::ControlModifier) {
        if (e->button() == Qt::LeftButton) {
            // The look is toggled before the signal goes out, so a receiver that asks the row sees
            // the new state.
            m_mouseState = m_mouseState == MOUSE_SELECTED ? MOUSE_NORMAL : MOUSE_SELECTED;
            emit emitMouseCtrlPress();
        } else if (e->button() == Qt::RightButton) {
            rightPress();
        }
        repaint();
    } else {
        if (e->button() == Qt::LeftButton) {
            // A plain press does not mark the row as selected by itself; it reports the press, and
            // the selected look can then come through setMouseState.
            m_mouseState = MOUSE_HOVER;
            emit emitMousePress();
            m_bPressed = true;
            // Starting point for the drag threshold in mouseMoveEvent, in the row's own
            // coordinates.
            m_pressPos = e->localPos().toPoint();
            repaint();
        } else if (e->button() == Qt::RightButton) {
            rightPress();
        }
    }
}

void VideoConvertBar::mouseReleaseEvent(QMouseEvent* e)
{
    QWidget::mouseReleaseEvent(e);
    m_bPressed = false;
    emit emitMouseRelease();
}

void VideoConvertBar::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && isEnabled())
        emit emitMouseDoublePress();
}

void VideoConvertBar::setRowButtonsVisible(bool visible)
{
    // These four buttons are shown while the pointer is over an enabled row; InitControls starts
    // them hidden, and enterEvent and leaveEvent switch them.
    m_btnClose->setVisible(visible);
    m_btnPlayer->setVisible(visible);
    m_btnEditName->setVisible(visible);
    m_btnEdit->setVisible(visible);
}

void VideoConvertBar::enterEvent(QEvent* e)
{
    if (isEnabled()) {
        setRowButtonsVisible(true);
        // Selection outranks hover, so a selected row keeps its look and is not repainted here.
        // The signal below goes out for disabled rows as well.
        if (m_mouseState != MOUSE_HOVER && m_mouseState != MOUSE_SELECTED) {
            m_mouseState = MOUSE_HOVER;
            m_btnMask->setBtnState(1);
            repaint();
        }
    }
    emit emitMouseEnter();
    QWidget::enterEvent(e);
}

void VideoConvertBar::leaveEvent(QEvent* e)
{
    // No test for isEnabled here: a row can be disabled while the pointer is over it, and its
    // buttons must still go away. A selected look is left untouched.
    setRowButtonsVisible(false);
    if (m_mouseState == MOUSE_HOVER) {
        m_mouseState = MOUSE_NORMAL;
        m_btnMask->setBtnState(0);
        repaint();
    }
    QWidget::leaveEvent(e);
}

// ---- drag and drop ----------------------------------------------------------------------

void VideoConvertBar::mouseMoveEvent(QMouseEvent* e)
{
    QWidget::mouseMoveEvent(e);
    // A drag needs a plain left press that began in this row; a press with Shift or Ctrl belongs
    // to selecting.
    if (!(e->buttons() & Qt::LeftButton) || !m_bPressed || e->modifiers() != Qt::NoModifier)
        return;
    // The distance is the sum of both axes: with a start distance of 10, a move by 6 and 3 is
    // still a click, and one by 6 and 4 starts the drag.
    if ((e->localPos().toPoint() - m_pressPos).manhattanLength() <
        QApplication::startDragDistance())
        return;
    QImage picture =
        (m_videoItem && m_videoItem->m_pCoverImage && !m_videoItem->m_pCoverImage->isNull())
            ? *m_videoItem->m_pCoverImage
            : QImage(res("/image/videodisplay/Video_icon.png"));
    if (!picture.isNull())
        picture = picture.scaled(50, 50, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << picture;
    auto* mime = new QMimeData;
    mime->setData(kDragFormat, bytes);
    // The index travels as plain text, and that is what dragOver and dropEvent read; of the
    // picture data they check just that its format is present.
    mime->setText(QString::number(m_videoItem ? m_videoItem->Index() : 0));
    // The row becomes the drag's source, which lets the drop handlers compare source() with
    // themselves. The drag takes ownership of the mime data.
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->setPixmap(QPixmap::fromImage(picture));
    drag->setHotSpot(QPoint(0, 0));
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
    // exec returns once the drag is over. The button release that ended it went to the drag and
    // not to mouseReleaseEvent, so the flag is cleared here.
    m_bPressed = false;
}

QDragMouseState VideoConvertBar::dropHalf(QPoint pos) const
{
    // QRect built from two points includes both corners. At height 71 the upper half spans y 0 to
    // 35 and the lower one 35 to 70; y 35 lies in both and counts as upper, because that test
    // comes first. A point outside the row gives DRAG_NONE.
    const int W = width();
    const int H = height();
    if (QRect(QPoint(0, 0), QPoint(W - 1, H - 1 - H / 2)).contains(pos))
        return DRAG_UPPER;
    if (QRect(QPoint(0, (H - 1) / 2), QPoint(W - 1, H - 1)).contains(pos))
        return DRAG_LOWER;
    return DRAG_NONE;
}

void VideoConvertBar::dragOver(QDropEvent* e)
{
    if (!e->mimeData()->hasFormat(kDragFormat)) {
        e->ignore();
        return;
    }
    if (e->source() == this) {
        e->setDropAction(Qt::MoveAction);
        e->accept();
    } else {
        e->acceptProposedAction();
    }
    const int from = e->mimeData()->text().toInt();
    // Over the row that the drag came from no line is drawn, as a drop there moves nothing.
    if (from != m_itemIndex) {
        m_dragState = dropHalf(e->pos());
        repaint();
    }
}

void VideoConvertBar::dragEnterEvent(QDragEnterEvent* e)
{
    QWidget::dragEnterEvent(e);
    dragOver(e);
}

void VideoConvertBar::dragMoveEvent(QDragMoveEvent* e)
{
    QWidget::dragMoveEvent(e);
    dragOver(e);
}

void VideoConvertBar::dragLeaveEvent(QDragLeaveEvent* e)
{
    QWidget::dragLeaveEvent(e);
    // Without this the drop line would stay on the row after the pointer has moved on to another.
    m_dragState = DRAG_NONE;
    repaint();
}

void VideoConvertBar::dropEvent(QDropEvent* e)
{
    if (e->mimeData()->hasFormat(kDragFormat)) {
        const int from = e->mimeData()->text().toInt();
        const int to = m_videoItem ? m_videoItem->Index() : 0;
        // Dropping a row on itself is accepted like other drops but reports no move.
        if (from != to) {
            // The half is worked out afresh from the drop point, so the reported side does not
            // depend on the last painted mark.
            const QDragMouseState state = dropHalf(e->pos());
            emit emitFromInsertTo(from, to, state);
            m_dragState = DRAG_NONE;
            repaint();
        }
        if (e->source() == this) {
            e->setDropAction(Qt::MoveAction);
            e->accept();
        } else {
            e->acceptProposedAction();
        }
        m_dragState = DRAG_NONE;
        repaint();
    } else {
        e->ignore();
    }
    // Stands in for the release that the drag has swallowed, so receivers see the press come to an
    // end, also when the data was refused.
    emit emitMouseRelease();
}

// ---- track choices ----------------------------------------------------------------------

void VideoConvertBar::InitCombox()
{
    for (QCheckboxCombobox* box : {m_cmbAudio, m_cmbSubtitle}) {
        QInitCtrlStyle::InitZQCheckCombox(box, 140, 23);
        box->setBtnMargins(124, 8, 0, 0);
        // The box draws its rows (with their check boxes) once it has its row view; the
        // first row added through the row overload makes that view.
        box->addItem(static_cast<const QImage*>(nullptr), QString());
        // Takes the helper row out again; the view it caused to be made is what the next lines fit
        // with a scroll bar.
        box->deleteAllItem();
        if (QListWidget* view = box->listWidget()) {
            auto* bar = new QZQScrollBar(Qt::Vertical, view);
            QInitCtrlStyle::InitZqScrollBar(bar);
            view->setVerticalScrollBar(bar);
        }
    }
    m_cmbAudio->setRectIcon(res("/image/videodisplay/icon_audio.png"));
    m_cmbSubtitle->setRectIcon(res("/image/videodisplay/icon_sublt.png"));
}

void VideoConvertBar::connectCombox(bool on)
{
    // Connecting twice would make each slot run twice per signal, so switching on must follow a
    // switching off, as InitComboxList does.
    if (on) {
        connect(m_cmbAudio, &QCheckboxCombobox::emitClickCheckbox, this,
                &VideoConvertBar::AudioCheckClick);
        connect(m_cmbAudio, &QCheckboxCombobox::emitStateChange, this,
                &VideoConvertBar::AudioCheckChange);
        connect(m_cmbAudio, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &VideoConvertBar::AudioSelChange);
        connect(m_cmbSubtitle, &QCheckboxCombobox::emitClickCheckbox, this,
                &VideoConvertBar::SubtlCheckClick);
        connect(m_cmbSubtitle, &QCheckboxCombobox::emitStateChange, this,
                &VideoConvertBar::SubtlCheckChange);
        connect(m_cmbSubtitle, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &VideoConvertBar::SubtlSelChange);
    } else {
        // The null arguments stand for every signal and every slot, so this cuts whatever links
        // the box to this row, while its connections to other objects stay.
        disconnect(m_cmbAudio, nullptr, this, nullptr);
        disconnect(m_cmbSubtitle, nullptr, this, nullptr);
    }
}

void VideoConvertBar::UpdateDataCombox()
{
    if (!m_videoItem)
        return;
    AttributeSetting* setting = mainListOutputSetting();
    m_videoItem->setEditConfigBLossless(setting);
    m_videoItem->setEditConfigFormat(setting);
    // Runs after the current lossless and format settings have been written into the item, and
    // before the lists are built from the result. UpdateCombox skips these steps and shows the
    // configuration as it stands.
    m_videoItem->resetTrackData();
    InitComboxList(m_videoItem->m_editConfig);
}

void VideoConvertBar::UpdateCombox()
{
    if (m_videoItem)
        InitComboxList(m_videoItem->m_editConfig);
}

void VideoConvertBar::InitComboxList(VEEditConfig config)
{
    if (!m_videoItem)
        return;
    // Building the lists must not write into the item: no slot runs while rows are added.
    connectCombox(false);
    resetAudioComboxData(config);
    resetSubtlComboxData(config);
    // The slots return after both lists are filled, so from here on a change in a box counts as
    // the user's choice and is written to the item.
    connectCombox(true);
}

void VideoConvertBar::resetAudioComboxData(VEEditConfig config)
{
    const VEProgramValueInfo& p = config.m_programValue;
    // An audioType of -1 means that no audio is chosen and selects the None entry; otherwise the
    // stored track position picks the entry.
    TrackListFill::fillAudio(m_cmbAudio, config.m_audioTracks, config.m_bLossless,
                             p.audioType == -1 ? int(TrackEntry::None) : p.m_audioTrackPos);
}

void VideoConvertBar::resetSubtlComboxData(VEEditConfig config)
{
    const VEProgramValueInfo& p = config.m_programValue;
    // Negative types stand for special entries, -1 for None and -2 for Captions; other values use
    // the stored position. SubtlSelChange makes the same translation in the other direction.
    const int role = p.subtlType == -1   ? int(TrackEntry::None)
                     : p.subtlType == -2 ? int(TrackEntry::Captions)
                                         : p.m_subtitleTrackPos;
    TrackListFill::fillSubtitle(m_cmbSubtitle, config.m_subtitleTracks, config.firstSubtitleFile(),
                                config.m_bLossless, role);
}

void VideoConvertBar::AudioCheckChange(int row, int state)
{
    if (!m_videoItem)
        return;
    // A row number is not a track number, because the list also holds special entries. The range
    // test below keeps whatever is not a valid track index away from the track list.
    const int i = TrackEntry::roleOf(m_cmbAudio, row);
    if (i >= 0 && i < m_videoItem->m_editConfig.m_audioTracks.size())
        m_videoItem->m_editConfig.m_audioTracks[i].m_selected = state == Qt::Checked;
}

void VideoConvertBar::SubtlCheckChange(int row, int state)
{
    if (!m_videoItem)
        return;
    const int i = TrackEntry::roleOf(m_cmbSubtitle, row);
    if (i >= 0 && i < m_videoItem->m_editConfig.m_subtitleTracks.size())
        m_videoItem->m_editConfig.m_subtitleTracks[i].m_selected = state == Qt::Checked;
}

// Points the audio choice at the first ticked track: with ticks on tracks 1 and 2, the type
// becomes 0 and the position 1. With no tick the type stays -1 and the old position remains, which
// resetAudioComboxData then disregards.
static void firstSelectedAudio(VEEditConfig& c)
{
    VEProgramValueInfo& p = c.m_programValue;
    p.audioType = -1;
    for (int i = 0; i < c.m_audioTracks.size(); ++i) {
        if (c.m_audioTracks[i].m_selected) {
            p.audioType = 0;
            p.m_audioTrackPos = i;
            return;
        }
    }
}

void VideoConvertBar::AudioSelChange(int row)
{
    if (!m_videoItem)
        return;
    VEEditConfig& c = m_videoItem->m_editConfig;
    const int role = TrackEntry::roleOf(m_cmbAudio, row);
    if (role == TrackEntry::None) {
        c.m_programValue.audioType = -1;
    } else if (role == TrackEntry::All) {
        c.m_programValue.audioType = 0;
        c.m_programValue.m_audioTrackPos = 0;
    } else {
        // For a single track the ticks decide, not the row just chosen, so the position can name
        // an earlier ticked track.
        firstSelectedAudio(c);
    }
}

void VideoConvertBar::SubtlSelChange(int row)
{
    if (!m_videoItem)
        return;
    VEEditConfig& c = m_videoItem->m_editConfig;
    VEProgramValueInfo& p = c.m_programValue;
    const int i = TrackEntry::roleOf(m_cmbSubtitle, row);
    if (i == TrackEntry::None) {
        p.subtlType = -1;
        return;
    }
    if (i == TrackEntry::Captions) {
        p.subtlType = -2;
        return;
    }
    if (i == TrackEntry::All) {
        p.subtlType = 0;
        p.m_subtitleTrackPos = 0;
        return;
    }
    // Set to no subtitle beforehand, so an index past the end or a track refused below leaves a
    // definite choice and not the previous one.
    p.subtlType = -1;
    if (i >= c.m_subtitleTracks.size())
        return;
    const SubtitleTrackInfo& t = c.m_subtitleTracks[i].m_track;
    // High-Speed output copies streams: only a source's own track can go along.
    if (!c.m_bLossless || t.m_kind == 0)
        p.chooseSubtitle(i, t);
}

void VideoConvertBar::AudioCheckClick(int row)
{
    if (!m_videoItem)
        return;
    // The ticks reach the tracks' flags; the choice then names the first ticked track.
    TrackEntry::cascadeClick(m_cmbAudio, row);
    firstSelectedAudio(m_videoItem->m_editConfig);
    // The box's shown text is set again from its current entry after the ticks have changed.
    m_cmbAudio->setShowText(m_cmbAudio->currentText());
}

void VideoConvertBar::SubtlCheckClick(int row)
{
    if (!m_videoItem)
        return;
    VEEditConfig& c = m_videoItem->m_editConfig;
    VEProgramValueInfo& p = c.m_programValue;
    QCheckboxCombobox* box = m_cmbSubtitle;
    // The click is passed on to the ticks first; their change signals reach SubtlCheckChange, so
    // the m_selected flags read in the loop below are up to date.
    const int role = TrackEntry::cascadeClick(box, row);
    if (role == TrackEntry::None) {
        p.subtlType = -1;
    } else if (role == TrackEntry::All) {
        p.subtlType = 0;
        p.m_subtitleTrackPos = 0;
    } else if (role == TrackEntry::Captions) {
        p.subtlType = -2;
    } else {
        // No subtitle is the starting value, which remains if no track is ticked.
        p.subtlType = -1;
        const bool lossless = mainListOutputSetting()->bLossless;
        for (int i = 0; i < c.m_subtitleTracks.size(); ++i) {
            const EVSubtitleTrack& t = c.m_subtitleTracks[i];
            if (!t.m_selected)
                continue;
            // Just the first ticked track is considered. If it is of kind 1 in lossless mode, the
            // choice stays at none, and the break keeps later ticked tracks from taking its place.
            if (t.m_track.m_kind != 1 || !lossless)
                p.chooseSubtitle(i, t.m_track);
            break;
        }
    }
    box->setShowText(box->currentText());
}
