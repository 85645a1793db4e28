/*
 * Works out the folders the program reads from and writes to. The application and resource folders
 * are looked up through QIAnyUtil once and then served from a cache behind a lock. The documents,
 * app-data and temporary folders take a base from PlatformFolders and add a subfolder named after
 * product and version, creating it on demand. They differ in what the caller gets when that
 * subfolder cannot be made.
 */
#include "QZQProjectPath.h"

#include "PlatformFolders.h"
#include "QIAnyUtil.h"
#include "QProjectConfig.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

// Both prefixes are only stored for callers; no path built here includes them.
QString QZQProjectPath::m_resPrefix;
QString QZQProjectPath::m_comPathPrefix;

void QZQProjectPath::formatPath(QString& path)
{
    // Collapse doubled separators only: "\" is an ordinary file-name character here.
    path.replace("//", "/");
}

QString QZQProjectPath::getApplicationDirPath()
{
    static QMutex lock;
    static QString cached;
    QMutexLocker locker(&lock);
    // An empty result is not kept, so the next call looks the folder up again.
    if (cached.isEmpty())
        cached = QIAnyUtil::contentsFolder();
    QString path = cached;
    formatPath(path);
    return path;
}

QString QZQProjectPath::getResourcePath(const QString& sub)
{
    static QMutex lock;
    static QString cached;
    QString path;
    {
        QMutexLocker locker(&lock);
        if (cached.isEmpty())
            cached = QIAnyUtil::getResourcePath();
        path = cached;
    }
    if (!sub.isEmpty())
        path += "/" + sub;
    formatPath(path);
    return path;
}

// Empty arguments fall back to the project configuration: "App" with "2.1" gives "App 2.1", and
// without any version just "App".
QString QZQProjectPath::folderName(const QString& name, const QString& version)
{
    QProjectConfig* config = QProjectConfig::getProjectConfig();
    QString folder = name.isEmpty() ? config->projectName() : name;
    const QString ver = version.isEmpty() ? config->projectVersionName() : version;
    if (!ver.isEmpty())
        folder = QString("%1 %2").arg(folder, ver);
    return folder;
}

QString QZQProjectPath::productPath(const QString& base, const QString& name,
                                    const QString& version, bool orBase)
{
    const QString folder = folderName(name, version);
    if (folder.isEmpty())
        return base;
    // The two-argument arg() substitutes in one pass, so a "%2" inside the base path stays as it
    // is.
    QString path = QString("%1/%2").arg(base, folder);
    // With orBase false, a failed mkpath still returns the product path, so a caller must not
    // assume the folder exists.
    if (!QFileInfo(path).isDir() && !QDir().mkpath(path) && orBase)
        return base;
    formatPath(path);
    return path;
}

QString QZQProjectPath::getDocumentPath(const QString& name, const QString& version)
{
    return productPath(PlatformFolders::documentsLocation(), name, version, true);
}

QString QZQProjectPath::getAppDataPath(const QString& name, const QString& version)
{
    // Never the parent when the folder cannot be made: settings would go loose there.
    return productPath(PlatformFolders::appDataLocation(), name, version, false);
}

QString QZQProjectPath::getTempSavePath(const QString& name, const QString& version)
{
    // Same private rules as the main temporary folder.
    const QString folder = folderName(name, version);
    const QString base = PlatformFolders::privateTempLocation(
        folder.isEmpty() ? QString(QIAnyUtil::kProductFolder) : folder);
    // An empty base is passed on as empty; adding the folder would give a path at the file-system
    // root.
    if (folder.isEmpty() || base.isEmpty())
        return base;
    QString path = base + "/" + folder;
    // The fallback is the base, itself obtained from privateTempLocation.
    if (!PlatformFolders::ensurePrivateDir(path))
        return base;
    formatPath(path);
    return path;
}

// Returns a folder, the default app-data one, not a file name.
QString QZQProjectPath::getLogFilePath()
{
    return getAppDataPath(QString(), QString());
}

void QZQProjectPath::setResourcePathPrefix(const QString& prefix)
{
    m_resPrefix = prefix;
}
QString QZQProjectPath::resourcePathPrefix()
{
    return m_resPrefix;
}
void QZQProjectPath::setCommonPathPrefix(const QString& prefix)
{
    m_comPathPrefix = prefix;
}
QString QZQProjectPath::commonPathPrefix()
{
    return m_comPathPrefix;
}
