// Blu-ray titles through libbluray: the relevant playlists, ordered by number, each
// read as one transport stream for the "mpegts" demuxer. Protected discs are probed,
// never read.
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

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

// libbluray opens a title (for its details or to read it) by looking up the play item
// each mark of its playlist names, unchecked: a mark past the playlist's items reads
// outside them and crashes or not as the heap lies. Empty when the playlist file is
// sound, or when the library refuses to parse it anyway (it then opens no title from it).
std::string playlistDamage(const uint8_t* d, size_t size)
{
    if (size < 20 || std::memcmp(d, "MPLS", 4) != 0)
        return std::string();
    const Bytes b{d, size};
    const size_t items = b.at(8, 4);
    const size_t marks = b.at(12, 4);
    // The library takes the marks only when every one of them is in the file.
    if (marks > size || size - marks < 6)
        return std::string();
    const size_t markCount = b.at(marks + 4, 2);
    if ((size - marks - 6) / 14 < markCount || markCount == 0)
        return std::string();
    if (items > size || size - items < 8)
        return "its play item table is cut off";
    const uint32_t itemCount = b.at(items + 6, 2);
    for (size_t n = 0; n < markCount; ++n) {
        const uint32_t item = b.at(marks + 6 + 14 * n + 2, 2);
        if (item >= itemCount)
            return "its mark " + std::to_string(n + 1) + " refers to play item " +
                   std::to_string(item + 1) + " of " + std::to_string(itemCount);
    }
    return std::string();
}

// The bytes of a disc file, empty when it cannot be read.
std::string discFile(BLURAY* bd, const std::string& path)
{
    void* data = nullptr;
    int64_t size = 0;
    std::string bytes;
    if (bd_read_file(bd, path.c_str(), &data, &size)) {
        bytes.assign(static_cast<const char*>(data), size_t(size));
        std::free(data);
    }
    return bytes;
}

using DamageCheck = std::function<std::string(const uint8_t*, size_t)>;

