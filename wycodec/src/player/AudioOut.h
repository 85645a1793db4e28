// The player's sound output: an SDL2 playback device opened on first use and kept
// across opens, fed from a ring of edited samples that carry their media times.
// The device callback is the audio clock and the tap of the level blocks. SDL's sound
// subsystem under the devices is shared by the process and kept started (AudioOut.cpp).
#pragma once
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace wyc
{
namespace player
{

class AudioOut
{
public:
    static constexpr int kRate = 44100;
    static constexpr int kChannels = 2; // interleaved signed 16-bit

    AudioOut() = default;
    ~AudioOut();
    AudioOut(const AudioOut&) = delete;
    AudioOut& operator=(const AudioOut&) = delete;

    // Opens the device when it is not open yet; false when there is none.
    bool open();
    bool isOpen() const { return m_device != 0; }
    // Chooses a device by name; the next open uses it. True when SDL knows it.
    bool setDeviceName(const std::string& name);
    void close();
    void pause(bool paused);

    // Edited samples and the media times they carry.
    struct Chunk {
        std::vector<int16_t> samples;
        size_t offset = 0; // in samples
        int64_t mediaUs = 0;
        double usPerFrame = 0;
    };
    // Samples of one serial (a playback run between seeks). mediaUs: media time of
    // the first frame; usPerFrame: media µs per sample frame.
    void push(const int16_t* samples, int frames, int64_t mediaUs, double usPerFrame, int serial);
    static Chunk chunk(const int16_t* samples, int frames, int64_t mediaUs, double usPerFrame);
    // Media time just after the last sample handed to the device in this serial; false
    // when none was handed since the last flush.
    bool consumedTo(int64_t* mediaUs) const;
    // The same sound edited again: `chunks` take the place of everything queued, from the
    // first sample the device has not taken yet (earlier samples in them are skipped).
    void replaceQueued(std::deque<Chunk> chunks);
    // Drops everything queued and starts a new serial.
    void flush(int serial);
    // Sample frames queued and not yet played.
    int64_t queued() const;
    // The system clock that leads a run of this serial until its first sample plays:
    // media time `mediaUs` at wall time `wallUs`, advancing `mediaPerWall` per wall µs.
    // The device plays silence until that sample's own time on it, so that sound starting
    // after the picture starts with it.
    void setSystemClock(int serial, int64_t mediaUs, int64_t wallUs, double mediaPerWall);
    // Media time of the sample playing now, extrapolated with the wall clock from the
    // last device callback of this serial; false when none has played since resume.
    bool playedAt(int serial, int64_t nowWallUs, double mediaPerWall, int64_t* mediaUs) const;

    void setRendererVolume(unsigned percent);
    void enableWave(bool on);
    // A level block (44-byte WAV header + 16-bit magnitudes at 32000 Hz) of what
    // played since the previous call, at most 100 ms; null when none. malloc'd.
    unsigned char* takeWave();

    // The device callback's work: `len` bytes of what plays from wall time `nowWallUs`.
    void fill(uint8_t* stream, int len, int64_t nowWallUs);

private:
    static void callback(void* self, uint8_t* stream, int len);
    // Silence before the first sample of a run, in samples (m_mutex held).
    size_t leadIn(size_t want, int64_t nowWallUs) const;

    uint32_t m_device = 0; // SDL_AudioDeviceID; owned by the caller's thread (open/close)
    std::string m_name;

    // Guarded by m_mutex (the device callback, the decode thread, and the API thread
    // swapping the queue when the sound settings change).
    mutable std::mutex m_mutex;
    std::deque<Chunk> m_ring;
    int64_t m_queued = 0;
    int m_serial = 0;
    bool m_playedValid = false;
    int64_t m_playedMedia = 0, m_playedWall = 0;
    bool m_consumedValid = false;
    int64_t m_consumedMedia = 0;
    bool m_systemValid = false;
    int64_t m_systemMedia = 0, m_systemWall = 0;
    double m_systemRate = 1.0;
    unsigned m_rendererVolume = 100;
    bool m_wave = true;
    std::vector<uint16_t> m_waveValues; // at 32000 Hz
    double m_wavePhase = 0;
};

int64_t wallUs();

} // namespace player
} // namespace wyc
