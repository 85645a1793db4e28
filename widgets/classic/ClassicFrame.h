#pragma once

#include <QPoint>
#include <QRect>
#include <Qt>

class QWidget;

// The edge-resize rules of the first set's dialog and main window bases.
namespace ClassicFrame {

// How wide the hover bands are: side edges, corner squares, top and bottom edges, and
// the margins that keep a side edge off the corners (above, below) and a top or
// bottom edge off the corners (each side).
struct Bands
{
    int side;
    int corner;
    int topBottom;
    int sideTop;
    int sideBottom;
    int edgeSide;
};

// Zones 0 none, 1 left, 2 top-left, 3 top, 4 top-right, 5 right, 6 bottom-right,
// 7 bottom, 8 bottom-left for a global point over the inclusive geometry; zones that
// change the width are skipped unless `horizontal`.
int zone(const QRect& geometry, const QPoint& global, const Bands& bands, bool horizontal);

Qt::CursorShape cursorOf(int zone);

// The grab offset of the zone's edges, keeping the other axis of `previous`.
QPoint grabOffset(int zone, const QRect& geometry, const QPoint& global, const QPoint& previous);

// The geometry after dragging the zone's edges to the pointer: an edge moves only while
// the window stays wider than its minimum and narrower than the desktop width less 4,
// taller than its minimum and lower than the available height.
QRect resized(const QWidget* window, int zone, const QPoint& global, const QPoint& grab);

// The whole desktop's width and the default screen's available height.
int desktopWidth();
int availableHeight();

}  // namespace ClassicFrame
