#pragma once

#include <QFontDatabase>
#include <QString>
#include <QStringList>
#include <QTime>

// Static helpers of the first widget set: sizes, times, font families and paths.
class QUiAnyUtiliy
{
public:
    QUiAnyUtiliy() {}

    // Start-up hook of the process entry; there is nothing to scale.
    static void QDpiScaleInit();
    static float getDpiScale();
    // A byte count as "B", "KB", "MB", "GB" or "T" text.
    static QString converSize(unsigned long long bytes);
    static QString getResourcePath();
    static QTime intConvertToTime(long long microseconds);
    static long long timeConvertToInt(QTime time);
    // The families of a writing system that resolve to a font, by their own names.
    static QStringList familieNames(QFontDatabase::WritingSystem writingSystem);
    // name[.ext], or name + numberFormat(n) [.ext] for the first n not yet in dir.
    static QString findValidPathName(QString dir, QString name, QString ext, QString numberFormat,
                                     bool isDir);
};
