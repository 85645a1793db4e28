// The player handle behind the C interface: the object each handle holds, and the
// helpers every family of calls (transport, picture, watermark, subtitle, sound) uses.
#pragma once
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

#include "blob_image.h"
#include "disc.h"
#include "global.h"
#include "player/Player.h"
#include "player/PlayerSource.h"
#include "registry.h"
#include "stream.h"
#include "wycodec.h"

namespace wyc
{
namespace player
{
namespace api
{

constexpr unsigned kMaxBackgrounds = 4;

// One player handle. `api` serialises every call on it (the editing dialog's
// loading thread and the user-interface thread share a handle); everything here
// but the Player's own thread state is guarded by it.
struct PlayerObj {
    explicit PlayerObj(bool audio) : p(audio) {}
    std::mutex api;
    int refs = 1; // holders: create and each add_ref; destroy drops one
    Player p;
    unsigned wmSlot = 0, bgSlot = 0;
    // Border frames: recorded only; they are drawn with alpha 0 by every caller.
    unsigned borderAlpha = 0, cropBorderAlpha = 0;
    bool textBorder = false, imageBorder = false, cropBorder = false;
    // Private copies of stream objects chosen as subtitles or background sound.
    std::vector<std::string> tempFiles;
    // The disc of open_dvd: its title table outlives a title that fails to open, so
    // that set_program_index can still choose another. Null for other media.
    std::shared_ptr<const DiscModel> disc;
    unsigned discW = 0, discH = 0;

    ~PlayerObj() { removeTempFiles(); }
    void removeTempFiles()
    {
        for (const std::string& f : tempFiles)
            std::remove(f.c_str());
        tempFiles.clear();
    }
    // Writes the stream's bytes to a new private file; empty on failure.
    std::string copyOf(void* stream)
    {
        auto st = lookup<Stream>(stream, Kind::Stream);
        const std::vector<uint8_t> bytes = st ? st->readAll() : std::vector<uint8_t>();
        if (bytes.empty())
            return std::string();
        std::string path = tempDir() + "/wyc-player-XXXXXX";
        const int fd = mkstemp(&path[0]);
        if (fd < 0)
            return std::string();
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
            if (n <= 0)
                break;
            done += size_t(n);
        }
        ::close(fd);
        if (done != bytes.size()) {
            std::remove(path.c_str());
            return std::string();
        }
        tempFiles.push_back(path);
        return path;
    }
};

template <class R, class F> R with(void* handle, R fail, F&& f)
{
    auto obj = lookup<PlayerObj>(handle, Kind::Player);
    if (!obj)
        return fail;
    std::lock_guard<std::mutex> lock(obj->api);
    return f(*obj);
}

// Indices arrive through unsigned parameters: 0x80000000 and above read as -1.
inline int toIndex(int index)
{
    return index < 0 ? -1 : index;
}

inline int64_t toTime(wyc_time t)
{
    return int64_t(std::min<wyc_time>(t, wyc_time(INT64_MAX / 2)));
}

inline std::string text(const char* s)
{
    return s ? std::string(s) : std::string();
}

template <class... T> bool finite(T... v)
{
    return (std::isfinite(double(v)) && ...);
}

template <class F> int picture(void* h, F&& f)
{
    return with(h, 0, [&](PlayerObj& o) {
        f(o.p.pending);
        o.p.changed(kDirtyPicture);
        return 1;
    });
}

template <class F> int watermark(void* h, F&& f)
{
    return with(h, 0, [&](PlayerObj& o) {
        if (o.wmSlot >= o.p.pending.watermarks.size())
            return 0;
        f(o.p.pending.watermarks[o.wmSlot]);
        o.p.changed(kDirtySlot0 << o.wmSlot);
        return 1;
    });
}

template <class F> int subtitleStyle(void* h, F&& f)
{
    return with(h, 0, [&](PlayerObj& o) {
        f(o.p.pending.subtitleStyle);
        o.p.changed(kDirtySubtitleStyle);
        return 1;
    });
}

template <class F> int sound(void* h, F&& f)
{
    return with(h, 0, [&](PlayerObj& o) {
        f(o.p.pending);
        o.p.changed(kDirtySound);
        return 1;
    });
}

template <class F> int background(void* h, F&& f)
{
    return with(h, 0, [&](PlayerObj& o) {
        if (o.bgSlot >= o.p.pending.backgrounds.size())
            return 0;
        f(o.p.pending.backgrounds[o.bgSlot]);
        o.p.changed(kDirtySound);
        return 1;
    });
}

std::shared_ptr<const render::FontFile> loadFont(const char* path);

int openLocked(PlayerObj& o, const Source& s, unsigned width, unsigned height);

int openWith(void* h, const Source& s, unsigned width, unsigned height);

// Another title of the open disc, with the edits made so far; a placeholder or an
// unreadable title leaves nothing open (the disc stays chosen).
int openTitle(PlayerObj& o, int title);

} // namespace api
} // namespace player
} // namespace wyc
