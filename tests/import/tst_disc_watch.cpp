// The mount table, the disc watch and the drive list, on tables the tests write.
#include "MountTable.h"
#include "QBaseEvent.h"
#include "QDriverClass.h"

#include "TestMedia.h"

#include <QSignalSpy>
#include <QtTest>

namespace
{
// Lines as the kernel writes them: optional fields before " - ", octal escapes in paths.
const char* const kRoot = "22 1 254:1 / / rw,relatime shared:1 - ext4 /dev/vda1 rw\n";
const char* const kTmp = "30 22 0:25 / /tmp rw,nosuid shared:12 - tmpfs tmpfs rw,size=100k\n";
const char* const kUsb = "41 22 8:17 / /media/u/STICK rw - vfat /dev/sdb1 rw\n";
// Root, /tmp and the stick are here as lines that must not count as discs. In the optical lines
// below, the doubled backslash is C++ escaping: the file holds \040 for the space in "MY DISC" and
// \134 for the backslash in "BD\ROM".
const char* const kDvd =
    "45 22 11:0 / /media/u/MY\\040DISC ro,relatime shared:30 - iso9660 /dev/sr0 ro\n";
const char* const kBd = "46 22 11:1 / /media/u/BD\\134ROM ro - udf /dev/sr1 ro,iocharset=utf8\n";

// Replaces the whole table. The file closes when f goes out of scope, so the text is on disk
// before the caller rescans. A failed check in here returns from this helper alone; the calling
// test runs on.
void writeTable(const QString& path, const QByteArray& text)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(text), qint64(text.size()));
}
} // namespace

// The tests swap the table's text under MountTable and check what the drive list and the watcher
// make of it, so no real mount or drive is needed.
class TestDiscWatch : public QObject
{
    Q_OBJECT
    QString m_table;

private slots:
    // Each test starts with root and /tmp mounted. The path is set before a test builds its
    // watcher, so those two lines are the state that later tables are compared with.
    void init()
    {
        m_table = TestMedia::scratchDir("discwatch") + "/mountinfo";
        writeTable(m_table, QByteArray(kRoot) + kTmp);
        MountTable::setPath(m_table);
    }
    void cleanup() { MountTable::setPath(QString()); }

    void parsesKernelLines()
    {
        // Six lines go in and four entries come out: the garbage line and the empty one are
        // skipped without disturbing the entries around them.
        const QList<MountEntry> e =
            MountTable::parse(QByteArray(kRoot) + kTmp + kDvd + kBd + "garbage line\n\n");
        QCOMPARE(e.size(), 4);
        QCOMPARE(e[0].mountPoint, QString("/"));
        QCOMPARE(e[0].fsType, QString("ext4"));
        QCOMPARE(e[0].source, QString("/dev/vda1"));
        QCOMPARE(e[2].mountPoint, QString("/media/u/MY DISC"));
        // "\" is a file-name character: its escape decodes to itself, never to "/".
        QCOMPARE(e[3].mountPoint, QString("/media/u/BD\\ROM"));
        // \303\251 are the two UTF-8 bytes of one letter, so bytes must be joined before the text
        // is decoded. The final \04 has two digits instead of three, is no escape, and stays as
        // written. The expected literal is split because "\xa9b" would be read as one longer hex
        // escape.
        QCOMPARE(MountTable::decodeField("a\\303\\251b\\04"), QString::fromUtf8("a\xc3\xa9"
                                                                                "b\\04"));
        // The process's own table reads and holds the root.
        MountTable::setPath(QString());
        // With an empty path, read() goes to the real table, whose contents vary by machine; the
        // root mount is the one entry that can be expected.
        bool root = false;
        for (const MountEntry& m : MountTable::read())
            root = root || m.mountPoint == "/";
        QVERIFY(root);
    }

    void opticalVolumes_data()
    {
        // The two answers differ on purpose. isOptical() looks at type and source, so "auto" on
        // /dev/sr1 counts; isDVD() gets a type alone, so "cdfs" counts there although isOptical()
        // turns it down.
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("optical");
        QTest::addColumn<bool>("dvdType");
        QTest::newRow("iso9660") << "iso9660"
                                 << "/dev/sr0" << true << true;
        QTest::newRow("udf on a loop") << "udf"
                                       << "/dev/loop3" << true << true;
        QTest::newRow("UDF upper") << "UDF"
                                   << "/dev/loop3" << true << true;
        QTest::newRow("cdfs") << "cdfs"
                              << "x" << false << true;
        QTest::newRow("drive, other type") << "auto"
                                           << "/dev/sr1" << true << false;
        QTest::newRow("ext4") << "ext4"
                              << "/dev/sda1" << false << false;
        QTest::newRow("tmpfs") << "tmpfs"
                               << "tmpfs" << false << false;
    }
    void opticalVolumes()
    {
        QFETCH(QString, type);
        QFETCH(QString, source);
        QFETCH(bool, optical);
        QFETCH(bool, dvdType);
        QCOMPARE(MountTable::isOptical(MountEntry{source, "/m", type}), optical);
        DriverInfo info;
        info.type = type;
        QCOMPARE(QDriverClass::isDVD(info), dvdType);
    }

