#pragma once
#include <QObject>

#include <wycodec.h>

// Owns one player handle of the codec library and forwards one member per player call.
// Without a handle every member returns false, 0 or null and calls nothing.
class ZQPlayerClass : public QObject {
    Q_OBJECT
public:
    explicit ZQPlayerClass(QObject* parent = nullptr);
    ~ZQPlayerClass() override;

    void Release_Player();
    bool IsCreatePlayer() const { return m_player != nullptr; }
    void Create_Player(bool flag);
    bool Reference_Player(void* player);
    bool OpenEx_Player(const char* path, unsigned width, unsigned height, unsigned a, unsigned b,
                       unsigned streamOption);
    bool OpenDVD_ExPlayer(const char* path, unsigned width, unsigned height, unsigned a, unsigned b);
    bool OpenStream_Player(void* stream, unsigned width, unsigned height, unsigned a, unsigned b,
                           unsigned streamOption);
    bool IsOpenPlayerSuccess() const { return m_bOpened; }
    void* getPlayer() const { return m_player; }

    bool IsStop_Player();
    bool IsPause_Player();
    bool HasVideoAndAudio_Player();
    unsigned long long GetVideoSize_Player();
    unsigned long long GetVideoAspectRatio_Player();
    bool SetVideoFrameHandle_Player(unsigned (*cb)(void*, void*), void* user);
    bool SetOriginalVideoFrameHandle_Player(unsigned (*cb)(void*, void*), void* user);
    bool EnableWatermarkImageBordert_Player(unsigned on);
    bool SetAudioBackgroundReset_Player();

    // The crop size of a rectangle (fractions) of a video: width low, height high 32 bits.
    static unsigned long long getCropSize(double x, double y, double w, double h, unsigned videoWidth,
                                          unsigned videoHeight);

