// Player family: not available yet; every call answers 0 or null.
#include "wycodec.h"

extern "C" {

WYC_API wyc_player* wyc_player_create(int /*mode*/)
{
    return nullptr;
}

WYC_API wyc_player* wyc_player_add_ref(wyc_player* /*player*/)
{
    return nullptr;
}

WYC_API int wyc_player_open(wyc_player* /*player*/, const char* /*path*/, unsigned int /*width*/, unsigned int /*height*/, unsigned int /*a*/, unsigned int /*b*/)
{
    return 0;
}

WYC_API int wyc_player_open_dvd(wyc_player* /*player*/, const char* /*path*/, unsigned int /*width*/, unsigned int /*height*/, unsigned int /*a*/, unsigned int /*b*/)
{
    return 0;
}

WYC_API int wyc_player_open_stream(wyc_player* /*player*/, wyc_stream* /*stream*/, unsigned int /*width*/, unsigned int /*height*/, unsigned int /*a*/, unsigned int /*b*/)
{
    return 0;
}

WYC_API int wyc_player_close(wyc_player* /*player*/)
{
    return 0;
}

WYC_API int wyc_player_destroy(wyc_player* /*player*/)
{
    return 0;
}

WYC_API int wyc_player_set_audio_device(wyc_player* /*player*/, const char* /*name*/)
{
    return 0;
}

WYC_API int wyc_player_set_time_interval(wyc_player* /*player*/, wyc_time /*interval*/)
{
    return 0;
}

WYC_API int wyc_player_set_video_frame_callback(wyc_player* /*player*/, wyc_frame_cb /*callback*/, void* /*user*/)
{
    return 0;
}

WYC_API int wyc_player_set_original_video_frame_callback(wyc_player* /*player*/, wyc_frame_cb /*callback*/, void* /*user*/)
{
    return 0;
}

WYC_API int wyc_player_play(wyc_player* /*player*/)
{
    return 0;
}

WYC_API int wyc_player_pause(wyc_player* /*player*/)
{
    return 0;
}

WYC_API int wyc_player_stop(wyc_player* /*player*/)
{
    return 0;
}

WYC_API int wyc_player_seek(wyc_player* /*player*/, wyc_time /*position*/)
{
    return 0;
}

WYC_API int wyc_player_begin_async_seek(wyc_player* /*player*/, wyc_time /*value*/)
{
    return 0;
}

WYC_API int wyc_player_end_async_seek(wyc_player* /*player*/)
{
    return 0;
}

WYC_API int wyc_player_frame_step(wyc_player* /*player*/, int /*direction*/)
{
    return 0;
}

WYC_API int wyc_player_is_completed(wyc_player* /*player*/)
{
    return 0;
}

WYC_API int wyc_player_is_paused(wyc_player* /*player*/)
{
    return 0;
}

WYC_API int wyc_player_is_stopped(wyc_player* /*player*/)
{
    return 0;
}

WYC_API int wyc_player_has_video(wyc_player* /*player*/)
{
    return 0;
}

WYC_API int wyc_player_has_audio(wyc_player* /*player*/)
{
    return 0;
}

WYC_API wyc_time wyc_player_get_duration(wyc_player* /*player*/)
{
    return 0;
}

WYC_API wyc_time wyc_player_get_play_time(wyc_player* /*player*/)
{
    return 0;
}

WYC_API int wyc_player_get_video_width(wyc_player* /*player*/)
{
    return 0;
}

WYC_API int wyc_player_get_video_height(wyc_player* /*player*/)
{
    return 0;
}

WYC_API int wyc_player_get_video_aspect_x(wyc_player* /*player*/)
{
    return 0;
}

WYC_API int wyc_player_get_video_aspect_y(wyc_player* /*player*/)
{
    return 0;
}

WYC_API int wyc_player_show_video_frame(wyc_player* /*player*/)
{
    return 0;
}

WYC_API unsigned char* wyc_player_capture_video_image(wyc_player* /*player*/, unsigned int /*a*/, unsigned int /*b*/, unsigned int /*c*/)
{
    return nullptr;
}

WYC_API int wyc_player_free_video_image(wyc_player* /*player*/, unsigned char* /*picture*/)
{
    return 0;
}

WYC_API unsigned char* wyc_player_get_audio_wave_data(wyc_player* /*player*/, unsigned int /*value*/)
{
    return nullptr;
}

WYC_API int wyc_player_free_audio_wave_data(wyc_player* /*player*/, unsigned char* /*data*/)
{
    return 0;
}

WYC_API int wyc_player_set_audio_volume(wyc_player* /*player*/, unsigned long long /*percent*/)
{
    return 0;
}

WYC_API int wyc_player_set_audio_index(wyc_player* /*player*/, int /*index*/)
{
    return 0;
}

WYC_API int wyc_player_set_subtitle_index(wyc_player* /*player*/, int /*index*/)
{
    return 0;
}

WYC_API int wyc_player_set_subtitle_file(wyc_player* /*player*/, const char* /*path*/)
{
    return 0;
}

WYC_API int wyc_player_set_subtitle_text_bold(wyc_player* /*player*/, unsigned int /*bold*/)
{
    return 0;
}

WYC_API int wyc_player_enable_watermark_image_border(wyc_player* /*player*/, int /*on*/)
{
    return 0;
}

WYC_API int wyc_player_set_audio_background_reset(wyc_player* /*player*/, int /*value*/)
{
    return 0;
}

WYC_API wyc_time wyc_player_get_video_time(wyc_player* /*player*/)
{
    return 0;
}

WYC_API int wyc_player_change_speed(wyc_player* /*player*/, int /*percent*/)
{
    return 0;
}

WYC_API int wyc_player_update_video_frame(wyc_player* /*player*/)
{
    return 0;
}

WYC_API int wyc_player_refresh_video_frame(wyc_player* /*player*/)
{
    return 0;
}

WYC_API int wyc_player_enable_audio_wave_data(wyc_player* /*player*/, unsigned int /*on*/)
{
    return 0;
}

WYC_API int wyc_player_set_video_rotate(wyc_player* /*player*/, unsigned int /*degrees*/)
{
    return 0;
}

WYC_API int wyc_player_set_video_mirror(wyc_player* /*player*/, unsigned int /*mirror*/)
{
    return 0;
}

WYC_API int wyc_player_set_video_pad_and_color(wyc_player* /*player*/, unsigned int /*pad*/, unsigned int /*argb*/)
{
    return 0;
}

WYC_API int wyc_player_set_video_crop(wyc_player* /*player*/, double /*x*/, double /*y*/, double /*width*/, double /*height*/)
{
    return 0;
}

WYC_API int wyc_player_set_video_aspect_ratio(wyc_player* /*player*/, unsigned int /*x*/, unsigned int /*y*/)
{
    return 0;
}

WYC_API int wyc_player_set_video_saturation(wyc_player* /*player*/, unsigned int /*percent*/)
{
    return 0;
}

WYC_API int wyc_player_set_video_contrast(wyc_player* /*player*/, unsigned int /*percent*/)
{
    return 0;
}

WYC_API int wyc_player_set_video_hue(wyc_player* /*player*/, unsigned int /*degrees*/)
{
    return 0;
}

WYC_API int wyc_player_set_video_y_offset(wyc_player* /*player*/, unsigned int /*offset*/)
{
    return 0;
}

WYC_API int wyc_player_set_video_watermark_max_count(wyc_player* /*player*/, unsigned int /*count*/)
{
    return 0;
}

WYC_API int wyc_player_set_watermark_index(wyc_player* /*player*/, unsigned int /*slot*/)
{
    return 0;
}

WYC_API int wyc_player_begin_settings(wyc_player* /*player*/)
{
    return 0;
}

WYC_API int wyc_player_end_settings(wyc_player* /*player*/)
{
    return 0;
}

WYC_API int wyc_player_set_watermark_image_file(wyc_player* /*player*/, const char* /*path*/)
{
    return 0;
}

WYC_API int wyc_player_set_watermark_image_mask_file(wyc_player* /*player*/, const char* /*path*/)
{
    return 0;
}

WYC_API int wyc_player_set_watermark_text(wyc_player* /*player*/, const char* /*text*/)
{
    return 0;
}

WYC_API int wyc_player_set_watermark_text_font(wyc_player* /*player*/, const char* /*family*/)
{
    return 0;
}

WYC_API int wyc_player_set_watermark_image_mirror(wyc_player* /*player*/, unsigned int /*mirror*/)
{
    return 0;
}

WYC_API int wyc_player_set_watermark_image_mix_mode(wyc_player* /*player*/, unsigned int /*mode*/)
{
    return 0;
}

WYC_API int wyc_player_set_watermark_image_loop(wyc_player* /*player*/, unsigned int /*loop*/)
{
    return 0;
}

WYC_API int wyc_player_set_watermark_image_alpha(wyc_player* /*player*/, unsigned int /*alpha*/)
{
    return 0;
}

WYC_API int wyc_player_set_watermark_text_alpha(wyc_player* /*player*/, unsigned int /*alpha*/)
{
    return 0;
}

WYC_API int wyc_player_set_watermark_border_alpha(wyc_player* /*player*/, unsigned int /*alpha*/)
{
    return 0;
}

WYC_API int wyc_player_set_watermark_text_layer_topmost(wyc_player* /*player*/, unsigned int /*topmost*/)
{
    return 0;
}

WYC_API int wyc_player_enable_watermark_text_border(wyc_player* /*player*/, unsigned int /*on*/)
{
    return 0;
}

WYC_API int wyc_player_set_watermark_text_size(wyc_player* /*player*/, unsigned int /*size*/)
{
    return 0;
}

WYC_API int wyc_player_set_watermark_text_bold(wyc_player* /*player*/, unsigned int /*on*/)
{
    return 0;
}

WYC_API int wyc_player_set_watermark_text_italic(wyc_player* /*player*/, unsigned int /*on*/)
{
    return 0;
}

WYC_API int wyc_player_set_watermark_text_underline(wyc_player* /*player*/, unsigned int /*on*/)
{
    return 0;
}

WYC_API int wyc_player_set_watermark_text_strikeout(wyc_player* /*player*/, unsigned int /*on*/)
{
    return 0;
}

WYC_API int wyc_player_set_watermark_text_color(wyc_player* /*player*/, unsigned int /*argb*/)
{
    return 0;
}

WYC_API int wyc_player_set_watermark_text_shadow_color(wyc_player* /*player*/, unsigned int /*argb*/)
{
    return 0;
}

WYC_API int wyc_player_set_watermark_text_outline_color(wyc_player* /*player*/, unsigned int /*argb*/)
{
    return 0;
}

WYC_API int wyc_player_set_watermark_image_angle(wyc_player* /*player*/, int /*degrees*/)
{
    return 0;
}

WYC_API int wyc_player_set_watermark_text_angle(wyc_player* /*player*/, int /*degrees*/)
{
    return 0;
}

WYC_API int wyc_player_set_watermark_text_scale(wyc_player* /*player*/, unsigned int /*x_percent*/, unsigned int /*y_percent*/)
{
    return 0;
}

WYC_API int wyc_player_set_watermark_image_scale(wyc_player* /*player*/, unsigned int /*x_percent*/, unsigned int /*y_percent*/)
{
    return 0;
}

WYC_API int wyc_player_set_watermark_image_position(wyc_player* /*player*/, double /*x*/, double /*y*/)
{
    return 0;
}

WYC_API int wyc_player_set_watermark_image_size(wyc_player* /*player*/, double /*width*/, double /*height*/)
{
    return 0;
}

WYC_API int wyc_player_set_watermark_text_position(wyc_player* /*player*/, double /*x*/, double /*y*/)
{
    return 0;
}

WYC_API int wyc_player_set_watermark_text_shadow_offset(wyc_player* /*player*/, double /*offset*/)
{
    return 0;
}

WYC_API int wyc_player_set_watermark_text_outline_size(wyc_player* /*player*/, double /*size*/)
{
    return 0;
}

WYC_API int wyc_player_set_watermark_text_spacing_h(wyc_player* /*player*/, double /*spacing*/)
{
    return 0;
}

WYC_API int wyc_player_set_watermark_text_spacing_v(wyc_player* /*player*/, double /*spacing*/)
{
    return 0;
}

WYC_API int wyc_player_set_watermark_image_crop(wyc_player* /*player*/, double /*x*/, double /*y*/, double /*width*/, double /*height*/)
{
    return 0;
}

WYC_API int wyc_player_set_watermark_text_show_time(wyc_player* /*player*/, wyc_time /*start*/, wyc_time /*end*/)
{
    return 0;
}

WYC_API int wyc_player_set_watermark_image_show_time(wyc_player* /*player*/, wyc_time /*start*/, wyc_time /*end*/)
{
    return 0;
}

WYC_API int wyc_player_set_watermark_image_split_time(wyc_player* /*player*/, wyc_time /*start*/, wyc_time /*end*/)
{
    return 0;
}

WYC_API double wyc_player_get_watermark_text_width(wyc_player* /*player*/)
{
    return 0.0;
}

WYC_API double wyc_player_get_watermark_text_height(wyc_player* /*player*/)
{
    return 0.0;
}

WYC_API double wyc_player_get_watermark_text_pos_x(wyc_player* /*player*/)
{
    return 0.0;
}

WYC_API double wyc_player_get_watermark_text_pos_y(wyc_player* /*player*/)
{
    return 0.0;
}

WYC_API double wyc_player_get_watermark_image_width(wyc_player* /*player*/)
{
    return 0.0;
}

WYC_API double wyc_player_get_watermark_image_height(wyc_player* /*player*/)
{
    return 0.0;
}

WYC_API double wyc_player_get_watermark_image_pos_x(wyc_player* /*player*/)
{
    return 0.0;
}

WYC_API double wyc_player_get_watermark_image_pos_y(wyc_player* /*player*/)
{
    return 0.0;
}

WYC_API int wyc_player_set_program_index(wyc_player* /*player*/, int /*index*/)
{
    return 0;
}

WYC_API int wyc_player_enable_closed_caption(wyc_player* /*player*/, unsigned int /*on*/)
{
    return 0;
}

WYC_API int wyc_player_set_subtitle_alpha(wyc_player* /*player*/, unsigned int /*alpha*/)
{
    return 0;
}

WYC_API int wyc_player_set_subtitle_scale(wyc_player* /*player*/, unsigned int /*x_percent*/, unsigned int /*y_percent*/)
{
    return 0;
}

WYC_API int wyc_player_set_subtitle_delay(wyc_player* /*player*/, wyc_stime /*delay*/)
{
    return 0;
}

WYC_API int wyc_player_set_subtitle_text_font(wyc_player* /*player*/, const char* /*family*/)
{
    return 0;
}

WYC_API int wyc_player_set_subtitle_text_size(wyc_player* /*player*/, unsigned int /*size*/)
{
    return 0;
}

WYC_API int wyc_player_set_subtitle_text_italic(wyc_player* /*player*/, unsigned int /*on*/)
{
    return 0;
}

WYC_API int wyc_player_set_subtitle_text_underline(wyc_player* /*player*/, unsigned int /*on*/)
{
    return 0;
}

WYC_API int wyc_player_set_subtitle_text_strikeout(wyc_player* /*player*/, unsigned int /*on*/)
{
    return 0;
}

WYC_API int wyc_player_set_subtitle_text_color(wyc_player* /*player*/, unsigned int /*argb*/)
{
    return 0;
}

WYC_API int wyc_player_set_subtitle_text_shadow_color(wyc_player* /*player*/, unsigned int /*argb*/)
{
    return 0;
}

WYC_API int wyc_player_set_subtitle_text_outline_color(wyc_player* /*player*/, unsigned int /*argb*/)
{
    return 0;
}

WYC_API int wyc_player_set_subtitle_text_shadow_offset(wyc_player* /*player*/, double /*offset*/)
{
    return 0;
}

WYC_API int wyc_player_set_subtitle_text_outline_size(wyc_player* /*player*/, double /*size*/)
{
    return 0;
}

WYC_API int wyc_player_set_subtitle_text_align(wyc_player* /*player*/, unsigned int /*align*/)
{
    return 0;
}

WYC_API int wyc_player_set_subtitle_text_spacing_h(wyc_player* /*player*/, double /*spacing*/)
{
    return 0;
}

WYC_API int wyc_player_set_subtitle_text_spacing_v(wyc_player* /*player*/, double /*spacing*/)
{
    return 0;
}

WYC_API int wyc_player_set_subtitle_text_margin_h(wyc_player* /*player*/, double /*fraction*/)
{
    return 0;
}

WYC_API int wyc_player_set_subtitle_text_margin_v(wyc_player* /*player*/, double /*fraction*/)
{
    return 0;
}

WYC_API int wyc_player_set_audio_background_index(wyc_player* /*player*/, unsigned int /*slot*/)
{
    return 0;
}

WYC_API int wyc_player_set_audio_background_file(wyc_player* /*player*/, const char* /*path*/)
{
    return 0;
}

WYC_API int wyc_player_set_audio_background_loop(wyc_player* /*player*/, unsigned int /*loop*/)
{
    return 0;
}

WYC_API int wyc_player_set_audio_background_mix_mode(wyc_player* /*player*/, unsigned int /*mode*/)
{
    return 0;
}

WYC_API int wyc_player_set_audio_background_volume(wyc_player* /*player*/, unsigned int /*percent*/)
{
    return 0;
}

WYC_API int wyc_player_set_audio_background_weight(wyc_player* /*player*/, unsigned int /*percent*/)
{
    return 0;
}

WYC_API int wyc_player_set_audio_background_show_time(wyc_player* /*player*/, wyc_time /*start*/, wyc_time /*end*/)
{
    return 0;
}

WYC_API int wyc_player_set_audio_background_split_time(wyc_player* /*player*/, wyc_time /*start*/, wyc_time /*end*/)
{
    return 0;
}

WYC_API int wyc_player_set_audio_rate(wyc_player* /*player*/, unsigned long long /*percent*/)
{
    return 0;
}

WYC_API int wyc_player_set_audio_equalize(wyc_player* /*player*/, double* /*frequencies*/, double* /*gains*/, unsigned int /*count*/)
{
    return 0;
}

WYC_API int wyc_player_set_audio_renderer_volume(wyc_player* /*player*/, unsigned long long /*percent*/)
{
    return 0;
}

WYC_API int wyc_player_is_running(wyc_player* /*player*/)
{
    return 0;
}

WYC_API int wyc_player_can_seek(wyc_player* /*player*/)
{
    return 0;
}

WYC_API int wyc_player_fast_seek(wyc_player* /*player*/, wyc_time /*position*/, int /*flags*/)
{
    return 0;
}

WYC_API int wyc_player_key_frame_step(wyc_player* /*player*/, int /*direction*/)
{
    return 0;
}

WYC_API int wyc_player_enable_loop(wyc_player* /*player*/, int /*on*/)
{
    return 0;
}

WYC_API int wyc_player_enable_show_when_setting(wyc_player* /*player*/, unsigned int /*on*/)
{
    return 0;
}

WYC_API int wyc_player_set_video_view(wyc_player* /*player*/, void* /*view*/)
{
    return 0;
}

WYC_API int wyc_player_set_original_video_view(wyc_player* /*player*/, void* /*view*/)
{
    return 0;
}

WYC_API int wyc_player_set_video_crop_border_alpha(wyc_player* /*player*/, unsigned int /*alpha*/)
{
    return 0;
}

WYC_API int wyc_player_enable_video_crop_border(wyc_player* /*player*/, unsigned int /*on*/)
{
    return 0;
}

WYC_API int wyc_player_set_watermark_image_brightness(wyc_player* /*player*/, unsigned int /*value*/)
{
    return 0;
}

WYC_API int wyc_player_set_watermark_image_saturation(wyc_player* /*player*/, unsigned int /*value*/)
{
    return 0;
}

WYC_API int wyc_player_set_watermark_image_contrast(wyc_player* /*player*/, unsigned int /*value*/)
{
    return 0;
}

WYC_API int wyc_player_set_watermark_image_hue(wyc_player* /*player*/, unsigned int /*value*/)
{
    return 0;
}

WYC_API int wyc_player_set_watermark_image_y_offset(wyc_player* /*player*/, unsigned int /*value*/)
{
    return 0;
}

WYC_API int wyc_player_set_watermark_text_font_file(wyc_player* /*player*/, const char* /*path*/)
{
    return 0;
}

WYC_API int wyc_player_set_watermark_text_align(wyc_player* /*player*/, unsigned int /*align*/)
{
    return 0;
}

WYC_API int wyc_player_set_subtitle_text_font_file(wyc_player* /*player*/, const char* /*path*/)
{
    return 0;
}

WYC_API int wyc_player_set_subtitle_text_angle(wyc_player* /*player*/, int /*degrees*/)
{
    return 0;
}

WYC_API int wyc_player_set_subtitle_image_offset_h(wyc_player* /*player*/, double /*offset*/)
{
    return 0;
}

WYC_API int wyc_player_set_subtitle_image_offset_v(wyc_player* /*player*/, double /*offset*/)
{
    return 0;
}

WYC_API int wyc_player_set_video_index(wyc_player* /*player*/, int /*index*/)
{
    return 0;
}

WYC_API int wyc_player_set_subtitle_stream(wyc_player* /*player*/, wyc_stream* /*stream*/)
{
    return 0;
}

WYC_API int wyc_player_set_subtitle_file_ex(wyc_player* /*player*/, const char* /*path*/, unsigned int /*a*/, unsigned int /*b*/)
{
    return 0;
}

WYC_API int wyc_player_set_subtitle_stream_ex(wyc_player* /*player*/, wyc_stream* /*stream*/, unsigned int /*a*/, unsigned int /*b*/)
{
    return 0;
}

WYC_API int wyc_player_set_audio_background_last(wyc_player* /*player*/, unsigned int /*value*/)
{
    return 0;
}

WYC_API int wyc_player_set_audio_background_stream(wyc_player* /*player*/, wyc_stream* /*stream*/)
{
    return 0;
}

WYC_API int wyc_player_set_audio_background_track(wyc_player* /*player*/, void* /*track*/)
{
    return 0;
}

WYC_API int wyc_player_set_audio_background_file_ex(wyc_player* /*player*/, const char* /*path*/, unsigned int /*a*/, unsigned int /*b*/)
{
    return 0;
}

WYC_API int wyc_player_set_audio_background_stream_ex(wyc_player* /*player*/, wyc_stream* /*stream*/, unsigned int /*a*/, unsigned int /*b*/)
{
    return 0;
}

WYC_API int wyc_player_set_audio_background_channel_mix(wyc_player* /*player*/, unsigned int* /*values*/, unsigned int /*count*/)
{
    return 0;
}

WYC_API int wyc_player_set_audio_background_equalize(wyc_player* /*player*/, double* /*frequencies*/, double* /*gains*/, unsigned int /*count*/)
{
    return 0;
}

}  // extern "C"
