/*
 * Checks where the program finds its resources and puts its documents, data and temporary files,
 * then how it formats paths and sizes and names merged output. Folder tests steer the lookups
 * through HOME, TMPDIR and the XDG variables, which EnvGuard puts back at the end of a scope. They
 * delete and create product folders, so the run needs a scratch home and data folder without
 * leftovers from an earlier run. The project configuration and the converter settings belong to
 * the whole process, and Qt runs the tests in the order they are declared, so what one test leaves
 * set is seen by the next.
 */
#include "AttributeSetting.h"
#include "QConverterOperate.h"
#include "QIAnyUtil.h"
#include "QInitProject.h"
#include "QProjectConfig.h"
#include "QSettingDlg.h"
#include "QVeAnyUtiliy.h"
#include "QZQProjectPath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
const QString kProduct = "Quorvel Video Converter";

// Sets an environment variable for one scope.
struct EnvGuard {
    // The old value alone cannot tell an unset variable from an empty one, so had records which it
    // was. Both are read in the initialiser list, before the constructor body changes the
    // variable.
    QByteArray name, old;
    bool had;
    EnvGuard(const char* n, const QByteArray& value)
        : name(n), old(qgetenv(n)), had(qEnvironmentVariableIsSet(n))
    {
        // A null QByteArray means unset. An empty one that is not null would set the variable to
        // an empty value instead.
        if (value.isNull())
            qunsetenv(n);
        else
            qputenv(n, value);
    }
    // Guards in one scope are undone in reverse order, and an inner guard on the same variable
    // gives back the outer guard's value. This also happens when a failed check returns early.
    ~EnvGuard()
    {
        if (had)
            qputenv(name.constData(), old);
        else
            qunsetenv(name.constData());
    }
};

// Uses lstat, so a symbolic link is reported itself and not the folder it points to. The mask
// keeps the nine permission bits, and -1 stands for a path that cannot be examined and matches no
// mode.
int modeOf(const QString& path)
{
    struct stat st;
    if (lstat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return st.st_mode & 0777;
}

// A regular file: folders below it can never be created, even as root.
QString blockingFile()
{
    const QString f = QDir::homePath() + "/not-a-folder";
    QFile file(f);
    // Opening for writing is what creates the file; it closes on return.
    file.open(QIODevice::WriteOnly);
    return f;
}
} // namespace

class TestPaths : public QObject
{
    Q_OBJECT
private slots:
    void bundleFolders();
    void installedResources_data();
    void installedResources();
    void productFoldersCreatedOnce();
    void productFolderFallbacks();
    void tempFolderIsPrivate();
    void tempFolderRefusesPlantedLinks();
    void projectPathFamily();
    void formatPath_data();
    void formatPath();
    void size2String_data();
    void size2String();
    void projectConfig();
    void languageType_data();
    void languageType();
    void processValuesStartEmpty();
    void mergeNaming();
};

void TestPaths::bundleFolders()
{
    QString exeDir = QCoreApplication::applicationDirPath();
    // Cuts the last folder but keeps the slash: /p/bin becomes /p/. Callers append names directly,
    // so exactly one slash must end the result.
    const QString contents = exeDir.left(exeDir.lastIndexOf('/') + 1);
    QCOMPARE(QIAnyUtil::getApplicationDirPath(), contents);
    QVERIFY(contents.endsWith('/') && !contents.endsWith("//"));
    QCOMPARE(QIAnyUtil::getResourcePath(), contents + "Resources");
    QCOMPARE(QVeAnyUtiliy::getResourcePath(), QIAnyUtil::getResourcePath());
}

// A build tree keeps Resources beside bin/; an installed program finds the share folder
// under its prefix; the build tree wins when both are there.
void TestPaths::installedResources_data()
{
    QTest::addColumn<bool>("tree");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QString>("found");
    QTest::newRow("build tree") << true << false << "Resources";
    QTest::newRow("installed") << false << true << "share/quorvel-video-converter";
    QTest::newRow("both") << true << true << "Resources";
    QTest::newRow("neither") << false << false << "Resources";
}

