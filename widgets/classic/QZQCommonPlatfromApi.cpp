/*
 * Turns the top-level window of a given widget into a tinted, click-through overlay that stays on
 * top, and passes file revealing on to ZqCommonInterface.
 */
#include "QZQCommonPlatfromApi.h"

#include <ZqCommonInterface.h>

#include <QWidget>
#include <QWindow>

namespace
{

void overlay(void* widget, const QColor& color)
{
    if (!widget)
        return;
    QWidget* window = static_cast<QWidget*>(widget)->window();
    // windowHandle() is null until the native window exists, so a call made before that changes
    // nothing. The pointer must really be a QWidget, since void* carries no type to check.
    if (!window || !window->windowHandle())
        return;
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, color);
    window->setPalette(palette);
    window->setAutoFillBackground(true);
    window->setWindowOpacity(1.0);
    window->setWindowFlags(window->windowFlags() | Qt::WindowStaysOnTopHint |
                           Qt::WindowTransparentForInput);
    // New window flags hide the window; put it back in front.
    window->show();
    window->raise();
}

} // namespace

void QZQCommonPlatfromApi::setWindowsIgnoresMouse(void* widget)
{
    overlay(widget, Qt::red);
}

void QZQCommonPlatfromApi::setMacTransBackgroundColor(void* widget, QColor color)
{
    overlay(widget, color);
}

void QZQCommonPlatfromApi::showFileInFolder(std::string path)
{
    ZqCommonInterface::showFileInFolder(path);
}
