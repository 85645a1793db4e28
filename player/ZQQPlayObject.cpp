/*
 * Drives one player of the codec library and reports its progress through signals. openMedia
 * closes the old file, lets a listener swap the video window, opens the new file and registers the
 * frame callback. From then on the library calls DrawVideoFrame on its own thread, while three
 * timers poll for position, still picture and sound wave. The two threads share the window pointer
 * and the count of pending time checks, both atomic. m_state is 1 when playing, 2 paused, 3 played
 * to the end, 4 stopped or not opened, and 5 when play was refused.
 */
#include "ZQQPlayObject.h"

#include <QFileInfo>
#include <QMetaMethod>
#include <QTimer>
#include <QtEndian>

#include "LanguageLookup.h"
#include "PlayerLog.h"
#include "QConverterOperate.h"
#include "TimeText.h"
#include "VideoImageWindow.h"
#include "wycodec.h"

namespace
{

constexpr int kPositionMs = 100;
constexpr int kScreenMs = 50;
constexpr int kWaveMs = 50;
constexpr wyc_time kClockInterval = 50000;

QString clockText(unsigned long long us)
{
    return TimeText::hms(us);
}

// Turns a null pointer into an empty string, so callers need only test isEmpty.
QString text(const char* s)
{
    return s ? QString::fromUtf8(s) : QString();
}

// The table name of a language code, or the code itself when the table has none.
QString languageName(const char* code)
{
    if (const wchar_t* name = lookup2(code))
        return QString::fromWCharArray(name);
    return QString::fromUtf8(code);
}

} // namespace

// The user pointer is the object given when the callback was registered. The result goes back to
// the library: 1 for a picture passed on to the window, 0 otherwise.
unsigned VideoFrameLoop(void* user, void* frame)
{
    auto* engine = static_cast<ZQQPlayObject*>(user);
    return engine ? engine->DrawVideoFrame(frame) : 0;
}

ZQQPlayObject::ZQQPlayObject(QObject* parent) : QObject(parent)
{
    InitPlay();
}

ZQQPlayObject::~ZQQPlayObject()
{
    if (m_player) {
        // Close and destroy return once no frame callback runs.
        wyc_player_close(m_player);
        wyc_player_destroy(m_player);
        m_player = nullptr;
    }
    for (QTimer** t : {&m_screenTimer, &m_positionTimer, &m_waveTimer}) {
        (*t)->stop();
        // Deleting a child takes it off its parent's list, so QObject's destructor does not free
        // the timers a second time.
        delete *t;
        *t = nullptr;
    }
}

void ZQQPlayObject::InitPlay()
{
    m_player = wyc_player_create(WYC_CREATE_DEFAULT);
    if (!m_player)
        qCWarning(lcPlayer) << "the codec library made no player";
    // The timers are made even when the library gave no player, because the destructor stops them
    // without a test.
    m_positionTimer = new QTimer(this);
    m_screenTimer = new QTimer(this);
    m_waveTimer = new QTimer(this);
    connect(m_positionTimer, &QTimer::timeout, this, &ZQQPlayObject::UpdateTime);
    connect(m_screenTimer, &QTimer::timeout, this, &ZQQPlayObject::UpdataScreen);
    connect(m_waveTimer, &QTimer::timeout, this, &ZQQPlayObject::OnAudioDataTime);
    const QString device = QConverterOperate::getAudioDeviceName();
    if (m_player && !device.isEmpty())
        wyc_player_set_audio_device(m_player, device.toUtf8().constData());
}

// The window is not owned here. The atomic store makes the next DrawVideoFrame use the new window,
// but it does not wait for a callback that is still drawing into the old one; closing the player
// does.
void ZQQPlayObject::SetPlayWindows(VideoImageWindow* window)
{
    m_videoWindow.store(window);
}

bool ZQQPlayObject::SetPlayFile(QString path, unsigned width, unsigned height)
{
    return openMedia(&path, nullptr, width, height);
}

bool ZQQPlayObject::SetPlayFileStream(void* stream, unsigned width, unsigned height)
{
    return openMedia(nullptr, stream, width, height);
}

