#include "AssEngine.h"

#include <algorithm>
#include <climits>

extern "C" {
#include <ass/ass.h>
}

#include "YuvBlend.h"

namespace wyc
{
namespace render
{

namespace
{
void quietLog(int level, const char*, va_list, void*)
{
    (void)level; // libass chatter stays out of the converter's output
}
} // namespace

AssEngine::AssEngine()
{
    m_lib = ass_library_init();
    if (!m_lib)
        return;
    ass_set_message_cb(m_lib, quietLog, nullptr);
    ass_set_extract_fonts(m_lib, 1);
    m_renderer = ass_renderer_init(m_lib);
    if (!m_renderer)
        return;
    ass_set_fonts(m_renderer, nullptr, "sans-serif", ASS_FONTPROVIDER_AUTODETECT, nullptr, 1);
    ass_set_hinting(m_renderer, ASS_HINTING_NONE);
}

AssEngine::~AssEngine()
{
    if (m_renderer)
        ass_renderer_done(m_renderer);
    if (m_lib)
        ass_library_done(m_lib);
}

void AssEngine::setFrameSize(int w, int h)
{
    if (!m_renderer || (w == m_w && h == m_h))
        return;
    m_w = w;
    m_h = h;
    ass_set_frame_size(m_renderer, w, h);
    ass_set_storage_size(m_renderer, w, h);
}

std::string AssEngine::useFont(const std::shared_ptr<const FontFile>& font)
{
    if (!font || !m_lib)
        return std::string();
    for (const auto& known : m_fonts)
        if (known == font)
            return font->family;
    // libass copies the bytes; the font selection is built again so that it holds them.
    ass_add_font(m_lib, font->path.c_str(), reinterpret_cast<const char*>(font->bytes.data()),
                 int(font->bytes.size()));
    if (m_renderer)
        ass_set_fonts(m_renderer, nullptr, "sans-serif", ASS_FONTPROVIDER_AUTODETECT, nullptr, 1);
    m_fonts.push_back(font);
    return font->family;
}

uint32_t AssEngine::assColor(uint32_t argb)
{
    const uint32_t a = argb >> 24;
    return ((argb & 0x00FFFFFFu) << 8) | (255 - a);
}

std::string AssEngine::escapeText(const std::string& text)
{
    // libass reads "{" as the start of an override block and "\x" as an escape.
    // A word joiner (U+2060, invisible) after a backslash breaks every escape;
    // braces become their escaped forms, which libass draws as plain braces.
    static const char kJoiner[] = "\xE2\x81\xA0";
    std::string out;
    out.reserve(text.size() + 8);
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\') {
            out += '\\';
            out += kJoiner;
        } else if (c == '{') {
            out += "\\{";
        } else if (c == '}') {
            out += "\\}";
        } else if (c == '\r') {
            continue;
        } else if (c == '\n') {
            out += "\\N";
        } else {
            out += c;
        }
    }
    return out;
}

bool AssEngine::bounds(const ass_image* img, int& x, int& y, int& w, int& h)
{
    int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
    for (const ASS_Image* i = img; i; i = i->next) {
        if (i->w <= 0 || i->h <= 0)
            continue;
        x0 = std::min(x0, i->dst_x);
        y0 = std::min(y0, i->dst_y);
        x1 = std::max(x1, i->dst_x + i->w);
        y1 = std::max(y1, i->dst_y + i->h);
    }
    if (x0 >= x1 || y0 >= y1)
        return false;
    x = x0;
    y = y0;
    w = x1 - x0;
    h = y1 - y0;
    return true;
}

RgbaBitmap AssEngine::compose(const ass_image* img, int x, int y, int w, int h)
{
    RgbaBitmap b = RgbaBitmap::make(w, h);
    for (const ASS_Image* i = img; i; i = i->next)
        drawMaskRgba(b, i->bitmap, i->stride, i->w, i->h, i->dst_x - x, i->dst_y - y, i->color);
    return b;
}

} // namespace render
} // namespace wyc
