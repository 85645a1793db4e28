/*
 * Tests the XML store behind the program's settings, per-format encoder values and conversion
 * history, mostly by calling QVideoSettingXml and then checking the file on disk with xmllint or
 * byte for byte. The tests share the store's three files, so init() deletes them, and any damaged
 * copies, before each test. One test needs a second process that saves without pause until it is
 * killed. This same executable plays that part when started with --hammer-settings, which main()
 * checks before Qt Test sees the arguments.
 */
#include "DataHomeRestore.h"
#include "FullDisk.h"
#include "QConverterOperate.h"
#include "QIAnyUtil.h"
#include "QVideoSettingXml.h"
#include "SettingsStoreEvents.h"
#include "TestMedia.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

namespace
{
// Reads back what the store wrote with an independent XML tool.
QString xpath(const QString& file, const QString& expr)
{
    // Wrapping the expression in string() turns a count, a name or an attribute alike into plain
    // text. A node that does not exist gives an empty string, just as an empty attribute does, so
    // tests that must tell them apart ask for count() instead.
    const auto r = TestMedia::run("xmllint", {"--xpath", "string(" + expr + ")", file});
    // xmllint ends its output with a newline, which trimmed() removes. Spaces at either end of the
    // stored value go with it, so such values cannot be checked through this helper.
    return QString::fromUtf8(r.out).trimmed();
}

bool wellFormed(const QString& file)
{
    return TestMedia::run("xmllint", {"--noout", file}).exitCode == 0;
}

QByteArray readAll(const QString& path)
{
    // A file that cannot be opened gives an empty array, the same as an empty file. Tests that
    // care about the difference check QFile::exists() as well.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // When this check fails, QVERIFY marks the running test as failed but returns from this helper
    // alone; the calling test goes on with its next line.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The contents of the damaged copies kept beside `path`, oldest first.
QByteArrayList damaged(const QString& path)
{
    // The age order comes from sorting by name, so it holds as long as the text after ".bad-"
    // sorts by the time the copy was made.
    const QFileInfo fi(path);
    QByteArrayList copies;
    for (const QString& name :
         fi.dir().entryList({fi.fileName() + ".bad-*"}, QDir::Files, QDir::Name))
        copies << readAll(fi.dir().filePath(name));
    return copies;
}

void removeDamaged(const QString& path)
{
    const QFileInfo fi(path);
    for (const QString& name : fi.dir().entryList({fi.fileName() + ".bad-*"}, QDir::Files))
        QFile::remove(fi.dir().filePath(name));
}

QString settings()
{
    return QVideoSettingXml::settingsFilePath();
}
QString formats()
{
    return QVideoSettingXml::formatSettingsFilePath();
}
QString history()
{
    return QVideoSettingXml::historyFilePath();
}

convertedInfo record(const QString& path, const QString& size)
{
    // Fields not set here, such as title, album and preferencePath, keep their defaults;
    // historySaveUpdatesInPlace relies on the text ones reading back empty. The artist holds & and
    // < so that each saved record also exercises XML escaping.
    convertedInfo info;
    info.convertedPath = path;
    info.imgPath = "/img.png";
    info.resolution = "320*240";
    info.time = "00:00:02";
    info.size = size;
    info.extend = "mp4";
    info.artist = "Someone & Co <x>";
    info.format = "MP4";
    return info;
}
} // namespace

// Qt Test runs the private slots as tests in the order declared here. It treats two kinds of name
// specially: init() runs before every test and every data row, and a slot ending in _data supplies
// the rows for the test of the same name.
class TestSettings : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void firstReadCreatesFileAndGroup();
    void writesNeedAGroup();
    void missingOrEmptyAttributeGivesCallersDefault();
    void valuesRoundTripEscaped();
    void firstOfDuplicateGroupsAndCaseSensitivity();
    void corruptFileKeptAsBad();
    void unreadableFileGivesDefaults();
    void keyTableDefaults();
    void savesSurviveKill();
    void readsLeaveTheFileAsItIs();
    void readsFollowChangesOnDisk();
    void heldSavesWaitForWriteHeld();
    void failedSaveReportedOnce_data();
    void failedSaveReportedOnce();

    void formatValuesUpdateInPlace();
    void formatValuesReadBack();
    void qualityType();

    void historySaveUpdatesInPlace();
    void historyRecordsOutputFolder();
    void historyNewFileFlipsOnce();
    void historyDropsMissingFiles();
    void historyDeleteAndSlashes();
    void historyCorruptKept();

    void languageList();
    void olderListSplitting();
};

void TestSettings::init()
{
    // The paths are asked for afresh each time because they can follow the environment, which
    // failedSaveReportedOnce changes. QFile::remove() does not delete a folder, so a test that
    // puts a folder at one of these paths has to remove it itself.
    for (const QString& f : {settings(), formats(), history()}) {
        QFile::remove(f);
        removeDamaged(f);
    }
}

void TestSettings::firstReadCreatesFileAndGroup()
{
    QVERIFY(!QFile::exists(settings()));
    // Reading is what creates a group: when the group is absent, the caller's default is returned
    // and also stored, in a new file if need be. SetItemValue relies on this, since it does not
    // create groups.
    QCOMPARE(QVideoSettingXml::GetItemValue("CLOSE_ITEM", "bIsCloseDlg", "Y"), QString("Y"));
    QVERIFY(wellFormed(settings()));
    QCOMPARE(xpath(settings(), "name(/*)"), QString("ROOTITEM"));
    QCOMPARE(xpath(settings(), "count(/ROOTITEM/*)"), QString("1"));
    // One attribute in all: the new group holds the key that was asked for and no other keys of
    // that group.
    QCOMPARE(xpath(settings(), "count(/ROOTITEM/CLOSE_ITEM/@*)"), QString("1"));
    QCOMPARE(xpath(settings(), "/ROOTITEM/CLOSE_ITEM/@bIsCloseDlg"), QString("Y"));
    // No declaration and no byte-order mark.
    QVERIFY(readAll(settings()).startsWith("<ROOTITEM>"));

    // A second group is appended after the first.
    QCOMPARE(QVideoSettingXml::GetItemValue("REMIND_ITEM", "isShowRemind", "Y"), QString("Y"));
    QCOMPARE(xpath(settings(), "name(/ROOTITEM/*[2])"), QString("REMIND_ITEM"));
}

