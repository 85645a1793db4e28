// Times crop + quarter turn + image watermark + burnt-in subtitles on a 1080p clip,
// through the edit renderer and through the ffmpeg command line, both decoding the
// same file and encoding with the same x264 settings, and prints the ratio.
//   bench_render [seconds]      (goal: ratio <= 1.10)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

#include "EditRenderer.h"

using namespace wyc::render;
using Clock = std::chrono::steady_clock;

namespace {

// Runs a program with an argument vector; true on exit status 0.
bool runProgram(const std::vector<std::string>& args) {
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// Decode → edit → x264 (ultrafast, like the command line below) → discard.
bool runRenderer(const std::string& clip, const EditSettings& edits, int* frames) {
    AVFormatContext* fmt = nullptr;
    if (avformat_open_input(&fmt, clip.c_str(), nullptr, nullptr) < 0 || avformat_find_stream_info(fmt, nullptr) < 0)
        return false;
    const int vs = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    AVStream* st = fmt->streams[vs];
    const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
    AVCodecContext* dec = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(dec, st->codecpar);
    dec->thread_count = 0;  // as the command line: automatic
    avcodec_open2(dec, codec, nullptr);

    VideoEditRenderer::Source src;
    src.width = dec->width;
    src.height = dec->height;
    src.pixfmt = dec->pix_fmt;
    src.sar = AVRational{1, 1};
    VideoEditRenderer::Output out;
    VideoEditRenderer::outputSize(edits, src, 0, 0, &out.width, &out.height);
    out.frameRate = st->avg_frame_rate;
    VideoEditRenderer renderer;
    if (!renderer.open(edits, src, out, 0)) {
        std::fprintf(stderr, "renderer: %s\n", renderer.error().c_str());
        return false;
    }
    const AVCodec* x264 = avcodec_find_encoder_by_name("libx264");
    AVCodecContext* enc = avcodec_alloc_context3(x264);
    enc->width = out.width;
    enc->height = out.height;
    enc->pix_fmt = AV_PIX_FMT_YUV420P;
    enc->time_base = av_inv_q(out.frameRate);
    enc->thread_count = 0;
    av_opt_set(enc->priv_data, "preset", "ultrafast", 0);
    av_opt_set(enc->priv_data, "crf", "26", 0);
    if (avcodec_open2(enc, x264, nullptr) < 0)
        return false;
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    std::vector<AVFrame*> edited;
    auto encode = [&](AVFrame* f) {
        avcodec_send_frame(enc, f);
        while (avcodec_receive_packet(enc, pkt) >= 0)
            av_packet_unref(pkt);
    };
    auto take = [&] {
        for (AVFrame* f : edited) {
            encode(f);
            ++*frames;
            av_frame_free(&f);
        }
        edited.clear();
    };
    const int64_t start = fmt->start_time != AV_NOPTS_VALUE ? fmt->start_time : 0;
    auto decodeAll = [&] {
        while (avcodec_receive_frame(dec, frame) >= 0) {
            const int64_t t = av_rescale_q(frame->best_effort_timestamp, st->time_base, AVRational{1, 1000000}) - start;
            renderer.process(frame, Time(t < 0 ? 0 : t), edited);
            av_frame_unref(frame);
            take();
        }
    };
    while (av_read_frame(fmt, pkt) >= 0) {
        if (pkt->stream_index == vs)
            avcodec_send_packet(dec, pkt);
        av_packet_unref(pkt);
        decodeAll();
    }
    avcodec_send_packet(dec, nullptr);
    decodeAll();
    renderer.flush(edited);
    take();
    encode(nullptr);
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avcodec_free_context(&enc);
    avcodec_free_context(&dec);
    avformat_close_input(&fmt);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const int duration = argc > 1 ? std::atoi(argv[1]) : 10;
    av_log_set_level(AV_LOG_ERROR);
    char dirTemplate[] = "/tmp/bench_render_XXXXXX";
    const char* dir = mkdtemp(dirTemplate);
    if (!dir)
        return 1;
    const std::string clip = std::string(dir) + "/clip1080.mp4", mark = std::string(dir) + "/mark.png",
                      subs = std::string(dir) + "/cues.srt";
    const std::string d = std::to_string(duration);
    if (!runProgram({"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                     "testsrc2=size=1920x1080:rate=25:duration=" + d, "-c:v", "libx264", "-preset", "veryfast",
                     "-pix_fmt", "yuv420p", clip}) ||
        !runProgram({"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                     "color=c=red@0.5:s=200x100,format=rgba", "-frames:v", "1", mark}))
        return 1;
    if (FILE* f = std::fopen(subs.c_str(), "w")) {
        for (int i = 0; i < duration; ++i)
            std::fprintf(f, "%d\n00:00:%02d,100 --> 00:00:%02d,900\nSubtitle line number %d\n\n", i + 1, i, i, i + 1);
        std::fclose(f);
    }

    EditSettings edits;
    edits.cropX = 0.125;
    edits.cropW = 0.75;  // 1440×1080
    edits.rotate = 90;
    edits.watermarks[0].image.file = mark;
    edits.watermarks[0].image.x = 0.05;
    edits.watermarks[0].image.y = 0.05;
    edits.watermarks[0].image.width = 200.0 / 1080;
    edits.watermarks[0].image.height = 100.0 / 1440;
    edits.subtitle.file = subs;

    // The same edit with ffmpeg's filters (the subtitle path is plain: no escaping needed).
    const std::string graph = "[0:v]crop=1440:1080:240:0,transpose=clock[v];[v][1:v]overlay=54:72[o];[o]subtitles=" +
                              subs + "[out]";
    const std::vector<std::string> cli = {"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-i", clip, "-i", mark,
                                          "-filter_complex", graph, "-map", "[out]", "-c:v", "libx264", "-preset",
                                          "ultrafast", "-crf", "26", "-f", "null", "-"};
    double best[2] = {1e9, 1e9};
    int frames = 0;
    for (int round = 0; round < 3; ++round) {
        auto a = Clock::now();
        if (!runProgram(cli))
            return 1;
        auto b = Clock::now();
        frames = 0;
        if (!runRenderer(clip, edits, &frames))
            return 1;
        auto c = Clock::now();
        best[0] = std::min(best[0], seconds(a, b));
        best[1] = std::min(best[1], seconds(b, c));
    }
    std::printf("1080p crop+rotate+watermark+subtitles, %d frames\n", frames);
    std::printf("ffmpeg command line: %.3f s\nedit renderer:       %.3f s\nratio: %.3f (goal <= 1.10)\n", best[0],
                best[1], best[1] / best[0]);
    for (const std::string& p : {clip, mark, subs})
        std::remove(p.c_str());
    rmdir(dir);
    return 0;
}
