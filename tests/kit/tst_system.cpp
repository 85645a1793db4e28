/*
 * Checks clearFolder, the desktop actions, the clocks, text decoding and font registration by
 * their visible effects. The folder tests build a tree in a scratch directory, clear it and look
 * at what is left on disk. The desktop test sends its calls through PlatformServices into
 * FakeServices, which records them, so the machine is not suspended or powered off. The class
 * holds no fields; the installed services instance is state that one test could leak into the
 * next.
 */
#include "QUiCommonInterface.h"
#include "TestMedia.h"
#include "ZqMacosInterface.h"

#include <PlatformFonts.h>
#include <PlatformServices.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontInfo>
#include <QtTest>

class FakeServices : public PlatformServices
{
public:
    void revealFile(const QString& path) override { revealed << path; }
    void suspend() override { ++suspends; }
    void powerOff() override { ++powerOffs; }
    QStringList revealed;
    int suspends = 0;
    int powerOffs = 0;
};

// QVERIFY returns from this helper only, so a file that cannot be opened marks the test failed
// while the calling test carries on.
static void touch(const QString& path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
}

class TestSystem : public QObject
{
    Q_OBJECT
private slots:
    void clearFolderEmptiesHiddenAndNested_data();
    void clearFolderEmptiesHiddenAndNested();
    void clearFolderNeverFollowsLinks();
    void desktopActionsGoThroughServices();
    void clocksAndSleep();
    void utf32Text();
    void tahomaIsAvailable();
};

void TestSystem::clearFolderEmptiesHiddenAndNested_data()
{
    QTest::addColumn<bool>("removeSelf");
    QTest::newRow("keep folder") << false;
    QTest::newRow("remove folder") << true;
}

void TestSystem::clearFolderEmptiesHiddenAndNested()
{
    QFETCH(bool, removeSelf);
    const QString root = TestMedia::scratchDir(QStringLiteral("clear-%1").arg(removeSelf));
    QDir(root).mkpath(QStringLiteral("a/b/c"));
    QDir(root).mkpath(QStringLiteral(".hidden/empty"));
    QDir(root).mkpath(QStringLiteral("z"));
    touch(root + "/.dotfile");
    touch(root + "/a/file.txt");
    touch(root + "/a/b/c/deep.bin");
    touch(root + "/.hidden/.inner");
    QUiCommonInterface::clearFolder(root, removeSelf);
    QCOMPARE(QFileInfo::exists(root), !removeSelf);
    if (!removeSelf)
        QVERIFY(
            QDir(root)
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                .isEmpty());
}

void TestSystem::clearFolderNeverFollowsLinks()
{
    const QString outside = TestMedia::scratchDir(QStringLiteral("outside"));
    touch(outside + "/keep.txt");
    const QString root = TestMedia::scratchDir(QStringLiteral("withlinks"));
    QDir(root).mkpath(QStringLiteral("sub"));
    QVERIFY(QFile::link(outside, root + "/sub/link-to-outside"));
    QVERIFY(QFile::link(outside + "/keep.txt", root + "/file-link"));
    QVERIFY(QFile::link(root + "/missing", root + "/dangling"));
    QUiCommonInterface::clearFolder(root, false);
    QVERIFY(QFile::exists(outside + "/keep.txt"));
    // QDir lists a link with a missing target only when System is given, so that flag is what
    // would reveal a leftover "dangling".
    QVERIFY(QDir(root)
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                .isEmpty());
    // A link given as the folder itself is removed, not emptied.
    const QString linkRoot = TestMedia::scratchDir(QStringLiteral("linkroot")) + "/link";
    QVERIFY(QFile::link(outside, linkRoot));
    QUiCommonInterface::clearFolder(linkRoot, false);
    QVERIFY(QFile::exists(outside + "/keep.txt"));
    QUiCommonInterface::clearFolder(linkRoot, true);
    QVERIFY(!QFileInfo(linkRoot).isSymLink());
    QVERIFY(QFile::exists(outside + "/keep.txt"));
}

void TestSystem::desktopActionsGoThroughServices()
{
    FakeServices fake;
    PlatformServices::setInstance(&fake);
    // The doubled slash must collapse to one, the UTF-8 bytes c3 a9 must decode to one character,
    // and the backslash must survive, since it is part of the folder name here.
    QUiCommonInterface::showFileInFolder(std::string("/tmp//Vid\xc3\xa9os\\x/clip.mp4"));
    QCOMPARE(fake.revealed, QStringList({QString::fromUtf8("/tmp/Vid\xc3\xa9os\\x/clip.mp4")}));
    QUiCommonInterface::sleepComputer();
    QUiCommonInterface::shutdownComputer();
    QCOMPARE(fake.suspends, 1);
    QCOMPARE(fake.powerOffs, 1);
    // fake is a local object, so it has to be detached before it goes out of scope.
    PlatformServices::setInstance(nullptr);
    QVERIFY(!QUiCommonInterface::SystemVersionInfo().isEmpty());
}

void TestSystem::clocksAndSleep()
{
    const unsigned long long before = QUiCommonInterface::getSystemTime();
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(QUiCommonInterface::Sleep(1200000), 0); // longer than usleep may take
    QVERIFY(timer.elapsed() >= 1199);
    // Both clocks count microseconds: a sleep of 1200000 moves this one by at least as much, and
    // getDateTime divided by 1000 is compared with milliseconds since the epoch.
    QVERIFY(QUiCommonInterface::getSystemTime() - before >= 1200000ULL);
    QCOMPARE(QUiCommonInterface::Sleep(-5), -1);
    const unsigned long long wall = QUiCommonInterface::getDateTime();
    QVERIFY(qAbs(qint64(wall / 1000) - QDateTime::currentMSecsSinceEpoch()) < 2000);
}

void TestSystem::utf32Text()
{
    // The one, two and four byte UTF-8 sequences must each become one 32-bit word in native byte
    // order, with no byte order mark in front and a zero word at the end.
    const char* text = ZqMacosInterface::ConvertCharToUtft32("A\xc3\xa9\xf0\x9f\x8e\xac");
    const uint* words = reinterpret_cast<const uint*>(text);
    QCOMPARE(words[0], uint('A'));
    QCOMPARE(words[1], uint(0xE9));
    QCOMPARE(words[2], uint(0x1F3AC));
    QCOMPARE(words[3], uint(0));
    QVERIFY(ZqMacosInterface::ConvertCharToUtft32(nullptr) == nullptr);
}

void TestSystem::tahomaIsAvailable()
{
    QVERIFY(PlatformFonts::registerFonts());
    QVERIFY(PlatformFonts::registerFonts());
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(12);
    // QFontInfo names the font really matched, so a substitute for Tahoma would show up here.
    QCOMPARE(QFontInfo(font).family(), QStringLiteral("Tahoma"));
}

QTEST_MAIN(TestSystem)
#include "tst_system.moc"
