/*
 * Drives the codec library's player for the editing preview: it opens a source, passes frames to
 * two windows, runs play, pause and stepping, applies edit settings and turns mouse drags into
 * crop and watermark changes. Opening runs prepareHandles, load and opened in that order; load
 * works on the library's handles alone. Afterwards three timers serve the time display, the paused
 * picture and the audio wave. Frame callbacks reach the windows through atomic pointers. Drags
 * change the held crop and watermark records, which are pushed to the player and signalled to the
 * listeners.
 */
#include "ZQPlayerManager.h"

#include <QImage>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include <climits>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

#include "EditModelLog.h"
#include "PackedPair.h"
#include "QMediaElementWindow.h"
#include "TimeText.h"
#include "ZQFrameClass.h"
#include "ZQInfoClass.h"
#include "ZQPlayerClass.h"

namespace
{

// Timer periods in milliseconds: the paused picture is checked 20 times a second, the play time 10
// times and the audio wave 20 times.
const int kScreenInterval = 50;
const int kTimeInterval = 100;
const int kWaveInterval = 50;
// This and the next value are fractions of the picture. A box no wider or no higher than this one
// cannot be grabbed; the next one is the gap, 2 percent of the picture, that a dragged edge keeps
// from the opposite edge.
const double kDegenerate = 0.0001;
const double kMinEdgeGap = 0.02;
// Counted in window pixels, not source pixels, so the smallest crop covers a larger part of the
// picture the smaller the picture is shown.
const int kMinCropPixels = 20;

// True for quarter turns such as 90 and 270, where width and height change places; false for 0 and
// 180.
bool rotated(const VECropSettings& s)
{
    return s.m_rotation % 180 != 0;
}

// The clamp every crop push gets: origin below 1, size within what is left of the picture.
void clampRect(double& x, double& y, double& w, double& h)
{
    // The origin is bounded first because the sizes are measured from it: x 0.3 with w 0.9 ends as
    // w 0.7. Values below 0 are not raised here.
    x = x < 1 ? x : 1;
    y = y < 1 ? y : 1;
    w = w < 1 - x ? w : 1 - x;
    h = h < 1 - y ? h : 1 - y;
}

// One leading at sign is removed and an empty name stays empty. The result is a new string, so a
// c_str() taken from it inside a call's arguments is valid only for that call.
std::string withoutAt(const std::string& font)
{
    return !font.empty() && font[0] == '@' ? font.substr(1) : font;
}

int truncated(double v)
{
    return int(v);
}

} // namespace

// `user` is the manager that setFrameCallbacks registered. A null one answers 0, the same as
// DrawVideo gives for a frame it has not drawn.
unsigned int VideoEditFrameLoop(void* user, void* frame)
{
    return user ? static_cast<ZQPlayerManager*>(user)->DrawVideoFrame(frame) : 0;
}

// On the library's loader thread: only a queued call crosses over. The callback is taken
// off before the manager goes, and a queued call to a deleted object is dropped.
void PlayerEventLoop(void* user, int event, int value)
{
    if (user && event == WYC_PLAYER_EVENT_WATERMARK_IMAGE)
        QMetaObject::invokeMethod(static_cast<ZQPlayerManager*>(user), "watermarkImageRead",
                                  Qt::QueuedConnection, Q_ARG(int, value));
}

unsigned int OrignalVideEditoFrameLoop(void* user, void* frame)
{
    return user ? static_cast<ZQPlayerManager*>(user)->DrawOrignalVideoFrame(frame) : 0;
}

ZQPlayerManager::ZQPlayerManager(QObject* parent) : QObject(parent)
{
    EditMetaTypes::registerAll();
    m_timeTimer = new QTimer(this);
    m_screenTimer = new QTimer(this);
    m_waveTimer = new QTimer(this);
    connect(m_timeTimer, &QTimer::timeout, this, &ZQPlayerManager::updateTime);
    connect(m_screenTimer, &QTimer::timeout, this, &ZQPlayerManager::updataScreen);
    connect(m_waveTimer, &QTimer::timeout, this, &ZQPlayerManager::audioDataChanged);
}

ZQPlayerManager::~ZQPlayerManager()
{
    // The library's thread must be done with the windows before their owners may delete them.
    setFrameCallbacks(false);
    m_originalWindow.store(nullptr);
    m_previewWindow.store(nullptr);
    // The player goes only after the callbacks are off and the window pointers are cleared, so no
    // frame can call into a manager that is half gone. The timers are children of this object;
    // deleting them here takes them off its child list, so QObject does not delete them a second
    // time.
    delete m_player;
    m_player = nullptr;
    delete m_info;
    m_info = nullptr;
    m_screenTimer->stop();
    delete m_screenTimer;
    m_timeTimer->stop();
    delete m_timeTimer;
    m_waveTimer->stop();
    delete m_waveTimer;
}

// The wrapper object can exist without a library handle behind it, so nearly every method that
// talks to the player asks this first, not just whether m_player is set.
bool ZQPlayerManager::hasHandle() const
{
    return m_player && m_player->IsCreatePlayer();
}

void ZQPlayerManager::createrPlayer(bool withAudio)
{
    if (!m_info)
        m_info = new ZQInfoClass(this);
    // A second call changes nothing once a handle exists, so `withAudio` counts only for the call
    // that creates it.
    if (hasHandle())
        return;
    if (!m_player)
        m_player = new ZQPlayerClass(this);
    createHandle(withAudio);
}

// The windows draw planar YUV themselves: edited pictures in that format spare the player a
// conversion to BGRA and the window a copy of more than twice the bytes.
void ZQPlayerManager::createHandle(bool withAudio)
{
    m_player->Create_Player(withAudio);
    m_player->SetVideoFrameFormat_Player(WYC_PIXFMT_YUV420P);
}

void ZQPlayerManager::setFrameCallbacks(bool on)
{
    if (!hasHandle())
        return;
    // Callback and user pointer are set and cleared together, for both pictures and the event
    // channel, so the library never holds one without the other from here.
    m_player->SetVideoFrameHandle_Player(on ? VideoEditFrameLoop : nullptr, on ? this : nullptr);
    m_player->SetOriginalVideoFrameHandle_Player(on ? OrignalVideEditoFrameLoop : nullptr,
                                                 on ? this : nullptr);
    m_player->SetEventHandle_Player(on ? PlayerEventLoop : nullptr, on ? this : nullptr);
}

// ---- opening --------------------------------------------------------------------------------

bool ZQPlayerManager::setPlayFile(QString path, VEEditConfig config, unsigned int watermarkCount,
                                  unsigned int streamOption)
{
    return open(Opener::PathConfig, path, nullptr, config.m_outputWidth, config.m_outputHeight,
                config.m_bDVDSource, config.m_programValue.m_programIndex, watermarkCount,
                streamOption);
}

// The slow half of opening, apart from setPlayFile so that a caller can run it on another thread.
// The handles must have been prepared before, otherwise it returns false; openedPlayFile then has
// to follow on the manager's thread with the result, because it starts timers and sends signals.
bool ZQPlayerManager::loadPlayFile(const QString& path, const VEEditConfig& config,
                                   unsigned int streamOption)
{
    return load(Opener::PathConfig, path, nullptr, config.m_outputWidth, config.m_outputHeight,
                config.m_bDVDSource, config.m_programValue.m_programIndex, streamOption);
}

bool ZQPlayerManager::openedPlayFile(bool loaded, const QString& path, const VEEditConfig& config,
                                     unsigned int watermarkCount)
{
    return opened(loaded, path, config.m_outputWidth, config.m_outputHeight, watermarkCount);
}

bool ZQPlayerManager::setPlayFile(void* stream, VEEditConfig config, unsigned int watermarkCount,
                                  unsigned int streamOption)
{
    return open(Opener::StreamConfig, QString(), stream, config.m_outputWidth,
                config.m_outputHeight, false, config.m_programValue.m_programIndex, watermarkCount,
                streamOption);
}

bool ZQPlayerManager::setPlayer(void* playerHandle, unsigned int width, unsigned int height,
                                unsigned int watermarkCount)
{
    return open(Opener::Handle, QString(), playerHandle, int(width), int(height), false, 0,
                watermarkCount, 0);
}

bool ZQPlayerManager::setPlayFile(QString path, unsigned int width, unsigned int height,
                                  unsigned int watermarkCount)
{
    return open(Opener::PathSize, path, nullptr, int(width), int(height), false, 0, watermarkCount,
                0);
}

bool ZQPlayerManager::open(Opener kind, const QString& path, void* source, int width, int height,
                           bool dvd, int programIndex, unsigned int watermarkCount,
                           unsigned int streamOption)
{
    // An opener that brings its own handle needs no new one when a wrapper is already there. The
    // three steps run back to back here; the path variant with a configuration can also run them
    // separately.
    prepareHandles(kind != Opener::Handle);
    const bool ok = load(kind, path, source, width, height, dvd, programIndex, streamOption);
    return opened(ok, path, width, height, watermarkCount);
}

// The objects the library's calls go through, made on the manager's thread.
void ZQPlayerManager::prepareHandles(bool ownHandle)
{
    if (!m_player) {
        m_player = new ZQPlayerClass(this);
        createHandle(true);
    } else if (ownHandle && !hasHandle()) {
        createHandle(true);
    }
    if (!m_info)
        m_info = new ZQInfoClass(this);
}

// Only the codec library's handles are touched here, so that it may run on a thread of its
// own (reading a source takes a while) while the manager's thread goes on.
bool ZQPlayerManager::load(Opener kind, const QString& path, void* source, int width, int height,
                           bool dvd, int programIndex, unsigned int streamOption)
{
    if (!m_player || !m_info)
        return false;
    // Lives until the end of this method, past the join below. The information thread captures it
    // and the other arguments by reference, so nothing may return between starting that thread and
    // joining it.
    const QByteArray utf8 = path.toUtf8();
    bool ok = false;
    std::thread info;
    if (kind == Opener::Handle) {
        // Frames must not reach this manager through a handle it is about to give up.
        setFrameCallbacks(false);
        ok = m_player->Reference_Player(source);
    } else {
        if (!hasHandle())
            return false;
        // A file's information is read beside the player's own open, not after it: each reads
        // the file's head. A stream (one read position) and a disc are read one at a time.
        if ((kind == Opener::PathConfig && !dvd) || kind == Opener::PathSize) {
            try {
                info = std::thread([&] { openInfo(kind, utf8, source, dvd, programIndex); });
            } catch (const std::system_error&) {
                // The system has no thread to give: the open fails before the player is
                // touched, as one the library refuses.
                qCWarning(lcEditModel) << "cannot start the information thread for" << path;
                return false;
            }
        }
        // A running or paused source is stopped before the handle is opened again; one that has
        // played to its end skips this.
        if (!m_player->IsCompleted_Player())
            m_player->Stop_Player();
        switch (kind) {
        case Opener::PathConfig:
            ok = dvd ? m_player->OpenDVD_ExPlayer(utf8.constData(), unsigned(width),
                                                  unsigned(height), 0, 0)
                     : m_player->OpenEx_Player(utf8.constData(), unsigned(width), unsigned(height),
                                               0, 0, streamOption);
            break;
        case Opener::StreamConfig:
            ok = m_player->OpenStream_Player(source, unsigned(width), unsigned(height), 0, 0,
                                             streamOption);
            break;
        default:
            ok = m_player->OpenEx_Player(utf8.constData(), unsigned(width), unsigned(height), 0, 0,
                                         0);
            break;
        }
        if (kind == Opener::PathConfig || kind == Opener::StreamConfig)
            m_player->SetProgrIndex_Player(programIndex);
    }
    // The join is needed on failure too: destroying a std::thread that is still joinable ends the
    // program. It also makes sure that openInfo has finished with m_info before Release_Info
    // touches it.
    if (info.joinable()) {
        info.join();
        if (!ok)
            m_info->Release_Info(); // no information on a source that cannot be played
    } else if (ok) {
        // Streams, discs and referenced handles come here, with the player's open already
        // complete. For a referenced handle the order is essential, since openInfo reads the
        // information through that very player.
        openInfo(kind, utf8, source, dvd, programIndex);
    }
    return ok;
}

