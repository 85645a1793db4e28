// Blu-ray titles through libbluray: the relevant playlists, ordered by number, each
// read as one transport stream for the "mpegts" demuxer. Protected discs are probed,
// never read.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "disc.h"
#include "wycodec.h"

extern "C" {
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libbluray/bluray.h>
#include <libbluray/filesystem.h>
#include <libbluray/log_control.h>
}

namespace wyc
{
namespace disc
{
namespace
{

void bdLog(const char* msg)
{
    discLog(AV_LOG_VERBOSE, "bluray: %s", msg);
}

// libbluray logs to standard error unless told otherwise; once per process.
void quietBluray()
{
    static std::once_flag once;
    std::call_once(once, [] { bd_set_debug_handler(bdLog); });
}

struct Disc : DiscHandle {
    BLURAY* bd = nullptr;
    ~Disc() override
    {
        if (bd)
            bd_close(bd);
    }
    const BLURAY_DISC_INFO* open(const std::string& path)
    {
        quietBluray();
        bd = bd_open(path.c_str(), nullptr);
        const BLURAY_DISC_INFO* info = bd ? bd_get_disc_info(bd) : nullptr;
        return info && info->bluray_detected ? info : nullptr;
    }
};

std::string blurayPathFor(const std::string& path)
{
    const std::string root = bdFolderRoot(path);
    return root.empty() ? path : root;
}

unsigned scrambleOf(const BLURAY_DISC_INFO* info)
{
    return (info->aacs_detected ? unsigned(WYC_SCRAMBLE_AACS) : 0u) |
           (info->bdplus_detected ? unsigned(WYC_SCRAMBLE_BDPLUS) : 0u);
}

int64_t ticksToUs(uint64_t t)
{
    return int64_t(t * 100 / 9);
}

uint32_t bigEndian(const uint8_t* p, int bytes)
{
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = v << 8 | p[i];
    return v;
}

// libbluray opens a title (for its details or to read it) by looking up the play item
// each mark of its playlist names, unchecked: a mark past the playlist's items reads
// outside them and crashes or not as the heap lies. Empty when the playlist file is
// sound, or when the library refuses to parse it anyway (it then opens no title from it).
std::string playlistDamage(const uint8_t* d, size_t size)
{
    if (size < 20 || std::memcmp(d, "MPLS", 4) != 0)
        return std::string();
    const size_t items = bigEndian(d + 8, 4);
    const size_t marks = bigEndian(d + 12, 4);
    // The library takes the marks only when every one of them is in the file.
    if (marks > size || size - marks < 6)
        return std::string();
    const size_t markCount = bigEndian(d + marks + 4, 2);
    if ((size - marks - 6) / 14 < markCount || markCount == 0)
        return std::string();
    if (items > size || size - items < 8)
        return "its play item table is cut off";
    const uint32_t itemCount = bigEndian(d + items + 6, 2);
    for (size_t n = 0; n < markCount; ++n) {
        const uint32_t item = bigEndian(d + marks + 6 + 14 * n + 2, 2);
        if (item >= itemCount)
            return "its mark " + std::to_string(n + 1) + " refers to play item " +
                   std::to_string(item + 1) + " of " + std::to_string(itemCount);
    }
    return std::string();
}

// The damage of playlist `name` in either copy the library may read (the backup when the
// first does not parse), as the reason to refuse it; empty when there is none.
std::string playlistProblem(BLURAY* bd, const std::string& name)
{
    for (const char* dir : {"BDMV/PLAYLIST/", "BDMV/BACKUP/PLAYLIST/"}) {
        void* data = nullptr;
        int64_t size = 0;
        if (!bd_read_file(bd, (dir + name).c_str(), &data, &size))
            continue;
        const std::string damage = playlistDamage(static_cast<const uint8_t*>(data), size_t(size));
        std::free(data);
        if (!damage.empty())
            return "open: the Blu-ray's playlist " + name +
                   (std::strstr(dir, "BACKUP") ? " (its backup copy)" : "") +
                   " is damaged: " + damage;
    }
    return std::string();
}

// Every playlist the library lists its titles from, as it lists them.
std::string discPlaylistProblem(BLURAY* bd)
{
    BD_DIR_H* dir = bd_open_dir(bd, "BDMV/PLAYLIST");
    if (!dir)
        return std::string();
    std::string problem;
    BD_DIRENT entry;
    while (problem.empty() && dir->read(dir, &entry) == 0)
        if (entry.d_name[0] != '.')
            problem = playlistProblem(bd, entry.d_name);
    dir->close(dir);
    return problem;
}

class BdReader : public Reader
{
public:
    bool open(const DiscModel& model, const DiscTitle& title, const std::atomic<int>* abort,
              std::string* error, const std::shared_ptr<DiscHandle>& shared)
    {
        abort_ = abort;
        auto fail = [&](const char* text) {
            if (error)
                *error = text;
            return false;
        };
        disc_ = std::dynamic_pointer_cast<Disc>(shared);
        const BLURAY_DISC_INFO* info = disc_ ? bd_get_disc_info(disc_->bd) : nullptr;
        if (!disc_) {
            disc_ = std::make_shared<Disc>();
            info = disc_->open(model.path);
        }
        if (!info)
            return fail("open: cannot read the Blu-ray");
        // Never decrypted: a protected disc's packets are useless to the demuxer.
        if (scrambleOf(info))
            return fail(
                "open: the title is protected (AACS or BD+); it cannot be read without decryption");
        // The disc may have changed since its titles were listed.
        char name[32];
        std::snprintf(name, sizeof name, "%05d.mpls", title.playlist);
        const std::string damage = playlistProblem(disc_->bd, name);
        if (!damage.empty())
            return fail(damage.c_str());
        if (bd_select_playlist(disc_->bd, uint32_t(title.playlist)) != 1)
            return fail("open: cannot select the title's playlist");
        size_ = int64_t(bd_get_title_size(disc_->bd));
        if (size_ <= 0)
            return fail("open: the title is empty");
        return true;
    }

