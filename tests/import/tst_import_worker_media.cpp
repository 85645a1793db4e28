// The import worker on real media and disc fixtures through the real codec library and
// item manager.
#include <QtTest>

#include "ImportReceiver.h"
#include "QDropWidget.h"
#include "QInfoHelpClass.h"
#include "TestMedia.h"
#include "ZqVideoConvertItem.h"

namespace
{

QStringList pathsOf(const QList<ZqVideoConvertItem*>& items)
{
    QStringList out;
    for (ZqVideoConvertItem* item : items)
        out << (item ? item->getFilePath() : QString("null"));
    return out;
}

bool copyTo(const QString& from, const QString& to)
{
    QDir().mkpath(QFileInfo(to).absolutePath());
    return QFile::copy(from, to);
}

QString dvdDir()
{
    static const QString dir = TestMedia::discFixtures("dvd");
    return dir;
}

} // namespace

class TestImportWorkerMedia : public QObject
{
    Q_OBJECT

private slots:
    // A tree three deep: items for every playable file in walk order, one per program of
    // a multi-program stream; failures listed search phase first; links not followed.
    void folderTree()
    {
        const QString mp4 = TestMedia::videoWithAudio("mp4", 1);
        const QString mkv = TestMedia::videoWithAudio("mkv", 1);
        const QString mp3 = TestMedia::audioOnly("mp3", 1);
        const QString ts = TestMedia::fixture(
            "import_three_programs.ts", {"-f",       "lavfi",
                                         "-i",       "testsrc=size=160x120:rate=10:duration=1",
                                         "-f",       "lavfi",
                                         "-i",       "testsrc2=size=160x120:rate=10:duration=1",
                                         "-f",       "lavfi",
                                         "-i",       "smptebars=size=160x120:rate=10:duration=1",
                                         "-map",     "0:v",
                                         "-map",     "1:v",
                                         "-map",     "2:v",
                                         "-c:v",     "mpeg2video",
                                         "-program", "program_num=1:title=one:st=0",
                                         "-program", "program_num=2:title=two:st=1",
                                         "-program", "program_num=3:title=three:st=2"});
        QVERIFY(!mp4.isEmpty() && !mkv.isEmpty() && !mp3.isEmpty() && !ts.isEmpty());

        // The no-dot cases need a path without any dot, which the test's HOME under the build
        // folder may not give (~/.cache/...): the tree gets a dot-free folder of its own.
        QString parent = QDir::tempPath();
        if (parent.contains('.'))
            parent = "/tmp";
        QVERIFY2(!parent.contains('.'), qPrintable(parent));
        QTemporaryDir tree(parent + "/vc-tree-XXXXXX");
        QVERIFY2(tree.isValid(), qPrintable(tree.errorString()));
        const QString root = tree.path();
        QVERIFY2(!root.contains('.'), qPrintable(root));
        QVERIFY(copyTo(mp4, root + "/a.mp4"));
        QVERIFY(copyTo(mkv, root + "/one/b.mkv"));
        QVERIFY(copyTo(ts, root + "/one/two/three.ts"));
        QVERIFY(copyTo(mp3, root + "/one/two/song.mp3"));
        QVERIFY(copyTo(mp4, root + QString::fromUtf8("/one/two/Café ünï 视频.mp4")));
        QVERIFY(copyTo(mp4, root + "/one/nodot"));
        {
            QFile text(root + "/one/x.mp4");
            QVERIFY(text.open(QIODevice::WriteOnly));
            text.write("not a video\n");
        }
        {
            // The library opens local files only: the playlist fails, nothing is fetched.
            QFile list(root + "/one/two/list.m3u8");
            QVERIFY(list.open(QIODevice::WriteOnly));
            list.write("#EXTM3U\n#EXTINF:1,\nhttp://127.0.0.1:9/x.ts\n");
        }
        QVERIFY(QFile::link(root + "/a.mp4", root + "/one/link.mp4"));
        QVERIFY(QFile::link(root + "/one", root + "/linkdir"));

        QDropWidget drop;
        ImportReceiver rx(&drop);
        const QString song = root + "/one/x.mp4";
        QVERIFY(rx.run({root, "/missing_nodot", song + ".gone.mp4"}, 240000));

        // Items follow the entries' order; a stream of three programs gives three.
        QStringList entries;
        for (const LoadingData& d : rx.states)
            if (!d.count.isEmpty() && (entries.isEmpty() || entries.last() != d.path))
                entries << d.path;
        QStringList expected;
        QStringList unopened;
        for (const QString& e : entries) {
            if (e.endsWith("x.mp4") || e.endsWith(".gone.mp4") || e.endsWith(".m3u8"))
                unopened << e;
            else
                expected << (e.endsWith("three.ts") ? QStringList{e, e, e} : QStringList{e});
        }
        QCOMPARE(pathsOf(rx.items), expected);
        QCOMPARE(QSet<QString>(expected.begin(), expected.end()),
                 (QSet<QString>{root + "/a.mp4", root + "/one/b.mkv", root + "/one/two/three.ts",
                                root + "/one/two/song.mp3",
                                root + QString::fromUtf8("/one/two/Café ünï 视频.mp4")}));
        // Failures: the folder's file without a dot, the given path without one, then what
        // the codec library could not open, in entry order.
        QCOMPARE(rx.finishes.size(), 1);
        const QStringList failed = rx.finishes[0];
        QCOMPARE(failed, QStringList({root + "/one/nodot", "/missing_nodot"}) + unopened);
        QCOMPARE(QSet<QString>(unopened.begin(), unopened.end()),
                 (QSet<QString>{song, song + ".gone.mp4", root + "/one/two/list.m3u8"}));
        QCOMPARE(rx.questions, (QList<QPair<bool, bool>>{qMakePair(false, false)}));
        for (const QString& p : entries)
            QVERIFY2(!p.contains("link"), qPrintable(p));
        qDeleteAll(rx.items);
    }

