// Audio CDs through libcdio: a drive (read with paranoia) or a .bin/.cue image. The
// disc is one title whose chapters are its tracks, handed to the "wav" demuxer as one
// PCM stream behind a WAV header of our own.
#include <sys/stat.h>

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <fstream>
#include <mutex>

#include "disc.h"

extern "C" {
#include <cdio/cdio.h>
#include <cdio/logging.h>
#include <cdio/paranoia/cdda.h>
#include <cdio/paranoia/paranoia.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
}

namespace wyc
{
namespace disc
{
namespace
{

const int kSector = CDIO_CD_FRAMESIZE_RAW; // 2352 bytes: 588 stereo 16-bit samples
const int kHeader = 44;

void cdLog(cdio_log_level_t, const char* message)
{
    av_log(nullptr, AV_LOG_VERBOSE, "cdio: %s\n", message);
}

void quietLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] { cdio_log_set_handler(cdLog); });
}

bool isDevice(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISBLK(st.st_mode);
}

std::string folderOf(const std::string& path)
{
    const size_t cut = path.find_last_of('/');
    return cut == std::string::npos ? "." : cut == 0 ? "/" : path.substr(0, cut);
}

// A cue sheet names its data files; only plain names of files beside it are taken,
// so a sheet cannot make the reader open files elsewhere.
bool safeCue(const std::string& path)
{
    std::ifstream f(path);
    if (!f)
        return false;
    const std::string folder = folderOf(path);
    std::string line;
    int files = 0;
    for (int n = 0; std::getline(f, line); ++n) {
        if (n > 10000)
            return false;
        size_t p = line.find_first_not_of(" \t");
        if (p == std::string::npos || line.compare(p, 5, "FILE ") != 0)
            continue;
        p = line.find_first_not_of(" \t", p + 5);
        if (p == std::string::npos)
            return false;
        std::string name;
        if (line[p] == '"') {
            const size_t end = line.find('"', p + 1);
            if (end == std::string::npos)
                return false;
            name = line.substr(p + 1, end - p - 1);
        } else {
            name = line.substr(p, line.find_first_of(" \t", p) - p);
        }
        if (name.empty() || name == "." || name == ".." ||
            name.find_first_of("/\\") != std::string::npos)
            return false;
        struct stat st;
        if (::stat((folder + "/" + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            return false;
        ++files;
    }
    return files > 0;
}

struct Cd {
    CdIo_t* cdio = nullptr;
    ~Cd()
    {
        if (cdio)
            cdio_destroy(cdio);
    }
    // Opens a drive or a cue image holding audio tracks only.
    bool open(const std::string& path)
    {
        quietLibrary();
        if (isDevice(path))
            cdio = cdio_open(path.c_str(), DRIVER_DEVICE);
        else if (safeCue(path))
            cdio = cdio_open_cue(path.c_str());
        if (!cdio)
            return false;
        const track_t first = cdio_get_first_track_num(cdio);
        const track_t count = cdio_get_num_tracks(cdio);
        if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK || count == 0)
            return false;
        for (track_t t = first; t < first + count; ++t)
            if (cdio_get_track_format(cdio, t) != TRACK_FORMAT_AUDIO)
                return false;
        return true;
    }
};

void putLe(uint8_t* p, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

class CdReader : public Reader
{
public:
    ~CdReader() override
    {
        if (paranoia_)
            cdio_paranoia_free(paranoia_);
        if (drive_)
            cdio_cddap_close_no_free_cdio(drive_);
    }

    bool open(const DiscModel& model, const DiscTitle& title, const std::atomic<int>* abort,
              std::string* error)
    {
        abort_ = abort;
        if (!cd_.open(model.path)) {
            if (error)
                *error = "open: cannot read the audio CD";
            return false;
        }
        first_ = title.firstSector;
        sectors_ = title.lastSector - title.firstSector + 1;
        if (isDevice(model.path)) {
            // A drive: paranoia corrects jitter and read errors.
            drive_ = cdio_cddap_identify_cdio(cd_.cdio, CDDA_MESSAGE_LOGIT, nullptr);
            if (!drive_ || cdio_cddap_open(drive_) != 0 ||
                !(paranoia_ = cdio_paranoia_init(drive_))) {
                if (error)
                    *error = "open: cannot read the audio CD's drive";
                return false;
            }
            cdio_paranoia_modeset(paranoia_, PARANOIA_MODE_FULL ^ PARANOIA_MODE_NEVERSKIP);
        }
        std::memcpy(header_, "RIFF", 4);
        putLe(header_ + 4, uint32_t(36 + int64_t(sectors_) * kSector), 4);
        std::memcpy(header_ + 8, "WAVEfmt ", 8);
        putLe(header_ + 16, 16, 4);
        putLe(header_ + 20, 1, 2); // PCM
        putLe(header_ + 22, 2, 2);
        putLe(header_ + 24, 44100, 4);
        putLe(header_ + 28, 44100 * 4, 4);
        putLe(header_ + 32, 4, 2);
        putLe(header_ + 34, 16, 2);
        std::memcpy(header_ + 36, "data", 4);
        putLe(header_ + 40, uint32_t(int64_t(sectors_) * kSector), 4);
        return true;
    }

    int read(uint8_t* buf, int len) override
    {
        if (aborted(abort_))
            return AVERROR_EXIT;
        if (len <= 0 || position >= size())
            return AVERROR_EOF;
        if (position < kHeader) {
            const int n = std::min(len, int(kHeader - position));
            std::memcpy(buf, header_ + position, size_t(n));
            position += n;
            return n;
        }
        const int64_t sector = (position - kHeader) / kSector;
        const int within = int((position - kHeader) % kSector);
        if (sector != staged_) {
            if (!readSector(first_ + int(sector)))
                return AVERROR(EIO);
            staged_ = sector;
        }
        const int n = std::min(len, kSector - within);
        std::memcpy(buf, stage_ + within, size_t(n));
        position += n;
        return n;
    }

    int64_t size() const override { return kHeader + int64_t(sectors_) * kSector; }
    bool moveTo(int64_t) override { return true; }

private:
    bool readSector(lsn_t lsn)
    {
        if (!paranoia_)
            return cdio_read_audio_sectors(cd_.cdio, stage_, lsn, 1) == DRIVER_OP_SUCCESS;
        if (lsn != next_)
            cdio_paranoia_seek(paranoia_, lsn, SEEK_SET);
        const int16_t* samples = cdio_paranoia_read(paranoia_, nullptr);
        if (!samples)
            return false;
        std::memcpy(stage_, samples, kSector);
        next_ = lsn + 1;
        return true;
    }

    Cd cd_;
    cdrom_drive_t* drive_ = nullptr;
    cdrom_paranoia_t* paranoia_ = nullptr;
    lsn_t first_ = 0, next_ = -1;
    int sectors_ = 0;
    int64_t staged_ = -1;
    uint8_t header_[kHeader];
    uint8_t stage_[kSector];
    const std::atomic<int>* abort_ = nullptr;
};

} // namespace

DiscKind cdCheck(const std::string& path)
{
    Cd cd;
    return cd.open(path) ? DiscKind::AudioCd : DiscKind::None;
}

std::shared_ptr<DiscModel> cdOpen(const std::string& path, const std::atomic<int>*,
                                  std::string* error)
{
    Cd cd;
    if (!cd.open(path)) {
        if (error)
            *error = "open: not an audio CD";
        return nullptr;
    }
    auto model = std::make_shared<DiscModel>();
    model->kind = DiscKind::AudioCd;
    model->path = path;
    model->name = folderName(isDevice(path) ? path : folderOf(path));
    const track_t first = cdio_get_first_track_num(cd.cdio);
    const track_t count = cdio_get_num_tracks(cd.cdio);
    const lsn_t start = cdio_get_track_lsn(cd.cdio, first);
    const lsn_t end = cdio_get_track_lsn(cd.cdio, CDIO_CDROM_LEADOUT_TRACK);
    if (start == CDIO_INVALID_LSN || end == CDIO_INVALID_LSN || end <= start) {
        if (error)
            *error = "open: damaged table of contents";
        return nullptr;
    }
    // The whole disc is one title; its tracks are the chapters.
    DiscTitle title;
    title.firstSector = start;
    title.lastSector = end - 1;
    title.durationUs = int64_t(end - start) * 1000000 / CDIO_CD_FRAMES_PER_SEC;
    for (track_t t = first; t < first + count; ++t) {
        const lsn_t s = cdio_get_track_lsn(cd.cdio, t);
        const lsn_t e = t + 1 < first + count ? cdio_get_track_lsn(cd.cdio, track_t(t + 1)) : end;
        if (s == CDIO_INVALID_LSN || e <= s)
            continue;
        DiscChapter ch;
        ch.startUs = int64_t(s - start) * 1000000 / CDIO_CD_FRAMES_PER_SEC;
        ch.durationUs = int64_t(e - s) * 1000000 / CDIO_CD_FRAMES_PER_SEC;
        ch.title = "Track " + std::to_string(int(t));
        title.chapters.push_back(ch);
    }
    model->titles.push_back(std::move(title));
    return model;
}

std::unique_ptr<Reader> cdReader(const DiscModel& model, const DiscTitle& title,
                                 const std::atomic<int>* abort, std::string* error)
{
    return openTitleReader<CdReader>(model, title, abort, error);
}

} // namespace disc
} // namespace wyc
