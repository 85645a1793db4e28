// One media player: a decode thread (demuxing and decoding both streams, the
// sound edits into the device ring), a presentation thread (the clock, the picture
// edits, the frame callbacks) and the SDL device callback (the audio clock).
//
// Locks and owners:
// - the handle's API mutex (PlayerObj.h) serialises every call; it owns the
//   media descriptor, the pending settings and everything marked "API" below;
// - `mu` guards the shared state marked "mu" (queues, state, clock, callbacks,
//   published settings); it is never held while a callback runs or a frame is decoded;
// - `renderMu` guards the picture editor (presentation thread, refresh and capture);
//   it may be held while taking `mu`, never the other way round;
// - the loader thread reads watermark pictures the editor does not hold yet (a large
//   picture takes seconds to decode and scale); its queue and results are under `mu`;
// - the decoder objects belong to the decode thread, or to the API thread while the
//   decode thread is parked (Park).
#pragma once
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "info.h"
#include "media_io.h"
#include "player/AudioOut.h"
#include "player/Pic.h"
#include "render/AudioEditor.h"
#include "render/EditSettings.h"
#include "render/PictureEditor.h"
#include "upright.h"
#include "wycodec.h"

struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

namespace wyc
{
namespace player
{

// Which parts of the settings changed since the editor or the sound chain last saw them.
enum Dirty : unsigned {
    kDirtyPicture = 1u << 0,
    kDirtySubtitle = 1u << 1,
    kDirtySubtitleStyle = 1u << 2,
    kDirtySound = 1u << 3,
    kDirtyLayers = 1u << 4, // slot count: the editor opens again
    kDirtySlot0 = 1u << 8,  // slot n: kDirtySlot0 << n (up to 16 slots)
};
constexpr unsigned kMaxSlots = 16;

enum class State { Closed, Stopped, Playing, Paused, Completed };

class Player
{
public:
    explicit Player(bool withAudio);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // ---- called with the API mutex held ----
    // keepSettings: another title of the same disc, with the edits made so far.
    bool open(const Source& source, unsigned width, unsigned height, bool keepSettings = false);
    void close();
    bool isOpen() const { return m_open; }
    bool play();
    bool pause();
    bool stop();
    bool seek(int64_t t);
    bool fastSeek(int64_t t);
    bool beginAsyncSeek(int64_t tolerance);
    bool endAsyncSeek();
    bool step(int direction);
    bool keyFrameStep(int direction);
    bool update();
    // original false: the edited picture alone, as the edits changed but not the picture
    // (wyc_player_show_new_video_frame).
    bool show(bool original = true);
    bool refresh();
    bool setProgram(int index);
    bool setAudioIndex(int index);
    bool setVideoIndex(int index);
    bool setCallback(int which, wyc_frame_cb cb, void* user); // 0 edited, 1 original
    // A library format code for the edited pictures, or -1 for the global frame formats.
    bool setEditedFormat(int code);
    bool setEventCallback(wyc_player_event_cb cb, void* user);
    // True while the loader still reads the picture of a slot.
    bool imageLoading(unsigned slot) const;
    bool setAudioDevice(const std::string& name) { return m_audio.setDeviceName(name); }
    void setInterval(int64_t us);
    void setRendererVolume(unsigned percent) { m_audio.setRendererVolume(percent); }
    void enableWave(bool on) { m_audio.enableWave(on); }
    unsigned char* takeWave() { return m_open ? m_audio.takeWave() : nullptr; }
    void enableLoop(bool on);
    void enableShowWhenSetting(bool on);
    unsigned char* capture(unsigned maxW, unsigned maxH);

    State state() const;
    bool hasVideo() const { return m_open && m_vIdx >= 0; }
    // Decoded pictures waiting to be shown (for the tests).
    size_t queuedPictures() const;
    bool hasAudio() const { return m_open && !m_prog().audio.empty(); }
    bool canSeek() const;
    int64_t duration() const { return m_open ? m_prog().durationUs : 0; }
    int64_t playTime() const;
    int64_t videoTime() const;
    int videoWidth() const;
    int videoHeight() const;
    int aspect(bool y) const;
    AVRational uprightSar() const; // the sample aspect of the picture as shown
    const Source& source() const { return m_source; }
    int program() const { return m_program; }
    // Program-relative subtitle track → position among the file's subtitle streams.
    int subtitleFilePosition(int index) const;

    // Settings: the API thread edits `pending`, then marks what changed. A sound change
    // holds for every sample the device takes once changed() returns (resound).
    render::EditSettings pending;
    void changed(unsigned dirty);
    void beginSettings() { ++m_bracket; }
    void endSettings();
    void resetSettings();
    // The layer boxes of a slot as last laid out.
    render::LayerBox textBox(unsigned slot) const;
    render::LayerBox imageBox(unsigned slot) const;