// A non-null path selects the file and otherwise the stream is opened. The window pointer is
// loaded again after the refresh signal, because a listener may have replaced the window while
// answering it.
bool ZQQPlayObject::openMedia(const QString* path, void* stream, unsigned width, unsigned height)
{
    if (!m_player)
        return false;
    // The owner deletes the old video window while answering the refresh below: no
    // callback may run then, whether or not the last file played to the end. A close
    // returns once none runs; a stop would first decode the old file's first picture
    // again, and the open below closes the old file anyway.
    if (m_bMediaOpen) {
        wyc_player_close(m_player);
        m_bMediaOpen = false;
    }
    emit emitRefreshPlayView();
    const int opened =
        path ? wyc_player_open(m_player, path->toUtf8().constData(), width, height, 0, 0)
             : wyc_player_open_stream(m_player, stream, width, height, 0, 0);
    // A failed open also goes through reportStart, so listeners receive emitPlayFinish as well as
    // the false result.
    if (!opened) {
        m_bMediaOpen = false;
        m_state = 4;
        wyc_player_stop(m_player);
        stopAllTimers();
        reportStart();
        if (VideoImageWindow* w = m_videoWindow.load())
            w->setHidden(true);
        return false;
    }
    m_bMediaOpen = true;
    wyc_player_set_time_interval(m_player, kClockInterval);
    ResizeVideoWindow(m_bKeepScale);
    // The level is kept here and applied again, so one set before this open, or while another file
    // was playing, still holds.
    wyc_player_set_audio_volume(m_player, (unsigned long long)(int)m_volume);
    ShowTime(0);
    // Until playback starts, this timer keeps asking for the current picture; OnPlayVideo stops
    // it.
    m_screenTimer->start(kScreenMs);
    if (VideoImageWindow* w = m_videoWindow.load())
        w->resetOpenGl();
    wyc_player_set_video_frame_callback(m_player, &VideoFrameLoop, this);
    IsNoVideoSet();
    // The cover costs one more open of the file and a decode: only for a listener.
    if (path && isSignalConnected(QMetaMethod::fromSignal(&ZQQPlayObject::emitCoverImage)))
        emit emitCoverImage(getCoverImage(*path));
    return true;
}

// A file with both video and sound counts as video. The flag later decides whether OnPlayVideo
// starts the wave timer or shows the video window.
void ZQQPlayObject::IsNoVideoSet()
{
    if (wyc_player_has_video(m_player)) {
        emit emitIsHaveVideo(true);
        m_bAudioOnly = false;
    } else if (wyc_player_has_audio(m_player)) {
        emit emitIsHaveVideo(false);
        m_bAudioOnly = true;
    }
}

void ZQQPlayObject::InitPlayViewParameter()
{
    if (!m_player)
        return;
    wyc_player_set_video_frame_callback(m_player, &VideoFrameLoop, this);
    if (VideoImageWindow* w = m_videoWindow.load())
        w->resetOpenGl();
}

