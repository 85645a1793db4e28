/*
 * Forwards cursor and window requests to Qt and NativeWindow, and converts text to UTF-32.
 */
#include "ZqMacosInterface.h"

#include <NativeWindow.h>

#include <QCursor>
#include <QString>
#include <QVector>

QPoint ZqMacosInterface::getGlobalPos()
{
    return QCursor::pos();
}

QPoint ZqMacosInterface::getWindowPos(QWidget* widget)
{
    return NativeWindow::frameOrigin(widget);
}

void ZqMacosInterface::showMinimize(QWidget* widget)
{
    NativeWindow::showMinimized(widget);
}

void ZqMacosInterface::hideDock() {}

const char* ZqMacosInterface::ConvertCharToUtft32(const char* text)
{
    if (!text)
        return nullptr;
    thread_local QVector<uint> buffer;
    buffer = QString::fromUtf8(text).toUcs4();
    // toUcs4() adds no terminator; with this zero, "A" becomes 65, 0, eight bytes in all.
    buffer.append(0);
    return reinterpret_cast<const char*>(buffer.constData());
}
