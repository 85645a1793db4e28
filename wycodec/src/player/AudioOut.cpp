#include "AudioOut.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace wyc
{
namespace player
{

namespace
{
constexpr int kWaveRate = 32000;
constexpr size_t kWaveMax = kWaveRate / 10; // 100 ms

void put16(unsigned char* p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

void put32(unsigned char* p, uint32_t v)
{
    put16(p, uint16_t(v));
    put16(p + 2, uint16_t(v >> 16));
}
} // namespace

int64_t wallUs()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

namespace
{
// SDL's sound subsystem, started once for the process and kept: stopping it joins SDL's
// device threads (tens of ms with ALSA) and starting it enumerates the devices again, which
// every player open paid after the last device closed. It restarts only when the driver SDL
// would pick (SDL_AUDIODRIVER) changed and no device is open, so a change still takes effect.
// `mutex` owns the state below and is held around every start, stop, device open and close.
// The device callbacks never take it, so closing a device under it cannot deadlock.
struct SoundSystem {
    std::mutex mutex;
    bool started = false;
    std::string driver; // what SDL_AUDIODRIVER asked for when it started
    int devices = 0;    // devices open now
};

// Never destroyed: a player may close its device while other static objects are destroyed.
SoundSystem& soundSystem()
{
    static SoundSystem* system = new SoundSystem;
    return *system;
}

std::string askedDriver()
{
    const char* asked = SDL_GetHint(SDL_HINT_AUDIODRIVER);
    return asked ? asked : "";
}

// Starts the subsystem, or restarts it for another driver when no device needs it (lock held).
bool startSound(SoundSystem& system)
{
    const std::string asked = askedDriver();
    if (system.started && system.driver != asked && system.devices == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        system.started = false;
    }
    if (system.started)
        return true;
    // SDL would otherwise catch SIGINT and SIGTERM for an event loop nobody reads, so the
    // program could no longer be ended by a signal while (or after) a player made sound.
    // The hint is read when the subsystem starts.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    system.started = true;
    system.driver = asked;
    return true;
}

// Stops the subsystem when the library is unloaded or the process exits, unless a device
// is still open (its player was never destroyed, and its callback may still run).
struct StopSoundAtExit {
    ~StopSoundAtExit()
    {
        SoundSystem& system = soundSystem();
        std::lock_guard<std::mutex> lock(system.mutex);
        if (system.started && system.devices == 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            system.started = false;
        }
    }
} g_stopSoundAtExit;
} // namespace

AudioOut::~AudioOut()
{
    close();
}

bool AudioOut::open()
{
    if (m_device)
        return true;
    SoundSystem& system = soundSystem();
    std::lock_guard<std::mutex> lock(system.mutex);
    if (!startSound(system))
        return false;
    SDL_AudioSpec want, have;
    SDL_zero(want);
    want.freq = kRate;
    want.format = AUDIO_S16SYS;
    want.channels = kChannels;
    want.samples = 1024;
    want.callback = &AudioOut::callback;
    want.userdata = this;
    m_device = SDL_OpenAudioDevice(m_name.empty() ? nullptr : m_name.c_str(), 0, &want, &have, 0);
    if (!m_device && !m_name.empty())
        m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!m_device)
        return false;
    ++system.devices;
    return true;
}

bool AudioOut::setDeviceName(const std::string& name)
{
    bool found = false;
    {
        SoundSystem& system = soundSystem();
        std::lock_guard<std::mutex> lock(system.mutex);
        if (!startSound(system))
            return false;
        const int n = SDL_GetNumAudioDevices(0);
        for (int i = 0; i < n && !found; ++i) {
            const char* d = SDL_GetAudioDeviceName(i, 0);
            found = d && name == d;
        }
    }
    if (found)
        m_name = name;
    return found;
}

void AudioOut::close()
{
    if (!m_device)
        return;
    {
        SoundSystem& system = soundSystem();
        std::lock_guard<std::mutex> lock(system.mutex);
        SDL_CloseAudioDevice(m_device); // waits for a running callback
        --system.devices;
    }
    m_device = 0;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_ring.clear();
    m_queued = 0;
    m_playedValid = false;
    m_consumedValid = false;
}

void AudioOut::pause(bool paused)
{
    if (!m_device)
        return;
    if (!paused) {
        // The wall time of the last callback belongs to the run before the pause.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_playedValid = false;
    }
    SDL_PauseAudioDevice(m_device, paused ? 1 : 0);
}

AudioOut::Chunk AudioOut::chunk(const int16_t* samples, int frames, int64_t mediaUs,
                                double usPerFrame)
{
    Chunk c;
    if (frames > 0)
        c.samples.assign(samples, samples + size_t(frames) * kChannels);
    c.mediaUs = mediaUs;
    c.usPerFrame = usPerFrame;
    return c;
}

void AudioOut::push(const int16_t* samples, int frames, int64_t mediaUs, double usPerFrame,
                    int serial)
{
    if (frames <= 0)
        return;
    Chunk c = chunk(samples, frames, mediaUs, usPerFrame);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (serial != m_serial)
        return;
    m_queued += frames;
    m_ring.push_back(std::move(c));
}

void AudioOut::flush(int serial)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_ring.clear();
    m_queued = 0;
    m_serial = serial;
    m_playedValid = false;
    m_consumedValid = false;
    m_systemValid = false;
}

void AudioOut::setSystemClock(int serial, int64_t mediaUs, int64_t wallUs, double mediaPerWall)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (serial != m_serial)
        return;
    m_systemValid = true;
    m_systemMedia = mediaUs;
    m_systemWall = wallUs;
    m_systemRate = mediaPerWall;
}

