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

    // Start-up hook of the process entry, before the application object exists (nothing
    // after): turns on Qt's scaling by the screen's pixel ratio and high-DPI pictures.
    static void QDpiScaleInit();
    // Sizes in the code are logical pixels: Qt applies the screen's ratio itself.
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
