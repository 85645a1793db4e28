// Audio CDs: a drive through libcdio (read with paranoia), or an image described by a cue
// sheet whose data files are raw CD audio (BINARY), WAVE or MP3 files, one or several. The
// disc is one title whose chapters are its tracks, handed to the "wav" demuxer as one PCM
// stream behind a WAV header of our own.
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>

#include "disc.h"
#include "render/BackgroundAudio.h"

extern "C" {
#include <cdio/cdio.h>
#include <cdio/logging.h>
#include <cdio/paranoia/cdda.h>
#include <cdio/paranoia/paranoia.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libavutil/mathematics.h>
}

namespace wyc
{
namespace disc
{
namespace
{

// Detects an audio CD, models it as one title with a chapter per track, and serves its samples as
// a WAV stream. A path ending in .cue is parsed by readCue into one timeline of stereo samples;
// any other path must be a block device whose tracks are all audio. cdCheck and cdOpen close what
// they opened, so cdReader opens the disc or sheet again from the model's path. PcmReader turns
// byte positions into sector numbers, and its two subclasses fetch those sectors from the drive or
// the sheet's files. A subclass has to call setLength before the first read, since that builds the
// header and sets the size.
const int kCdSector = CDIO_CD_FRAMESIZE_RAW; // 2352 bytes: 588 stereo 16-bit samples
const int kWavHeader = 44;

void cdLog(cdio_log_level_t, const char* message)
{
    av_log(nullptr, AV_LOG_VERBOSE, "cdio: %s\n", message);
}

// The handler is global to the process, so it is installed once; Cd::open calls this before
// cdio_open so that messages from the opening itself are caught.
void quietCdio()
{
    static std::once_flag once;
    std::call_once(once, [] { cdio_log_set_handler(cdLog); });
}

// stat follows links, so a link to a drive's block device counts as a device too.
bool isDevice(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISBLK(st.st_mode);
}

// "a.cue" gives ".", "/a.cue" gives "/" and "/m/a.cue" gives "/m", so a file name can be appended
// after a slash in each case.
std::string folderOf(const std::string& path)
{
    const size_t cut = path.find_last_of('/');
    return cut == std::string::npos ? "." : cut == 0 ? "/" : path.substr(0, cut);
}

// ---- cue sheets ----

const int kRate = 44100;
// Four bytes hold one stereo sample, so a sector has 2352 / 4 = 588, and 75 sectors make the 44100
// of one second.
const int kSamplesPerSector = kCdSector / 4;

// Binary files are read with pread as they are; the other two types go through a decoder.
enum class CueType { Binary, Wave, Mp3 };

// One data file of a sheet, placed on the disc's timeline (stereo samples at 44.1 kHz).
struct CueFile {
    std::string path;
    CueType type = CueType::Binary;
    // `first` is the summed length of the files before this one, so the files follow each other
    // without gaps.
    int64_t first = 0, samples = 0;
};

// After a successful readCue, `numbers` and `starts` have the same nonzero size and `starts` is
// strictly ascending; cdTitle and CueReader use starts[0] without checking.
struct CueSheet {
    std::vector<CueFile> files;
    std::vector<int> numbers;    // per track
    std::vector<int64_t> starts; // per track: its INDEX 01 on the disc's timeline
    // Length of all files together, which is also where the last track ends.
    int64_t samples = 0;
};

// Next word of a line: a quoted string or a run of non-blanks.
bool nextWord(const std::string& line, size_t* at, std::string* word)
{
    // Carriage return counts as a blank, so sheets with CRLF line ends parse alike. When no word
    // is found, *at and *word stay as they were.
    const size_t p = line.find_first_not_of(" \t\r", *at);
    if (p == std::string::npos)
        return false;
    size_t end;
    // Quotes let a file name hold blanks: FILE "a b.bin" BINARY gives three words. A quote that is
    // never closed is a failure.
    if (line[p] == '"') {
        end = line.find('"', p + 1);
        if (end == std::string::npos)
            return false;
        *word = line.substr(p + 1, end - p - 1);
        ++end;
    } else {
        end = line.find_first_of(" \t\r", p);
        end = end == std::string::npos ? line.size() : end;
        *word = line.substr(p, end - p);
    }
    *at = end;
    return true;
}

bool sameWord(const std::string& a, const char* b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

// mm:ss:ff (75 frames a second) in samples; -1 when malformed.
int64_t cueTime(const std::string& text)
{
    int m = 0, sec = 0, f = 0;
    char tail = 0;
    // The trailing %c catches leftovers: "00:02:00x" converts four fields instead of three and is
    // refused.
    if (std::sscanf(text.c_str(), "%d:%d:%d%c", &m, &sec, &f, &tail) != 3 || m < 0 || m > 6000 ||
        sec < 0 || sec > 59 || f < 0 || f > 74)
        return -1;
    // 01:02:03 is 4500 + 150 + 3 = 4653 sectors, or 2735964 samples.
    return (int64_t(m) * 60 * 75 + sec * 75 + f) * kSamplesPerSector;
}

// Samples at 44.1 kHz as a sheet's mm:ss:ff.
std::string cueText(int64_t samples)
{
    // The inverse of cueTime, with a partial sector dropped; 4500 is the number of sectors in a
    // minute.
    const int64_t f = samples / kSamplesPerSector;
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(f / 4500),
                  static_cast<long long>(f / 75 % 60), static_cast<long long>(f % 75));
    return text;
}

// A data file named by a sheet: the plain name of a regular file beside the sheet, so that
// a sheet cannot make the reader open anything elsewhere (no folders, no links).
bool dataFile(const std::string& folder, const std::string& name, std::string* path)
{
    if (name.empty() || name == "." || name == ".." ||
        name.find_first_of("/\\") != std::string::npos)
        return false;
    *path = folder + "/" + name;
    struct stat st;
    // lstat looks at the entry itself, so a symbolic link is not a regular file here and is
    // refused.
    return ::lstat(path->c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Length of a data file in samples at 44.1 kHz; -1 when it cannot be read.
int64_t fileSamples(const std::string& path, CueType type)
{
    if (type == CueType::Binary) {
        struct stat st;
        // The division drops one to three stray bytes at the end; an empty file gives 0, not -1,
        // so callers must test for both.
        return ::stat(path.c_str(), &st) == 0 ? int64_t(st.st_size) / 4 : -1;
    }
    Source source;
    source.path = path;
    const std::unique_ptr<Input> in = openInput(source, nullptr);
    const int idx = in ? av_find_best_stream(in->ctx, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0) : -1;
    if (idx < 0)
        return -1;
    const AVStream* st = in->ctx->streams[idx];
    // The stream's own duration is preferred and converted from its time base: 480000 ticks of
    // 1/48000 s become 441000 samples. The container's duration is only the fallback.
    if (st->duration != AV_NOPTS_VALUE && st->duration > 0)
        return av_rescale_q(st->duration, st->time_base, AVRational{1, kRate});
    return in->ctx->duration > 0 ? av_rescale(in->ctx->duration, kRate, AV_TIME_BASE) : -1;
}

// Reads a sheet of audio tracks; false (with the reason) when it is not one we can play.
bool readCue(const std::string& path, CueSheet* sheet, std::string* why)
{
    // Stores the reason and returns false, so that each check can leave with a single return
    // statement.
    auto fail = [&](const std::string& text) {
        *why = text;
        return false;
    };
    std::ifstream f(path);
    if (!f)
        return fail("cannot read the cue sheet");
    const std::string folder = folderOf(path);
    int64_t last = -1; // the current file's last track start, within it
    std::string line;
    for (int n = 0; std::getline(f, line); ++n) {
        // Blank and ignored lines count towards the limit as well.
        if (n > 10000 || line.size() > 4096)
            return fail("the cue sheet is too long");
        size_t at = 0;
        std::string word;
        if (!nextWord(line, &at, &word))
            continue;
        // Only FILE, TRACK and INDEX lines are interpreted; lines starting with another word match
        // no branch and are passed over.
        if (sameWord(word, "FILE")) {
            std::string name, type;
            if (!nextWord(line, &at, &name) || !nextWord(line, &at, &type))
                return fail("malformed FILE line");
            CueFile file;
            if (sameWord(type, "BINARY"))
                file.type = CueType::Binary;
            else if (sameWord(type, "WAVE"))
                file.type = CueType::Wave;
            else if (sameWord(type, "MP3"))
                file.type = CueType::Mp3;
            else
                return fail("unsupported data file type");
            if (!dataFile(folder, name, &file.path))
                return fail("the cue sheet names a file that is not beside it");
            file.samples = fileSamples(file.path, file.type);
            // Raw CD audio comes in whole sectors; less than one is some other file.
            if (file.type == CueType::Binary && file.samples >= 0 &&
                file.samples < kSamplesPerSector) {
                return fail(name + " is no CD audio: " + std::to_string(file.samples * 4) +
                            " bytes, less than one sector");
            }
            // Covers both the -1 of an unreadable file and a length of 0, so each file kept in the
            // sheet has at least one sample.
            if (file.samples <= 0)
                return fail("unreadable data file");
            // The file goes where the previous ones end: after files of 1000000 and 500000
            // samples, a third starts at 1500000.
            file.first = sheet->samples;
            sheet->samples += file.samples;
            sheet->files.push_back(file);
            // Times restart in each file, so its first track may begin at 00:00:00 again.
            last = -1;
        } else if (sameWord(word, "TRACK")) {
            std::string number, mode;
            // A track needs a FILE line before it, and the previous track must already have its
            // INDEX 01; otherwise `numbers` and `starts` would no longer pair up.
            if (sheet->files.empty() || !nextWord(line, &at, &number) ||
                !nextWord(line, &at, &mode) || sheet->starts.size() != sheet->numbers.size())
                return fail("malformed TRACK line");
            // One data track makes the whole sheet unusable, the same rule Cd::open applies to
            // drives.
            if (!sameWord(mode, "AUDIO"))
                return fail("not an audio CD");
            // The number is used only for chapter titles and messages; its order is not checked,
            // and text that is no number becomes 0.
            sheet->numbers.push_back(std::atoi(number.c_str()));
        } else if (sameWord(word, "INDEX")) {
            std::string number, time;
            if (sheet->numbers.empty() || !nextWord(line, &at, &number) ||
                !nextWord(line, &at, &time))
                return fail("malformed INDEX line");
            // Other indexes are ignored, so a gap marked by INDEX 00 plays as the end of the track
            // before it.
            if (std::atoi(number.c_str()) != 1)
                continue;
            const int64_t t = cueTime(time);
            // The time counts from the start of the latest FILE, even when the TRACK line came
            // before that FILE line. A file exists here because TRACK requires one.
            const CueFile& file = sheet->files.back();
            const std::string track = "track " + std::to_string(sheet->numbers.back());
            // `starts` must be exactly one entry behind `numbers`; a second INDEX 01 for the same
            // track finds them equal.
            if (sheet->starts.size() + 1 != sheet->numbers.size())
                return fail(track + " has more than one INDEX 01 line");
            if (t < 0)
                return fail(track + " has no time mm:ss:ff in its INDEX line");
            const size_t slash = file.path.find_last_of('/');
            // A start equal to the file's length is refused too, so a track has at least one
            // sample.
            if (t >= file.samples)
                return fail(track + " starts at " + cueText(t) + ", after the end of " +
                            file.path.substr(slash + 1) + " (" + cueText(file.samples) + ")");
            // Can be true only once an earlier track has started in this file, because `last` is
            // otherwise -1 and t is not negative. That is why numbers.size() - 2 is a valid index
            // in the message.
            if (t <= last)
                return fail(track + " starts at " + cueText(t) + ", before track " +
                            std::to_string(sheet->numbers[sheet->numbers.size() - 2]) + " (" +
                            cueText(last) + ")");
            last = t;
            sheet->starts.push_back(file.first + t);
        }
    }
    // Also catches an empty sheet and a last track that never got its INDEX 01.
    if (sheet->numbers.empty() || sheet->starts.size() != sheet->numbers.size())
        return fail("the cue sheet has no audio tracks");
    return true;
}

bool isCue(const std::string& path)
{
    // Only the extension decides, in either case; whether the content is a usable sheet is left to
    // readCue.
    const size_t dot = path.find_last_of('.');
    return dot != std::string::npos && strcasecmp(path.c_str() + dot, ".cue") == 0;
}

// ---- drives ----

struct Cd {
    // Owned by this object, which also frees it when open fails after cdio_open succeeded.
    CdIo_t* cdio = nullptr;
    ~Cd()
    {
        if (cdio)
            cdio_destroy(cdio);
    }
    // Opens a drive holding audio tracks only.
    bool open(const std::string& path)
    {
        quietCdio();
        // A path that is no block device leaves the handle null and so fails below.
        if (isDevice(path))
            cdio = cdio_open(path.c_str(), DRIVER_DEVICE);
        if (!cdio)
            return false;
        const track_t first = cdio_get_first_track_num(cdio);
        const track_t count = cdio_get_num_tracks(cdio);
        if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK || count == 0)
            return false;
        // A disc that mixes audio with data tracks is refused as a whole.
        for (track_t t = first; t < first + count; ++t)
            if (cdio_get_track_format(cdio, t) != TRACK_FORMAT_AUDIO)
                return false;
        return true;
    }
};

// Writes the low byte first: 44100 (0xAC44) in four bytes is 44 AC 00 00.
void putLe(uint8_t* p, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

// The title as a WAV stream: our header, then the samples a sector (588 samples) at a time.
class PcmReader : public Reader
{
public:
    int read(uint8_t* buf, int len) override
    {
        if (aborted(abort_))
            return AVERROR_EXIT;
        // A call may return less than `len`: it stops at the end of the header or of the current
        // sector, and the next call goes on from `position`.
        if (len <= 0 || position >= size())
            return AVERROR_EOF;
        if (position < kWavHeader) {
            const int n = std::min(len, int(kWavHeader - position));
            std::memcpy(buf, header_ + position, size_t(n));
            position += n;
            return n;
        }
        // Position 5000 is byte 4956 of the samples: sector 2, since 2 * 2352 = 4704, at byte 252
        // within it.
        const int64_t sector = (position - kWavHeader) / kCdSector;
        const int within = int((position - kWavHeader) % kCdSector);
        // The last sector stays staged, so a run of small reads fetches it from the drive or files
        // just once.
        if (sector != staged_) {
            if (!readSector(sector, stage_))
                return AVERROR(EIO);
            staged_ = sector;
        }
        // The size limit matters in the last sector of an image, which may be only partly filled
        // with real samples.
        const int n = int(std::min<int64_t>({len, kCdSector - within, size() - position}));
        std::memcpy(buf, stage_ + within, size_t(n));
        position += n;
        return n;
    }

    int64_t size() const override { return kWavHeader + bytes_; }
    // Nothing needs resetting, because read works out the sector from `position` each time and
    // compares it with the staged one.
    bool moveTo(int64_t) override { return true; }

protected:
    void setLength(int64_t samples, const std::atomic<int>* abort)
    {
        abort_ = abort;
        bytes_ = samples * 4;
        std::memcpy(header_, "RIFF", 4);
        // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, plus the samples.
        putLe(header_ + 4, uint32_t(36 + bytes_), 4);
        std::memcpy(header_ + 8, "WAVEfmt ", 8);
        putLe(header_ + 16, 16, 4);
        putLe(header_ + 20, 1, 2); // PCM
        putLe(header_ + 22, 2, 2);
        putLe(header_ + 24, kRate, 4);
        // Bytes per second, 44100 * 4 = 176400; the next two fields are bytes per stereo sample
        // and bits per channel.
        putLe(header_ + 28, kRate * 4, 4);
        putLe(header_ + 32, 4, 2);
        putLe(header_ + 34, 16, 2);
        std::memcpy(header_ + 36, "data", 4);
        putLe(header_ + 40, uint32_t(bytes_), 4);
    }
    // Sector `index` of the title (whole, silence past the end) into `out`.
    virtual bool readSector(int64_t index, uint8_t* out) = 0;

private:
    int64_t bytes_ = 0;
    // No sector has the number -1, so the first read past the header fetches one.
    int64_t staged_ = -1;
    uint8_t header_[kWavHeader];
    uint8_t stage_[kCdSector];
    const std::atomic<int>* abort_ = nullptr;
};

class CdReader : public PcmReader
{
public:
    ~CdReader() override
    {
        // Paranoia works on the drive handle and goes first. The drive is then closed without
        // freeing the CdIo handle, which belongs to cd_ and is destroyed after this body.
        if (paranoia_)
            cdio_paranoia_free(paranoia_);
        if (drive_)
            cdio_cddap_close_no_free_cdio(drive_);
    }

    bool open(const DiscModel& model, const DiscTitle& title, const std::atomic<int>* abort,
              std::string* error)
    {
        if (!cd_.open(model.path)) {
            if (error)
                *error = "open: cannot read the audio CD";
            return false;
        }
        // The title's sectors must be numbers on the disc, as cdOpen sets them for a drive, not
        // counted from the title's start.
        first_ = title.firstSector;
        // lastSector is included, hence the + 1: sectors 0 to 9 are 10 * 588 = 5880 samples.
        setLength(int64_t(title.lastSector - title.firstSector + 1) * kSamplesPerSector, abort);
        // Paranoia corrects jitter and read errors.
        drive_ = cdio_cddap_identify_cdio(cd_.cdio, CDDA_MESSAGE_LOGIT, nullptr);
        // The steps depend on each other in this order and stop at the first failure; the
        // destructor releases whatever was obtained.
        if (!drive_ || cdio_cddap_open(drive_) != 0 || !(paranoia_ = cdio_paranoia_init(drive_))) {
            if (error)
                *error = "open: cannot read the audio CD's drive";
            return false;
        }
        // FULL includes the NEVERSKIP bit and the XOR clears it, so paranoia may give up on a spot
        // it cannot read instead of retrying it endlessly.
        cdio_paranoia_modeset(paranoia_, PARANOIA_MODE_FULL ^ PARANOIA_MODE_NEVERSKIP);
        return true;
    }

private:
    bool readSector(int64_t index, uint8_t* out) override
    {
        const lsn_t lsn = first_ + lsn_t(index);
        // Each paranoia read advances one sector by itself, so a seek is needed only when the
        // wanted sector does not follow the last one read.
        if (lsn != next_)
            cdio_paranoia_seek(paranoia_, lsn, SEEK_SET);
        const int16_t* samples = cdio_paranoia_read(paranoia_, nullptr);
        if (!samples)
            return false;
        // The returned buffer belongs to paranoia and may be reused by its next read, so the
        // sector is copied out.
        std::memcpy(out, samples, kCdSector);
        next_ = lsn + 1;
        return true;
    }

    Cd cd_;
    cdrom_drive_t* drive_ = nullptr;
    cdrom_paranoia_t* paranoia_ = nullptr;
    lsn_t first_ = 0, next_ = -1;
};

// An image: the files its cue sheet names, one after the other, from the first track on.
class CueReader : public PcmReader
{
public:
    ~CueReader() override
    {
        // Entries are -1 for files that are decoded and for those an early failure left unopened.
        for (int fd : fds_)
            if (fd >= 0)
                ::close(fd);
    }

    bool open(const DiscModel& model, const DiscTitle&, const std::atomic<int>* abort,
              std::string* error)
    {
        std::string why;
        if (!readCue(model.path, &sheet_, &why)) {
            if (error)
                *error = "open: " + why;
            return false;
        }
        // fds_ and decoders_ use the same indexes as sheet_.files; a file uses one or the other,
        // by its type.
        fds_.assign(sheet_.files.size(), -1);
        decoders_.resize(sheet_.files.size());
        for (size_t i = 0; i < sheet_.files.size(); ++i) {
            if (sheet_.files[i].type != CueType::Binary)
                continue;
            // O_NOFOLLOW keeps the rule against links at the moment of opening as well, after
            // dataFile has checked the name.
            fds_[i] = ::open(sheet_.files[i].path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
            if (fds_[i] < 0) {
                if (error)
                    *error = "open: cannot read " + sheet_.files[i].path;
                return false;
            }
        }
        // The stream begins at the first track, so samples ahead of its INDEX 01 are left out.
        setLength(sheet_.samples - sheet_.starts[0], abort);
        return true;
    }

private:
    bool readSector(int64_t index, uint8_t* out) override
    {
        // Cleared first, so the part of the last sector beyond the sheet's end stays silent.
        std::memset(out, 0, kCdSector);
        int64_t at = sheet_.starts[0] + index * kSamplesPerSector; // on the sheet's timeline
        const int64_t end = std::min(at + kSamplesPerSector, sheet_.samples);
        int done = 0;
        // A sector may span several files: with a first file of 1000 samples, sector 1 (samples
        // 588 to 1175) takes 412 from it and 176 from the next.
        for (size_t i = 0; i < sheet_.files.size() && at < end; ++i) {
            const CueFile& file = sheet_.files[i];
            if (at >= file.first + file.samples)
                continue;
            const int count = int(std::min(end, file.first + file.samples) - at);
            if (!readFile(i, at - file.first, count, out + done * 4))
                return false;
            at += count;
            done += count;
        }
        return true;
    }

    // `count` samples of file `i` from sample `from`, as 16-bit little-endian stereo.
    bool readFile(size_t i, int64_t from, int count, uint8_t* dst)
    {
        if (fds_[i] >= 0) {
            const ssize_t want = ssize_t(count) * 4;
            const ssize_t got = ::pread(fds_[i], dst, size_t(want), off_t(from * 4));
            // A short read counts as a failure, for instance when the file has shrunk since it was
            // measured.
            return got == want;
        }
        // WAVE and MP3 files are decoded; one decoder is kept open at a time.
        if (!decoders_[i]) {
            // Moving on to another file drops the previous decoder; going back opens it anew.
            for (auto& d : decoders_)
                d.reset();
            decoders_[i] = std::make_unique<render::BackgroundAudio>();
            AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
            std::string why;
            if (!decoders_[i]->open(sheet_.files[i].path, kRate, stereo, false, 0, 0, why)) {
                av_log(nullptr, AV_LOG_ERROR, "audio CD image: %s\n", why.c_str());
                // Emptied again so that a later read retries the opening rather than using a
                // decoder that failed to open.
                decoders_[i].reset();
                return false;
            }
        }
        // Room for one sector, which is enough because readSector asks for at most 588 samples a
        // call.
        float samples[kSamplesPerSector * 2];
        decoders_[i]->read(samples, count, from);
        for (int k = 0; k < count * 2; ++k) {
            // Full scale 1.0 becomes 32768, one more than 16 bits can hold, and is clipped to
            // 32767; 0.5 becomes 16384.
            const long v = std::lrintf(samples[k] * 32768.0f);
            const int16_t clipped = int16_t(std::max(-32768L, std::min(32767L, v)));
            putLe(dst + 2 * k, uint16_t(clipped), 2);
        }
        return true;
    }

    CueSheet sheet_;
    std::vector<int> fds_; // BINARY files, opened once
    std::vector<std::unique_ptr<render::BackgroundAudio>> decoders_;
};

} // namespace

DiscKind cdCheck(const std::string& path)
{
    if (isCue(path)) {
        CueSheet sheet;
        std::string why;
        // The reason is dropped here; cdOpen parses the sheet again and reports it.
        return readCue(path, &sheet, &why) ? DiscKind::AudioCd : DiscKind::None;
    }
    Cd cd;
    return cd.open(path) ? DiscKind::AudioCd : DiscKind::None;
}

namespace
{

// The whole disc is one title; its tracks are the chapters. Sample times at 44.1 kHz.
DiscTitle cdTitle(const std::vector<int64_t>& starts, const std::vector<int>& numbers, int64_t end)
{
    DiscTitle title;
    // Needs at least one start; times are counted from the first track, matching the stream that
    // the readers produce.
    const int64_t first = starts[0];
    title.firstSector = 0;
    // Rounded up to whole sectors: 1000 samples need 2, so lastSector is 1.
    title.lastSector = int((end - first + kSamplesPerSector - 1) / kSamplesPerSector) - 1;
    title.durationUs = av_rescale(end - first, 1000000, kRate);
    for (size_t t = 0; t < starts.size(); ++t) {
        const int64_t e = t + 1 < starts.size() ? starts[t + 1] : end;
        if (e <= starts[t])
            continue;
        DiscChapter ch;
        ch.startUs = av_rescale(starts[t] - first, 1000000, kRate);
        // Taken as the difference of two rounded times, so that a chapter ends exactly where the
        // next one begins.
        ch.durationUs = av_rescale(e - first, 1000000, kRate) - ch.startUs;
        ch.title = "Track " + std::to_string(numbers[t]);
        title.chapters.push_back(ch);
    }
    return title;
}

} // namespace

std::shared_ptr<DiscModel> cdOpen(const std::string& path, const std::atomic<int>*,
                                  std::string* error)
{
    auto model = std::make_shared<DiscModel>();
    model->kind = DiscKind::AudioCd;
    model->path = path;
    // A drive is named after its device path, an image after the folder its sheet lies in.
    model->name = folderName(isDevice(path) ? path : folderOf(path));
    if (isCue(path)) {
        CueSheet sheet;
        std::string why;
        if (!readCue(path, &sheet, &why)) {
            if (error)
                *error = "open: " + why;
            return nullptr;
        }
        model->titles.push_back(cdTitle(sheet.starts, sheet.numbers, sheet.samples));
        return model;
    }
    Cd cd;
    if (!cd.open(path)) {
        if (error)
            *error = "open: not an audio CD";
        return nullptr;
    }
    const track_t first = cdio_get_first_track_num(cd.cdio);
    const track_t count = cdio_get_num_tracks(cd.cdio);
    const lsn_t start = cdio_get_track_lsn(cd.cdio, first);
    // The lead-out begins right after the last track, so its sector serves as the end of the
    // audio.
    const lsn_t end = cdio_get_track_lsn(cd.cdio, CDIO_CDROM_LEADOUT_TRACK);
    if (start == CDIO_INVALID_LSN || end == CDIO_INVALID_LSN || end <= start) {
        if (error)
            *error = "open: damaged table of contents";
        return nullptr;
    }
    std::vector<int64_t> starts;
    std::vector<int> numbers;
    for (track_t t = first; t < first + count; ++t) {
        const lsn_t s = cdio_get_track_lsn(cd.cdio, t);
        // A track without a valid start, or not starting after the one before, gets no chapter;
        // its sound falls into the previous chapter.
        if (s == CDIO_INVALID_LSN || (!starts.empty() && s * kSamplesPerSector <= starts.back()))
            continue;
        starts.push_back(int64_t(s) * kSamplesPerSector);
        numbers.push_back(int(t));
    }
    // Chapter times count from starts[0] while the title's sectors count from `start`, so the two
    // have to be the same place.
    if (starts.empty() || starts[0] != int64_t(start) * kSamplesPerSector) {
        if (error)
            *error = "open: damaged table of contents";
        return nullptr;
    }
    DiscTitle title = cdTitle(starts, numbers, int64_t(end) * kSamplesPerSector);
    // Replaces the sectors cdTitle counted from 0 by the disc's own, which CdReader seeks to;
    // `end` is the first sector past the audio, hence the - 1.
    title.firstSector = start;
    title.lastSector = end - 1;
    model->titles.push_back(std::move(title));
    return model;
}

std::unique_ptr<Reader> cdReader(const DiscModel& model, const DiscTitle& title,
                                 const std::atomic<int>* abort, std::string* error)
{
    // The same test as in cdOpen, so each reader gets the kind of title made for it: CueReader
    // ignores the title's sectors, CdReader depends on them.
    if (isCue(model.path))
        return openTitleReader<CueReader>(model, title, abort, error);
    return openTitleReader<CdReader>(model, title, abort, error);
}

} // namespace disc
} // namespace wyc
