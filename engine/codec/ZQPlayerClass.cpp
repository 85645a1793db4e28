#include "ZQPlayerClass.h"

ZQPlayerClass::ZQPlayerClass(QObject* parent) : QObject(parent) {}

ZQPlayerClass::~ZQPlayerClass()
{
    Release_Player();
}

void ZQPlayerClass::Release_Player()
{
    if (!m_player)
        return;
    wyc_player_stop(m_player);
    wyc_player_close(m_player);
    wyc_player_destroy(m_player);
    m_player = nullptr;
}

void ZQPlayerClass::Create_Player(bool flag)
{
    Release_Player();
    m_player = wyc_player_create(flag ? -1 : -3);
}

bool ZQPlayerClass::Reference_Player(void* player)
{
    Release_Player();
    m_player = wyc_player_add_ref(player);
    m_bOpened = m_player != nullptr;
    return m_bOpened;
}

bool ZQPlayerClass::OpenEx_Player(const char* path, unsigned width, unsigned height, unsigned a, unsigned b,
                                  unsigned streamOption)
{
    if (streamOption == 0) {
        m_bOpened = wyc_player_open(m_player, path, width, height, a, b) != 0;
        return m_bOpened;
    }
    void* stream = wyc_stream_open_file(path, 0);
    if (!stream) {
        m_bOpened = false;
        return false;
    }
    wyc_stream_set_option(stream, streamOption);
    m_bOpened = wyc_player_open_stream(m_player, stream, width, height, a, b) != 0;
    wyc_stream_release(stream);
    return m_bOpened;
}

bool ZQPlayerClass::OpenDVD_ExPlayer(const char* path, unsigned width, unsigned height, unsigned a, unsigned b)
{
    m_bOpened = wyc_player_open_dvd(m_player, path, width, height, a, b) != 0;
    return m_bOpened;
}

bool ZQPlayerClass::OpenStream_Player(void* stream, unsigned width, unsigned height, unsigned a, unsigned b,
                                      unsigned streamOption)
{
    wyc_stream_set_option(stream, streamOption);
    m_bOpened = wyc_player_open_stream(m_player, stream, width, height, a, b) != 0;
    return m_bOpened;
}

bool ZQPlayerClass::IsStop_Player()
{
    return m_player ? wyc_player_is_stopped(m_player) != 0 : false;
}

bool ZQPlayerClass::IsPause_Player()
{
    return m_player ? wyc_player_is_paused(m_player) != 0 : false;
}

bool ZQPlayerClass::HasVideoAndAudio_Player()
{
    if (!m_player)
        return false;
    return wyc_player_has_audio(m_player) != 0 || wyc_player_has_video(m_player) != 0;
}

unsigned long long ZQPlayerClass::GetVideoSize_Player()
{
    if (!m_player)
        return 0;
    const unsigned long long w = unsigned(wyc_player_get_video_width(m_player));
    const unsigned long long h = unsigned(wyc_player_get_video_height(m_player));
    return w | (h << 32);
}

unsigned long long ZQPlayerClass::GetVideoAspectRatio_Player()
{
    if (!m_player)
        return 0;
    const unsigned long long x = unsigned(wyc_player_get_video_aspect_x(m_player));
    const unsigned long long y = unsigned(wyc_player_get_video_aspect_y(m_player));
    return x | (y << 32);
}

bool ZQPlayerClass::SetVideoFrameHandle_Player(unsigned (*cb)(void*, void*), void* user)
{
    return m_player ? wyc_player_set_video_frame_callback(m_player, cb, user) != 0 : false;
}

bool ZQPlayerClass::SetOriginalVideoFrameHandle_Player(unsigned (*cb)(void*, void*), void* user)
{
    return m_player ? wyc_player_set_original_video_frame_callback(m_player, cb, user) != 0 : false;
}

bool ZQPlayerClass::EnableWatermarkImageBordert_Player(unsigned on)
{
    return m_player ? wyc_player_enable_watermark_image_border(m_player, int(on)) != 0 : false;
}

bool ZQPlayerClass::SetAudioBackgroundReset_Player()
{
    return m_player ? wyc_player_set_audio_background_reset(m_player, 0) != 0 : false;
}