bool ZQPlayerManager::opened(bool ok, const QString& path, int width, int height,
                             unsigned int watermarkCount)
{
    // Kept before the result is looked at, so the sizes are those of the last attempt, even a
    // failed one. They later shape the preview window and the pan-and-scan fit.
    m_outputWidth = width;
    m_outputHeight = height;
    if (!ok) {
        qCInfo(lcEditModel) << "opening failed" << path;
        m_screenTimer->stop();
        m_timeTimer->stop();
        m_waveTimer->stop();
        if (m_player)
            m_player->Release_Player();
        // With no player delivering pictures, the windows get their own updates back and repaint,
        // where the success path below turns those updates off. Either pointer may be null when no
        // window is attached.
        for (QMediaElementWindow* w : {m_originalWindow.load(), m_previewWindow.load()}) {
            if (w) {
                w->setVideoElementUpdatesEnabled(true);
                w->updateRepaint();
            }
        }
        zeroTimes();
        emit emitPlayProgress(0);
        emit emitPlayFinish();
        return false;
    }

    m_player->SetVideoWatermarkMaxCount_Player(watermarkCount);
    m_player->SetTimeInterval_Player(50000);
    // The trim start outlives an open, so a source opened again begins at the trimmed position.
    // Without a trim this is 0.
    m_player->Seek_Player(m_trimStartTime);
    m_screenTimer->start(kScreenInterval);
    setFrameCallbacks(true);
    for (QMediaElementWindow* w : {m_originalWindow.load(), m_previewWindow.load()})
        if (w)
            w->setVideoElementUpdatesEnabled(false);
    // Volumes set while no handle existed were only remembered by setSoundVolume and
    // setAudioRendererVolume; here they reach the new player.
    m_player->SetAudioVolume_Player(m_soundVolume);
    m_player->SetAudioRendererVolume_Player(m_rendererVolume);
    mediaCheck();
    emit emitPlayerChange();
    return true;
}

// The track checks go through this handle, so it follows every open, program included.
void ZQPlayerManager::openInfo(Opener kind, const QByteArray& path, void* source, bool dvd,
                               int programIndex)
{
    // Each open starts with a fresh information handle, so nothing of the previous source's tracks
    // can answer for the new one.
    m_info->Release_Info();
    m_info->Create_Info();
    switch (kind) {
    case Opener::PathConfig:
        dvd ? m_info->OpenDVD_Info(path.constData()) : m_info->Open_Info(path.constData());
        m_info->SetProgrIndex_Info(unsigned(programIndex));
        break;
    case Opener::StreamConfig:
        m_info->OpenStream_Info(source);
        m_info->SetProgrIndex_Info(unsigned(programIndex));
        break;
    case Opener::Handle:
        // Reads from the player's handle instead of a path, so Reference_Player must have
        // succeeded first.
        m_info->OpenWithPlayer_Info(m_player->getPlayer());
        break;
    case Opener::PathSize:
        m_info->Open_Info(path.constData());
        break;
    }
}

// Decides whether the source counts as audio only. Wave data is switched on just for that case,
// and play starts the wave timer by the same flag. Video wins when both tracks exist; with
// neither, the flag keeps its value and no signal is sent.
void ZQPlayerManager::mediaCheck()
{
    if (!hasHandle())
        return;
    if (m_player->HasVideo_Player()) {
        m_player->EnableAudioWaveData_Player(0);
        emit emitIsHaveVideo(true);
        m_isAudioOnly = false;
    } else if (m_player->HasAudio_Player()) {
        m_player->EnableAudioWaveData_Player(1);
        emit emitIsHaveVideo(false);
        m_isAudioOnly = true;
    }
}

// ---- windows and frames ---------------------------------------------------------------------

void ZQPlayerManager::setMediaOriginalWindow(QMediaElementWindow* window)
{
    // The pointer is changed before the callback is registered again, so a frame arriving in
    // between already finds the new window, or null, which DrawVideo answers with 0. A null window
    // also removes the callback.
    m_originalWindow.store(window);
    if (hasHandle()) {
        // Returns after the library has waited out a callback still drawing into the old window.
        m_player->SetOriginalVideoFrameHandle_Player(window ? OrignalVideEditoFrameLoop : nullptr,
                                                     window ? this : nullptr);
        resizeVideoWindow();
    }
}

void ZQPlayerManager::setMediaPreviewWindow(QMediaElementWindow* window)
{
    // The same order as for the original window: first the pointer, then the callback. Without a
    // handle only the pointer is kept, and a later open registers the callback.
    m_previewWindow.store(window);
    if (hasHandle()) {
        m_player->SetVideoFrameHandle_Player(window ? VideoEditFrameLoop : nullptr,
                                             window ? this : nullptr);
        resizeVideoWindow();
    }
}

void ZQPlayerManager::resizeVideoWindow()
{
    if (!hasHandle())
        return;
    // Sizes travel as one 64-bit value with the width in the low half and the height in the high
    // half, here and in the other packed results.
    const unsigned long long size = m_player->GetVideoSize_Player();
    const unsigned long long aspect = m_player->GetVideoAspectRatio_Player();
    const int w = int(PackedPair::low(size)), h = int(PackedPair::high(size));
    const int a = int(PackedPair::low(aspect)), b = int(PackedPair::high(aspect));
    // A display aspect ratio replaces the pixel size when both its parts are positive: a 720 by
    // 576 source with aspect 16 to 9 hands 16 by 9 to the window. If either part is 0, the pixel
    // size is used.
    const int ow = a > 0 && b > 0 ? a : w;
    const int oh = a > 0 && b > 0 ? b : h;
    if (QMediaElementWindow* o = m_originalWindow.load())
        o->setVideoElementSize(ow, oh);
    if (QMediaElementWindow* p = m_previewWindow.load()) {
        // The preview takes the shape of the output. An output of 0 by 0 keeps the source's size,
        // so the preview then has the same shape as the original.
        if (m_outputWidth > 0 && m_outputHeight > 0)
            p->setVideoElementSize(m_outputWidth, m_outputHeight);
        else
            p->setVideoElementSize(ow, oh);
    }
}

unsigned long long ZQPlayerManager::getVideoSize()
{
    return hasHandle() ? m_player->GetVideoSize_Player() : 0;
}

unsigned long long ZQPlayerManager::getDuration()
{
    return hasHandle() ? m_player->GetDuration_Player() : 0;
}

unsigned long long ZQPlayerManager::getResolutionSize() const
{
    return PackedPair::pack(unsigned(m_outputWidth), unsigned(m_outputHeight));
}

unsigned int ZQPlayerManager::DrawVideoFrame(void* frame)
{
    return DrawVideo(frame, m_previewWindow.load());
}

unsigned int ZQPlayerManager::DrawOrignalVideoFrame(void* frame)
{
    return DrawVideo(frame, m_originalWindow.load());
}

// Called from the library's frame callbacks, so it uses only its arguments and a local frame
// reference, none of the manager's other state. The window pointer was loaded once by the caller
// and must stay valid until this returns, which the setters and the destructor ensure by changing
// the callback. Returns 1 for a frame handed to the window, else 0.
unsigned int ZQPlayerManager::DrawVideo(void* frame, QMediaElementWindow* window)
{
    if (!window)
        return 0;
    ZQFrameClass held;
    // Holds a reference for the length of this call, so the plane pointers read below stay valid
    // while the window takes the picture.
    held.Reference_Frame(frame);
    if (!held.IsCreateFrame())
        return 0;
    const int format = held.GetVideoFormat_Frame();
    const int width = held.GetVideoWidth_Frame();
    const int height = held.GetVideoHeight_Frame();
    // Format 0 comes as three planes, each with a stride of its own; format 30 below comes as a
    // single plane. A frame in another format is not drawn.
    if (format == 0) {
        unsigned char* planes[3] = {held.GetVideoData_Frame(0), held.GetVideoData_Frame(1),
                                    held.GetVideoData_Frame(2)};
        int strides[3] = {held.GetVideoStride_Frame(0), held.GetVideoStride_Frame(1),
                          held.GetVideoStride_Frame(2)};
        window->showYUVImage(planes, width, height, strides);
        return 1;
    }
    if (format == 30) {
        window->showImage(held.GetVideoData_Frame(0), unsigned(width), unsigned(height),
                          unsigned(held.GetVideoStride_Frame(0)));
        return 1;
    }
    return 0;
}

void ZQPlayerManager::playFinished()
{
    zeroTimes();
    emit emitPlayProgress(0);
    emit emitPlayFinish();
}

// ---- transport --------------------------------------------------------------------------------

QString ZQPlayerManager::timeText(unsigned long long micros)
{
    return TimeText::hms(micros);
}

QString ZQPlayerManager::timeText2(unsigned long long micros)
{
    return TimeText::hms(micros, 3);
}

// In microseconds. For a 60 s source trimmed from 10 s to 25 s this is 15 s; with the trim end at
// 0 it is the rest, 50 s. A start at or past the duration gives 0 instead of wrapping around below
// zero, and callers have to allow for that 0.
unsigned long long ZQPlayerManager::getPlaylength()
{
    if (!hasHandle())
        return 0;
    if (!m_isTrim)
        return m_player->GetDuration_Player();
    if (m_trimEndTime != 0 && m_trimEndTime > m_trimStartTime)
        return m_trimEndTime - m_trimStartTime;
    const unsigned long long duration = m_player->GetDuration_Player();
    return duration > m_trimStartTime ? duration - m_trimStartTime : 0;
}

void ZQPlayerManager::showTime(unsigned long long position)
{
    emit emitPlayTime(QString("%1 / %2").arg(timeText(position), timeText(getPlaylength())));
}

void ZQPlayerManager::showTime2(unsigned long long position)
{
    emit emitPlayTime2(QString("%1 / %2").arg(timeText2(position), timeText2(getPlaylength())));
}

void ZQPlayerManager::zeroTimes()
{
    showTime(0);
    showTime2(0);
}

// A play length of 0 gives progress 0 rather than a division by zero.
double ZQPlayerManager::progressOf(unsigned long long micros)
{
    const unsigned long long length = getPlaylength();
    return length ? double(micros) / double(length) : 0.0;
}

// Turns a fraction of the play length into a position in the source: with a trim start of 10 s and
// a play length of 20 s, 0.25 gives 15 s. A negative result becomes 0 before the unsigned cast.
unsigned long long ZQPlayerManager::sectionPoint(float fraction)
{
    const float length = float(getPlaylength());
    const float point = float(m_trimStartTime) + length * fraction;
    return point > 0 ? (unsigned long long)point : 0;
}

bool ZQPlayerManager::pause()
{
    if (!hasHandle() || !m_player->Pause_Player())
        return false;
    // The screen timer runs while paused and the time timer while playing; play swaps them the
    // other way round. showPausedPicture and showEditedPicture take an active screen timer as the
    // sign of being paused, so the two must keep changing together.
    m_screenTimer->start(kScreenInterval);
    m_timeTimer->stop();
    m_waveTimer->stop();
    // A null block of length 0 tells the listeners that there is no wave to show; onStop and
    // closePlay send the same.
    emit emitAudioData(nullptr, 0);
    return true;
}

