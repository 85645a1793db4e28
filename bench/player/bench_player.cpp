// The player measured by hand (SDL's dummy audio driver is used unless one is set). Each
// comparison runs both sides once to warm up, then alternates them (A B, B A, ...) and takes
// the medians, so neither side gets the warm caches or the quieter moment:
//  1. 20 s of 1080p30 H.264 + AAC played into a counting callback that takes BGRA pictures:
//     CPU time against `ffmpeg -i clip -pix_fmt bgra -f null -` (goal ≤ 1.25), and the wall
//     time of the playback against the clip's length (goal 1 ± 0.1, both sides); a picture of
//     the media's the playback did not hand over misses every goal and fails the run;
//  2. 2 s GOPs: accurate seeks, the first after opening and later ones, each timed to its
//     picture, against libavformat + libavcodec seeking and decoding to the same times in
//     this process with the player's thread count (goal ≤ 1.2); back-step latency (goal: ten back
//     steps ≤ 2 seeks);
//  3. watermark drag at 1080p: position-only re-apply + refresh + 8 getters against a
//     round that changes the text (goal ≤ 1/5, and under 5 ms);
//  4. stop on 4K HEVC + AAC: the time wyc_player_stop takes, called while playing and while
//     paused in the middle of a group of pictures (goal < 50 ms), beside what the rewind it
//     hands to the decoding thread costs libavformat + libavcodec (seek to 0 and decode the
//     first picture) in this process.
//
//   bench_player [--work DIR] [--rounds N]
#include "../common/BenchUtil.h"
#include <sys/resource.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "wycodec.h"