    void driveList()
    {
        // The starting table has two mounts and no disc, so the full list has two entries and the
        // disc list none.
        QVERIFY(QDriverClass::getDVDDriverInfos().isEmpty());
        QCOMPARE(QDriverClass::getDriverInfos().size(), 2);
        writeTable(m_table, QByteArray(kRoot) + kDvd + kTmp + kUsb + kBd);
        const QList<DriverInfo> discs = QDriverClass::getDVDDriverInfos();
        // Five mounts, two of them optical, listed in table order. The name is the last part of
        // the decoded mount point, and bArrived stays false because a listing is not an arrival.
        QCOMPARE(discs.size(), 2);
        QCOMPARE(discs[0].path, QString("/media/u/MY DISC"));
        QCOMPARE(discs[0].name, QString("MY DISC"));
        QCOMPARE(discs[0].type, QString("iso9660"));
        QVERIFY(!discs[0].bArrived);
        QCOMPARE(discs[1].path, QString("/media/u/BD\\ROM"));
    }

    void watchAnnouncesOpticalVolumesOnly()
    {
        QBaseEvent watch;
        QSignalSpy arrivedPath(&watch, &QSignalsObject::emitVolumeArrivedPath);
        QSignalSpy arrived(&watch, &QSignalsObject::emitVolumeArrived);
        QSignalSpy removed(&watch, &QSignalsObject::emitVolumeRemoved);
        QSignalSpy changed(&watch, &QSignalsObject::emitVolumeChanged);
        // The watcher is found as a child of the event object. Calling rescan() on it directly
        // makes the counts below exact, with no waiting for a file notification.
        auto* watcher = watch.findChild<MountTableWatcher*>();
        QVERIFY(watcher);

        // A USB disk and another memory file system: nothing.
        writeTable(m_table,
                   QByteArray(kRoot) + kTmp + kUsb + "50 22 0:40 / /run/x rw - tmpfs tmpfs rw\n");
        watcher->rescan();
        QCOMPARE(arrivedPath.count() + arrived.count() + removed.count() + changed.count(), 0);

        // A disc: its real mount point, once.
        writeTable(m_table, QByteArray(kRoot) + kTmp + kUsb + kDvd);
        // The second rescan reads an unchanged table and must add nothing, which is why the counts
        // below are 1 and not 2.
        watcher->rescan();
        watcher->rescan();
        QCOMPARE(arrivedPath.count(), 1);
        const DriverInfo info = arrivedPath[0][0].value<DriverInfo>();
        QCOMPARE(info.path, QString("/media/u/MY DISC"));
        QCOMPARE(info.name, QString("MY DISC"));
        QCOMPARE(info.type, QString("iso9660"));
        QVERIFY(info.bArrived);
        // One arrival raises three signals, once each: the one with the path, the plain one and
        // the general change.
        QCOMPARE(arrived.count(), 1);
        QCOMPARE(changed.count(), 1);

        // Removing the USB disk changes nothing; ejecting the disc is reported.
        writeTable(m_table, QByteArray(kRoot) + kTmp + kDvd);
        watcher->rescan();
        QCOMPARE(removed.count(), 0);
        writeTable(m_table, QByteArray(kRoot) + kTmp);
        watcher->rescan();
        QCOMPARE(removed.count(), 1);
        // One change for the arrival and one for the eject; the stick's coming and going added
        // none.
        QCOMPARE(changed.count(), 2);
    }

    void watcherSeesTheTableChange()
    {
        // Here nobody calls rescan(): the watcher has to notice the rewritten file by itself
        // through the event loop.
        MountTableWatcher watcher;
        QSignalSpy mounted(&watcher, &MountTableWatcher::mounted);
        QSignalSpy unmounted(&watcher, &MountTableWatcher::unmounted);
        writeTable(m_table, QByteArray(kRoot) + kTmp + kBd);
        // The signal may already have come before this line. wait() returns only on a further one,
        // so without the count check an early signal would end in a 60 second timeout.
        QVERIFY(mounted.count() == 1 || mounted.wait(60000));
        QCOMPARE(mounted[0][0].value<MountEntry>().mountPoint, QString("/media/u/BD\\ROM"));
        writeTable(m_table, QByteArray(kRoot) + kTmp);
        QVERIFY(unmounted.count() == 1 || unmounted.wait(60000));
        // By now the line is gone from the table, so the type in the signal must come from what
        // the watcher remembered.
        QCOMPARE(unmounted[0][0].value<MountEntry>().fsType, QString("udf"));
    }

    void oneInstanceThatFiltersNothing()
    {
        QBaseEvent* a = QBaseEvent::getInstance();
        QCOMPARE(QBaseEvent::getInstance(), a);
        long result = 0;
        // Returning false lets the event go on to the rest of the application; the null message
        // must be tolerated too.
        QVERIFY(!a->nativeEventFilter("xcb_generic_event_t", nullptr, &result));
    }
};

QTEST_GUILESS_MAIN(TestDiscWatch)
#include "tst_disc_watch.moc"
