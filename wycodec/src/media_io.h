// Opening untrusted inputs safely: local files (or our own streams) only, no demuxer
// that could make a crafted file read other files or URLs, and an interrupt check on
// every blocking read.
#pragma once
#include <atomic>
#include <memory>
#include <string>

extern "C" {
#include <libavformat/avformat.h>
}

namespace wyc
{

struct Stream;
struct DiscModel;

// The source of a media: a path, a stream object or one title of a disc.
struct Source {
    std::string path;
    std::shared_ptr<Stream> stream;
    std::shared_ptr<const DiscModel> disc; // with `title`: that title of the disc at `path`
    int title = -1;
    bool empty() const { return path.empty() && !stream; }
};

// A reader of our own behind a format context (disc titles); freed after the context.
struct IoOwner {
    virtual ~IoOwner() = default;
};

class Input
{
public:
    ~Input();
    AVFormatContext* ctx = nullptr;
    std::unique_ptr<IoOwner> io; // owns ctx->pb when set
    // A DVD or Blu-ray title's listed length (µs), where reading it ends; 0 for other sources.
    int64_t titleUs = 0;
    // A Matroska file's own kind from its EBML header ("matroska", "webm"); empty elsewhere.
    std::string matroskaDocType;

private:
    friend std::unique_ptr<Input> openInput(const Source&, const std::atomic<int>*, std::string*);
    AVIOContext* streamReader_ = nullptr; // our reader over a Stream, freed by us
};

// Opens and probes a source. `abort` (may be null) is tested with the library-wide
// interrupt while blocking. On failure returns null and sets *error when given.
std::unique_ptr<Input> openInput(const Source& source, const std::atomic<int>* abort,
                                 std::string* error = nullptr);

// Opens an output file for writing (local files only).
int openOutputFile(AVIOContext** pb, const std::string& path, const std::atomic<int>* abort);

// av_err2str as a std::string.
std::string errorText(int err);

// The interrupt callback for an abort flag (null = library-wide switch only).
AVIOInterruptCB interruptFor(const std::atomic<int>* abort);

// Largest decoded picture, in pixels: a small file can claim a huge picture.
constexpr int64_t kMaxPicturePixels = 8192LL * 8192LL;
// The same for a stream in `codec`: a still picture's codec may take 16384 x 16384 (the
// largest WebP, the photos of today's phone cameras), a video's the above.
int64_t maxPicturePixels(AVCodecID codec);

// How a stream's pictures are shown upright, from its whole display matrix: a clockwise
// turn (0, 90, 180 or 270), then a mirror image left to right when the matrix flips
// (a negative determinant).
struct DisplayOrientation {
    int turn = 0;
    bool mirror = false;
    bool any() const { return turn != 0 || mirror; }
};
DisplayOrientation displayOrientation(const AVStream* st);
// Its turn alone, which decides whether width and height swap.
int displayTurn(const AVStream* st);

// First presentable time of the given streams (all when list empty), in µs.
int64_t startTimeUs(const AVFormatContext* ctx, const int* streams = nullptr, int count = 0);

} // namespace wyc
