// The edit path through the codec library's own conversion (crop, quarter turn,
// brightness and a PNG watermark, 1080p30 H.264 + AAC to 540x720 H.264 2.5 Mb/s + AAC)
// against the equivalent ffmpeg filter chain on the command line with the same encoder
// settings; interleaved after a warm-up, medians and spreads, PSNR of both against the
// source edited by ffmpeg's filters without compression.
//
//   bench_render [--work DIR] [--seconds N] [--rounds N]      (goal: ratio <= 0.85)
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

#include "../common/BenchJob.h"
#include "../common/BenchUtil.h"
#include "wycodec.h"

using namespace bench;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Options options;
    const QString work = options.text("--work", QDir::temp().filePath("bench_render"));
    const int seconds = options.number("--seconds", 20);
    const int rounds = options.number("--rounds", 3, 1);
    QDir().mkpath(work);
    wyc_global_init(1, 1);
    printLoad();
    const QString src = mandelbrotSource(work, seconds);
    const QString mark =
        makeSource(work + "/mark.png",
                   {"-f", "lavfi", "-i", "testsrc2=s=200x100,format=rgba,colorchannelmixer=aa=0.6",
                    "-frames:v", "1"});

    // Crop the middle 1440x1080, turn clockwise, brighten by 30 of 255, 540x720 output;
    // the watermark 100x50 at 5 % from the top left.
    void* cfg = h264AacCfg(540, 720, 2500000);
    if (!cfg)
        return 1;
    wyc_cfg_set_video_crop(cfg, 0.125, 0, 0.75, 1);
    wyc_cfg_set_video_rotate(cfg, 90);
    wyc_cfg_set_video_brightness(cfg, 30);
    wyc_cfg_set_watermark_max_count(cfg, 1);
    wyc_cfg_set_watermark_index(cfg, 0);
    wyc_cfg_set_watermark_image_file(cfg, mark.toUtf8().constData());
    wyc_cfg_set_watermark_image_position(cfg, 0.05, 0.05);
    wyc_cfg_set_watermark_image_size(cfg, 100.0 / 540, 50.0 / 720);

    const QString picture = "crop=1440:1080:240:0,transpose=clock,eq=brightness=" +
                            QString::number(30 / 255.0, 'f', 6) +
                            ",scale=540:720:flags=bicubic,format=yuv420p";
    const QString graph =
        "[0:v]" + picture + "[v];[1:v]scale=100:50[m];[v][m]overlay=27:36:format=yuv420[out]";
    const QString libOut = work + "/lib_edit.mp4", cliOut = work + "/cli_edit.mp4";
    const QStringList cli = {"-i",    src,        "-i",    mark,    "-filter_complex",
                             graph,   "-map",     "[out]", "-map",  "0:a",
                             "-c:v",  "libx264",  "-b:v",  "2500k", "-maxrate",
                             "3750k", "-bufsize", "5000k", "-c:a",  "aac",
                             "-b:a",  "128k",     "-ac",   "2",     "-ar",
                             "48000", cliOut};
    peer("ffmpeg " + cli.join(' ') +
         ": the same crop, quarter turn, brightness, bicubic scale and watermark as one filter "
         "graph, x264 at the library's rate settings (2500k, cap 1.5x, buffer 2x) and AAC 128 "
         "kb/s; one process per run, its start included; the library runs in this process");
    Series lib, cmd;
    interleave(
        rounds, [&] { return timeHere([&] { return runJob(false, src, libOut, "mp4", cfg); }); },
        [&] { return timeFfmpeg(cli); }, &lib, &cmd);
    printSides("1080p30 crop + quarter turn + brightness + PNG watermark -> 540x720", "library",
               lib, "ffmpeg", cmd);
    // Both against the source with the same picture edits and no compression; the
    // watermark corner is the same image on both and counts alike.
    const double psnrLib = psnr(libOut, src, 540, 720, picture.left(picture.indexOf(",scale")));
    const double psnrCli = psnr(cliOut, src, 540, 720, picture.left(picture.indexOf(",scale")));
    std::printf("  PSNR against the edited source: library %.2f dB, ffmpeg %.2f dB\n", psnrLib,
                psnrCli);
    goal("edits wall (library / ffmpeg filter chain)", lib.medianWall() / cmd.medianWall(), 0.85,
         true, sides(lib.medianWall(), cmd.medianWall(), "s", 2, "library", "ffmpeg"),
         lib.ok && cmd.ok);
    std::printf("  CPU ratio %.3f\n", lib.medianCpu() / cmd.medianCpu());
    wyc_cfg_release(cfg);
    printLoad();
    return exitCode();
}
