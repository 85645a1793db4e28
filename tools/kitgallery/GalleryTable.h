#pragma once
#include <QString>

class QApplication;

// The gallery's "Table" page: the checkable table with its check header, sort arrow,
// cell buttons on the hovered row, a selected row and a deleted one. Shows it, or with
// a file name saves a screenshot of it and quits; returns the exit code.
int runTablePage(QApplication& app, const QString& grabFile);
