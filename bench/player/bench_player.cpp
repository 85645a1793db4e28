// The player measured by hand (SDL's dummy audio driver is used unless one is set):
//  1. 20 s of 1080p30 H.264 + AAC played into a counting callback: CPU time against
//     `ffmpeg -i clip -pix_fmt bgra -f null -` (goal ≤ 1.25), frames lost, and the
//     wall time of the playback against the clip's length (goal 1 ± 0.1);
//  2. 2 s GOPs: accurate seek and back-step latency (goal: ten back steps ≤ 2 seeks);
//  3. watermark drag at 1080p: position-only re-apply + refresh + 8 getters against a
//     round that changes the text (goal ≤ 1/5, and under 5 ms).
//
//   bench_player [--work DIR]
#include "../common/BenchUtil.h"
#include <sys/resource.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <atomic>
#include <cstdio>
#include <thread>

#include "wycodec.h"

namespace
{

double cpuSeconds(int who)
{
    rusage u{};
    getrusage(who, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

bool run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(program, args);
    return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QString clip(const QString& dir, const QString& name, int gopFrames)
{
    const QString path = dir + "/" + name;
    if (QFileInfo::exists(path))
        return path;
    const bool ok = run("ffmpeg", {"-v",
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
std::atomic<long long> g_lastFrameNs{0}; // steady clock

long long steadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

unsigned count(void*, void* frame)
{
    if (wyc_frame_get_video_data(frame, 0)) {
        g_lastFrameNs.store(steadyNs());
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

void playback(const QString& path)
{
    void* p = wyc_player_create(-1);
    wyc_player_set_video_frame_callback(p, count, nullptr);
    if (wyc_player_open(p, path.toUtf8().constData(), 0, 0, 0, 0) != 1) {
        std::fprintf(stderr, "open failed\n");
        return;
    }
    const double cpu0 = cpuSeconds(RUSAGE_SELF);
    QElapsedTimer t;
    t.start();
    wyc_player_play(p);
    while (!wyc_player_is_completed(p))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const double wall = t.nsecsElapsed() / 1e9;
    const double cpu = cpuSeconds(RUSAGE_SELF) - cpu0;
    const double media = wyc_player_get_duration(p) / 1e6;
    wyc_player_close(p);
    wyc_player_destroy(p);
    const double tool0 = cpuSeconds(RUSAGE_CHILDREN);
    run("ffmpeg", {"-v", "error", "-i", path, "-pix_fmt", "bgra", "-f", "null", "-"});
    const double tool = cpuSeconds(RUSAGE_CHILDREN) - tool0;
    std::printf("playback 1080p30 20 s: frames %d of 600, CPU %.2f s vs ffmpeg %.2f s, ratio %.2f "
                "(goal <= 1.25); "
                "wall %.2f s for %.2f s of media, ratio %.3f (goal 1 +- 0.1)\n",
                g_frames.load(), cpu, tool, tool > 0 ? cpu / tool : 0, wall, media,
                media > 0 ? wall / media : 0);
    bench::goal("player CPU (library / ffmpeg decode)", tool > 0 ? cpu / tool : 0, 1.25);
    bench::goal("player wall (playback / media length)", media > 0 ? wall / media : 0, 1.1);
}

void seeking(const QString& path)
{
    // Seeks run on the player's own thread: each is timed to its picture, as the steps are.
    void* p = wyc_player_create(-1);
    wyc_player_set_video_frame_callback(p, count, nullptr);
    if (wyc_player_open(p, path.toUtf8().constData(), 0, 0, 0, 0) != 1)
        return;
    double seekMs = 0;
    const int seeks = 10;
    for (int i = 0; i < seeks; ++i) {
        const int before = g_frames.load();
        const long long start = steadyNs();
        wyc_player_seek(p, wyc_time(3000000 + i * 1500000 + 1900000)); // late in a 2 s GOP
        wyc_player_show_video_frame(p);
        const double one = untilPicture(before, start);
        if (one < 0) {
            seekMs = -1;
            break;
        }
        seekMs += one / seeks;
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
    bench::goal("player ten back steps (time / one seek)", ratio, 2.0);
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
    bench::goal("player watermark move (move / text change)", textMs > 0 ? moveMs / textMs : 0,
                0.2);
    bench::goal("player watermark move (ms / 5 ms)", moveMs / 5.0, 1.0);
    wyc_player_destroy(p);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER"))
        qputenv("SDL_AUDIODRIVER", "dummy");
    QString work = QDir::tempPath() + "/bench_player";
    const QStringList args = app.arguments();
    const int w = args.indexOf("--work");
    if (w >= 0 && w + 1 < args.size())
        work = args[w + 1];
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
    playback(gop1);
    seeking(gop2);
    drag(gop2);
    return 0;
}
