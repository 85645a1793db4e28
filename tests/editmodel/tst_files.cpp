// The editing side's files: the snapshot settings file (read back with xmllint), the effect,
// frame and sound-effect packages (the shipped ones and made-up trees), and the editing
// resource paths and helpers.
#include <QtTest>

#include "DataHomeRestore.h"
#include "FullDisk.h"
#include "PackageScan.h"
#include "PlatformServices.h"
#include "QAudioEffectManager.h"
#include "QFrameChunk.h"
#include "QFrameChunkManager.h"
#include "QProjectConfig.h"
#include "QReadFrameXML.h"
#include "QVedioEditSettingXml.h"
#include "QVideoEffectManager.h"
#include "SettingsStoreEvents.h"
#include "TestMedia.h"
#include "VECommonClass.h"
#include "VEHelper.h"

namespace
{

// Asks xmllint, a separate process, so what the settings code wrote is checked by another parser
// than its own. With string() an absent attribute and an empty one both come back as an empty
// string; count() tells them apart. The output is trimmed because xmllint ends it with a newline.
QString xpath(const QString& file, const QString& expression)
{
    const TestMedia::RunResult r = TestMedia::run("xmllint", {"--xpath", expression, file});
    return QString::fromUtf8(r.out).trimmed();
}

// Creates the missing parent folders and replaces any earlier content. A failed QVERIFY returns
// from this helper only, so the calling test runs on with the failure already recorded.
void write(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// The marker text keeps a file that cannot be opened from comparing equal to an empty one.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

// Takes the place of the platform services in revealAndText and only notes the paths it is asked
// to show. suspend and powerOff do nothing, so no test can put the machine to sleep or switch it
// off.
struct RevealRecorder : PlatformServices {
    QStringList revealed;
    void revealFile(const QString& path) override { revealed << path; }
    void suspend() override {}
    void powerOff() override {}
};

} // namespace

// Qt Test runs the private slots in the order declared here, with init() before each test and
// again before each data row. A slot ending in _data supplies the rows for the test of the same
// name. The snapshot tests share one settings file on disk, so each must be able to start with it
// absent.
class TestFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void snapshotDefaults();
    void snapshotSetters();
    void snapshotDamagedFiles();
    void snapshotSaveFails_data();
    void snapshotSaveFails();
    void generalItemValue();
    void shippedPackages();
    void packageTree();
    void packageContent();
    void resourcePaths();
    void revealAndText();
};

void TestFiles::initTestCase()
{
    QProjectConfig::getProjectConfig()->setProjectName("Quorvel Video Converter");
}

// A missing file makes remove() return false, which is fine here. It does not remove a folder, so
// a test that puts one at this path has to clear it itself.
void TestFiles::init()
{
    QFile::remove(QVedioEditSettingXml::filePath());
}

void TestFiles::snapshotDefaults()
{
    const QString file = QVedioEditSettingXml::filePath();
    // The tests delete and overwrite this file, so it has to lie under the data home given by the
    // environment.
    QVERIFY(file.startsWith(qEnvironmentVariable("XDG_DATA_HOME")));
    // init() removed the file, so this read has to return the default and also create the file
    // holding it.
    QCOMPARE(QVedioEditSettingXml::getCaptureImgSuffix(), QString("JPG"));
    QCOMPARE(xpath(file, "count(/ROOTITEM/Screenshots)"), QString("1"));
    QCOMPARE(xpath(file, "string(/ROOTITEM/Screenshots/@IMG_SUFFIX)"), QString("JPG"));
    // Reading the suffix stores the suffix alone; the folder attribute appears only after its own
    // getter has run below.
    QCOMPARE(xpath(file, "count(/ROOTITEM/Screenshots/@IMG_Folder)"), QString("0"));

    const QString folder = QVedioEditSettingXml::getCaptrueImaSavePath();
    QVERIFY(folder.endsWith("/Converted/Screenshots/"));
    QVERIFY(folder.startsWith(QDir::homePath()));
    QVERIFY(QFileInfo(folder).isDir());
    // The stored text is the returned path, with its closing slash.
    QCOMPARE(xpath(file, "string(/ROOTITEM/Screenshots/@IMG_Folder)"), folder);
    // No declaration, 4-space indentation.
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    QVERIFY(text.startsWith("<ROOTITEM>"));
    QVERIFY(text.contains("\n    <Screenshots"));
}

