#pragma once
// What subtitle styles and text watermarks share when they become a libass style. Only for
// sources that include libass themselves.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" {
#include <ass/ass.h>
}

#include "AssEngine.h"
#include "EditSettings.h"

namespace wyc
{
namespace render
{

// A copy libass may free().
inline char* assString(const std::string& s)
{
    char* p = static_cast<char*>(malloc(s.size() + 1));
    if (p)
        std::memcpy(p, s.c_str(), s.size() + 1);
    return p;
}

// The family a style asks for: its font file's (made known to `ass` first, when there is an
// engine), else its named font; without the '@' of a vertical-writing name.
template <class Style> std::string assFamily(AssEngine* ass, const Style& s)
{
    std::string font = s.fontFile && ass ? ass->useFont(s.fontFile) : s.font;
    if (!font.empty() && font[0] == '@')
        font.erase(0, 1);
    return font;
}

// Size, colours, face, scale, letter spacing, outline and shadow of `s`; lengths are in
// units of `unit` script pixels.
template <class Style> void setAssLook(ASS_Style* st, const Style& s, double unit)
{
    st->FontSize = std::max(1u, s.size) * unit;
    st->PrimaryColour = AssEngine::assColor(s.color);
    st->SecondaryColour = st->PrimaryColour;
    st->OutlineColour = AssEngine::assColor(s.outlineColor);
    st->BackColour = AssEngine::assColor(s.shadowColor);
    st->Bold = s.bold ? 1 : 0;
    st->Italic = s.italic ? 1 : 0;
    st->Underline = s.underline ? 1 : 0;
    st->StrikeOut = s.strikeout ? 1 : 0;
    st->ScaleX = std::max(1u, s.scaleX) / 100.0;
    st->ScaleY = std::max(1u, s.scaleY) / 100.0;
    st->Spacing = finiteOr(s.spacingH, 0) * unit;
    st->BorderStyle = 1;
    st->Outline = std::max(0.0, finiteOr(s.outlineSize, 0)) * unit;
    st->Shadow = std::max(0.0, finiteOr(s.shadowOffset, 0)) * unit;
}

} // namespace render
} // namespace wyc
