/*
 * Joins a playback engine to its control bar, video window and track menu, mostly through the
 * connections made in the constructor: bar buttons drive the engine, and its state, time and
 * progress go back to the bar. Opening a file pairs the engine's open with a read of the track
 * lists, then stores the lists and rebuilds the menu from them. A menu click changes one part of
 * m_trackChoice and passes the whole choice to the engine. When the engine asks for a fresh view,
 * InitPlayView puts a new video window in place of the old one.
 */
#include "QPlayerWidget.h"

#include <QAction>
#include <QActionGroup>
#include <QCursor>
#include <QDir>
#include <QFileInfo>

#include <system_error>
#include <thread>

#include "PlayBtnWidget.h"
#include "PlayerLog.h"
#include "QAudioDataWidget.h"
#include "QConverterOperate.h"
#include "QIAnyUtil.h"
#include "QInitCtrlStyle.h"
#include "QPlayNameWgt.h"
#include "QZQMenu.h"
#include "QZQMessageBox.h"
#include "ResourcePaths.h"
#include "VideoImageWindow.h"
#include "ZQQPlayObject.h"
#include "ZqCommonInterface.h"

namespace
{

QString res(const char* path)
{
    return QIAnyUtil::getResourcePath() + path;
}

} // namespace

QPlayerWidget::QPlayerWidget(QWidget* parent) : PlayerArea(parent)
{
    setupUi(this);
    m_playObject = new ZQQPlayObject(this);
    // The window made by setupUi serves only until the engine first emits emitRefreshPlayView;
    // InitPlayView then replaces it, so m_videoPlayWidget must not be cached elsewhere.
    m_playObject->SetPlayWindows(m_videoPlayWidget);
    m_nameWgt = new QPlayNameWgt(this);
    auto* bar = new PlayBtnWidget(this);
    PlayerAreaSetup setup;
    setup.audioLogo = res(ResPath::PlayerImage::bg_audio);
    setup.videoLogo = res(ResPath::PlayerImage::bg_video);
    setup.scaleButton = true;
    initArea(setup, bar, m_nameWgt);

    ZQQPlayObject* engine = m_playObject;
    connect(m_videoPlayWidget, &VideoImageWindow::emitFullScreen, this,
            &QPlayerWidget::repondFullScreen);
    connect(bar, &PlayBtnWidget::emitBtnPlay, engine, &ZQQPlayObject::OnPlayVideo);
    connect(bar, &PlayBtnWidget::emitBtnPause, engine, &ZQQPlayObject::OnPauseVideo);
    connect(bar, &PlayBtnWidget::sendProgressValue, engine, &ZQQPlayObject::ProgressValueChange);
    connect(bar, &PlayBtnWidget::emitBtnFast, engine, &ZQQPlayObject::videoFrameStepUp);
    connect(bar, &PlayBtnWidget::emitBtnBack, engine, &ZQQPlayObject::videoFrameStepDown);
    connect(bar, &PlayBtnWidget::emitBtnSnapshoot, this, &QPlayerWidget::OnScreenshots);
    connect(bar, &PlayBtnWidget::emitBtnTrack, this, &QPlayerWidget::OnTrack);
    connect(engine, &ZQQPlayObject::emitIsHaveVideo, this, &QPlayerWidget::IsHaveVideo);
    connect(engine, &ZQQPlayObject::emitAudioData, this, &QPlayerWidget::setAudioData);
    connect(engine, &ZQQPlayObject::emitPlayState, bar, &PlayBtnWidget::VideoBeginPlay);
    connect(engine, QOverload<QString>::of(&ZQQPlayObject::emitPlayTime), bar,
            &PlayBtnWidget::setTimeLabel);
    connect(engine, &ZQQPlayObject::emitPlayPro, bar, &PlayBtnWidget::setProcessValue);
    connect(engine, &ZQQPlayObject::emitPlayFinish, bar, &PlayBtnWidget::VideoFinished);
    connect(engine, &ZQQPlayObject::emitRefreshPlayView, this, &QPlayerWidget::InitPlayView);
    // Focus given to the bar lands on this widget instead, so key presses keep arriving here after
    // the bar is used.
    bar->setFocusProxy(this);
}

