#pragma once
#include <QRect>

class QAbstractButton;
class QDialog;
class QEvent;
class QPainter;
class QWidget;

// What keyboard and screen-reader users need of every skinned control: the focus mark (an
// outline in the theme's accent colour, drawn last over the control's own picture) and a
// name for a button that shows only a picture.
namespace KitAccess
{
// Draws the mark around `area` (the whole control when null) when `w` holds the focus in
// the active window; nothing otherwise.
void drawFocus(QPainter& painter, const QWidget* w, const QRect& area = QRect());

// For a control whose children cover its own picture (spin boxes, the framed text edit, the
// slider under its handle): lays a see-through child over `control` that draws the mark while
// `holder` (the control itself when null, or the editor inside it) has the focus. Called again
// for the same control, it follows the new holder.
void markFocusAbove(QWidget* control, QWidget* holder = nullptr);

// Called from a button's event(): a button without text is named by its tool tip, and
// renamed when the tool tip changes; a name set by the code is kept.
void nameFromToolTip(QAbstractButton* button, const QEvent* e);

// Marks a button of a window's own title bar (close, minimise, maximise, restore, menu).
void markTitleButton(QWidget* button);

// Sets the Tab order of a dialog's controls to reading order: rows from top to bottom (a
// control whose middle lies within the first control of a row joins that row), each row
// from left to right, the title bar's buttons last: a window opens with the keys on its first
// control, never on its close button, where a Space typed at once would close it. Controls of
// other windows (popups) are left alone.
void tabInReadingOrder(QWidget* window);

// Return and keypad Enter in `dialog`: in a field (text, number, time, list) they commit the
// field and the dialog stays as it is; on a push button they press that button; elsewhere
// (a check box, a radio) they press the dialog's own default button, the one the code made
// default, if it has one. Left to Qt, every push button of a dialog is "auto default": the
// first one that ever had the focus went on taking Return from the fields. Called where a
// dialog is built; once is enough.
void returnKeysOfDialog(QDialog* dialog);
} // namespace KitAccess