unsigned long long ZQPlayerClass::getCropSize(double x, double y, double w, double h, unsigned videoWidth,
                                              unsigned videoHeight)
{
    void* crop = wyc_crop_create(videoWidth, videoHeight, x, y, w, h);
    const unsigned long long cw = wyc_crop_get_width(crop);
    const unsigned long long ch = wyc_crop_get_height(crop);
    wyc_crop_free(crop);
    return cw | (ch << 32);
}

bool ZQPlayerClass::BeginAsyncSeek_Player(wyc_time value)
{
    return m_player ? wyc_player_begin_async_seek(m_player, value) != 0 : false;
}

bool ZQPlayerClass::BeginSettings_Player()
{
    return m_player ? wyc_player_begin_settings(m_player) != 0 : false;
}

bool ZQPlayerClass::CanSeek_Player()
{
    return m_player ? wyc_player_can_seek(m_player) != 0 : false;
}

unsigned char* ZQPlayerClass::CaptureVideoImage_Player(unsigned int a, unsigned int b, unsigned int c)
{
    return m_player ? wyc_player_capture_video_image(m_player, a, b, c) : nullptr;
}

bool ZQPlayerClass::ChangeSpeed_Player(int percent)
{
    return m_player ? wyc_player_change_speed(m_player, percent) != 0 : false;
}

bool ZQPlayerClass::Close_Player()
{
    return m_player ? wyc_player_close(m_player) != 0 : false;
}

bool ZQPlayerClass::EnableAudioWaveData_Player(unsigned int on)
{
    return m_player ? wyc_player_enable_audio_wave_data(m_player, on) != 0 : false;
}

bool ZQPlayerClass::EnableClosedCaption_Player(unsigned int on)
{
    return m_player ? wyc_player_enable_closed_caption(m_player, on) != 0 : false;
}

bool ZQPlayerClass::EnableLoop_Player(int on)
{
    return m_player ? wyc_player_enable_loop(m_player, on) != 0 : false;
}

bool ZQPlayerClass::EnableShowWhenSetting_Player(unsigned int on)
{
    return m_player ? wyc_player_enable_show_when_setting(m_player, on) != 0 : false;
}

bool ZQPlayerClass::EnableVideoCropBorder_Player(unsigned int on)
{
    return m_player ? wyc_player_enable_video_crop_border(m_player, on) != 0 : false;
}

bool ZQPlayerClass::EnableWatermarkImageBorder_Player(int on)
{
    return m_player ? wyc_player_enable_watermark_image_border(m_player, on) != 0 : false;
}

bool ZQPlayerClass::EnableWatermarkTextBorder_Player(unsigned int on)
{
    return m_player ? wyc_player_enable_watermark_text_border(m_player, on) != 0 : false;
}

bool ZQPlayerClass::EndAsyncSeek_Player()
{
    return m_player ? wyc_player_end_async_seek(m_player) != 0 : false;
}

bool ZQPlayerClass::EndSettings_Player()
{
    return m_player ? wyc_player_end_settings(m_player) != 0 : false;
}

bool ZQPlayerClass::FastSeek_Player(wyc_time position, int flags)
{
    return m_player ? wyc_player_fast_seek(m_player, position, flags) != 0 : false;
}

bool ZQPlayerClass::FrameStep_Player(int direction)
{
    return m_player ? wyc_player_frame_step(m_player, direction) != 0 : false;
}

bool ZQPlayerClass::FreeAudioWaveData_Player(unsigned char*data)
{
    return m_player ? wyc_player_free_audio_wave_data(m_player, data) != 0 : false;
}

bool ZQPlayerClass::FreeVideoImage_Player(unsigned char*picture)
{
    return m_player ? wyc_player_free_video_image(m_player, picture) != 0 : false;
}

unsigned char* ZQPlayerClass::GetAudioWaveData_Player(unsigned int value)
{
    return m_player ? wyc_player_get_audio_wave_data(m_player, value) : nullptr;
}

wyc_time ZQPlayerClass::GetDuration_Player()
{
    return m_player ? wyc_player_get_duration(m_player) : 0;
}