void TestSettings::writesNeedAGroup()
{
    // No file: the write is dropped and creates nothing.
    QVideoSettingXml::SetItemValue("CLOSE_ITEM", "bIsCloseDlg", "N");
    QVERIFY(!QFile::exists(settings()));

    QVideoSettingXml::GetItemValue("CLOSE_ITEM", "bIsCloseDlg", "Y");
    const QByteArray before = readAll(settings());
    // The file exists now but this group does not, so the write is still dropped. Comparing the
    // bytes shows that the file was not even laid out anew.
    QVideoSettingXml::SetItemValue("DVD_Setting_Item", "IsAllMovie", "N");
    QCOMPARE(readAll(settings()), before);
    QCOMPARE(xpath(settings(), "count(/ROOTITEM/DVD_Setting_Item)"), QString("0"));

    // A group that exists takes new attributes and replaced values.
    QVideoSettingXml::SetItemValue("CLOSE_ITEM", "bIsCloseDlg", "N");
    QVideoSettingXml::SetItemValue("CLOSE_ITEM", "extra", "1");
    QCOMPARE(xpath(settings(), "/ROOTITEM/CLOSE_ITEM/@bIsCloseDlg"), QString("N"));
    QCOMPARE(xpath(settings(), "/ROOTITEM/CLOSE_ITEM/@extra"), QString("1"));
    QCOMPARE(QVideoSettingXml::GetItemValue("CLOSE_ITEM", "bIsCloseDlg", "Y"), QString("N"));
}

void TestSettings::missingOrEmptyAttributeGivesCallersDefault()
{
    // This read creates the group with IsAllMovie, so the reads below meet a group that exists but
    // lacks the attribute.
    QVideoSettingXml::GetItemValue("DVD_Setting_Item", "IsAllMovie", "Y");
    QCOMPARE(QVideoSettingXml::GetItemValue("DVD_Setting_Item", "IsMuteFilter", "Y"), QString("Y"));
    // Asking again with another default shows that the first answer was not stored. Had "Y" been
    // written by the read above, this one would return "Y" instead of "N".
    QCOMPARE(QVideoSettingXml::GetItemValue("DVD_Setting_Item", "IsMuteFilter", "N"), QString("N"));
    QCOMPARE(xpath(settings(), "count(/ROOTITEM/DVD_Setting_Item/@IsMuteFilter)"), QString("0"));

    // An empty stored value counts as missing when read, so the caller's "3000000" comes back. The
    // attribute in the file is not replaced by that default.
    QVideoSettingXml::SetItemValue("DVD_Setting_Item", "TimeLength", "");
    QCOMPARE(QVideoSettingXml::GetItemValue("DVD_Setting_Item", "TimeLength", "3000000"),
             QString("3000000"));
    QCOMPARE(xpath(settings(), "/ROOTITEM/DVD_Setting_Item/@TimeLength"), QString());
}

void TestSettings::valuesRoundTripEscaped()
{
    // The group has to exist before SetItemValue will store anything in it; the default given here
    // is replaced two lines below.
    QVideoSettingXml::GetItemValue("OutPut_path", "path_value", "/x/");
    // Holds the characters that XML must escape in an attribute, both kinds of quote and a
    // non-ASCII letter. The value has to survive both an independent parser and the store's own
    // reader.
    const QString tricky = QString::fromUtf8("/home/ü/A & B <\"quoted\"> 'x'/Converted/");
    QVideoSettingXml::SetItemValue("OutPut_path", "path_value", tricky);
    QVERIFY(wellFormed(settings()));
    QCOMPARE(xpath(settings(), "/ROOTITEM/OutPut_path/@path_value"), tricky);
    QCOMPARE(QVideoSettingXml::GetItemValue("OutPut_path", "path_value", "/x/"), tricky);
}

void TestSettings::firstOfDuplicateGroupsAndCaseSensitivity()
{
    writeFile(settings(), "<ROOTITEM>\n    <!-- note -->\n    <G a=\"first\"/>\n"
                          "    <G a=\"second\"/>\n</ROOTITEM>\n");
    QCOMPARE(QVideoSettingXml::GetItemValue("G", "a", "d"), QString("first"));
    // Writing must pick the same one of two equal groups as reading does, the first. Otherwise a
    // saved value would not be the one read back.
    QVideoSettingXml::SetItemValue("G", "a", "changed");
    QCOMPARE(xpath(settings(), "/ROOTITEM/G[1]/@a"), QString("changed"));
    QCOMPARE(xpath(settings(), "/ROOTITEM/G[2]/@a"), QString("second"));
    // Another letter case is another key: a new group with the reader's default.
    QCOMPARE(QVideoSettingXml::GetItemValue("g", "a", "d"), QString("d"));
    // Group G exists but has no attribute "A", so this gives the default without storing it,
    // whereas the read of group "g" above added a whole new group.
    QCOMPARE(QVideoSettingXml::GetItemValue("G", "A", "d2"), QString("d2"));
    QCOMPARE(xpath(settings(), "count(/ROOTITEM/g)"), QString("1"));
}

void TestSettings::corruptFileKeptAsBad()
{
    // Not well-formed in two ways: CLOSE_ITEM is never closed and the last tag lacks its ">". The
    // store must not salvage the "N" from it.
    const QByteArray garbage = "<ROOTITEM><CLOSE_ITEM bIsCloseDlg=\"N\"></ROOTITEM";
    writeFile(settings(), garbage);
    QCOMPARE(QVideoSettingXml::GetItemValue("REMIND_ITEM", "isShowRemind", "Y"), QString("Y"));
    QCOMPARE(damaged(settings()), QByteArrayList{garbage});
    // The new file holds just the group that was asked for; nothing is carried over from the
    // damaged one.
    QCOMPARE(xpath(settings(), "count(/ROOTITEM/*)"), QString("1"));
    QCOMPARE(xpath(settings(), "name(/ROOTITEM/*)"), QString("REMIND_ITEM"));

    // A corrupt file met by a write is kept too, beside the first; the write is dropped.
    writeFile(settings(), "not xml");
    QVideoSettingXml::SetItemValue("REMIND_ITEM", "isShowRemind", "N");
    // Two copies are expected in the order they were made, so a second damaged file must not
    // overwrite the first copy. The extra parentheses keep the macro from splitting its arguments
    // at the comma inside the braces.
    QCOMPARE(damaged(settings()), (QByteArrayList{garbage, "not xml"}));
    // A result of "0" also shows that a well-formed file now stands at the path, since xmllint
    // prints no number for a missing or broken one.
    QCOMPARE(xpath(settings(), "count(/ROOTITEM/*)"), QString("0"));

    // An empty file simply starts afresh.
    removeDamaged(settings());
    writeFile(settings(), "");
    QCOMPARE(QVideoSettingXml::GetItemValue("CLOSE_ITEM", "bIsCloseDlg", "Y"), QString("Y"));
    QVERIFY(damaged(settings()).isEmpty());
    QCOMPARE(xpath(settings(), "/ROOTITEM/CLOSE_ITEM/@bIsCloseDlg"), QString("Y"));
}

