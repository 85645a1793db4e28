#pragma once
#include <QObject>

// Owns one media-information handle and forwards one member per query. Without a handle
// every member returns false, 0 or null.
class ZQInfoClass : public QObject
{
    Q_OBJECT
public:
    explicit ZQInfoClass(QObject* parent = nullptr);
    ~ZQInfoClass() override;

    bool IsCreateInfo() const { return m_info != nullptr; }
    void Create_Info();
    void Release_Info();
    bool Open_Info(const char* path);
    bool OpenDVD_Info(const char* path);
    bool OpenStream_Info(void* stream);
    bool OpenWithPlayer_Info(void* player);
    bool HasVideo_Info();
    bool HasAudio_Info();
    int GetVideoWidth_Info();
    int GetVideoHeight_Info();
    int GetVideoAspectRatioX_Info();
    int GetVideoAspectRatioY_Info();
    const char* GetMetaData_Info(const char* key);
    unsigned char* GetVideoImage_Info(unsigned long long time, unsigned kind, unsigned a,
                                      unsigned b, unsigned c);
    bool FreeVideoImage_Info(unsigned char* picture);
    // The first picture decodes (checked without making it).
    bool VideoDecodes_Info();
    const char* GetProgrName_Info();
    unsigned GetProgrCount_Info();
    unsigned GetVideoCount_Info();
    unsigned GetAudioCount_Info();
    unsigned GetSubtlCount_Info();
    bool SetProgrIndex_Info(unsigned index);
    bool SetAudioIndex_Info(unsigned index);
    bool SetSubtlIndex_Info(unsigned index);
    bool SetVideoIndex_Info(unsigned index);
    bool EnableClosedCaption_Info(unsigned on);
    bool SetSubtlFile_Info(const char* path);
    bool SetSubtlStream_Info(void* stream);
    bool SetSubtlFileEx_Info(const char* path, unsigned a, unsigned b);
    bool SetSubtlStreamEx_Info(void* stream, unsigned a, unsigned b);
    unsigned long long GetDuration_Info();
    unsigned GetChapterCount_Info();
    unsigned long long GetChapterStartTime_Info(unsigned index);
    unsigned long long GetChapterDuration_Info(unsigned index);
    const char* GetChapterTitle_Info(unsigned index);

    // Why the codec library cannot use a file as an external subtitle source, or as a
    // watermark picture, in words; empty when it can.
    static QString subtitleFileProblem(const QString& path);
    static QString pictureFileProblem(const QString& path);

private:
    void* m_info = nullptr;
};