namespace
{

QString clip(const QString& dir, const QString& name, int gopFrames)
{
    const QString path = dir + "/" + name;
    if (QFileInfo::exists(path))
        return path;
    const bool ok = bench::run("ffmpeg", {"-v",
                                          "error",
                                          "-y",
                                          "-f",
                                          "lavfi",
                                          "-i",
                                          "testsrc2=size=1920x1080:rate=30:duration=20",
                                          "-f",
                                          "lavfi",
                                          "-i",
                                          "sine=frequency=440:duration=20",
                                          "-c:v",
                                          "libx264",
                                          "-preset",
                                          "veryfast",
                                          "-g",
                                          QString::number(gopFrames),
                                          "-keyint_min",
                                          QString::number(gopFrames),
                                          "-sc_threshold",
                                          "0",
                                          "-pix_fmt",
                                          "yuv420p",
                                          "-c:a",
                                          "aac",
                                          path});
    return ok ? path : QString();
}

std::atomic<int> g_frames{0};
std::atomic<int> g_bgraFrames{0};        // of them, 1080p BGRA pictures
std::atomic<long long> g_lastFrameNs{0}; // steady clock

long long steadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

unsigned count(void*, void* frame)
{
    auto* f = static_cast<wyc_frame*>(frame);
    if (wyc_frame_get_video_data(f, 0)) {
        g_lastFrameNs.store(steadyNs());
        if (wyc_frame_get_video_format(f) == WYC_PIXFMT_BGRA &&
            wyc_frame_get_video_width(f) == 1920 && wyc_frame_get_video_height(f) == 1080)
            g_bgraFrames.fetch_add(1);
        g_frames.fetch_add(1);
    }
    return 1;
}

// A seek or step is done when its picture reaches the callback: ms from `startNs` to the
// picture after `before`, or -1 when none comes within 10 s.
double untilPicture(int before, long long startNs)
{
    while (g_frames.load() <= before) {
        if (steadyNs() - startNs > 10000000000LL)
            return -1;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return (g_lastFrameNs.load() - startNs) / 1e6;
}

double ms(const QElapsedTimer& t)
{
    return t.nsecsElapsed() / 1e6;
}

// A player on `path` whose pictures the counting callback takes; null when it does not open.
void* countingPlayer(const QString& path)
{
    void* p = wyc_player_create(-1);
    wyc_player_set_video_frame_callback(p, count, nullptr);
    if (wyc_player_open(p, path.toUtf8().constData(), 0, 0, 0, 0) != 1) {
        std::fprintf(stderr, "open failed\n");
        wyc_player_destroy(p);
        return nullptr;
    }
    return p;
}

// The pictures the media holds: its video stream's packets, as libavformat reads them; -1 when
// it cannot be read.
int mediaPictures(const QString& path)
{
    AVFormatContext* fmt = nullptr;
    if (avformat_open_input(&fmt, path.toUtf8().constData(), nullptr, nullptr) != 0)
        return -1;
    int pictures = -1;
    const int stream = avformat_find_stream_info(fmt, nullptr) < 0
                           ? -1
                           : av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    AVPacket* packet = stream >= 0 ? av_packet_alloc() : nullptr;
    if (packet) {
        pictures = 0;
        while (av_read_frame(fmt, packet) >= 0) {
            pictures += packet->stream_index == stream ? 1 : 0;
            av_packet_unref(packet);
        }
        av_packet_free(&packet);
    }
    avformat_close_input(&fmt);
    return pictures;
}

struct Played {
    double cpu = 0;
    double wall = 0;
    double media = 0;
    int frames = 0;
    bool ok = false; // played to its end, every picture handed over as 1080p BGRA
};

Played playOnce(const QString& path)
{
    Played r;
    void* p = countingPlayer(path);
    if (!p)
        return r;
    // The peer's work: each picture converted to BGRA.
    wyc_player_set_video_frame_format(p, WYC_PIXFMT_BGRA);
    const int before = g_frames.load(), bgraBefore = g_bgraFrames.load();
    const double cpu0 = bench::cpuSeconds(RUSAGE_SELF);
    QElapsedTimer t;
    t.start();
    wyc_player_play(p);
    while (!wyc_player_is_completed(p))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    r.wall = t.nsecsElapsed() / 1e9;
    r.cpu = bench::cpuSeconds(RUSAGE_SELF) - cpu0;
    r.media = wyc_player_get_duration(p) / 1e6;
    r.frames = g_frames.load() - before;
    r.ok = r.frames > 0 && g_bgraFrames.load() - bgraBefore == r.frames;
    if (!r.ok)
        std::fprintf(stderr, "playback: %d pictures, %d of them 1080p BGRA\n", r.frames,
                     g_bgraFrames.load() - bgraBefore);
    wyc_player_close(p);
    wyc_player_destroy(p);
    return r;
}

double ffmpegDecodeCpu(const QString& path, bool& ok)
{
    const double tool0 = bench::cpuSeconds(RUSAGE_CHILDREN);
    ok = bench::run("ffmpeg", {"-v", "error", "-i", path, "-pix_fmt", "bgra", "-f", "null", "-"}) &&
         ok;
    return bench::cpuSeconds(RUSAGE_CHILDREN) - tool0;
}

void playback(const QString& path, int rounds)
{
    bool warm = true;
    // The peer decodes every picture of the media: a playback that hands over fewer did less.
    const int pictures = mediaPictures(path);
    bool ran = pictures > 0;
    playOnce(path); // warm-up, both sides
    ffmpegDecodeCpu(path, warm);
    std::vector<double> cpu, tool, wall;
    Played last;
    int fewest = std::max(pictures, 0); // pictures of the round that handed over the fewest
    for (int i = 0; i < rounds; ++i) {
        const bool productFirst = i % 2 == 0;
        if (!productFirst)
            tool.push_back(ffmpegDecodeCpu(path, ran));
        last = playOnce(path);
        // More pictures than the media holds: some were handed over twice, not played.
        ran = ran && last.ok && last.frames <= pictures;
        fewest = std::min(fewest, last.frames);
        cpu.push_back(last.cpu);
        wall.push_back(last.media > 0 ? last.wall / last.media : 0);
        if (productFirst)
            tool.push_back(ffmpegDecodeCpu(path, ran));
    }
    const int missing = std::max(pictures, 0) - fewest;
    const double c = bench::median(cpu);
    const double f = bench::median(tool);
    const double w = bench::median(wall);
    std::printf("playback 1080p30 20 s, median of %d: pictures %d of the media's %d (fewest in a "
                "round %d), CPU %.2f s vs ffmpeg %.2f s, ratio %.2f (goal <= 1.25); wall / media "
                "%.3f (goal 1 +- 0.1)\n",
                rounds, last.frames, pictures, fewest, c, f, f > 0 ? c / f : 0, w);
    bench::peer("playback CPU: ffmpeg -i clip -pix_fmt bgra -f null - decodes the same video and "
                "audio as fast as it can with its own thread count, converting the pictures to "
                "BGRA, as the player converts each picture it hands over (checked: 1080p BGRA) at "
                "the media's pace; one process, its start included; the player's wall time is "
                "held to the media length");
    // A picture of the media the playback never handed over is a miss of every goal here.
    const char* notShown = "pictures not handed over";
    bench::goalLine("player CPU (library / ffmpeg decode)", f > 0 ? c / f : 0, 1.25, true,
                    bench::sides(c, f, "s CPU", 2, "player", "ffmpeg"),
                    bench::verdict(f > 0 && c / f <= 1.25, ran, missing, pictures, notShown));
    // The media's pace on both sides: later is a slow player, earlier one that ended early or
    // ran ahead of the clock.
    const QString wallFigure =
        QString("%1 s for %2 s of media").arg(last.wall, 0, 'f', 2).arg(last.media, 0, 'f', 2);
    bench::goalLine("player wall (playback / media length)", w, 1.1, true, wallFigure,
                    bench::verdict(w <= 1.1, ran, missing, pictures, notShown));
    bench::goalLine("player wall, not short (playback / media length)", w, 0.9, false, wallFigure,
                    bench::verdict(w >= 0.9, ran, missing, pictures, notShown));
}

// The player's video decoding threads: half the cores, at least one.
int playerThreads()
{
    return std::max(1, int(std::thread::hardware_concurrency() / 2));
}

// The peer of a seek: libavformat seeks to the key frame before the time, libavcodec decodes
// on to the first picture at or after it, in this process, with the player's thread count.
class PeerSeeker
{
public:
    ~PeerSeeker()
    {
        av_frame_free(&m_frame);
        av_packet_free(&m_packet);
        avcodec_free_context(&m_dec);
        avformat_close_input(&m_fmt);
    }
    bool open(const QString& path)
    {
        const AVCodec* codec = nullptr;
        if (avformat_open_input(&m_fmt, path.toUtf8().constData(), nullptr, nullptr) != 0 ||
            avformat_find_stream_info(m_fmt, nullptr) < 0)
            return false;
        m_stream = av_find_best_stream(m_fmt, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
        if (m_stream < 0 || !codec)
            return false;
        m_dec = avcodec_alloc_context3(codec);
        m_packet = av_packet_alloc();
        m_frame = av_frame_alloc();
        if (!m_dec || !m_packet || !m_frame ||
            avcodec_parameters_to_context(m_dec, m_fmt->streams[m_stream]->codecpar) < 0)
            return false;
        m_dec->pkt_timebase = m_fmt->streams[m_stream]->time_base;
        m_dec->thread_count = playerThreads();
        return avcodec_open2(m_dec, codec, nullptr) >= 0;
    }
    // Microseconds from the start, as the player takes them.
    bool seek(int64_t us)
    {
        const AVStream* st = m_fmt->streams[m_stream];
        const int64_t start = st->start_time == AV_NOPTS_VALUE ? 0 : st->start_time;
        const int64_t target = start + av_rescale_q(us, AV_TIME_BASE_Q, st->time_base);
        if (av_seek_frame(m_fmt, m_stream, target, AVSEEK_FLAG_BACKWARD) < 0)
            return false;
        avcodec_flush_buffers(m_dec);
        while (av_read_frame(m_fmt, m_packet) >= 0) {
            const bool mine = m_packet->stream_index == m_stream;
            const int sent = mine ? avcodec_send_packet(m_dec, m_packet) : 0;
            av_packet_unref(m_packet);
            if (sent < 0)
                return false;
            while (mine && avcodec_receive_frame(m_dec, m_frame) >= 0) {
                const int64_t pts = m_frame->best_effort_timestamp;
                av_frame_unref(m_frame);
                if (pts != AV_NOPTS_VALUE && pts >= target)
                    return true;
            }
        }
        return false;
    }

private:
    AVFormatContext* m_fmt = nullptr;
    AVCodecContext* m_dec = nullptr;
    AVPacket* m_packet = nullptr;
    AVFrame* m_frame = nullptr;
    int m_stream = -1;
};

// Seek targets late in 2 s GOPs, the hardest place for an accurate seek.
int64_t seekTarget(int i)
{
    return 3000000 + int64_t(i % 10) * 1500000 + 1900000;
}

struct SeekTimes {
    double first = -1; // ms, the first seek after opening
    double later = -1; // ms, the mean of the next nine
};

SeekTimes productSeeks(const QString& path)
{
    SeekTimes r;
    void* p = wyc_player_create(-1);
    wyc_player_set_video_frame_callback(p, count, nullptr);
    if (wyc_player_open(p, path.toUtf8().constData(), 0, 0, 0, 0) == 1) {
        double sum = 0;
        bool missed = false;
        for (int i = 0; i < 10 && !missed; ++i) {
            const int before = g_frames.load();
            const long long start = steadyNs();
            wyc_player_seek(p, wyc_time(seekTarget(i)));
            wyc_player_show_video_frame(p);
            const double one = untilPicture(before, start);
            missed = one < 0;
            if (i == 0)
                r.first = one;
            else
                sum += one;
        }
        if (!missed)
            r.later = sum / 9;
        else
            r.first = -1;
    }
    wyc_player_destroy(p);
    return r;
}

SeekTimes peerSeeks(const QString& path)
{
    SeekTimes r;
    PeerSeeker peer;
    if (!peer.open(path))
        return r;
    double sum = 0;
    for (int i = 0; i < 10; ++i) {
        QElapsedTimer t;
        t.start();
        if (!peer.seek(seekTarget(i)))
            return SeekTimes();
        if (i == 0)
            r.first = ms(t);
        else
            sum += ms(t);
    }
    r.later = sum / 9;
    return r;
}

void seeking(const QString& path, int rounds)
{
    productSeeks(path); // warm-up, both sides
    peerSeeks(path);
    std::vector<double> firstLib, laterLib, firstPeer, laterPeer;
    bool missed = false;
    for (int i = 0; i < rounds && !missed; ++i) {
        const bool productFirst = i % 2 == 0;
        SeekTimes peer;
        if (!productFirst)
            peer = peerSeeks(path);
        const SeekTimes lib = productSeeks(path);
        if (productFirst)
            peer = peerSeeks(path);
        missed = lib.first < 0 || lib.later < 0 || peer.first < 0 || peer.later < 0;
        firstLib.push_back(lib.first);
        laterLib.push_back(lib.later);
        firstPeer.push_back(peer.first);
        laterPeer.push_back(peer.later);
    }
    const double fl = bench::median(firstLib), ll = bench::median(laterLib);
    const double fp = bench::median(firstPeer), lp = bench::median(laterPeer);
    // A seek that brought no picture counts as a miss, not as no time.
    const double firstRatio = !missed && fp > 0 ? fl / fp : 99;
    const double laterRatio = !missed && lp > 0 ? ll / lp : 99;
    std::printf("seek late in a 2 s GOP, median of %d: first after opening %.1f ms vs %.1f ms "
                "(ratio %.2f), later %.1f ms vs %.1f ms (ratio %.2f); goal <= 1.2\n",
                rounds, fl, fp, firstRatio, ll, lp, laterRatio);
    bench::peer(QString("seeks: libavformat av_seek_frame to the key frame before each time, "
                        "libavcodec decoding on to the first picture at or after it, in this "
                        "process, with the player's %1 decoding threads; the player's seek is "
                        "timed to its picture in the frame callback")
                    .arg(playerThreads()));
    bench::goal("player first seek (library / libavformat)", firstRatio, 1.2, true,
                bench::sides(fl, fp, "ms", 1, "player", "libavformat"));
    bench::goal("player later seeks (library / libavformat)", laterRatio, 1.2, true,
                bench::sides(ll, lp, "ms", 1, "player", "libavformat"));
    const double seekMs = missed ? -1 : ll;

    void* p = wyc_player_create(-1);
    wyc_player_set_video_frame_callback(p, count, nullptr);
    if (wyc_player_open(p, path.toUtf8().constData(), 0, 0, 0, 0) != 1) {
        wyc_player_destroy(p);
        return;
    }
    int before = g_frames.load();
    wyc_player_seek(p, 11900000);
    wyc_player_show_video_frame(p);
    untilPicture(before, steadyNs());
    const long long start = steadyNs();
    double backMs = 0;
    for (int i = 0; i < 10 && backMs >= 0; ++i) {
        before = g_frames.load();
        wyc_player_frame_step(p, -1);
        backMs = untilPicture(before, start);
    }
    // A seek or a step that brought no picture counts as a miss, not as no time.
    const double ratio = seekMs > 0 && backMs >= 0 ? backMs / seekMs : 99;
    std::printf(
        "seek late in a 2 s GOP: %.1f ms; ten back steps: %.1f ms = %.2f seeks (goal <= 2)\n",
        seekMs, backMs, ratio);
    bench::peer("back steps: the player's own seek late in a 2 s GOP (the median above) is the "
                "yardstick; ten steps back may cost two such seeks");
    bench::goal(
        "player ten back steps (time / one seek)", ratio, 2.0, true,
        QString("ten steps %1 ms, one seek %2 ms").arg(backMs, 0, 'f', 1).arg(seekMs, 0, 'f', 1));
    wyc_player_destroy(p);
}

void drag(const QString& path)
{
    void* p = wyc_player_create(-1);
    if (wyc_player_open(p, path.toUtf8().constData(), 1920, 1080, 0, 0) != 1)
        return;
    wyc_player_set_video_watermark_max_count(p, 3);
    auto apply = [p](double x, const char* text) {
        wyc_player_begin_settings(p);
        wyc_player_set_watermark_index(p, 0);
        if (text)
            wyc_player_set_watermark_text(p, text);
        wyc_player_set_watermark_text_alpha(p, 255);
        wyc_player_set_watermark_text_position(p, x, 0.2);
        wyc_player_set_watermark_text_size(p, 48);
        wyc_player_set_watermark_text_scale(p, 100, 100);
        wyc_player_set_watermark_border_alpha(p, 0);
        wyc_player_end_settings(p);
        wyc_player_refresh_video_frame(p);
        double sum =
            wyc_player_get_watermark_text_width(p) + wyc_player_get_watermark_text_height(p) +
            wyc_player_get_watermark_text_pos_x(p) + wyc_player_get_watermark_text_pos_y(p) +
            wyc_player_get_watermark_image_width(p) + wyc_player_get_watermark_image_height(p) +
            wyc_player_get_watermark_image_pos_x(p) + wyc_player_get_watermark_image_pos_y(p);
        return sum;
    };
    apply(0.1, "Quorvel Video Converter");
    const int rounds = 50;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < rounds; ++i)
        apply(0.1 + i * 0.01, nullptr);
    const double moveMs = ms(t) / rounds;
    t.restart();
    for (int i = 0; i < rounds; ++i)
        apply(0.1, i % 2 ? "Quorvel Video Converter" : "Quorvel Video Converter!");
    const double textMs = ms(t) / rounds;
    std::printf("watermark drag 1080p: move round %.3f ms, text round %.3f ms, ratio %.3f (goal <= "
                "0.2, move < 5 ms)\n",
                moveMs, textMs, textMs > 0 ? moveMs / textMs : 0);
    bench::peer("watermark move: the same settings round changing the text instead of the "
                "position (the text drawn again), on the same paused 1080p picture");
    bench::goal(
        "player watermark move (move / text change)", textMs > 0 ? moveMs / textMs : 0, 0.2, true,
        QString("move %1 ms, text change %2 ms").arg(moveMs, 0, 'f', 3).arg(textMs, 0, 'f', 3));
    bench::goal("player watermark move (ms / 5 ms)", moveMs / 5.0, 1.0, true,
                QString("%1 ms").arg(moveMs, 0, 'f', 3));
    wyc_player_destroy(p);
}

// 4K HEVC with B-pictures and AAC, made once (x265 at its fastest preset takes a while).
QString hevc4k(const QString& dir)
{
    return bench::makeSource(
        dir + "/stop_4k_hevc.mkv",
        {"-f", "lavfi", "-i", "testsrc2=size=3840x2160:rate=30:duration=4", "-f", "lavfi", "-i",
         "sine=frequency=440:duration=4", "-c:v", "libx265", "-preset", "ultrafast", "-x265-params",
         "log-level=error:bframes=4:keyint=60", "-pix_fmt", "yuv420p", "-c:a", "aac"});
}

// Stops a player `rounds` times, each after 15 to 35 pictures of playback (paused there
// first when `paused`): the ms each stop took.
std::vector<double> productStops(const QString& path, int rounds, bool paused)
{
    std::vector<double> times;
    void* p = countingPlayer(path);
    if (!p)
        return times;
    for (int i = 0; i < rounds; ++i) {
        // Into the clip, where the decoder is busy with the pictures ahead of the shown one.
        const int before = g_frames.load();
        wyc_player_play(p);
        if (untilPicture(before + 15 + 5 * (i % 5), steadyNs()) < 0)
            break;
        if (paused)
            wyc_player_pause(p);
        QElapsedTimer t;
        t.start();
        wyc_player_stop(p);
        times.push_back(ms(t));
    }
    wyc_player_destroy(p);
    return times;
}

void stopping(const QString& path, int rounds)
{
    PeerSeeker peer;
    double rewind = -1;
    if (peer.open(path)) {
        QElapsedTimer t;
        t.start();
        if (peer.seek(0))
            rewind = ms(t);
    }
    const int n = std::max(rounds * 3, 3);
    const std::vector<double> playing = productStops(path, n, false);
    const std::vector<double> paused = productStops(path, n, true);
    if (playing.size() < size_t(n) || paused.size() < size_t(n)) {
        std::printf("stop on 4K HEVC: playback brought too few pictures\n");
        bench::goal("player stop on 4K HEVC (ms / 50 ms)", 99, 1.0);
        return;
    }
    const double worstPlaying = *std::max_element(playing.begin(), playing.end());
    const double worstPaused = *std::max_element(paused.begin(), paused.end());
    const double worst = std::max(worstPlaying, worstPaused);
    std::printf("stop on 4K HEVC, %d stops each: playing median %.2f ms (worst %.2f ms), paused "
                "median %.2f ms (worst %.2f ms); the rewind it hands on: seek to 0 and first "
                "picture %.1f ms in libavformat + libavcodec; goal < 50 ms\n",
                n, bench::median(playing), worstPlaying, bench::median(paused), worstPaused,
                rewind);
    bench::goal("player stop on 4K HEVC (worst ms / 50 ms)", worst / 50.0, 1.0);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER"))
        qputenv("SDL_AUDIODRIVER", "dummy");
    bench::Options options;
    const QString work = options.text("--work", QDir::tempPath() + "/bench_player");
    QDir().mkpath(work);
    wyc_global_init(1, 1);
    const int formats[] = {WYC_PIXFMT_YUV420P, WYC_PIXFMT_BGRA};
    wyc_global_set_frame_formats(formats, 2);
    const QString gop1 = clip(work, "play_1080p30.mp4", 30);
    const QString gop2 = clip(work, "gop2s_1080p30.mp4", 60);
    if (gop1.isEmpty() || gop2.isEmpty()) {
        std::fprintf(stderr, "cannot make the clips\n");
        return 1;
    }
    const int rounds = options.number("--rounds", 3, 1);
    playback(gop1, rounds);
    seeking(gop2, rounds);
    drag(gop2);
    const QString big = hevc4k(work);
    if (big.isEmpty() || !QFileInfo::exists(big)) {
        std::fprintf(stderr, "cannot make the 4K HEVC clip\n");
        return 1;
    }
    stopping(big, rounds);
    return bench::exitCode();
}