// Reads the tracks through a separate info object, so the playing file is not disturbed. Entries
// are appended to the caller's lists, and the subtitle items are allocated with new and left to
// the caller. If the file cannot be opened, the lists and info stay as they were.
void ZQQPlayObject::getSubltListOrAudioList(QList<subltItemInfo*>& subtitles, QStringList& audios,
                                            SubtitleValue_Info& info, QString path)
{
    wyc_info* mi = wyc_info_create(WYC_CREATE_DEFAULT);
    if (!mi)
        return;
    if (!wyc_info_open(mi, path.toUtf8().constData())) {
        wyc_info_destroy(mi);
        return;
    }
    const unsigned audioCount = wyc_info_get_audio_count(mi);
    for (unsigned i = 0; i < audioCount; ++i) {
        wyc_info_set_audio_index(mi, int(i));
        QString label;
        const char* code = wyc_info_audio_get_language(mi);
        if (code && *code) {
            label = languageName(code);
            if (label.isEmpty())
                label = QStringLiteral("Undefined");
        }
        // The brackets hold the track's title or, without one, the codec name. A track with no
        // language code has only the bracketed part.
        const QString title = text(wyc_info_audio_get_title(mi));
        label += QStringLiteral("(%1)").arg(
            !title.isEmpty() ? title : text(wyc_info_audio_get_codec_name(mi)));
        audios.append(label);
    }

    const unsigned subtitleCount = wyc_info_get_subtitle_count(mi);
    info.m_subtitleCount = int(subtitleCount);
    if (subtitleCount > 0) {
        // This entry takes place 0, so embedded track i lands at place i + 1 and external files
        // follow. With two embedded tracks, places 1 and 2 are theirs and the first external file
        // is at 3; setSubtitle depends on this order.
        subtitles.append(new subltItemInfo{"No Subtitle", std::string()});
        for (unsigned i = 0; i < subtitleCount; ++i) {
            wyc_info_set_subtitle_index(mi, int(i));
            QString label;
            const char* code = wyc_info_subtitle_get_language(mi);
            if (code && *code)
                label += QStringLiteral("%1 ").arg(languageName(code));
            const QString title = text(wyc_info_subtitle_get_title(mi));
            if (!title.isEmpty())
                label += QStringLiteral("(%1)").arg(title);
            const QString codec = text(wyc_info_subtitle_get_codec_name(mi));
            if (!codec.isEmpty())
                label += QStringLiteral("(%1)").arg(codec);
            subtitles.append(new subltItemInfo{label.toStdString(), std::string()});
        }
        // External subtitle files named like the media file.
        static const char* const kSuffixes[] = {"ass", "ssa",  "srt", "idx", "sub",
                                                "smi", "sami", "sup", "vtt", "lrc"};
        // Paired with kSuffixes by index: a suffix added there needs its label at the same place
        // here.
        static const char* const kTypes[] = {"ASS", "SSA",  "SRT", "VOBSUB", "SUB",
                                             "SMI", "SAMI", "SUP", "WEBVTT", "LRC"};
        const int dot = path.lastIndexOf(QLatin1Char('.'));
        // The dot is kept, so "film.mkv" gives "film." and the first candidate is "film.ass".
        const QString base = dot >= 0 ? path.left(dot + 1) : path + QLatin1Char('.');
        for (size_t k = 0; k < sizeof(kSuffixes) / sizeof(kSuffixes[0]); ++k) {
            const QString candidate = base + QLatin1String(kSuffixes[k]);
            if (!QFileInfo::exists(candidate))
                continue;
            const QString name =
                QStringLiteral("(%1)[%2]")
                    .arg(QFileInfo(candidate).baseName(), QLatin1String(kTypes[k]));
            subtitles.append(new subltItemInfo{name.toStdString(), candidate.toStdString()});
        }
    }
    wyc_info_close(mi);
    wyc_info_destroy(mi);
}

// Choice 0 becomes index -1, no subtitle, and choice 1 becomes the first embedded track. With a
// count of 2, choice 3 is past the embedded tracks and loads the external file instead.
void ZQQPlayObject::setSubtitle(SubtitleValue_Info info)
{
    if (!m_player)
        return;
    wyc_player_set_audio_index(m_player, info.m_audioIndex);
    if (info.m_subtitleChoice <= info.m_subtitleCount)
        wyc_player_set_subtitle_index(m_player, info.m_subtitleChoice - 1);
    else
        wyc_player_set_subtitle_file(m_player, info.m_subtitleFile.c_str());
}

// True means "not playing" in a wide sense: it also covers no player, no open file, a stopped
// player and one that has reached the end.
bool ZQQPlayObject::IsPause()
{
    if (!m_player || !m_bMediaOpen || wyc_player_is_completed(m_player) ||
        wyc_player_is_stopped(m_player))
        return true;
    return wyc_player_is_paused(m_player) != 0;
}

