#pragma once
class QWidget;

// Adds the combo boxes, spin box, time edit, text edit, progress bars, slider, busy
// indicators and video surface to the gallery, in a column starting at x = left.
void addInputControls(QWidget* gallery, int left);
