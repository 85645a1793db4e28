// The History's row record and model, and the removal of history entries with their
// files: regular files only, inside each entry's own output folder, emptied folders
// removed up to (never including) that folder.
#include <QtTest>

#include <QDomDocument>

#include "QConvertedDlg.h"
#include "QConverterOperate.h"
#include "QMusicChunk.h"
#include "QMusicModel.h"
#include "QVideoSettingXml.h"
#include "TestMedia.h"

namespace
{

// Set at the start of each dispose() row and read by at(), so at() gives useful paths only after
// that.
QString g_root; // the scratch tree of the current case

QString at(const QString& relative)
{
    // An empty name stays empty instead of turning into the root folder with a slash.
    return relative.isEmpty() ? QString() : g_root + "/" + relative;
}

bool makeFile(const QString& path)
{
    // Missing parent folders are made as well, so a row need not list them. The result is true
    // only when all four bytes were accepted.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write("clip") == 4;
}

// Entries as the history writer records them; "-" as the output folder leaves the
// entry without one.
void record(const QString& path, const QString& outFolder)
{
    convertedInfo info;
    info.convertedPath = path;
    // "/" is a placeholder for the writer; the attribute that holds it is taken out of the saved
    // file further down.
    info.preferencePath = outFolder == "-" ? "/" : outFolder;
    info.extend = "mp4";
    QVideoSettingXml::SaveConvertedInfo(&info);
    if (outFolder != "-")
        return;
    QDomDocument doc;
    QFile f(QVideoSettingXml::historyFilePath());
    QVERIFY(f.open(QIODevice::ReadOnly) && doc.setContent(&f));
    // Must be closed first: open() fails on a QFile that is already open, and the write below
    // reuses this object.
    f.close();
    for (QDomElement e = doc.documentElement().firstChildElement(); !e.isNull();
         e = e.nextSiblingElement()) {
        // The path sits on the entry itself, the output folder on its first child element.
        // Matching by path leaves the other entries' folders alone.
        if (e.attribute("Converted_path_") == path)
            e.firstChildElement().removeAttribute("preferencePath_");
    }
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(doc.toByteArray());
}

QStringList historyPaths()
{
    // The history is read with an outside tool, not with the code under test. The text between the
    // quotes is taken raw, so a path with "&" would come back as an entity; the paths used here
    // have none. No match gives an empty list.
    const auto r = TestMedia::run("xmllint", {"--xpath", "//Path_item/@Converted_path_",
                                              QVideoSettingXml::historyFilePath()});
    QStringList paths;
    QRegularExpression attr("Converted_path_=\"([^\"]*)\"");
    auto it = attr.globalMatch(QString::fromUtf8(r.out));
    while (it.hasNext())
        paths << it.next().captured(1);
    return paths;
}

} // namespace

// The first two tests check the row record and the model in memory. dispose() works on real files:
// each row builds a tree, records entries, removes some, then compares the disk, the returned list
// and the history file with what the row expects.
class TestHistoryRows : public QObject
{
    Q_OBJECT

private slots:
    void freshChunk()
    {
        QMusicChunk c;
        for (const std::string& text :
             {c.GetFileSize(),     c.GetFileSuffix(),  c.GetFileName(),   c.GetFilePath(),
              c.GetPlayListName(), c.GetCreateTime(),  c.GetTrackID(),    c.GetArtist(),
              c.GetAlbum(),        c.getAlbumArtist(), c.getComposer(),   c.getComments(),
              c.getGrouping(),     c.GetGenre(),       c.GetImage(),      c.GetYear(),
              c.GetTrack(),        c.GetLyrics(),      c.getPlayTime(),   c.GetPathMd5(),
              c.getSeason(),       c.getCover(),       c.getResolution(), c.getFormat(),
              c.getItemImage(),    c.GetTitle()})
            QVERIFY(text.empty());
        QCOMPARE(c.getTrackNumber() + c.getTrackCount() + c.getDiscNumber() + c.getDiscCount(), 0u);
        QVERIFY(!c.getDrmProtected() && !c.getIdentifyState());
        QCOMPARE(c.GetImageLen(), 0);
        // This is 2^64 - 1, all bits set, so an unset time can be told from a real length of 0.
        QCOMPARE(c.GetAudioTime(), quint64(18446744073709551615ULL));
        QVERIFY(!c.isDeleted());
        QVERIFY(c.getColumnEnable(0) && c.getColumnEnable(31));
        // Setting through the base reference and reading through the record shows that both see
        // the same image fields; a second copy in the derived class would leave c with its old
        // values.
        IBaseChunk& base = c; // the record's own image fields answer through the base
        base.setImage("cover.png");
        base.SetImageLen(7);
        QCOMPARE(c.GetImage(), std::string("cover.png"));
        QCOMPARE(c.GetImageLen(), 7);
    }