void TestFiles::snapshotSetters()
{
    const QString file = QVedioEditSettingXml::filePath();
    QVedioEditSettingXml::setCaptureImgSuffix("PNG"); // no file: nothing happens
    QVERIFY(!QFile::exists(file));

    // Holds an unrelated element, to show that later saves keep it, and a suffix that is present
    // but empty.
    write(file, "<ROOTITEM><Other keep=\"1\"/><Screenshots IMG_SUFFIX=\"\"/></ROOTITEM>");
    QCOMPARE(QVedioEditSettingXml::getCaptureImgSuffix(), QString("JPG")); // empty: default written
    QCOMPARE(xpath(file, "string(/ROOTITEM/Screenshots/@IMG_SUFFIX)"), QString("JPG"));
    QVedioEditSettingXml::setCaptureImgSuffix("PNG");
    QVedioEditSettingXml::setCaptrueImaPath("/shots/here/");
    QCOMPARE(QVedioEditSettingXml::getCaptureImgSuffix(), QString("PNG"));
    QCOMPARE(QVedioEditSettingXml::getCaptrueImaSavePath(), QString("/shots/here/"));
    QCOMPARE(xpath(file, "string(/ROOTITEM/Other/@keep)"), QString("1")); // others survive

    // A lower-case tag is not the group: the getter appends a second element.
    write(file, "<ROOTITEM><screenshots IMG_SUFFIX=\"PNG\"/></ROOTITEM>");
    QCOMPARE(QVedioEditSettingXml::getCaptureImgSuffix(), QString("JPG"));
    QCOMPARE(xpath(file, "count(/ROOTITEM/*)"), QString("2"));
}

void TestFiles::snapshotDamagedFiles()
{
    const QString file = QVedioEditSettingXml::filePath();
    // Cut off before the tag closes, so the document does not parse. The PNG in it is not
    // salvaged: the getter returns JPG and replaces the file with a valid one.
    write(file, "<ROOTITEM><Screenshots IMG_SUFFIX=\"PNG\"");
    QCOMPARE(QVedioEditSettingXml::getCaptureImgSuffix(), QString("JPG"));
    QCOMPARE(xpath(file, "string(/ROOTITEM/Screenshots/@IMG_SUFFIX)"), QString("JPG"));

    // A setter on a broken file leaves a bare root; the next getter writes the default.
    write(file, "not xml at all");
    QVedioEditSettingXml::setCaptureImgSuffix("PNG");
    QCOMPARE(xpath(file, "count(/ROOTITEM/*)"), QString("0"));
    QCOMPARE(QVedioEditSettingXml::getCaptureImgSuffix(), QString("JPG"));

    // A file that cannot be opened (a folder in its place, also for root): the default,
    // and nothing is written.
    QVERIFY(QFile::remove(file));
    QVERIFY(QDir().mkpath(file));
    QCOMPARE(QVedioEditSettingXml::getCaptureImgSuffix(), QString("JPG"));
    QVedioEditSettingXml::setCaptureImgSuffix("PNG");
    QVERIFY(QFileInfo(file).isDir());
    // rmdir() succeeds only on an empty folder, so this also shows that nothing was written inside
    // it. The folder must go, because init() could not remove it before the next test.
    QVERIFY(QDir().rmdir(file));
}