// The damage `check` finds in file `path` of the disc, or empty (also when it is missing).
std::string fileDamage(BLURAY* bd, const std::string& path, DamageCheck check)
{
    const std::string bytes = discFile(bd, path);
    if (bytes.empty())
        return std::string();
    return check(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

std::string damageReason(const char* what, const std::string& name, bool backup,
                         const std::string& damage)
{
    return std::string("open: the Blu-ray's ") + what + " " + name +
           (backup ? " (its backup copy)" : "") + " is damaged: " + damage;
}

// The entry point map of a clip's first stream, the one libbluray looks entry points up in.
struct EpMap {
    Bytes b;
    uint32_t coarse = 0, fine = 0, at = 0, fineAt = 0;
    uint32_t ref(uint32_t n) const { return b.at(at + 4 + 8 * size_t(n), 4) >> 14; }
    uint32_t coarsePts(uint32_t n) const
    {
        return (b.at(at + 4 + 8 * size_t(n), 4) & 0x3FFE) << 18;
    }
    uint32_t coarseSpn(uint32_t n) const { return b.at(at + 8 + 8 * size_t(n), 4); }
    uint32_t finePts(uint32_t n) const
    {
        return (b.at(fineAt + 4 * size_t(n), 4) >> 17 & 0x7FF) << 8;
    }
    uint32_t fineSpn(uint32_t n) const { return b.at(fineAt + 4 * size_t(n), 4) & 0x1FFFF; }
};

// False when the library would not take the clip file's maps at all.
bool readEpMap(const uint8_t* d, size_t size, EpMap* map)
{
    if (size < 40 || std::memcmp(d, "HDMV", 4) != 0)
        return false;
    const Bytes b{d, size};
    const size_t cpi = b.at(16, 4);
    if (cpi > size || size - cpi < 8 + 12 || b.at(cpi, 4) == 0)
        return false;
    const uint32_t mapAt = uint32_t(cpi + 6);
    const size_t streams = b.at(cpi + 7, 1);
    // The library refuses the whole file when any stream's map is cut short; a stream
    // whose line is cut off it reads as empty.
    for (size_t n = 0; n < streams && (size - cpi - 8) / 12 > n; ++n) {
        const size_t e = cpi + 8 + 12 * n;
        const uint32_t counts = b.at(e + 4, 4);
        EpMap m;
        m.b = b;
        m.coarse = (b.at(e + 2, 2) & 0x3) << 14 | counts >> 18;
        m.fine = counts & 0x3FFFF;
        m.at = b.at(e + 8, 4) + mapAt;
        m.fineAt = m.at <= size - 4 ? uint32_t(m.at + b.at(m.at, 4)) : uint32_t(size);
        if (m.coarse && (m.at > size - 4 || (size - m.at - 4) / 8 < m.coarse))
            return false;
        if (m.fine && (m.fineAt > size || (size - m.fineAt) / 4 < m.fine))
            return false;
        if (n == 0)
            *map = m;
    }
    return streams > 0;
}

// libbluray finds a clip's entry points (for play items and marks when it opens a title,
// and on every seek) through the coarse entries of the first stream's map, each taking
// the fine entry it names unchecked: a name past the fine entries reads outside them, and
// a coarse entry without fine entries of its own that starts at the first one (it and the
// next both name it) makes the library step back to the one before it. Empty when the
// clip file is sound, or when the library would not take its map anyway.
std::string clipDamage(const uint8_t* d, size_t size)
{
    EpMap m;
    if (!readEpMap(d, size, &m))
        return std::string();
    uint32_t previous = 1;
    for (uint32_t n = 0; n < m.coarse; ++n) {
        const uint32_t fine = m.ref(n);
        if (fine >= m.fine)
            return "its coarse entry point " + std::to_string(n + 1) +
                   " refers to fine entry point " + std::to_string(fine + 1) + " of " +
                   std::to_string(m.fine);
        if (fine == 0 && previous == 0)
            return "its coarse entry point " + std::to_string(n) + " has no fine entry points";
        previous = fine;
    }
    return std::string();
}

// The first packet of STC sequence `stc` of a clip, where the library starts looking up
// its times; false when it would take the sequence from before the clip's table of them.
bool stcStart(const Bytes& b, uint32_t stc, uint32_t* spn)
{
    size_t at = size_t(b.at(8, 4)) + 5;
    const uint32_t atcs = b.at(at++, 1);
    *spn = 0;
    for (uint32_t n = 0; n < atcs; ++n) {
        const uint32_t count = b.at(at + 4, 1);
        const uint32_t offset = b.at(at + 5, 1);
        if (stc < offset + count) {
            if (stc < offset)
                return false;
            *spn = b.at(at + 6 + 14 * size_t(stc - offset) + 2, 4);
            return true;
        }
        at += 6 + 14 * size_t(count);
    }
    return true;
}

// Whether the library, looking up the entry point before time `t` of the STC sequence
// that starts at `stcSpn`, steps back before the map's first fine entry: the sequence
// starts after the coarse entry at that fine entry, and both lie after `t`. Timestamps
// decide it, so the play items' and marks' times are tried one by one.
bool lookupStepsBefore(const EpMap& m, uint32_t stcSpn, uint32_t t)
{
    uint32_t k = 0;
    while (k < m.coarse && m.coarseSpn(k) < stcSpn)
        ++k;
    if (k == 0 || k == m.coarse || m.ref(k) >= m.fine || m.ref(k - 1) != 0)
        return false;
    if (uint32_t(m.coarsePts(k) + m.finePts(m.ref(k))) <= t)
        return false;
    const uint32_t spn = (m.coarseSpn(k - 1) & ~0x1FFFFu) + m.fineSpn(0);
    return spn <= stcSpn && uint32_t(m.coarsePts(k - 1) + m.finePts(0)) > t;
}

// A time the library looks up in a clip when it opens a playlist's title.
struct Lookup {
    std::string clip; // its file name
    uint32_t stc = 0;
    uint32_t time = 0;
    bool before = false; // the entry point before the time (else only the STC sequence)
    bool seeks = false;  // a main path clip, which every seek into it looks up
    std::string item;    // the play item
    std::string what;    // the time
};

// The play items' and sub play items' starts (looked up before, but for the first and a
// seamless one) and the marks; empty when the library would not parse the playlist.
std::vector<Lookup> playlistLookups(const uint8_t* d, size_t size)
{
    std::vector<Lookup> out;
    if (size < 20 || std::memcmp(d, "MPLS", 4) != 0)
        return out;
    const Bytes b{d, size};
    const size_t list = b.at(8, 4);
    const uint32_t items = b.at(list + 6, 2);
    const uint32_t subPaths = b.at(list + 8, 2);
    size_t at = list + 10;
    auto add = [&](size_t body, uint32_t index, uint32_t connection, size_t stcAt,
                   const char* kind) {
        Lookup l;
        l.clip = std::string(reinterpret_cast<const char*>(d + body), 5) + ".clpi";
        l.stc = b.at(stcAt, 1);
        l.time = b.at(stcAt + 1, 4);
        l.before = index > 0 && connection != 5 && connection != 6;
        l.seeks = std::strcmp(kind, "play item") == 0;
        l.item = kind + (" " + std::to_string(index + 1));
        l.what = l.item + "'s start";
        out.push_back(l);
    };
    for (uint32_t n = 0; n < items; ++n) {
        const size_t length = b.at(at, 2);
        if (at > size || size - at < 2 + length || length < 18)
            return {};
        add(at + 2, n, b.at(at + 2 + 9, 2) & 0xF, at + 2 + 11, "play item");
        at += 2 + length;
    }
    for (uint32_t p = 0; p < subPaths; ++p) {
        const size_t length = b.at(at, 4);
        if (at > size || size - at < 4 + length)
            return {};
        size_t sub = at + 10;
        for (uint32_t n = 0, count = b.at(at + 9, 1); n < count; ++n) {
            const size_t itemLength = b.at(sub, 2);
            if (sub > size || size - sub < 2 + itemLength || itemLength < 24)
                return {};
            add(sub + 2, n, b.at(sub + 2 + 9, 4) >> 1 & 0xF, sub + 2 + 13, "sub play item");
            sub += 2 + itemLength;
        }
        at += 4 + length;
    }
    const size_t marks = b.at(12, 4);
    const uint32_t markCount = b.at(marks + 4, 2);
    if (marks > size || size - marks < 6 || (size - marks - 6) / 14 < markCount)
        return {};
    for (uint32_t n = 0; n < markCount; ++n) {
        const size_t mark = marks + 6 + 14 * size_t(n);
        const uint32_t item = b.at(mark + 2, 2);
        if (item >= items)
            continue;
        Lookup l = out[item];
        l.time = b.at(mark + 4, 4);
        l.before = true;
        l.what = "mark " + std::to_string(n + 1);
        out.push_back(l);
    }
    return out;
}

// The lookups of a playlist's title that read outside a clip's tables, in either copy of
// the clip; `clips` keeps the files read.
std::string lookupDamage(BLURAY* bd, const uint8_t* d, size_t size,
                         std::map<std::string, std::string>* clips)
{
    for (const Lookup& l : playlistLookups(d, size)) {
        for (const char* dir : {"BDMV/CLIPINF/", "BDMV/BACKUP/CLIPINF/"}) {
            const std::string path = dir + l.clip;
            auto file = clips->find(path);
            if (file == clips->end()) {
                std::string bytes = discFile(bd, path);
                // Checked once as read: a title's reader looks only at the clips it plays.
                const std::string damage =
                    clipDamage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
                if (!damage.empty())
                    return "its " + l.item + " plays clip " + l.clip +
                           (std::strcmp(dir, "BDMV/BACKUP/CLIPINF/") == 0 ? " (its backup copy)"
                                                                          : "") +
                           ", which is damaged: " + damage;
                file = clips->emplace(path, std::move(bytes)).first;
            }
            const Bytes clip{reinterpret_cast<const uint8_t*>(file->second.data()),
                             file->second.size()};
            if (clip.size < 40 || std::memcmp(clip.d, "HDMV", 4) != 0)
                continue;
            uint32_t stcSpn = 0;
            if (!stcStart(clip, l.stc, &stcSpn))
                return "its " + l.item + " names STC sequence " + std::to_string(l.stc) +
                       ", before the first of clip " + l.clip;
            // A seek reads the first stream of the map unchecked (a map missing altogether
            // it takes through a null pointer, which the probe survives as a crash).
            const uint32_t cpi = clip.at(16, 4);
            if (l.seeks && cpi <= clip.size - 8 && clip.at(cpi, 4) != 0 && clip.at(cpi + 7, 1) == 0)
                return "its " + l.item + " plays clip " + l.clip +
                       ", whose entry point map lists no streams";
            EpMap m;
            if (l.before && readEpMap(clip.d, clip.size, &m) &&
                lookupStepsBefore(m, stcSpn, l.time))
                return "its " + l.what + " is looked up before the first entry point of clip " +
                       l.clip;
        }
    }
    return std::string();
}

// The damage of playlist `name` in either copy the library may read (the backup when the
// first does not parse), as the reason to refuse it; empty when there is none.
std::string playlistProblem(BLURAY* bd, const std::string& name,
                            std::map<std::string, std::string>* clips)
{
    for (const bool backup : {false, true}) {
        const std::string damage =
            fileDamage(bd, (backup ? "BDMV/BACKUP/PLAYLIST/" : "BDMV/PLAYLIST/") + name,
                       [&](const uint8_t* d, size_t size) {
                           const std::string marks = playlistDamage(d, size);
                           return marks.empty() ? lookupDamage(bd, d, size, clips) : marks;
                       });
        if (!damage.empty())
            return damageReason("playlist", name, backup, damage);
    }
    return std::string();
}

// A clip that a title plays whose entry point map cannot be read in either copy: a seek
// into the title takes the missing map through a null pointer. Only the title's reader
// checks it, so that the disc's other titles still open. Empty when there is none. The
// clip files come from `clips` (as playlistProblem kept them), else from the disc.
std::string missingMap(BLURAY* bd, const std::string& name,
                       std::map<std::string, std::string>* clips)
{
    std::string playlist;
    for (const char* dir : {"BDMV/PLAYLIST/", "BDMV/BACKUP/PLAYLIST/"}) {
        playlist = discFile(bd, dir + name);
        if (playlist.size() >= 4 && playlist.compare(0, 4, "MPLS") == 0)
            break;
    }
    const auto* d = reinterpret_cast<const uint8_t*>(playlist.data());
    for (const Lookup& l : playlistLookups(d, playlist.size())) {
        if (!l.seeks)
            continue;
        bool readable = false;
        for (const char* dir : {"BDMV/CLIPINF/", "BDMV/BACKUP/CLIPINF/"}) {
            const std::string path = dir + l.clip;
            auto file = clips->find(path);
            if (file == clips->end())
                file = clips->emplace(path, discFile(bd, path)).first;
            const std::string& clip = file->second;
            EpMap m;
            readable = readEpMap(reinterpret_cast<const uint8_t*>(clip.data()), clip.size(), &m);
            if (readable)
                break;
        }
        if (!readable)
            return "open: the title's " + l.item + " plays clip " + l.clip +
                   ", whose entry point map cannot be read";
    }
    return std::string();
}

// Every playlist the library lists its titles from, as it lists them.
std::string discPlaylistProblem(BLURAY* bd)
{
    BD_DIR_H* dir = bd_open_dir(bd, "BDMV/PLAYLIST");
    if (!dir)
        return std::string();
    std::map<std::string, std::string> clips;
    std::string problem;
    BD_DIRENT entry;
    while (problem.empty() && dir->read(dir, &entry) == 0)
        if (entry.d_name[0] != '.')
            problem = playlistProblem(bd, entry.d_name, &clips);
    dir->close(dir);
    return problem;
}

// Every clip file the library may read, in the clip folder and its backup (read when the
// first copy does not parse or is missing).
std::string discClipProblem(BLURAY* bd)
{
    std::string problem;
    for (const bool backup : {false, true}) {
        const std::string folder = backup ? "BDMV/BACKUP/CLIPINF" : "BDMV/CLIPINF";
        BD_DIR_H* dir = bd_open_dir(bd, folder.c_str());
        if (!dir)
            continue;
        BD_DIRENT entry;
        while (problem.empty() && dir->read(dir, &entry) == 0) {
            if (entry.d_name[0] == '.')
                continue;
            const std::string damage = fileDamage(bd, folder + "/" + entry.d_name, clipDamage);
            if (!damage.empty())
                problem = damageReason("clip info", entry.d_name, backup, damage);
        }
        dir->close(dir);
        if (!problem.empty())
            break;
    }
    return problem;
}

// What is wrong with one copy of a playlist file that the library does not parse; empty
// for a copy that is missing or empty.
std::string playlistFault(const std::string& bytes)
{
    const auto* d = reinterpret_cast<const uint8_t*>(bytes.data());
    const size_t size = bytes.size();
    if (size == 0)
        return std::string();
    const std::string length = " (" + std::to_string(size) + " bytes)";
    if (size < 8 || std::memcmp(d, "MPLS", 4) != 0)
        return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == 0; })
                   ? "holds only zeros"
                   : "has no playlist header (MPLS)";
    const std::string version = bytes.substr(4, 4);
    if (version != "0100" && version != "0200" && version != "0300")
        return "has an unknown version (" + cleanName(version) + ")";
    if (size < 40)
        return "is cut off in its header" + length;
    const Bytes b{d, size};
    const size_t list = b.at(8, 4), marks = b.at(12, 4);
    auto past = [&](const std::string& what) {
        return "has its " + what + " run past its end" + length;
    };
    if (list > size || size - list < 10)
        return past("play item table (byte " + std::to_string(list) + ")");
    if (marks > size || size - marks < 6)
        return past("mark table (byte " + std::to_string(marks) + ")");
    size_t at = list + 10;
    for (uint32_t n = 0, items = b.at(list + 6, 2); n < items; ++n) {
        const size_t item = b.at(at, 2);
        if (at > size || size - at < 2 + item)
            return past("play item " + std::to_string(n + 1));
        at += 2 + item;
    }
    if ((size - marks - 6) / 14 < b.at(marks + 4, 2))
        return past("marks");
    return "cannot be read by the disc library";
}

