// Disc titles: the disc check against a plain open and read, a DVD title transcode
// against the ffmpeg command line on the title's VOB, a Blu-ray title stream copy
// against libbluray's splice followed by an ffmpeg copy, and the disc probe program's
// cost over the in-process open. Prints the ratios.
//
//   bench_wycodec_disc [--work DIR] [--seconds N] [--files N] [--probe-only]
#include "../common/BenchJob.h"
#include "../common/BenchUtil.h"
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "wycodec.h"

namespace
{

// Wall seconds; `ok` false when the program fails.
double timeTool(const QString& program, const QStringList& args, bool& ok)
{
    QElapsedTimer t;
    t.start();
    ok = bench::run(program, args) && ok;
    return t.nsecsElapsed() / 1e9;
}

// Open, range, start and the polling loop of a disc title job; wall seconds. `ok` false when
// the job does not complete.
double timeTitleJob(bool lossless, const QString& disc, const QString& out, const char* format,
                    void* cfg, bool& ok)
{
    bool done = false;
    void* job = lossless ? wyc_conv_create_lossless(-1) : wyc_conv_create(-1);
    QElapsedTimer t;
    t.start();
    if (wyc_conv_open_dvd(job, disc.toUtf8().constData(), out.toUtf8().constData(), format, cfg) !=
            1 ||
        wyc_conv_set_range(job, 0, 0) != 1 || wyc_conv_start(job) != 1) {
        std::fprintf(stderr, "library job failed: %s\n", wyc_conv_get_error(job));
    } else {
        while (!(done = wyc_conv_is_completed(job)))
            if (wyc_conv_is_stopped(job)) {
                std::fprintf(stderr, "library job ended: %s\n", wyc_conv_get_error(job));
                break;
            }
        wyc_conv_close(job);
    }
    const double wall = t.nsecsElapsed() / 1e9;
    wyc_conv_destroy(job);
    ok = done && ok;
    return wall;
}

void report(const char* what, double lib, double ref, double goal, bool ran)
{
    std::printf("%-34s library %7.3fs | reference %7.3fs | ratio %.3f (goal <= %.2f)\n", what, lib,
                ref, lib / ref, goal);
    bench::goal(qPrintable(QString("disc %1 (library / reference)").arg(QString(what).trimmed())),
                lib / ref, goal, true,
                bench::sides(lib * 1000, ref * 1000, "ms", 1, "library", "reference"), ran);
}

// The disc check on ordinary files, a DVD title transcode and a Blu-ray title copy.
void benchTitles(const QString& work, int seconds, int files, const QString& script)
{
    // 1. The disc probe on ordinary media files against open + read 64 KiB + close.
    const QString small = work + "/small.mp4";
    if (!QFileInfo::exists(small))
        bench::run("ffmpeg", {"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                              "testsrc=size=160x120:duration=1", "-f", "lavfi", "-i",
                              "sine=duration=1", small});
    QDir().mkpath(work + "/probe");
    std::vector<QByteArray> paths;
    // The fixture: `files` copies of a real media file, each there to be looked at.
    const qint64 smallSize = QFileInfo(small).size();
    bool made = smallSize > 0;
    for (int i = 0; i < files; ++i) {
        const QString copy = work + QString("/probe/%1.mp4").arg(i);
        if (!QFileInfo::exists(copy))
            QFile::copy(small, copy);
        made = made && QFileInfo(copy).size() == smallSize;
        paths.push_back(copy.toUtf8());
    }
    if (!made)
        std::fprintf(stderr, "the disc check's %d media files were not made\n", files);
    QElapsedTimer t;
    t.start();
    int discs = 0;
    for (const QByteArray& p : paths) {
        void* h = wyc_info_create(-1);
        discs += wyc_info_check_dvd(h, p.constData());
        wyc_info_close(h);
        wyc_info_destroy(h);
    }
    const double check = t.nsecsElapsed() / 1e9;
    t.restart();
    std::vector<char> buf(64 * 1024);
    int read = 0;
    for (const QByteArray& p : paths) {
        const int fd = ::open(p.constData(), O_RDONLY);
        if (fd >= 0) {
            if (::read(fd, buf.data(), buf.size()) > 0)
                ++read;
            else
                std::fprintf(stderr, "read failed\n");
            ::close(fd);
        }
    }
    const double plain = t.nsecsElapsed() / 1e9;
    std::printf("check_dvd over %d files (%d discs found, 0 expected; %d files read)\n", files,
                discs, read);
    bench::peer("disc check: open, read 64 KiB and close each of the same files in this process, "
                "the least a look at a file's first bytes costs");
    // Ordinary media files, none a disc: a check that finds one, or files that were not there
    // to look at, measured other work.
    report("check_dvd vs open+read 64K+close", check, plain, 2.0,
           made && files > 0 && discs == 0 && read == files);

    // 2. A DVD title transcoded, against ffmpeg on the title's VOB with the same encoder.
    if (!QFileInfo::exists(work + "/LONGDVD"))
        bench::run("python3", {script, "dvd-long", work, QString::number(seconds)});
    // ffmpeg keeps its own thread count: every core, as the library's encoder has.
    void* cfg = bench::h264AacCfg(720, 576, 2000000);
    if (!cfg)
        return;
    wyc_cfg_set_program_index(cfg, 0);
    bool dvdRan = true;
    const double dvdLib =
        timeTitleJob(false, work + "/LONGDVD", work + "/dvd_lib.mp4", "mp4", cfg, dvdRan);
    const double dvdCli = timeTool("ffmpeg",
                                   {"-nostdin",
                                    "-v",
                                    "error",
                                    "-y",
                                    "-f",
                                    "mpeg",
                                    "-i",
                                    work + "/LONGDVD/VIDEO_TS/VTS_01_1.VOB",
                                    "-map",
                                    "0:v",
                                    "-map",
                                    "0:a",
                                    "-c:v",
                                    "libx264",
                                    "-b:v",
                                    "2000k",
                                    "-maxrate",
                                    "3000k",
                                    "-bufsize",
                                    "4000k",
                                    "-s",
                                    "720x576",
                                    "-r",
                                    "25",
                                    "-c:a",
                                    "aac",
                                    "-b:a",
                                    "128k",
                                    "-ac",
                                    "2",
                                    "-ar",
                                    "48000",
                                    work + "/dvd_cli.mp4"},
                                   dvdRan);
    bench::peer("DVD title: ffmpeg on the title's VOB (-f mpeg, first video and audio), x264 "
                "2000k cap 3000k buffer 4000k 720x576 25 fps, AAC 128 kb/s 48 kHz stereo: the "
                "library's settings for the title; one process, its start included, the library "
                "in this process");
    report("DVD title transcode vs ffmpeg on VOB", dvdLib, dvdCli, 1.05, dvdRan);
    wyc_cfg_release(cfg);

    // 3. A Blu-ray title copied without re-encoding, against bd_splice + ffmpeg -c copy.
    if (!QFileInfo::exists(work + "/LONGBD"))
        bench::run("python3", {script, "bluray-long", work, QString::number(seconds)});
    bool bdRan = true;
    const double bdLib =
        timeTitleJob(true, work + "/LONGBD", work + "/bd_lib.ts", "mpegts", nullptr, bdRan);
    const double splice =
        timeTool("bd_splice", {"-p", "1", work + "/LONGBD", work + "/bd_splice.m2ts"}, bdRan);
    const double copy =
        timeTool("ffmpeg",
                 {"-nostdin", "-v", "error", "-y", "-i", work + "/bd_splice.m2ts", "-map", "0:v",
                  "-map", "0:a", "-c", "copy", "-f", "mpegts", work + "/bd_cli.ts"},
                 bdRan);
    bench::peer("Blu-ray title: bd_splice joins playlist 1's clips, then ffmpeg -c copy of its "
                "video and audio into MPEG-TS: the same stream copy of the same title, in two "
                "processes whose starts are included");
    report("BD title copy vs bd_splice + ffmpeg", bdLib, splice + copy, 1.10, bdRan);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bench::Options options;
    const QString work = options.text("--work", QDir::temp().filePath("bench_wycodec_disc"));
    const int seconds = options.number("--seconds", 60);
    const int files = options.number("--files", 1000);
    const bool probeOnly = options.flag("--probe-only");
    QDir().mkpath(work);
    wyc_global_init(1, 1);
    const QString script = QStringLiteral(VC_SOURCE_DIR) + "/tests/common/make_disc_fixtures.py";

    if (!probeOnly)
        benchTitles(work, seconds, files, script);

    // 4. The disc probe program's cost: a disc's first open runs it, a second open of the
    // unchanged disc takes its kept verdict and only opens in-process. Each round opens a
    // fresh copy, which the library has not probed yet. The probe's own CPU time (the
    // waited-for children's) shows its cost apart from how busy the machine is.
    struct Case {
        const char* kind;
        const char* name;
        const char* disc;
    };
    const Case cases[] = {{"dvd", "DVD folder", "MYFOLDERDVD"},
                          {"dvd", "DVD image", "testdvd.iso"},
                          {"bluray", "BD folder", "TESTBDFOLDER"},
                          {"bluray", "BD image", "testbd.iso"}};
    const int kRounds = 9;
    bench::peer("disc probe: the second open of the same unchanged disc, which takes the kept "
                "verdict and opens in-process, plus the 200 ms the probe may cost");
    for (const Case& c : cases) {
        const QString fixtures = work + "/fixtures-" + c.kind;
        if (!QFileInfo::exists(fixtures))
            bench::run("python3", {script, c.kind, fixtures});
        std::vector<double> first, again, cpu;
        bool opened = true;
        for (int round = 0; round < kRounds; ++round) {
            const QString copy = QString("%1/probe-%2-%3").arg(work).arg(c.disc).arg(round);
            QDir(copy).removeRecursively();
            QFile::remove(copy);
            bench::run("cp", {"-r", fixtures + "/" + c.disc, copy});
            const QByteArray path = copy.toUtf8();
            void* h = wyc_info_create(-1);
            rusage before, after;
            getrusage(RUSAGE_CHILDREN, &before);
            QElapsedTimer o;
            o.start();
            const bool firstOpen = wyc_info_open_dvd(h, path.constData()) == 1;
            first.push_back(o.nsecsElapsed() / 1e9);
            getrusage(RUSAGE_CHILDREN, &after);
            o.restart();
            const bool secondOpen = wyc_info_open_dvd(h, path.constData()) == 1;
            again.push_back(o.nsecsElapsed() / 1e9);
            auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
            cpu.push_back(seconds(after.ru_utime) + seconds(after.ru_stime) -
                          seconds(before.ru_utime) - seconds(before.ru_stime));
            if (!firstOpen || !secondOpen)
                std::fprintf(stderr, "%s did not open: %s\n", path.constData(),
                             wyc_info_get_error(h));
            opened = opened && firstOpen && secondOpen;
            wyc_info_destroy(h);
            QDir(copy).removeRecursively();
            QFile::remove(copy);
        }
        std::sort(first.begin(), first.end());
        std::sort(again.begin(), again.end());
        std::sort(cpu.begin(), cpu.end());
        const double probed = first[first.size() / 2], kept = again[again.size() / 2];
        std::printf("%-10s probe + open %6.1f ms | in-process open %5.1f ms | ratio %5.2f | the "
                    "probe costs %5.1f ms (its CPU %5.1f ms; goal <= 200 ms)\n",
                    c.name, probed * 1000, kept * 1000, probed / kept, (probed - kept) * 1000,
                    cpu[cpu.size() / 2] * 1000);
        bench::goal(
            qPrintable(QString("disc %1 first open / (in-process open + 200 ms)").arg(c.name)),
            probed / (kept + 0.2), 1.0, true,
            QString("first open %1 ms, second open %2 ms + 200 ms")
                .arg(probed * 1000, 0, 'f', 1)
                .arg(kept * 1000, 0, 'f', 1),
            opened);
    }
    return bench::exitCode();
}
