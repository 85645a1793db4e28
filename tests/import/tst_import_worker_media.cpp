// The import worker on real media and disc fixtures through the real codec library and
// item manager.
#include <QtTest>

#include "ImportReceiver.h"
#include "QDropWidget.h"
#include "QInfoHelpClass.h"
#include "TestMedia.h"
#include "ZqVideoConvertItem.h"
#include "ZqVideoConvertManager.h"

#include <QCryptographicHash>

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

// Three programs of one video stream each, in one transport stream.
QString threePrograms()
{
    return TestMedia::fixture("import_three_programs.ts",
                              {"-f",       "lavfi",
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
}

// What an item holds from its probe, cover picture included, as one comparable text.
QString describe(const ZqVideoConvertItem* item)
{
    if (!item)
        return "null";
    QStringList subtitles;
    for (const subltItemInfo* s : item->m_subltList)
        subtitles << QString::fromStdString(s->m_name);
    const QImage cover = item->m_pCoverImage ? *item->m_pCoverImage : QImage();
    const QByteArray pixels(reinterpret_cast<const char*>(cover.constBits()),
                            int(cover.sizeInBytes()));
    return QStringList{item->getFilePath(),
                       item->m_displayName,
                       item->m_containerName,
                       item->m_sourceExt,
                       QString("%1x%2 v%3 a%4")
                           .arg(item->m_width)
                           .arg(item->m_height)
                           .arg(item->m_bHasVideo)
                           .arg(item->m_bHasAudio),
                       QString("program %1 of %2 us, %3 chapters")
                           .arg(item->m_nProgramIndex)
                           .arg(item->m_duration)
                           .arg(item->m_nChapterCount),
                       item->m_audioList.join('|'),
                       subtitles.join('|'),
                       QString("tracks %1/%2/%3")
                           .arg(item->m_videoTracks.size())
                           .arg(item->m_audioTracks.size())
                           .arg(item->m_subtitleTracks.size()),
                       QString("cover %1x%2 %3")
                           .arg(cover.width())
                           .arg(cover.height())
                           .arg(QString::fromLatin1(
                               QCryptographicHash::hash(pixels, QCryptographicHash::Md5).toHex()))}
        .join(" / ");
}

// The last `n` items of the manager, in its order.
QList<ZqVideoConvertItem*> lastListed(int n)
{
    const QList<ZqVideoConvertItem*> all =
        ZqVideoConvertManager::getConvertManagerObject(nullptr)->GetItemList();
    return all.mid(qMax(0, all.size() - n));
}

// A run long enough that the worker probes its files on several threads: the sources of
// folderTree's kinds, each copied three times, with two that do not open between them.
QStringList manyFiles(const QString& root)
{
    const QString three = threePrograms();
    const QStringList sources{TestMedia::videoWithAudio("mp4", 1),
                              TestMedia::videoWithAudio("mkv", 1), TestMedia::audioOnly("mp3", 1),
                              three};
    QStringList files;
    for (int copy = 0; copy < 3; ++copy) {
        for (const QString& source : sources) {
            if (source.isEmpty())
                return {};
            const QString to =
                QString("%1/%2_%3").arg(root).arg(copy).arg(QFileInfo(source).fileName());
            if (!copyTo(source, to))
                return {};
            files << to;
        }
        if (copy == 1) {
            files << root + "/gone.mp4";
            QFile text(root + "/text.mkv");
            if (!text.open(QIODevice::WriteOnly) || text.write("not a video\n") < 0)
                return {};
            files << text.fileName();
        }
    }
    return files;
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
        const QString ts = threePrograms();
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

    // A long run, probed on several threads, gives the items, failures and manager order
    // of the same files loaded one at a time, each item holding the same data.
    void longRunMatchesOneByOne()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QStringList files = manyFiles(dir.path());
        QVERIFY(!files.isEmpty());

        QDropWidget drop;
        ImportReceiver rx(&drop);
        QStringList alone;
        QStringList aloneFailures;
        for (const QString& f : files) {
            QVERIFY(rx.run({f}, 240000));
            for (ZqVideoConvertItem* item : qAsConst(rx.items))
                alone << describe(item);
            aloneFailures << rx.finishes.last();
            rx.items.clear();
        }
        QCOMPARE(alone.size(), 3 * (1 + 1 + 1 + 3));

        QVERIFY(rx.run(files, 240000));
        QStringList together;
        for (ZqVideoConvertItem* item : qAsConst(rx.items))
            together << describe(item);
        QCOMPARE(together, alone);
        QCOMPARE(rx.finishes.last(), aloneFailures);
        QCOMPARE(aloneFailures, (QStringList{dir.path() + "/gone.mp4", dir.path() + "/text.mkv"}));
        // The manager lists them as the rows will show them.
        QCOMPARE(lastListed(rx.items.size()), rx.items);
        // Progress reaches the end on the last entry.
        QCOMPARE(rx.states.last().count, QString("%1/%1").arg(files.size()));
        QCOMPARE(rx.states.last().total, int(files.size()));
        QCOMPARE(rx.states.last().progress, 100.0);
    }

    // A stop or the widget's end in a long run: what arrived came in the manager's order,
    // and nothing comes after.
    void stopInALongRun_data()
    {
        QTest::addColumn<bool>("destroy");
        QTest::newRow("stop") << false;
        QTest::newRow("destroyed") << true;
    }
    void stopInALongRun()
    {
        QFETCH(bool, destroy);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QStringList files = manyFiles(dir.path());
        QVERIFY(!files.isEmpty());
        const int listedBefore =
            ZqVideoConvertManager::getConvertManagerObject(nullptr)->GetItemCount();

        auto* drop = new QDropWidget;
        QObject context; // the receiver, so that a slot may delete the widget
        QList<ZqVideoConvertItem*> items;
        int finishes = 0;
        QObject::connect(
            drop, &QDropWidget::emitRecheckFileFinished, &context,
            [&] {
                if (drop)
                    drop->answerRecheckFile();
            },
            Qt::QueuedConnection);
        QObject::connect(drop, &QDropWidget::emitExecuteFinished, &context, [&] { ++finishes; });
        QObject::connect(drop, &QDropWidget::emitConvertItem, &context,
                         [&](ZqVideoConvertItem* item) {
                             items << item;
                             if (items.size() != 2 || !drop)
                                 return;
                             if (destroy) {
                                 delete drop; // returns once the import's threads are gone
                                 drop = nullptr;
                             } else {
                                 drop->StopTraversalThread();
                             }
                         });
        drop->StartTraversalThread({dir.path()});
        QTRY_VERIFY_WITH_TIMEOUT(finishes == 1 || !drop, 240000);
        // What was queued before the end still arrives; then nothing more.
        QCoreApplication::processEvents();
        QVERIFY(items.size() >= 2);
        QVERIFY(!items.contains(nullptr));
        const int listed =
            ZqVideoConvertManager::getConvertManagerObject(nullptr)->GetItemCount() - listedBefore;
        // The widget's end cuts its signals before the worker sees it: an item may be listed
        // that no row will show, after those that arrived.
        if (destroy)
            QVERIFY2(listed >= items.size(), qPrintable(QString::number(listed)));
        else
            QCOMPARE(listed, items.size());
        QCOMPARE(lastListed(listed).mid(0, items.size()), items);
        delete drop;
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
