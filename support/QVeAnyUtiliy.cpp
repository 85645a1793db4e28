#include "QVeAnyUtiliy.h"

#include "QIAnyUtil.h"

#include <QMutex>
#include <QMutexLocker>
#include <cmath>

QString QVeAnyUtiliy::getResourcePath()
{
    static QMutex lock;
    static QString cached;
    QMutexLocker locker(&lock);
    if (cached.isEmpty())
        cached = QIAnyUtil::contentsFolder() + "Resources";
    return cached;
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