void TestPaths::installedResources()
{
    QFETCH(bool, tree);
    QFETCH(bool, installed);
    // Each row gets a prefix of its own, such as prefix_build_tree/ for "build tree", so folders
    // made for one row cannot affect another.
    const QString prefix =
        QDir::homePath() + "/prefix_" + QString(QTest::currentDataTag()).replace(' ', '_') + "/";
    QDir(prefix).removeRecursively();
    QVERIFY(QDir().mkpath(prefix + "bin"));
    if (tree)
        QVERIFY(QDir().mkpath(prefix + "Resources"));
    if (installed)
        QVERIFY(QDir().mkpath(prefix + QIAnyUtil::kInstalledResources));
    // The prefix is cut off so that the rest can be compared with the relative path in the row.
    // With neither folder present the answer is still Resources, though it does not exist.
    QTEST(QIAnyUtil::resourcePathFor(prefix).mid(prefix.size()), "found");
}

void TestPaths::productFoldersCreatedOnce()
{
    const QString docs = QDir::homePath() + "/Documents/" + kProduct;
    // The expected path is built from XDG_DATA_HOME, so the variable has to be set for the run.
    const QString data = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")) + "/" + kProduct;
    QDir(docs).removeRecursively();
    QDir(data).removeRecursively();
    QCOMPARE(QIAnyUtil::getDocumentPath(), docs);
    QVERIFY(QFileInfo(docs).isDir());
    // The first call creates the folder. The second finds it there and must return the same path,
    // not a fallback or a numbered name.
    QCOMPARE(QIAnyUtil::getDocumentPath(), docs);
    QCOMPARE(QIAnyUtil::getAppDataPath(), data);
    QVERIFY(QFileInfo(data).isDir());
    QCOMPARE(QIAnyUtil::getAppDataPath(), data);
}

void TestPaths::productFolderFallbacks()
{
    // The blocking file is placed under the real home, so its path is taken before a guard below
    // changes HOME.
    const QString block = blockingFile();
    {
        // Never the parent instead: the settings would be written loose there.
        EnvGuard data("XDG_DATA_HOME", QFile::encodeName(block + "/data"));
        QCOMPARE(QIAnyUtil::getAppDataPath(), block + "/data/" + kProduct);
    }
    {
        EnvGuard home("HOME", QFile::encodeName(block + "/home"));
        // The document path behaves differently from the data path: when the product folder cannot
        // be made, the plain Documents path is returned without the product name.
        QCOMPARE(QIAnyUtil::getDocumentPath(), block + "/home/Documents");
    }
    {
        // No runtime folder and a temporary folder that cannot hold ours.
        EnvGuard runtime("XDG_RUNTIME_DIR", QByteArray());
        EnvGuard tmp("TMPDIR", QFile::encodeName(block));
        // An empty string is the sign of failure here, so callers have to check for it before they
        // append a file name.
        QVERIFY(QIAnyUtil::getTempSavePath().isEmpty());
    }
}

void TestPaths::tempFolderIsPrivate()
{
    const QString runtime = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"));
    const QString temp = QIAnyUtil::getTempSavePath();
    QCOMPARE(temp, runtime + "/" + kProduct);
    // The exact mode matters: a bit for group or others would open the temporary files to other
    // accounts.
    QCOMPARE(modeOf(temp), 0700);
    QCOMPARE(QIAnyUtil::getTempSavePath(), temp);

    // Without a usable runtime folder: a per-user folder in the temporary location.
    const QString tmp = QDir::homePath() + "/tmpbase";
    QDir().mkpath(tmp);
    // This guard stays until the end of the function and serves both blocks below, while the
    // guards on the runtime folder change from block to block.
    EnvGuard tmpdir("TMPDIR", QFile::encodeName(tmp));
    // The user id keeps accounts apart in a shared temporary folder: for id 1000 the name ends in
    // "-1000". The product folder then sits inside it, and both levels must be closed to others.
    const QString perUser = tmp + "/" + kProduct + "-" + QString::number(geteuid());
    {
        EnvGuard noRuntime("XDG_RUNTIME_DIR", QByteArray());
        QCOMPARE(QIAnyUtil::getTempSavePath(), perUser + "/" + kProduct);
        QCOMPARE(modeOf(perUser), 0700);
        QCOMPARE(modeOf(perUser + "/" + kProduct), 0700);
    }
    {
        // A runtime folder open to others is not private.
        const QString open = QDir::homePath() + "/openruntime";
        QDir().mkpath(open);
        // These flags amount to mode 0705. They are set explicitly, since the mode that mkpath
        // gives depends on the umask.
        QFile::setPermissions(open, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                        QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                        QFileDevice::ExeOther);
        EnvGuard openRuntime("XDG_RUNTIME_DIR", QFile::encodeName(open));
        QCOMPARE(QIAnyUtil::getTempSavePath(), perUser + "/" + kProduct);
    }
}