QPlayerWidget::~QPlayerWidget()
{
    // The engine goes first: its player stops calling into the video window.
    delete m_playObject;
    // OnClose and fitPicture test this pointer, so clearing it keeps them from reaching the
    // deleted engine during the rest of the teardown.
    m_playObject = nullptr;
    destroyParts();
    m_nameWgt = nullptr;
    // The actions are children of this widget, not of the menu; each takes itself out of the menu
    // as it is deleted, so the menu can go afterwards.
    clearMenu();
    delete m_trackMenu;
    m_trackMenu = nullptr;
    clearTrackLists();
}

void QPlayerWidget::OnClose()
{
    if (m_playObject)
        m_playObject->closePlay();
}

PlayBtnWidget* QPlayerWidget::controlBar() const
{
    // The cast holds because the constructor hands initArea a PlayBtnWidget; a different kind of
    // bar there would need a change here.
    return static_cast<PlayBtnWidget*>(bar());
}

// ---- the engine behind the area ----

QWidget* QPlayerWidget::videoArea() const
{
    return m_videoPlayWidget;
}

void QPlayerWidget::applyVolume(int level)
{
    m_playObject->setSoundVolume(level);
}

void QPlayerWidget::fitPicture(bool keepScale)
{
    if (m_playObject)
        m_playObject->ResizeVideoWindow(keepScale);
}

void QPlayerWidget::showAudioDataDlg(bool show)
{
    m_bAudioOnly = show;
    m_audioDataWgt->setVisible(show);
}

// ---- opening ----

void QPlayerWidget::setPlayFileName(QString name)
{
    m_nameWgt->setDlgTitle(name);
}

bool QPlayerWidget::PlayVideoFile(QString filePath)
{
    if (!m_playObject)
        return false;
    // The track lists for the menus are read beside the player's own open, not after it:
    // each opens the file and reads its head, and the first picture waits for both.
    QList<subltItemInfo*> subtitles;
    QStringList audios;
    SubtitleValue_Info choice;
    // Captures the three locals by reference, so they must outlive the thread, and nothing may
    // read them until it has been joined.
    auto readTracks = [&] {
        m_playObject->getSubltListOrAudioList(subtitles, audios, choice, filePath);
    };
    std::thread tracks;
    try {
        tracks = std::thread(readTracks);
    } catch (const std::system_error&) {
        // The system has no thread to give: the lists are read after the open instead.
        qCWarning(lcPlayer) << "cannot start the track-list thread for" << filePath;
    }
    const bool opened = m_playObject->SetPlayFile(filePath, 0, 0);
    // A joinable thread has been started and join() makes its results visible here; otherwise
    // creation failed and the same read runs now on this thread. Either way the lists are complete
    // below this point.
    if (tracks.joinable())
        tracks.join();
    else
        readTracks();
    // Frees the previous file's subtitle records before the list takes over the new pointers,
    // which this widget owns from here on.
    clearTrackLists();
    m_subtitleList = subtitles;
    m_audioList = audios;
    m_trackChoice = choice;
    // Runs after a failed open too, so the menu does not go on offering the previous file's
    // tracks.
    clearMenu();
    initMenu();
    if (!opened) {
        // An empty player at 00:00:00 looks like a slow file: say that this one failed.
        reportCannotPlay(window(), filePath);
    }
    return opened;
}

void QPlayerWidget::reportCannotPlay(QWidget* parent, const QString& filePath)
{
    qCInfo(lcPlayer) << "cannot play" << filePath;
    QZQMessageBox::ShowMessage(
        parent,
        tr("The file \"%1\" cannot be played. It may be damaged, incomplete or "
           "in a format that is not supported.")
            .arg(QDir::toNativeSeparators(filePath)),
        QString(), QZQMessageBox::Warning, QZQMessageBox::OkStyle);
}

void QPlayerWidget::PlayVideoFileStream(void* pStream)
{
    if (!m_playObject)
        return;
    m_playObject->SetPlayFileStream(pStream, 0, 0);
    // No track lists are read for a stream, so the rebuilt menu holds just the two disabled
    // headers and the separator.
    clearTrackLists();
    clearMenu();
    initMenu();
}

void QPlayerWidget::PlayVideo()
{
    if (m_playObject)
        m_playObject->StartPlay();
}

void QPlayerWidget::clearTrackLists()
{
    // The list holds owning raw pointers, so the records are deleted before it is cleared.
    // Pointers obtained earlier through subtitleRecords() dangle after this.
    qDeleteAll(m_subtitleList);
    m_subtitleList.clear();
    m_audioList.clear();
    m_trackChoice = SubtitleValue_Info();
}