// A save that fails leaves the file as it was; what was set is kept for the run and nothing
// more is written there, and the first failure is told once, as the settings store tells of
// its own.
void TestFiles::snapshotSaveFails_data()
{
    QTest::addColumn<bool>("fullDisk");
    QTest::newRow("a full disk") << true;
    QTest::newRow("a path under a file") << false;
}
// Both rows make one save fail in their own way, then share the checks: one signal, new values
// served from memory, and the file on disk unchanged to the byte.
void TestFiles::snapshotSaveFails()
{
    QFETCH(bool, fullDisk);
    DataHomeRestore restore;
    // Each row gets its own folder, so the second row starts at a path where no save has failed
    // yet. The variable is set before filePath() is asked, since the path depends on it.
    qputenv("XDG_DATA_HOME", QFile::encodeName(TestMedia::scratchDir(
                                 QString("failing-") + (fullDisk ? "full" : "under-file"))));
    const QString file = QVedioEditSettingXml::filePath();
    const QString folder = QFileInfo(file).absolutePath();
    // Both values differ from the ones set later (PNG against JPG, /shots/ against /elsewhere/),
    // so a write that did get through would show in the final comparison.
    const QByteArray before =
        "<ROOTITEM>\n    <Screenshots IMG_SUFFIX=\"PNG\" IMG_Folder=\"/shots/\"/>\n</ROOTITEM>\n";
    write(file, before);
    // Has to exist before the failing save, as a spy records only signals sent after it was
    // connected.
    QSignalSpy told(SettingsStoreEvents::instance(), &SettingsStoreEvents::savesKeptInMemory);

    if (fullDisk) {
        // Lives only to the end of this block. The setters further down run after it is gone and
        // still must not write to the file.
        FullDisk full(16);
        QVedioEditSettingXml::setCaptureImgSuffix("JPG");
    } else {
        QDomDocument doc;
        QVERIFY(doc.setContent(before));
        // A regular file stands where a folder would be needed, so this save cannot succeed
        // whatever the user's rights. SaveXml is called directly because the setters take no path.
        QVERIFY(!QVedioEditSettingXml::SaveXml(file + "/settings.xml", doc));
    }
    QCOMPARE(told.size(), 1);
    // The folder told of is that of the settings file in both rows, although the second row's save
    // was aimed one level deeper.
    QCOMPARE(told[0][0].toString(), folder);

    QVedioEditSettingXml::setCaptureImgSuffix("JPG");
    QVedioEditSettingXml::setCaptrueImaPath("/elsewhere/");
    QCOMPARE(QVedioEditSettingXml::getCaptureImgSuffix(), QString("JPG"));
    QCOMPARE(QVedioEditSettingXml::getCaptrueImaSavePath(), QString("/elsewhere/"));
    QCOMPARE(told.size(), 1);
    QCOMPARE(readAll(file), before);
    // No half-written copy left beside it.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
             QStringList{"VedioEditDefaultSetting.xml"});
}

// The general getter treats two cases differently. An attribute that is present but empty gives
// the caller's default and leaves the file alone; a missing group gives the default and also
// writes it, as Player/Volume shows with 80. Once 120 is stored, the default passed in no longer
// matters.
void TestFiles::generalItemValue()
{
    const QString file = QVedioEditSettingXml::filePath();
    write(file, "<ROOTITEM><Screenshots IMG_SUFFIX=\"\"/></ROOTITEM>");
    QCOMPARE(QVedioEditSettingXml::GetItemValue("Screenshots", "IMG_SUFFIX", "PNG"),
             QString("PNG"));
    QCOMPARE(xpath(file, "string(/ROOTITEM/Screenshots/@IMG_SUFFIX)"), QString(""));
    QCOMPARE(QVedioEditSettingXml::GetItemValue("Player", "Volume", "80"), QString("80"));
    QCOMPARE(xpath(file, "string(/ROOTITEM/Player/@Volume)"), QString("80"));
    QVedioEditSettingXml::SetItemValue("Player", "Volume", "120");
    QCOMPARE(QVedioEditSettingXml::GetItemValue("Player", "Volume", "80"), QString("120"));
}

// The counts and names are those of the packages shipped in the resources, so adding, removing or
// renaming a package there means changing the numbers here.
void TestFiles::shippedPackages()
{
    QVERIFY(VECommonClass::getVideoEffectsPath().endsWith("/Resources/VideoEffects"));
    QVideoEffectManager effects;
    QFrameChunkManager frames;
    QAudioEffectManager audio;
    const QList<QFrameChunk*> fx = effects.getVideoEffectlist();
    QCOMPARE(fx.size(), 5);
    QCOMPARE(fx.first()->name, QString("None"));
    QVERIFY(fx.first()->pictures.isEmpty());
    for (QFrameChunk* chunk : fx)
        QVERIFY2(QFileInfo::exists(chunk->getThumbnailImage()),
                 qPrintable(chunk->getThumbnailImage()));
    QCOMPARE(frames.getFrameChunklist().size(), 4);
    const QList<QFrameChunk*> sounds = audio.getFrameChunklist();
    QVERIFY(sounds.size() >= 3);
    QCOMPARE(sounds.at(1)->name, QString("Bass"));
    QCOMPARE(sounds.at(1)->equalizer.size(), 4);
    QVERIFY(sounds.first()->equalizer.isEmpty());
    // value() gives 0.0 for a frequency that is not in the map, so 6.0 proves that the 60 entry
    // exists as well as its value.
    QCOMPARE(sounds.at(1)->equalizer.value(60), 6.0);
    for (QFrameChunk* chunk : fx + frames.getFrameChunklist())
        for (const FrameInfoItem& p : chunk->pictures)
            QVERIFY2(QFileInfo::exists(chunk->folder + "/" + p.fileName), qPrintable(p.fileName));
    // size() is one past the last valid index. This and -1 must give null, so callers can pass an
    // unchecked index and test the result.
    QVERIFY(effects.getFrameChunk(fx.size()) == nullptr);
    QVERIFY(effects.getFrameChunk(-1) == nullptr);
    // Compares pointers: the manager hands out the same object as in its list, not a copy.
    QCOMPARE(effects.getFrameChunk(0), fx.first());
}

