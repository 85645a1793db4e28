#pragma once
#include <QString>

class QZQBaseButton;
class QZQDialog;

// The frame the small editing dialogs share ("Font", "Snapshot Setting"): frameless, the
// drawn title centred at the top, light window text, a 30-pixel drag band and 6-pixel resize
// edges, Tahoma at 12 pixels, the nine-patch "bg_3.png" with 50-pixel corners, and the three
// window buttons at the top left (minimise and maximise disabled). User-interface thread.
namespace EditDialogFrame
{

void apply(QZQDialog* dialog, const QString& title);
void initWindowButtons(QZQBaseButton* close, QZQBaseButton* min, QZQBaseButton* max);
void placeWindowButtons(QZQBaseButton* close, QZQBaseButton* min, QZQBaseButton* max);

} // namespace EditDialogFrame
