#include "QVeAnyUtiliy.h"

#include "QIAnyUtil.h"

#include <QMutex>
#include <QMutexLocker>
#include <cmath>

QString QVeAnyUtiliy::getResourcePath()
{
    // One rule for the whole program: the build tree's or the installed Resources.
    return QIAnyUtil::getResourcePath();
}

QString QVeAnyUtiliy::converSize(unsigned long long bytes)
{
    static const char* const units[] = {"B", "KB", "MB", "GB", "T"};
    double value = static_cast<double>(bytes);
    int unit = 0;
    while (value >= 1024.0 && unit < 4) {
        value /= 1024.0;
        ++unit;
    }
    return QString::number(value, 'f', unit == 0 ? 0 : 2) + " " + units[unit];
}

bool QVeAnyUtiliy::equalDouble(double a, double b)
{
    return std::fabs(a - b) < 1e-6;
}