    int read(uint8_t* buf, int size) override
    {
        if (aborted(abort_))
            return AVERROR_EXIT;
        // A seek lands on an aligned unit: skip up to the position asked for.
        while (skip_ > 0) {
            uint8_t scratch[6144];
            const int n =
                bd_read(disc_->bd, scratch, int(std::min<int64_t>(skip_, sizeof scratch)));
            if (n <= 0)
                return n == 0 ? AVERROR_EOF : AVERROR(EIO);
            skip_ -= n;
        }
        const int n = bd_read(disc_->bd, buf, size);
        if (n == 0)
            return AVERROR_EOF;
        if (n < 0)
            return AVERROR(EIO);
        position += n;
        return n;
    }

    int64_t size() const override { return size_; }

    bool moveTo(int64_t to) override
    {
        const int64_t at = bd_seek(disc_->bd, uint64_t(to));
        if (at < 0 || at > to)
            return false;
        skip_ = to - at;
        return true;
    }

private:
    std::shared_ptr<Disc> disc_; // its own open or a shared one
    int64_t size_ = 0;
    int64_t skip_ = 0;
    const std::atomic<int>* abort_ = nullptr;
};

} // namespace

DiscKind bdCheck(const std::string& path, unsigned* scramble)
{
    Disc disc;
    const BLURAY_DISC_INFO* info = disc.open(blurayPathFor(path));
    if (!info)
        return DiscKind::None;
    *scramble |= scrambleOf(info);
    return DiscKind::Bluray;
}

std::shared_ptr<DiscModel> bdOpen(const std::string& path, const std::atomic<int>* abort,
                                  std::string* error, std::shared_ptr<DiscHandle>* keep)
{
    auto model = std::make_shared<DiscModel>();
    model->kind = DiscKind::Bluray;
    model->path = blurayPathFor(path);
    auto opened = std::make_shared<Disc>();
    Disc& disc = *opened;
    const BLURAY_DISC_INFO* info = disc.open(model->path);
    if (!info) {
        if (error)
            *error = "open: cannot read the Blu-ray";
        return nullptr;
    }
    model->scramble = scrambleOf(info);
    // Name: the disc library's title, else the volume identifier, else the folder's.
    if (info->disc_name)
        model->name = cleanName(info->disc_name);
    if (model->name.empty() && info->udf_volume_id)
        model->name = cleanName(info->udf_volume_id);
    model->name = nameOrFolder(model->name, model->path, !bdFolderRoot(model->path).empty());
    // Before the library opens any title: the damage it would read past is refused here.
    const std::string damage = discPlaylistProblem(disc.bd);
    if (!damage.empty()) {
        if (error)
            *error = damage;
        return nullptr;
    }
    const uint32_t count = bd_get_titles(disc.bd, TITLES_RELEVANT, 0);
    for (uint32_t n = 0; n < count; ++n) {
        if (aborted(abort)) {
            if (error)
                *error = "interrupted";
            return nullptr;
        }
        BLURAY_TITLE_INFO* ti = bd_get_title_info(disc.bd, n, 0);
        if (!ti)
            continue;
        DiscTitle t;
        t.bdTitle = n;
        t.playlist = int(ti->playlist);
        t.durationUs = ticksToUs(ti->duration);
        if (ti->clip_count > 0 && ti->clips) {
            const BLURAY_CLIP_INFO& c = ti->clips[0];
            t.clip = std::to_string(std::atoi(c.clip_id)) + "," + std::to_string(ti->playlist);
            for (unsigned k = 0; k < c.audio_stream_count; ++k)
                t.audio.push_back({c.audio_streams[k].pid, language3(reinterpret_cast<const char*>(
                                                               c.audio_streams[k].lang))});
            for (unsigned k = 0; k < c.pg_stream_count; ++k)
                t.subtitle.push_back({c.pg_streams[k].pid, language3(reinterpret_cast<const char*>(
                                                               c.pg_streams[k].lang))});
        }
        for (uint32_t k = 0; k < ti->chapter_count; ++k) {
            DiscChapter ch;
            ch.startUs = ticksToUs(ti->chapters[k].start);
            ch.durationUs = ticksToUs(ti->chapters[k].duration);
            t.chapters.push_back(ch);
        }
        bd_free_title_info(ti);
        model->titles.push_back(std::move(t));
    }
    // An item keeps its program index until it converts, so the order must not
    // depend on how the folder or image lists its playlists.
    std::stable_sort(
        model->titles.begin(), model->titles.end(),
        [](const DiscTitle& a, const DiscTitle& b) { return a.playlist < b.playlist; });
    return modelWithTitles(std::move(model), "Blu-ray", std::move(opened), error, keep);
}

std::unique_ptr<Reader> bdReader(const DiscModel& model, const DiscTitle& title,
                                 const std::atomic<int>* abort, std::string* error,
                                 const std::shared_ptr<DiscHandle>& shared)
{
    return openTitleReader<BdReader>(model, title, abort, error, shared);
}

} // namespace disc
} // namespace wyc
