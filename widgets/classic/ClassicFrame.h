#pragma once

#include <QPoint>
#include <QRect>
#include <Qt>

class QMouseEvent;
class QWidget;

// The edge-resize rules of the first set's dialog and main window bases.
namespace ClassicFrame
{

// How wide the hover bands are: side edges, corner squares, top and bottom edges, and
// the margins that keep a side edge off the corners (above, below) and a top or
// bottom edge off the corners (each side).
struct Bands {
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

// The mouse state of a frameless window of the set: the press, the zone under the
// cursor with the grabbed edges' offsets, and the count of resize moves (every second
// one is applied, the first of the window's life skipped).
class Tracker
{
public:
    explicit Tracker(const Bands& bands) : m_bands(bands) {}

    // Any button records the offset to the window's top-left; the left one marks a press.
    void press(const QWidget& window, QMouseEvent* e);
    void release() { m_bPressed = false; }
    bool pressed() const { return m_bPressed; }
    QPoint pressOffset() const { return m_pressOffset; }
    int zone() const { return m_resizeZone; }
    void clearZone() { m_resizeZone = 0; }
    // Sets the zone, the window's cursor and the edge offsets for a hover move.
    void hover(QWidget& window, QMouseEvent* e, bool horizontal);
    void resizeStep(QWidget& window, QMouseEvent* e);

private:
    Bands m_bands;
    bool m_bPressed = false;
    QPoint m_pressOffset;
    quint64 m_resizeEventCount = 1;
    QPoint m_edgeOffset;
    int m_resizeZone = 0;
};

} // namespace ClassicFrame
