#include "QUiAnyUtiliy.h"

#include <QIAnyUtil.h>
#include <QVeAnyUtiliy.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontInfo>

void QUiAnyUtiliy::QDpiScaleInit()
{
    // Qt reads these once, when the application object is made: on a 2x screen every
    // window is then drawn at twice the pixels in the same layout, and pictures with an
    // "@2x" sibling or a ratio of their own are drawn sharp instead of scaled up.
    if (QCoreApplication::instance())
        return;
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
}

float QUiAnyUtiliy::getDpiScale()
{
    return 1.0f;
}

QString QUiAnyUtiliy::converSize(unsigned long long bytes)
{
    return QVeAnyUtiliy::converSize(bytes);
}

QString QUiAnyUtiliy::getResourcePath()
{
    // One rule for the whole program: paths stay as the file system has them.
    return QIAnyUtil::getResourcePath();
}

QTime QUiAnyUtiliy::intConvertToTime(long long microseconds)
{
    const int m = int(microseconds / 1000);
    const int hours = m / 3600000;
    const int minutes = m / 60000 - 60 * hours;
    const int seconds = m / 1000 - 60 * (m / 60000);
    return QTime(hours, minutes, seconds, m % 1000);
}

long long QUiAnyUtiliy::timeConvertToInt(QTime t)
{
    return (t.hour() * 3600LL + t.minute() * 60LL + t.second()) * 1000000LL + t.msec() * 1000LL;
}

QStringList QUiAnyUtiliy::familieNames(QFontDatabase::WritingSystem writingSystem)
{
    QStringList names;
    const QStringList families = QFontDatabase().families(writingSystem);
    for (const QString& family : families) {
        const QFontInfo info{QFont(family)};
        if (info.family().isEmpty())
            continue;
        names.append(family);
    }
    return names;
}

QString QUiAnyUtiliy::findValidPathName(QString dir, QString name, QString ext,
                                        QString numberFormat, bool isDir)
{
    // "\" is a file-name character here: only the separator is added and doubled
    // slashes collapsed.
    QString folder = dir + "/";
    while (folder.contains("//"))
        folder.replace("//", "/");
    const QString extension = ext.isEmpty() ? QString() : QString(".%1").arg(ext);
    if (numberFormat.isEmpty())
        numberFormat = "-%1";
    QString result = name + extension;
    const auto exists = [&](const QString& path) {
        return isDir ? QDir(path).exists() : QFile::exists(path);
    };
    for (int n = 1; exists(folder + result); ++n)
        result = name + numberFormat.arg(n) + extension;
    return result;
}