// Runs on the library's thread, so it touches no widgets beyond the window's two picture methods.
// BGRA has one plane and YUV420P three, each with its own stride; other formats are turned down
// with 0.
unsigned ZQQPlayObject::DrawVideoFrame(void* frame)
{
    VideoImageWindow* window = m_videoWindow.load();
    if (!window)
        return 0;
    const int format = wyc_frame_get_video_format(frame);
    const int width = wyc_frame_get_video_width(frame);
    const int height = wyc_frame_get_video_height(frame);
    if (format == WYC_PIXFMT_BGRA) {
        window->showImage(wyc_frame_get_video_data(frame, 0), unsigned(width), unsigned(height),
                          unsigned(wyc_frame_get_video_stride(frame, 0)));
    } else if (format == WYC_PIXFMT_YUV420P) {
        unsigned char* planes[3];
        int strides[3];
        for (unsigned i = 0; i < 3; ++i) {
            planes[i] = wyc_frame_get_video_data(frame, i);
            strides[i] = wyc_frame_get_video_stride(frame, i);
        }
        window->showYUVImage(planes, width, height, strides);
    } else {
        return 0;
    }
    // The library's calls wait while a callback runs: the position is read on the
    // user-interface thread instead.
    if (takeTimeCheck())
        QMetaObject::invokeMethod(
            this, [this] { pictureShown(); }, Qt::QueuedConnection);
    return 1;
}

// Arms two checks, one for each of the next two pictures. Callers do this before the seek or step,
// since the library may deliver a picture before that call returns.
void ZQQPlayObject::askTimeChecks()
{
    // The picture being drawn as the seek is asked for may be the old one: the next
    // brings the one the seek landed on.
    if (m_state != 1)
        m_timeChecks.store(2);
}

// Takes one check if there is one: 2 becomes 1, 1 becomes 0, and 0 stays 0 and gives false. A
// failed exchange reloads the count, so a new request stored meanwhile by the other thread is not
// overwritten. On success the variable still holds the old count, which is why testing it for more
// than zero tells the outcome.
bool ZQQPlayObject::takeTimeCheck()
{
    int left = m_timeChecks.load();
    while (left > 0 && !m_timeChecks.compare_exchange_weak(left, left - 1)) {
    }
    return left > 0;
}

void ZQQPlayObject::pictureShown()
{
    // While playing the position timer keeps the text; a stopped player's seek may land on
    // a picture after its target, which the text follows.
    if (!m_player || !m_bMediaOpen || m_state == 1)
        return;
    const unsigned long long position = wyc_player_get_play_time(m_player);
    if (position != m_shownTime)
        ShowTime(position);
}

void ZQQPlayObject::setSoundVolume(int value)
{
    m_volume = float(value);
    if (m_player)
        wyc_player_set_audio_volume(m_player, (unsigned long long)value);
}

// The fraction runs from 0 to 1 of the duration: 0.25 of 80000000 seeks to 20000000. The target is
// shown at once, and pictureShown corrects it if the picture lands elsewhere.
void ZQQPlayObject::ProgressValueChange(double fraction)
{
    if (!m_player)
        return;
    const wyc_time target = wyc_time(double(wyc_player_get_duration(m_player)) * fraction);
    askTimeChecks();
    wyc_player_seek(m_player, target);
    ShowTime(target);
}

// Leaves early without a signal when there is nothing to stop, when the file has already played
// out, or when the library refuses. closePlay therefore reports the start itself, and after a
// successful stop listeners hear emitPlayFinish twice.
void ZQQPlayObject::OnBtnStop()
{
    if (!m_player)
        return;
    if (!wyc_player_has_video(m_player) && !wyc_player_has_audio(m_player))
        return;
    if (wyc_player_is_completed(m_player))
        return;
    if (!wyc_player_stop(m_player)) {
        qCDebug(lcPlayer) << "error :---------Stop Fail--------";
        return;
    }
    m_state = 4;
    reportStart();
    stopAllTimers();
    // A null buffer of length 0 tells listeners that the wave has ended; pause, close and the end
    // of the file send the same.
    emit emitAudioData(nullptr, 0);
    if (VideoImageWindow* w = m_videoWindow.load())
        w->setHidden(true);
}

void ZQQPlayObject::closePlay()
{
    if (m_player) {
        OnBtnStop();
        wyc_player_close(m_player);
        m_bMediaOpen = false;
    }
    reportStart();
    emit emitClosePlay();
    emit emitAudioData(nullptr, 0);
}

