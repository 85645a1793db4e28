#pragma once
class QApplication;
class QString;

// The "Editing" page of the gallery: the editing widgets in each of their states (tab bar,
// transport bar, button pair, trim slider, dashed frames, picture wells, selectable items,
// thumbnail strip, toast). Shows it, or with a file name saves a screenshot and quits;
// returns the exit code.
int runEditingPage(QApplication& app, const QString& grabFile);
