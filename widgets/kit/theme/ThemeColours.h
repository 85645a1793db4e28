#pragma once
#include <QColor>

// The dark theme's colours, declared once: the widget kit and the editing windows style
// their controls with them and the resource generator (tools/resgen) draws the skin images
// in them.
namespace Theme
{
inline const QColor kText(214, 214, 214);            // normal text
inline const QColor kDisabledText(105, 104, 119);    // disabled text
inline const QColor kFaceDisabledText(89, 104, 130); // disabled text on button faces
inline const QColor kAccent(255, 132, 65);           // accent: pressed faces, selection marks
inline const QColor kMenuArea(44, 34, 64);           // menu area, title bands
inline const QColor kPanel(44, 36, 64);              // list items and panels
inline const QColor kFrame(25, 17, 45);              // frames
inline const QColor kSeparator(46, 47, 58);          // separators
inline const QColor kGroove(31, 25, 47);             // scroll grooves
inline const QColor kHandle(73, 60, 105);            // slider and scroll handles
inline const QColor kPrefPage(38, 31, 55);           // preference pages
} // namespace Theme