    // Tests: runs on the decoding thread, outside every lock, before each unit of playback
    // work (a packet read or decoded); set before open. Holds the decoder busy on demand.
    std::function<void()> beforeDecodeWork;

private:
    struct Callback {
        wyc_frame_cb fn = nullptr;
        void* user = nullptr;
    };
    class Park;
    // Held: Tolerance for a knob held on a paused picture, where nothing plays on from the
    // picture found: a key frame within the tolerance is decoded alone.
    enum class SeekMode { Accurate, Start, Tolerance, Held, KeyOnly, KeyForward };

    const ProgramInfo& m_prog() const;
    // False when a frame step cannot go `direction` (no pictures, not one frame either
    // way); else pauses a playing player, which a step leaves paused.
    bool pauseForStep(int direction);
    void startThreads();
    void stopThreads();
    void decodeMain();
    void presentMain();

    // Decoder side (decode thread, or API thread while parked).
    bool selectStreams();
    bool openDecoder(int stream, AVCodecContext** dec);
    void freeDecoders();
    void clearPackets();
    bool readPacket();
    bool feed(AVCodecContext* dec, std::deque<AVPacket*>& queue, bool& endSent);
    bool decodeVideo(std::vector<Pic>& out);
    bool decodeAudio();
    void ensureChain(const AVFrame* frame, int64_t t);
    // Pulls the chain's edited samples into the device ring, or into `into` when given.
    void drainChain(AVFrame* out, int serial, std::deque<AudioOut::Chunk>* into);
    void keepAudio(const AVFrame* frame, int64_t t, int64_t dur);
    void resound();
    void flushAll();
    // showLanding false: a picture found at `target` is the one already shown, which playing
    // does not show again.
    bool seekTo(int64_t target, SeekMode mode, int64_t tolerance, Pic* chosen,
                bool showLanding = true);
    void runDeferredSeek();
    bool seekOutstanding() const; // mu held
    void showAfterSeek();         // mu held
    void askShow(bool on = true); // mu held: a show of both pictures (or none)
    void askEditedShow();         // mu held: a show of the edited picture
    bool work(bool wantVideo, bool wantAudio);
    int64_t timeOf(const AVFrame* frame, int stream) const;
    void cacheFrame(const Pic& p);

    // Presentation side.
    int64_t clockNow() const;     // mu held
    void setClock(int64_t media); // mu held
    double mediaPerWall() const;  // mu held
    void deliver(const Pic& pic, int serial, bool original = true);
    void call(int which, AVFrame* frame, int format, int serial);
    bool syncEditor();                               // renderMu held
    bool renderEdited(const Pic& pic, AVFrame* out); // renderMu held
    void waitCallbacksOut(std::unique_lock<std::mutex>& lock);
    void loaderMain();
    // Queues the pictures `slots` wait for (mu held); one read per slot and picture.
    void queueImageLoads(const render::EditSettings& edits, const std::vector<int>& slots, int w,
                         int h);

    const bool m_withAudio;
    AudioOut m_audio; // its own lock: every thread and the device callback call it

    // API.
    bool m_open = false;
    Source m_source;
    unsigned m_outW = 0, m_outH = 0;
    std::vector<ProgramInfo> m_programs;
    int m_program = 0;
    int m_videoChoice = 0, m_audioChoice = 0; // positions in the program's lists
    int m_bracket = 0;
    unsigned m_pendingDirty = 0;

    // Decoder objects.
    std::unique_ptr<Input> m_input;
    std::atomic<int> m_abort{0};
    // Chosen by the API thread (selectStreams) with the decoder parked and renderMu held, or
    // before the threads start: read by the API and decode threads and under renderMu.
    int m_vIdx = -1, m_aIdx = -1;
    DisplayOrientation m_turn; // what shows the video upright; set with m_vIdx
    Upright m_upright{1};      // decode thread
    AVCodecContext* m_vdec = nullptr;
    AVCodecContext* m_adec = nullptr;
    AVPacket* m_pkt = nullptr;
    AVFrame* m_frame = nullptr;
    std::deque<AVPacket*> m_vpk, m_apk;
    size_t m_pktBytes = 0;
    bool m_demuxEof = false, m_vDrained = false, m_aDrained = false;
    bool m_vSent = false, m_aSent = false; // end of stream sent to the decoder
    bool m_keyAlone = false; // end the video right after the next packet sent (a held seek)
    // The video's end was sent after a held seek's key frame, before the demuxer's: whatever
    // decodes on from that picture (playback, a step) seeks to it again first.
    bool m_cutShort = false;
    int64_t m_startUs = 0;
    int64_t m_audioFrom = 0;
    int64_t m_frameDur = 40000;
    int64_t m_nextVideoT = 0; // the time of a picture that carries none (raw streams)
    std::unique_ptr<render::AudioEditor> m_chain;
    unsigned m_chainVersion = ~0u;
    int m_chainRate = 0, m_chainFmt = -1, m_chainChannels = 0;
    int64_t m_chainStart = 0;
    double m_chainUsPerFrame = 0;
    // The decoded sound whose edited samples the device has not all taken yet: a change
    // of the sound settings edits it again (resound), so that no sample edited with the
    // settings before the change reaches the device after it. Decoder side.
    std::deque<Pic> m_audioKept;
    std::vector<Pic> m_cache; // decoded pictures in decode order around the shown one
    size_t m_cacheBytes = 0;