wyc_time ZQPlayerClass::GetPlayTime_Player()
{
    return m_player ? wyc_player_get_play_time(m_player) : 0;
}

wyc_time ZQPlayerClass::GetVideoTime_Player()
{
    return m_player ? wyc_player_get_video_time(m_player) : 0;
}

double ZQPlayerClass::GetWatermarkImageHeight_Player()
{
    return m_player ? wyc_player_get_watermark_image_height(m_player) : 0.0;
}

double ZQPlayerClass::GetWatermarkImagePosX_Player()
{
    return m_player ? wyc_player_get_watermark_image_pos_x(m_player) : 0.0;
}

double ZQPlayerClass::GetWatermarkImagePosY_Player()
{
    return m_player ? wyc_player_get_watermark_image_pos_y(m_player) : 0.0;
}

double ZQPlayerClass::GetWatermarkImageWidth_Player()
{
    return m_player ? wyc_player_get_watermark_image_width(m_player) : 0.0;
}

double ZQPlayerClass::GetWatermarkTextHeight_Player()
{
    return m_player ? wyc_player_get_watermark_text_height(m_player) : 0.0;
}

double ZQPlayerClass::GetWatermarkTextPosX_Player()
{
    return m_player ? wyc_player_get_watermark_text_pos_x(m_player) : 0.0;
}

double ZQPlayerClass::GetWatermarkTextPosY_Player()
{
    return m_player ? wyc_player_get_watermark_text_pos_y(m_player) : 0.0;
}

double ZQPlayerClass::GetWatermarkTextWidth_Player()
{
    return m_player ? wyc_player_get_watermark_text_width(m_player) : 0.0;
}

bool ZQPlayerClass::HasAudio_Player()
{
    return m_player ? wyc_player_has_audio(m_player) != 0 : false;
}

bool ZQPlayerClass::HasVideo_Player()
{
    return m_player ? wyc_player_has_video(m_player) != 0 : false;
}

bool ZQPlayerClass::IsCompleted_Player()
{
    return m_player ? wyc_player_is_completed(m_player) != 0 : false;
}

bool ZQPlayerClass::IsRunning_Player()
{
    return m_player ? wyc_player_is_running(m_player) != 0 : false;
}

bool ZQPlayerClass::KeyFrameStep_Player(int direction)
{
    return m_player ? wyc_player_key_frame_step(m_player, direction) != 0 : false;
}

bool ZQPlayerClass::Pause_Player()
{
    return m_player ? wyc_player_pause(m_player) != 0 : false;
}

bool ZQPlayerClass::Play_Player()
{
    return m_player ? wyc_player_play(m_player) != 0 : false;
}

bool ZQPlayerClass::RefreshVideoFrame_Player()
{
    return m_player ? wyc_player_refresh_video_frame(m_player) != 0 : false;
}

bool ZQPlayerClass::Seek_Player(wyc_time position)
{
    return m_player ? wyc_player_seek(m_player, position) != 0 : false;
}

bool ZQPlayerClass::SetAudioBackgroundChannelMix_Player(unsigned int*values, unsigned int count)
{
    return m_player ? wyc_player_set_audio_background_channel_mix(m_player, values, count) != 0 : false;
}

bool ZQPlayerClass::SetAudioBackgroundEqualize_Player(double*frequencies, double*gains, unsigned int count)
{
    return m_player ? wyc_player_set_audio_background_equalize(m_player, frequencies, gains, count) != 0 : false;
}

bool ZQPlayerClass::SetAudioBackgroundFileEx_Player(const char*path, unsigned int a, unsigned int b)
{
    return m_player ? wyc_player_set_audio_background_file_ex(m_player, path, a, b) != 0 : false;
}

bool ZQPlayerClass::SetAudioBackgroundFile_Player(const char*path)
{
    return m_player ? wyc_player_set_audio_background_file(m_player, path) != 0 : false;
}

bool ZQPlayerClass::SetAudioBackgroundIndex_Player(unsigned int slot)
{
    return m_player ? wyc_player_set_audio_background_index(m_player, slot) != 0 : false;
}

bool ZQPlayerClass::SetAudioBackgroundLast_Player(unsigned int value)
{
    return m_player ? wyc_player_set_audio_background_last(m_player, value) != 0 : false;
}

