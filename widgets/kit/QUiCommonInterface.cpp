/*
 * Passes the clock, power, file-revealing and version calls straight to ZqCommonInterface, and
 * does two jobs itself: sleeping through nanosleep and emptying a folder tree. The emptying runs
 * on a work list instead of recursion, with two path sets that stop double entries and endless
 * retries.
 */
#include "QUiCommonInterface.h"

#include <ZqCommonInterface.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cerrno>
#include <ctime>

unsigned long long QUiCommonInterface::getSystemTime()
{
    return ZqCommonInterface::getSystemTime();
}

unsigned long long QUiCommonInterface::getDateTime()
{
    return ZqCommonInterface::getDateTime();
}

int QUiCommonInterface::Sleep(long long microseconds)
{
    if (microseconds < 0)
        return -1;
    // 1,500,000 microseconds become 1 second and 500,000,000 nanoseconds; the remainder stays
    // below one million, so tv_nsec keeps under the billion that nanosleep accepts.
    timespec ts;
    ts.tv_sec = time_t(microseconds / 1000000);
    ts.tv_nsec = long(microseconds % 1000000) * 1000;
    return nanosleep(&ts, nullptr) == 0 ? 0 : -1;
}

void QUiCommonInterface::showFileInFolder(std::string path)
{
    ZqCommonInterface::showFileInFolder(path);
}

void QUiCommonInterface::shutdownComputer()
{
    ZqCommonInterface::shutdownComputer();
}

void QUiCommonInterface::sleepComputer()
{
    ZqCommonInterface::sleepComputer();
}

QString QUiCommonInterface::SystemVersionInfo()
{
    return ZqCommonInterface::SystemVersionInfo();
}

namespace
{

QFileInfoList listing(const QString& folder)
{
    // No permission filter: a read-only file or a dangling link inside is still ours to delete.
    return QDir(folder).entryInfoList(
        QDir::Dirs | QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
}

// isDir() follows links, so without the second test a linked folder would be entered instead of
// deleted as a link.
bool isRealFolder(const QFileInfo& info)
{
    return info.isDir() && !info.isSymLink();
}

} // namespace

void QUiCommonInterface::clearFolder(const QString& path, bool removeSelf)
{
    const QFileInfo top(path);
    if (top.isSymLink()) {
        // A link to a folder is not ours to empty.
        if (removeSelf)
            QFile::remove(path);
        return;
    }
    QFileInfoList work = listing(path);
    // Paths waiting in the work list, and entries that could not be deleted once.
    QSet<QString> pending;
    for (const QFileInfo& info : work)
        pending.insert(info.absoluteFilePath());
    QSet<QString> failed;
    // A folder stays listed until its contents are gone. For a/b/f the first pass appends b, the
    // second f, and the third, walking from the back, deletes f, b and a in turn.
    while (!work.isEmpty()) {
        const int count = work.size();
        for (int i = count - 1; i >= 0; --i) {
            if (i >= work.size())
                continue;
            const QFileInfo entry = work.at(i);
            const QString entryPath = entry.absoluteFilePath();
            if (!isRealFolder(entry)) {
                if (!QFile::remove(entryPath))
                    failed.insert(entryPath);
                work.removeAt(i);
                pending.remove(entryPath);
                continue;
            }
            QFileInfoList children;
            // Entries that failed once are left out, or their folder would never count as empty
            // and the loop would not end; its rmdir then fails and marks it failed for its parent
            // too.
            for (const QFileInfo& child : listing(entryPath))
                if (!failed.contains(child.absoluteFilePath()))
                    children << child;
            if (children.isEmpty()) {
                if (!QDir().rmdir(entryPath))
                    failed.insert(entryPath);
                work.removeAt(i);
                pending.remove(entryPath);
                continue;
            }
            for (const QFileInfo& child : children) {
                if (!pending.contains(child.absoluteFilePath())) {
                    pending.insert(child.absoluteFilePath());
                    work.append(child);
                }
            }
        }
    }
    if (removeSelf)
        QDir().rmdir(path);
}
