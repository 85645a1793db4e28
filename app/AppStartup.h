#pragma once

// The program's start-up, called by main: the application object, the disc watch, the
// program's fonts and window makers, the main window, the event loop. Returns the loop's
// exit code once the main window has closed.
#include <QIcon>
#include <QString>
#include <QStringList>

class MainWindow;

namespace AppStartup
{
// `nameTempDir` gives the codec library the program's temporary folder before the window and
// any disc work (the program's lazy loader keeps it for the library's load); without it the
// library, linked, is told at once.
int run(int& argc, char** argv, void (*nameTempDir)(const char*) = nullptr);

// The services the windows need before the main window is built (the disc-event filter,
// fonts, the players and the editing dialog handed to the windows, the updater's stored
// choice). Needs the application object; run() calls it, and so do tests that build the
// main window by themselves.
void installServices();

// The program's icon: the installed icons, else the logo of the Resources.
QIcon programIcon();
// The files programIcon() is made of.
QStringList programIconFiles();

// The Resources folder the program looks for when it is not there; empty when it is.
QString missingResources();

// Shows the main window, then says once what start-up found wrong with the stored files.
void showMainWindow(MainWindow& window);
} // namespace AppStartup