void ZQQPlayObject::OnPlayVideo()
{
    if (!m_player)
        return;
    if (!wyc_player_has_video(m_player) && !wyc_player_has_audio(m_player)) {
        reportStart();
        return;
    }
    // UpdateTime normally stops a finished file on its next tick; this covers a play request that
    // comes before that tick.
    if (wyc_player_is_completed(m_player))
        wyc_player_stop(m_player);
    if (!wyc_player_play(m_player)) {
        // The bar already shows Pause (StartPlay, or its own toggle): put it back.
        m_state = 5;
        emit emitPlayState(false);
        return;
    }
    m_state = 1;
    if (m_bAudioOnly)
        m_waveTimer->start(kWaveMs);
    else if (VideoImageWindow* w = m_videoWindow.load())
        w->setHidden(false);
    // The two timers change places: the screen timer serves a still picture and the position timer
    // a running one. OnPauseVideo swaps them back.
    m_screenTimer->stop();
    m_positionTimer->start(kPositionMs);
}

// If the library refuses to pause, state and timers stay as they are and playback goes on being
// reported.
void ZQQPlayObject::OnPauseVideo()
{
    if (!m_player || !wyc_player_pause(m_player))
        return;
    m_state = 2;
    m_screenTimer->start(kScreenMs);
    m_positionTimer->stop();
    m_waveTimer->stop();
    emit emitAudioData(nullptr, 0);
}

// The signal goes out first so that, when play is refused, the false sent by OnPlayVideo comes
// last and stands.
void ZQQPlayObject::StartPlay()
{
    emit emitPlayState(true);
    OnPlayVideo();
}

void ZQQPlayObject::pausePlay()
{
    emit emitPlayState(false);
    OnPauseVideo();
}

// Remembers the choice for the next open. With it set, the file's display aspect shapes the
// picture, or its pixel size when no aspect is given. A 720 x 576 file marked 16:9 is fitted as
// 16:9 with the choice set and as 5:4 without. The window ignores zero sizes, so a file without
// video does not move the surface.
void ZQQPlayObject::ResizeVideoWindow(bool keepScale)
{
    m_bKeepScale = keepScale;
    VideoImageWindow* window = m_videoWindow.load();
    if (!m_player || !window)
        return;
    const int w = wyc_player_get_video_width(m_player);
    const int h = wyc_player_get_video_height(m_player);
    if (!keepScale) {
        window->setVideoSize(w, h);
        return;
    }
    const int ax = wyc_player_get_video_aspect_x(m_player);
    const int ay = wyc_player_get_video_aspect_y(m_player);
    if (ax != 0 && ay != 0)
        window->setVideoScale(ax, ay);
    else
        window->setVideoScale(w, h);
}

// The pause must come before askTimeChecks, which does nothing while the state is still playing.
void ZQQPlayObject::frameStep(int direction)
{
    if (!m_player)
        return;
    emit emitPlayState(false);
    OnPauseVideo();
    askTimeChecks();
    wyc_player_frame_step(m_player, direction);
    UpdateTime();
}

void ZQQPlayObject::videoFrameStepUp()
{
    frameStep(1);
}

void ZQQPlayObject::videoFrameStepDown()
{
    frameStep(-1);
}

bool ZQQPlayObject::Screenshots(QString outPath)
{
    if (!m_player)
        return false;
    unsigned char* bmp = wyc_player_capture_video_image(m_player, 0, 0, 0);
    if (!bmp)
        return false;
    // The buffer comes without a length. A BMP file header stores the file size in bytes 2 to 5,
    // lowest byte first.
    const quint32 size = qFromLittleEndian<quint32>(bmp + 2);
    QImage image;
    bool saved = false;
    if (image.loadFromData(bmp, int(size)))
        saved = image.save(outPath, "PNG", -1);
    // May be freed here because QImage has decoded the data into memory of its own.
    wyc_player_free_video_image(m_player, bmp);
    if (!saved)
        qCDebug(lcPlayer) << "snapshot not written:" << outPath;
    return saved;
}

