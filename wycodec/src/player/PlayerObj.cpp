#include "player/PlayerObj.h"

#include "player/PlayerSource.h"

using namespace wyc;
using namespace wyc::player;
using namespace wyc::player::api;
using wyc::render::FontFile;

namespace wyc
{
namespace player
{
namespace api
{

std::shared_ptr<const FontFile> loadFont(const char* path)
{
    std::string error;
    std::shared_ptr<const FontFile> font = FontFile::load(path, &error);
    if (!font)
        av_log(nullptr, AV_LOG_WARNING, "player: %s: %s\n", path, error.c_str());
    return font;
}

int openLocked(PlayerObj& o, const Source& s, unsigned width, unsigned height)
{
    o.wmSlot = 0;
    o.bgSlot = 0;
    o.borderAlpha = o.cropBorderAlpha = 0;
    o.textBorder = o.imageBorder = o.cropBorder = false;
    o.disc = s.disc;
    const int ok = o.p.open(s, width, height) ? 1 : 0;
    o.removeTempFiles(); // the settings that used them are gone
    return ok;
}

int openWith(void* h, const Source& s, unsigned width, unsigned height)
{
    return with(h, 0, [&](PlayerObj& o) { return openLocked(o, s, width, height); });
}

// Another title of the open disc, with the edits made so far; a placeholder or an
// unreadable title leaves nothing open (the disc stays chosen).
int openTitle(PlayerObj& o, int title)
{
    if (title < 0 || size_t(title) >= o.disc->titles.size() + 6 ||
        (o.disc->kind == DiscKind::AudioCd && size_t(title) >= o.disc->titles.size()))
        return 0;
    const Source& now = o.p.source();
    if (o.p.isOpen() && now.disc == o.disc && now.title == title)
        return 1;
    if (size_t(title) >= o.disc->titles.size()) {
        av_log(nullptr, AV_LOG_WARNING, "player: disc program %d has no title\n", title + 1);
        o.p.close();
        return 0;
    }
    Source s;
    s.path = o.disc->path;
    s.disc = o.disc;
    s.title = title;
    return o.p.open(s, o.discW, o.discH, true) ? 1 : 0;
}

} // namespace api
} // namespace player
} // namespace wyc

namespace wyc
{

// The media a player has open, for an info handle on the same source.
bool playerSource(void* handle, Source* source, int* program)
{
    return with(handle, false, [&](PlayerObj& o) {
        if (!o.p.isOpen())
            return false;
        *source = o.p.source();
        *program = o.p.program();
        return true;
    });
}

} // namespace wyc