bool ZQPlayerManager::play()
{
    if (!hasHandle())
        return false;
    // With neither track there is nothing to start, so listeners get the signals of a finished
    // play instead of a play state.
    if (!m_player->HasVideoAndAudio_Player()) {
        zeroTimes();
        emit emitPlayProgress(0);
        emit emitPlayFinish();
        return false;
    }
    // A source that has run to its end is stopped first; only then is it asked to play again.
    if (m_player->IsCompleted_Player())
        m_player->Stop_Player();
    if (!m_player->Play_Player()) {
        emit emitPlayState(false);
        return false;
    }
    emit emitPlayState(true);
    if (m_isAudioOnly)
        m_waveTimer->start(kWaveInterval);
    m_screenTimer->stop();
    m_timeTimer->start(kTimeInterval);
    return true;
}

void ZQPlayerManager::onPlay()
{
    play();
}

// play sends no state when there is no handle or no track to play, so the result is signalled here
// as well. On a normal start listeners therefore get the same state twice and must tolerate that.
void ZQPlayerManager::startPlay()
{
    // The transport bar follows this signal, so it carries what really happened.
    emit emitPlayState(play());
}

// Ends a section play, so the next onTrimPlay seeks to the section's start again. pausePlay and
// onTrimPause leave the flag set, and a section paused by them resumes where it stood.
void ZQPlayerManager::onPause()
{
    m_isSectionPlaying = false;
    pause();
    emit emitPlayState(false);
}

void ZQPlayerManager::pausePlay()
{
    pause();
    emit emitPlayState(false);
}

void ZQPlayerManager::onStop()
{
    m_isSectionPlaying = false;
    // A refused stop returns before the signals and timers below, so callers that depend on the
    // zeroed display or the new position repeat those steps themselves, as onTrim, onReset and
    // closePlay do.
    if (!hasHandle() || !m_player->HasVideoAndAudio_Player() || !m_player->Stop_Player())
        return;
    // Stopping goes back to the trim start, not to the start of the source, so the next play
    // begins inside the trim.
    m_player->Seek_Player(m_trimStartTime);
    zeroTimes();
    emit emitPlayProgress(0);
    emit emitPlayFinish();
    m_screenTimer->start(kScreenInterval);
    m_timeTimer->stop();
    m_waveTimer->stop();
    emit emitAudioData(nullptr, 0);
}

void ZQPlayerManager::closePlay()
{
    if (!hasHandle())
        return;
    // Stopping has to come before the close, as it still queries the player and seeks in it. The
    // display and the finish signals are repeated afterwards because onStop may have returned
    // early.
    onStop();
    m_player->Close_Player();
    zeroTimes();
    emit emitPlayProgress(0);
    emit emitPlayFinish();
    emit emitClosePlay();
    emit emitAudioData(nullptr, 0);
}

void ZQPlayerManager::progressValueChange(double value)
{
    if (!hasHandle())
        return;
    // `value` is a fraction of the play length. With a trim from 10 s to 30 s, 0.5 gives an offset
    // of 10 s: the player seeks to 20 s while the display shows 10 s, counted from the trim start.
    const double offset = double(getPlaylength()) * value;
    m_player->Seek_Player((unsigned long long)(double(m_trimStartTime) + offset));
    showPausedPicture();
    showTime((unsigned long long)offset);
    showTime2((unsigned long long)offset);
}

// While paused the screen timer would show a change only up to 50 ms later; a dragged knob
// or slider wants it at once. While playing, the next picture played carries it.
void ZQPlayerManager::showPausedPicture()
{
    if (m_screenTimer->isActive() && hasHandle())
        m_player->ShowVideoFrame_Player();
}

// A change of the edits alone: the edited picture is drawn again, the original stays.
void ZQPlayerManager::showEditedPicture()
{
    if (m_screenTimer->isActive() && hasHandle())
        m_player->ShowNewVideoFrame_Player();
}

void ZQPlayerManager::beginAsyncSeek()
{
    if (hasHandle())
        m_player->BeginAsyncSeek_Player(2000000);
}

void ZQPlayerManager::endAsyncSeek()
{
    if (hasHandle())
        m_player->EndAsyncSeek_Player();
}

void ZQPlayerManager::setSoundVolume(int value)
{
    // Remembered even without a handle; opened applies it once there is one.
    m_soundVolume = unsigned(value);
    if (hasHandle())
        m_player->SetAudioVolume_Player(unsigned(value));
}

void ZQPlayerManager::setAudioRendererVolume(int value)
{
    m_rendererVolume = unsigned(value);
    if (hasHandle())
        m_player->SetAudioRendererVolume_Player(unsigned(value));
}

// Sets the trim and the section to the same range and seeks, but leaves m_isTrim as it is and
// sends no signal. Play length and the stop at the trim end depend on that flag, so only onTrim,
// onReset and setEditConfig change them from one mode to the other.
void ZQPlayerManager::setTrimTime(unsigned long long start, unsigned long long end)
{
    m_sectionStartTime = start;
    m_sectionEndTime = end;
    m_trimStartTime = start;
    m_trimEndTime = end;
    if (hasHandle())
        m_player->Seek_Player(start);
}

void ZQPlayerManager::onTrim(uint64_t startTime, uint64_t endTime)
{
    if (!hasHandle())
        return;
    // The new range is stored before onStop, which seeks to m_trimStartTime. The seek after it
    // covers the case where onStop returned early. Without a handle nothing is stored and no
    // signal goes out.
    m_trimEndTime = endTime;
    m_isTrim = true;
    m_trimStartTime = startTime;
    onStop();
    m_player->Seek_Player(m_trimStartTime);
    zeroTimes();
    emit emitTrimTimeChange(m_trimStartTime, m_trimEndTime);
}

void ZQPlayerManager::onTrimChapter(uint64_t startTime, uint64_t endTime)
{
    onTrim(startTime, endTime);
}

void ZQPlayerManager::onReset()
{
    if (!hasHandle())
        return;
    // A range of 0 to 0 stands for no trim, here and in setEditConfig. The fields are cleared
    // before onStop for the same reason as in onTrim: it seeks to the stored start.
    m_isTrim = false;
    m_trimEndTime = 0;
    m_trimStartTime = 0;
    onStop();
    m_player->Seek_Player(0);
    zeroTimes();
    emit emitTrimTimeChange(0, 0);
}

void ZQPlayerManager::onTrimPlay(float startPos, float endPos)
{
    if (!hasHandle())
        return;
    // The ends arrive as fractions of the play length and are taken anew on each call, so a
    // section end moved during a pause counts at once. The seek to the start happens only when a
    // section begins; a resumed one goes on from the current position.
    m_sectionStartTime = sectionPoint(startPos);
    m_sectionEndTime = sectionPoint(endPos);
    if (!m_isSectionPlaying) {
        m_isSectionPlaying = true;
        m_player->Seek_Player(m_sectionStartTime);
    }
    const bool playing = play();
    emit emitPlayState(playing);
    emit emitTrimPlayState(playing);
}

void ZQPlayerManager::onTrimPause()
{
    pause();
    emit emitPlayState(false);
    emit emitTrimPlayState(false);
}

// Shared by the previous and next buttons. A running play is paused first, then the player moves
// by one picture, and the position is read back from the picture reached instead of being
// computed. `pos` is a fraction of the play length, used for the target even when `isSeek` is
// false.
void ZQPlayerManager::stepTo(bool isSeek, float pos, bool forward)
{
    if (!hasHandle())
        return;
    if (!m_player->IsPause_Player()) {
        m_isSectionPlaying = false;
        pause();
        emit emitPlayState(false);
        emit emitTrimPlayState(false);
    }
    const float length = float(getPlaylength());
    float sum = float(m_trimStartTime) + length * pos;
    if (forward)
        sum += 1.0f;
    const unsigned long long target = sum > 0 ? (unsigned long long)sum : 0;
    if (isSeek)
        m_player->Seek_Player(target);
    if (forward) {
        // At or past the trim end there is no step forward; if a seek was made, its picture is
        // still shown through UpdateVideoFrame_Player. A trim end of 0 sets no limit. The other
        // branch guards the trim start in the same way.
        if (m_trimEndTime == 0 || target < m_trimEndTime)
            m_player->FrameStep_Player(1);
        else if (isSeek)
            m_player->UpdateVideoFrame_Player();
    } else {
        if (target > m_trimStartTime)
            m_player->FrameStep_Player(-1);
        else if (isSeek)
            m_player->UpdateVideoFrame_Player();
    }
    const unsigned long long t = m_player->GetVideoTime_Player();
    // The same position goes out in two scales. With a trim start of 10 s, a play length of 20 s
    // and a picture at 12 s, r is 2 s and p is 10, so emitPlayProgress gets 0.1 and
    // emitStartEndProgressValue gets 10. A play length of 0 gives 0 for both.
    const unsigned long long r = t > m_trimStartTime ? t - m_trimStartTime : 0;
    const unsigned long long whole = getPlaylength();
    const float p = whole ? float(double(r) * 100.0 / double(whole)) : 0.0f;
    emit emitPlayProgress(p / 100.0f);
    emit emitStartEndProgressValue(p);
    showTime2(r);
}

void ZQPlayerManager::onPreviousStep(bool isSeek, float pos)
{
    stepTo(isSeek, pos, false);
}

void ZQPlayerManager::onNextStep(bool isSeek, float pos)
{
    stepTo(isSeek, pos, true);
}

void ZQPlayerManager::videoPreviousStep()
{
    videoStep(-1);
}

void ZQPlayerManager::videoNextStep()
{
    videoStep(1);
}

// The picture's absolute time, the trim start not subtracted.
void ZQPlayerManager::videoStep(int direction)
{
    if (!hasHandle())
        return;
    // Pausing starts the screen timer and stops the time timer, so updateTime does not overwrite
    // the stepped position.
    pause();
    emit emitPlayState(false);
    m_player->FrameStep_Player(direction);
    const unsigned long long t = m_player->GetVideoTime_Player();
    emit emitPlayProgress(float(progressOf(t)));
    showTime2(t);
}

// One tick of the play display. The order of the checks matters: the section end comes before the
// trim end, because reaching it pauses where it is, while reaching the trim end or the end of the
// source stops and goes back to the trim start.
void ZQPlayerManager::updateTime()
{
    if (!hasHandle())
        return;
    unsigned long long pos = m_player->GetPlayTime_Player();
    if (m_isSectionPlaying && pos > m_sectionEndTime) {
        // A tick comes only every 100 ms, so play may have run past the end. The seek brings it
        // back to the exact end, and the display shows that end instead of the overshot position.
        m_player->Seek_Player(m_sectionEndTime);
        // Relative to the trim start and never below 0: a section end of 25 s with a trim start of
        // 10 s shows 15 s.
        const unsigned long long offset =
            m_sectionEndTime > m_trimStartTime ? m_sectionEndTime - m_trimStartTime : 0;
        emit emitPlayProgress(progressOf(offset));
        showTime(offset);
        showTime2(offset);
        m_isSectionPlaying = false;
        pause();
        emit emitPlayState(false);
        emit emitTrimPlayState(false);
        return;
    }
    if (m_isTrim && m_trimEndTime != 0 && pos > m_trimEndTime) {
        onStop();
        return;
    }
    if (m_player->IsCompleted_Player()) {
        onStop();
        return;
    }
    // A position of 0 is not reported, so the display keeps what it last showed.
    if (pos == 0)
        return;
    // Display and progress count from the trim start. With a trim from 10 s to 30 s, a play time
    // of 15 s is shown as 5 s and as progress 0.25.
    if (m_isTrim)
        pos = pos > m_trimStartTime ? pos - m_trimStartTime : 0;
    emit emitPlayProgress(progressOf(pos));
    showTime(pos);
    showTime2(pos);
}

