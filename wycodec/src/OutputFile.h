// The work shared by conversion jobs and merges: an output file with its encoders
// or copied streams, and tasks that feed one source range into it.
//
// Threads: an OutputFile and a task are set up by the caller's thread (the job's or
// merger's API lock held: open, start, add) and then used only by the worker thread
// of that job or merger, until the worker is joined. The exceptions are named at the
// fields: the video encoder thread, a running task's edit thread (the video side of
// the output), and the muxer, which all of them write.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Selection.h"
#include "cfg.h"
#include "codec_map.h"
#include "global.h"
#include "media_io.h"
#include "render/EditRenderer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
}

namespace wyc
{

// Containers that take a cover picture as an attached picture.
bool takesCoverPicture(const AVOutputFormat* fmt);
// The codec tag a copied stream keeps: the source's where the muxer knows it for the codec.
unsigned copiedTag(const AVOutputFormat* fmt, const AVCodecParameters* par);

class OutputFile
{
public:
    ~OutputFile();

    // Creates the muxer context and the file.
    bool create(const std::string& path, const AVOutputFormat* fmt, const std::atomic<int>* abort,
                std::string* error);

    // Transcoding: encoders from the settings and the first source. everyKindAsked (merges):
    // also the kinds the source lacks that the settings ask for; pictures only where the
    // settings give their size.
    bool addEncoders(const Settings& s, const Input& in, const Selection& sel, std::string* error,
                     bool everyKindAsked = false);
    // Lossless: one copied stream per kept source stream (video, audios, subtitles, data),
    // and the attachments and cover pictures kept.
    bool addCopies(const Input& in, const Selection& sel, const Settings& s, std::string* error);
    // Lossless, before addCopies: which of sel->extras this container holds (into copyData
    // and attach); the others are named in sel->leftOut.
    void sortExtras(const Input& in, Selection* sel, const Settings& s) const;

    // Tags: the source's (when given) with the settings' on top. Chapters: the
    // settings', else with sourceChapters the source's, clipped to the range.
    bool writeHeader(const Settings& s, const Input* source, bool sourceChapters, Time rangeStart,
                     Time rangeDuration, std::string* error);

    // Flushes the encoders and writes the trailer.
    bool finish(std::string* error);

    // Closes the file and removes it: an output that failed is no output.
    void discardFile();

    // Set up by the caller's thread, then the worker's; av_interleaved_write_frame on
    // ctx only under writeMutex_.
    AVFormatContext* ctx = nullptr;
    const AVOutputFormat* fmt = nullptr;
    bool headerWritten = false;
    bool finished = false;

    // Transcoding. venc is used by the video encoder thread between the first frame
    // and the flush; everything else here by the worker.
    AVCodecContext* venc = nullptr;
    AVCodecContext* aenc = nullptr;
    AVStream* vst = nullptr;
    AVStream* ast = nullptr;
    int64_t videoNext =
        0; // next video pts (encoder time base); a running task's edit thread, else the worker
    int64_t audioNext = 0; // samples taken so far (the next one's time); worker
    render::VideoEditRenderer::Source firstVideo; // format the encoders were made for
    // The settings ask for pictures, but the first source has none and no size was set for
    // them: the output has no video.
    bool videoLeftOut = false;

    // Lossless: output stream per kept source stream (by kind and order).
    struct CopyStream {
        AVStream* st = nullptr;
        AVCodecParameters* par = nullptr;  // source parameters, for compatibility checks
        int64_t lastDts = AV_NOPTS_VALUE;  // in the output stream's time base
        int64_t endUs = 0;                 // end of the last packet, output time
        int64_t dtsEndUs = AV_NOPTS_VALUE; // end of the last packet by its decoding time
        // In the output stream's time base: the first packet's decoding time, the earliest
        // presentation time and the end of the latest shown packet.
        int64_t firstDts = AV_NOPTS_VALUE;
        int64_t firstPts = AV_NOPTS_VALUE;
        int64_t endPts = AV_NOPTS_VALUE;
        int64_t packets = 0; // written
        // Text subtitles converted to a codec the container takes.
        AVCodecContext* subDec = nullptr;
        AVCodecContext* subEnc = nullptr;
    };
    std::vector<CopyStream> copies; // order: video, audios, subtitles, external subtitles
    int64_t copyOffsetUs = 0;       // where the next source starts
    // The sound asked for got no packet while the pictures came: a source that declares a
    // sound track and holds none (a recording cut short before its sound began), or whose
    // sound lies outside the range. soundUnread: those source streams of which no packet
    // was read at all.
    bool soundMissing = false;
    // A copied range starts at the key frame before its start; where the container cannot
    // hide the pictures before the start (no edit lists), the output shows them: how long.
    int64_t shownBeforeStartUs = 0;
    std::vector<int> soundUnread;
    void markSoundMissing(int sourceStream, bool read)
    {
        soundMissing = true;
        if (!read)
            soundUnread.push_back(sourceStream);
    }
    // Output time spans [from, to) in µs that a source copied after the first keeps for
    // decoding but hides, as its own edit list (or the range start) did; they become edit
    // lists when the file is finished.
    std::vector<std::pair<int64_t, int64_t>> hiddenUs;
    int attachedCount = 0;               // attachments and cover pictures kept beside the copies
    std::unique_ptr<Input> sideSubtitle; // the external subtitle file
    int sideStream = -1;

