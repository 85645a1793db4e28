// The codec library's own conversion path against the ffmpeg command line doing the same
// work with the same settings (the command line's defaults where the library leaves a
// setting to the codec), the two run interleaved after a warm-up; medians and spreads,
// and one line per goal. A goal whose runs failed is missed, and the program exits with 1.
//
//   bench_wycodec [--work DIR] [--seconds N] [--rounds N] [--remux-mb N] [--skip-remux]
//                 [--only transcode|remux|probe]
//   bench_wycodec --convert SRC OUT     (the transcode's job alone, as the benchmark runs it)
//
// 1. transcode: 1080p30 H.264 + AAC (a natural picture: lavfi mandelbrot) to 1280x720
//    H.264 2.5 Mb/s + AAC 128 kb/s; wall, CPU, PSNR against the source and bit rates, and
//    the encoder settings each output's stream carries (goal: all the same).
//    Process against process: the library's job runs in a child process of this program
//    (--convert), ffmpeg in its own, each timed from its start to its exit.
// 2. lossless remux of a Matroska file with audio (1 GB by default) into mp4 against
//    `ffmpeg -c copy`, process against process: the library's job runs in a process of its
//    own (this program started again with --remux-child), so both sides pay a start.
// 3. probing: the library's probe against libavformat opened in this process on the same
//    files; ffprobe's time per process is printed beside it, labelled as such.
// 4. a thumbnail at one third of the file against one at the start.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QThread>

#include <cstdio>
#include <cstring>

extern "C" {
#include <libavformat/avformat.h>
}

#include "../common/BenchJob.h"
#include "../common/BenchProbe.h"
#include "../common/BenchUtil.h"
#include "wycodec.h"

using namespace bench;

