#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>

// The geometry rules of the frameless window base, free of widgets so they can be
// checked on their own. Rectangles are QRects with inclusive right and bottom.
namespace QBaseDrawGeometry
{

// Edge states, as QBaseDrawWidget::CursorAndState.
enum Edge { None = 0, Left, TopLeft, Top, TopRight, Right, BottomRight, Bottom, BottomLeft };

bool hasLeft(int state);
bool hasRight(int state);
bool hasTop(int state);
bool hasBottom(int state);

// Which edge zone the global point lies in. policy bit 0: left/right, bit 1: top/bottom.
int hitTest(const QRect& geometry, const QPoint& global, int stretchWidth, int policy,
            const QMargins& transparent);

// Distance of the pointer from the grabbed edges; the component of an axis the state
// does not grab is returned unchanged from `previous`.
QPoint grabOffset(int state, const QRect& geometry, const QPoint& global, const QPoint& previous);

// The geometry after dragging the grabbed edges to the pointer. Each edge moves only
// while the window stays wider than minimum + 1 and narrower than screenWidth - 3
// (taller than minimum + 1 and not taller than availableHeight).
QRect resized(const QRect& geometry, int state, const QPoint& global, const QPoint& grab,
              const QSize& minimum, int screenWidth, int availableHeight);

// The maximised geometry: the available height and the screen width, with the
// transparent margins pushed outside the screen.
QRect maximised(int screenWidth, const QRect& available, const QMargins& transparent);

// The top after a drop so that `keep` pixels stay above the available area's bottom.
int droppedTop(int top, int keep, int availableBottom);

// A coordinate that centres `inner` over `outer`; 0 or less becomes 50.
QPoint centred(const QRect& outer, const QSize& inner);

// The part of a translucent window of `size` inside its shadow band `band`, with the
// skin's rounded corners: what stays of the window where nothing blends its shadow.
QRegion insideBand(const QSize& size, const QMargins& band);

} // namespace QBaseDrawGeometry
