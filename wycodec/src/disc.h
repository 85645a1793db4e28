// The title model of DVDs, Blu-rays and audio CDs, shared by info, player, conversion
// and merge: per title its length, tracks with languages and chapters, and a reader
// that gives the title as one continuous stream on the library's timeline.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "media_io.h"

namespace wyc
{

enum class DiscKind { None, Dvd, Bluray, AudioCd };

// "DVD", "Bluray", "ACD" (null for None).
const char* discKindName(DiscKind kind);

struct DiscChapter {
    int64_t startUs = 0;
    int64_t durationUs = 0;
    std::string title;
};

struct DiscTrack {
    int id = 0;           // DVD: MPEG-PS stream id; Blu-ray: PID
    std::string language; // ISO 639-2 when known
};

struct DiscTitle {
    int64_t durationUs = 0;
    std::vector<DiscChapter> chapters;
    std::vector<DiscTrack> audio, subtitle;
    std::string clip; // Blu-ray: "first clip,playlist"
    // Its number among the titles the disc lists, those left out counted (DVD: in its title
    // table; Blu-ray: among the playlists the disc library lists as titles, in playlist order);
    // 0 for the title's place in the model.
    int number = 0;
    // DVD: title set, title number inside it, program chain
    int vts = 0, vtsTitle = 0, pgc = 0;
    // Blu-ray: libbluray's title index and the playlist number
    uint32_t bdTitle = 0;
    int playlist = 0;
    // Audio CD: first and last sector (75 a second)
    int firstSector = 0, lastSector = 0;
};

// Titles of a disc's table left out, by their numbers on the disc, each with its reason;
// and files that may have held a title but could not be read (a Blu-ray playlist the disc
// library cannot parse), named as files, never counted as titles.
struct LeftTitles {
    void add(int number, const std::string& why);
    // `what` ("playlist 00004.mpls") could not be read, `why` ("it holds only zeros").
    void addUnread(const std::string& what, const std::string& why);
    bool empty() const { return titles_.empty() && unread_.empty(); }
    // By number, titles of one reason together, then the files: "titles 2, 5: why; title 4:
    // other; playlist 00004.mpls could not be read: why"; empty when none was left out.
    std::string text() const;

private:
    std::vector<std::pair<int, std::string>> titles_;
    std::vector<std::pair<std::string, std::string>> unread_;
};

struct DiscModel {
    DiscKind kind = DiscKind::None;
    std::string path; // what the disc library opens (folder root, image, cue)
    std::string name;
    unsigned scramble = 0; // WYC_SCRAMBLE_* bits
    std::vector<DiscTitle> titles;
    // Titles of the disc's table that cannot be read and were left out, and why; empty
    // when every title reads.
    LeftTitles left;
};

// Cheap probe: no title table is read in this process (a DVD or Blu-ray goes through
// the disc probe program once). Returns the kind and sets *scramble.
DiscKind checkDisc(const std::string& path, unsigned* scramble, const std::atomic<int>* abort);

// Reads the title table. Null (with *error) when the path is no readable disc. Titles
// the disc probe could not read are left out.
std::shared_ptr<const DiscModel> openDisc(const std::string& path, const std::atomic<int>* abort,
                                          std::string* error);

// Opens title `source.title` of `source.disc` as a demuxed stream: one program with
// the title's tracks in disc order, its languages, chapters and length.
std::unique_ptr<Input> openDiscTitle(const Source& source, const std::atomic<int>* abort,
                                     std::string* error);

struct Settings;
// Conversion and merge: the source of the title that the settings' program index
// names; the settings then refer to that title's stream as program 0. False (with
// *error) for a placeholder or an unreadable disc.
bool openDiscSource(const char* path, Settings* settings, Source* source,
                    const std::atomic<int>* abort, std::string* error);

// ---- shared by the three readers ----
namespace disc
{

// A disc file's bytes, big-endian fields read as 0 past its end.
struct Bytes {
    const uint8_t* d = nullptr;
    size_t size = 0;
    static Bytes of(const std::vector<uint8_t>& v) { return Bytes{v.data(), v.size()}; }
    uint32_t at(size_t pos, int n) const
    {
        uint32_t v = 0;
        for (int i = 0; i < n; ++i)
            v = v << 8 | (pos + size_t(i) < size ? d[pos + size_t(i)] : 0);
        return v;
    }
};

// Root folder of a disc folder given as the root, or its VIDEO_TS or BDMV folder;
// empty when the path is no such folder.
std::string dvdFolderRoot(const std::string& path);
std::string bdFolderRoot(const std::string& path);
// True when a regular file carries ISO 9660 or UDF volume descriptors.
bool hasVolumeDescriptors(const std::string& path);
// The disc's display name: trimmed, valid UTF-8; falls back to the folder's name.
std::string cleanName(const std::string& raw);
std::string folderName(const std::string& root);
// Two-letter language codes as ISO 639-2.
std::string language3(const std::string& code);
bool aborted(const std::atomic<int>* abort);
// The disc modules' log, one level of FFmpeg's (AV_LOG_*): FFmpeg's log in the library
// (disc.cpp); standard error in the probe program, which links no FFmpeg library.
void discLog(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The folder for the disc modules' temporary files: the library's (tempDir()); in the probe
// program, TMPDIR (the folder of its own the library gives it) else /tmp.
std::string discTempDir();
// Makes a temporary folder of the disc modules in discTempDir(), "wycodec-<what>-<pid>-XXXXXX":
// the process id tells a later start which folders a process that died left. Empty when it
// cannot be made.
std::string makeDiscTempFolder(const char* what);
// Removes from `dir` the disc modules' temporary folders of processes that are gone (they
// died before they could), never those of a running process; once per folder and process.
void clearStaleDiscFolders(const std::string& dir);

// Builds the format context over a reader: `read` and `seek` in the AVIOContext
// sense. Takes ownership of `owner` (freed after the context).
struct Reader : IoOwner {
    virtual int read(uint8_t* buf, int size) = 0;
    virtual int64_t size() const = 0;
    // Moves to byte `to` (0 .. size()); false on failure.
    virtual bool moveTo(int64_t to) = 0;
    // Byte offset of the first packet of track `id` (DiscTrack::id) when the reader can
    // find it without reading the whole title; -1 when it cannot.
    virtual int64_t firstPacketOf(int id)
    {
        (void)id;
        return -1;
    }
    // The AVIOContext seek: whence SEEK_SET, SEEK_CUR, SEEK_END or AVSEEK_SIZE.
    int64_t seek(int64_t offset, int whence);
    int64_t position = 0; // bytes; read and seek come from the demuxing thread only
};

// A disc opened by its disc library, which title readers may share when they are used
// one after another from one thread: the probe program reads every title through the
// open that read the title table. Readers given none open the disc each on their own.
struct DiscHandle {
    virtual ~DiscHandle() = default;
};

template <class R, class... Shared>
std::unique_ptr<Reader> openTitleReader(const DiscModel& model, const DiscTitle& title,
                                        const std::atomic<int>* abort, std::string* error,
                                        Shared&&... shared)
{
    auto r = std::make_unique<R>();
    if (!r->open(model, title, abort, error, std::forward<Shared>(shared)...))
        return nullptr;
    return r;
}

// `name` when not empty, else the name of the disc's folder or image file.
std::string nameOrFolder(const std::string& name, const std::string& root, bool folder);
// The end of a video disc's open: the model when it holds titles, handing the open disc
// over to `keep` for the title readers; else null with *error naming the titles left out,
// or saying that the disc (`what`: "DVD", "Blu-ray") has none.
std::shared_ptr<DiscModel> modelWithTitles(std::shared_ptr<DiscModel> model, const char* what,
                                           std::shared_ptr<DiscHandle> opened, std::string* error,
                                           std::shared_ptr<DiscHandle>* keep);
std::unique_ptr<Input> openReader(std::unique_ptr<Reader> reader, const char* demuxer,
                                  const DiscModel& model, const DiscTitle& title,
                                  const std::atomic<int>* abort, std::string* error);

// A DVD or Blu-ray folder, image or drive, read in this process: what the disc probe
// program runs (checkDisc and openDisc read audio CDs themselves). The open takes the
// kind and protection the check found, so that a disc is not checked twice; with
// `keep`, it hands over its open disc for the title readers. The check reads the disc's
// tables only, never a title's video files.
DiscKind checkVideoDisc(const std::string& path, unsigned* scramble);
std::shared_ptr<DiscModel> openVideoDisc(const std::string& path, DiscKind kind, unsigned scramble,
                                         const std::atomic<int>* abort, std::string* error,
                                         std::shared_ptr<DiscHandle>* keep = nullptr);

// Per kind
DiscKind dvdCheck(const std::string& path, unsigned* scramble);
std::shared_ptr<DiscModel> dvdOpen(const std::string& path, const std::atomic<int>* abort,
                                   std::string* error, std::shared_ptr<DiscHandle>* keep = nullptr);
std::unique_ptr<Reader> dvdReader(const DiscModel& model, const DiscTitle& title,
                                  const std::atomic<int>* abort, std::string* error,
                                  const std::shared_ptr<DiscHandle>& shared = nullptr);
// The protection found in the video files of a DVD title's title set (0 for a sound one).
// Apart from the check, which reads no video file: a title set whose files stall (a FIFO,
// a hung share) then costs only its own titles, read one by one under the probe's limit.
unsigned dvdTitleScramble(const DiscModel& model, const DiscTitle& title,
                          const std::shared_ptr<DiscHandle>& shared = nullptr);
DiscKind bdCheck(const std::string& path, unsigned* scramble);
std::shared_ptr<DiscModel> bdOpen(const std::string& path, const std::atomic<int>* abort,
                                  std::string* error, std::shared_ptr<DiscHandle>* keep = nullptr);
std::unique_ptr<Reader> bdReader(const DiscModel& model, const DiscTitle& title,
                                 const std::atomic<int>* abort, std::string* error,
                                 const std::shared_ptr<DiscHandle>& shared = nullptr);
DiscKind cdCheck(const std::string& path);
std::shared_ptr<DiscModel> cdOpen(const std::string& path, const std::atomic<int>* abort,
                                  std::string* error);
std::unique_ptr<Reader> cdReader(const DiscModel& model, const DiscTitle& title,
                                 const std::atomic<int>* abort, std::string* error);

} // namespace disc
} // namespace wyc
