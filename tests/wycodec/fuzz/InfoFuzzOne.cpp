/*
 * Feeds one input to the library's media information calls and discards what they return. The
 * bytes become a memory stream, an info handle is opened on it, and the walk goes from programs
 * down to their video, audio and subtitle tracks, then to chapters and metadata. An index is set
 * before the getters that follow it.
 */
#include "InfoFuzzOne.h"

#include <initializer_list>

#include "wycodec.h"

void InfoFuzzOne(const uint8_t* data, size_t size)
{
    wyc_global_init(1, 0);
    void* stream = wyc_stream_create_memory(data, unsigned(size), 0);
    void* h = wyc_info_create(-1);
    if (stream && wyc_info_open_stream(h, stream) == 1) {
        const unsigned programs = wyc_info_get_program_count(h);
        // The counts come from the input, so the caps (8 programs, 4 tracks of a kind, 16
        // chapters) keep one input from running for very long.
        for (unsigned p = 0; p < programs && p < 8; ++p) {
            wyc_info_set_program_index(h, int(p));
            wyc_info_get_program_name(h);
            wyc_info_get_duration(h);
            for (unsigned v = 0; v < wyc_info_get_video_count(h) && v < 4; ++v) {
                wyc_info_set_video_index(h, int(v));
                wyc_info_get_video_width(h);
                wyc_info_get_video_aspect_ratio_x(h);
                wyc_info_get_video_aspect_ratio_y(h);
                wyc_info_get_video_frame_rate_num(h);
                wyc_info_video_get_codec_name(h);
                wyc_info_video_get_attr1(h);
                wyc_info_video_get_attr2(h);
                wyc_info_video_get_es_data(h);
            }
            for (unsigned a = 0; a < wyc_info_get_audio_count(h) && a < 4; ++a) {
                wyc_info_set_audio_index(h, int(a));
                wyc_info_audio_get_codec_name(h);
                wyc_info_audio_get_language(h);
                wyc_info_audio_get_attr4(h);
                wyc_info_audio_get_es_data_size(h);
            }
            for (unsigned s = 0; s < wyc_info_get_subtitle_count(h) && s < 4; ++s) {
                wyc_info_set_subtitle_index(h, int(s));
                wyc_info_subtitle_get_codec_tag(h);
                wyc_info_subtitle_get_title(h);
            }
            wyc_info_set_video_index(h, 0);
            wyc_info_video_decodes(h);
            // Asks for a picture a third of the way in, first by one call and then by the other;
            // the first is released before `bmp` is reused.
            unsigned char* bmp =
                wyc_info_get_video_image(h, wyc_info_get_duration(h) / 3, 1, 64, 64, 0);
            wyc_image_get_size(bmp);
            wyc_info_free_video_image(h, bmp);
            bmp =
                wyc_info_get_video_image_from_input(h, wyc_info_get_duration(h) / 3, 1, 64, 64, 0);
            wyc_image_get_size(bmp);
            wyc_info_free_video_image(h, bmp);
        }
        for (unsigned c = 0; c < wyc_info_get_chapter_count(h) && c < 16; ++c) {
            wyc_info_get_chapter_start_time(h, c);
            wyc_info_get_chapter_duration(h, c);
            wyc_info_get_chapter_title(h, c);
        }
        for (const char* key :
             {"cover_image", "major_brand", "ffmpeg_format", "title", "year", "track"})
            wyc_info_get_metadata(h, key);
        wyc_blob_get_size(wyc_info_get_metadata(h, "cover_image"));
    }
    // Reached after a failed open too. The info handle goes before the stream it was opened on.
    wyc_info_close(h);
    wyc_info_destroy(h);
    wyc_stream_release(stream);
}
