#include "QIAnyUtil.h"

#include "PlatformFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

const char* const QIAnyUtil::kProductFolder = "Quorvel Video Converter";
const char* const QIAnyUtil::kInstalledResources = "share/quorvel-video-converter";
QString QIAnyUtil::s_appPath;
QString QIAnyUtil::s_resourcePath;

namespace
{
// The caches are filled once; worker threads may ask at the same time.
QMutex& cacheLock()
{
    static QMutex m;
    return m;
}
} // namespace

QString QIAnyUtil::contentsFolder()
{
    // "\" is a legal file-name character here, so the folder text is kept as it is.
    QString dir = QCoreApplication::applicationDirPath();
    const int slash = dir.lastIndexOf('/');
    if (slash >= 0)
        dir.truncate(slash + 1);
    return dir;
}

QString QIAnyUtil::getApplicationDirPath()
{
    QMutexLocker lock(&cacheLock());
    if (s_appPath.isEmpty())
        s_appPath = contentsFolder();
    return s_appPath;
}

QString QIAnyUtil::resourcePathFor(const QString& contents)
{
    const QString tree = contents + "Resources";
    if (QFileInfo(tree).isDir())
        return tree;
    const QString installed = contents + kInstalledResources;
    return QFileInfo(installed).isDir() ? installed : tree;
}

QString QIAnyUtil::getResourcePath()
{
    QMutexLocker lock(&cacheLock());
    if (s_resourcePath.isEmpty())
        s_resourcePath = resourcePathFor(contentsFolder());
    return s_resourcePath;
}

QString QIAnyUtil::productFolder(const QString& base, const QString& name)
{
    const QString path = QString("%1/%2").arg(base, name);
    if (QFileInfo(path).isDir() || QDir().mkpath(path))
        return path;
    return base;
}

QString QIAnyUtil::getTempSavePath()
{
    // The temporary product folder is private to the user: never a fixed name in a
    // folder that every user can write.
    const QString base = PlatformFolders::privateTempLocation(kProductFolder);
    if (base.isEmpty())
        return base;
    const QString path = base + "/" + kProductFolder;
    return PlatformFolders::ensurePrivateDir(path) ? path : base;
}

QString QIAnyUtil::getDocumentPath()
{
    return productFolder(PlatformFolders::documentsLocation(), kProductFolder);
}

QString QIAnyUtil::getAppDataPath()
{
    // Never the parent when the folder cannot be made: the settings would go loose there.
    const QString path = QString("%1/%2").arg(PlatformFolders::appDataLocation(), kProductFolder);
    if (!QFileInfo(path).isDir())
        QDir().mkpath(path);
    return path;
}

QString QIAnyUtil::size2String(unsigned long long n)
{
    const double d = static_cast<double>(n);
    if (n > 1073741824ULL)
        return QString::asprintf("%.2f GB", d / 1024 / 1024 / 1024);
    if (n > 1048576ULL)
        return QString::asprintf("%.2f MB", d / 1024 / 1024);
    if (n > 1024ULL)
        return QString::asprintf("%.2f KB", d / 1024);
    return QString::asprintf("%llu B", n);
}