void TestPaths::tempFolderRefusesPlantedLinks()
{
    const QString tmp = QDir::homePath() + "/tmplinks";
    const QString victim = QDir::homePath() + "/victim";
    QDir().mkpath(tmp);
    QDir().mkpath(victim);
    EnvGuard tmpdir("TMPDIR", QFile::encodeName(tmp));
    EnvGuard noRuntime("XDG_RUNTIME_DIR", QByteArray());
    // The link has to sit on exactly the name that the program will choose, so that name is worked
    // out here. QFile::link does not overwrite, so nothing may exist there yet.
    const QString perUser = tmp + "/" + kProduct + "-" + QString::number(geteuid());
    // Someone plants a link where our private folder goes.
    QVERIFY(QFile::link(victim, perUser));
    const QString temp = QIAnyUtil::getTempSavePath();
    QCOMPARE(temp, perUser + "/" + kProduct);
    // The link must have been replaced by a real folder. The next two checks show that this folder
    // is private and that nothing was created in the link's target.
    QVERIFY(!QFileInfo(perUser).isSymLink());
    QCOMPARE(modeOf(perUser), 0700);
    QVERIFY(QDir(victim).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());

    // The same inside the folder, and a widened mode is closed again.
    QVERIFY(QDir(temp).removeRecursively());
    QVERIFY(QFile::link(victim, temp));
    QCOMPARE(QIAnyUtil::getTempSavePath(), temp);
    QVERIFY(!QFileInfo(temp).isSymLink());
    // By now the name is a real folder again, so chmod widens that folder and not the victim. The
    // next call must bring it back to 0700.
    chmod(QFile::encodeName(temp).constData(), 0777);
    QCOMPARE(QIAnyUtil::getTempSavePath(), temp);
    QCOMPARE(modeOf(temp), 0700);

    // The per-user name held by another user: a fresh private folder of our own.
    if (geteuid() != 0)
        return; // only root can hand a folder to another user here
    QVERIFY(QDir(perUser).removeRecursively());
    // The subfolder stands for another user's content; the last line checks that it was neither
    // removed nor taken over.
    QVERIFY(QDir().mkpath(perUser + "/theirs"));
    // Any id other than our own would do. From here on the folder has the right name but the wrong
    // owner.
    QCOMPARE(chown(QFile::encodeName(perUser).constData(), 65534, 65534), 0);
    const QString fresh = QIAnyUtil::getTempSavePath();
    // The fresh folder shares the stem of the name but may not lie inside perUser. The slash in
    // the second test matters: a name that only extends perUser with more characters is allowed.
    QVERIFY2(fresh.startsWith(tmp + "/" + kProduct + "-") && !fresh.startsWith(perUser + "/"),
             qPrintable(fresh));
    QCOMPARE(modeOf(QFileInfo(fresh).path()), 0700);
    QCOMPARE(modeOf(fresh), 0700);
    QCOMPARE(QIAnyUtil::getTempSavePath(), fresh); // the same folder for the whole run
    QVERIFY(QFileInfo(perUser + "/theirs").isDir());
}

void TestPaths::projectPathFamily()
{
    // Drops a configuration filled by an earlier test, since the next check depends on an empty
    // product name.
    QProjectConfig::releaseProjectConfig();
    const QString docsBase = QDir::homePath() + "/Documents";
    // Before the product configuration is filled the name is empty: the base itself.
    QCOMPARE(QZQProjectPath::getDocumentPath(QString(), QString()), docsBase);
    // Fills in the product name, so the same call with empty arguments now leads to the product
    // folder.
    QInitProject::InitProject(nullptr);
    QCOMPARE(QZQProjectPath::getDocumentPath(QString(), QString()), QIAnyUtil::getDocumentPath());
    QCOMPARE(QZQProjectPath::getAppDataPath(QString(), QString()), QIAnyUtil::getAppDataPath());
    // A given name and version are joined with a space, and the folder is created as well.
    QCOMPARE(QZQProjectPath::getDocumentPath("Other", "2"), docsBase + "/Other 2");
    QVERIFY(QFileInfo(docsBase + "/Other 2").isDir());
    QCOMPARE(QZQProjectPath::getResourcePath(QString()), QIAnyUtil::getResourcePath());
    // A leading slash is not doubled here, and the line after this shows that a missing one is
    // added.
    QCOMPARE(QZQProjectPath::getResourcePath("/pic/x.png"),
             QIAnyUtil::getResourcePath() + "/pic/x.png");
    QCOMPARE(QZQProjectPath::getResourcePath("pic"), QIAnyUtil::getResourcePath() + "/pic");
}