// While paused: a picture or edits not drawn yet are drawn; when nothing changed the library
// draws nothing, so the timer costs nothing.
void ZQPlayerManager::updataScreen()
{
    if (hasHandle() && m_player->HasVideo_Player() && !m_player->IsCompleted_Player())
        m_player->ShowNewVideoFrame_Player();
}

void ZQPlayerManager::audioDataChanged()
{
    if (!hasHandle())
        return;
    unsigned char* block = m_player->GetAudioWaveData_Player(m_waveFreq);
    if (block) {
        quint32 bytes = 0;
        // The data length is a 32-bit value at offset 24 of the block, copied out because that
        // address need not be aligned for a direct read. Listeners get the number of two-byte
        // values: 2048 bytes give 1024.
        std::memcpy(&bytes, block + 24, sizeof bytes);
        emit emitAudioData(block, int(bytes / 2));
    }
    // The block is released as soon as the signal returns. A receiver must therefore be connected
    // directly and copy what it wants to keep; a queued one would get a dangling pointer. The call
    // is made for a null block too.
    m_player->FreeAudioWaveData_Player(block);
}

// ---- applying edits -----------------------------------------------------------------------------

void ZQPlayerManager::setEditConfig(VEEditConfig config)
{
    // Replays a whole configuration into the player, for example after an open. Without a handle
    // nothing is applied and the trim fields stay as they were, so an open has to come first.
    if (!hasHandle())
        return;
    // Either end alone is enough for a trim: 0 to 25 s trims only the end, 10 s to 0 only the
    // start.
    m_isTrim = config.m_trimStart != 0 || config.m_trimEnd != 0;
    m_sectionStartTime = config.m_trimStart;
    m_sectionEndTime = config.m_trimEnd;
    m_trimStartTime = config.m_trimStart;
    m_trimEndTime = config.m_trimEnd;
    m_player->Seek_Player(m_trimStartTime);
    setCropSettings(config.m_cropSettings);
    setEqualizeSettings(config.m_audioSettings.m_equalize);
    m_player->SetAudioVolume_Player(config.m_audioSettings.m_volume);
    m_player->ChangeSpeed_Player(int(config.m_audioSettings.m_speed));
    m_player->SetAudioRate_Player(config.m_audioSettings.m_rate);
    setVideoEffectSettings(config.m_videoEffect);
    setAudioBackgroundSettingsSource(config.m_audioBackground, 0);
    // Slot 0 comes last of the three on purpose: each call selects its slot in the player, and the
    // drag handlers work on the current watermark, which only the slot 0 call records. Afterwards
    // the selected slot and the recorded one are both 0.
    setWatermarkSettingsSource(config.m_frameOverlay, 2);
    setWatermarkSettingsSource(config.m_effectOverlay, 1);
    setCurrentWatermarkSettings(config.m_watermark, 0, true);
    setProgramValueInfo(config.m_programValue);
    setSubtitleSettings(config.m_subtitleSettings);
}

void ZQPlayerManager::setCropSettings(VECropSettings s)
{
    if (!hasHandle())
        return;
    // Both rectangles are bounded before the push. applyCrop then writes the fitted pan rectangle
    // into `s`, so the record is stored and signalled only after it; storing earlier would lose
    // the fit.
    clampRect(s.m_cropX, s.m_cropY, s.m_cropW, s.m_cropH);
    clampRect(s.m_panX, s.m_panY, s.m_panW, s.m_panH);
    applyCrop(s, true);
    m_cropSettings = s;
    emit emitCropAreaChange(m_cropSettings);
}

// Pan and scan counts only when padding is set, the crop mode is 1 and the aspect mode is not 2.
// Drawing, hit testing and the minimum sizes all ask here, so they agree on which rectangle is the
// live one.
bool ZQPlayerManager::panScanInForce(const VECropSettings& s)
{
    return s.m_pad != 0 && s.m_cropMode == 1 && s.m_aspectMode != 2;
}

void ZQPlayerManager::beginSettings()
{
    if (hasHandle())
        m_player->BeginSettings_Player();
}

void ZQPlayerManager::endSettings()
{
    if (hasHandle())
        m_player->EndSettings_Player();
}

// The push for a drag step: the mouse handler has already stored the record and set its pan
// rectangle, so nothing is fitted again, stored or signalled.
void ZQPlayerManager::cropSettings(VECropSettings settings)
{
    applyCrop(settings, false);
}

// The renderer settings end on the values the converter gives the output for the same
// settings, so the preview is what the file gets. With `recalc` the pan-and-scan rectangle
// is fitted to the output first (written back into `s`).
void ZQPlayerManager::applyCrop(VECropSettings& s, bool recalc)
{
    if (!hasHandle())
        return;
    // Taken once at the top; the fit below changes only the pan rectangle, so neither answer can
    // go out of date on the way.
    const bool turn = rotated(s);
    const bool inForce = panScanInForce(s);
    // The values below are set in steps; the player takes them as one change at the end.
    m_player->BeginSettings_Player();
    m_player->SetVideoRotate_Player(unsigned(s.m_rotation));
    m_player->SetVideoMirror_Player(s.m_mirror);
    // Rotation and mirror above hold for every mode. The crop, padding and ratio set from here to
    // the next block are final only for crop modes other than 0 and 1; those two set all three
    // again below.
    if (inForce) {
        m_player->SetVideoPadAndColor_Player(0, s.m_padColor);
        m_player->SetVideoCrop_Player(s.m_panX, s.m_panY, s.m_panW, s.m_panH);
    } else {
        m_player->SetVideoPadAndColor_Player(s.m_aspectMode == 2 ? 0 : s.m_pad, s.m_padColor);
        m_player->SetVideoCrop_Player(s.m_cropX, s.m_cropY, s.m_cropW, s.m_cropH);
    }
    const unsigned long long size = m_player->GetVideoSize_Player();
    const unsigned w = PackedPair::low(size), h = PackedPair::high(size);
    if (s.m_pad != 0 && s.m_cropMode == 1) {
        // A quarter turn swaps the ratio: a 1920 by 1080 source turned by 90 gets 1080 to 1920.
        if (turn)
            m_player->SetVideoAspectRatio_Player(h, w);
        else
            m_player->SetVideoAspectRatio_Player(w, h);
    } else if (s.m_aspectMode == 2 && turn) {
        m_player->SetVideoAspectRatio_Player(s.m_ratioY, s.m_ratioX);
    } else {
        m_player->SetVideoAspectRatio_Player(s.m_ratioX, s.m_ratioY);
    }

    // Crop mode 0 always shows the crop rectangle. Aspect mode 2 ends with padding off and the
    // ratio swapped on a quarter turn; the other aspect modes end with the record's own padding
    // and an unswapped ratio. The last call for each value is the one that counts.
    if (s.m_cropMode == 0) {
        m_player->SetVideoCrop_Player(s.m_cropX, s.m_cropY, s.m_cropW, s.m_cropH);
        m_player->SetVideoPadAndColor_Player(1, s.m_padColor);
        m_player->SetVideoAspectRatio_Player(s.m_ratioX, s.m_ratioY);
        if (s.m_aspectMode == 2) {
            m_player->SetVideoPadAndColor_Player(0, s.m_padColor);
            if (turn)
                m_player->SetVideoAspectRatio_Player(s.m_ratioY, s.m_ratioX);
            else
                m_player->SetVideoAspectRatio_Player(s.m_ratioX, s.m_ratioY);
        } else {
            // Padding off stays off, as in the output.
            m_player->SetVideoPadAndColor_Player(s.m_pad, s.m_padColor);
            m_player->SetVideoAspectRatio_Player(s.m_ratioX, s.m_ratioY);
        }
    } else if (s.m_cropMode == 1) {
        // Must run before the pan rectangle is pushed, since it rewrites it in `s`. When it is
        // skipped, the rectangle has to be right already, as after a drag step.
        if (recalc)
            CalcCropPanScan(s);
        if (inForce) {
            m_player->SetVideoCrop_Player(s.m_panX, s.m_panY, s.m_panW, s.m_panH);
            m_player->SetVideoPadAndColor_Player(0, s.m_padColor);
            // With pan and scan in force the picture fills the output, so the output's size serves
            // as the ratio: 1280 by 720 turned by 90 gives 720 to 1280.
            if (turn)
                m_player->SetVideoAspectRatio_Player(unsigned(m_outputHeight),
                                                     unsigned(m_outputWidth));
            else
                m_player->SetVideoAspectRatio_Player(unsigned(m_outputWidth),
                                                     unsigned(m_outputHeight));
        } else {
            // Without pan and scan in force the output keeps the crop rectangle at the ratio.
            m_player->SetVideoCrop_Player(s.m_cropX, s.m_cropY, s.m_cropW, s.m_cropH);
            m_player->SetVideoPadAndColor_Player(0, s.m_padColor);
            if (s.m_aspectMode == 2 && turn)
                m_player->SetVideoAspectRatio_Player(s.m_ratioY, s.m_ratioX);
            else
                m_player->SetVideoAspectRatio_Player(s.m_ratioX, s.m_ratioY);
        }
    }
    m_player->EndSettings_Player();
}

void ZQPlayerManager::setEqualizeSettings(VEEqualizeSettings eq)
{
    if (!hasHandle())
        return;
    // The record passed by value holds its own copies of the bands.
    m_player->SetAudioEqualize_Player(eq.m_count ? eq.m_frequencies : nullptr,
                                      eq.m_count ? eq.m_gains : nullptr, eq.m_count);
}

void ZQPlayerManager::setAudioEffectSettings(VEAudioEffectSetting effect)
{
    if (!hasHandle())
        return;
    m_player->SetAudioVolume_Player(effect.volume);
    m_player->ChangeSpeed_Player(int(effect.speed));
    m_player->SetAudioRate_Player(effect.rate);
}

void ZQPlayerManager::setVideoEffectSettings(VEVideoEffectSettings fx)
{
    if (!hasHandle())
        return;
    // One change for the four values: the picture is drawn once, with all of them.
    m_player->BeginSettings_Player();
    m_player->SetVideoYOffset_Player(unsigned(fx.brightness));
    m_player->SetVideoSaturation_Player(fx.saturation);
    m_player->SetVideoHue_Player(fx.hue);
    m_player->SetVideoContrast_Player(fx.contrast);
    m_player->EndSettings_Player();
    showEditedPicture();
}

void ZQPlayerManager::setAudioBackgroundSettingsSource(VEAudioBackgroundSettings s, int slot)
{
    applyBackground(s, slot, true);
}

void ZQPlayerManager::setAudioBackgroundSettingsNotSource(VEAudioBackgroundSettings s, int slot)
{
    applyBackground(s, slot, false);
}