// Builds a replacement video window, moves the engine to it and only then deletes the old one.
// Outside full screen the picture keeps a 2-pixel border: an area of 640 by 360 gives a window of
// 636 by 356 at (2, 2). In full screen the old window's geometry is carried over as it is.
void QPlayerWidget::InitPlayView()
{
    VideoImageWindow* old = m_videoPlayWidget;
    QRect geometry;
    if (old) {
        if (!m_bFullScreen)
            old->setGeometry(2, 2, width() - 4, height() - 4);
        geometry = old->geometry();
    } else if (m_bFullScreen) {
        geometry = QRect(0, 0, width(), height());
    }
    auto* w = new VideoImageWindow(this);
    // Mouse events pass through both the window and its drawing surface to this widget underneath.
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
    w->surface()->setAttribute(Qt::WA_TransparentForMouseEvents);
    w->setWindowFlags(Qt::FramelessWindowHint);
    w->hide();
    w->setGeometry(geometry);
    // Connections belong to the window object and vanish with the old one, so they are made again
    // for each replacement.
    connect(w, &VideoImageWindow::emitFullScreen, this, &QPlayerWidget::repondFullScreen);
    connect(w, &VideoImageWindow::emitShowBtn, this, &QPlayerWidget::ShowPlayBtn);
    // Set before the engine calls below, so videoArea() already answers with the new window if it
    // is asked during them.
    m_videoPlayWidget = w;
    if (m_playObject) {
        m_playObject->SetPlayWindows(w);
        w->show();
        m_playObject->ResizeVideoWindow(true);
    }
    // The engine already points at the new window and its player is stopped.
    delete old;
}

// ---- media kind and levels ----

void QPlayerWidget::IsHaveVideo(bool bHave)
{
    // OnScreenshots reads this flag, so it has to follow the engine's report for each opened file.
    m_bAudioOnly = !bHave;
    m_audioDataWgt->setHidden(bHave);
    update();
}

void QPlayerWidget::KeepVideoScale(bool bScale)
{
    PlayerArea::KeepVideoScale(bScale);
    m_playObject->ResizeVideoWindow(bScale);
}

// ---- bar ----

void QPlayerWidget::DestroyAnimtion()
{
    // Meant to be reached through a signal: called directly, sender() is null and nothing happens.
    // Deletion is deferred because the sender is still emitting.
    if (QObject* s = sender())
        s->deleteLater();
}

void QPlayerWidget::SetSnapShootBtnHidden(bool hidden)
{
    controlBar()->SetSnapShootMenuBtnHidden(hidden);
}

// ---- snapshots ----

QString QPlayerWidget::getScreenshotOutpath()
{
    return getScreenshotOutpath(QDateTime::currentDateTime());
}

// Takes the time as a parameter, so a caller can ask for the name of a chosen moment. Creates the
// folder when it is missing, but not the picture file, so the name is free only at the time of the
// check.
QString QPlayerWidget::getScreenshotOutpath(const QDateTime& now)
{
    const QString folder = QConverterOperate::getConverterPath() + QStringLiteral("/Screenshots/");
    if (!QFileInfo::exists(folder))
        QDir().mkpath(folder);
    const QString name =
        QStringLiteral("ScreenCapture_") + now.toString(QStringLiteral("yyyyMMddhhmmsszzz"));
    // A converter path that ends in a slash would give "out//Screenshots/"; the doubled slash is
    // reduced to one.
    QString path = QString(folder + name + QStringLiteral(".png"))
                       .replace(QStringLiteral("//"), QStringLiteral("/"));
    for (int n = 1; QFileInfo::exists(path); ++n)
        path = QString(folder +
                       QStringLiteral("%1(%2).%3").arg(name).arg(n).arg(QStringLiteral("png")))
                   .replace(QStringLiteral("//"), QStringLiteral("/"));
    return path;
}

void QPlayerWidget::OnScreenshots()
{
    // With sound alone there is no picture to save, so the request is dropped without a message.
    if (m_bAudioOnly)
        return;
    const QString path = getScreenshotOutpath();
    // Reveal only a file that was written.
    if (m_playObject->Screenshots(path))
        ZqCommonInterface::showFileInFolder(path.toUtf8().toStdString());
}

// ---- track menu ----

