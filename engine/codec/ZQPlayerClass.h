#pragma once
#include <QObject>

#include <wycodec.h>

// Owns one player handle of the codec library and forwards one member per player call.
// Without a handle every member returns false, 0 or null and calls nothing.
class ZQPlayerClass : public QObject
{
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
    bool OpenDVD_ExPlayer(const char* path, unsigned width, unsigned height, unsigned a,
                          unsigned b);
    bool OpenStream_Player(void* stream, unsigned width, unsigned height, unsigned a, unsigned b,
                           unsigned streamOption);
    bool IsOpenPlayerSuccess() const { return m_bOpened; }
    void* getPlayer() const { return m_player; }

    bool HasVideoAndAudio_Player();
    unsigned long long GetVideoSize_Player();
    unsigned long long GetVideoAspectRatio_Player();
    bool SetVideoFrameHandle_Player(unsigned (*cb)(void*, void*), void* user);
    bool SetOriginalVideoFrameHandle_Player(unsigned (*cb)(void*, void*), void* user);
    bool SetEventHandle_Player(void (*cb)(void*, int, int), void* user);
    bool EnableWatermarkImageBordert_Player(unsigned on);

    // The crop size of a rectangle (fractions) of a video: width low, height high 32 bits.
    static unsigned long long getCropSize(double x, double y, double w, double h,
                                          unsigned videoWidth, unsigned videoHeight);

    // One member per player call, named after it, declared from the table.
#define ZQ_PLAYER_CALL(R, member, call, params, args) R member params;
#include "ZQPlayerCalls.def"
#undef ZQ_PLAYER_CALL

private:
    void* m_player = nullptr;
    bool m_bOpened = false;
};