    // The probe on real discs: format names and the protection bits of the copies.
    void probe_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("encrypted");
        const QString dvd = dvdDir();
        const QString bd = TestMedia::discFixtures("bluray");
        QTest::newRow("dvd folder") << dvd + "/MYFOLDERDVD"
                                    << "DVD" << false;
        QTest::newRow("dvd image") << dvd + "/testdvd.iso"
                                   << "DVD" << false;
        QTest::newRow("protected dvd") << dvd + "/PROTECTEDDVD"
                                       << "DVD" << true;
        QTest::newRow("blu-ray folder") << bd + "/TESTBDFOLDER"
                                        << "Bluray" << false;
        QTest::newRow("aacs blu-ray") << bd + "/AACSBD"
                                      << "Bluray" << true;
    }
    void probe()
    {
        QFETCH(QString, path);
        QFETCH(QString, format);
        QFETCH(bool, encrypted);
        DVDCheckedInfo info;
        QVERIFY(QInfoHelpClass::IsDVDCheckedFile(path, &info));
        QCOMPARE(info.format, format);
        QCOMPARE(info.scramble != 0, encrypted);
        QVERIFY(info.log.startsWith("DVD Check:\r\n    format: " + format + " \r\n"));
        QVERIFY(QInfoHelpClass::IsDVDCheckedFile(path, nullptr));

        // Not a disc: the record keeps what it held.
        DVDCheckedInfo kept = info;
        QVERIFY(!QInfoHelpClass::IsDVDCheckedFile(TestMedia::videoWithAudio("mp4", 1), &kept));
        QCOMPARE(kept.format, info.format);
        QCOMPARE(kept.log, info.log);
    }

    // Disc folders, images and Blu-ray: All Movie with a 3 s filter drops the 2 s title;
    // Main Movie gives the longest; Cancel opens the folder as a file, which fails.
    void discs_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("allTitles"); // items in All Movie with the 3 s filter
        const QString bd = TestMedia::discFixtures("bluray");
        QTest::newRow("dvd folder") << dvdDir() + "/MYFOLDERDVD" << 3;
        QTest::newRow("dvd image") << dvdDir() + "/testdvd.iso" << 3;
        QTest::newRow("blu-ray folder") << bd + "/TESTBDFOLDER" << 1;
    }
    void discs()
    {
        QFETCH(QString, path);
        QFETCH(int, allTitles);
        QDropWidget drop;
        ImportReceiver rx(&drop);

        drop.setDVDFilterInfo({true, true, 3000000, true});
        QVERIFY(rx.run({path}, 240000));
        QCOMPARE(rx.items.size(), allTitles);
        for (ZqVideoConvertItem* item : rx.items) {
            QVERIFY(item);
            QVERIFY2(item->m_duration >= 3000000, qPrintable(QString::number(item->m_duration)));
            QCOMPARE(item->getFilePath(), path);
        }
        QCOMPARE(rx.finishes.last(), QStringList());
        QCOMPARE(rx.questions.last(), qMakePair(true, false));
        unsigned long long longest = 0;
        for (ZqVideoConvertItem* item : rx.items)
            longest = qMax(longest, item->m_duration);
        qDeleteAll(rx.items);
        rx.items.clear();

        drop.setDVDFilterInfo({false, false, 0, false});
        QVERIFY(rx.run({path}, 240000));
        QCOMPARE(rx.items.size(), 1);
        QVERIFY(rx.items[0]);
        QCOMPARE(rx.items[0]->m_duration, longest);
        qDeleteAll(rx.items);
        rx.items.clear();

        if (QFileInfo(path).isDir()) {
            rx.onQuestion = [&](bool, bool) {
                drop.setFilterDVD(true);
                return true;
            };
            QVERIFY(rx.run({path}, 240000));
            QVERIFY(rx.items.isEmpty());
            QCOMPARE(rx.finishes.last(), QStringList{path});
        }
    }

    // A protected copy among plain discs: left out silently when the user cannot decode it.
    void protectedDiscSkipped()
    {
        QDropWidget drop;
        ImportReceiver rx(&drop);
        drop.setDVDFilterInfo({false, false, 0, false});
        rx.onQuestion = [&](bool, bool encrypted) {
            if (encrypted)
                drop.setFilterEncryptDVD(true);
            return true;
        };
        const QString plain = dvdDir() + "/MYFOLDERDVD";
        QVERIFY(rx.run({dvdDir() + "/PROTECTEDDVD", plain}, 240000));
        QCOMPARE(rx.questions, (QList<QPair<bool, bool>>{qMakePair(true, true)}));
        QCOMPARE(pathsOf(rx.items), QStringList{plain});
        QCOMPARE(rx.finishes.last(), QStringList());
        qDeleteAll(rx.items);
    }
};

QTEST_MAIN(TestImportWorkerMedia)
#include "tst_import_worker_media.moc"