    // One member per player call, named after it.
    bool BeginAsyncSeek_Player(wyc_time value);
    bool BeginSettings_Player();
    bool CanSeek_Player();
    unsigned char* CaptureVideoImage_Player(unsigned int a, unsigned int b, unsigned int c);
    bool ChangeSpeed_Player(int percent);
    bool Close_Player();
    bool EnableAudioWaveData_Player(unsigned int on);
    bool EnableClosedCaption_Player(unsigned int on);
    bool EnableLoop_Player(int on);
    bool EnableShowWhenSetting_Player(unsigned int on);
    bool EnableVideoCropBorder_Player(unsigned int on);
    bool EnableWatermarkImageBorder_Player(int on);
    bool EnableWatermarkTextBorder_Player(unsigned int on);
    bool EndAsyncSeek_Player();
    bool EndSettings_Player();
    bool FastSeek_Player(wyc_time position, int flags);
    bool FrameStep_Player(int direction);
    bool FreeAudioWaveData_Player(unsigned char*data);
    bool FreeVideoImage_Player(unsigned char*picture);
    unsigned char* GetAudioWaveData_Player(unsigned int value);
    wyc_time GetDuration_Player();
    wyc_time GetPlayTime_Player();
    wyc_time GetVideoTime_Player();
    double GetWatermarkImageHeight_Player();
    double GetWatermarkImagePosX_Player();
    double GetWatermarkImagePosY_Player();
    double GetWatermarkImageWidth_Player();
    double GetWatermarkTextHeight_Player();
    double GetWatermarkTextPosX_Player();
    double GetWatermarkTextPosY_Player();
    double GetWatermarkTextWidth_Player();
    bool HasAudio_Player();
    bool HasVideo_Player();
    bool IsCompleted_Player();
    bool IsRunning_Player();
    bool KeyFrameStep_Player(int direction);
    bool Pause_Player();
    bool Play_Player();
    bool RefreshVideoFrame_Player();
    bool Seek_Player(wyc_time position);
    bool SetAudioBackgroundChannelMix_Player(unsigned int*values, unsigned int count);
    bool SetAudioBackgroundEqualize_Player(double*frequencies, double*gains, unsigned int count);
    bool SetAudioBackgroundFileEx_Player(const char*path, unsigned int a, unsigned int b);
    bool SetAudioBackgroundFile_Player(const char*path);
    bool SetAudioBackgroundIndex_Player(unsigned int slot);
    bool SetAudioBackgroundLast_Player(unsigned int value);
    bool SetAudioBackgroundLoop_Player(unsigned int loop);
    bool SetAudioBackgroundMixMode_Player(unsigned int mode);
    bool SetAudioBackgroundShowTime_Player(wyc_time start, wyc_time end);
    bool SetAudioBackgroundSplitTime_Player(wyc_time start, wyc_time end);
    bool SetAudioBackgroundStreamEx_Player(wyc_stream*stream, unsigned int a, unsigned int b);
    bool SetAudioBackgroundStream_Player(wyc_stream*stream);
    bool SetAudioBackgroundTrack_Player(void*track);
    bool SetAudioBackgroundVolume_Player(unsigned int percent);
    bool SetAudioBackgroundWeight_Player(unsigned int percent);
    bool SetAudioEqualize_Player(double*frequencies, double*gains, unsigned int count);
    bool SetAudioIndex_Player(int index);
    bool SetAudioRate_Player(unsigned long long percent);
    bool SetAudioRendererVolume_Player(unsigned long long percent);
    bool SetAudioVolume_Player(unsigned long long percent);
    bool SetOriginalVideoView_Player(void*view);
    bool SetProgrIndex_Player(int index);
    bool SetSubtlAlpha_Player(unsigned int alpha);
    bool SetSubtlDelay_Player(wyc_stime delay);
    bool SetSubtlFileEx_Player(const char*path, unsigned int a, unsigned int b);
    bool SetSubtlFile_Player(const char*path);
    bool SetSubtlImageOffsetH_Player(double offset);
    bool SetSubtlImageOffsetV_Player(double offset);
    bool SetSubtlIndex_Player(int index);
    bool SetSubtlScale_Player(unsigned int x_percent, unsigned int y_percent);
    bool SetSubtlStreamEx_Player(wyc_stream*stream, unsigned int a, unsigned int b);
    bool SetSubtlStream_Player(wyc_stream*stream);
    bool SetSubtlTextAlign_Player(unsigned int align);
    bool SetSubtlTextAngle_Player(int degrees);
    bool SetSubtlTextBold_Player(unsigned int bold);
    bool SetSubtlTextColor_Player(unsigned int argb);
    bool SetSubtlTextFontFile_Player(const char*path);
    bool SetSubtlTextFont_Player(const char*family);
    bool SetSubtlTextItalic_Player(unsigned int on);
    bool SetSubtlTextMarginH_Player(double fraction);
    bool SetSubtlTextMarginV_Player(double fraction);
    bool SetSubtlTextOutlineColor_Player(unsigned int argb);
    bool SetSubtlTextOutlineSize_Player(double size);
    bool SetSubtlTextShadowColor_Player(unsigned int argb);
    bool SetSubtlTextShadowOffset_Player(double offset);
    bool SetSubtlTextSize_Player(unsigned int size);
    bool SetSubtlTextSpacingH_Player(double spacing);
    bool SetSubtlTextSpacingV_Player(double spacing);
    bool SetSubtlTextStrikeout_Player(unsigned int on);
    bool SetSubtlTextUnderline_Player(unsigned int on);
    bool SetTimeInterval_Player(wyc_time interval);
    bool SetVideoAspectRatio_Player(unsigned int x, unsigned int y);
    bool SetVideoContrast_Player(unsigned int percent);
    bool SetVideoCropBorderAlpha_Player(unsigned int alpha);
    bool SetVideoCrop_Player(double x, double y, double width, double height);
    bool SetVideoHue_Player(unsigned int degrees);
    bool SetVideoIndex_Player(int index);
    bool SetVideoMirror_Player(unsigned int mirror);
    bool SetVideoPadAndColor_Player(unsigned int pad, unsigned int argb);
    bool SetVideoRotate_Player(unsigned int degrees);
    bool SetVideoSaturation_Player(unsigned int percent);
    bool SetVideoView_Player(void*view);
    bool SetVideoWatermarkMaxCount_Player(unsigned int count);
    bool SetVideoYOffset_Player(unsigned int offset);
    bool SetWatermarkBorderAlpha_Player(unsigned int alpha);
    bool SetWatermarkImageAlpha_Player(unsigned int alpha);
    bool SetWatermarkImageAngle_Player(int degrees);
    bool SetWatermarkImageBrightness_Player(unsigned int value);
    bool SetWatermarkImageContrast_Player(unsigned int value);
    bool SetWatermarkImageCrop_Player(double x, double y, double width, double height);
    bool SetWatermarkImageFile_Player(const char*path);
    bool SetWatermarkImageHue_Player(unsigned int value);
    bool SetWatermarkImageLoop_Player(unsigned int loop);
    bool SetWatermarkImageMaskFile_Player(const char*path);
    bool SetWatermarkImageMirror_Player(unsigned int mirror);
    bool SetWatermarkImageMixMode_Player(unsigned int mode);
    bool SetWatermarkImagePosition_Player(double x, double y);
    bool SetWatermarkImageSaturation_Player(unsigned int value);
    bool SetWatermarkImageScale_Player(unsigned int x_percent, unsigned int y_percent);
    bool SetWatermarkImageShowTime_Player(wyc_time start, wyc_time end);
    bool SetWatermarkImageSize_Player(double width, double height);
    bool SetWatermarkImageSplitTime_Player(wyc_time start, wyc_time end);
    bool SetWatermarkImageYOffset_Player(unsigned int value);
    bool SetWatermarkIndex_Player(unsigned int slot);
    bool SetWatermarkTextAlign_Player(unsigned int align);
    bool SetWatermarkTextAlpha_Player(unsigned int alpha);
    bool SetWatermarkTextAngle_Player(int degrees);
    bool SetWatermarkTextBold_Player(unsigned int on);
    bool SetWatermarkTextColor_Player(unsigned int argb);
    bool SetWatermarkTextFontFile_Player(const char*path);
    bool SetWatermarkTextFont_Player(const char*family);
    bool SetWatermarkTextItalic_Player(unsigned int on);
    bool SetWatermarkTextLayerTopmost_Player(unsigned int topmost);
    bool SetWatermarkTextOutlineColor_Player(unsigned int argb);
    bool SetWatermarkTextOutlineSize_Player(double size);
    bool SetWatermarkTextPosition_Player(double x, double y);
    bool SetWatermarkTextScale_Player(unsigned int x_percent, unsigned int y_percent);
    bool SetWatermarkTextShadowColor_Player(unsigned int argb);
    bool SetWatermarkTextShadowOffset_Player(double offset);
    bool SetWatermarkTextShowTime_Player(wyc_time start, wyc_time end);
    bool SetWatermarkTextSize_Player(unsigned int size);
    bool SetWatermarkTextSpacingH_Player(double spacing);
    bool SetWatermarkTextSpacingV_Player(double spacing);
    bool SetWatermarkTextStrikeout_Player(unsigned int on);
    bool SetWatermarkTextUnderline_Player(unsigned int on);
    bool SetWatermarkText_Player(const char*text);
    bool ShowVideoFrame_Player();
    bool Stop_Player();
    bool UpdateVideoFrame_Player();

private:
    void* m_player = nullptr;
    bool m_bOpened = false;
};
