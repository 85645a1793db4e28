// The program's lazy way to the codec library: the temporary folder the program names is the
// library's before any call reaches it, the first call being a disc's, from any thread.
#include <QtTest>

#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "TestMedia.h"
#include "WycLazy.h"
#include "wycodec.h"

namespace
{
// Whether libWYCodec is mapped into this process.
bool libraryLoaded()
{
    QFile maps("/proc/self/maps");
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libWYCodec.so");
}

// The number of a process that has ended: a disc folder named after it is a dead run's.
pid_t deadProcess()
{
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return pid;
}
} // namespace

class LazyTempTest : public QObject
{
    Q_OBJECT
private slots:
    // Named before the load, the folder is the library's as it loads: the first call, a disc
    // check on another thread, finds it set (a dead run's disc folder there is gone, and the
    // probe's folder is made there, not in TMPDIR).
    void folderNamedBeforeTheLoadIsTheLibrarysFirst()
    {
        const QString dvd = TestMedia::discFixtures("dvd");
        QVERIFY(!dvd.isEmpty());
        QTemporaryDir chosen, other;
        QVERIFY(chosen.isValid() && other.isValid());
        const QString stale =
            chosen.filePath(QString("wycodec-probe-%1-abcdef").arg(deadProcess()));
        QVERIFY(QDir().mkpath(stale + "/VIDEO_TS"));
        qputenv("TMPDIR", other.path().toLocal8Bit());
        QVERIFY(!libraryLoaded());
        wycLazySetTempDir(chosen.path().toLocal8Bit().constData());
        QVERIFY(!libraryLoaded());
        int checked = 0;
        std::thread first([&] {
            wyc_info* h = wyc_info_create(-1);
            checked = wyc_info_check_dvd(h, QFile::encodeName(dvd + "/MYFOLDERDVD").constData());
            wyc_info_destroy(h);
        });
        first.join();
        QVERIFY(libraryLoaded());
        QCOMPARE(checked, 1);
        QVERIFY(!QFileInfo::exists(stale));
        const auto all = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden;
        QCOMPARE(QDir(other.path()).entryList(all), QStringList());
        // Named again once loaded, it is given at once.
        QTemporaryDir later;
        QVERIFY(later.isValid());
        const QString laterStale =
            later.filePath(QString("wycodec-dvd-%1-ghijkl").arg(deadProcess()));
        QVERIFY(QDir().mkpath(laterStale));
        wycLazySetTempDir(later.path().toLocal8Bit().constData());
        QVERIFY(!QFileInfo::exists(laterStale));
    }
};

QTEST_GUILESS_MAIN(LazyTempTest)
#include "tst_lazy_temp.moc"