namespace
{

bool probeWithLibrary(const QString& file)
{
    void* h = wyc_info_create(-1);
    const bool ok = wyc_info_open(h, file.toUtf8().constData()) == 1;
    if (ok) {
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
    return ok;
}

// The option string the H.264 encoder writes into its stream, empty when there is none.
QByteArray encoderSettings(const QString& file)
{
    QFile f(file);
    const QByteArray data = f.open(QIODevice::ReadOnly) ? f.read(4 << 20) : QByteArray();
    const int at = data.indexOf("x264 - core");
    return at < 0 ? QByteArray() : data.mid(at, data.indexOf('\0', at) - at);
}

// The share of the encoder's option fields ("cabac=1 ref=3 ...") the two outputs agree on, over
// the fields either names; `figure` says which differ. 0 when either output has none.
double sameSettings(const QByteArray& lib, const QByteArray& cli, QString* figure)
{
    auto fields = [](const QByteArray& settings) {
        const int at = settings.indexOf("options: ");
        QMap<QString, QString> f;
        if (at < 0)
            return f;
        for (const QString& field :
             QString::fromUtf8(settings.mid(at + 9)).split(' ', Qt::SkipEmptyParts)) {
            const int eq = field.indexOf('=');
            f.insert(field.left(eq), eq < 0 ? QString() : field.mid(eq + 1));
        }
        return f;
    };
    const QMap<QString, QString> a = fields(lib), b = fields(cli);
    if (a.isEmpty() || b.isEmpty()) {
        *figure = QString("settings not found in the %1 output")
                      .arg(a.isEmpty() && b.isEmpty() ? "library's and ffmpeg's"
                           : a.isEmpty()              ? "library's"
                                                      : "ffmpeg's");
        return 0;
    }
    QStringList keys = a.keys() + b.keys();
    keys.removeDuplicates();
    QStringList differ;
    for (const QString& k : keys)
        if (!a.contains(k) || !b.contains(k) || a[k] != b[k])
            differ << QString("%1 library %2, ffmpeg %3")
                          .arg(k, a.value(k, "none"), b.value(k, "none"));
    *figure = differ.isEmpty() ? QString("the same, %1 fields").arg(keys.size())
                               : "DIFFERENT: " + differ.join("; ");
    return double(keys.size() - differ.size()) / keys.size();
}

// The transcode's job alone, in a process of its own (--convert SRC OUT), so that it is
// timed as the command line is: process start, set-up and the whole conversion.
int convertAlone(const QString& src, const QString& out)
{
    void* cfg = h264AacCfg(1280, 720, 2500000);
    const bool ok = cfg && runJob(false, src, out, "mp4", cfg);
    wyc_cfg_release(cfg);
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    // The library's side of the remux or of the transcode, in a process of its own: source,
    // output.
    const bool remux = argc == 4 && std::strcmp(argv[1], "--remux-child") == 0;
    if (remux || (argc == 4 && std::strcmp(argv[1], "--convert") == 0)) {
        wyc_global_init(1, 1);
        av_log_set_level(AV_LOG_ERROR);
        const QString src = QString::fromLocal8Bit(argv[2]), out = QString::fromLocal8Bit(argv[3]);
        if (remux)
            return runJob(true, src, out, "mp4", nullptr) ? 0 : 1;
        return convertAlone(src, out);
    }
    QCoreApplication app(argc, argv);
    Options options;
    const QString work = options.text("--work", QDir::temp().filePath("bench_wycodec"));
    const int remuxMb = options.number("--remux-mb", 1024);
    const int seconds = options.number("--seconds", 20);
    const int rounds = options.number("--rounds", 3, 1);
    const bool skipRemux = options.flag("--skip-remux");
    const QString only = options.text("--only"); // one part alone
    QDir().mkpath(work);
    wyc_global_init(1, 1);
    av_log_set_level(AV_LOG_ERROR);
    printLoad();

    auto part = [&](const char* name) { return only.isEmpty() || only == name; };
    const QString src = mandelbrotSource(work, seconds);
    if (part("transcode")) {
        // 1. Transcode 1080p -> 720p.
        const QString libOut = work + "/lib_720p.mp4", cliOut = work + "/cli_720p.mp4";
        // The library's rate settings: cap 1.5x the bit rate, buffer 2x; the scaler bicubic.
        const QStringList cli = {"-i",       src,       "-vf",      "scale=1280:720:flags=bicubic",
                                 "-c:v",     "libx264", "-b:v",     "2500k",
                                 "-maxrate", "3750k",   "-bufsize", "5000k",
                                 "-c:a",     "aac",     "-b:a",     "128k",
                                 "-ac",      "2",       "-ar",      "48000",
                                 cliOut};
        Series lib, cmd;
        interleave(
            rounds,
            [&] {
                return timeProcess(QCoreApplication::applicationFilePath(),
                                   {"--convert", src, libOut});
            },
            [&] { return timeFfmpeg(cli); }, &lib, &cmd);
        printSides("transcode 1080p30 -> 720p H.264 2.5 Mb/s + AAC 128 kb/s", "library", lib,
                   "ffmpeg", cmd);
        // Figures of a failed run are of an output not made, or made by an earlier run.
        const bool ran = lib.ok && cmd.ok;
        QString settings;
        const double same =
            sameSettings(encoderSettings(libOut), encoderSettings(cliOut), &settings);
        const double psnrLib = psnr(libOut, src, 1280, 720), psnrCli = psnr(cliOut, src, 1280, 720);
        const double rateLib = bitRate(libOut), rateCli = bitRate(cliOut);
        std::printf("  PSNR against the source: library %.2f dB, ffmpeg %.2f dB\n", psnrLib,
                    psnrCli);
        std::printf("  video bit rate (target 2500 kb/s): library %.0f kb/s (%+.1f %%), ffmpeg "
                    "%.0f kb/s (%+.1f %%)\n",
                    rateLib / 1000, 100 * (rateLib / 2.5e6 - 1), rateCli / 1000,
                    100 * (rateCli / 2.5e6 - 1));
        peer("ffmpeg " + ffmpegArgs(cli).join(' ') +
             ": the library's settings (x264 2500k, cap 1.5x, buffer 2x, bicubic scaler, AAC 128 "
             "kb/s 48 kHz stereo) on the same source; one process per run, its start included, "
             "the library's job alone in a process of its own (--convert)");
        goal("transcode wall (library / ffmpeg)", lib.medianWall() / cmd.medianWall(), 0.95, true,
             sides(lib.medianWall(), cmd.medianWall(), "s", 2, "library", "ffmpeg"), ran);
        goal("transcode CPU (library / ffmpeg)", lib.medianCpu() / cmd.medianCpu(), 1.00, true,
             sides(lib.medianCpu(), cmd.medianCpu(), "s", 2, "library", "ffmpeg"), ran);
        goal("transcode H.264 settings (same fields / all)", same, 1.0, false, settings, ran);
        std::printf("GOAL %-46s diff %+6.3f dB (goal >= -0.10) %s [library %.2f dB, ffmpeg %.2f "
                    "dB]\n",
                    "transcode PSNR (library - ffmpeg)", psnrLib - psnrCli,
                    verdict(psnrLib - psnrCli >= -0.1, ran && psnrLib >= 0 && psnrCli >= 0),
                    psnrLib, psnrCli);
    }

    // 2. Lossless remux of a large Matroska file with audio into mp4.
    if (!skipRemux && part("remux")) {
        const QString clip =
            makeSource(work + "/remux_clip.mkv",
                       {"-f",      "lavfi",     "-i",   "testsrc2=size=1920x1080:rate=30",
                        "-f",      "lavfi",     "-i",   "sine=frequency=440:sample_rate=48000",
                        "-t",      "10",        "-c:v", "libx264",
                        "-preset", "ultrafast", "-qp",  "4",
                        "-c:a",    "aac",       "-b:a", "192k",
                        "-ac",     "2"});
        const double clipMb = QFileInfo(clip).size() / 1048576.0;
        const int loops = qMax(0, int(remuxMb / qMax(clipMb, 1.0) + 0.5) - 1);
        const QString big = makeSource(
            work + QString("/remux_%1mb.mkv").arg(remuxMb),
            {"-stream_loop", QString::number(loops), "-i", clip, "-map", "0", "-c", "copy"});
        std::printf("remux source: %.0f MB Matroska, H.264 + AAC\n",
                    QFileInfo(big).size() / 1048576.0);
        Series rl, rc;
        const QString libRemux = work + "/remux_lib.mp4", cliRemux = work + "/remux_cli.mp4";
        const QStringList cliArgs = {"-i", big, "-map", "0", "-c", "copy", cliRemux};
        peer("ffmpeg " + ffmpegArgs(cliArgs).join(' ') +
             ": every stream copied into mp4 without re-encoding, as the library's lossless job "
             "does; each side a process of its own (the library's job in this program started "
             "again), so both pay a process start");
        interleave(
            rounds,
            [&] {
                return timeProcess(QCoreApplication::applicationFilePath(),
                                   {"--remux-child", big, libRemux});
            },
            [&] { return timeFfmpeg(cliArgs); }, &rl, &rc);
        printSides("lossless remux mkv -> mp4, process against process", "library", rl,
                   "ffmpeg -c copy", rc);
        goal("remux wall (library / ffmpeg -c copy)", rl.medianWall() / rc.medianWall(), 1.05, true,
             sides(rl.medianWall(), rc.medianWall(), "s", 2, "library", "ffmpeg"), rl.ok && rc.ok);
        QFile::remove(libRemux);
        QFile::remove(cliRemux);
    }

    if (part("probe")) {
        // 3. Probing 200 small files: the library against libavformat in this process.
        QStringList small;
        const QString kinds[] = {"mp4", "mkv", "mp3", "ts"};
        QDir().mkpath(work + "/probe");
        for (const QString& k : kinds) {
            const QString base = makeSource(
                work + "/small." + k,
                k == "mp3" ? QStringList{"-f", "lavfi", "-i", "sine=duration=1"}
                           : QStringList{"-f", "lavfi", "-i", "testsrc=size=160x120:duration=1",
                                         "-f", "lavfi", "-i", "sine=duration=1"});
            for (int i = 0; i < 50; ++i) {
                const QString copy = work + QString("/probe/%1_%2.%3").arg(k).arg(i).arg(k);
                if (!QFileInfo::exists(copy))
                    QFile::copy(base, copy);
                small << copy;
            }
        }
        auto probeAll = [&](bool (*probe)(const QString&)) {
            return timeHere([&] {
                bool ok = true;
                for (const QString& f : small)
                    ok = probe(f) && ok;
                return ok;
            });
        };
        Series pl, pa;
        interleave(
            rounds, [&] { return probeAll(probeWithLibrary); },
            [&] { return probeAll(probeInProcess); }, &pl, &pa);
        Cost perProcess;
        for (const QString& f : small.mid(0, 40)) {
            const double cpu0 = cpuSeconds(RUSAGE_CHILDREN);
            QElapsedTimer t;
            t.start();
            run("ffprobe", {"-v", "error", "-show_format", "-show_streams", "-of", "json", f});
            perProcess.wall += t.nsecsElapsed() / 1e9;
            perProcess.cpu += cpuSeconds(RUSAGE_CHILDREN) - cpu0;
        }
        std::printf("probe %d files: library %.2f ms per file, libavformat in this process %.2f ms "
                    "per file\n",
                    int(small.size()), pl.medianWall() * 1000 / small.size(),
                    pa.medianWall() * 1000 / small.size());
        std::printf("  (for reference only, process start-up included: ffprobe %.2f ms per file "
                    "and process)\n",
                    perProcess.wall * 1000 / 40);
        std::printf("  ratio library / libavformat in-process: %.3f\n",
                    pl.medianWall() / pa.medianWall());
        peer("probing: libavformat opening each of the same files and reading its stream "
             "parameters in this process (printed only, no goal)");
    }

    // 4. Thumbnail at one third: a seek to the key frame, not a decode from the start.
    void* h = wyc_info_create(-1);
    wyc_info_open(h, src.toUtf8().constData());
    const wyc_time third = wyc_info_get_duration(h) / 3;
    QElapsedTimer t;
    t.start();
    wyc_info_free_video_image(h, wyc_info_get_video_image(h, 0, 1, 0, 0, 0));
    const double atStart = t.nsecsElapsed() / 1e6;
    t.restart();
    wyc_info_free_video_image(h, wyc_info_get_video_image(h, third, 1, 0, 0, 0));
    const double atThird = t.nsecsElapsed() / 1e6;
    std::printf(
        "thumbnail: at 0 %.1f ms, at one third %.1f ms (ratio %.2f; near 1 means it seeks)\n",
        atStart, atThird, atThird / atStart);
    wyc_info_destroy(h);
    printLoad();
    return exitCode();
}
