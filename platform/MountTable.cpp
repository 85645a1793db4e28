/*
 * Reads the mount table into entries and reports the differences between two readings. MountTable
 * turns the text into a list; MountTableWatcher keeps the last list, and each change notice or
 * rescan passes a fresh one to apply, which emits the signals. The first list is stored without
 * signals, so a user of the watcher takes the existing mounts from entries().
 */
#include "MountTable.h"

#include "PlatformLog.h"

#include <QFile>
#include <QFileSystemWatcher>
#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

namespace
{
const char* const kKernelTable = "/proc/self/mountinfo";
QString g_path; // set by tests before use, read on the UI thread

QByteArray readAll(int fd)
{
    QByteArray data;
    // The descriptor stays open between changes, so each reading has to start again from the
    // beginning.
    if (lseek(fd, 0, SEEK_SET) < 0)
        return data;
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A signal can interrupt the read before any data arrives; that is neither the end nor an
        // error, so try again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        data.append(buffer, int(n));
    }
    return data;
}

// The kernel's table reports a size of 0 (so atEnd() is true at once): readAll() reads
// until the end of the data instead.
QByteArray readTable(const QString& path, bool* ok = nullptr)
{
    QFile file(path);
    const bool opened = file.open(QIODevice::ReadOnly);
    if (ok)
        *ok = opened;
    return opened ? file.readAll() : QByteArray();
}
} // namespace

QString MountTable::path()
{
    return g_path.isEmpty() ? QString::fromLatin1(kKernelTable) : g_path;
}

void MountTable::setPath(const QString& file)
{
    g_path = file;
}

QString MountTable::decodeField(const QByteArray& field)
{
    QByteArray out;
    out.reserve(field.size());
    for (int i = 0; i < field.size(); ++i) {
        const char c = field[i];
        // An escape needs three more characters after the backslash; a shorter tail is kept as it
        // stands.
        if (c == '\\' && i + 3 < field.size()) {
            const QByteArray digits = field.mid(i + 1, 3);
            bool ok = digits.size() == 3;
            for (char d : digits)
                ok = ok && d >= '0' && d <= '7';
            if (ok) {
                // For "My\040Disc" the digits 040 are octal for 32, a space, giving "My Disc".
                // Decoded bytes are not looked at again: "\134040" becomes a backslash followed by
                // plain 040. Bytes are collected first and converted at the end, since one UTF-8
                // character may span several escapes.
                out.append(char(digits.toInt(nullptr, 8)));
                i += 3;
                continue;
            }
        }
        out.append(c);
    }
    return QString::fromUtf8(out);
}

QList<MountEntry> MountTable::parse(const QByteArray& mountinfo)
{
    // "36 35 98:0 /mnt1 /mnt/parent rw,noatime master:1 - ext3 /dev/root rw,errors=continue":
    // the mount point is the fifth field; after the " - " separator come type and source.
    QList<MountEntry> entries;
    for (const QByteArray& line : mountinfo.split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        // The number of optional fields before the separator varies, so type and source are found
        // from its position. In the example it is field 7 counting from 0, the type is 8 and the
        // source 9. The empty piece after the last newline has no separator and is skipped.
        const int dash = fields.indexOf("-");
        if (fields.size() < 5 || dash < 5 || dash + 2 >= fields.size())
            continue;
        MountEntry e;
        e.mountPoint = decodeField(fields[4]);
        e.fsType = QString::fromUtf8(fields[dash + 1]);
        e.source = decodeField(fields[dash + 2]);
        entries << e;
    }
    return entries;
}

QList<MountEntry> MountTable::read()
{
    bool ok = false;
    const QByteArray data = readTable(path(), &ok);
    if (!ok)
        qCWarning(lcPlatform) << "cannot read the mount table" << path();
    return parse(data);
}

bool MountTable::isOptical(const MountEntry& entry)
{
    const QString type = entry.fsType.toLower();
    return type == "iso9660" || type == "udf" || entry.source.startsWith("/dev/sr");
}

MountTableWatcher::MountTableWatcher(QObject* parent) : QObject(parent), m_path(MountTable::path())
{
    // Needed for the signals to carry an entry through a queued connection to another thread.
    qRegisterMetaType<MountEntry>("MountEntry");
    if (m_path.startsWith("/proc/")) {
        m_fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_CLOEXEC);
        if (m_fd >= 0) {
            // The first read arms the change notification.
            m_entries = MountTable::parse(readAll(m_fd));
            m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Exception, this);
            // The read that re-arms the notification is the new table itself.
            connect(m_notifier, &QSocketNotifier::activated, this,
                    [this] { apply(MountTable::parse(readAll(m_fd))); });
        } else {
            qCWarning(lcPlatform) << "cannot watch the mount table" << m_path;
            // Without a descriptor there is no notification; later changes show only when rescan()
            // is called.
            m_entries = MountTable::read();
        }
    } else {
        m_entries = MountTable::read();
        m_fileWatcher = new QFileSystemWatcher(QStringList{m_path}, this);
        connect(m_fileWatcher, &QFileSystemWatcher::fileChanged, this, [this] {
            // A table written by replacing the file drops the watch: take it up again.
            if (!m_fileWatcher->files().contains(m_path))
                m_fileWatcher->addPath(m_path);
            rescan();
        });
    }
}

MountTableWatcher::~MountTableWatcher()
{
    // Deleted here rather than left to the parent, which would do so only after the descriptor is
    // closed.
    delete m_notifier;
    m_notifier = nullptr;
    if (m_fd >= 0)
        ::close(m_fd);
}

void MountTableWatcher::rescan()
{
    // Opens the file afresh, so it works without m_fd and leaves that descriptor's position alone.
    apply(MountTable::parse(readTable(m_path)));
}

void MountTableWatcher::apply(const QList<MountEntry>& now)
{
    const QList<MountEntry> before = m_entries;
    // Stored before the signals go out, so a slot that calls entries() sees the new table.
    m_entries = now;
    // Departures come first: a disc that moves from /media/A to /media/B is reported as unmounted
    // from A, then mounted at B. Entries are compared by value and not counted, so losing one of
    // two identical lines reports nothing.
    for (const MountEntry& e : before)
        if (!now.contains(e))
            emit unmounted(e);
    for (const MountEntry& e : now)
        if (!before.contains(e))
            emit mounted(e);
}
