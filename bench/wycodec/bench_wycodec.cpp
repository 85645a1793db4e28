// Runs the same work through libWYCodec and through the ffmpeg command line, one after
// the other, and prints the wall and CPU time ratios (library / command line).
//
//   bench_wycodec [--work DIR] [--remux-mb N] [--seconds N] [--skip-remux]
#include <sys/resource.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <cstdio>

#include "wycodec.h"

namespace {

struct Cost {
    double wall = 0;
    double cpu = 0;
};

double cpuSeconds(int who)
{
    rusage u{};
    getrusage(who, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

bool runTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(program, args);
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), qPrintable(args.join(' ')));
        return false;
    }
    return true;
}

Cost timeTool(const QString& program, const QStringList& args)
{
    const double cpu0 = cpuSeconds(RUSAGE_CHILDREN);
    QElapsedTimer t;
    t.start();
    runTool(program, args);
    return {t.nsecsElapsed() / 1e9, cpuSeconds(RUSAGE_CHILDREN) - cpu0};
}

// Runs a job through open, range, start and the polling loop.
bool runJob(void* job, const QString& src, const QString& out, const char* format, void* cfg)
{
    if (wyc_conv_open(job, src.toUtf8().constData(), out.toUtf8().constData(), format, cfg) != 1 ||
        wyc_conv_set_range(job, 0, 0) != 1 || wyc_conv_start(job) != 1) {
        std::fprintf(stderr, "library job failed: %s\n", wyc_conv_get_error(job));
        return false;
    }
    while (!wyc_conv_is_completed(job))
        if (wyc_conv_is_stopped(job)) {
            std::fprintf(stderr, "library job ended: %s\n", wyc_conv_get_error(job));
            return false;
        }
    wyc_conv_close(job);
    return true;
}

Cost timeJob(bool lossless, const QString& src, const QString& out, const char* format, void* cfg)
{
    void* job = lossless ? wyc_conv_create_lossless(-1) : wyc_conv_create(-1);
    const double cpu0 = cpuSeconds(RUSAGE_SELF);
    QElapsedTimer t;
    t.start();
    runJob(job, src, out, format, cfg);
    Cost c{t.nsecsElapsed() / 1e9, cpuSeconds(RUSAGE_SELF) - cpu0};
    wyc_conv_destroy(job);
    return c;
}

void report(const char* what, const Cost& lib, const Cost& cli, double goal)
{
    std::printf("%-28s library %7.2fs wall %7.2fs cpu | ffmpeg %7.2fs wall %7.2fs cpu | ratio wall %.3f cpu %.3f "
                "(goal <= %.2f wall)\n",
                what, lib.wall, lib.cpu, cli.wall, cli.cpu, lib.wall / cli.wall, lib.cpu / qMax(cli.cpu, 1e-9), goal);
}

