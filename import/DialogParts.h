#pragma once
#include <QString>

class QZQBaseButton;
class QZQWidget;

// Pieces every skinned dialog of the import and history windows shares.
namespace DialogParts
{

// A picture under the resources folder.
QString res(const char* path);
// The title buttons: close, and minimise and maximise shown but disabled.
void initTitleButtons(QZQBaseButton* close, QZQBaseButton* min, QZQBaseButton* max);
// Close at (18, 13), the other two 8 pixels apart to its right.
void placeTitleButtons(QZQBaseButton* close, QZQBaseButton* min, QZQBaseButton* max);
// The warning picture as the widget's background, which sizes the widget.
void initWarning(QZQWidget* widget);
// The y of a control `height` high centred in the 50-pixel band above the bottom of a
// window `windowHeight` high.
int bottomBandY(int windowHeight, int height);

} // namespace DialogParts
