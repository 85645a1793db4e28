#pragma once

// The program's start-up, called by main: the application object, the disc watch, the
// program's fonts and window makers, the main window, the event loop. Returns the loop's
// exit code once the main window has closed.
namespace AppStartup
{
int run(int& argc, char** argv);

// The services the windows need before the main window is built (the disc-event filter,
// fonts, the players and the editing dialog handed to the windows, the updater's stored
// choice). Needs the application object; run() calls it, and so do tests that build the
// main window by themselves.
void installServices();
} // namespace AppStartup