QString makeSource(const QString& path, const QStringList& args)
{
    if (!QFileInfo::exists(path))
        runTool("ffmpeg", QStringList{"-nostdin", "-v", "error", "-y"} + args + QStringList{path});
    return path;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QString work = QDir::temp().filePath("bench_wycodec");
    int remuxMb = 1024;
    int seconds = 20;
    bool skipRemux = false;
    const QStringList a = app.arguments();
    for (int i = 1; i < a.size(); ++i) {
        if (a[i] == "--work" && i + 1 < a.size())
            work = a[++i];
        else if (a[i] == "--remux-mb" && i + 1 < a.size())
            remuxMb = a[++i].toInt();
        else if (a[i] == "--seconds" && i + 1 < a.size())
            seconds = a[++i].toInt();
        else if (a[i] == "--skip-remux")
            skipRemux = true;
    }
    QDir().mkpath(work);
    wyc_global_init(1, 1);
    const int threads = qMax(1, QThread::idealThreadCount() / 2);  // the library's share per encoder

    // 1. Transcode: H.264 + AAC, same encoder, preset, size and bit rates.
    const QString src = makeSource(work + QString("/source_%1s.mp4").arg(seconds),
                                   {"-f", "lavfi", "-i", QString("testsrc2=size=1280x720:rate=25:duration=%1").arg(seconds),
                                    "-f", "lavfi", "-i", QString("sine=frequency=440:duration=%1").arg(seconds),
                                    "-c:v", "libx264", "-preset", "veryfast", "-b:v", "4M", "-c:a", "aac"});
    void* cfg = wyc_cfg_create();
    wyc_cfg_set_video_codec(cfg, WYC_CODEC_H264);
    wyc_cfg_set_audio_codec(cfg, WYC_CODEC_AAC);
    wyc_cfg_set_video_size(cfg, 960, 540);
    wyc_cfg_set_video_bitrate(cfg, 2000000);
    wyc_cfg_set_audio_bitrate(cfg, 128000);
    wyc_cfg_set_audio_channels(cfg, 2);
    wyc_cfg_set_audio_sample_rate(cfg, 44100);
    const Cost lib = timeJob(false, src, work + "/lib.mp4", "mp4", cfg);
    const Cost cli = timeTool("ffmpeg", {"-nostdin", "-v", "error", "-y", "-i", src, "-c:v", "libx264",
                                         "-threads", QString::number(threads), "-b:v", "2000k", "-maxrate", "3000k",
                                         "-bufsize", "4000k", "-s", "960x540", "-r", "25", "-c:a", "aac", "-b:a", "128k",
                                         "-ac", "2", "-ar", "44100", work + "/cli.mp4"});
    report("transcode 720p -> 540p", lib, cli, 1.05);

    // 2. Lossless remux of a large file.
    if (!skipRemux) {
        const QString big = work + QString("/big_%1mb.mp4").arg(remuxMb);
        // MPEG-4 part 2 at the finest quantiser: about 8 frames of this picture per MB.
        const int frames = qMax(25, remuxMb * 8);
        makeSource(big, {"-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=25", "-frames:v", QString::number(frames),
                         "-c:v", "mpeg4", "-q:v", "1", "-g", "25"});
        void* none = nullptr;
        const Cost lr = timeJob(true, big, work + "/remux_lib.mkv", "matroska", none);
        const Cost cr = timeTool("ffmpeg", {"-nostdin", "-v", "error", "-y", "-i", big, "-map", "0", "-c", "copy",
                                            work + "/remux_cli.mkv"});
        std::printf("remux source: %.0f MB\n", QFileInfo(big).size() / 1048576.0);
        report("lossless remux mp4 -> mkv", lr, cr, 1.10);
    }

    // 3. Probe 200 small files.
    QStringList small;
    const QString kinds[] = {"mp4", "mkv", "mp3", "ts"};
    for (const QString& k : kinds) {
        const QString base = makeSource(work + "/small." + k,
                                        k == "mp3" ? QStringList{"-f", "lavfi", "-i", "sine=duration=1"}
                                                   : QStringList{"-f", "lavfi", "-i", "testsrc=size=160x120:duration=1",
                                                                 "-f", "lavfi", "-i", "sine=duration=1"});
        for (int i = 0; i < 50; ++i) {
            const QString copy = work + QString("/probe/%1_%2.%3").arg(k).arg(i).arg(k);
            QDir().mkpath(work + "/probe");
            if (!QFileInfo::exists(copy))
                QFile::copy(base, copy);
            small << copy;
        }
    }
    QElapsedTimer t;
    t.start();
    const double cpu0 = cpuSeconds(RUSAGE_SELF);
    for (const QString& f : small) {
        void* h = wyc_info_create(-1);
        if (wyc_info_open(h, f.toUtf8().constData()) == 1) {
            wyc_info_get_program_count(h);
            wyc_info_has_video(h);
            wyc_info_get_duration(h);
            wyc_info_get_video_width(h);
            wyc_info_get_metadata(h, "major_brand");
            wyc_info_get_metadata(h, "cover_image");
            for (unsigned i = 0; i < wyc_info_get_audio_count(h); ++i) {
                wyc_info_set_audio_index(h, int(i));
                wyc_info_audio_get_codec_name(h);
                wyc_info_audio_get_language(h);
            }
            wyc_info_get_chapter_count(h);
        }
        wyc_info_close(h);
        wyc_info_destroy(h);
    }
    const Cost probeLib{t.nsecsElapsed() / 1e9, cpuSeconds(RUSAGE_SELF) - cpu0};
    Cost probeCli;
    for (const QString& f : small) {
        Cost c = timeTool("ffprobe", {"-v", "error", "-show_format", "-show_streams", "-show_chapters", "-of", "json", f});
        probeCli.wall += c.wall;
        probeCli.cpu += c.cpu;
    }
    std::printf("probe %d files: library %.2f ms per file, ffprobe %.2f ms per file (ratio %.3f)\n", int(small.size()),
                probeLib.wall * 1000 / small.size(), probeCli.wall * 1000 / small.size(), probeLib.wall / probeCli.wall);

    // 4. Thumbnail at one third: a seek to the key frame, not a decode from the start.
    void* h = wyc_info_create(-1);
    wyc_info_open(h, src.toUtf8().constData());
    const wyc_time third = wyc_info_get_duration(h) / 3;
    t.restart();
    wyc_info_free_video_image(h, wyc_info_get_video_image(h, 0, 1, 0, 0, 0));
    const double atStart = t.nsecsElapsed() / 1e6;
    t.restart();
    wyc_info_free_video_image(h, wyc_info_get_video_image(h, third, 1, 0, 0, 0));
    const double atThird = t.nsecsElapsed() / 1e6;
    std::printf("thumbnail: at 0 %.1f ms, at one third %.1f ms (ratio %.2f; near 1 means it seeks)\n", atStart,
                atThird, atThird / atStart);
    wyc_info_destroy(h);
    wyc_cfg_release(cfg);
    return 0;
}