// The folders are created as C, A, b and expected as A, b, C, so the order comes from a sort that
// ignores case, not from creation. Within A its own files come before those of its subfolder. A
// name that goes on after config.xml, such as config.xml.bak, is taken too, while readme.txt is
// not.
void TestFiles::packageTree()
{
    const QString root = TestMedia::scratchDir("packages");
    for (const char* name : {"C", "A", "b"})
        write(root + "/" + name + "/config.xml", QString("<P Name=\"%1\"/>").arg(name).toUtf8());
    write(root + "/A/config.xml.bak", "<P Name=\"backup\"/>");
    write(root + "/A/deep/config.xml", "<P Name=\"deep\"/>");
    write(root + "/b/readme.txt", "no package");
    QVideoEffectManager manager;
    const int shipped = manager.getVideoEffectlist().size();
    manager.addConfigFilePath(root);
    QStringList names;
    // The five new paths follow the shipped ones, hence the tail of the list. Only the last folder
    // name is kept, so A/deep/config.xml shows up as deep/config.xml.
    for (const QString& p : manager.configFilePaths().mid(manager.configFilePaths().size() - 5))
        names << QFileInfo(p).dir().dirName() + "/" + QFileInfo(p).fileName();
    QCOMPARE(names, (QStringList{"A/config.xml", "A/config.xml.bak", "deep/config.xml",
                                 "b/config.xml", "C/config.xml"}));
    QCOMPARE(manager.getVideoEffectlist().size(), shipped); // read only by readData
    // A folder that does not exist only has to be survived; no result is compared.
    manager.addConfigFilePath(root + "/missing");
}

void TestFiles::packageContent()
{
    const QString root = TestMedia::scratchDir("content");
    // Repeated tags are the point here. The second FrameInfo replaces the name and pictures of the
    // first, while the EQ groups add up in one map: 60 is set to 3 and then to 5, the comment node
    // adds key 0 with 0.0, and 8000 gets -1.5, which makes three entries.
    write(root + "/two/config.xml",
          "<Pkg APPMinVersion=\"3\" Version=\"x\" Name=\"Two\" Thumbnail=\"t.png\">"
          "<FrameInfo Name=\"first\"><Item FileName=\"a.png\" Width=\"4\" Height=\"3\" "
          "Type=\"2\"/></FrameInfo>"
          "<FrameInfo Name=\"second\"><Item FileName=\"b.png\" Width=\"16\" Height=\"9\"/><!-- "
          "note --></FrameInfo>"
          "<EQ><P hz=\"60\" db=\"3\"/><!-- c --><P hz=\"60\" db=\"5\"/></EQ><EQ><P hz=\"8000\" "
          "db=\"-1.5\"/></EQ>"
          "<Rate Value=\"\"/><rate Value=\"50\"/></Pkg>");
    write(root + "/rate/config.xml", "<Pkg><Rate Value=\"fast\"/></Pkg>");
    write(root + "/broken/config.xml", "<Pkg Name=\"x\"");

    QScopedPointer<QFrameChunk> two(QReadFrameXML::readFrameChunk(root + "/two/config.xml"));
    QVERIFY(two);
    QCOMPARE(two->appMinVersion, 3);
    // Version is "x", which is no number and reads as 0.
    QCOMPARE(two->version, 0);
    QCOMPARE(two->name, QString("Two"));
    QCOMPARE(two->frameSetName, QString("second"));
    QCOMPARE(two->pictures.size(), 2);
    QCOMPARE(two->pictures[0].fileName, QString("b.png"));
    QCOMPARE(two->pictures[0].width, 16);
    QCOMPARE(two->pictures[1].fileName, QString()); // the comment counts
    QCOMPARE(two->equalizer.size(), 3);
    QCOMPARE(two->equalizer.value(60), 5.0);
    QCOMPARE(two->equalizer.value(0), 0.0);
    QCOMPARE(two->equalizer.value(8000), -1.5);
    QCOMPARE(two->rate, 100); // empty value, and "rate" is another tag

    QScopedPointer<QFrameChunk> rate(QReadFrameXML::readFrameChunk(root + "/rate/config.xml"));
    // "fast" is not empty, so it is converted and gives 0, whereas the empty value above left the
    // rate at 100.
    QCOMPARE(rate->rate, 0);
    QScopedPointer<QFrameChunk> broken(QReadFrameXML::readFrameChunk(root + "/broken/config.xml"));
    // A file that exists but does not parse still gives an object, with its fields unset; only a
    // missing file gives null.
    QVERIFY(broken);
    QCOMPARE(broken->name, QString());
    QVERIFY(QReadFrameXML::readFrameChunk(root + "/none/config.xml") == nullptr);
    QCOMPARE(QReadFrameXML::getAPPMinVersion(root + "/two/config.xml"), 3);
    // -1 marks a missing file, distinct from the 0 that an unreadable number gives.
    QCOMPARE(QReadFrameXML::getVersionId(root + "/none/config.xml"), -1);

    // Read as a manager reads it, the folder is set: a broken package's thumbnail is its folder +
    // "/".
    QList<QFrameChunk*> read;
    // The missing second file adds no entry, not even a null one, so one chunk is expected from
    // two paths.
    PackageScan::readAll({root + "/broken/config.xml", root + "/gone/config.xml"}, read);
    QCOMPARE(read.size(), 1);
    QCOMPARE(read.first()->getThumbnailImage(), root + "/broken/");
    // The chunks read into the list belong to the caller.
    qDeleteAll(read);
}