void ZQPlayerManager::applyBackground(const VEAudioBackgroundSettings& s, int slot, bool withFile)
{
    if (!hasHandle())
        return;
    m_player->BeginSettings_Player();
    // Selects the slot that the calls after it work on, so it has to come first. Without
    // `withFile` the slot keeps its loaded file and only the mixing, volume and times change.
    m_player->SetAudioBackgroundIndex_Player(unsigned(slot));
    if (withFile)
        m_player->SetAudioBackgroundFile_Player(s.m_file.empty() ? nullptr : s.m_file.c_str());
    m_player->SetAudioBackgroundLoop_Player(s.m_loop);
    m_player->SetAudioBackgroundMixMode_Player(s.m_mixMode);
    m_player->SetAudioBackgroundWeight_Player(s.m_weight);
    m_player->SetAudioBackgroundVolume_Player(s.m_volume);
    m_player->SetAudioBackgroundShowTime_Player(s.m_showStart, s.m_showEnd);
    m_player->SetAudioBackgroundSplitTime_Player(s.m_splitStart, s.m_splitEnd);
    m_player->EndSettings_Player();
}

void ZQPlayerManager::setWatermarkSettingsSource(VEWatermarkSettings w, int slot)
{
    applyWatermarkSlot(w, slot, true);
}

void ZQPlayerManager::setWatermarkSettingsNotSource(VEWatermarkSettings w, int slot)
{
    applyWatermarkSlot(w, slot, false);
}

void ZQPlayerManager::applyWatermarkSlot(const VEWatermarkSettings& w, int slot, bool withSources)
{
    if (!m_player)
        return;
    // Notes which slot the player has selected. The drag handler compares this with the slot being
    // edited and selects again when another slot has been pushed in between.
    m_playerWatermarkIndex = slot;
    m_player->BeginSettings_Player();
    // The source and parameter calls below carry no slot number, so they act on the one selected
    // here.
    m_player->SetWatermarkIndex_Player(unsigned(slot));
    if (withSources)
        applyWatermarkSource(w);
    else
        applyWatermarkParams(w);
    m_player->EndSettings_Player();
}

// Loads the picture and text of the selected slot together with their settings. An empty name or
// text is passed on as null, which clears what the slot held from an earlier configuration;
// applyWatermarkParams leaves such parts alone.
void ZQPlayerManager::applyWatermarkSource(const VEWatermarkSettings& w)
{
    if (!hasHandle())
        return;
    const VEWatermarkImagePart& img = w.m_imagePart;
    if (!img.m_imageFile.empty()) {
        m_player->SetWatermarkImageFile_Player(img.m_imageFile.c_str());
        m_player->SetWatermarkImageMaskFile_Player(img.m_maskFile.c_str());
        m_player->SetWatermarkImageMirror_Player(img.m_mirror);
        applyWatermarkImage(img);
    } else {
        m_player->SetWatermarkImageFile_Player(nullptr);
        m_player->SetWatermarkImageMaskFile_Player(nullptr);
    }
    if (!w.m_textPart.m_text.empty()) {
        m_player->SetWatermarkText_Player(w.m_textPart.m_text.c_str());
        applyWatermarkText(w.m_textPart);
    } else {
        m_player->SetWatermarkText_Player(nullptr);
    }
    m_player->SetWatermarkBorderAlpha_Player(0);
}

// The light version used while dragging: it names no file and sets no text, so nothing is loaded
// again for a mouse step. A part with an empty file or text is skipped.
void ZQPlayerManager::applyWatermarkParams(const VEWatermarkSettings& w)
{
    if (!hasHandle())
        return;
    const VEWatermarkImagePart& img = w.m_imagePart;
    if (!img.m_imageFile.empty()) {
        m_player->SetWatermarkImageMirror_Player(img.m_mirror);
        m_player->EnableWatermarkImageBorder_Player(int(img.m_border));
        applyWatermarkImage(img);
    }
    if (!w.m_textPart.m_text.empty())
        applyWatermarkText(w.m_textPart);
}

// The image layer's settings after its file and mirror, shared by both applies.
void ZQPlayerManager::applyWatermarkImage(const VEWatermarkImagePart& img)
{
    m_player->SetWatermarkImagePosition_Player(img.m_posX, img.m_posY);
    m_player->SetWatermarkImageScale_Player(img.m_scaleX, img.m_scaleY);
    m_player->SetWatermarkImageAngle_Player(img.m_angle);
    m_player->SetWatermarkImageAlpha_Player(img.m_alpha);
    m_player->SetWatermarkImageMixMode_Player(img.m_mixMode);
    m_player->EnableWatermarkImageBorder_Player(int(img.m_border));
    m_player->SetWatermarkImageSize_Player(img.m_sizeW, img.m_sizeH);
    m_player->SetWatermarkImageLoop_Player(img.m_loop);
    m_player->SetWatermarkImageCrop_Player(img.m_cropX, img.m_cropY, img.m_cropW, img.m_cropH);
    m_player->SetWatermarkImageShowTime_Player(img.m_showStart, img.m_showEnd);
    m_player->SetWatermarkImageSplitTime_Player(img.m_splitStart, img.m_splitEnd);
}

void ZQPlayerManager::applyWatermarkText(const VEWatermarkTextPart& t)
{
    m_player->SetWatermarkTextAlpha_Player(t.m_alpha);
    m_player->SetWatermarkTextPosition_Player(t.m_posX, t.m_posY);
    m_player->SetWatermarkTextAngle_Player(t.m_angle);
    m_player->SetWatermarkTextBold_Player(t.m_bold);
    m_player->SetWatermarkTextSize_Player(t.m_size);
    m_player->SetWatermarkTextFont_Player(withoutAt(t.m_font).c_str());
    m_player->SetWatermarkTextColor_Player(t.m_textColor);
    m_player->SetWatermarkTextOutlineColor_Player(t.m_outlineColor);
    m_player->SetWatermarkTextOutlineSize_Player(t.m_outlineSize);
    m_player->SetWatermarkTextShadowColor_Player(t.m_shadowColor);
    m_player->SetWatermarkTextShadowOffset_Player(t.m_shadowOffset);
    m_player->SetWatermarkTextItalic_Player(t.m_italic);
    m_player->SetWatermarkTextUnderline_Player(t.m_underline);
    m_player->SetWatermarkTextStrikeout_Player(t.m_strikeout);
    m_player->SetWatermarkTextScale_Player(t.m_scaleX, t.m_scaleY);
    m_player->EnableWatermarkTextBorder_Player(t.m_border);
    m_player->SetWatermarkTextLayerTopmost_Player(t.m_topmost);
    m_player->SetWatermarkTextSpacingH_Player(t.m_spacingH);
    m_player->SetWatermarkTextSpacingV_Player(t.m_spacingV);
    m_player->SetWatermarkTextShowTime_Player(t.m_showStart, t.m_showEnd);
}

void ZQPlayerManager::setCurrentWatermarkSettings(VEWatermarkSettings w, int slot, bool refresh)
{
    currentWatermark(w, slot, refresh, true);
}

void ZQPlayerManager::setCurrentWatermarkSettingsNotSource(VEWatermarkSettings w, int slot,
                                                           bool refresh)
{
    currentWatermark(w, slot, refresh, false);
}

// Makes `w` the watermark being edited, pushes it and, with `refresh`, reads back where the player
// has really drawn it. The drag handlers use the record stored here, and listeners get the
// measured copy. A slot below 0 is ignored entirely.
void ZQPlayerManager::currentWatermark(const VEWatermarkSettings& w, int slot, bool refresh,
                                       bool source)
{
    if (slot < 0)
        return;
    m_currentWatermark = w;
    m_currentWatermarkIndex = slot;
    m_playerWatermarkIndex = slot;
    if (source)
        setWatermarkSettingsSource(w, slot);
    else
        setWatermarkSettingsNotSource(w, slot);
    VEWatermarkSettings r = w;
    if (refresh && m_player) {
        // The sizes and positions asked for below belong to the last drawn picture, so the new
        // settings have to be drawn before they are read.
        m_player->RefreshVideoFrame_Player();
        VEWatermarkTextPart& t = r.m_textPart;
        VEWatermarkImagePart& i = r.m_imagePart;
        // Without `source` both parts are measured regardless of their content. With it, an empty
        // part gets a drawn size of 0. The text position is read back only with `source`, so a
        // text drag keeps the position the mouse gave it.
        if (!source || !t.m_text.empty()) {
            t.m_drawnWidth = m_player->GetWatermarkTextWidth_Player();
            t.m_drawnHeight = m_player->GetWatermarkTextHeight_Player();
            if (source) {
                t.m_posX = m_player->GetWatermarkTextPosX_Player();
                t.m_posY = m_player->GetWatermarkTextPosY_Player();
            }
        } else {
            t.m_drawnWidth = t.m_drawnHeight = 0;
        }
        m_watermarkImageLoading =
            !i.m_imageFile.empty() && m_player->GetWatermarkImageLoading_Player();
        if (m_watermarkImageLoading) {
            // Still being read: the place stays as given until watermarkImageRead.
            i.m_drawnWidth = i.m_drawnHeight = 0;
        } else if (!source || !i.m_imageFile.empty()) {
            i.m_drawnWidth = m_player->GetWatermarkImageWidth_Player();
            i.m_drawnHeight = m_player->GetWatermarkImageHeight_Player();
            i.m_posX = m_player->GetWatermarkImagePosX_Player();
            i.m_posY = m_player->GetWatermarkImagePosY_Player();
        } else {
            i.m_drawnWidth = i.m_drawnHeight = 0;
        }
    }
    m_currentWatermark = r;
    // Sent without a refresh as well; the drawn sizes are then those that came in with `w`.
    emit emitWatermarkRectChange(m_currentWatermark, slot);
}

// Arrives through the queue from PlayerEventLoop, so by now another slot may be current or the
// picture removed. Both are checked before measuring, and the ready signal goes out in either
// case.
void ZQPlayerManager::watermarkImageRead(int slot)
{
    if (!hasHandle())
        return;
    if (slot == m_currentWatermarkIndex && !m_currentWatermark.m_imagePart.m_imageFile.empty()) {
        // The drawn box of the picture is known now (the refresh adopts what was read).
        m_playerWatermarkIndex = slot;
        // The measuring calls answer for the selected slot, and another one may have been selected
        // while the picture was loading.
        m_player->SetWatermarkIndex_Player(unsigned(slot));
        m_player->RefreshVideoFrame_Player();
        m_watermarkImageLoading = m_player->GetWatermarkImageLoading_Player() != 0;
        // If a picture is still being read for this slot, its sizes are not taken yet; the event
        // for that read brings the call back.
        if (!m_watermarkImageLoading) {
            VEWatermarkImagePart& i = m_currentWatermark.m_imagePart;
            i.m_drawnWidth = m_player->GetWatermarkImageWidth_Player();
            i.m_drawnHeight = m_player->GetWatermarkImageHeight_Player();
            i.m_posX = m_player->GetWatermarkImagePosX_Player();
            i.m_posY = m_player->GetWatermarkImagePosY_Player();
            emit emitWatermarkRectChange(m_currentWatermark, slot);
        }
    }
    emit emitWatermarkImageReady(slot);
}

void ZQPlayerManager::getCurrentWatermarkSettings(VEWatermarkSettings& out, int& slot) const
{
    out = m_currentWatermark;
    slot = m_currentWatermarkIndex;
}

void ZQPlayerManager::setWatermarkSettingsList(QList<VEWatermarkSettings> list)
{
    if (!hasHandle() || list.isEmpty())
        return;
    // The player needs room for as many slots as the list has before they are selected by index.
    // Entry 0 goes to slot 0 and so on; an empty list changes nothing.
    m_player->SetVideoWatermarkMaxCount_Player(unsigned(list.size()));
    m_player->BeginSettings_Player();
    for (int i = 0; i < list.size(); ++i) {
        m_player->SetWatermarkIndex_Player(unsigned(i));
        applyWatermarkSource(list[i]);
    }
    m_player->EndSettings_Player();
    m_player->ShowVideoFrame_Player();
}