bool ZQPlayerClass::SetAudioBackgroundLoop_Player(unsigned int loop)
{
    return m_player ? wyc_player_set_audio_background_loop(m_player, loop) != 0 : false;
}

bool ZQPlayerClass::SetAudioBackgroundMixMode_Player(unsigned int mode)
{
    return m_player ? wyc_player_set_audio_background_mix_mode(m_player, mode) != 0 : false;
}

bool ZQPlayerClass::SetAudioBackgroundShowTime_Player(wyc_time start, wyc_time end)
{
    return m_player ? wyc_player_set_audio_background_show_time(m_player, start, end) != 0 : false;
}

bool ZQPlayerClass::SetAudioBackgroundSplitTime_Player(wyc_time start, wyc_time end)
{
    return m_player ? wyc_player_set_audio_background_split_time(m_player, start, end) != 0 : false;
}

bool ZQPlayerClass::SetAudioBackgroundStreamEx_Player(wyc_stream*stream, unsigned int a, unsigned int b)
{
    return m_player ? wyc_player_set_audio_background_stream_ex(m_player, stream, a, b) != 0 : false;
}

bool ZQPlayerClass::SetAudioBackgroundStream_Player(wyc_stream*stream)
{
    return m_player ? wyc_player_set_audio_background_stream(m_player, stream) != 0 : false;
}

bool ZQPlayerClass::SetAudioBackgroundTrack_Player(void*track)
{
    return m_player ? wyc_player_set_audio_background_track(m_player, track) != 0 : false;
}

bool ZQPlayerClass::SetAudioBackgroundVolume_Player(unsigned int percent)
{
    return m_player ? wyc_player_set_audio_background_volume(m_player, percent) != 0 : false;
}

bool ZQPlayerClass::SetAudioBackgroundWeight_Player(unsigned int percent)
{
    return m_player ? wyc_player_set_audio_background_weight(m_player, percent) != 0 : false;
}

bool ZQPlayerClass::SetAudioEqualize_Player(double*frequencies, double*gains, unsigned int count)
{
    return m_player ? wyc_player_set_audio_equalize(m_player, frequencies, gains, count) != 0 : false;
}

bool ZQPlayerClass::SetAudioIndex_Player(int index)
{
    return m_player ? wyc_player_set_audio_index(m_player, index) != 0 : false;
}

bool ZQPlayerClass::SetAudioRate_Player(unsigned long long percent)
{
    return m_player ? wyc_player_set_audio_rate(m_player, percent) != 0 : false;
}

bool ZQPlayerClass::SetAudioRendererVolume_Player(unsigned long long percent)
{
    return m_player ? wyc_player_set_audio_renderer_volume(m_player, percent) != 0 : false;
}

bool ZQPlayerClass::SetAudioVolume_Player(unsigned long long percent)
{
    return m_player ? wyc_player_set_audio_volume(m_player, percent) != 0 : false;
}

bool ZQPlayerClass::SetOriginalVideoView_Player(void*view)
{
    return m_player ? wyc_player_set_original_video_view(m_player, view) != 0 : false;
}

bool ZQPlayerClass::SetProgrIndex_Player(int index)
{
    return m_player ? wyc_player_set_program_index(m_player, index) != 0 : false;
}

bool ZQPlayerClass::SetSubtlAlpha_Player(unsigned int alpha)
{
    return m_player ? wyc_player_set_subtitle_alpha(m_player, alpha) != 0 : false;
}

bool ZQPlayerClass::SetSubtlDelay_Player(wyc_stime delay)
{
    return m_player ? wyc_player_set_subtitle_delay(m_player, delay) != 0 : false;
}

bool ZQPlayerClass::SetSubtlFileEx_Player(const char*path, unsigned int a, unsigned int b)
{
    return m_player ? wyc_player_set_subtitle_file_ex(m_player, path, a, b) != 0 : false;
}

bool ZQPlayerClass::SetSubtlFile_Player(const char*path)
{
    return m_player ? wyc_player_set_subtitle_file(m_player, path) != 0 : false;
}

