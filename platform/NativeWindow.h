#pragma once

#include <QPoint>
#include <Qt>

class QWidget;

// Where the window system keeps a top-level window and who may move it.
namespace NativeWindow
{

// Frame origin of the native window that holds the widget, y measured downwards;
// (0, 0) for a null widget or one whose native window does not exist yet.
QPoint frameOrigin(QWidget* widget);

// Where the window system has the widget's top-level window now: the top-left corner of the
// window itself (inside any frame), in Qt's global coordinates, asked of the X server. Qt
// learns a window's place from the notices that follow a change, and can keep a wrong one: a
// notice of a move that it reads after a window manager has taken the window into a frame not
// yet placed gives the frame's first place (openbox, as it maps a window moved just before),
// and the frame's own move sends the window no notice. Where Qt's record differs, Qt is sent
// the notice the window manager left out, so that what it places from the window (popups,
// dialogs over it) follows from the event loop on. Qt's record where the server cannot be
// asked (no X11, no native window yet); (0, 0) for null.
QPoint placedOrigin(QWidget* widget);

// False where the window system places windows itself (Wayland): moves and resizes
// must then be handed to it with startSystemMove / startSystemResize.
bool clientPlacesWindows();

// Hands an interactive move or edge resize to the window system; false when it refused.
bool startSystemMove(QWidget* widget);
bool startSystemResize(QWidget* widget, Qt::Edges edges);

// True when a compositing manager blends translucent windows with what lies below them;
// without one (a bare X server, many X11 desktops) their translucent pixels show black.
// Followed by CompositingWatch (which also tells when it changes); true where windows are
// always composited.
bool compositingActive();

// Where the pointer is, in the widget's coordinates, asked of the window system relative to
// the widget's own window: right even when the window's global position as Qt holds it is
// not (a frameless window placed by the window manager). (0, 0) for null.
QPoint pointerIn(QWidget* widget);

// Minimises the top-level window of the widget; nothing for null.
void showMinimized(QWidget* widget);

// Qt activates a window on the window system's focus-in alone, and passes one that comes while
// a modal dialog stands over the window on to that dialog. When the dialog then goes without
// taking the focus (the window manager refused it, or it closed first), the window keeps the
// focus while Qt holds no window or the dialog active, and no other focus-in comes to tell
// it. Hands the focus round once where that is so, so that Qt hears of it; nothing where Qt
// has the widget's window active already or the focus is not in it.
void reclaimActivation(QWidget* widget);

// Qt logs each X error of a request whose reply it does not check. Hiding a modal window, it
// walks the window tree from the root down to the pointer, one request a level, to find the
// window the pointer comes back to; a window manager that takes down a frame (the hidden window's
// own) between two levels makes the next request name a window that is gone. Qt reads that as
// no window there, and logs a "BadWindow" error for it. Drops that error, once installed, where
// the window was another client's (a window manager's frame); one of the program's own windows
// is still logged. Nothing without X11; installing twice installs once.
void quietVanishedForeignWindows();

} // namespace NativeWindow
