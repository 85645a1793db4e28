#pragma once
#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>

class QFileSystemWatcher;
class QSocketNotifier;

// One line of the kernel's mount table.
struct MountEntry {
    QString source;     // the device or source, e.g. "/dev/sr0"
    QString mountPoint; // where it is mounted, octal escapes decoded
    QString fsType;     // e.g. "iso9660"

    bool operator==(const MountEntry& o) const
    {
        return source == o.source && mountPoint == o.mountPoint && fsType == o.fsType;
    }
};

Q_DECLARE_METATYPE(MountEntry)

// The mount table: the kernel's /proc/self/mountinfo, or another file in its format that
// tests write (set before anything reads it).
class MountTable
{
public:
    static QString path();
    static void setPath(const QString& file); // empty: back to the kernel's

    static QList<MountEntry> read();
    static QList<MountEntry> parse(const QByteArray& mountinfo);
    // "\040" and the other octal escapes of the table's path fields, as UTF-8.
    static QString decodeField(const QByteArray& field);
    // Optical volumes: the disc file systems, or anything mounted from a disc drive.
    static bool isOptical(const MountEntry& entry);
};

// Watches the mount table and reports mounts that come and go, on the thread it lives on.
// The kernel's table signals a change as an exceptional condition on its open file; a
// plain file (a test's table) is watched for writes instead.
class MountTableWatcher : public QObject
{
    Q_OBJECT
public:
    explicit MountTableWatcher(QObject* parent = nullptr);
    ~MountTableWatcher() override;

    QList<MountEntry> entries() const { return m_entries; }

public slots:
    // Reads the table again and reports what changed since the last read.
    void rescan();

signals:
    void mounted(const MountEntry& entry);
    void unmounted(const MountEntry& entry);

private:
    // Reports the mounts that came and went since the table last read.
    void apply(const QList<MountEntry>& now);

    QList<MountEntry> m_entries;
    int m_fd = -1;
    QSocketNotifier* m_notifier = nullptr;
    QFileSystemWatcher* m_fileWatcher = nullptr;
    QString m_path;
};