bool ZQPlayerClass::SetSubtlImageOffsetH_Player(double offset)
{
    return m_player ? wyc_player_set_subtitle_image_offset_h(m_player, offset) != 0 : false;
}

bool ZQPlayerClass::SetSubtlImageOffsetV_Player(double offset)
{
    return m_player ? wyc_player_set_subtitle_image_offset_v(m_player, offset) != 0 : false;
}

bool ZQPlayerClass::SetSubtlIndex_Player(int index)
{
    return m_player ? wyc_player_set_subtitle_index(m_player, index) != 0 : false;
}

bool ZQPlayerClass::SetSubtlScale_Player(unsigned int x_percent, unsigned int y_percent)
{
    return m_player ? wyc_player_set_subtitle_scale(m_player, x_percent, y_percent) != 0 : false;
}

bool ZQPlayerClass::SetSubtlStreamEx_Player(wyc_stream*stream, unsigned int a, unsigned int b)
{
    return m_player ? wyc_player_set_subtitle_stream_ex(m_player, stream, a, b) != 0 : false;
}

bool ZQPlayerClass::SetSubtlStream_Player(wyc_stream*stream)
{
    return m_player ? wyc_player_set_subtitle_stream(m_player, stream) != 0 : false;
}

bool ZQPlayerClass::SetSubtlTextAlign_Player(unsigned int align)
{
    return m_player ? wyc_player_set_subtitle_text_align(m_player, align) != 0 : false;
}

bool ZQPlayerClass::SetSubtlTextAngle_Player(int degrees)
{
    return m_player ? wyc_player_set_subtitle_text_angle(m_player, degrees) != 0 : false;
}

bool ZQPlayerClass::SetSubtlTextBold_Player(unsigned int bold)
{
    return m_player ? wyc_player_set_subtitle_text_bold(m_player, bold) != 0 : false;
}

bool ZQPlayerClass::SetSubtlTextColor_Player(unsigned int argb)
{
    return m_player ? wyc_player_set_subtitle_text_color(m_player, argb) != 0 : false;
}

bool ZQPlayerClass::SetSubtlTextFontFile_Player(const char*path)
{
    return m_player ? wyc_player_set_subtitle_text_font_file(m_player, path) != 0 : false;
}

bool ZQPlayerClass::SetSubtlTextFont_Player(const char*family)
{
    return m_player ? wyc_player_set_subtitle_text_font(m_player, family) != 0 : false;
}

bool ZQPlayerClass::SetSubtlTextItalic_Player(unsigned int on)
{
    return m_player ? wyc_player_set_subtitle_text_italic(m_player, on) != 0 : false;
}

bool ZQPlayerClass::SetSubtlTextMarginH_Player(double fraction)
{
    return m_player ? wyc_player_set_subtitle_text_margin_h(m_player, fraction) != 0 : false;
}

bool ZQPlayerClass::SetSubtlTextMarginV_Player(double fraction)
{
    return m_player ? wyc_player_set_subtitle_text_margin_v(m_player, fraction) != 0 : false;
}

bool ZQPlayerClass::SetSubtlTextOutlineColor_Player(unsigned int argb)
{
    return m_player ? wyc_player_set_subtitle_text_outline_color(m_player, argb) != 0 : false;
}

bool ZQPlayerClass::SetSubtlTextOutlineSize_Player(double size)
{
    return m_player ? wyc_player_set_subtitle_text_outline_size(m_player, size) != 0 : false;
}

bool ZQPlayerClass::SetSubtlTextShadowColor_Player(unsigned int argb)
{
    return m_player ? wyc_player_set_subtitle_text_shadow_color(m_player, argb) != 0 : false;
}

bool ZQPlayerClass::SetSubtlTextShadowOffset_Player(double offset)
{
    return m_player ? wyc_player_set_subtitle_text_shadow_offset(m_player, offset) != 0 : false;
}

bool ZQPlayerClass::SetSubtlTextSize_Player(unsigned int size)
{
    return m_player ? wyc_player_set_subtitle_text_size(m_player, size) != 0 : false;
}

bool ZQPlayerClass::SetSubtlTextSpacingH_Player(double spacing)
{
    return m_player ? wyc_player_set_subtitle_text_spacing_h(m_player, spacing) != 0 : false;
}