    // Video frames are encoded on a thread of their own, so that decoding and edits
    // overlap with the encoder; a null frame flushes and waits for the encoder. Called
    // by one thread at a time: a running task's edit thread, else the worker.
    int encodeVideo(AVFrame* frame, std::string* error);
    // Sound is re-cut into the encoder's frame size across tasks, so that only the very
    // last frame of the file is short (an encoder pads a short frame with silence).
    int encodeAudio(AVFrame* frame, std::string* error);
    // Appends the latest picture given to encodeVideo (black without one) up to `untilFrames`.
    int padVideo(int64_t untilFrames, bool hold, std::string* error);
    int writeCopy(size_t copyIndex, AVPacket* pkt, AVRational srcTb, int64_t shiftUs,
                  std::string* error);
    // Packets copied before output time zero are kept for decoding but not shown: the
    // muxer writes them behind an edit list. Only so at the start of the file.
    bool hidesBeforeStart() const;
    // Spans in hiddenUs can be hidden: the muxer has edit lists, and the finished file is
    // a plain file whose edit lists can be written again.
    bool hidesInside() const;

private:
    // index -1: pictures of the settings' size without a source.
    bool addVideoEncoder(const Settings& s, const Input& in, int index, std::string* error);
    bool openVideoEncoder(const Settings& s, const AVCodec* codec, const CodecTarget& target,
                          std::string* error);
    bool addAudioEncoder(const Settings& s, std::string* error);
    // charset: of an external text subtitle file that is not UTF-8, empty otherwise.
    bool addCopy(const AVStream* ist, const Settings& s, std::string* error,
                 const std::string& charset = std::string());
    bool addChapters(const Settings& s, const Input* source, bool sourceChapters, Time rangeStart,
                     Time rangeDuration);
    bool addTags(const Settings& s, const Input* source);
    AVStream* addCoverStream(const std::vector<uint8_t>& cover, std::string* error);
    // Matroska keeps cover pictures as attached files; other containers as pictures.
    bool attachedAsFile() const;
    // The output stream of an attachment or cover picture, in `to` (ctx or a trial's).
    AVStream* addAttachedTo(AVFormatContext* to, const AVStream* ist) const;
    bool addAttached(const Input& in, const Selection& sel, std::string* error);
    // The kept cover pictures' packets, once the header is written.
    bool writeAttachedPictures(std::string* error);
    int drainEncoder(AVCodecContext* enc, AVStream* st, std::string* error);
    bool hasEditLists() const;
    // Each copied track's edit list shows what it holds from time zero on, less hiddenUs.
    bool writeEditLists(std::string* error);
    AVPacket* convertCue(CopyStream& c, const AVPacket* pkt, int* r, std::string* error);
    int sendAudio(AVFrame* frame, std::string* error);
    void videoLoop();
    void stopVideoThread();
    // From the video encoder's opening until the destructor has freed it.
    std::optional<EncoderMemory> encoderMemory_;
    // The cover pictures kept, with their packets, written after the header.
    std::vector<std::pair<AVStream*, AVPacket*>> attachedPictures_;
    AVFrame* lastPicture_ = nullptr;   // the caller of encodeVideo's
    AVAudioFifo* audioFifo_ = nullptr; // worker
    int64_t audioSent_ = 0;            // samples given to the encoder; worker
    std::string path_;                 // the file created, for discardFile()
    AVIOContext* pb_ = nullptr;
    std::mutex writeMutex_; // the muxer is fed from two threads: worker and video encoder

    std::thread videoThread_; // started and joined by the worker
    // queueMutex_ guards queue_, videoFlushed_, videoQuit_, videoError_ and videoErrorText_.
    std::mutex queueMutex_;
    std::condition_variable queueCv_;
    std::deque<AVFrame*> queue_; // null = flush
    bool videoFlushed_ = false;
    bool videoQuit_ = false;
    int videoError_ = 0;
    std::string videoErrorText_;
};

} // namespace wyc
