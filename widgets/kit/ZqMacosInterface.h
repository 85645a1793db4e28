#pragma once

#include <QPoint>

class QWidget;

// Window and cursor helpers that need the window system.
class ZqMacosInterface
{
public:
    ZqMacosInterface() {}

    // The pointer's global position.
    static QPoint getGlobalPos();
    // Origin of the native window holding the widget (y measured downwards);
    // (0, 0) for a null widget or one without a native window.
    static QPoint getWindowPos(QWidget* widget);
    static void showMinimize(QWidget* widget);
    // There is no dock to hide from here; kept so callers need no platform test.
    static void hideDock();
    // UTF-8 text as zero-terminated UTF-32 in the machine's byte order. The buffer
    // stays valid until the next call on the same thread.
    static const char* ConvertCharToUtft32(const char* text);
};