    // What each column shows, by role; texts are UTF-8.
    void model()
    {
        // The model is handed the address of this vector, which points at chunks on the stack. All
        // are declared before the model, so they are destroyed after it.
        std::vector<IBaseChunk*> rows;
        QMusicChunk titled, untitled;
        titled.SetTitle("Ünïcödé 名前");
        titled.SetFileName("movie.final");
        titled.setPlayTime("00:01:02");
        titled.SetResolution("1920*1080");
        titled.SetFormat("MKV");
        titled.SetFileSize("1.5 MB");
        untitled.SetFileName("movie.final");
        rows = {&titled, &untitled};
        QMusicModel m;
        m.setHeaderList(QConvertedDlg::getHeaderData());
        m.setDatas(&rows);
        QCOMPARE(m.columnCount(), 6);
        QCOMPARE(m.rowCount(), 2);
        // The record stores bytes, so the expected title is built with fromUtf8() to compare
        // letters, not bytes.
        const QStringList row0{QString::fromUtf8("Ünïcödé 名前"), "00:01:02", "1920*1080", "MKV",
                               "1.5 MB"};
        for (int c = 0; c < 5; ++c)
            QCOMPARE(m.index(0, c).data().toString(), row0[c]);
        // Without a title the file name is shown whole; ".final" is not cut off as if it were a
        // suffix.
        QCOMPARE(m.index(1, 0).data().toString(), QString("movie.final"));
        // The sixth column has no text at all, an invalid value and not an empty string, yet it
        // still gets the size hint below.
        QVERIFY(!m.index(0, 5).data().isValid());
        for (int c = 0; c < 6; ++c)
            QCOMPARE(m.index(0, c).data(Qt::SizeHintRole).toSize(), QSize(50, 50));
        const QFont font = m.index(0, 2).data(Qt::FontRole).value<QFont>();
        QCOMPARE(font.family(), QString("Tahoma"));
        QCOMPARE(font.pixelSize(), 12);
        QVERIFY(!m.index(0, 0).data(Qt::CheckStateRole).isValid());
        QVERIFY(!m.index(0, 0).data(Qt::BackgroundRole).isValid());
        // The pointer is turned into IBaseChunk before void, because a void pointer must be cast
        // back to the type it came from, and a base part need not start at the object's own
        // address.
        QCOMPARE(m.index(1, 3).data(Qt::UserRole).value<void*>(),
                 static_cast<void*>(static_cast<IBaseChunk*>(&untitled)));
        QCOMPARE(m.index(0, 4).data(Qt::EditRole).toBool(), true);
        QCOMPARE(m.headerData(2, Qt::Horizontal).toString(), QString("Reslution"));
        QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);
        m.refreshData(1, 3);
        QCOMPARE(changed.size(), 1);
        // Both corners are the same index, so a view repaints one cell and not the row.
        QCOMPARE(changed[0][0].toModelIndex(), m.index(1, 3));
        QCOMPARE(changed[0][1].toModelIndex(), m.index(1, 3));
    }

    // One case a row: the tree made, the entries recorded (path | output folder), what is
    // removed in which mode, and what must be gone, must survive, is reported as kept
    // and stays in the history afterwards.
    void dispose_data()
    {
        // Tree items are "f:" for a file, "d:" for a folder and "l:link>target" for a symbolic
        // link, with the target relative to the link's own folder. Entries are "path|output
        // folder", with "-" for none recorded. In the rows below, mode 1 leaves the files and mode
        // 2 deletes them.
        QTest::addColumn<QStringList>("tree");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QStringList>("remove");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("gone");
        QTest::addColumn<QStringList>("survive");
        QTest::addColumn<QStringList>("kept");
        QTest::addColumn<QStringList>("history");

        // The entry leaves the history while the file stays, and the file is not reported: "kept"
        // is for files that a deletion had to leave.
        QTest::newRow("move keeps every file")
            << QStringList{"f:out/a/c.mp4"} << QStringList{"out/a/c.mp4|out"}
            << QStringList{"out/a/c.mp4"} << 1 << QStringList{} << QStringList{"out/a/c.mp4"}
            << QStringList{} << QStringList{};
        // The folder is recorded with a trailing slash, which must not shift the boundary: b and a
        // go, while out stays although it is now empty.
        QTest::newRow("nested only file: folders up to the output folder")
            << QStringList{"f:out/a/b/c.mp4", "f:side.txt"} << QStringList{"out/a/b/c.mp4|out/"}
            << QStringList{"out/a/b/c.mp4"} << 2 << QStringList{"out/a/b/c.mp4", "out/a/b", "out/a"}
            << QStringList{"out", "side.txt"} << QStringList{} << QStringList{};
        // After the clip goes, b still holds .hidden. The climb ends there, so a, which still
        // holds b, is not touched either.
        QTest::newRow("a folder holding a hidden file stays, and so does its parent")
            << QStringList{"f:out/a/b/c.mp4", "f:out/a/b/.hidden"}
            << QStringList{"out/a/b/c.mp4|out"} << QStringList{"out/a/b/c.mp4"} << 2
            << QStringList{"out/a/b/c.mp4"} << QStringList{"out/a/b/.hidden", "out/a"}
            << QStringList{} << QStringList{};
        QTest::newRow("a sibling keeps the folder")
            << QStringList{"f:out/a/c.mp4", "f:out/a/d.mp4"}
            << QStringList{"out/a/c.mp4|out", "out/a/d.mp4|out"} << QStringList{"out/a/c.mp4"} << 2
            << QStringList{"out/a/c.mp4"} << QStringList{"out/a/d.mp4"} << QStringList{}
            << QStringList{"out/a/d.mp4"};
        // The file is kept and reported, yet its entry goes: a refused deletion does not hold the
        // entry in the history.
        QTest::newRow("an entry outside its output folder is kept")
            << QStringList{"f:home/Documents/x.mp4", "d:out"}
            << QStringList{"home/Documents/x.mp4|out"} << QStringList{"home/Documents/x.mp4"} << 2
            << QStringList{} << QStringList{"home/Documents/x.mp4", "home/Documents", "out"}
            << QStringList{"home/Documents/x.mp4"} << QStringList{};
        // As text this path starts with the output folder, but out/a/../../home/x.mp4 resolves to
        // home/x.mp4. A comparison of unresolved strings would delete it. It is reported in the
        // spelling it was passed in.
        QTest::newRow("a climb out through \"..\" is outside")
            << QStringList{"f:home/x.mp4", "d:out/a"} << QStringList{"out/a/../../home/x.mp4|out"}
            << QStringList{"out/a/../../home/x.mp4"} << 2 << QStringList{}
            << QStringList{"home/x.mp4", "out/a"} << QStringList{"out/a/../../home/x.mp4"}
            << QStringList{};
        // Resolving the link gives out/real.mp4, which is inside, so the folder check alone would
        // let it through. The link itself has to be recognised before it is resolved.
        QTest::newRow("a link whose target is inside: neither goes")
            << QStringList{"f:out/real.mp4", "l:out/link.mp4>real.mp4"}
            << QStringList{"out/link.mp4|out"} << QStringList{"out/link.mp4"} << 2 << QStringList{}
            << QStringList{"out/real.mp4", "out/link.mp4"} << QStringList{"out/link.mp4"}
            << QStringList{};
        // From out/s the target climbs two levels to the scratch root and then into home, so
        // following the link would delete a file outside.
        QTest::newRow("a link whose target is outside: neither goes")
            << QStringList{"f:home/t.mp4", "l:out/s/link.mp4>../../home/t.mp4"}
            << QStringList{"out/s/link.mp4|out"} << QStringList{"out/s/link.mp4"} << 2
            << QStringList{} << QStringList{"home/t.mp4", "out/s/link.mp4", "out/s"}
            << QStringList{"out/s/link.mp4"} << QStringList{};
        // x.mp4 is a regular file and the last part of its path is no link; only resolving the
        // folders before it shows that it lives in home/v.
        QTest::newRow("a file under a linked folder that leads out")
            << QStringList{"f:home/v/x.mp4", "l:out/lnk>../home/v"}
            << QStringList{"out/lnk/x.mp4|out"} << QStringList{"out/lnk/x.mp4"} << 2
            << QStringList{} << QStringList{"home/v/x.mp4", "out/lnk"}
            << QStringList{"out/lnk/x.mp4"} << QStringList{};
        // Here out is itself a link to real. Both sides have to be resolved: real/a/c.mp4 lies
        // inside real, so it goes with its folder a, and the climb ends at real. Resolving one
        // side alone would make the file look foreign.
        QTest::newRow("the output folder reached through a link bounds the climb")
            << QStringList{"f:real/a/c.mp4", "l:out>real"} << QStringList{"out/a/c.mp4|out"}
            << QStringList{"out/a/c.mp4"} << 2 << QStringList{"real/a/c.mp4", "real/a"}
            << QStringList{"real", "out"} << QStringList{} << QStringList{};
        QTest::newRow("a folder named as an entry is not deleted")
            << QStringList{"f:out/dir.mp4/inner.mp4"} << QStringList{"out/dir.mp4|out"}
            << QStringList{"out/dir.mp4"} << 2 << QStringList{}
            << QStringList{"out/dir.mp4/inner.mp4"} << QStringList{"out/dir.mp4"} << QStringList{};
        // With "-" the entry has no folder of its own, so the converter path set in dispose(),
        // cur, takes over as the boundary and is itself spared.
        QTest::newRow("no output folder recorded: the current one bounds it")
            << QStringList{"f:cur/a/c.mp4"} << QStringList{"cur/a/c.mp4|-"}
            << QStringList{"cur/a/c.mp4"} << 2 << QStringList{"cur/a/c.mp4", "cur/a"}
            << QStringList{"cur"} << QStringList{} << QStringList{};
        QTest::newRow("no output folder recorded, outside the current one")
            << QStringList{"f:out/c.mp4", "d:cur"} << QStringList{"out/c.mp4|-"}
            << QStringList{"out/c.mp4"} << 2 << QStringList{} << QStringList{"out/c.mp4"}
            << QStringList{"out/c.mp4"} << QStringList{};
        // "gone" is not made by the tree, so it cannot be resolved, and the file cannot be shown
        // to lie inside it. An unresolved folder must count as a refusal, not as no limit.
        QTest::newRow("a recorded output folder that is gone keeps the file")
            << QStringList{"f:other/c.mp4"} << QStringList{"other/c.mp4|gone"}
            << QStringList{"other/c.mp4"} << 2 << QStringList{} << QStringList{"other/c.mp4"}
            << QStringList{"other/c.mp4"} << QStringList{};
        // The first name is one file called a\b.mp4 directly in out. Turning the backslash into
        // "/" would give out/a/b.mp4, the other entry, and delete the wrong file.
        QTest::newRow("\"\\\" is a name character: only that file and entry go")
            << QStringList{"f:out/a\\b.mp4", "f:out/a/b.mp4"}
            << QStringList{"out/a\\b.mp4|out", "out/a/b.mp4|out"} << QStringList{"out/a\\b.mp4"}
            << 2 << QStringList{"out/a\\b.mp4"} << QStringList{"out/a/b.mp4"} << QStringList{}
            << QStringList{"out/a/b.mp4"};
        // There is nothing to delete, so nothing is reported as kept, and the empty folder a is
        // left in place: folders are cleared only after a file was removed from them.
        QTest::newRow("a file already gone: the entry goes")
            << QStringList{"d:out/a"} << QStringList{"out/a/c.mp4|out"}
            << QStringList{"out/a/c.mp4"} << 2 << QStringList{} << QStringList{"out/a"}
            << QStringList{} << QStringList{};
        QTest::newRow("nothing to remove")
            << QStringList{"f:out/c.mp4"} << QStringList{"out/c.mp4|out"} << QStringList{} << 2
            << QStringList{} << QStringList{"out/c.mp4"} << QStringList{}
            << QStringList{"out/c.mp4"};
    }
    void dispose()
    {
        QFETCH(QStringList, tree);
        QFETCH(QStringList, entries);
        QFETCH(QStringList, remove);
        QFETCH(int, mode);
        QFETCH(QStringList, gone);
        QFETCH(QStringList, survive);
        QFETCH(QStringList, kept);
        QFETCH(QStringList, history);

        // Static, so the number goes on from row to row and each row gets a folder of its own.
        static int round = 0;
        g_root = TestMedia::scratchDir(QString("dispose-%1").arg(++round));
        // Files left by an earlier run would keep folders from becoming empty, so the tree starts
        // from nothing.
        QDir(g_root).removeRecursively();
        QVERIFY(QDir().mkpath(g_root));
        // canonicalFilePath() returns an empty string for a path that does not exist, so this
        // comes after mkpath(). It removes links in the scratch path itself, leaving those made by
        // the row as the only ones in play.
        g_root = QFileInfo(g_root).canonicalFilePath();
        // The history file is shared by all rows; entries of the previous row would show up in the
        // last comparison.
        QFile::remove(QVideoSettingXml::historyFilePath());
        // This sets the path without making the folder; cur exists only in rows whose tree names
        // it.
        QConverterOperate::setConverterPath(at("cur") + "/");
        for (const QString& item : tree) {
            const QString path = item.mid(2);
            if (item.startsWith("f:")) {
                QVERIFY(makeFile(at(path)));
            } else if (item.startsWith("d:")) {
                QVERIFY(QDir().mkpath(at(path)));
            } else {
                const QString link = at(path.section('>', 0, 0));
                QDir().mkpath(QFileInfo(link).path());
                // The target is passed as written, without at(), so it is stored relative to the
                // link's folder: "real.mp4" for out/link.mp4 means out/real.mp4.
                QVERIFY(QFile::link(path.section('>', 1), link));
            }
        }
        for (const QString& e : entries) {
            const QString folder = e.section('|', 1);
            // "-" is the marker record() looks for and must reach it unchanged; at() would turn it
            // into a path.
            record(at(e.section('|', 0, 0)), folder == "-" ? folder : at(folder));
        }
        QStringList paths;
        for (const QString& p : remove)
            paths << at(p);

        const QStringList reported = QConvertedDlg::disposeFile(paths, mode);

        // exists() follows links and is false for a dangling one, so isSymLink() is asked as well:
        // a link whose target has gone still counts as there.
        for (const QString& p : gone)
            QVERIFY2(!QFileInfo(at(p)).exists() && !QFileInfo(at(p)).isSymLink(), qPrintable(p));
        for (const QString& p : survive)
            QVERIFY2(QFileInfo(at(p)).exists() || QFileInfo(at(p)).isSymLink(), qPrintable(p));
        QStringList keptAbs;
        for (const QString& p : kept)
            keptAbs << at(p);
        // The reported paths must be the same strings that were passed in, absolute but not
        // resolved.
        QCOMPARE(reported, keptAbs);
        QStringList historyAbs;
        for (const QString& p : history)
            historyAbs << at(p);
        QCOMPARE(historyPaths(), historyAbs);
    }
};

QTEST_MAIN(TestHistoryRows)
#include "tst_history_rows.moc"
