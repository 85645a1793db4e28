/*
 * Exercises the platform layer: desktop actions, the folder write probe, the application's info
 * file, the updater switch, and version and clock queries. Desktop actions are caught by a fake
 * that records calls, and info files are read back with Python, so the program's own reader does
 * not vouch for its writer. Several tests share the per-user info file, so each one sets the
 * content it starts from. The services instance and the updater are shared by the whole process
 * and have to be handed back as they were found.
 */
#include "PlatformServices.h"
#include "PlatformUpdater.h"
#include "QIAnyUtil.h"
#include "QZQProjectPlatform.h"
#include "TestMedia.h"
#include "ZqCommonInterface.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

namespace
{
class FakeServices : public PlatformServices
{
public:
    // Calls are kept in the order they arrive, so one list comparison checks which actions ran,
    // with what path, and in what sequence.
    QStringList calls;
    void revealFile(const QString& path) override { calls << "reveal:" + path; }
    void suspend() override { calls << "suspend"; }
    void powerOff() override { calls << "poweroff"; }
};

// Converts the property list to JSON in Python and parses the output. If Python fails or prints
// nothing usable, the result is an empty object and the caller's key checks fail. Only values that
// JSON can carry work here, so no dates or binary data.
QJsonObject osPythonRead(const QString& path)
{
    const auto r =
        TestMedia::run("python3", {"-c",
                                   "import json,plistlib,sys; print(json.dumps(plistlib.load("
                                   "open(sys.argv[1],'rb'))))",
                                   path});
    return QJsonDocument::fromJson(r.out).object();
}

void writeText(const QString& path, const QByteArray& bytes)
{
    // The file closes when f goes out of scope, so the bytes are written out before the caller
    // goes on. A failing QVERIFY returns from this helper only; the calling test continues,
    // already marked as failed.
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Lists everything in the folder, sorted by name. Hidden and System are needed because hidden
// leftovers and dangling links would otherwise be missing from the list, and the probe tests rely
// on seeing them.
QStringList entries(const QString& dir)
{
    return QDir(dir).entryList(
        QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden | QDir::System, QDir::Name);
}

const QString kProbe = "Quorvel Video Converter";
} // namespace

class TestOs : public QObject
{
    Q_OBJECT
private slots:
    void servicesGoThroughTheFake();
    void writableDirProbe();
    void writableDirLeavesExistingNamesAlone();
    void writableDirFalseWhenNotAFolder();
    void infoFileFirstStart();
    void infoFileChecksTheFileItWrites();
    void infoFileKeepsWhatItCannotRead();
    void updater();
    void versionAndClocks();
};

void TestOs::servicesGoThroughTheFake()
{
    FakeServices fake;
    // The fake must be in place before the next three calls, since the last two would otherwise
    // ask the default services to suspend and power off the machine.
    PlatformServices::setInstance(&fake);
    ZqCommonInterface::showFileInFolder("/a//b\\c.mp4");
    ZqCommonInterface::sleepComputer();
    ZqCommonInterface::shutdownComputer();
    // The fake lives on this function's stack, so it is unregistered before the first check. A
    // failing QCOMPARE returns at once and would skip a reset placed after it.
    PlatformServices::setInstance(nullptr);
    // Doubled separators collapse; a backslash is part of the file name.
    QCOMPARE(fake.calls, QStringList({"reveal:/a/b\\c.mp4", "suspend", "poweroff"}));
    QVERIFY(PlatformServices::instance() != &fake);
}

void TestOs::writableDirProbe()
{
    const QString dir = TestMedia::scratchDir("writable") + "/";
    QVERIFY(ZqCommonInterface::isWritableDir(dir));
    // The probe may create a file to find its answer, but it must leave nothing behind.
    QVERIFY(entries(dir).isEmpty());
}

void TestOs::writableDirLeavesExistingNamesAlone()
{
    const QString dir = TestMedia::scratchDir("taken") + "/";
    writeText(dir + kProbe + ".txt", "mine");
    // A dangling link on the next name must not be followed into creating its target.
    const QString target = TestMedia::scratchDir("elsewhere") + "/created-through-link";
    QVERIFY(QFile::link(target, dir + kProbe + "1.txt"));
    QVERIFY(ZqCommonInterface::isWritableDir(dir));
    QVERIFY(!QFileInfo::exists(target));
    // The plain name sorts first because '.' comes before '1'. Two entries mean that the probe's
    // own file is gone and that both earlier names survived, the dangling link included.
    QCOMPARE(entries(dir), QStringList({kProbe + ".txt", kProbe + "1.txt"}));
    QFile f(dir + kProbe + ".txt");
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("mine"));