void ZQPlayerManager::setProgramValueInfo(VEProgramValueInfo p)
{
    if (!hasHandle() || !m_info || !m_info->IsCreateInfo())
        return;
    // A choice is tried on the information handle first and goes to the player only if accepted
    // there. Type -1 asks for no audio; if that is refused, the track position is tried instead.
    if (p.audioType == -1 && m_info->SetAudioIndex_Info(unsigned(-1)))
        m_player->SetAudioIndex_Player(-1);
    else if (m_info->SetAudioIndex_Info(unsigned(p.m_audioTrackPos)))
        m_player->SetAudioIndex_Player(p.m_audioTrackPos);

    // Type -1 means no subtitles, -2 closed captions and -3 a separate file. Other types, and a
    // special choice that the information handle refuses, end in the last branch, which passes the
    // track position on without a check.
    if (p.subtlType == -1 && m_info->SetSubtlIndex_Info(unsigned(-1)))
        m_player->SetSubtlIndex_Player(-1);
    else if (p.subtlType == -2 && m_info->EnableClosedCaption_Info(1))
        m_player->EnableClosedCaption_Player(1);
    else if (p.subtlType == -3 && m_info->SetSubtlIndex_Info(unsigned(-1)))
        m_player->SetSubtlFile_Player(p.m_subtitleFile.c_str());
    else
        m_player->SetSubtlIndex_Player(p.m_subtitleTrackPos);
}

void ZQPlayerManager::setSubtitleValueInfo(VESubtitleValue_Info v)
{
    if (!hasHandle() || !m_info || !m_info->IsCreateInfo())
        return;
    // A refused audio choice ends the method here, so the subtitles stay as they are too.
    if (!m_info->SetAudioIndex_Info(unsigned(v.m_audioChoice)))
        return;
    m_player->SetAudioIndex_Player(v.m_audioChoice);
    const unsigned n = m_info->GetSubtlCount_Info();
    const unsigned choice = unsigned(v.m_subtitleChoice);
    // The choice is a list position. With 3 tracks, 0 means none, 1 to 3 are the tracks 0 to 2, 4
    // is closed captions and higher values take the file. For 0, the unsigned choice - 1 wraps to
    // the same value as unsigned(-1), which is used for no track.
    if (choice <= n) {
        if (m_info->SetSubtlIndex_Info(choice - 1))
            m_player->SetSubtlIndex_Player(int(choice) - 1);
    } else if (choice == n + 1) {
        if (m_info->EnableClosedCaption_Info(1))
            m_player->EnableClosedCaption_Player(1);
    } else if (m_info->SetSubtlIndex_Info(unsigned(-1))) {
        m_player->SetSubtlFile_Player(v.m_file.c_str());
    }
}

void ZQPlayerManager::setSubtitleSettings(VESubtitleSettings s)
{
    if (!hasHandle())
        return;
    // Grouped into one change, as for the video effects, so the subtitle is not drawn with only
    // half of its new style.
    m_player->BeginSettings_Player();
    m_player->SetSubtlAlpha_Player(s.m_alpha);
    m_player->SetSubtlDelay_Player(s.m_delay);
    m_player->SetSubtlTextBold_Player(s.m_bold);
    // The output drops a leading "@" (a vertical-font name); so does the preview.
    m_player->SetSubtlTextFont_Player(withoutAt(s.m_font).c_str());
    m_player->SetSubtlTextSize_Player(s.m_size);
    m_player->SetSubtlTextItalic_Player(s.m_italic);
    m_player->SetSubtlTextOutlineColor_Player(s.m_outlineColor);
    m_player->SetSubtlTextOutlineSize_Player(s.m_outlineSize);
    m_player->SetSubtlScale_Player(s.m_scaleX, s.m_scaleY);
    m_player->SetSubtlTextShadowColor_Player(s.m_shadowColor);
    m_player->SetSubtlTextShadowOffset_Player(s.m_shadowOffset);
    m_player->SetSubtlTextColor_Player(s.m_textColor);
    m_player->SetSubtlTextStrikeout_Player(s.m_strikeout);
    m_player->SetSubtlTextUnderline_Player(s.m_underline);
    m_player->SetSubtlTextMarginH_Player(s.m_marginH);
    m_player->SetSubtlTextMarginV_Player(s.m_marginV);
    m_player->SetSubtlTextAlign_Player(unsigned(s.m_align));
    m_player->SetSubtlTextSpacingH_Player(s.m_spacingH);
    m_player->SetSubtlTextSpacingV_Player(s.m_spacingV);
    m_player->EndSettings_Player();
    showEditedPicture();
}

// ---- crop geometry ------------------------------------------------------------------------------

bool ZQPlayerManager::elementRect(QMediaElementWindow* window, int& left, int& top, int& width,
                                  int& height)
{
    if (!window)
        return false;
    const QRect r = window->getVideoElementRect();
    left = r.left();
    top = r.top();
    // QRect::right() is left + width - 1, so the 1 is added back: left 40 with width 711 has right
    // 750 and gives 711. An empty rectangle returns false, and callers rely on that because they
    // divide by these sizes.
    width = r.right() + 1 - r.left();
    height = r.bottom() + 1 - r.top();
    return width > 0 && height > 0;
}

unsigned long long ZQPlayerManager::getCropMinSize()
{
    int left, top, wv, hv;
    if (!hasHandle() || !elementRect(m_originalWindow.load(), left, top, wv, hv))
        return 0;
    const unsigned long long size = m_player->GetVideoSize_Player();
    const long long w = PackedPair::low(size), h = PackedPair::high(size);
    // Converts 20 window pixels to source pixels, rounded: a 1920 wide source shown 640 wide gives
    // 60.
    long long minW = (long long)(w * 20.0 / wv + 0.5);
    long long minH = (long long)(h * 20.0 / hv + 0.5);
    // Pan and scan keeps the crop's shape, so one minimum follows from the other. For 1920 by 1080
    // shown at 640 by 360, minH is 60 and minW becomes 106; on a quarter turn the height follows
    // the width. A source size of 0 gives 0, not a division by zero.
    if (panScanInForce(m_cropSettings)) {
        if (rotated(m_cropSettings))
            minH = w ? (long long)(double(h * minW) / double(w)) : 0;
        else
            minW = h ? (long long)(double(w * minH) / double(h)) : 0;
    }
    return PackedPair::pack(unsigned(minW), unsigned(minH));
}

// The same limit in window pixels, and the one mouseMoveEvent enforces: shown at 640 by 360 with
// pan and scan in force, it is 35 by 20. Without a usable window it stays 20 by 20.
unsigned long long ZQPlayerManager::getCropVCMinSize()
{
    unsigned minW = kMinCropPixels, minH = kMinCropPixels;
    int left, top, wv, hv;
    if (panScanInForce(m_cropSettings) && elementRect(m_originalWindow.load(), left, top, wv, hv)) {
        if (rotated(m_cropSettings))
            minH = unsigned(hv * 20 / wv);
        else
            minW = unsigned(wv * 20 / hv);
    }
    return PackedPair::pack(minW, minH);
}

// Finds the largest part of the crop rectangle that has the output's shape and stores it as the
// pan rectangle. If there is no video, no output size or no usable shape, it returns early and
// leaves the rectangle and the chosen mode alone.
void ZQPlayerManager::CalcCropPanScan(VECropSettings& s)
{
    if (!hasHandle() || !m_player->HasVideo_Player())
        return;
    // A keep-size output (0 by 0) has no shape to fit.
    if (m_outputWidth <= 0 || m_outputHeight <= 0)
        return;
    const unsigned long long size = m_player->GetVideoSize_Player();
    const unsigned long long aspect = m_player->GetVideoAspectRatio_Player();
    const double w = PackedPair::low(size), h = PackedPair::high(size);
    const double a = PackedPair::low(aspect), b = PackedPair::high(aspect);
    const double cx = s.m_cropX, cy = s.m_cropY, cw = s.m_cropW, ch = s.m_cropH;
    double num, den;
    // num to den is the shape of the crop. Aspect mode 1 takes it from the cropped pixels;
    // otherwise a set ratio is used as it stands. Without a ratio, the display aspect scaled by
    // the crop counts, or the pixel size when there is no display aspect.
    if (s.m_ratioX && s.m_ratioY) {
        if (s.m_aspectMode == 1) {
            num = w * cw;
            den = h * ch;
        } else {
            num = s.m_ratioX;
            den = s.m_ratioY;
        }
    } else if (a > 0 && b > 0) {
        num = a * cw;
        den = b * ch;
    } else {
        num = w * cw;
        den = h * ch;
    }
    if (num <= 0 || den <= 0)
        return;
    const double rc = num / den;
    // On a quarter turn the output's shape is turned as well, because the pan rectangle is applied
    // to the picture lying on its side.
    const double ro = rotated(s) ? double(m_outputHeight) / m_outputWidth
                                 : double(m_outputWidth) / m_outputHeight;
    double px = s.m_panX, py = s.m_panY, pw = s.m_panW, ph = s.m_panH;
    switch (m_panScanMode) {
    case PanScanCenter:
        // A crop wider than the output loses width on both sides, a narrower one loses height. The
        // full picture at 16 to 9 with a 640 by 480 output has rc 1.778 and ro 1.333, so pw is
        // 0.75 and px 0.125.
        if (rc >= ro) {
            pw = cw * ro / rc;
            px = cx + (cw - pw) / 2;
            py = cy;
            ph = ch;
        } else {
            ph = ch * rc / ro;
            py = cy + (ch - ph) / 2;
            px = cx;
            pw = cw;
        }
        break;
    case PanScanFitWidth:
        pw = cw;
        ph = ch * rc / ro;
        // The pan origin stays where it was, so the height may run over the lower border. Both
        // sides then shrink by the same factor: with py 0, pw 1 and ph 1.333 the result is 0.75 by
        // 1. The height case below does the same at the right border.
        if (py + ph > 1) {
            pw = cw * (1 - py) / ph;
            ph = 1 - py;
        }
        break;
    case PanScanFitHeight:
        ph = ch;
        pw = cw * ro / rc;
        if (px + pw > 1) {
            ph = ch * (1 - px) / pw;
            pw = 1 - px;
        }
        break;
    }
    // A fit to width or height counts for one calculation only; later ones centre again until the
    // mode is set anew.
    m_panScanMode = PanScanCenter;
    s.m_panX = px;
    s.m_panY = py;
    s.m_panW = pw;
    s.m_panH = ph;
}

void ZQPlayerManager::CalcCropPanScan()
{
    // The calculation resets the mode at its end, so the caller's choice is put aside, centring is
    // forced for this one run, and the choice is put back for the next fit.
    const PanScanMode kept = m_panScanMode;
    m_panScanMode = PanScanCenter;
    CalcCropPanScan(m_cropSettings);
    m_panScanMode = kept;
}

