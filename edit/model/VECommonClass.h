#pragma once
#include <QString>

// Small static helpers of the editing side: where the editing windows find their skin
// images and the package folders, revealing a file, raising a window, UTF-32 text.
// Only its static members are used; the static strings belong to the user-interface thread.
class VECommonClass
{
public:
    virtual ~VECommonClass() = default;

    // The editing image root: the resources folder followed by "/VEditSource".
    static QString getCustomResPath();
    static QString getVideoEffectsPath();
    static QString getVideoFramesPath();
    static QString getAudioEffectsPath();
    // Switches every root above to getResourcePath() + "/" + name.
    static void setCustomResPath(QString name);
    // The folder that holds the program: the executable's folder cut before a ".app" in it,
    // then before its last "/". Computed once.
    static QString getResourcePath();
    // Shows the file in the desktop's file manager.
    static void setOpenFinder(QString path);
    // Raises the widget's window above the others; nothing without a native window.
    static void setWindowTopHint(void* widget);
    // UTF-8 to UTF-32; see Utf32Text::convert for the lifetime of the result.
    static wchar_t* ConvertCharToUtft32(char* text);

    // The folder of the executable getResourcePath starts from; tests replace it.
    static QString resourcePathFrom(QString executableFolder);

private:
    static QString root(const char* folder);

    static QString m_customResPath;
    static bool m_bCustomSet;
    static QString s_resourcePath;
};