void TestFiles::resourcePaths()
{
    struct Case {
        const char* exe;
        const char* root;
    };
    // The input is the folder of the executable. Inside an app bundle the result is the folder
    // that holds the bundle, three levels up; otherwise it is the parent folder. Backslashes are
    // turned into slashes on the way.
    const Case cases[] = {{"/Apps/Tool.app/Contents/MacOS", "/Apps"},
                          {"/opt/quorvel/bin", "/opt/quorvel"},
                          {"/odd\\name/bin", "/odd/name"}};
    for (const Case& c : cases)
        QCOMPARE(VECommonClass::resourcePathFrom(c.exe), QString(c.root));
    // VC_BUILD_DIR has to be set in the environment of the test run, or the expected paths start
    // at /Resources.
    const QString resources = QString(qgetenv("VC_BUILD_DIR")) + "/Resources";
    QCOMPARE(VECommonClass::getCustomResPath(), resources + "/VEditSource");
    QCOMPARE(VECommonClass::getAudioEffectsPath(), resources + "/AudioEffects");
    QVERIFY(QFileInfo(VECommonClass::getCustomResPath()).isDir());
    QCOMPARE(VECommonClass::getResourcePath(),
             QFileInfo(QCoreApplication::applicationDirPath()).path());
}

void TestFiles::revealAndText()
{
    RevealRecorder recorder;
    PlatformServices::setInstance(&recorder);
    VECommonClass::setOpenFinder("/home/u//Shots///a\\b.png");
    // Takes the recorder out before the comparison: a failed QCOMPARE returns at once, and the
    // services must not keep a pointer to a local object that is gone.
    PlatformServices::setInstance(nullptr);
    // Doubled slashes collapse; a backslash is part of the name.
    QCOMPARE(recorder.revealed, QStringList{"/home/u/Shots/a\\b.png"});

    // The length is given because the constructor would otherwise stop at the zero byte itself.
    // The conversion does stop there, so only "ab" is left of the five bytes.
    std::string withZero("ab\0cd", 5);
    QCOMPARE(VEHelper::charToQString(withZero), QString("ab"));
    char empty[] = "";
    const wchar_t* w = VECommonClass::ConvertCharToUtft32(empty);
    // Empty text gives a valid pointer to a terminator, which sets it apart from the null for
    // malformed text below.
    QVERIFY(w && w[0] == 0);
    // 0xC3 opens a two-byte UTF-8 sequence, but 0x28 is not a continuation byte, so the text is
    // malformed.
    char invalid[] = "\xC3\x28";
    QVERIFY(VEHelper::ConvertCharToUtft32(invalid) == nullptr);
    // Passes if the call returns; there is no window to check.
    VECommonClass::setWindowTopHint(nullptr);
}

// Supplies main(), which creates the application object and runs the slots. The moc file has to be
// included after it, because the Q_OBJECT class is declared in this source file and not in a
// header.
QTEST_MAIN(TestFiles)
#include "tst_files.moc"