void TestPaths::formatPath_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("double") << "a//b"
                            << "a/b";
    // The replacement does not look again at its own output: the first two slashes become one, the
    // third stays, and "//" is the expected result.
    QTest::newRow("triple, one pass") << "///"
                                      << "//";
    QTest::newRow("four") << "a////b"
                          << "a//b";
    // A backslash is a file-name character on this system and stays.
    QTest::newRow("backslash kept") << "a\\b//c"
                                    << "a\\b/c";
    QTest::newRow("plain") << "/x/y/"
                           << "/x/y/";
}

void TestPaths::formatPath()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    // Changes its argument in place, so the input variable itself is compared afterwards.
    QZQProjectPath::formatPath(in);
    QCOMPARE(in, out);
}

void TestPaths::size2String_data()
{
    QTest::addColumn<qulonglong>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0ULL << "0 B";
    // A unit changes only above its limit, not at it: 1024 stays in bytes, while 1025 / 1024 =
    // 1.0009 prints as 1.00 KB. The same holds at each larger step.
    QTest::newRow("1024") << 1024ULL << "1024 B";
    QTest::newRow("1025") << 1025ULL << "1.00 KB";
    QTest::newRow("1536") << 1536ULL << "1.50 KB";
    QTest::newRow("1048576") << 1048576ULL << "1024.00 KB";
    QTest::newRow("1048577") << 1048577ULL << "1.00 MB";
    QTest::newRow("1073741824") << 1073741824ULL << "1024.00 MB";
    QTest::newRow("1073741825") << 1073741825ULL << "1.00 GB";
    // GB is the largest unit, so 5 * 1024 GB is printed as 5120.00 GB.
    QTest::newRow("5 TB") << 5497558138880ULL << "5120.00 GB";
}

void TestPaths::size2String()
{
    QFETCH(qulonglong, bytes);
    QFETCH(QString, text);
    QCOMPARE(QIAnyUtil::size2String(bytes), text);
}

namespace
{
// countInstall takes no argument, so it can only count into a variable outside itself. The test
// resets it before use.
int g_installs = 0;
void countInstall()
{
    ++g_installs;
}
} // namespace

void TestPaths::projectConfig()
{
    // Starts from a new instance, so that the values read next are the defaults and not those of
    // an earlier test.
    QProjectConfig::releaseProjectConfig();
    QProjectConfig* fresh = QProjectConfig::getProjectConfig();
    QCOMPARE(fresh->projectName(), QString());
    QCOMPARE(fresh->dlgTop(), 22);
    QCOMPARE(fresh->dlgBottom(), 50);
    QCOMPARE(fresh->getTransparentMargins(), QMargins(0, 0, 0, 0));

    // A font that differs from the one set on the widget later, so it shows whether InitProject
    // touched the font.
    QFont before("Serif");
    before.setPixelSize(9);
    fresh->setFont(before);
    QInitProject::setMessageBoxInstaller(&countInstall);
    g_installs = 0;
    QInitProject::InitProject(nullptr);
    QProjectConfig* c = QProjectConfig::getProjectConfig();
    QCOMPARE(c->companyName(), QString("Quorvel"));
    QCOMPARE(c->projectName(), kProduct);
    QCOMPARE(c->projectShortName(), QString("Video Converter"));
    QCOMPARE(c->projectVersionName(), QString());
    QCOMPARE(c->getTransparentMargins(), QMargins(8, 8, 8, 8));
    QCOMPARE(c->font(), before); // no widget: the font stays
    QCOMPARE(g_installs, 1);     // the message-box options are still registered

    QLabel widget;
    QFont tahoma("Tahoma");
    tahoma.setPixelSize(15);
    widget.setFont(tahoma);
    // Each InitProject call runs the installer once, so two more calls raise the count from 1 to
    // 3. Repeating the call must not change the names or the font.
    QInitProject::InitProject(&widget);
    QInitProject::InitProject(&widget);
    QCOMPARE(c->font().pixelSize(), 15);
    // QFont reports the family that was asked for, so this holds on machines without that font.
    QCOMPARE(c->font().family(), QString("Tahoma"));
    QCOMPARE(c->projectName(), kProduct);
    QCOMPARE(g_installs, 3);
    // The installer is process-wide; clearing it keeps later InitProject calls from reaching the
    // counter.
    QInitProject::setMessageBoxInstaller(nullptr);
    QInitProject::releseProject();
}