// The playlists of the disc that the library lists no title for because it cannot read them
// (a duplicate of a listed one it leaves out on purpose), by number, each with what is
// wrong with its copies ("it holds only zeros"); `listed` are the titles it listed.
std::map<int, std::string> unreadPlaylists(BLURAY* bd, const std::vector<DiscTitle>& listed)
{
    std::map<int, std::string> unread;
    BD_DIR_H* dir = bd_open_dir(bd, "BDMV/PLAYLIST");
    if (!dir)
        return unread;
    std::vector<std::string> names;
    BD_DIRENT entry;
    while (dir->read(dir, &entry) == 0)
        names.push_back(entry.d_name);
    dir->close(dir);
    for (const std::string& name : names) {
        const bool playlist = name.size() == 10 && strcasecmp(name.c_str() + 5, ".mpls") == 0 &&
                              std::all_of(name.begin(), name.begin() + 5,
                                          [](char c) { return c >= '0' && c <= '9'; });
        const int number = playlist ? std::atoi(name.c_str()) : -1;
        if (number < 0 || std::any_of(listed.begin(), listed.end(),
                                      [&](const DiscTitle& t) { return t.playlist == number; }))
            continue;
        // The library reads its own playlists after the damage checks of the open.
        if (BLURAY_TITLE_INFO* ti = bd_get_playlist_info(bd, uint32_t(number), 0)) {
            bd_free_title_info(ti);
            continue;
        }
        const std::string first = playlistFault(discFile(bd, "BDMV/PLAYLIST/" + name));
        const std::string backup = playlistFault(discFile(bd, "BDMV/BACKUP/PLAYLIST/" + name));
        unread[number] = "it " + (first.empty() ? std::string("is empty") : first) +
                         (backup.empty() ? "" : ", and its backup copy " + backup);
    }
    return unread;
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
        std::map<std::string, std::string> clips;
        std::string damage = playlistProblem(disc_->bd, name, &clips);
        if (damage.empty())
            damage = missingMap(disc_->bd, name, &clips);
        if (!damage.empty())
            return fail(damage.c_str());
        // Its events tell a unit skipped as broken from the title's end.
        bd_get_event(disc_->bd, nullptr);
        if (bd_select_playlist(disc_->bd, uint32_t(title.playlist)) != 1)
            return fail("open: cannot select the title's playlist");
        takeEvents();
        fill_ = 0;
        size_ = int64_t(bd_get_title_size(disc_->bd));
        if (size_ <= 0) {
            char listed[32];
            std::snprintf(listed, sizeof listed, "%.1f", double(title.durationUs) / 1e6);
            return fail((std::string("open: the title is empty: its data ends at 0.0 s of its ") +
                         listed + " s")
                            .c_str());
        }
        return true;
    }

    int read(uint8_t* buf, int size) override
    {
        if (aborted(abort_))
            return AVERROR_EXIT;
        // A seek lands on an aligned unit: skip up to the position asked for.
        while (skip_ > 0) {
            uint8_t scratch[kUnitBytes];
            const int n = next(scratch, int(std::min<int64_t>(skip_, sizeof scratch)));
            if (n <= 0)
                return n == 0 ? AVERROR_EOF : AVERROR(EIO);
            skip_ -= n;
        }
        const int n = next(buf, size);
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
        takeEvents();
        fill_ = 0;
        if (at < 0 || at > to)
            return false;
        skip_ = to - at;
        return true;
    }