bool ZQPlayerClass::SetSubtlTextSpacingV_Player(double spacing)
{
    return m_player ? wyc_player_set_subtitle_text_spacing_v(m_player, spacing) != 0 : false;
}

bool ZQPlayerClass::SetSubtlTextStrikeout_Player(unsigned int on)
{
    return m_player ? wyc_player_set_subtitle_text_strikeout(m_player, on) != 0 : false;
}

bool ZQPlayerClass::SetSubtlTextUnderline_Player(unsigned int on)
{
    return m_player ? wyc_player_set_subtitle_text_underline(m_player, on) != 0 : false;
}

bool ZQPlayerClass::SetTimeInterval_Player(wyc_time interval)
{
    return m_player ? wyc_player_set_time_interval(m_player, interval) != 0 : false;
}

bool ZQPlayerClass::SetVideoAspectRatio_Player(unsigned int x, unsigned int y)
{
    return m_player ? wyc_player_set_video_aspect_ratio(m_player, x, y) != 0 : false;
}

bool ZQPlayerClass::SetVideoContrast_Player(unsigned int percent)
{
    return m_player ? wyc_player_set_video_contrast(m_player, percent) != 0 : false;
}

bool ZQPlayerClass::SetVideoCropBorderAlpha_Player(unsigned int alpha)
{
    return m_player ? wyc_player_set_video_crop_border_alpha(m_player, alpha) != 0 : false;
}

bool ZQPlayerClass::SetVideoCrop_Player(double x, double y, double width, double height)
{
    return m_player ? wyc_player_set_video_crop(m_player, x, y, width, height) != 0 : false;
}

bool ZQPlayerClass::SetVideoHue_Player(unsigned int degrees)
{
    return m_player ? wyc_player_set_video_hue(m_player, degrees) != 0 : false;
}

bool ZQPlayerClass::SetVideoIndex_Player(int index)
{
    return m_player ? wyc_player_set_video_index(m_player, index) != 0 : false;
}

bool ZQPlayerClass::SetVideoMirror_Player(unsigned int mirror)
{
    return m_player ? wyc_player_set_video_mirror(m_player, mirror) != 0 : false;
}

bool ZQPlayerClass::SetVideoPadAndColor_Player(unsigned int pad, unsigned int argb)
{
    return m_player ? wyc_player_set_video_pad_and_color(m_player, pad, argb) != 0 : false;
}

bool ZQPlayerClass::SetVideoRotate_Player(unsigned int degrees)
{
    return m_player ? wyc_player_set_video_rotate(m_player, degrees) != 0 : false;
}

bool ZQPlayerClass::SetVideoSaturation_Player(unsigned int percent)
{
    return m_player ? wyc_player_set_video_saturation(m_player, percent) != 0 : false;
}

bool ZQPlayerClass::SetVideoView_Player(void*view)
{
    return m_player ? wyc_player_set_video_view(m_player, view) != 0 : false;
}

bool ZQPlayerClass::SetVideoWatermarkMaxCount_Player(unsigned int count)
{
    return m_player ? wyc_player_set_video_watermark_max_count(m_player, count) != 0 : false;
}

bool ZQPlayerClass::SetVideoYOffset_Player(unsigned int offset)
{
    return m_player ? wyc_player_set_video_y_offset(m_player, offset) != 0 : false;
}

bool ZQPlayerClass::SetWatermarkBorderAlpha_Player(unsigned int alpha)
{
    return m_player ? wyc_player_set_watermark_border_alpha(m_player, alpha) != 0 : false;
}

bool ZQPlayerClass::SetWatermarkImageAlpha_Player(unsigned int alpha)
{
    return m_player ? wyc_player_set_watermark_image_alpha(m_player, alpha) != 0 : false;
}

bool ZQPlayerClass::SetWatermarkImageAngle_Player(int degrees)
{
    return m_player ? wyc_player_set_watermark_image_angle(m_player, degrees) != 0 : false;
}

bool ZQPlayerClass::SetWatermarkImageBrightness_Player(unsigned int value)
{
    return m_player ? wyc_player_set_watermark_image_brightness(m_player, value) != 0 : false;
}

