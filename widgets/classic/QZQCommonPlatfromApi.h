#pragma once

#include <QColor>

#include <string>

// Window-system helpers of the first widget set: click-through overlay windows and
// revealing a file in the file manager.
class QZQCommonPlatfromApi
{
public:
    QZQCommonPlatfromApi() {}

    // Makes the widget's window a red overlay above everything that lets clicks through.
    static void setWindowsIgnoresMouse(void* widget);
    // The same overlay tinted with the colour (alpha kept).
    static void setMacTransBackgroundColor(void* widget, QColor color);
    static void showFileInFolder(std::string path);
};