private:
    static const int kUnitBytes = 6144; // an aligned unit: 32 source packets of 192 bytes

    // The units the disc library skipped as broken since the last call (a damaged or zeroed
    // stretch of the stream file: it reads on after it).
    int takeEvents()
    {
        int broken = 0;
        BD_EVENT ev;
        while (bd_get_event(disc_->bd, &ev))
            broken += ev.event == BD_EVENT_READ_ERROR;
        return broken;
    }

    // The title's next bytes. A unit the library skips stands as a unit of null packets, so
    // that the data after it keeps its place and is read as conversion reads it, and the
    // title ends only where the library ends it. 0 at the end.
    int next(uint8_t* buf, int size)
    {
        if (fill_ == 0) {
            const int n = bd_read(disc_->bd, buf, size);
            fill_ += int64_t(takeEvents()) * kUnitBytes;
            if (n != 0 || fill_ == 0)
                return n;
        }
        const int n = int(std::min<int64_t>(size, fill_));
        for (int k = 0; k < n; ++k, ++fillAt_) {
            // A 4-byte arrival time, then a null packet (PID 0x1FFF) of all 0xFF.
            static const uint8_t kHead[8] = {0, 0, 0, 0, 0x47, 0x1F, 0xFF, 0x10};
            const int at = int(fillAt_ % 192);
            buf[k] = at < 8 ? kHead[at] : 0xFF;
        }
        fill_ -= n;
        return n;
    }

    std::shared_ptr<Disc> disc_; // its own open or a shared one
    int64_t size_ = 0;
    int64_t skip_ = 0;
    int64_t fill_ = 0;   // bytes of null packets still to give for skipped units
    int64_t fillAt_ = 0; // null packet bytes given, for their place in a packet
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
    std::string damage = discClipProblem(disc.bd);
    if (damage.empty())
        damage = discPlaylistProblem(disc.bd);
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
    // Each playlist the library could not read is named as a playlist: unread, it may as
    // well have been a duplicate or a short clip the library lists no title for, so it is
    // not counted among the titles.
    int number = 0;
    for (DiscTitle& t : model->titles)
        t.number = ++number;
    for (const auto& unread : unreadPlaylists(disc.bd, model->titles)) {
        char name[32];
        std::snprintf(name, sizeof name, "playlist %05d.mpls", unread.first);
        model->left.addUnread(name, unread.second);
    }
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