bool AudioOut::consumedTo(int64_t* mediaUs) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    *mediaUs = m_consumedMedia;
    return m_consumedValid;
}

void AudioOut::replaceQueued(std::deque<Chunk> chunks)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The device may have taken more of the old samples while these were made.
    if (m_consumedValid) {
        while (!chunks.empty()) {
            Chunk& c = chunks.front();
            const double frames = double(c.samples.size() / kChannels);
            if (c.usPerFrame <= 0 ||
                double(c.mediaUs) + frames * c.usPerFrame <= double(m_consumedMedia)) {
                chunks.pop_front();
                continue;
            }
            if (c.mediaUs < m_consumedMedia) {
                const double skip =
                    std::floor(double(m_consumedMedia - c.mediaUs) / c.usPerFrame + 0.5);
                c.offset = std::min(c.samples.size(), size_t(skip) * kChannels);
            }
            if (c.offset < c.samples.size())
                break;
            chunks.pop_front();
        }
    }
    m_ring = std::move(chunks);
    m_queued = 0;
    for (const Chunk& c : m_ring)
        m_queued += int64_t((c.samples.size() - c.offset) / kChannels);
}

int64_t AudioOut::queued() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_queued;
}

bool AudioOut::playedAt(int serial, int64_t nowWallUs, double mediaPerWall, int64_t* mediaUs) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (serial != m_serial || !m_playedValid)
        return false;
    *mediaUs = m_playedMedia + int64_t(double(nowWallUs - m_playedWall) * mediaPerWall);
    return true;
}

void AudioOut::setRendererVolume(unsigned percent)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_rendererVolume = percent;
}

void AudioOut::enableWave(bool on)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_wave = on;
    if (!on)
        m_waveValues.clear();
}