    // Threads. API: started by open, joined by close.
    std::thread m_decodeThread, m_presentThread;

    // mu.
    mutable std::mutex mu;
    std::condition_variable m_decCv, m_presCv, m_cbCv;
    bool m_quit = false;
    int m_parkReq = 0;
    bool m_parked = false;
    State m_state = State::Closed;
    int m_serial = 0;
    // The decoder is not where the shown picture is (a step back from the cache): what decodes
    // on from it seeks there first. Every seek clears it as it hands over its picture, on
    // whichever thread runs it.
    bool m_resync = false;
    std::deque<Pic> m_vq;
    Pic m_current;
    bool m_currentFresh = false; // shown picture not yet delivered by playback
    bool m_showPending = false;
    bool m_showOriginal = true; // the pending show includes the original picture
    // Bumped with each new m_current; the one last handed to each callback, and the edits
    // the edited one was drawn with. A show of the edited picture alone still gives the
    // original callback a picture it has not had, and draws nothing already drawn.
    uint64_t m_currentSeq = 0, m_originalSeq = ~uint64_t(0), m_editedSeq = ~uint64_t(0);
    unsigned m_editedVersion = 0;
    int64_t m_position = 0; // while not playing
    int64_t m_baseMedia = 0, m_baseWall = 0;
    bool m_audioActive = false; // sound decoded into the device
    bool m_audioDone = false;   // all sound of this run is in the ring
    bool m_videoDone = false;
    bool m_asyncMode = false, m_asyncPending = false, m_restartPending = false;
    bool m_asyncRunning = false; // the decoding thread is finding an asynchronous seek's picture
    int64_t m_asyncTarget = 0, m_asyncTolerance = 2000000;
    // A seek runs on the decoding thread, newest first, so that a dragged slider or a seek
    // while playing never waits for a decode; a call that parks the decoder finishes it
    // first, and a show asked for meanwhile follows it. While one is outstanding the clock
    // stands at its target and playback shows nothing older.
    bool m_seekPending = false, m_seekRunning = false, m_showAfterSeek = false;
    bool m_soundAfterSeek = false; // play() waits for the seek on its way to start the sound
    int64_t m_seekTarget = 0;
    SeekMode m_seekMode = SeekMode::Accurate;
    // The target of the seek that found m_current (-1: found another way, or none), and
    // how that seek chose it.
    int64_t m_foundTarget = -1;
    SeekMode m_foundMode = SeekMode::Accurate;
    int64_t m_interval = 50000;
    bool m_loop = false, m_showWhenSetting = false;
    Callback m_cb[2];
    bool m_inCb[2] = {false, false};
    int m_editedChoice = -1; // setEditedFormat
    render::EditSettings m_published;
    unsigned m_publishedDirty = 0;
    unsigned m_version = 1, m_soundVersion = 1;
    std::vector<render::LayerBox> m_textBoxes, m_imageBoxes;

    // mu: the picture loader. `m_loading` is the picture each slot waits for (queued or
    // being read), `m_loaded` what has been read and laid out; syncEditor adopts it, and
    // `m_placing` holds its slots until their boxes are published.
    struct ImageLoad {
        unsigned slot = 0;
        render::WatermarkImage edits;
        int w = 0, h = 0;
    };
    std::deque<ImageLoad> m_loadQueue;
    std::map<unsigned, render::WatermarkImage> m_loading;
    std::map<unsigned, std::unique_ptr<render::ImageLayer>> m_loaded;
    std::set<unsigned> m_placing;
    std::condition_variable m_loadCv, m_loadDoneCv;
    bool m_loaderQuit = false;
    wyc_player_event_cb m_eventFn = nullptr;
    void* m_eventUser = nullptr;
    bool m_inEvent = false;
    std::thread m_loaderThread;

    // renderMu.
    std::mutex renderMu;
    std::unique_ptr<render::PictureEditor> m_editor;
    unsigned m_editorVersion = 0;
    bool m_editorOk = true; // the edits of m_editorVersion could be drawn
    int m_editorSrcW = 0, m_editorSrcH = 0, m_editorSrcFmt = -1;
    int m_editorFormat = -1;        // library code of the edited pictures
    SwsContext* m_sws = nullptr;    // presentation thread: originals to YUV
    SwsContext* m_capSws = nullptr; // renderMu: captures to BGRA
};

} // namespace player

} // namespace wyc