bool ZQPlayerClass::SetWatermarkImageContrast_Player(unsigned int value)
{
    return m_player ? wyc_player_set_watermark_image_contrast(m_player, value) != 0 : false;
}

bool ZQPlayerClass::SetWatermarkImageCrop_Player(double x, double y, double width, double height)
{
    return m_player ? wyc_player_set_watermark_image_crop(m_player, x, y, width, height) != 0 : false;
}

bool ZQPlayerClass::SetWatermarkImageFile_Player(const char*path)
{
    return m_player ? wyc_player_set_watermark_image_file(m_player, path) != 0 : false;
}

bool ZQPlayerClass::SetWatermarkImageHue_Player(unsigned int value)
{
    return m_player ? wyc_player_set_watermark_image_hue(m_player, value) != 0 : false;
}

bool ZQPlayerClass::SetWatermarkImageLoop_Player(unsigned int loop)
{
    return m_player ? wyc_player_set_watermark_image_loop(m_player, loop) != 0 : false;
}

bool ZQPlayerClass::SetWatermarkImageMaskFile_Player(const char*path)
{
    return m_player ? wyc_player_set_watermark_image_mask_file(m_player, path) != 0 : false;
}

bool ZQPlayerClass::SetWatermarkImageMirror_Player(unsigned int mirror)
{
    return m_player ? wyc_player_set_watermark_image_mirror(m_player, mirror) != 0 : false;
}

bool ZQPlayerClass::SetWatermarkImageMixMode_Player(unsigned int mode)
{
    return m_player ? wyc_player_set_watermark_image_mix_mode(m_player, mode) != 0 : false;
}

bool ZQPlayerClass::SetWatermarkImagePosition_Player(double x, double y)
{
    return m_player ? wyc_player_set_watermark_image_position(m_player, x, y) != 0 : false;
}

bool ZQPlayerClass::SetWatermarkImageSaturation_Player(unsigned int value)
{
    return m_player ? wyc_player_set_watermark_image_saturation(m_player, value) != 0 : false;
}

bool ZQPlayerClass::SetWatermarkImageScale_Player(unsigned int x_percent, unsigned int y_percent)
{
    return m_player ? wyc_player_set_watermark_image_scale(m_player, x_percent, y_percent) != 0 : false;
}

bool ZQPlayerClass::SetWatermarkImageShowTime_Player(wyc_time start, wyc_time end)
{
    return m_player ? wyc_player_set_watermark_image_show_time(m_player, start, end) != 0 : false;
}

bool ZQPlayerClass::SetWatermarkImageSize_Player(double width, double height)
{
    return m_player ? wyc_player_set_watermark_image_size(m_player, width, height) != 0 : false;
}

bool ZQPlayerClass::SetWatermarkImageSplitTime_Player(wyc_time start, wyc_time end)
{
    return m_player ? wyc_player_set_watermark_image_split_time(m_player, start, end) != 0 : false;
}

bool ZQPlayerClass::SetWatermarkImageYOffset_Player(unsigned int value)
{
    return m_player ? wyc_player_set_watermark_image_y_offset(m_player, value) != 0 : false;
}

bool ZQPlayerClass::SetWatermarkIndex_Player(unsigned int slot)
{
    return m_player ? wyc_player_set_watermark_index(m_player, slot) != 0 : false;
}

bool ZQPlayerClass::SetWatermarkTextAlign_Player(unsigned int align)
{
    return m_player ? wyc_player_set_watermark_text_align(m_player, align) != 0 : false;
}

bool ZQPlayerClass::SetWatermarkTextAlpha_Player(unsigned int alpha)
{
    return m_player ? wyc_player_set_watermark_text_alpha(m_player, alpha) != 0 : false;
}

bool ZQPlayerClass::SetWatermarkTextAngle_Player(int degrees)
{
    return m_player ? wyc_player_set_watermark_text_angle(m_player, degrees) != 0 : false;
}

bool ZQPlayerClass::SetWatermarkTextBold_Player(unsigned int on)
{
    return m_player ? wyc_player_set_watermark_text_bold(m_player, on) != 0 : false;
}