void TestSettings::unreadableFileGivesDefaults()
{
    // A folder in the file's place cannot be opened as a file, even by root.
    QVERIFY(QDir().mkpath(settings()));
    QCOMPARE(QVideoSettingXml::GetItemValue("CLOSE_ITEM", "bIsCloseDlg", "Y"), QString("Y"));
    QVideoSettingXml::SetItemValue("CLOSE_ITEM", "bIsCloseDlg", "N");
    // The write above is lost, not kept in memory: the default "Y" comes back, not "N". This
    // differs from a save that fails on a readable file, which failedSaveReportedOnce covers.
    QCOMPARE(QVideoSettingXml::GetItemValue("CLOSE_ITEM", "bIsCloseDlg", "Y"), QString("Y"));
    QVERIFY(QDir(settings()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    // init() cannot remove a folder with QFile::remove(), so leaving it here would block the
    // settings file for the tests that follow.
    QVERIFY(QDir().rmdir(settings()));
}

void TestSettings::keyTableDefaults()
{
    // This overload takes a single key that brings its own group, attribute and default, so
    // callers need not repeat the default.
    QCOMPARE(QVideoSettingXml::GetItemValue(SettingKeys::IsMuteFilter), QString("Y"));
    QCOMPARE(QVideoSettingXml::GetItemValue(SettingKeys::FormatCate), QString("General Video"));
    QCOMPARE(QVideoSettingXml::GetItemValue(SettingKeys::FormatId), QString("4000"));
    QCOMPARE(QVideoSettingXml::GetItemValue(SettingKeys::OutPutPath),
             QIAnyUtil::getDocumentPath() + "/Converted/");
    QVideoSettingXml::SetItemValue(SettingKeys::FormatId, "1136");
    QCOMPARE(xpath(settings(), "/ROOTITEM/FormatSet/@Format_ID"), QString("1136"));
    // Both keys live in the FormatSet group. The first read of FormatCate created it with that
    // key's default, and writing FormatId next to it must leave that value alone.
    QCOMPARE(xpath(settings(), "/ROOTITEM/FormatSet/@Format_cate"), QString("General Video"));
}

void TestSettings::savesSurviveKill()
{
    // Creates the group the child process writes to. Without it each of the child's saves would be
    // dropped and the test would prove nothing.
    QVideoSettingXml::GetItemValue("CLOSE_ITEM", "bIsCloseDlg", "Y");
    // Pad the file so that each save takes a while.
    for (int i = 0; i < 200; ++i)
        QVideoSettingXml::GetItemValue(QString("PAD_%1").arg(i), "v", QString(200, 'p'));
    for (int round = 0; round < 8; ++round) {
        QProcess writer;
        // The child's output goes to this process's own streams, so its messages show up in the
        // test log.
        writer.setProcessChannelMode(QProcess::ForwardedChannels);
        writer.start(QCoreApplication::applicationFilePath(), {"--hammer-settings"});
        QVERIFY(writer.waitForStarted(TestMedia::childWaitMs(30000)));
        // Waits between 150 and 349 ms, so that the kill lands at a different point of a save in
        // each round.
        QTest::qWait(150 + QRandomGenerator::global()->bounded(200));
        writer.kill();
        // The child must be gone before the file is examined, or the checks could race with a save
        // still under way.
        writer.waitForFinished();
        QVERIFY2(wellFormed(settings()), qPrintable(QString("round %1").arg(round)));
        // The 200 PAD_ groups plus CLOSE_ITEM make 201. A smaller number would mean that a
        // half-written file had replaced the whole one.
        QCOMPARE(xpath(settings(), "count(/ROOTITEM/*)"), QString("201"));
        const QString v = xpath(settings(), "/ROOTITEM/CLOSE_ITEM/@bIsCloseDlg");
        // "Y" is allowed because the child may be killed before its first save is complete in the
        // first round; later values are the "W" followed by a number that hammerSettings() writes.
        QVERIFY2(v == "Y" || v.startsWith("W"), qPrintable(v));
    }
}

void TestSettings::readsLeaveTheFileAsItIs()
{
    // Laid out by hand: reading it, or writing what it already holds, must not lay it out anew.
    const QByteArray hand = "<ROOTITEM>\n  <!-- kept -->\n  <CLOSE_ITEM   bIsCloseDlg='N' />\n"
                            "  <Screenshots IMG_SUFFIX=\"PNG\"/>\n</ROOTITEM>\n";
    writeFile(settings(), hand);
    const QByteArray formatsHand = "<ROOTITEM><FORMAT_ Format_ID='a' Format_QualityType='0'>"
                                   "<Format_Custom V_Encoder='H264'/></FORMAT_></ROOTITEM>";
    writeFile(formats(), formatsHand);
    // The second pass repeats the calls on a store that has already read both files, so that
    // neither the first read nor a later one may touch them.
    for (int pass = 0; pass < 2; ++pass) {
        QCOMPARE(QVideoSettingXml::GetItemValue("CLOSE_ITEM", "bIsCloseDlg", "Y"), QString("N"));
        // The group exists but this attribute does not, so the default is returned and nothing is
        // added to the file.
        QCOMPARE(QVideoSettingXml::GetItemValue("CLOSE_ITEM", "other", "d"), QString("d"));
        QCOMPARE(QVideoSettingXml::getCaptureImgSuffix(), QString("PNG"));
        // Setting the value already stored must skip the save. A save would lose the odd spacing
        // and the single quotes that the byte comparison below looks for.
        QVideoSettingXml::SetItemValue("CLOSE_ITEM", "bIsCloseDlg", "N");
        QVideoSettingXml::setCaptureImgSuffix("PNG");
        const QualitySet* set = QVideoSettingXml::GetDefaultFormat("a");
        QVERIFY(set);
        QCOMPARE(set->VEncoder, QString("H264"));
        QCOMPARE(QVideoSettingXml::GetQualityType("a", 2), 0);
        QCOMPARE(readAll(settings()), hand);
        QCOMPARE(readAll(formats()), formatsHand);
    }
}

void TestSettings::readsFollowChangesOnDisk()
{
    // Another copy of the program, or a hand, may change the files between two reads; the
    // change is read at once, even when the file keeps its size.
    QCOMPARE(QVideoSettingXml::GetItemValue("G", "a", "1"), QString("1"));
    const QByteArray first = readAll(settings());
    QVERIFY(first.contains("a=\"1\""));
    // Each step swaps one digit for another, so the file keeps its length and a check of the size
    // alone would miss the change. Both steps start from the first contents, where a is "1".
    for (const char* v : {"2", "3"}) {
        QByteArray changed = first;
        writeFile(settings(), changed.replace("a=\"1\"", QByteArray("a=\"") + v + "\""));
        QCOMPARE(QVideoSettingXml::GetItemValue("G", "a", "d"), QString(v));
    }
    // A write after such a change keeps it.
    QVideoSettingXml::SetItemValue("G", "b", "x");
    QCOMPARE(xpath(settings(), "/ROOTITEM/G/@a"), QString("3"));
    QCOMPARE(xpath(settings(), "/ROOTITEM/G/@b"), QString("x"));
    // A value written by the store itself is read back, and so is a group first read after it.
    QVideoSettingXml::SetItemValue("G", "a", "4");
    QCOMPARE(QVideoSettingXml::GetItemValue("G", "a", "d"), QString("4"));
    QCOMPARE(QVideoSettingXml::GetItemValue("H", "c", "5"), QString("5"));
    QCOMPARE(QVideoSettingXml::GetItemValue("G", "b", "d"), QString("x"));
    QCOMPARE(xpath(settings(), "/ROOTITEM/H/@c"), QString("5"));
    // A removed file starts afresh with the reader's default.
    QVERIFY(QFile::remove(settings()));
    QCOMPARE(QVideoSettingXml::GetItemValue("G", "a", "d"), QString("d"));
    QCOMPARE(xpath(settings(), "/ROOTITEM/G/@a"), QString("d"));

    const QByteArray formatsFirst = "<ROOTITEM><FORMAT_ Format_ID='a'>"
                                    "<Format_Custom V_Encoder='H264'/></FORMAT_></ROOTITEM>";
    writeFile(formats(), formatsFirst);
    QCOMPARE(QVideoSettingXml::GetDefaultFormat("a")->VEncoder, QString("H264"));
    // The format file is followed in the same way; again the replaced text has the same length as
    // the old.
    writeFile(formats(), QByteArray(formatsFirst).replace("H264", "H265"));
    QCOMPARE(QVideoSettingXml::GetDefaultFormat("a")->VEncoder, QString("H265"));
    // A quality type stored for a new entry does not lose the others.
    QCOMPARE(QVideoSettingXml::GetQualityType("b", 2), 2);
    // The read above stored its default 2 for the new entry "b", so a different default no longer
    // matters. In a format file that does not exist nothing would be stored, as qualityType shows.
    QCOMPARE(QVideoSettingXml::GetQualityType("b", 0), 2);
    QCOMPARE(QVideoSettingXml::GetDefaultFormat("a")->VEncoder, QString("H265"));
}

void TestSettings::heldSavesWaitForWriteHeld()
{
    const QByteArray before = "<ROOTITEM><CLOSE_ITEM bIsCloseDlg='Y'/></ROOTITEM>";
    writeFile(settings(), before);
    // An empty root is enough to make the file exist, which GetQualityType needs before it stores
    // a default for an unknown entry.
    const QByteArray formatsBefore = "<ROOTITEM/>";
    writeFile(formats(), formatsBefore);
    // Must be paired with writeHeld(), as the hold belongs to the store and not to this test.
    QVideoSettingXml::holdWrites();
    // Held: a change and first reads' defaults are read back, the files stay as they were.
    QVideoSettingXml::SetItemValue("CLOSE_ITEM", "bIsCloseDlg", "N");
    QCOMPARE(QVideoSettingXml::GetItemValue("REMIND_ITEM", "isShowRemind", "Y"), QString("Y"));
    QCOMPARE(QVideoSettingXml::GetItemValue("CLOSE_ITEM", "bIsCloseDlg", "Y"), QString("N"));
    QCOMPARE(QVideoSettingXml::GetQualityType("a", 2), 2);
    // A different default still gives 2, so the default of the first read was really stored in
    // memory, not just returned.
    QCOMPARE(QVideoSettingXml::GetQualityType("a", 0), 2);
    QCOMPARE(readAll(settings()), before);
    QCOMPARE(readAll(formats()), formatsBefore);

    // Writes out what was held for both files, the settings and the formats, including the
    // defaults that came from first reads.
    QVideoSettingXml::writeHeld();
    QVERIFY(wellFormed(settings()));
    QCOMPARE(xpath(settings(), "/ROOTITEM/CLOSE_ITEM/@bIsCloseDlg"), QString("N"));
    QCOMPARE(xpath(settings(), "/ROOTITEM/REMIND_ITEM/@isShowRemind"), QString("Y"));
    QCOMPARE(xpath(formats(), "/ROOTITEM/FORMAT_[@Format_ID='a']/@Format_QualityType"),
             QString("2"));
    // Then saves reach the file at once again.
    QVideoSettingXml::SetItemValue("CLOSE_ITEM", "bIsCloseDlg", "Y");
    QCOMPARE(xpath(settings(), "/ROOTITEM/CLOSE_ITEM/@bIsCloseDlg"), QString("Y"));
}

// A save that fails once the program runs (a held write, a full disk alike) is reported once, with
// the folder; later saves, kept in memory, are not. Files found unwritable by the start-up check
// are not reported: the start-up notice says so.
void TestSettings::failedSaveReportedOnce_data()
{
    QTest::addColumn<QString>("when");
    QTest::addColumn<int>("reports");
    QTest::newRow("a save") << "save" << 1;
    QTest::newRow("a held write") << "held" << 1;
    QTest::newRow("a full disk") << "full" << 1;
    QTest::newRow("found at start") << "start" << 0;
}
void TestSettings::failedSaveReportedOnce()
{
    QFETCH(QString, when);
    QFETCH(int, reports);
    DataHomeRestore restore;
    // Each row gets a data folder of its own, so locking it does not touch the files of the other
    // tests. The paths below must be asked for after this line to point into it.
    qputenv("XDG_DATA_HOME", QFile::encodeName(TestMedia::scratchDir("failing-" + when)));
    const QString folder = QIAnyUtil::getAppDataPath();
    QVERIFY(QDir().mkpath(folder));
    const QByteArray before = "<ROOTITEM><CLOSE_ITEM bIsCloseDlg='Y'/></ROOTITEM>";
    writeFile(settings(), before);
    // init() ran before the data folder was changed, so these two are removed here as well. The
    // end of the test expects that neither of them exists.
    QFile::remove(formats());
    QFile::remove(history());
    QSignalSpy reported(SettingsStoreEvents::instance(), &SettingsStoreEvents::savesKeptInMemory);

    const bool atStart = when == "start";
    // For all rows but "start" the check passes while the folder can still be written, so the
    // failure comes later and has to be reported.
    if (!atStart) {
        QVideoSettingXml::checkStoredFiles();
        QVERIFY(!QVideoSettingXml::filesUnwritable());
    }
    if (when == "held") {
        QVideoSettingXml::holdWrites();
        // The change is made while the folder is still writable but stays in memory; the failure
        // comes when writeHeld() runs on the locked folder.
        QVideoSettingXml::SetItemValue("CLOSE_ITEM", "bIsCloseDlg", "N");
    }
    if (when == "full") {
        // A file cut short would still be renamed over the settings as a save.
        FullDisk full(16);
        // For this row the failing save happens here, with no lock on the folder. The scope of the
        // full disk object is this one save, yet the checks below expect later saves to stay in
        // memory too.
        QVideoSettingXml::SetItemValue("CLOSE_ITEM", "bIsCloseDlg", "N");
    } else {
        // Root ignores the permission bits of a folder, so under root the folder must be made
        // immutable as well. Where that cannot be done, no save would fail and the row is skipped.
        QVERIFY(restore.makeReadOnly(folder));
        if (!restore.makeImmutableAsRoot(folder))
            QSKIP("root writes into a read-only folder, and chattr cannot stop it here");
    }
    // Here the check meets the folder already locked, so the failure below is known beforehand and
    // no report is expected.
    if (atStart) {
        QVideoSettingXml::checkStoredFiles();
        QVERIFY(QVideoSettingXml::filesUnwritable());
    }
    // Triggers the failing save in the way the row asks for: "held" writes out the waiting change,
    // "save" and "start" save directly, and "full" has failed already.
    if (when == "held")
        QVideoSettingXml::writeHeld();
    else if (when != "full")
        QVideoSettingXml::SetItemValue("CLOSE_ITEM", "bIsCloseDlg", "N");
    QCOMPARE(reported.size(), reports);
    if (reports)
        QCOMPARE(reported[0][0].toString(), folder);
    QVERIFY(QVideoSettingXml::filesUnwritable());
    // Memory holds "N" while the file still says "Y", which the comparison with before at the end
    // confirms. A failed save must not lose the value for the running program.
    QCOMPARE(QVideoSettingXml::GetItemValue("CLOSE_ITEM", "bIsCloseDlg", "Y"), QString("N"));

    // Saves of each file after it: kept in memory, not reported.
    QVideoSettingXml::SetItemValue("CLOSE_ITEM", "bIsCloseDlg", "Y");
    QVideoSettingXml::SetQualityType("a", 3);
    // The output lies outside the locked folder and must really exist, because GetConvertedPath()
    // leaves out entries whose file is gone.
    const QString output = TestMedia::scratchDir("failing-outputs") + "/z.mp4";
    writeFile(output, "z");
    convertedInfo info = record(output, "1 MB");
    QVideoSettingXml::SaveConvertedInfo(&info);
    // Three more saves, one for each file, and the count is unchanged: the report is for the store
    // as a whole, not one per file.
    QCOMPARE(reported.size(), reports);
    QCOMPARE(QVideoSettingXml::GetItemValue("CLOSE_ITEM", "bIsCloseDlg", "N"), QString("Y"));
    QCOMPARE(QVideoSettingXml::GetQualityType("a", 0), 3);
    QCOMPARE(QVideoSettingXml::GetConvertedPath(), QStringList{output});
    QCOMPARE(readAll(settings()), before);
    QVERIFY(!QFile::exists(formats()) && !QFile::exists(history()));
    restore.now();
    // The failure must not carry over to the tests that follow, which expect their saves to reach
    // the disk.
    QVERIFY(!QVideoSettingXml::filesUnwritable());
}

void TestSettings::formatValuesUpdateInPlace()
{
    // An unknown format gives a null pointer and creates no file, unlike GetItemValue, so callers
    // have to check the result.
    QVERIFY(QVideoSettingXml::GetDefaultFormat("4000") == nullptr);
    QVERIFY(!QFile::exists(formats()));

    QualitySet set;
    set.VEncoder = "H264";
    set.VResolution = "1280*720";
    set.VFrameRate = "25 fps";
    set.VBitRate = "1500 kbps";
    set.AEncoder = "AAC";
    set.AChannel = "2";
    set.ASampleRate = "44100 HZ";
    set.ABitRate = "128 kbps";
    set.nQuality = 90;
    QVideoSettingXml::SetDefaultFormat("4000", &set);
    QVideoSettingXml::SetDefaultFormat("1136", &set);
    set.VBitRate = "3000 kbps";
    // Saving "4000" a second time updates its entry: two entries remain, not three, and "4000" is
    // still the first, now with 3000 kbps instead of 1500.
    QVideoSettingXml::SetDefaultFormat("4000", &set);
    QVERIFY(wellFormed(formats()));
    QCOMPARE(xpath(formats(), "count(/ROOTITEM/FORMAT_)"), QString("2"));
    QCOMPARE(xpath(formats(), "count(/ROOTITEM/FORMAT_[@Format_ID='4000']/Format_Custom)"),
             QString("1"));
    QCOMPARE(xpath(formats(), "/ROOTITEM/FORMAT_[1]/Format_Custom/@V_BitRate"),
             QString("3000 kbps"));
    QCOMPARE(xpath(formats(), "/ROOTITEM/FORMAT_[1]/Format_Custom/@OnlyAudio"), QString("N"));
    QCOMPARE(xpath(formats(), "/ROOTITEM/FORMAT_[1]/Format_Custom/@V_A_Quality"), QString("90"));

    const QualitySet* got = QVideoSettingXml::GetDefaultFormat("4000");
    QVERIFY(got);
    QCOMPARE(got->VEncoder, QString("H264"));
    QCOMPARE(got->VBitRate, QString("3000 kbps"));
    QCOMPARE(got->ABitRate, QString("128 kbps"));
    QCOMPARE(got->nQuality, 90u);
    // The ID must match as a whole; "4000" is no match for the longer "40000".
    QVERIFY(!QVideoSettingXml::GetDefaultFormat("40000"));
}

void TestSettings::formatValuesReadBack()
{
    writeFile(formats(),
              "<ROOTITEM>\n"
              " <FORMAT_ Format_ID=\"a\"><Format_Custom OnlyAudio=\"Y\" V_Encoder=\"H264\""
              " V_BitRate=\"9\" A_Encoder=\"  MP3 \" A_Channel=\" 2\"/></FORMAT_>\n"
              " <FORMAT_ Format_ID=\"empty\"/>\n"
              " <FORMAT_ Format_ID=\"b\"><Format_Custom V_Encoder=\" H265 \""
              " V_A_Quality=\"x\"/></FORMAT_>\n"
              "</ROOTITEM>\n");
    const QualitySet* a = QVideoSettingXml::GetDefaultFormat("a");
    QVERIFY(a && a->bOnlyAudio);
    // OnlyAudio="Y" makes the reader leave the video values empty, although the file has H264 and
    // 9 for this entry. The audio values are still read, without their outer spaces.
    QCOMPARE(a->VEncoder, QString());
    QCOMPARE(a->VBitRate, QString());
    QCOMPARE(a->AEncoder, QString("MP3"));
    QCOMPARE(a->AChannel, QString("2"));
    // An entry without a Format_Custom child counts as having no stored values and gives null, not
    // an empty set.
    QVERIFY(!QVideoSettingXml::GetDefaultFormat("empty"));
    QVERIFY(!QVideoSettingXml::GetDefaultFormat("A"));
    const QualitySet* b = QVideoSettingXml::GetDefaultFormat("b");
    QVERIFY(b && !b->bOnlyAudio);
    QCOMPARE(b->VEncoder, QString("H265"));
    QCOMPARE(b->ASampleRate, QString());
    // Text that is not a number, here "x", reads as quality 0 and does not reject the entry.
    QCOMPARE(b->nQuality, 0u);
}

void TestSettings::qualityType()
{
    QCOMPARE(QVideoSettingXml::GetQualityType("4000", 2), 2);
    // With no format file the default is returned without being stored. Once SetQualityType has
    // created the file, the read of the unknown "77" below does add an entry holding its default.
    QVERIFY(!QFile::exists(formats()));
    QVideoSettingXml::SetQualityType("4000", 0);
    // A stored 0 is a real value and must not be mistaken for a missing one, which would give the
    // default 2.
    QCOMPARE(QVideoSettingXml::GetQualityType("4000", 2), 0);
    QCOMPARE(QVideoSettingXml::GetQualityType("77", 2), 2);
    QCOMPARE(xpath(formats(), "/ROOTITEM/FORMAT_[@Format_ID='77']/@Format_QualityType"),
             QString("2"));
}

void TestSettings::historySaveUpdatesInPlace()
{
    // A null record is ignored, and no history file is created for it.
    QVideoSettingXml::SaveConvertedInfo(nullptr);
    QVERIFY(!QFile::exists(history()));
    convertedInfo first = record("/out/a.mp4", "1 MB");
    convertedInfo second = record("/out/b.mp4", "2 MB");
    QVideoSettingXml::SaveConvertedInfo(&first);
    QCOMPARE(xpath(history(), "count(/ROOTITEM/Path_item)"), QString("1"));
    QVideoSettingXml::SaveConvertedInfo(&second);
    first.size = "3 MB";
    // The converted path is the key of the history. Saving the first record again changes its size
    // to 3 MB and keeps its place before the second.
    QVideoSettingXml::SaveConvertedInfo(&first);
    QVERIFY(wellFormed(history()));
    QCOMPARE(xpath(history(), "count(/ROOTITEM/Path_item)"), QString("2"));
    QCOMPARE(xpath(history(), "/ROOTITEM/Path_item[1]/@Converted_path_"), QString("/out/a.mp4"));
    QCOMPARE(xpath(history(), "/ROOTITEM/Path_item[1]/CONVERTED_INFO_/@Size_"), QString("3 MB"));
    QCOMPARE(xpath(history(), "/ROOTITEM/Path_item[1]/CONVERTED_INFO_/@Artist_"),
             QString("Someone & Co <x>"));

    QList<convertedInfo*> list;
    // Fills the list with records the caller owns, hence the qDeleteAll() below. These paths do
    // not exist on disk, so unlike GetConvertedPath() this listing does not drop missing files.
    QVideoSettingXml::analysisConvertedInfo(&list);
    QCOMPARE(list.size(), 2);
    const convertedInfo* a = list[0];
    QCOMPARE(a->convertedPath, QString("/out/a.mp4"));
    QCOMPARE(a->resolution, QString("320*240"));
    QCOMPARE(a->time, QString("00:00:02"));
    QCOMPARE(a->extend, QString("mp4"));
    QCOMPARE(a->format, QString("MP4"));
    QCOMPARE(a->imgPath, QString("/img.png"));
    for (const QString& s : {a->title, a->album, a->genre, a->season, a->year, a->createTime})
        QCOMPARE(s, QString());
    QVERIFY(!a->bNewFile && !a->bVideoFile);
    qDeleteAll(list);

    const convertedInfo* one = QVideoSettingXml::GetConvertedInfo("/out/b.mp4");
    QVERIFY(one);
    QCOMPARE(one->size, QString("2 MB"));
    QVERIFY(!QVideoSettingXml::GetConvertedInfo("/out/none.mp4"));
    QVideoSettingXml::SetConvertedPath("/out/c.mp4");
    // Adding a path already in the history has no effect: two saved records plus one new path make
    // 3, not 4.
    QVideoSettingXml::SetConvertedPath("/out/c.mp4");
    QCOMPARE(xpath(history(), "count(/ROOTITEM/Path_item)"), QString("3"));
}

void TestSettings::historyRecordsOutputFolder()
{
    QConverterOperate::setConverterPath("/home/u/Converted/");
    convertedInfo inside = record("/home/u/Converted/sub/a.mp4", "1");
    convertedInfo outside = record("/elsewhere/b.mp4", "1");
    convertedInfo given = record("/elsewhere/c.mp4", "1");
    given.preferencePath = "/elsewhere/";
    QVideoSettingXml::SaveConvertedInfo(&inside);
    QVideoSettingXml::SaveConvertedInfo(&outside);
    QVideoSettingXml::SaveConvertedInfo(&given);
    // The output folder is shared by the whole process, so it is cleared before the first check,
    // as a failing check would end the test at once. The values checked below must therefore come
    // from the history file.
    QConverterOperate::setConverterPath(QString());
    QCOMPARE(xpath(history(), "/ROOTITEM/Path_item[1]/CONVERTED_INFO_/@preferencePath_"),
             QString("/home/u/Converted/"));
    // The recorded folder is the output folder itself, not the file's own folder, which would be
    // /home/u/Converted/sub/.
    QCOMPARE(QVideoSettingXml::getPreferencePath("/home/u/Converted/sub/a.mp4"),
             QString("/home/u/Converted/"));
    // A file written outside the output folder bounds the clean-up at its own folder.
    QCOMPARE(QVideoSettingXml::getPreferencePath("/elsewhere/b.mp4"), QString("/elsewhere/"));
    QCOMPARE(QVideoSettingXml::getPreferencePath("/elsewhere/c.mp4"), QString("/elsewhere/"));
    QCOMPARE(QVideoSettingXml::getPreferencePath("/nowhere.mp4"), QString());
}

void TestSettings::historyNewFileFlipsOnce()
{
    writeFile(history(),
              "<ROOTITEM>\n"
              " <Path_item Converted_path_=\"/o/new.mp4\"><CONVERTED_INFO_ New_file=\"Y\""
              " Video_file=\"Y\" Title_=\"T\" Year=\"2020\"/></Path_item>\n"
              " <Path_item Converted_path_=\"/o/bare.mp4\"/>\n"
              "</ROOTITEM>\n");
    QList<convertedInfo*> list;
    QVideoSettingXml::analysisConvertedInfo(&list);
    QCOMPARE(list.size(), 2);
    // The list reports the flag as it was before the call, while the same call stores "N" in the
    // file. A new file is thus shown as new a single time.
    QVERIFY(list[0]->bNewFile && list[0]->bVideoFile);
    QCOMPARE(list[0]->title, QString("T"));
    QCOMPARE(list[0]->year, QString("2020"));
    // An entry without a CONVERTED_INFO_ child is still listed, with its path set and the other
    // fields checked here empty.
    QCOMPARE(list[1]->convertedPath, QString("/o/bare.mp4"));
    QCOMPARE(list[1]->size, QString());
    qDeleteAll(list);
    // qDeleteAll() frees the records but leaves their pointers in the list. It must be emptied
    // before it is filled again, or list[0] could be a freed record.
    list.clear();
    QCOMPARE(xpath(history(), "/ROOTITEM/Path_item[1]/CONVERTED_INFO_/@New_file"), QString("N"));
    QVideoSettingXml::analysisConvertedInfo(&list);
    QVERIFY(!list[0]->bNewFile);
    qDeleteAll(list);
    // Listing without a list still clears nothing twice and leaks nothing.
    QVideoSettingXml::analysisConvertedInfo(nullptr);
}

void TestSettings::historyDropsMissingFiles()
{
    QVERIFY(QVideoSettingXml::GetConvertedPath().isEmpty());
    QVERIFY(!QFile::exists(history()));
    const QString dir = TestMedia::scratchDir("history");
    QStringList files;
    // Real files are needed here, since the listing below checks each path on disk.
    for (const char* n : {"one.mp4", "two.mp4", "three.mp4"}) {
        files << dir + "/" + n;
        writeFile(files.last(), "x");
        convertedInfo info = record(files.last(), "1");
        QVideoSettingXml::SaveConvertedInfo(&info);
    }
    QFile::remove(files[1]);
    // Listing the paths also cleans up: the entry of the deleted two.mp4 is left out of the result
    // and removed from the history file, so three.mp4 moves up to second place.
    QCOMPARE(QVideoSettingXml::GetConvertedPath(), QStringList({files[0], files[2]}));
    QCOMPARE(xpath(history(), "count(/ROOTITEM/Path_item)"), QString("2"));
    QCOMPARE(xpath(history(), "/ROOTITEM/Path_item[2]/@Converted_path_"), files[2]);
}

void TestSettings::historyDeleteAndSlashes()
{
    // On Linux a backslash is an ordinary character of a file name: paths are compared
    // and listed exactly as written.
    writeFile(history(), "<ROOTITEM>\n"
                         " <Path_item Converted_path_=\"/o/a\\b.mp4\"><CONVERTED_INFO_"
                         " preferencePath_=\"/o/\" Size_=\"7\"/></Path_item>\n"
                         " <Path_item Converted_path_=\"/o/d.mp4\"/>\n"
                         " <Path_item Converted_path_=\"/o/d.mp4\"/>\n"
                         " <Path_item Converted_path_=\"/o/e.mp4\"/>\n"
                         "</ROOTITEM>\n");
    // In the file the first path holds one backslash; the doubled one is C++ escaping. The two
    // paths deleted next match no entry, /o/a/b.mp4 being a different name, so the file must not
    // be rewritten at all.
    const QByteArray before = readAll(history());
    QVideoSettingXml::DeleteConvertedPath({"/o/none.mp4", "/o/a/b.mp4"});
    QCOMPARE(readAll(history()), before);

    QList<convertedInfo*> list;
    QVideoSettingXml::analysisConvertedInfo(&list);
    QCOMPARE(list[0]->convertedPath, QString("/o/a\\b.mp4"));
    const QString listed = list[0]->convertedPath;
    qDeleteAll(list);
    QCOMPARE(QVideoSettingXml::getPreferencePath(listed), QString("/o/"));
    QCOMPARE(QVideoSettingXml::getPreferencePath("/o/a/b.mp4"), QString());
    QVERIFY(QVideoSettingXml::GetConvertedInfo(listed));
    QCOMPARE(QVideoSettingXml::GetConvertedInfo(listed)->size, QString("7"));
    QCOMPARE(QVideoSettingXml::GetConvertedInfo("/o/a/b.mp4"), nullptr);

    // Each path removes one entry, the first with that path; the listed path finds its own.
    QVideoSettingXml::DeleteConvertedPath({"/o/d.mp4", listed});
    QCOMPARE(xpath(history(), "count(/ROOTITEM/Path_item)"), QString("2"));
    QCOMPARE(xpath(history(), "/ROOTITEM/Path_item[1]/@Converted_path_"), QString("/o/d.mp4"));
    QCOMPARE(xpath(history(), "/ROOTITEM/Path_item[2]/@Converted_path_"), QString("/o/e.mp4"));
}

void TestSettings::historyCorruptKept()
{
    writeFile(history(), "<ROOTITEM><Path_item");
    convertedInfo info = record("/o/x.mp4", "1");
    // Unlike SetItemValue, which drops the write when it meets a damaged file, this save goes
    // ahead: the damaged file is set aside and the record becomes the only entry of a new one.
    QVideoSettingXml::SaveConvertedInfo(&info);
    QCOMPARE(damaged(history()), QByteArrayList{"<ROOTITEM><Path_item"});
    QCOMPARE(xpath(history(), "count(/ROOTITEM/Path_item)"), QString("1"));
}

void TestSettings::languageList()
{
    const QString dir = TestMedia::scratchDir("lang");
    const QString list = dir + "/Language.xml";
    writeFile(list,
              "<Languages>\n"
              " <L Language_Name=\"English\" Language_File=\"en.qm\" Language_Type=\"English\"/>\n"
              " <L Language_Name=\"Deutsch\" Language_File=\"de1.qm\" Language_Type=\"German\"/>\n"
              " <L Language_File=\"none.qm\"/>\n"
              " <L Language_Name=\"Deutsch\" Language_File=\"de2.qm\" Language_Type=\"German\"/>\n"
              "</Languages>\n");
    // Names come in file order with duplicates kept, and an entry without a name still takes its
    // place as an empty string, so positions match the entries of the file.
    QCOMPARE(QVideoSettingXml::GetLanguage(list),
             QStringList({"English", "Deutsch", "", "Deutsch"}));
    const LanguageFileInfo de = QVideoSettingXml::GetLanguageFile(list, "Deutsch");
    // Of two entries with the same name the last one wins here, de2.qm and not de1.qm, the
    // opposite of the settings groups, where the first is used.
    QCOMPARE(de.fileName, QString("de2.qm"));
    QCOMPARE(de.typeName, QString("German"));
    // Names are matched by exact letter case; no match gives a result with both fields empty.
    const LanguageFileInfo none = QVideoSettingXml::GetLanguageFile(list, "deutsch");
    QVERIFY(none.fileName.isEmpty() && none.typeName.isEmpty());

    QVERIFY(QVideoSettingXml::GetLanguage(dir + "/missing.xml").isEmpty());
    const QString broken = dir + "/broken.xml";
    writeFile(broken, "<Languages><L");
    QVERIFY(QVideoSettingXml::GetLanguage(broken).isEmpty());
    QVERIFY(QVideoSettingXml::GetLanguageFile(broken, "English").fileName.isEmpty());
    // The readers never repair or replace the list.
    QCOMPARE(readAll(broken), QByteArray("<Languages><L"));
    QVERIFY(damaged(broken).isEmpty());
}

void TestSettings::olderListSplitting()
{
    std::vector<std::string> items{"stale"};
    // Old contents of the vector are replaced. "0" becomes "Auto", " 720 " loses its spaces and
    // the empty item between the two commas is skipped, which leaves three items out of four.
    QVideoSettingXml::analysisTextInfo("0, 720 ,,1080", items);
    QCOMPARE(items, (std::vector<std::string>{"Auto", "720", "1080"}));
    // The unit is added to the numbers but not to "Auto".
    QVideoSettingXml::analysisTextInfo("0, 720 ,,1080", " kbps", items);
    QCOMPARE(items, (std::vector<std::string>{"Auto", "720 kbps", "1080 kbps"}));
    std::string spaces = "   ";
    QCOMPARE(QVideoSettingXml::trim(spaces), std::string());
    // The attribute name decides the unit: fps for V_FrameRate, HZ for A_SampleRate. "Original" is
    // no number and comes back unchanged.
    QCOMPARE(QVideoSettingXml::addUnit("25", "V_FrameRate"), QString("25 fps"));
    QCOMPARE(QVideoSettingXml::addUnit("Original", "V_BitRate"), QString("Original"));
    QCOMPARE(QVideoSettingXml::addUnit("44100", "A_SampleRate"), QString("44100 HZ"));
}

// Child mode for savesSurviveKill: writes the settings file as fast as it can until
// it is killed.
static int hammerSettings(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Each value differs from the one before because setting a value that is already stored skips
    // the save. The loop has no end; the parent process stops it with kill(), and the group it
    // writes to must have been created by the parent.
    for (unsigned i = 0;; ++i)
        QVideoSettingXml::SetItemValue("CLOSE_ITEM", "bIsCloseDlg", QString("W%1").arg(i));
}

int main(int argc, char** argv)
{
    // Must come before the application object below, as hammerSettings() creates its own and a
    // process may have just one. Qt Test would also reject the unknown option.
    if (argc > 1 && qstrcmp(argv[1], "--hammer-settings") == 0)
        return hammerSettings(argc, argv);
    QCoreApplication app(argc, argv);
    TestSettings t;
    // The result is the number of failed tests, so the process exits with 0 when all pass.
    return QTest::qExec(&t, argc, argv);
}
#include "tst_settings.moc"