// Prefers the cover stored in the file's metadata and takes a picture from the video only when
// there is none. The result is a null image when neither can be read, so callers should test
// isNull.
QImage ZQQPlayObject::getCoverImage(QString filePath)
{
    QImage image;
    wyc_info* info = wyc_info_create(WYC_CREATE_DEFAULT);
    if (!info)
        return image;
    if (wyc_info_open(info, filePath.toUtf8().constData())) {
        const void* value = wyc_info_get_metadata(info, WYC_KEY_COVER_IMAGE);
        if (value) {
            image.loadFromData(wyc_blob_get_data(value), int(wyc_blob_get_size(value)));
        } else if (wyc_info_has_video(info)) {
            unsigned char* pic = wyc_info_get_video_image(info, 0, 1, 0, 0, 0);
            if (pic)
                image.loadFromData(pic, int(wyc_image_get_size(pic)));
            wyc_info_free_video_image(info, pic);
        }
    }
    wyc_info_close(info);
    wyc_info_destroy(info);
    return image;
}

void ZQQPlayObject::beginAsyncSeek()
{
    if (m_player)
        wyc_player_begin_async_seek(m_player, 2000000);
}

void ZQQPlayObject::endAsyncSeek()
{
    if (m_player)
        wyc_player_end_async_seek(m_player);
}

// Called by the position timer and after a frame step. The end of the file is noticed here by
// polling, not by a callback: the player is stopped, listeners are sent back to the start, and the
// screen timer takes over to keep a still picture up. A position of 0 is skipped without a report.
void ZQQPlayObject::UpdateTime()
{
    if (!m_player)
        return;
    if (wyc_player_is_completed(m_player)) {
        m_state = 3;
        wyc_player_stop(m_player);
        m_waveTimer->stop();
        emit emitAudioData(nullptr, 0);
        m_positionTimer->stop();
        reportStart();
        m_screenTimer->start(kScreenMs);
        return;
    }
    const wyc_time duration = wyc_player_get_duration(m_player);
    const wyc_time position = wyc_player_get_play_time(m_player);
    if (position == 0)
        return;
    // A stream without a known length has no fraction to show.
    emit emitPlayPro(duration ? double(position) / double(duration) : 0.0);
    ShowTime(position);
    if (VideoImageWindow* w = m_videoWindow.load())
        w->update();
}

// While playback is halted this brings the picture back after the window has been repainted black.
void ZQQPlayObject::UpdataScreen()
{
    if (m_player && wyc_player_has_video(m_player))
        wyc_player_show_video_frame(m_player);
}

void ZQQPlayObject::OnAudioDataTime()
{
    if (!m_player)
        return;
    unsigned char* data = wyc_player_get_audio_wave_data(m_player, 1);
    if (data) {
        // Read from offset 24, where a plain WAV header keeps the sample rate; 44100 is passed on
        // as 22050.
        const quint32 rate = qFromLittleEndian<quint32>(data + 24);
        emit emitAudioData(data, int(rate >> 1));
    }
    // The buffer is released as soon as the signal returns, so a receiver must be connected
    // directly and copy whatever it wants to keep.
    wyc_player_free_audio_wave_data(m_player, data);
}

void ZQQPlayObject::VideoFinished()
{
    reportStart();
}

QString ZQQPlayObject::formatTimeText(unsigned long long time, unsigned long long duration)
{
    return QStringLiteral("%1 / %2").arg(clockText(time), clockText(duration));
}

// Keeps the shown time so that pictureShown can skip an unchanged position, then sends it both as
// text and as a number.
void ZQQPlayObject::ShowTime(unsigned long long time)
{
    const unsigned long long duration = m_player ? wyc_player_get_duration(m_player) : 0;
    m_shownTime = time;
    emit emitPlayTime(formatTimeText(time, duration));
    emit emitPlayTime(time);
}

// Used for stop, close, end of file and failed open alike, so emitPlayFinish alone does not mean
// that the file played to its end.
void ZQQPlayObject::reportStart()
{
    ShowTime(0);
    emit emitPlayPro(0.0);
    emit emitPlayFinish();
}

void ZQQPlayObject::stopAllTimers()
{
    m_screenTimer->stop();
    m_positionTimer->stop();
    m_waveTimer->stop();
}
