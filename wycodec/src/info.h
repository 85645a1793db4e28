// Media information: one probed source, its programs and tracks.
#pragma once
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "disc.h"
#include "media_io.h"
#include "wycodec.h"

namespace wyc
{

struct ProgramInfo {
    std::vector<int> video, audio, subtitle; // stream indices
    std::vector<int> other;                  // attachments, cover pictures and data tracks
    int64_t startUs = 0;                     // first presentable time
    int64_t durationUs = 0;
    std::string name;
};

// The programs of an opened format context (one with every stream when the
// container has no program table). Attached pictures are never video tracks.
std::vector<ProgramInfo> describePrograms(const AVFormatContext* ctx);

class Info
{
public:
    std::mutex mutex;
    std::atomic<int> abort{0};

    bool opened = false;          // open, open_dvd or open_stream succeeded
    std::unique_ptr<Input> input; // a disc handle: the selected title's, null when unreadable
    Source source;
    // Discs: the title table (open_dvd), or the kind and flags of a check_dvd.
    std::shared_ptr<const DiscModel> disc;
    DiscKind checkedKind = DiscKind::None;
    unsigned checkedScramble = 0;
    std::vector<ProgramInfo> programs;
    int program = 0;
    int video = -1, audio = -1, subtitle = -1; // positions in the program's lists
    std::map<int, int> captions;               // program → detected (0/1)
    bool captionsOn = false;
    std::string error; // why the last open_dvd failed; cleared by the next open or close

    // Texts and blocks handed out (the cover, codec configuration bytes) stay valid until the
    // next open or destroy.
    std::set<std::string> texts;
    struct Blob {
        wyc_blob blob{nullptr, 0};
        uint32_t magic = 0; // never a loaded block's magic
    };
    std::vector<uint8_t> coverBytes;
    Blob cover;

    const char* keep(const std::string& s) { return texts.insert(s).first->c_str(); }
    // keepHandedOut: texts and blocks handed out stay valid (a close from another thread
    // aborts a reader that may still be reading one).
    void reset(bool keepHandedOut = false);
    void selectProgram(int index);
    // Disc: opens the title behind program `index` (placeholders have none).
    void openTitle(int index);
    bool onTitle() const { return disc && size_t(program) < disc->titles.size(); }
    DiscKind discKind() const { return disc ? disc->kind : checkedKind; }
    const AVStream* current(int which) const; // 0 video, 1 audio, 2 subtitle
};

} // namespace wyc