unsigned char* AudioOut::takeWave()
{
    std::vector<uint16_t> values;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_waveValues.empty())
            return nullptr;
        values.swap(m_waveValues);
    }
    const uint32_t bytes = uint32_t(values.size() * 2);
    unsigned char* block = static_cast<unsigned char*>(std::malloc(44 + bytes));
    if (!block)
        return nullptr;
    std::memcpy(block, "RIFF", 4);
    put32(block + 4, 36 + bytes);
    std::memcpy(block + 8, "WAVEfmt ", 8);
    put32(block + 16, 16);
    put16(block + 20, 1); // PCM
    put16(block + 22, 1); // mono
    put32(block + 24, kWaveRate);
    put32(block + 28, kWaveRate * 2);
    put16(block + 32, 2);
    put16(block + 34, 16);
    std::memcpy(block + 36, "data", 4);
    put32(block + 40, bytes);
    for (size_t i = 0; i < values.size(); ++i)
        put16(block + 44 + 2 * i, values[i]);
    return block;
}

void AudioOut::callback(void* self, uint8_t* stream, int len)
{
    static_cast<AudioOut*>(self)->fill(stream, len, wallUs());
}

size_t AudioOut::leadIn(size_t want, int64_t nowWallUs) const
{
    if (m_playedValid || !m_systemValid || m_ring.empty())
        return 0;
    const Chunk& c = m_ring.front();
    if (c.usPerFrame <= 0)
        return 0;
    const double first = double(c.mediaUs) + double(c.offset / kChannels) * c.usPerFrame;
    const double system = double(m_systemMedia) + double(nowWallUs - m_systemWall) * m_systemRate;
    if (first <= system)
        return 0;
    const double frames = std::floor((first - system) / c.usPerFrame);
    return size_t(std::min(double(want / kChannels), frames)) * kChannels;
}

// Runs on SDL's audio thread; takes only m_mutex.
void AudioOut::fill(uint8_t* stream, int len, int64_t now)
{
    int16_t* out = reinterpret_cast<int16_t*>(stream);
    const size_t want = size_t(len) / sizeof(int16_t);
    std::lock_guard<std::mutex> lock(m_mutex);
    size_t done = leadIn(want, now);
    std::memset(out, 0, done * sizeof(int16_t));
    if (done < want && !m_ring.empty()) {
        // The clock is the sound's from here: the silence before stands for the media time
        // just before the first sample.
        const Chunk& c = m_ring.front();
        m_playedMedia = c.mediaUs + int64_t(double(c.offset / kChannels) * c.usPerFrame) -
                        int64_t(double(done / kChannels) * c.usPerFrame);
        m_playedWall = now;
        m_playedValid = true;
    }
    const unsigned volume = m_rendererVolume;
    while (done < want && !m_ring.empty()) {
        Chunk& c = m_ring.front();
        const size_t n = std::min(want - done, c.samples.size() - c.offset);
        for (size_t i = 0; i < n; ++i) {
            int v = c.samples[c.offset + i];
            if (volume != 100)
                v = std::clamp(v * int(volume) / 100, -32768, 32767);
            out[done + i] = int16_t(v);
        }
        if (m_wave) {
            // Mono magnitude, resampled to the block rate by picking the nearest frame.
            for (size_t i = 0; i + 1 < n; i += kChannels) {
                m_wavePhase += double(kWaveRate) / kRate;
                if (m_wavePhase < 1.0)
                    continue;
                m_wavePhase -= 1.0;
                const int l = c.samples[c.offset + i], r = c.samples[c.offset + i + 1];
                const int mag = std::min(65535, std::abs(l + r));
                m_waveValues.push_back(uint16_t(mag));
            }
            if (m_waveValues.size() > kWaveMax)
                m_waveValues.erase(m_waveValues.begin(), m_waveValues.end() - kWaveMax);
        }
        c.offset += n;
        done += n;
        m_queued -= int64_t(n / kChannels);
        m_consumedMedia = c.mediaUs + int64_t(double(c.offset / kChannels) * c.usPerFrame);
        m_consumedValid = true;
        if (c.offset >= c.samples.size())
            m_ring.pop_front();
    }
    if (done < want)
        std::memset(out + done, 0, (want - done) * sizeof(int16_t));
}

} // namespace player
} // namespace wyc
