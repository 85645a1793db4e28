/* wycodec.h - public interface of libWYCodec.
 *
 * libWYCodec probes, plays, edits, converts and merges media files, DVD and
 * Blu-ray titles and audio CDs. It is a C library with opaque handles.
 *
 * Conventions
 *  - A create or open call that returns a null handle has failed. Every call
 *    accepts a null or already destroyed handle and then returns 0 or null.
 *  - Calls that act return 1 on success and 0 on failure; getters return the
 *    value asked for, or 0 / null when it is absent.
 *  - Text is NUL-terminated UTF-8. Returned text and byte blocks belong to the
 *    handle and stay valid until it is opened again or destroyed: a close from
 *    another thread does not free what the reader it interrupts still holds.
 *  - Times and durations are unsigned 64-bit microseconds on the media's own
 *    timeline (0 = first frame); an end time or duration of 0 means "to the end".
 *  - An index of -1 means "none"; it may also arrive as 0xFFFFFFFF.
 *  - Pictures returned by the library are complete BMP files in memory and are
 *    freed with the matching free call.
 *  - Thread rules: see the section "Threads" at the end of this file.
 */
#ifndef WYCODEC_H
#define WYCODEC_H

#ifdef __cplusplus
extern "C" {
#endif

#define WYC_API __attribute__((visibility("default")))
#define WYC_VERSION_MAJOR 1
#define WYC_VERSION_MINOR 0

/* ---- basic types ---- */
typedef void wyc_info;               /* media information (probing)          */
typedef void wyc_player;             /* player with live edits               */
typedef void wyc_frame;              /* decoded picture given to a callback  */
typedef void wyc_cfg;                /* conversion settings                  */
typedef void wyc_conv;               /* one conversion job                   */
typedef void wyc_merge;              /* one merged output                    */
typedef void wyc_stream;             /* byte source over memory or a file    */
typedef void wyc_crop;               /* crop-size calculator                 */
typedef unsigned long long wyc_time; /* microseconds             */
typedef long long wyc_stime;         /* signed microseconds      */

/* Frame callback: called on a library thread for every picture; returns 1
 * when the picture was used. The frame is valid during the call only,
 * unless wyc_frame_add_ref() keeps it. */
typedef unsigned int (*wyc_frame_cb)(void* user, void* frame);
/* Player event callback: called on a library thread when work the player does in the
 * background is done; `event` is a WYC_PLAYER_EVENT_ code, `value` its detail. */
typedef void (*wyc_player_event_cb)(void* user, int event, int value);
/* A watermark slot's picture has been read and laid out; value: the slot. The
 * next refresh shows it and the box getters give its place. */
#define WYC_PLAYER_EVENT_WATERMARK_IMAGE 1

/* Binary metadata value (for example "cover_image"). */
typedef struct wyc_blob {
    const unsigned char* data;
    unsigned int size;
} wyc_blob;

/* ---- constants ---- */
#define WYC_CREATE_DEFAULT (-1)  /* every create call            */
#define WYC_PLAYER_NO_AUDIO (-3) /* player without audio output  */
#define WYC_PIXFMT_YUV420P 0     /* 3 planes, chroma 1/2 x 1/2   */
#define WYC_PIXFMT_BGRA 30       /* 1 plane, bytes B,G,R,A       */
#define WYC_CODEC_NONE (-1)      /* no stream of this kind       */
#define WYC_CODEC_SOURCE 0       /* keep the source's codec      */
#define WYC_CODEC_MPEG4 13
#define WYC_CODEC_H264 28
#define WYC_CODEC_HEVC 0x48323635 /* 'H265' */
#define WYC_CODEC_MP3 0x15001
#define WYC_CODEC_AAC 0x15002
#define WYC_CODEC_SUB_TEXT 94210
#define WYC_CODEC_SUB_MOV_TEXT 94213
#define WYC_TAG_CLOSED_CAPTION 0x43432020u /* 'CC  ' */
#define WYC_SCRAMBLE_CSS 1
#define WYC_SCRAMBLE_AACS 2
#define WYC_SCRAMBLE_BDPLUS 4
#define WYC_SUB_ALIGN_BOTTOM 0
#define WYC_SUB_ALIGN_TOP 16
#define WYC_SUB_ALIGN_MIDDLE 32
#define WYC_MIX_NORMAL                                                                             \
    0 /* further blend modes: 1 screen, 2 multiply,                                                \
         3 overlay, 4 add, 5 lighten, 6 darken, 7 soft light */
#define WYC_WATERMARK_USER 0
#define WYC_WATERMARK_EFFECT 1
#define WYC_WATERMARK_FRAME 2
#define WYC_DISC_DVD "DVD"
#define WYC_DISC_BLURAY "Bluray"
#define WYC_DISC_AUDIO_CD "ACD"
#define WYC_KEY_COVER_IMAGE "cover_image" /* wyc_blob*          */
#define WYC_KEY_FORMAT "ffmpeg_format"    /* demuxer or disc name */
#define WYC_KEY_MAJOR_BRAND "major_brand"
#define WYC_KEY_DISC_CLIP "dvd_clip"         /* "clip,playlist"     */
#define WYC_KEY_DISC_SCRAMBLE "dvd_scramble" /* decimal flags       */
#define WYC_KEY_DISC_TITLE "dvd_title"       /* the title's number on the disc */
/* Tag keys: "title" "artist" "album_artist" "composer" "album" "genre"
 * "track" "year" "date" "grouping" "comment" "disc" "copyright". */

/* ---- global set-up ---- */
WYC_API int wyc_global_init(int mode, int flags);
WYC_API int wyc_global_set_temp_dir(const char* dir);
WYC_API int wyc_global_set_frame_formats(const int* formats, unsigned int count);
WYC_API int wyc_global_set_interrupt(int on);
WYC_API int wyc_global_op1(int value);

/* ---- byte streams ---- */
WYC_API wyc_stream* wyc_stream_create_memory(const void* data, unsigned int size,
                                             unsigned int option);
WYC_API wyc_stream* wyc_stream_open_file(const char* path, unsigned int option);
WYC_API int wyc_stream_set_option(wyc_stream* stream, unsigned int option);
WYC_API int wyc_stream_release(wyc_stream* stream);

/* ---- byte blocks and pictures ---- */
WYC_API unsigned int wyc_image_get_size(const unsigned char* picture);
WYC_API const unsigned char* wyc_blob_get_data(const void* blob);
WYC_API unsigned int wyc_blob_get_size(const void* blob);
WYC_API void* wyc_blob_load_file(const char* path);
WYC_API int wyc_blob_release(void* blob);

/* ---- media information: handle and opening ---- */
WYC_API wyc_info* wyc_info_create(int mode);
WYC_API int wyc_info_open(wyc_info* h, const char* path);
WYC_API int wyc_info_open_dvd(wyc_info* h, const char* path);
WYC_API int wyc_info_open_stream(wyc_info* h, wyc_stream* stream);
WYC_API int wyc_info_open_with_player(wyc_info* h, wyc_player* player);
WYC_API int wyc_info_check_dvd(wyc_info* h, const char* path);
WYC_API int wyc_info_close(wyc_info* h);
WYC_API int wyc_info_destroy(wyc_info* h);
/* Why the last wyc_info_open_dvd failed (a damaged disc), or, when it succeeded, which
 * titles of the disc could not be read and were left out; null when there is nothing to
 * say. Valid until the next open or close. */
WYC_API const char* wyc_info_get_error(wyc_info* h);

/* ---- media information: programs, tracks, pictures, chapters, metadata ---- */
WYC_API unsigned int wyc_info_get_program_count(wyc_info* h);
WYC_API int wyc_info_set_program_index(wyc_info* h, int index);
WYC_API const char* wyc_info_get_program_name(wyc_info* h);
WYC_API int wyc_info_has_video(wyc_info* h);
WYC_API int wyc_info_has_audio(wyc_info* h);
WYC_API unsigned int wyc_info_get_video_count(wyc_info* h);
WYC_API unsigned int wyc_info_get_audio_count(wyc_info* h);
WYC_API unsigned int wyc_info_get_subtitle_count(wyc_info* h);
WYC_API int wyc_info_set_video_index(wyc_info* h, int index);
WYC_API int wyc_info_set_audio_index(wyc_info* h, int index);
WYC_API int wyc_info_set_subtitle_index(wyc_info* h, int index);
WYC_API int wyc_info_enable_closed_caption(wyc_info* h, int on);
WYC_API wyc_time wyc_info_get_duration(wyc_info* h);
WYC_API const char* wyc_info_get_format_name(wyc_info* h);
WYC_API const char* wyc_info_get_metadata(wyc_info* h, const char* key);
WYC_API int wyc_info_get_video_width(wyc_info* h);
WYC_API int wyc_info_get_video_height(wyc_info* h);
WYC_API int wyc_info_get_video_aspect_ratio_x(wyc_info* h);
WYC_API int wyc_info_get_video_aspect_ratio_y(wyc_info* h);
WYC_API int wyc_info_get_video_frame_rate_num(wyc_info* h);
WYC_API int wyc_info_get_video_frame_rate_den(wyc_info* h);
WYC_API unsigned char* wyc_info_get_video_image(wyc_info* h, wyc_time time, unsigned int kind,
                                                unsigned int a, unsigned int b, unsigned int c);
/* The picture wyc_info_get_video_image gives, decoded from the media the handle already has
 * open instead of opening and probing the source a second time: the cheap way to take a
 * picture right after wyc_info_open. Same arguments, same BMP, freed by
 * wyc_info_free_video_image; null when none can be made. The handle's read position moves,
 * which no other query depends on. Blocks like the open did, and a wyc_info_close from
 * another thread makes it fail promptly. */
WYC_API unsigned char* wyc_info_get_video_image_from_input(wyc_info* h, wyc_time time,
                                                           unsigned int kind, unsigned int a,
                                                           unsigned int b, unsigned int c);
WYC_API int wyc_info_free_video_image(wyc_info* h, unsigned char* picture);
/* 1 when the current video track's first picture decodes, 0 when it does not: the answer
 * wyc_info_get_video_image gives at time 0, without making the picture. Decoded from the
 * media the handle has open, at a reduced size where the format allows it without skipping
 * any of its data (JPEG), so it is quick enough to ask while the user waits. The handle's
 * read position moves as with wyc_info_get_video_image_from_input. */
WYC_API int wyc_info_video_decodes(wyc_info* h);
WYC_API unsigned int wyc_info_get_chapter_count(wyc_info* h);
WYC_API wyc_time wyc_info_get_chapter_start_time(wyc_info* h, unsigned int index);
WYC_API wyc_time wyc_info_get_chapter_duration(wyc_info* h, unsigned int index);
WYC_API const char* wyc_info_get_chapter_title(wyc_info* h, unsigned int index);

/* ---- media information: the current video, audio and subtitle track ---- */
WYC_API const char* wyc_info_video_get_title(wyc_info* h);
WYC_API const char* wyc_info_video_get_language(wyc_info* h);
WYC_API const char* wyc_info_video_get_codec_name(wyc_info* h);
WYC_API int wyc_info_video_get_attr1(wyc_info* h);
WYC_API int wyc_info_video_get_attr2(wyc_info* h);
WYC_API int wyc_info_video_get_attr3(wyc_info* h);
WYC_API long long wyc_info_video_get_attr4(wyc_info* h);
WYC_API int wyc_info_video_get_attr5(wyc_info* h);
WYC_API const unsigned char* wyc_info_video_get_es_data(wyc_info* h);
WYC_API unsigned int wyc_info_video_get_es_data_size(wyc_info* h);
WYC_API const char* wyc_info_audio_get_title(wyc_info* h);
WYC_API const char* wyc_info_audio_get_language(wyc_info* h);
WYC_API const char* wyc_info_audio_get_codec_name(wyc_info* h);
WYC_API int wyc_info_audio_get_attr2(wyc_info* h);
WYC_API int wyc_info_audio_get_attr3(wyc_info* h);
WYC_API int wyc_info_audio_get_attr4(wyc_info* h);
WYC_API int wyc_info_audio_get_attr5(wyc_info* h);
WYC_API int wyc_info_audio_get_attr6(wyc_info* h);
WYC_API long long wyc_info_audio_get_attr7(wyc_info* h);
WYC_API const unsigned char* wyc_info_audio_get_es_data(wyc_info* h);
WYC_API unsigned int wyc_info_audio_get_es_data_size(wyc_info* h);
WYC_API const char* wyc_info_subtitle_get_title(wyc_info* h);
WYC_API const char* wyc_info_subtitle_get_language(wyc_info* h);
WYC_API const char* wyc_info_subtitle_get_codec_name(wyc_info* h);
WYC_API unsigned int wyc_info_subtitle_get_codec_tag(wyc_info* h);
WYC_API long long wyc_info_subtitle_get_attr1(wyc_info* h);
WYC_API const unsigned char* wyc_info_subtitle_get_es_data(wyc_info* h);
WYC_API unsigned int wyc_info_subtitle_get_es_data_size(wyc_info* h);

/* ---- media information: external subtitle source ---- */
WYC_API int wyc_info_set_subtitle_file(wyc_info* h, const char* path);
WYC_API int wyc_info_set_subtitle_stream(wyc_info* h, wyc_stream* stream);
WYC_API int wyc_info_set_subtitle_file_ex(wyc_info* h, const char* path, unsigned int a,
                                          unsigned int b);
WYC_API int wyc_info_set_subtitle_stream_ex(wyc_info* h, wyc_stream* stream, unsigned int a,
                                            unsigned int b);

/* ---- crop calculator ---- */
WYC_API wyc_crop* wyc_crop_create(unsigned int video_width, unsigned int video_height, double x,
                                  double y, double width, double height);
WYC_API unsigned int wyc_crop_get_width(wyc_crop* crop);
WYC_API unsigned int wyc_crop_get_height(wyc_crop* crop);
WYC_API int wyc_crop_free(wyc_crop* crop);

/* ---- frames handed to callbacks ---- */
WYC_API wyc_frame* wyc_frame_add_ref(wyc_frame* frame);
WYC_API int wyc_frame_release(wyc_frame* frame);
WYC_API wyc_frame* wyc_frame_create(void);
WYC_API int wyc_frame_get_video_format(wyc_frame* frame);
WYC_API int wyc_frame_get_video_width(wyc_frame* frame);
WYC_API int wyc_frame_get_video_height(wyc_frame* frame);
WYC_API int wyc_frame_get_video_stride(wyc_frame* frame, unsigned int plane);
WYC_API unsigned char* wyc_frame_get_video_data(wyc_frame* frame, unsigned int plane);

/* ---- player: lifetime, opening, callbacks ---- */
WYC_API wyc_player* wyc_player_create(int mode);
WYC_API wyc_player* wyc_player_add_ref(wyc_player* player);
WYC_API int wyc_player_open(wyc_player* player, const char* path, unsigned int width,
                            unsigned int height, unsigned int a, unsigned int b);
WYC_API int wyc_player_open_dvd(wyc_player* player, const char* path, unsigned int width,
                                unsigned int height, unsigned int a, unsigned int b);
WYC_API int wyc_player_open_stream(wyc_player* player, wyc_stream* stream, unsigned int width,
                                   unsigned int height, unsigned int a, unsigned int b);
WYC_API int wyc_player_close(wyc_player* player);
WYC_API int wyc_player_destroy(wyc_player* player);
WYC_API int wyc_player_set_audio_device(wyc_player* player, const char* name);
WYC_API int wyc_player_set_time_interval(wyc_player* player, wyc_time interval);
WYC_API int wyc_player_set_video_frame_callback(wyc_player* player, wyc_frame_cb callback,
                                                void* user);
WYC_API int wyc_player_set_original_video_frame_callback(wyc_player* player, wyc_frame_cb callback,
                                                         void* user);
/* The format of the edited pictures (WYC_PIXFMT_YUV420P or WYC_PIXFMT_BGRA), for a receiver
 * that draws one of them itself; -1, the default, picks from the global frame formats. */
WYC_API int wyc_player_set_video_frame_format(wyc_player* player, int format);
/* Watermark pictures are read on a thread of the player: until the event above, the
 * slot draws no picture and its box is empty. */
WYC_API int wyc_player_set_event_callback(wyc_player* player, wyc_player_event_cb callback,
                                          void* user);

/* ---- player: transport, state, pictures, audio ---- */
WYC_API int wyc_player_play(wyc_player* player);
WYC_API int wyc_player_pause(wyc_player* player);
WYC_API int wyc_player_stop(wyc_player* player);
WYC_API int wyc_player_seek(wyc_player* player, wyc_time position);
WYC_API int wyc_player_begin_async_seek(wyc_player* player, wyc_time value);
WYC_API int wyc_player_end_async_seek(wyc_player* player);
WYC_API int wyc_player_frame_step(wyc_player* player, int direction);
WYC_API int wyc_player_is_completed(wyc_player* player);
WYC_API int wyc_player_is_paused(wyc_player* player);
WYC_API int wyc_player_is_stopped(wyc_player* player);
WYC_API int wyc_player_has_video(wyc_player* player);
WYC_API int wyc_player_has_audio(wyc_player* player);
WYC_API wyc_time wyc_player_get_duration(wyc_player* player);
WYC_API wyc_time wyc_player_get_play_time(wyc_player* player);
WYC_API int wyc_player_get_video_width(wyc_player* player);
WYC_API int wyc_player_get_video_height(wyc_player* player);
WYC_API int wyc_player_get_video_aspect_x(wyc_player* player);
WYC_API int wyc_player_get_video_aspect_y(wyc_player* player);
WYC_API int wyc_player_show_video_frame(wyc_player* player);
/* Draws the shown picture again with the edits as set now (a colour slider, a
 * watermark moved), for the edited-picture callback, unless it has this picture
 * with these edits already; the original-picture callback is called only with a
 * picture it has not had yet (after a seek or a new callback), as the edits do
 * not change it. A show of both asked for before it is served stays one, with
 * the new edits. A timer may call it at no cost while nothing changes. */
WYC_API int wyc_player_show_new_video_frame(wyc_player* player);
WYC_API unsigned char* wyc_player_capture_video_image(wyc_player* player, unsigned int a,
                                                      unsigned int b, unsigned int c);
WYC_API int wyc_player_free_video_image(wyc_player* player, unsigned char* picture);
WYC_API unsigned char* wyc_player_get_audio_wave_data(wyc_player* player, unsigned int value);
WYC_API int wyc_player_free_audio_wave_data(wyc_player* player, unsigned char* data);
WYC_API int wyc_player_set_audio_volume(wyc_player* player, unsigned long long percent);
WYC_API int wyc_player_set_audio_index(wyc_player* player, int index);
WYC_API int wyc_player_set_subtitle_index(wyc_player* player, int index);
WYC_API int wyc_player_set_subtitle_file(wyc_player* player, const char* path);
WYC_API int wyc_player_set_subtitle_text_bold(wyc_player* player, unsigned int bold);
WYC_API int wyc_player_enable_watermark_image_border(wyc_player* player, int on);
WYC_API int wyc_player_set_audio_background_reset(wyc_player* player, int value);
WYC_API wyc_time wyc_player_get_video_time(wyc_player* player);
WYC_API int wyc_player_change_speed(wyc_player* player, int percent);
WYC_API int wyc_player_update_video_frame(wyc_player* player);
WYC_API int wyc_player_refresh_video_frame(wyc_player* player);
WYC_API int wyc_player_enable_audio_wave_data(wyc_player* player, unsigned int on);

/* ---- player: picture edits ---- */
WYC_API int wyc_player_set_video_rotate(wyc_player* player, unsigned int degrees);
WYC_API int wyc_player_set_video_mirror(wyc_player* player, unsigned int mirror);
WYC_API int wyc_player_set_video_pad_and_color(wyc_player* player, unsigned int pad,
                                               unsigned int argb);
WYC_API int wyc_player_set_video_crop(wyc_player* player, double x, double y, double width,
                                      double height);
WYC_API int wyc_player_set_video_aspect_ratio(wyc_player* player, unsigned int x, unsigned int y);
WYC_API int wyc_player_set_video_saturation(wyc_player* player, unsigned int percent);
WYC_API int wyc_player_set_video_contrast(wyc_player* player, unsigned int percent);
WYC_API int wyc_player_set_video_hue(wyc_player* player, unsigned int degrees);
WYC_API int wyc_player_set_video_y_offset(wyc_player* player, unsigned int offset);

/* ---- player: watermark slots (select with wyc_player_set_watermark_index, bracket with begin/end
 * settings) ---- */
WYC_API int wyc_player_set_video_watermark_max_count(wyc_player* player, unsigned int count);
WYC_API int wyc_player_set_watermark_index(wyc_player* player, unsigned int slot);
WYC_API int wyc_player_begin_settings(wyc_player* player);
WYC_API int wyc_player_end_settings(wyc_player* player);
WYC_API int wyc_player_set_watermark_image_file(wyc_player* player, const char* path);
WYC_API int wyc_player_set_watermark_image_mask_file(wyc_player* player, const char* path);
WYC_API int wyc_player_set_watermark_text(wyc_player* player, const char* text);
WYC_API int wyc_player_set_watermark_text_font(wyc_player* player, const char* family);
WYC_API int wyc_player_set_watermark_image_mirror(wyc_player* player, unsigned int mirror);
WYC_API int wyc_player_set_watermark_image_mix_mode(wyc_player* player, unsigned int mode);
WYC_API int wyc_player_set_watermark_image_loop(wyc_player* player, unsigned int loop);
WYC_API int wyc_player_set_watermark_image_alpha(wyc_player* player, unsigned int alpha);
WYC_API int wyc_player_set_watermark_text_alpha(wyc_player* player, unsigned int alpha);
WYC_API int wyc_player_set_watermark_border_alpha(wyc_player* player, unsigned int alpha);
WYC_API int wyc_player_set_watermark_text_layer_topmost(wyc_player* player, unsigned int topmost);
WYC_API int wyc_player_enable_watermark_text_border(wyc_player* player, unsigned int on);
WYC_API int wyc_player_set_watermark_text_size(wyc_player* player, unsigned int size);
WYC_API int wyc_player_set_watermark_text_bold(wyc_player* player, unsigned int on);
WYC_API int wyc_player_set_watermark_text_italic(wyc_player* player, unsigned int on);
WYC_API int wyc_player_set_watermark_text_underline(wyc_player* player, unsigned int on);
WYC_API int wyc_player_set_watermark_text_strikeout(wyc_player* player, unsigned int on);
WYC_API int wyc_player_set_watermark_text_color(wyc_player* player, unsigned int argb);
WYC_API int wyc_player_set_watermark_text_shadow_color(wyc_player* player, unsigned int argb);
WYC_API int wyc_player_set_watermark_text_outline_color(wyc_player* player, unsigned int argb);
WYC_API int wyc_player_set_watermark_image_angle(wyc_player* player, int degrees);
WYC_API int wyc_player_set_watermark_text_angle(wyc_player* player, int degrees);
WYC_API int wyc_player_set_watermark_text_scale(wyc_player* player, unsigned int x_percent,
                                                unsigned int y_percent);
WYC_API int wyc_player_set_watermark_image_scale(wyc_player* player, unsigned int x_percent,
                                                 unsigned int y_percent);
WYC_API int wyc_player_set_watermark_image_position(wyc_player* player, double x, double y);
WYC_API int wyc_player_set_watermark_image_size(wyc_player* player, double width, double height);
WYC_API int wyc_player_set_watermark_text_position(wyc_player* player, double x, double y);
WYC_API int wyc_player_set_watermark_text_shadow_offset(wyc_player* player, double offset);
WYC_API int wyc_player_set_watermark_text_outline_size(wyc_player* player, double size);
WYC_API int wyc_player_set_watermark_text_spacing_h(wyc_player* player, double spacing);
WYC_API int wyc_player_set_watermark_text_spacing_v(wyc_player* player, double spacing);
WYC_API int wyc_player_set_watermark_image_crop(wyc_player* player, double x, double y,
                                                double width, double height);
WYC_API int wyc_player_set_watermark_text_show_time(wyc_player* player, wyc_time start,
                                                    wyc_time end);
WYC_API int wyc_player_set_watermark_image_show_time(wyc_player* player, wyc_time start,
                                                     wyc_time end);
WYC_API int wyc_player_set_watermark_image_split_time(wyc_player* player, wyc_time start,
                                                      wyc_time end);
WYC_API double wyc_player_get_watermark_text_width(wyc_player* player);
WYC_API double wyc_player_get_watermark_text_height(wyc_player* player);
WYC_API double wyc_player_get_watermark_text_pos_x(wyc_player* player);
WYC_API double wyc_player_get_watermark_text_pos_y(wyc_player* player);
/* 1 while the current slot's picture is still being read. */
WYC_API int wyc_player_get_watermark_image_loading(wyc_player* player);
WYC_API double wyc_player_get_watermark_image_width(wyc_player* player);
WYC_API double wyc_player_get_watermark_image_height(wyc_player* player);
WYC_API double wyc_player_get_watermark_image_pos_x(wyc_player* player);
WYC_API double wyc_player_get_watermark_image_pos_y(wyc_player* player);

/* ---- player: program, tracks, subtitles and their style ---- */
WYC_API int wyc_player_set_program_index(wyc_player* player, int index);
WYC_API int wyc_player_enable_closed_caption(wyc_player* player, unsigned int on);
WYC_API int wyc_player_set_subtitle_alpha(wyc_player* player, unsigned int alpha);
WYC_API int wyc_player_set_subtitle_scale(wyc_player* player, unsigned int x_percent,
                                          unsigned int y_percent);
WYC_API int wyc_player_set_subtitle_delay(wyc_player* player, wyc_stime delay);
WYC_API int wyc_player_set_subtitle_text_font(wyc_player* player, const char* family);
WYC_API int wyc_player_set_subtitle_text_size(wyc_player* player, unsigned int size);
WYC_API int wyc_player_set_subtitle_text_italic(wyc_player* player, unsigned int on);
WYC_API int wyc_player_set_subtitle_text_underline(wyc_player* player, unsigned int on);
WYC_API int wyc_player_set_subtitle_text_strikeout(wyc_player* player, unsigned int on);
WYC_API int wyc_player_set_subtitle_text_color(wyc_player* player, unsigned int argb);
WYC_API int wyc_player_set_subtitle_text_shadow_color(wyc_player* player, unsigned int argb);
WYC_API int wyc_player_set_subtitle_text_outline_color(wyc_player* player, unsigned int argb);
WYC_API int wyc_player_set_subtitle_text_shadow_offset(wyc_player* player, double offset);
WYC_API int wyc_player_set_subtitle_text_outline_size(wyc_player* player, double size);
WYC_API int wyc_player_set_subtitle_text_align(wyc_player* player, unsigned int align);
WYC_API int wyc_player_set_subtitle_text_spacing_h(wyc_player* player, double spacing);
WYC_API int wyc_player_set_subtitle_text_spacing_v(wyc_player* player, double spacing);
WYC_API int wyc_player_set_subtitle_text_margin_h(wyc_player* player, double fraction);
WYC_API int wyc_player_set_subtitle_text_margin_v(wyc_player* player, double fraction);

/* ---- player: background audio and sound ---- */
WYC_API int wyc_player_set_audio_background_index(wyc_player* player, unsigned int slot);
WYC_API int wyc_player_set_audio_background_file(wyc_player* player, const char* path);
WYC_API int wyc_player_set_audio_background_loop(wyc_player* player, unsigned int loop);
WYC_API int wyc_player_set_audio_background_mix_mode(wyc_player* player, unsigned int mode);
WYC_API int wyc_player_set_audio_background_volume(wyc_player* player, unsigned int percent);
WYC_API int wyc_player_set_audio_background_weight(wyc_player* player, unsigned int percent);
WYC_API int wyc_player_set_audio_background_show_time(wyc_player* player, wyc_time start,
                                                      wyc_time end);
WYC_API int wyc_player_set_audio_background_split_time(wyc_player* player, wyc_time start,
                                                       wyc_time end);
WYC_API int wyc_player_set_audio_rate(wyc_player* player, unsigned long long percent);
WYC_API int wyc_player_set_audio_equalize(wyc_player* player, double* frequencies, double* gains,
                                          unsigned int count);
WYC_API int wyc_player_set_audio_renderer_volume(wyc_player* player, unsigned long long percent);

/* ---- player: further controls ---- */
WYC_API int wyc_player_is_running(wyc_player* player);
WYC_API int wyc_player_can_seek(wyc_player* player);
WYC_API int wyc_player_fast_seek(wyc_player* player, wyc_time position, int flags);
WYC_API int wyc_player_key_frame_step(wyc_player* player, int direction);
WYC_API int wyc_player_enable_loop(wyc_player* player, int on);
WYC_API int wyc_player_enable_show_when_setting(wyc_player* player, unsigned int on);
WYC_API int wyc_player_set_video_view(wyc_player* player, void* view);
WYC_API int wyc_player_set_original_video_view(wyc_player* player, void* view);
WYC_API int wyc_player_set_video_crop_border_alpha(wyc_player* player, unsigned int alpha);
WYC_API int wyc_player_enable_video_crop_border(wyc_player* player, unsigned int on);
WYC_API int wyc_player_set_watermark_image_brightness(wyc_player* player, unsigned int value);
WYC_API int wyc_player_set_watermark_image_saturation(wyc_player* player, unsigned int value);
WYC_API int wyc_player_set_watermark_image_contrast(wyc_player* player, unsigned int value);
WYC_API int wyc_player_set_watermark_image_hue(wyc_player* player, unsigned int value);
WYC_API int wyc_player_set_watermark_image_y_offset(wyc_player* player, unsigned int value);
WYC_API int wyc_player_set_watermark_text_font_file(wyc_player* player, const char* path);
WYC_API int wyc_player_set_watermark_text_align(wyc_player* player, unsigned int align);
WYC_API int wyc_player_set_subtitle_text_font_file(wyc_player* player, const char* path);
WYC_API int wyc_player_set_subtitle_text_angle(wyc_player* player, int degrees);
WYC_API int wyc_player_set_subtitle_image_offset_h(wyc_player* player, double offset);
WYC_API int wyc_player_set_subtitle_image_offset_v(wyc_player* player, double offset);
WYC_API int wyc_player_set_video_index(wyc_player* player, int index);
WYC_API int wyc_player_set_subtitle_stream(wyc_player* player, wyc_stream* stream);
WYC_API int wyc_player_set_subtitle_file_ex(wyc_player* player, const char* path, unsigned int a,
                                            unsigned int b);
WYC_API int wyc_player_set_subtitle_stream_ex(wyc_player* player, wyc_stream* stream,
                                              unsigned int a, unsigned int b);
WYC_API int wyc_player_set_audio_background_last(wyc_player* player, unsigned int value);
WYC_API int wyc_player_set_audio_background_stream(wyc_player* player, wyc_stream* stream);
WYC_API int wyc_player_set_audio_background_track(wyc_player* player, void* track);
WYC_API int wyc_player_set_audio_background_file_ex(wyc_player* player, const char* path,
                                                    unsigned int a, unsigned int b);
WYC_API int wyc_player_set_audio_background_stream_ex(wyc_player* player, wyc_stream* stream,
                                                      unsigned int a, unsigned int b);
WYC_API int wyc_player_set_audio_background_channel_mix(wyc_player* player, unsigned int* values,
                                                        unsigned int count);
WYC_API int wyc_player_set_audio_background_equalize(wyc_player* player, double* frequencies,
                                                     double* gains, unsigned int count);

/* ---- conversion settings: object and encoding ---- */
WYC_API wyc_cfg* wyc_cfg_create(void);
WYC_API int wyc_cfg_release(wyc_cfg* cfg);
WYC_API int wyc_cfg_op1(wyc_cfg* cfg, int value);
WYC_API int wyc_cfg_op2(wyc_cfg* cfg, int value);
WYC_API int wyc_cfg_op3(wyc_cfg* cfg, int value);
WYC_API int wyc_cfg_op4(wyc_cfg* cfg, const char* text);
WYC_API int wyc_cfg_op5(wyc_cfg* cfg, const char* text);
WYC_API int wyc_cfg_op6(wyc_cfg* cfg, const char* text);
WYC_API int wyc_cfg_op7(wyc_cfg* cfg, int value);
WYC_API int wyc_cfg_set_video_codec(wyc_cfg* cfg, int codec_id);
WYC_API int wyc_cfg_set_audio_codec(wyc_cfg* cfg, int codec_id);
WYC_API int wyc_cfg_set_video_profile(wyc_cfg* cfg, int profile);
WYC_API int wyc_cfg_set_video_size(wyc_cfg* cfg, int width, int height);
WYC_API int wyc_cfg_set_frame_rate(wyc_cfg* cfg, unsigned int num, unsigned int den);
WYC_API int wyc_cfg_set_video_bitrate(wyc_cfg* cfg, int bps);
WYC_API int wyc_cfg_set_audio_channels(wyc_cfg* cfg, int channels);
WYC_API int wyc_cfg_set_audio_sample_rate(wyc_cfg* cfg, int hz);
WYC_API int wyc_cfg_set_audio_bitrate(wyc_cfg* cfg, int bps);
WYC_API int wyc_cfg_set_video_quality(wyc_cfg* cfg, int quality);
WYC_API int wyc_cfg_set_audio_quality(wyc_cfg* cfg, int quality);
WYC_API int wyc_cfg_add_chapter(wyc_cfg* cfg, wyc_time start, wyc_time duration, const char* title);
WYC_API int wyc_cfg_set_metadata(wyc_cfg* cfg, const char* key, const char* value);

/* ---- conversion settings: program and tracks ---- */
WYC_API int wyc_cfg_set_program_index(wyc_cfg* cfg, int index);
WYC_API int wyc_cfg_set_audio_index(wyc_cfg* cfg, int index);
WYC_API int wyc_cfg_set_audio_track_mask(wyc_cfg* cfg, unsigned long long mask);
WYC_API int wyc_cfg_set_subtitle_index(wyc_cfg* cfg, int index);
WYC_API int wyc_cfg_set_subtitle_file(wyc_cfg* cfg, const char* path);
WYC_API int wyc_cfg_enable_closed_caption(wyc_cfg* cfg, int on);
WYC_API int wyc_cfg_set_subtitle_track_mask(wyc_cfg* cfg, unsigned long long mask);
WYC_API int wyc_cfg_set_subtitle_codec(wyc_cfg* cfg, int codec_id);

/* ---- conversion settings: picture ---- */
WYC_API int wyc_cfg_set_video_brightness(wyc_cfg* cfg, int offset);
WYC_API int wyc_cfg_set_video_saturation(wyc_cfg* cfg, int percent);
WYC_API int wyc_cfg_set_video_contrast(wyc_cfg* cfg, int percent);
WYC_API int wyc_cfg_set_video_hue(wyc_cfg* cfg, int degrees);
WYC_API int wyc_cfg_set_video_aspect_ratio(wyc_cfg* cfg, unsigned int x, unsigned int y);
WYC_API int wyc_cfg_set_video_rotate(wyc_cfg* cfg, int degrees);
WYC_API int wyc_cfg_set_video_mirror(wyc_cfg* cfg, unsigned int mirror);
WYC_API int wyc_cfg_set_video_pad_and_color(wyc_cfg* cfg, unsigned int pad, unsigned int argb);
WYC_API int wyc_cfg_set_video_crop(wyc_cfg* cfg, double x, double y, double width, double height);

/* ---- conversion settings: watermark slots ---- */
WYC_API int wyc_cfg_set_watermark_max_count(wyc_cfg* cfg, int count);
WYC_API int wyc_cfg_set_watermark_index(wyc_cfg* cfg, int slot);
WYC_API int wyc_cfg_set_watermark_image_stream(wyc_cfg* cfg, wyc_stream* stream);
WYC_API int wyc_cfg_set_watermark_image_file(wyc_cfg* cfg, const char* path);
WYC_API int wyc_cfg_set_watermark_image_mask_file(wyc_cfg* cfg, const char* path);
WYC_API int wyc_cfg_set_watermark_image_mirror(wyc_cfg* cfg, unsigned int mirror);
WYC_API int wyc_cfg_set_watermark_image_position(wyc_cfg* cfg, double x, double y);
WYC_API int wyc_cfg_set_watermark_image_scale(wyc_cfg* cfg, unsigned int x_percent,
                                              unsigned int y_percent);
WYC_API int wyc_cfg_set_watermark_image_angle(wyc_cfg* cfg, int degrees);
WYC_API int wyc_cfg_set_watermark_image_alpha(wyc_cfg* cfg, unsigned int alpha);
WYC_API int wyc_cfg_set_watermark_image_mix_mode(wyc_cfg* cfg, unsigned int mode);
WYC_API int wyc_cfg_set_watermark_image_size(wyc_cfg* cfg, double width, double height);
WYC_API int wyc_cfg_set_watermark_image_loop(wyc_cfg* cfg, unsigned int loop);
WYC_API int wyc_cfg_set_watermark_image_crop(wyc_cfg* cfg, double x, double y, double width,
                                             double height);
WYC_API int wyc_cfg_set_watermark_text(wyc_cfg* cfg, const char* text);
WYC_API int wyc_cfg_set_watermark_text_alpha(wyc_cfg* cfg, unsigned int alpha);
WYC_API int wyc_cfg_set_watermark_text_position(wyc_cfg* cfg, double x, double y);
WYC_API int wyc_cfg_set_watermark_text_angle(wyc_cfg* cfg, int degrees);
WYC_API int wyc_cfg_set_watermark_text_bold(wyc_cfg* cfg, unsigned int on);
WYC_API int wyc_cfg_set_watermark_text_size(wyc_cfg* cfg, unsigned int size);
WYC_API int wyc_cfg_set_watermark_text_font(wyc_cfg* cfg, const char* family);
WYC_API int wyc_cfg_set_watermark_text_color(wyc_cfg* cfg, unsigned int argb);
WYC_API int wyc_cfg_set_watermark_text_outline_color(wyc_cfg* cfg, unsigned int argb);
WYC_API int wyc_cfg_set_watermark_text_outline_size(wyc_cfg* cfg, double size);
WYC_API int wyc_cfg_set_watermark_text_shadow_color(wyc_cfg* cfg, unsigned int argb);
WYC_API int wyc_cfg_set_watermark_text_shadow_offset(wyc_cfg* cfg, double offset);
WYC_API int wyc_cfg_set_watermark_text_italic(wyc_cfg* cfg, unsigned int on);
WYC_API int wyc_cfg_set_watermark_text_underline(wyc_cfg* cfg, unsigned int on);
WYC_API int wyc_cfg_set_watermark_text_strikeout(wyc_cfg* cfg, unsigned int on);
WYC_API int wyc_cfg_set_watermark_text_scale(wyc_cfg* cfg, unsigned int x_percent,
                                             unsigned int y_percent);
WYC_API int wyc_cfg_set_watermark_text_layer_topmost(wyc_cfg* cfg, unsigned int topmost);
WYC_API int wyc_cfg_set_watermark_text_spacing_h(wyc_cfg* cfg, double spacing);
WYC_API int wyc_cfg_set_watermark_text_spacing_v(wyc_cfg* cfg, double spacing);

/* ---- conversion settings: subtitle style ---- */
WYC_API int wyc_cfg_set_subtitle_alpha(wyc_cfg* cfg, unsigned int alpha);
WYC_API int wyc_cfg_set_subtitle_scale(wyc_cfg* cfg, unsigned int x_percent,
                                       unsigned int y_percent);
WYC_API int wyc_cfg_set_subtitle_delay(wyc_cfg* cfg, wyc_stime delay);
WYC_API int wyc_cfg_set_subtitle_text_font(wyc_cfg* cfg, const char* family);
WYC_API int wyc_cfg_set_subtitle_text_bold(wyc_cfg* cfg, unsigned int on);
WYC_API int wyc_cfg_set_subtitle_text_italic(wyc_cfg* cfg, unsigned int on);
WYC_API int wyc_cfg_set_subtitle_text_underline(wyc_cfg* cfg, unsigned int on);
WYC_API int wyc_cfg_set_subtitle_text_strikeout(wyc_cfg* cfg, unsigned int on);
WYC_API int wyc_cfg_set_subtitle_text_size(wyc_cfg* cfg, unsigned int size);
WYC_API int wyc_cfg_set_subtitle_text_color(wyc_cfg* cfg, unsigned int argb);
WYC_API int wyc_cfg_set_subtitle_text_shadow_color(wyc_cfg* cfg, unsigned int argb);
WYC_API int wyc_cfg_set_subtitle_text_outline_color(wyc_cfg* cfg, unsigned int argb);
WYC_API int wyc_cfg_set_subtitle_text_shadow_offset(wyc_cfg* cfg, double offset);
WYC_API int wyc_cfg_set_subtitle_text_outline_size(wyc_cfg* cfg, double size);
WYC_API int wyc_cfg_set_subtitle_text_margin_h(wyc_cfg* cfg, double fraction);
WYC_API int wyc_cfg_set_subtitle_text_margin_v(wyc_cfg* cfg, double fraction);
WYC_API int wyc_cfg_set_subtitle_text_align(wyc_cfg* cfg, int align);
WYC_API int wyc_cfg_set_subtitle_text_spacing_h(wyc_cfg* cfg, double spacing);
WYC_API int wyc_cfg_set_subtitle_text_spacing_v(wyc_cfg* cfg, double spacing);

/* ---- conversion settings: audio ---- */
WYC_API int wyc_cfg_set_audio_background_index(wyc_cfg* cfg, int slot);
WYC_API int wyc_cfg_set_audio_background_file(wyc_cfg* cfg, const char* path);
WYC_API int wyc_cfg_set_audio_background_loop(wyc_cfg* cfg, unsigned int loop);
WYC_API int wyc_cfg_set_audio_background_mix_mode(wyc_cfg* cfg, unsigned int mode);
WYC_API int wyc_cfg_set_audio_background_volume(wyc_cfg* cfg, unsigned int percent);
WYC_API int wyc_cfg_set_audio_background_weight(wyc_cfg* cfg, unsigned int percent);
WYC_API int wyc_cfg_set_audio_background_show_time(wyc_cfg* cfg, wyc_time start, wyc_time end);
WYC_API int wyc_cfg_set_audio_background_split_time(wyc_cfg* cfg, wyc_time start, wyc_time end);
WYC_API int wyc_cfg_set_audio_volume(wyc_cfg* cfg, unsigned int percent);
WYC_API int wyc_cfg_set_audio_rate(wyc_cfg* cfg, unsigned int percent);
WYC_API int wyc_cfg_set_audio_speed(wyc_cfg* cfg, unsigned int percent);
WYC_API int wyc_cfg_set_audio_equalize(wyc_cfg* cfg, double* frequencies, double* gains,
                                       unsigned int count);

/* ---- conversion jobs ----
 * is_completed and is_stopped wait up to 20 ms for a change of state while
 * the job runs; no other call blocks for pacing. A job that ends by itself
 * on an error reads is_stopped 1 (never is_completed) and get_error gives
 * the error text. */
WYC_API wyc_conv* wyc_conv_create(int mode);
WYC_API wyc_conv* wyc_conv_create_lossless(int mode);
WYC_API int wyc_conv_open(wyc_conv* job, const char* source, const char* output, const char* format,
                          wyc_cfg* cfg);
WYC_API int wyc_conv_open_dvd(wyc_conv* job, const char* source, const char* output,
                              const char* format, wyc_cfg* cfg);
WYC_API int wyc_conv_set_range(wyc_conv* job, wyc_time start, wyc_time duration);
WYC_API int wyc_conv_start(wyc_conv* job);
WYC_API int wyc_conv_is_completed(wyc_conv* job);
WYC_API int wyc_conv_is_stopped(wyc_conv* job);
WYC_API wyc_time wyc_conv_get_position(wyc_conv* job);
WYC_API wyc_time wyc_conv_get_duration(wyc_conv* job);
WYC_API int wyc_conv_stop(wyc_conv* job);
WYC_API int wyc_conv_close(wyc_conv* job);
WYC_API int wyc_conv_destroy(wyc_conv* job);
WYC_API const char* wyc_conv_get_error(wyc_conv* job);
/* What a completed job left out that its source declared (a sound track that holds no
 * sound; in a lossless copy, tracks, attachments and cover pictures the output's container
 * cannot hold or whose codec is unknown), or showed beyond what was asked (a copied range
 * that starts at the key frame before its start), as text for its user; null when nothing.
 * Cleared by the next start. */
WYC_API const char* wyc_conv_get_notice(wyc_conv* job);

/* ---- merged outputs ----
 * The same pacing and error rules as the conversion jobs, per added source. */
WYC_API wyc_merge* wyc_merge_create(int mode);
WYC_API wyc_merge* wyc_merge_create_lossless(int mode);
WYC_API int wyc_merge_open(wyc_merge* merger, const char* output, const char* format, wyc_cfg* cfg);
WYC_API int wyc_merge_start(wyc_merge* merger);
WYC_API int wyc_merge_add_file(wyc_merge* merger, const char* source, wyc_time start,
                               wyc_time duration, wyc_cfg* cfg);
WYC_API int wyc_merge_add_dvd(wyc_merge* merger, const char* source, wyc_time start,
                              wyc_time duration, wyc_cfg* cfg);
WYC_API int wyc_merge_is_completed(wyc_merge* merger);
WYC_API int wyc_merge_is_stopped(wyc_merge* merger);
WYC_API wyc_time wyc_merge_get_position(wyc_merge* merger);
WYC_API wyc_time wyc_merge_get_duration(wyc_merge* merger);
WYC_API int wyc_merge_stop(wyc_merge* merger);
WYC_API int wyc_merge_close(wyc_merge* merger);
WYC_API int wyc_merge_destroy(wyc_merge* merger);
WYC_API const char* wyc_merge_get_error(wyc_merge* merger);

/* ---- Threads ----
 * Different handles may be used at the same time on any threads.
 * A player handle may be called from several threads; calls are serialised.
 * wyc_info_close() may interrupt a blocking call on the same handle from
 * another thread. wyc_conv_stop()/wyc_merge_stop() may be called while
 * another thread polls the same job; the four is_completed/is_stopped
 * queries wait up to 20 ms for a change of state, and no other call blocks
 * for pacing. Frame callbacks run on library threads, one at a time per
 * callback; after a callback is replaced, or the player is stopped, closed
 * or destroyed, the old callback is no longer running.
 * The same holds for the event callback.
 * Never call the player from inside its own frame or event callback. */

#ifdef __cplusplus
}
#endif
#endif /* WYCODEC_H */
