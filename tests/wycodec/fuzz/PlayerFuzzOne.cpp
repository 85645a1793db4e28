#include "PlayerFuzzOne.h"

#include <unistd.h>

#include <cstdlib>

#include "FuzzFiles.h"
#include "wycodec.h"

namespace
{

volatile unsigned g_sink; // keeps the reads below

// Reads every plane's first and last row as a window copies them.
unsigned drawFrame(void*, void* frame)
{
    const int format = wyc_frame_get_video_format(frame);
    const int h = wyc_frame_get_video_height(frame);
    const int planes = format == WYC_PIXFMT_YUV420P ? 3 : format == WYC_PIXFMT_BGRA ? 1 : 0;
    for (int p = 0; p < planes; ++p) {
        const unsigned char* d = wyc_frame_get_video_data(frame, unsigned(p));
        const int stride = wyc_frame_get_video_stride(frame, unsigned(p));
        const int rows = p == 0 ? h : (h + 1) / 2;
        if (d && stride > 0 && rows > 0)
            g_sink = g_sink + d[0] + d[size_t(rows - 1) * size_t(stride)];
    }
    return 1;
}

} // namespace

void PlayerFuzzOne(const uint8_t* data, size_t size)
{
    wyc_global_init(1, 0);
    static const int kFormats[] = {WYC_PIXFMT_YUV420P, WYC_PIXFMT_BGRA};
    wyc_global_set_frame_formats(kFormats, 2);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const int fd = memoryFile(data, size);
    if (fd < 0)
        return;
    wyc_player* p = wyc_player_create(-1);
    wyc_player_set_video_frame_callback(p, drawFrame, nullptr);
    wyc_player_set_original_video_frame_callback(p, drawFrame, nullptr);
    if (wyc_player_open(p, memoryPath(fd).c_str(), 64, 48, 0, 0) == 1) {
        // A second of pictures (25 steps), decoded as fast as the calls return.
        wyc_player_update_video_frame(p);
        for (int n = 0; n < 25 && wyc_player_frame_step(p, +1) == 1; ++n) {
        }
        wyc_player_seek(p, wyc_player_get_duration(p) / 2);
        wyc_player_update_video_frame(p);
        wyc_player_frame_step(p, -1);
        wyc_player_frame_step(p, -1);
        // A knob held: seeks found on the decoding thread, a key frame decoded alone; a step,
        // and playback started before the knob is let go, go on from its picture.
        const wyc_time third = wyc_player_get_duration(p) / 3;
        wyc_player_begin_async_seek(p, 2000000);
        wyc_player_seek(p, third);
        wyc_player_seek(p, third / 2);
        wyc_player_show_video_frame(p);
        wyc_player_frame_step(p, +1);
        wyc_player_seek(p, third);
        wyc_player_play(p);
        wyc_player_pause(p);
        wyc_player_end_async_seek(p);
        wyc_player_play(p);
        wyc_player_pause(p);
        wyc_player_show_video_frame(p);
        wyc_player_stop(p);
    }
    wyc_player_close(p);
    wyc_player_destroy(p);
    close(fd);
}
