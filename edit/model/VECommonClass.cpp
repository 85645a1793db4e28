/*
 * Builds the folder paths of the editing resources and offers small file, window and text helpers.
 * The path getters go through root, which starts from the project's resource folder until
 * setCustomResPath switches it to the program's folder plus the given name.
 */
#include "VECommonClass.h"

#include <QCoreApplication>
#include <QWidget>
#include <QWindow>

#include "PlatformServices.h"
#include "QZQProjectPath.h"
#include "ResourcePaths.h"
#include "Utf32Text.h"

QString VECommonClass::m_customResPath;
bool VECommonClass::m_bCustomSet = false;
QString VECommonClass::s_resourcePath;

QString VECommonClass::root(const char* folder)
{
    // The folder is appended without a separator, so it has to bring its own leading slash.
    if (m_bCustomSet)
        return getResourcePath() + "/" + m_customResPath + folder;
    return QZQProjectPath::getResourcePath(QString()) + folder;
}

QString VECommonClass::getCustomResPath()
{
    return root(ResPath::EditImageFolder);
}

QString VECommonClass::getVideoEffectsPath()
{
    return root(ResPath::VideoEffectsFolder);
}

QString VECommonClass::getVideoFramesPath()
{
    return root(ResPath::VideoFramesFolder);
}

QString VECommonClass::getAudioEffectsPath()
{
    return root(ResPath::AudioEffectsFolder);
}

void VECommonClass::setCustomResPath(QString name)
{
    m_customResPath = name;
    m_bCustomSet = true;
}

QString VECommonClass::resourcePathFrom(QString path)
{
    path.replace('\\', '/');
    // "/Apps/Edit.app/Contents/MacOS" is cut to "/Apps/Edit" and then to "/Apps"; without a
    // bundle, "/opt/edit/bin" gives "/opt/edit".
    const int app = path.lastIndexOf(".app");
    if (app >= 0)
        path = path.left(app);
    const int slash = path.lastIndexOf('/');
    return slash >= 0 ? path.left(slash) : path;
}

QString VECommonClass::getResourcePath()
{
    static bool computed = false;
    if (!computed) {
        s_resourcePath = resourcePathFrom(QCoreApplication::applicationDirPath());
        computed = true;
    }
    return s_resourcePath;
}

void VECommonClass::setOpenFinder(QString path)
{
    // Only doubled separators collapse: "\" is an ordinary file-name character here.
    while (path.contains("//"))
        path.replace("//", "/");
    PlatformServices::instance()->revealFile(path);
}

void VECommonClass::setWindowTopHint(void* widget)
{
    // The cast is unchecked: the pointer must have been a QWidget* when it was turned into void*.
    QWidget* w = static_cast<QWidget*>(widget);
    if (!w)
        return;
    QWidget* top = w->window();
    if (!top->windowHandle())
        return;
    top->raise();
}

wchar_t* VECommonClass::ConvertCharToUtft32(char* text)
{
    return Utf32Text::convert(text);
}
