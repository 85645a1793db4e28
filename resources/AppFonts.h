#pragma once
#include <QString>

// Makes the font families the windows name available. Call once after the
// QApplication exists and before the first window is built.
class AppFonts
{
public:
    // Registers the fonts in `resourcePath`/fonts (and, when "Tahoma" is still
    // unknown, the system's copy of it), then maps "Helvetica Neue" to an installed
    // sans-serif family. Returns the number of font files registered.
    static int install(const QString& resourcePath);
};
