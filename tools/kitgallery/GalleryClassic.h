#pragma once
class QApplication;
class QString;

// The "Classic" page of the gallery: every control of the first widget set in each of
// its states, a nine-patch dialog and level bars fed a generated sine block. Shows it,
// or with a file name saves a screenshot and quits; returns the exit code.
int runClassicPage(QApplication& app, const QString& grabFile);