bool ZQPlayerClass::SetWatermarkTextColor_Player(unsigned int argb)
{
    return m_player ? wyc_player_set_watermark_text_color(m_player, argb) != 0 : false;
}

bool ZQPlayerClass::SetWatermarkTextFontFile_Player(const char*path)
{
    return m_player ? wyc_player_set_watermark_text_font_file(m_player, path) != 0 : false;
}

bool ZQPlayerClass::SetWatermarkTextFont_Player(const char*family)
{
    return m_player ? wyc_player_set_watermark_text_font(m_player, family) != 0 : false;
}

bool ZQPlayerClass::SetWatermarkTextItalic_Player(unsigned int on)
{
    return m_player ? wyc_player_set_watermark_text_italic(m_player, on) != 0 : false;
}

bool ZQPlayerClass::SetWatermarkTextLayerTopmost_Player(unsigned int topmost)
{
    return m_player ? wyc_player_set_watermark_text_layer_topmost(m_player, topmost) != 0 : false;
}

bool ZQPlayerClass::SetWatermarkTextOutlineColor_Player(unsigned int argb)
{
    return m_player ? wyc_player_set_watermark_text_outline_color(m_player, argb) != 0 : false;
}

bool ZQPlayerClass::SetWatermarkTextOutlineSize_Player(double size)
{
    return m_player ? wyc_player_set_watermark_text_outline_size(m_player, size) != 0 : false;
}

bool ZQPlayerClass::SetWatermarkTextPosition_Player(double x, double y)
{
    return m_player ? wyc_player_set_watermark_text_position(m_player, x, y) != 0 : false;
}

bool ZQPlayerClass::SetWatermarkTextScale_Player(unsigned int x_percent, unsigned int y_percent)
{
    return m_player ? wyc_player_set_watermark_text_scale(m_player, x_percent, y_percent) != 0 : false;
}

bool ZQPlayerClass::SetWatermarkTextShadowColor_Player(unsigned int argb)
{
    return m_player ? wyc_player_set_watermark_text_shadow_color(m_player, argb) != 0 : false;
}

bool ZQPlayerClass::SetWatermarkTextShadowOffset_Player(double offset)
{
    return m_player ? wyc_player_set_watermark_text_shadow_offset(m_player, offset) != 0 : false;
}

bool ZQPlayerClass::SetWatermarkTextShowTime_Player(wyc_time start, wyc_time end)
{
    return m_player ? wyc_player_set_watermark_text_show_time(m_player, start, end) != 0 : false;
}

bool ZQPlayerClass::SetWatermarkTextSize_Player(unsigned int size)
{
    return m_player ? wyc_player_set_watermark_text_size(m_player, size) != 0 : false;
}

bool ZQPlayerClass::SetWatermarkTextSpacingH_Player(double spacing)
{
    return m_player ? wyc_player_set_watermark_text_spacing_h(m_player, spacing) != 0 : false;
}

bool ZQPlayerClass::SetWatermarkTextSpacingV_Player(double spacing)
{
    return m_player ? wyc_player_set_watermark_text_spacing_v(m_player, spacing) != 0 : false;
}

bool ZQPlayerClass::SetWatermarkTextStrikeout_Player(unsigned int on)
{
    return m_player ? wyc_player_set_watermark_text_strikeout(m_player, on) != 0 : false;
}

bool ZQPlayerClass::SetWatermarkTextUnderline_Player(unsigned int on)
{
    return m_player ? wyc_player_set_watermark_text_underline(m_player, on) != 0 : false;
}

bool ZQPlayerClass::SetWatermarkText_Player(const char*text)
{
    return m_player ? wyc_player_set_watermark_text(m_player, text) != 0 : false;
}

bool ZQPlayerClass::ShowVideoFrame_Player()
{
    return m_player ? wyc_player_show_video_frame(m_player) != 0 : false;
}

bool ZQPlayerClass::Stop_Player()
{
    return m_player ? wyc_player_stop(m_player) != 0 : false;
}

bool ZQPlayerClass::UpdateVideoFrame_Player()
{
    return m_player ? wyc_player_update_video_frame(m_player) != 0 : false;
}