    // Every probe name taken: still answered, and nothing is overwritten or left.
    for (int n = 2; n < 100; ++n)
        writeText(dir + kProbe + QString::number(n) + ".txt", "x");
    // The plain name, the link on 1 and the files 2 to 99 make 100 taken names. The list is
    // recorded after they are written, so equality afterwards shows that nothing was added or
    // removed.
    const QStringList before = entries(dir);
    QVERIFY(ZqCommonInterface::isWritableDir(dir));
    QCOMPARE(entries(dir), before);
}

void TestOs::writableDirFalseWhenNotAFolder()
{
    const QString file = TestMedia::scratchDir("nf") + "/regular";
    writeText(file, "x");
    // A regular file with a slash after it is not a folder, and a path below it cannot exist
    // either. Both must give false.
    QVERIFY(!ZqCommonInterface::isWritableDir(file + "/"));
    QVERIFY(!ZqCommonInterface::isWritableDir(file + "/missing/"));
}

void TestOs::infoFileFirstStart()
{
    const QString info = ZqCommonInterface::getAppInfoFile();
    QCOMPARE(info, QIAnyUtil::getAppDataPath() + "/Info.plist");
    // A file left by an earlier test would make this look like a later start.
    QFile::remove(info);
    QVERIFY(ZqCommonInterface::isNeedInitInfoFile());
    // With no info file to read, the version comes from a built-in value.
    QCOMPARE(ZqCommonInterface::getAppVersion(), QString("2.1.0"));

    ZqCommonInterface::InitInfoToFile(info.toStdString());
    // The six keys are checked one by one and then counted, so a key written in addition fails the
    // test too.
    QJsonObject o = osPythonRead(info);
    QCOMPARE(o["CFBundleVersion"].toString(), QString("2.1.0.5"));
    QCOMPARE(o["CFBundleShortVersionString"].toString(), QString("2.1.0"));
    QCOMPARE(o["CFBundleDisplayName"].toString(), QString("Quorvel Video Converter"));
    QCOMPARE(o["CFBundleIdentifier"].toString(), QString("com.Quorvel.QuorvelVideoConverter"));
    const QString feed = o[ZqCommonInterface::kFeedUrlKey].toString();
    QVERIFY(feed.startsWith("https://"));
    // The feed address carries the full four-part version, not the short one shown to the user.
    QVERIFY(feed.endsWith("/api/product/version?pid=520&ver=2.1.0.5"));
    QCOMPARE(o[ZqCommonInterface::kPublicKeyFileKey].toString(),
             QString(ZqCommonInterface::kPublicKeyFile));
    // No transport exemptions and no system profiling.
    QCOMPARE(o.size(), 6);
    QVERIFY(!o.contains("NSAppTransportSecurity"));
    QVERIFY(!ZqCommonInterface::isNeedInitInfoFile());

    // Later starts change nothing.
    writeText(info, "<plist version=\"1.0\"><dict><key>CFBundleShortVersionString</key>"
                    "<string>9.9</string><key>Own</key><integer>5</integer></dict></plist>");
    // The short version is what marks a file as complete. It is present here, so the call leaves
    // the two keys alone and the version reads 9.9 from the file.
    ZqCommonInterface::InitInfoToFile(info.toStdString());
    o = osPythonRead(info);
    QCOMPARE(o.size(), 2);
    QCOMPARE(ZqCommonInterface::getAppVersion(), QString("9.9"));

    // Without the short version: all keys written over old values, other keys kept.
    writeText(info, "<plist version=\"1.0\"><dict><key>CFBundleVersion</key><string>1</string>"
                    "<key>Own</key><integer>5</integer></dict></plist>");
    ZqCommonInterface::InitInfoToFile(info.toStdString());
    o = osPythonRead(info);
    QCOMPARE(o["CFBundleVersion"].toString(), QString("2.1.0.5"));
    QCOMPARE(o["Own"].toInt(), 5);
    // Six written keys plus Own make seven; CFBundleVersion was replaced in place and not counted
    // twice.
    QCOMPARE(o.size(), 7);
}

void TestOs::infoFileChecksTheFileItWrites()
{
    // The per-user copy is complete, another path is not: the other path is completed.
    const QString own = ZqCommonInterface::getAppInfoFile();
    writeText(own, "<plist version=\"1.0\"><dict><key>CFBundleShortVersionString</key>"
                   "<string>9.9</string></dict></plist>");
    const QString other = TestMedia::scratchDir("bundle") + "/Info.plist";
    QFile::remove(other);
    ZqCommonInterface::InitInfoToFile(other.toStdString());
    QCOMPARE(osPythonRead(other)["CFBundleShortVersionString"].toString(), QString("2.1.0"));
    // The per-user file still has its single key, so the call wrote only to the path it was given.
    QCOMPARE(osPythonRead(own).size(), 1);

    // The other way round: a complete file given, an incomplete per-user copy; the given
    // file is left as it is.
    writeText(own, "<plist version=\"1.0\"><dict/></plist>");
    writeText(other, "<plist version=\"1.0\"><dict><key>CFBundleShortVersionString</key>"
                     "<string>7.0</string></dict></plist>");
    ZqCommonInterface::InitInfoToFile(other.toStdString());
    QCOMPARE(osPythonRead(other).size(), 1);
    QCOMPARE(osPythonRead(other)["CFBundleShortVersionString"].toString(), QString("7.0"));
}

