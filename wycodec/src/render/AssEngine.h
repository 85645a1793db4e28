#pragma once
// One libass library and renderer: the single text rasteriser of the library,
// used for subtitles and text watermarks alike.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FontFile.h"

#include "RgbaBitmap.h"

struct ass_library;
struct ass_renderer;
struct ass_track;
struct ass_image;

namespace wyc
{
namespace render
{

class AssEngine
{
public:
    AssEngine();
    ~AssEngine();
    AssEngine(const AssEngine&) = delete;
    AssEngine& operator=(const AssEngine&) = delete;

    bool ok() const { return m_lib && m_renderer; }
    ass_library* library() const { return m_lib; }
    ass_renderer* renderer() const { return m_renderer; }
    void setFrameSize(int w, int h);
    // Makes a font file known to the renderer (once per file chosen) and returns the
    // family name to ask for.
    std::string useFont(const std::shared_ptr<const FontFile>& font);

    // 0xAARRGGBB (alpha 255 = opaque) to the libass colour 0xRRGGBBTT (TT = transparency).
    static uint32_t assColor(uint32_t argb);
    // User text made literal: override blocks and escapes cannot start inside it.
    static std::string escapeText(const std::string& text);

    // Union of the image rectangles; false when nothing is drawn.
    static bool bounds(const ass_image* img, int& x, int& y, int& w, int& h);
    // The images drawn into a bitmap of the given bounds.
    static RgbaBitmap compose(const ass_image* img, int x, int y, int w, int h);

private:
    ass_library* m_lib = nullptr;
    ass_renderer* m_renderer = nullptr;
    int m_w = 0, m_h = 0;
    // Registered, kept alive; like the rest of the engine, used by its owner's thread only.
    std::vector<std::shared_ptr<const FontFile>> m_fonts;
};

} // namespace render
} // namespace wyc