void QPlayerWidget::clearMenu()
{
    // Deleting an action also removes it from its menu and its group. Since the groups are not the
    // actions' parents, deleting them afterwards frees nothing twice.
    qDeleteAll(m_audioActions);
    m_audioActions.clear();
    qDeleteAll(m_subtitleActions);
    m_subtitleActions.clear();
    delete m_audioGroup;
    m_audioGroup = nullptr;
    delete m_subtitleGroup;
    m_subtitleGroup = nullptr;
    qDeleteAll(m_headerActions);
    m_headerActions.clear();
    // These must not outlive the actions: a new action could get the same address, and its first
    // click would be taken for a repeat and ignored.
    m_lastAudioAction = nullptr;
    m_lastSubtitleAction = nullptr;
}

void QPlayerWidget::initMenu()
{
    // The menu object is created at the first open and then kept; later opens only refill it.
    if (!m_trackMenu) {
        m_trackMenu = new QZQMenu(this);
        QInitCtrlStyle::InitZqMenu(m_trackMenu);
        m_trackMenu->setRadioImage(res(ResPath::Common::btn_check_on));
    }
    // Removes the separator left from the previous fill, which the menu owns and clearMenu does
    // not track.
    m_trackMenu->clear();
    auto* audioHeader = new QAction(tr("Audio Track"), this);
    audioHeader->setEnabled(false);
    m_headerActions.append(audioHeader);
    m_trackMenu->addAction(audioHeader);
    if (!m_audioList.isEmpty()) {
        // An action group is exclusive by default, so checking one track unchecks the others.
        m_audioGroup = new QActionGroup(this);
        for (const QString& label : m_audioList) {
            auto* a = new QAction(label, this);
            a->setCheckable(true);
            m_audioGroup->addAction(a);
            connect(a, &QAction::triggered, this, &QPlayerWidget::audioTriggered);
            m_audioActions.append(a);
            m_trackMenu->addAction(a);
        }
        // setChecked does not emit triggered, so this marks the first track without sending a
        // choice to the engine. m_lastAudioAction stays null, so a first click on that track is
        // still sent.
        m_audioActions.first()->setChecked(true);
    }
    m_trackMenu->addSeparator();
    auto* subtitleHeader = new QAction(tr("Subtitle Track"), this);
    subtitleHeader->setEnabled(false);
    m_headerActions.append(subtitleHeader);
    m_trackMenu->addAction(subtitleHeader);
    if (!m_subtitleList.isEmpty()) {
        m_subtitleGroup = new QActionGroup(this);
        for (const subltItemInfo* record : qAsConst(m_subtitleList)) {
            auto* a = new QAction(QString::fromStdString(record->m_name), this);
            a->setCheckable(true);
            m_subtitleGroup->addAction(a);
            connect(a, &QAction::triggered, this, &QPlayerWidget::subtitleTriggered);
            m_subtitleActions.append(a);
            m_trackMenu->addAction(a);
        }
        m_subtitleActions.first()->setChecked(true);
    }
}

void QPlayerWidget::OnTrack()
{
    // Before any open there is no menu to show.
    if (!m_trackMenu)
        return;
    m_trackMenu->popup(QCursor::pos());
    // Gives the keyboard back to the player area, as popup() returns without waiting for a choice.
    setFocus();
}

void QPlayerWidget::audioTriggered()
{
    auto* a = qobject_cast<QAction*>(sender());
    if (!a || a == m_lastAudioAction)
        return;
    m_lastAudioAction = a;
    // Actions were appended in the order of m_audioList, so the position is the track index: the
    // second entry gives 1. The subtitle part of the choice is sent along unchanged.
    m_trackChoice.m_audioIndex = m_audioActions.indexOf(a);
    m_playObject->setSubtitle(m_trackChoice);
}

void QPlayerWidget::subtitleTriggered()
{
    auto* a = qobject_cast<QAction*>(sender());
    if (!a || a == m_lastSubtitleAction)
        return;
    m_lastSubtitleAction = a;
    const int index = m_subtitleActions.indexOf(a);
    m_trackChoice.m_subtitleChoice = index;
    // Actions and records share one order, so the same index finds the record's path; an index
    // outside the list gives an empty path rather than a bad access.
    m_trackChoice.m_subtitleFile =
        index >= 0 && index < m_subtitleList.size() ? m_subtitleList[index]->m_path : std::string();
    m_playObject->setSubtitle(m_trackChoice);
}