void TestOs::infoFileKeepsWhatItCannotRead()
{
    const QString info = ZqCommonInterface::getAppInfoFile();
    writeText(info, "not a property list");
    // A file that cannot be parsed counts as not initialised, yet InitInfoToFile must not replace
    // it, because its content could not be carried over.
    QVERIFY(ZqCommonInterface::isNeedInitInfoFile());
    ZqCommonInterface::InitInfoToFile(info.toStdString());
    QFile f(info);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("not a property list"));
}

void TestOs::updater()
{
    PlatformUpdater* u = PlatformUpdater::sharedUpdater();
    // The spies are attached before anything changes. The counts are read straight after the
    // calls, without an event loop, so both signals have to be emitted during the call.
    QSignalSpy checked(u, &PlatformUpdater::updateCheckFinished);
    QSignalSpy toggled(u, &PlatformUpdater::automaticChecksChanged);
    QVERIFY(!u->automaticallyChecksForUpdates());
    QZQProjectPlatform::setAutoCheckUpdate(true);
    // The second call repeats the current value and must not signal again, hence the count of 1
    // below.
    QZQProjectPlatform::setAutoCheckUpdate(true);
    QVERIFY(u->automaticallyChecksForUpdates());
    QCOMPARE(toggled.count(), 1);
    QZQProjectPlatform::checkForUpdate();
    QCOMPARE(checked.count(), 1);
    QCOMPARE(checked.at(0).at(0).toString(), PlatformUpdater::noFeedMessage());
    // The updater outlives this test, so the switch goes back to the off state that the first
    // check expects.
    QZQProjectPlatform::setAutoCheckUpdate(false);
    QVERIFY(!u->automaticallyChecksForUpdates());
}

void TestOs::versionAndClocks()
{
    // The machine names itself in /etc/os-release; the fall-back text would mean the
    // lookup failed.
    QFile release("/etc/os-release");
    QVERIFY(release.open(QIODevice::ReadOnly));
    QString pretty, versionId;
    for (const QByteArray& line : release.readAll().split('\n')) {
        const QString l = QString::fromUtf8(line).trimmed();
        // Skips the key and the '=' after it, then drops the quotes: PRETTY_NAME has 11
        // characters, so the value starts at index 12. The text VERSION_ID="22.04" gives 22.04.
        auto value = [&](const char* key) { return l.mid(int(strlen(key)) + 1).remove('"'); };
        if (l.startsWith("PRETTY_NAME="))
            pretty = value("PRETTY_NAME");
        else if (l.startsWith("VERSION_ID="))
            versionId = value("VERSION_ID");
    }
    QVERIFY(!pretty.isEmpty() && !versionId.isEmpty());
    const QString version = ZqCommonInterface::SystemVersionInfo();
    QCOMPARE(version, pretty);
    QVERIFY(version != "Unkown");
    unsigned major = 0, minor = 0, patch = 0;
    QVERIFY(ZqCommonInterface::SystemVersionInfoValue(major, minor, patch));
    // Only the part before the first dot is compared: 22.04 gives 22, and an id without a dot is
    // taken whole.
    QCOMPARE(major, versionId.section('.', 0, 0).toUInt());
    std::string text = "h\xc3\xa9llo";
    QCOMPARE(ZqCommonInterface::charToQString(text), QString::fromUtf8("héllo"));
    // The bytes c3 a9 are one character in UTF-8, so three bytes become two code points. A null
    // pointer gives an empty string.
    QCOMPARE(ZqCommonInterface::ConvertCharToUtft32("h\xc3\xa9"), std::u32string(U"h\u00e9"));
    QCOMPARE(ZqCommonInterface::ConvertCharToUtft32(nullptr), std::u32string());

    const unsigned long long t0 = ZqCommonInterface::getSystemTime();
    QElapsedTimer timer;
    timer.start();
    // Sleep takes microseconds, so this is 20 ms. The timer reports whole milliseconds and
    // getSystemTime microseconds, so the limits are 19 and 19000, one millisecond short to allow
    // for rounding. Reading t0 before the sleep makes the difference cover all of it.
    ZqCommonInterface::Sleep(20000);
    QVERIFY(timer.elapsed() >= 19);
    QVERIFY(ZqCommonInterface::getSystemTime() >= t0 + 19000);
    // The bound is on a microsecond scale: a count of seconds or milliseconds since 1970 would
    // fall far below it.
    QVERIFY(ZqCommonInterface::getDateTime() > 1600000000ULL * 1000000ULL);
}

QTEST_MAIN(TestOs)
#include "tst_os.moc"
