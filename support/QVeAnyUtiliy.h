#pragma once
#include <QString>

// Helpers of the editing and message-box code; only the Resources folder is used.
class QVeAnyUtiliy
{
public:
    static QString getResourcePath();
    static QString converSize(unsigned long long bytes);
    static double getDpiScale() { return 1.0; }
    static void QDpiScaleInit() {}
    static bool equalDouble(double a, double b);
};
