/*
 * Finds the folders for the user's files and makes sure that a private one is closed to other
 * users. privateTempLocation tries three places in turn; the first two are handed out only once
 * isPrivateDir has read their type, owner and mode from the disk. The folder made as a last resort
 * is remembered per prefix for the rest of the run, under a mutex.
 */
#include "PlatformFolders.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QStandardPaths>

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

QString PlatformFolders::documentsLocation()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString PlatformFolders::appDataLocation()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

bool PlatformFolders::isPrivateDir(const QString& path)
{
    struct stat st;
    const QByteArray p = QFile::encodeName(path);
    // lstat looks at the entry itself, so a symlink to a folder fails the S_ISDIR test below. Mode
    // 0750 & 077 leaves 050 and is refused; 0700 leaves 0.
    if (p.isEmpty() || lstat(p.constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

bool PlatformFolders::ensurePrivateDir(const QString& path)
{
    const QByteArray p = QFile::encodeName(path);
    if (p.isEmpty())
        return false;
    struct stat st;
    if (lstat(p.constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode) && st.st_uid == geteuid()) {
            // A folder of ours that is too open (0755 & 077 = 055) is closed in place and keeps
            // its contents.
            if ((st.st_mode & 077) != 0 && chmod(p.constData(), 0700) != 0)
                return false;
            return isPrivateDir(path);
        }
        // Not ours or not a real folder: never follow it; take its place.
        if (S_ISDIR(st.st_mode)) {
            // rmdir removes an empty folder only; one with contents ends the attempt.
            if (rmdir(p.constData()) != 0)
                return false;
        } else if (unlink(p.constData()) != 0) {
            return false;
        }
    } else if (errno != ENOENT) {
        return false;
    }
    // EEXIST is let through because another process may have made the folder since the lstat; the
    // check below decides.
    if (mkdir(p.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    return isPrivateDir(path);
}

QString PlatformFolders::privateTempLocation(const QString& productName)
{
    const QString runtime = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"));
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && isPrivateDir(runtime))
        return QDir::cleanPath(runtime);
    const QString prefix = QDir::tempPath() + "/" + productName + "-";
    const QString base = prefix + QString::number(geteuid());
    if (ensurePrivateDir(base))
        return base;
    // The per-user name is held by someone else: a fresh folder of our own for this run.
    static QMutex lock;
    static QHash<QString, QString> fresh;
    QMutexLocker locker(&lock);
    const QString known = fresh.value(prefix);
    if (!known.isEmpty() && isPrivateDir(known))
        return known;
    // mkdtemp makes the folder with mode 0700 and writes its real name over the X's, hence the
    // writable buffer.
    QByteArray pattern = QFile::encodeName(prefix + "XXXXXX");
    if (!mkdtemp(pattern.data()))
        return QString();
    const QString made = QFile::decodeName(pattern);
    fresh.insert(prefix, made);
    return made;
}