// Restores the press-time shape w0 : h0 after a pan-and-scan drag step, keeping the corner or
// edge opposite the dragged handle in place and shrinking both sides at the picture border.
void ZQPlayerManager::MoveCropPanScan()
{
    double& x = m_cropSettings.m_cropX;
    double& y = m_cropSettings.m_cropY;
    double& w = m_cropSettings.m_cropW;
    double& h = m_cropSettings.m_cropH;
    const double x0 = m_dragStartRect.x, y0 = m_dragStartRect.y, w0 = m_dragStartRect.w,
                 h0 = m_dragStartRect.h;
    // The shape is a quotient of these two sizes, so without a drag start there is nothing to
    // restore.
    if (w0 <= 0 || h0 <= 0)
        return;
    // Each anchor names the edge that stays: the bottom (else the top), the right (else the left).
    // One axis leads, the other follows at the start's shape; when the follower would leave
    // the picture, it stops at the edge and the leader is cut back to match.
    struct Axis {
        double& pos;
        double& size;
        double pos0, size0;
    };
    // The axes come in by value, but `pos` and `size` are references, so the writes reach
    // m_cropSettings. From a start of 0.4 by 0.2, a width of 0.6 asks for a height of 0.3; at y
    // 0.8 only 0.2 is left, so the height becomes 0.2 and the width goes back to 0.4.
    auto follow = [](Axis lead, Axis dep, bool depFar, bool leadFar) {
        dep.size = lead.size * dep.size0 / lead.size0;
        if (depFar) {
            dep.pos = dep.pos0 + dep.size0 - dep.size;
            // The far edge is the fixed one here, so the room ends at the picture's near border:
            // the size is at most the fixed edge's own position.
            if (dep.pos < 0) {
                lead.size = lead.size0 * (dep.pos0 + dep.size0) / dep.size0;
                if (leadFar)
                    lead.pos = lead.pos0 + lead.size0 - lead.size;
                dep.pos = 0;
                dep.size = dep.pos0 + dep.size0;
            }
        } else if (dep.pos + dep.size > 1) {
            dep.size = 1 - dep.pos;
            lead.size = dep.size * lead.size0 / dep.size0;
            if (leadFar)
                lead.pos = lead.pos0 + lead.size0 - lead.size;
        }
    };
    const Axis across{x, w, x0, w0}, down{y, h, y0, h0};
    struct Anchor {
        bool bottom, right;
        int rule; // 0: by the shape, 1: height from width, 2: width from height
    };
    // Indexed by the zones of hitTest. Entry 0 is only a filler. Zone 1, the top left corner,
    // keeps bottom and right; the side edges 3 and 6 let the height follow, the top and bottom
    // edges 7 and 8 the width. Zone 9 moves the rectangle without resizing it, so it is turned
    // away.
    static const Anchor anchors[] = {{false, false, -1}, {true, true, 0},  {false, true, 0},
                                     {false, true, 1},   {true, false, 0}, {false, false, 0},
                                     {false, false, 1},  {true, false, 2}, {false, false, 2}};
    if (m_cropDragZone < 1 || m_cropDragZone > 8)
        return;
    const Anchor& a = anchors[m_cropDragZone];
    // For a corner, the side that grew more leads. From 0.4 by 0.2 to 0.6 by 0.25, 0.6 * 0.2 is
    // more than 0.25 * 0.4, so the width leads and the height becomes 0.3. The products avoid a
    // division by a size of 0.
    const bool flat = w * h0 > h * w0;
    if (a.rule == 1 || (a.rule == 0 && flat))
        follow(across, down, a.bottom, a.right); // the height from the width
    else
        follow(down, across, a.right, a.bottom); // the width from the height
}

// Maps a mouse point to a zone: 1, 2 and 3 are the left side's top corner, bottom corner and edge,
// 4, 5 and 6 the same on the right, 7 and 8 the top and bottom edges, 9 the inside and 0 a miss.
// The rectangle is in fractions of the shown picture. The drag code and the cursor table depend on
// this numbering.
int ZQPlayerManager::hitTest(const Rect& r, int mx, int my, int left, int top, int width,
                             int height)
{
    // A box from x 0.25 with width 0.5, in a picture 640 wide placed at 40, has its edges at 200
    // and 520.
    const int l = truncated(r.x * width + left);
    const int t = truncated(r.y * height + top);
    const int b = truncated(r.h * height + t);
    const int rt = truncated(width * r.w + l);
    // Four pixels to either side count as on the line. The left side is tested before the right
    // and the top before the bottom, so in a very small box the left and top handles win.
    auto near = [](int a, int b) { return a - b <= 4 && b - a <= 4; };
    auto vertical = [&](int corner1, int corner2, int edge) {
        if (near(my, t))
            return corner1;
        if (near(my, b))
            return corner2;
        if (t < my && my < b)
            return edge;
        return 0;
    };
    if (near(mx, l))
        return vertical(1, 2, 3);
    if (near(mx, rt))
        return vertical(4, 5, 6);
    if (l < mx && mx < rt)
        return vertical(7, 8, 9);
    return 0;
}

void ZQPlayerManager::setZoneCursor(QObject* frame, int zone)
{
    // The handlers pass sender(), which is null when they were not called through a signal; then,
    // or when the sender is no widget, the cursor is left alone.
    QWidget* widget = qobject_cast<QWidget*>(frame);
    if (!widget)
        return;
    static const Qt::CursorShape shapes[] = {
        Qt::ArrowCursor,     Qt::SizeFDiagCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor,
        Qt::SizeBDiagCursor, Qt::SizeFDiagCursor, Qt::SizeHorCursor,   Qt::SizeVerCursor,
        Qt::SizeVerCursor,   Qt::SizeAllCursor};
    widget->setCursor(shapes[zone >= 0 && zone <= 9 ? zone : 0]);
}

namespace
{

// Bounds for one drag, built from the rectangle at press time. The functions take the origin as
// moved by the mouse: for the right and bottom edges too, nx is x0 plus the movement, and the edge
// itself lies at nx + w0.
struct Limits {
    double x0, y0, w0, h0;
    double left(double nx) const
    {
        return nx < 0 ? 0 : (nx > x0 + w0 - kMinEdgeGap ? x0 + w0 - kMinEdgeGap : nx);
    }
    double top(double ny) const
    {
        return ny < 0 ? 0 : (ny > y0 + h0 - kMinEdgeGap ? y0 + h0 - kMinEdgeGap : ny);
    }
    double right(double nx) const
    {
        // With x0 0.2 and w0 0.4, a move of 0.5 gives nx 0.7, which is cut to 0.6; the caller's
        // width nx + w0 - x0 is then 0.8 and ends at the border. The lower bound of -0.18 leaves a
        // width of 0.02.
        return nx + w0 > 1 ? 1 - w0 : (nx < x0 - w0 + kMinEdgeGap ? x0 - w0 + kMinEdgeGap : nx);
    }
    double bottom(double ny) const
    {
        return ny + h0 > 1 ? 1 - h0 : (ny < y0 - h0 + kMinEdgeGap ? y0 - h0 + kMinEdgeGap : ny);
    }
    static double within(double v, double hi) { return v < 0 ? 0 : (v > hi ? hi : v); }
};

} // namespace

// Starts a crop drag if the pointer hits the rectangle that is live, pan or crop. The press point
// and the rectangle are kept unchanged for the whole drag, and each move is computed from them, so
// rounding errors do not add up from step to step.
void ZQPlayerManager::mousePressEvent(QMouseEvent* event)
{
    QMediaElementWindow* window = m_originalWindow.load();
    if (!window || !event)
        return;
    const bool inForce = panScanInForce(m_cropSettings);
    const VECropSettings& s = m_cropSettings;
    const Rect r = inForce ? Rect{s.m_panX, s.m_panY, s.m_panW, s.m_panH}
                           : Rect{s.m_cropX, s.m_cropY, s.m_cropW, s.m_cropH};
    if (r.w <= kDegenerate || r.h <= kDegenerate)
        return;
    int left, top, wv, hv;
    if (!elementRect(window, left, top, wv, hv))
        return;
    const int mx = qRound(event->localPos().x()), my = qRound(event->localPos().y());
    m_cropDragZone = hitTest(r, mx, my, left, top, wv, hv);
    if (m_cropDragZone) {
        setZoneCursor(sender(), m_cropDragZone);
        m_pressX = mx;
        m_pressY = my;
        m_dragStartRect = r;
    }
}

void ZQPlayerManager::mouseMoveEvent(QMouseEvent* event)
{
    QMediaElementWindow* window = m_originalWindow.load();
    if (!window || !event)
        return;
    QObject* frame = sender();
    setZoneCursor(frame, 0);
    int left, top, wv, hv;
    // Before the first layout there is no picture to map the mouse onto.
    if (!elementRect(window, left, top, wv, hv))
        return;
    const int mx = qRound(event->localPos().x()), my = qRound(event->localPos().y());
    VECropSettings& s = m_cropSettings;
    const bool inForce = panScanInForce(s);
    // No drag is running, so the pointer only gets the cursor of the handle beneath it and no
    // setting changes.
    if (m_cropDragZone == 0) {
        const Rect r = inForce ? Rect{s.m_panX, s.m_panY, s.m_panW, s.m_panH}
                               : Rect{s.m_cropX, s.m_cropY, s.m_cropW, s.m_cropH};
        if (r.w <= kDegenerate || r.h <= kDegenerate)
            return;
        if (const int zone = hitTest(r, mx, my, left, top, wv, hv))
            setZoneCursor(frame, zone);
        return;
    }
    const Limits lim{m_dragStartRect.x, m_dragStartRect.y, m_dragStartRect.w, m_dragStartRect.h};
    const double x0 = lim.x0, y0 = lim.y0, w0 = lim.w0, h0 = lim.h0;
    // Back to the rectangle of the press before the new movement is added. A zone that moves just
    // one edge leaves the other values at their start, which is why all four are reset.
    s.m_cropX = x0;
    s.m_cropY = y0;
    s.m_cropW = w0;
    s.m_cropH = h0;
    // The movement in pixels becomes a fraction of the shown picture: 64 pixels in a width of 640
    // are 0.1.
    const double nx = x0 + double(mx - m_pressX) / wv;
    const double ny = y0 + double(my - m_pressY) / hv;
    int minW = kMinCropPixels, minH = kMinCropPixels;
    if (inForce) {
        if (rotated(s))
            minH = hv * 20 / wv;
        else
            minW = wv * 20 / hv;
    }
    setZoneCursor(frame, m_cropDragZone);
    double& x = s.m_cropX;
    double& y = s.m_cropY;
    double& w = s.m_cropW;
    double& h = s.m_cropH;
    // Each handle moves its own edges and keeps the opposite ones: at the left and top the origin
    // moves and the size makes up the difference, at the right and bottom only the size changes.
    // Zone 9 shifts the origin and stops at the borders with the size unchanged.
    switch (m_cropDragZone) {
    case 1:
        x = lim.left(nx);
        y = lim.top(ny);
        w = x0 + w0 - x;
        h = y0 + h0 - y;
        break;
    case 2:
        x = lim.left(nx);
        w = x0 + w0 - x;
        h = lim.bottom(ny) + h0 - y0;
        break;
    case 3:
        x = lim.left(nx);
        w = x0 + w0 - x;
        break;
    case 4:
        y = lim.top(ny);
        w = lim.right(nx) + w0 - x0;
        h = y0 + h0 - y;
        break;
    case 5:
        w = lim.right(nx) + w0 - x0;
        h = lim.bottom(ny) + h0 - y0;
        break;
    case 6:
        w = lim.right(nx) + w0 - x0;
        break;
    case 7:
        y = lim.top(ny);
        h = y0 + h0 - y;
        break;
    case 8:
        h = lim.bottom(ny) + h0 - y0;
        break;
    case 9:
        x = Limits::within(nx, 1 - w0);
        y = Limits::within(ny, 1 - h0);
        break;
    default:
        break;
    }
    const int zone = m_cropDragZone;
    // The minimum applies after the movement: 20 pixels in a width of 640 set w to 0.03125. For a
    // handle at the left or top the origin is set again too, otherwise the opposite edge would be
    // pushed away.
    if (wv * w <= minW) {
        w = double(minW) / wv;
        if (zone == 1 || zone == 2 || zone == 3)
            x = x0 + w0 - w;
    }
    if (hv * h <= minH) {
        h = double(minH) / hv;
        if (zone == 1 || zone == 4 || zone == 7)
            y = y0 + h0 - h;
    }
    // Runs after the minimum sizes, because it derives one side from the other and needs their
    // final values.
    if (s.m_pad != 0 && s.m_cropMode == 1 && (s.m_aspectMode == 0 || s.m_aspectMode == 1))
        MoveCropPanScan();
    // The pan rectangle follows the dragged one exactly. This lets the push below go without a new
    // fit, and the next press finds the rectangle where it was left.
    s.m_panX = s.m_cropX;
    s.m_panY = s.m_cropY;
    s.m_panW = s.m_cropW;
    s.m_panH = s.m_cropH;
    // In these modes the free drag decides the shape, so the record goes to crop mode 0. Aspect
    // mode 1 takes its ratio from the pixel size of the new crop; aspect mode 0 sets it to 0 by 0.
    if (s.m_aspectMode == 1 || (s.m_aspectMode == 0 && s.m_pad == 0)) {
        const unsigned long long size = hasHandle() ? m_player->GetVideoSize_Player() : 0;
        const unsigned long long crop =
            ZQPlayerClass::getCropSize(s.m_cropX, s.m_cropY, s.m_cropW, s.m_cropH,
                                       PackedPair::low(size), PackedPair::high(size));
        s.m_cropMode = 0;
        s.m_ratioX = s.m_aspectMode == 1 ? PackedPair::low(crop) : 0;
        s.m_ratioY = s.m_aspectMode == 1 ? PackedPair::high(crop) : 0;
    }
    emit emitCropAreaChange(m_cropSettings);
    cropSettings(m_cropSettings);
    showEditedPicture();
}