void TestPaths::languageType_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("type");
    QTest::newRow("English") << "English" << 0;
    QTest::newRow("Chinese") << "Chinese" << 1;
    QTest::newRow("German") << "German" << 2;
    QTest::newRow("French") << "French" << 3;
    QTest::newRow("Japanese") << "Japanese" << 4;
    QTest::newRow("case differs") << "english" << 0;
    // An unknown name selects type 0 and does not keep the previous language.
    QTest::newRow("unknown") << "Klingon" << 0;
}

void TestPaths::languageType()
{
    QFETCH(QString, name);
    QFETCH(int, type);
    // Sets type 4 first, so a row that expects 0 passes only if the second call really changes the
    // value.
    QConverterOperate::setLanguageType("Japanese");
    QConverterOperate::setLanguageType(name);
    QCOMPARE(QConverterOperate::getLanguageType(), type);
}

void TestPaths::processValuesStartEmpty()
{
    // These values belong to the process, so a test placed before this one must leave all three
    // empty. The log path set below stays set for the tests that follow.
    QCOMPARE(QConverterOperate::getConverterPath(), QString());
    QCOMPARE(QConverterOperate::getLogFilePath(), QString());
    QCOMPARE(QConverterOperate::getAudioDeviceName(), QString());
    QConverterOperate::setLogFilePath("/x/log.txt");
    QCOMPARE(QConverterOperate::getLogFilePath(), QString("/x/log.txt"));
}

void TestPaths::mergeNaming()
{
    const QString out = QDir::homePath() + "/out/";
    // Takes the plain name, so the merge folder has to be numbered.
    QDir().mkpath(out + "clip");
    QConverterOperate::setConverterPath(out);
    QConverterOperate::setAdjustFileName("clip.mov", "mov");
    // "clip" exists, so the merge folder is the first free numbered one.
    QCOMPARE(QConverterOperate::getOutputDir(), out + "clip(1)/");
    QCOMPARE(QConverterOperate::getAdjustFileName(), QString("clip.mov"));

    AttributeSetting setting;
    setting.fileExtend = "mp4";
    QSettingDlg::m_attributeSetting = &setting;
    // Returns the next free file name in the merge folder and creates the folder on the way.
    // Nothing is written yet, so asking again before the file exists would give clip_1 again.
    const QString first = QConverterOperate::getConvertPath();
    QCOMPARE(first, out + "clip(1)/clip_1.mp4");
    QVERIFY(QFileInfo(out + "clip(1)").isDir());
    // Creating the file takes the name clip_1.mp4, which moves the next answer on to clip_2.mp4.
    // The folder stays clip(1) although it exists by now, because its number was settled earlier.
    QFile(first).open(QIODevice::WriteOnly);
    QCOMPARE(QConverterOperate::getConvertPath(), out + "clip(1)/clip_2.mp4");

    // Lossless "Original" keeps the source's extension.
    setting.bLossless = true;
    setting.fileFormat = "Original";
    // Numbers are counted for each extension: clip_1.mp4 is taken, but clip_1.mov is still free.
    QCOMPARE(QConverterOperate::getConvertPath(), out + "clip(1)/clip_1.mov");
    // The pointer leads to a local object and must be cleared before that object goes out of
    // scope.
    QSettingDlg::m_attributeSetting = nullptr;

    // Chooses the folder again: clip and clip(1) both exist now, so the result is clip(2).
    QConverterOperate::updateAdjustFileName();
    QCOMPARE(QConverterOperate::getOutputDir(), out + "clip(2)/");
    QConverterOperate::setAdjustFileName(QString(), QString());
    QCOMPARE(QConverterOperate::getOutputDir(), QString());
    QConverterOperate::setConverterPath(QString());
}

// The QLabel in projectConfig needs a QApplication, which QTEST_MAIN creates in a build with Qt
// Widgets. The guiless and appless forms would not.
QTEST_MAIN(TestPaths)
#include "tst_paths.moc"
