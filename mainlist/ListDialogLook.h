#pragma once
#include <QColor>
#include <QFont>
#include <QList>
#include <QRect>
#include <QString>

class QDialog;
class QLabel;
class QWidget;
class QZQBaseButton;
class QZQDialog;

// The look the list's small dialogs share.
namespace ListDialogLook
{

// The frameless "bg_2" dialog frame of the kit's dialogs: background without resizing,
// logo and title places, no edge resizing, a 30-pixel drag band, 80-pixel corners, white
// window text in Tahoma 12 px and the program's icon.
void frame(QZQDialog* dialog);

// The title bar's close, minimise and maximise buttons in their skins, the last two disabled.
void titleButtons(QZQBaseButton* close, QZQBaseButton* min, QZQBaseButton* max);

// Labels in the dialogs' text colour (214, 214, 214) with the given font.
void textLabels(const QList<QLabel*>& labels, const QFont& font);

// A form label made at its form place.
QLabel* formLabel(QDialog* form, const char* name, QRect geometry, const QString& text,
                  const QFont& font);

} // namespace ListDialogLook