void ZQPlayerManager::mouseReleaseEvent(QMouseEvent*)
{
    // The last move has already stored and pushed the crop, so only the drag state has to end.
    m_cropDragZone = 0;
}

bool ZQPlayerManager::captureImage(QString path, QString format)
{
    if (!hasHandle())
        return false;
    unsigned char* block = m_player->CaptureVideoImage_Player(0, 0, 0);
    if (!block)
        return false;
    quint32 bytes = 0;
    // The length of the image is a 32-bit value at offset 2 of the block, copied out because that
    // address is not aligned for a direct read.
    std::memcpy(&bytes, block + 2, sizeof bytes);
    QImage image;
    image.loadFromData(block, int(bytes));
    const QByteArray name = format.toLower().toUtf8();
    // Saves in the format named by the caller, with the default quality. An image that could not
    // be decoded is null and makes the save return false; the block is released either way.
    const bool saved = image.save(path, name.constData(), -1);
    m_player->FreeVideoImage_Player(block);
    return saved;
}

// ---- watermark dragging ------------------------------------------------------------------------

void ZQPlayerManager::mouseWatermarkPressEvent(QMouseEvent* event)
{
    // The layer lying on top is asked first, and the other gets the press only if that one was
    // missed. Where text and picture overlap, the visible one is therefore grabbed.
    if (m_currentWatermark.m_textPart.m_topmost != 0) {
        if (!WatermarkTextDown(event))
            WatermarkImageDown(event);
    } else if (!WatermarkImageDown(event)) {
        WatermarkTextDown(event);
    }
}

void ZQPlayerManager::mouseWatermarkMoveEvent(QMouseEvent* event)
{
    // The size queries and the push during a move concern the slot selected in the player, so the
    // slot being edited is selected again if another was used since.
    if (m_currentWatermarkIndex != m_playerWatermarkIndex) {
        m_playerWatermarkIndex = m_currentWatermarkIndex;
        if (m_player)
            m_player->SetWatermarkIndex_Player(unsigned(m_currentWatermarkIndex));
    }
    if (m_currentWatermark.m_textPart.m_topmost != 0) {
        if (!WatermarkTextMove(event))
            WatermarkImageMove(event);
    } else if (!WatermarkImageMove(event)) {
        WatermarkTextMove(event);
    }
}

void ZQPlayerManager::mouseWatermarkReleaseEvent(QMouseEvent* event)
{
    setCurrentWatermarkSettingsNotSource(m_currentWatermark, m_currentWatermarkIndex, true);
    // Both layers are told, because the release does not say which one was dragged; a layer whose
    // zone is 0 does nothing.
    WatermarkTextUp(event);
    WatermarkImageUp(event);
}

bool ZQPlayerManager::WatermarkTextDown(QMouseEvent* event)
{
    return watermarkDown(event, true);
}

bool ZQPlayerManager::WatermarkImageDown(QMouseEvent* event)
{
    return watermarkDown(event, false);
}

bool ZQPlayerManager::WatermarkTextMove(QMouseEvent* event)
{
    return watermarkMove(event, true);
}

bool ZQPlayerManager::WatermarkImageMove(QMouseEvent* event)
{
    return watermarkMove(event, false);
}

bool ZQPlayerManager::WatermarkTextUp(QMouseEvent*)
{
    return watermarkUp(true);
}

bool ZQPlayerManager::WatermarkImageUp(QMouseEvent*)
{
    return watermarkUp(false);
}

bool ZQPlayerManager::watermarkDown(QMouseEvent* event, bool text)
{
    QMediaElementWindow* window = m_previewWindow.load();
    VEWatermarkTextPart& t = m_currentWatermark.m_textPart;
    VEWatermarkImagePart& i = m_currentWatermark.m_imagePart;
    // A part without a border cannot be dragged. Returning false lets the caller offer the press
    // to the other layer.
    if (!window || !m_player || !event || (text ? t.m_border : i.m_border) == 0)
        return false;
    const double w =
        text ? m_player->GetWatermarkTextWidth_Player() : m_player->GetWatermarkImageWidth_Player();
    const double h = text ? m_player->GetWatermarkTextHeight_Player()
                          : m_player->GetWatermarkImageHeight_Player();
    if (w <= kDegenerate || h <= kDegenerate)
        return false;
    int left, top, wv, hv;
    if (!elementRect(window, left, top, wv, hv))
        return false;
    // Position from the record, size from the player: the size depends on font, scale and picture
    // and is known only once drawn.
    const Rect box{text ? t.m_posX : i.m_posX, text ? t.m_posY : i.m_posY, w, h};
    const int mx = qRound(event->localPos().x()), my = qRound(event->localPos().y());
    int& zone = text ? m_textDragZone : m_imageDragZone;
    zone = hitTest(box, mx, my, left, top, wv, hv);
    if (!zone)
        return false;
    setZoneCursor(sender(), zone);
    // The grabbed layer comes to the top: 1 puts the text above the picture, 0 below it. The
    // following moves are then offered to this layer first.
    t.m_topmost = text ? 1 : 0;
    m_pressX = mx;
    m_pressY = my;
    m_dragStartRect = box;
    m_dragStartScaleX = text ? t.m_scaleX : i.m_scaleX;
    m_dragStartScaleY = text ? t.m_scaleY : i.m_scaleY;
    return true;
}

bool ZQPlayerManager::watermarkMove(QMouseEvent* event, bool text)
{
    QMediaElementWindow* window = m_previewWindow.load();
    VEWatermarkTextPart& t = m_currentWatermark.m_textPart;
    VEWatermarkImagePart& i = m_currentWatermark.m_imagePart;
    if (!m_player || !window || !event || (text ? t.m_border : i.m_border) == 0)
        return false;
    QObject* frame = sender();
    int left, top, wv, hv;
    const int mx = qRound(event->localPos().x()), my = qRound(event->localPos().y());
    const int zone = text ? m_textDragZone : m_imageDragZone;
    // Hovering only. A hit returns true so that the caller does not ask the other layer, which
    // would set the cursor back to the arrow.
    if (zone == 0) {
        const double w = text ? m_player->GetWatermarkTextWidth_Player()
                              : m_player->GetWatermarkImageWidth_Player();
        const double h = text ? m_player->GetWatermarkTextHeight_Player()
                              : m_player->GetWatermarkImageHeight_Player();
        setZoneCursor(frame, 0);
        if (w <= kDegenerate || h <= kDegenerate || !elementRect(window, left, top, wv, hv))
            return false;
        const Rect box{text ? t.m_posX : i.m_posX, text ? t.m_posY : i.m_posY, w, h};
        const int found = hitTest(box, mx, my, left, top, wv, hv);
        if (!found)
            return false;
        setZoneCursor(frame, found);
        return true;
    }
    if (!elementRect(window, left, top, wv, hv))
        return false;
    const Limits lim{m_dragStartRect.x, m_dragStartRect.y, m_dragStartRect.w, m_dragStartRect.h};
    const double x0 = lim.x0, y0 = lim.y0, w0 = lim.w0, h0 = lim.h0;
    double nx = x0 + double(mx - m_pressX) / wv;
    double ny = y0 + double(my - m_pressY) / hv;
    setZoneCursor(frame, zone);
    // The zones are split into sides; a corner sets two of these flags, an edge one, and the
    // inside none.
    const bool leftEdge = zone == 1 || zone == 2 || zone == 3;
    const bool rightEdge = zone == 4 || zone == 5 || zone == 6;
    const bool topEdge = zone == 1 || zone == 4 || zone == 7;
    const bool bottomEdge = zone == 2 || zone == 5 || zone == 8;
    if (leftEdge)
        nx = lim.left(nx);
    else if (rightEdge)
        nx = lim.right(nx);
    if (topEdge)
        ny = lim.top(ny);
    else if (bottomEdge)
        ny = lim.bottom(ny);
    double& px = text ? t.m_posX : i.m_posX;
    double& py = text ? t.m_posY : i.m_posY;
    unsigned int& sx = text ? t.m_scaleX : i.m_scaleX;
    unsigned int& sy = text ? t.m_scaleY : i.m_scaleY;
    auto percent = [](double v) { return unsigned(v + 0.5); };
    if (zone == 9) {
        px = Limits::within(nx, 1 - w0);
        py = Limits::within(ny, 1 - h0);
    } else {
        // Size is changed through the scale, always from the scale at press time. With w0 0.4 and
        // scale 100, a left edge moved in by 0.1 gives 75, and a right edge moved out by 0.2 gives
        // 150. The left and top handles also move the origin, so the opposite edge stays in place.
        if (leftEdge) {
            px = nx;
            sx = percent((1 - (nx - x0) / w0) * m_dragStartScaleX);
        } else if (rightEdge) {
            sx = percent(((nx - x0) / w0 + 1) * m_dragStartScaleX);
        }
        if (topEdge) {
            py = ny;
            sy = percent((1 - (ny - y0) / h0) * m_dragStartScaleY);
        } else if (bottomEdge) {
            sy = percent(((ny - y0) / h0 + 1) * m_dragStartScaleY);
        }
    }
    // Pushed without its sources, so no file is read per mouse step. The refresh brings back the
    // drawn size, and the record signalled next already contains it.
    setCurrentWatermarkSettingsNotSource(m_currentWatermark, m_currentWatermarkIndex, true);
    emit emitWatermarkSettingChange(m_currentWatermark, m_currentWatermarkIndex);
    return true;
}

bool ZQPlayerManager::watermarkUp(bool text)
{
    int& zone = text ? m_textDragZone : m_imageDragZone;
    if (zone != 0) {
        // Cleared before the push, so listeners called from it already see the drag as finished.
        // Without a drag nothing is pushed.
        zone = 0;
        setCurrentWatermarkSettingsNotSource(m_currentWatermark, m_currentWatermarkIndex, true);
    }
    return true;
}
