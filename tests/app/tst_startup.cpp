// Start-up on a damaged home: a settings or history file that does not parse is kept under a
// name of its own (a second damage keeps the first copy) and the main window says once
// where; a settings folder whose path is a file leaves the program on defaults in memory,
// writing nothing, and the window says so; a save that fails later is said once. The main
// window maps as a plain raster window.
#include "AppStartup.h"
#include "AppTesting.h"
#include "AttributeSetting.h"
#include "DataHomeRestore.h"
#include "FormatWidget.h"
#include "MainWindow.h"
#include "QIAnyUtil.h"
#include "QVideoSettingXml.h"
#include "QZQMessageBox.h"
#include "SettingKey.h"

#include <QtTest>

#include <memory>
#include <utility>

namespace
{
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The damaged copies kept beside `path`.
QStringList damagedCopies(const QString& path)
{
    const QFileInfo fi(path);
    QStringList copies;
    for (const QString& name : fi.dir().entryList({fi.fileName() + ".bad-*"}, QDir::Files))
        copies << fi.dir().filePath(name);
    return copies;
}

// The text of the message box the main window shows for its stored files; empty when none.
QString storeNotice(MainWindow& w)
{
    // Shared, so that a watch still pending when no box came neither acts on a later box
    // nor writes into this call's gone locals.
    auto text = std::make_shared<QString>();
    auto done = std::make_shared<bool>(false);
    onModal(
        "QZQMessageBox",
        [text, done](QWidget* box) {
            if (*done)
                return;
            *text = static_cast<QZQMessageBox*>(box)->getMessage();
            QTest::keyClick(box, Qt::Key_Return);
        },
        200);
    w.showStoreNotices();
    *done = true;
    return *text;
}
} // namespace

// Named: a lambda of the suite captures it, and the suites build as one unit.
namespace tst_startup_detail
{
// Every message box shown while it lives, answered with Return once it is up; its picture is
// kept as `shot` (see saveShot) when named.
class MessageBoxWatch : public QObject
{
public:
    explicit MessageBoxWatch(QString shot = QString()) : m_shot(std::move(shot))
    {
        qApp->installEventFilter(this);
    }
    ~MessageBoxWatch() override { qApp->removeEventFilter(this); }
    QStringList texts;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        auto* box = qobject_cast<QZQMessageBox*>(o);
        if (box && e->type() == QEvent::Show) {
            texts << box->getMessage();
            const QString shot = std::exchange(m_shot, QString());
            onModal("QZQMessageBox", [shot](QWidget* w) {
                if (!shot.isEmpty())
                    saveShot(*w, shot);
                QTest::keyClick(w, Qt::Key_Return);
            });
        }
        return false;
    }

private:
    QString m_shot;
};
} // namespace tst_startup_detail
using tst_startup_detail::MessageBoxWatch;

class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // What a run that crashed mid-write could leave: both files cut short.
        QDir().mkpath(QIAnyUtil::getAppDataPath());
        writeFile(QVideoSettingXml::settingsFilePath(),
                  "<ROOTITEM><OutPut_path path_value=\"/home/me/Films/\"/><CLOSE_I");
        writeFile(QVideoSettingXml::historyFilePath(), "<ROOTITEM><Path_item");
        AppStartup::installServices();
    }

    void damagedFilesKeptAndToldOnce()
    {
        // installServices set both aside before reading anything.
        const QStringList settingsCopies = damagedCopies(QVideoSettingXml::settingsFilePath());
        const QStringList historyCopies = damagedCopies(QVideoSettingXml::historyFilePath());
        QCOMPARE(settingsCopies.size(), 1);
        QCOMPARE(historyCopies.size(), 1);
        QCOMPARE(readAll(settingsCopies[0]),
                 QByteArray("<ROOTITEM><OutPut_path path_value=\"/home/me/Films/\"/><CLOSE_I"));
        QCOMPARE(readAll(historyCopies[0]), QByteArray("<ROOTITEM><Path_item"));

        MainWindow w;
        QString notice;
        onModal("QZQMessageBox", [&](QWidget* box) {
            notice = static_cast<QZQMessageBox*>(box)->getMessage();
            QTest::keyClick(box, Qt::Key_Return);
        });
        AppStartup::showMainWindow(w);
        // Mapped as a plain raster window, without the GL driver; windows made later may hold
        // video surfaces, so the application's choice is left as it was.
        QVERIFY(w.windowHandle());
        QCOMPARE(w.windowHandle()->surfaceType(), QSurface::RasterSurface);
        QVERIFY(!QCoreApplication::testAttribute(Qt::AA_ForceRasterWidgets));
        QTRY_VERIFY(!notice.isEmpty());
        QVERIFY2(notice.contains(settingsCopies[0]), qPrintable(notice));
        QVERIFY2(notice.contains(historyCopies[0]), qPrintable(notice));
        QVERIFY(notice.contains("settings") && notice.contains("history"));
        // Said once.
        QCOMPARE(storeNotice(w), QString());

        // A second damage keeps the first copy and adds one of its own.
        writeFile(QVideoSettingXml::settingsFilePath(), "<ROOTITEM><second");
        QVideoSettingXml::checkStoredFiles();
        const QStringList now = damagedCopies(QVideoSettingXml::settingsFilePath());
        QCOMPARE(now.size(), 2);
        QVERIFY(now.contains(settingsCopies[0]));
        QCOMPARE(readAll(settingsCopies[0]),
                 QByteArray("<ROOTITEM><OutPut_path path_value=\"/home/me/Films/\"/><CLOSE_I"));
        const QString second = now[now[0] == settingsCopies[0] ? 1 : 0];
        QCOMPARE(readAll(second), QByteArray("<ROOTITEM><second"));
        const QString again = storeNotice(w);
        QVERIFY2(again.contains(second) && !again.contains("history"), qPrintable(again));
    }

    void settingsFolderIsAFile()
    {
        const QString data = TestMedia::scratchDir("blocked-data");
        const QString blocker = data + "/" + QIAnyUtil::kProductFolder;
        writeFile(blocker, "not a folder");
        const QByteArray old = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(data));
        QVERIFY(QVideoSettingXml::inMemoryOnly());

        MainWindow w;
        w.show();
        const QString notice = storeNotice(w);
        QVERIFY2(notice.contains(blocker), qPrintable(notice));

        // Values hold for the run, and nothing reaches the disk, neither there nor beside it.
        QVideoSettingXml::SetItemValue(SettingKeys::OutPutPath, "/elsewhere/");
        QCOMPARE(QVideoSettingXml::GetItemValue(SettingKeys::OutPutPath), QString("/elsewhere/"));
        const QString output = TestMedia::scratchDir("outputs") + "/x.mp4";
        writeFile(output, "x");
        convertedInfo info;
        info.convertedPath = output;
        QVideoSettingXml::SaveConvertedInfo(&info);
        QCOMPARE(QVideoSettingXml::GetConvertedPath(), QStringList({output}));
        w.close();
        QCOMPARE(QDir(data).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
                 QStringList({QIAnyUtil::kProductFolder}));
        QCOMPARE(readAll(blocker), QByteArray("not a folder"));
        qputenv("XDG_DATA_HOME", old);
        QVERIFY(!QVideoSettingXml::inMemoryOnly());
    }

    // Stored files that cannot be written (a folder in the place of each, or a read-only
    // folder): the window says so as for a damaged file, and the format picked is the one
    // shown and the one converted to, for the rest of the run; nothing is written there.
    void settingsFilesUnwritable_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("folders in the files' place") << false;
        QTest::newRow("read-only folder") << true;
    }
    void settingsFilesUnwritable()
    {
        QFETCH(bool, readOnly);
        DataHomeRestore restore;
        const QString data = TestMedia::scratchDir(readOnly ? "read-only-data" : "folder-data");
        qputenv("XDG_DATA_HOME", QFile::encodeName(data));
        const QString folder = QIAnyUtil::getAppDataPath();
        QVERIFY(QDir().mkpath(folder));
        const QStringList files{QVideoSettingXml::settingsFilePath(),
                                QVideoSettingXml::formatSettingsFilePath(),
                                QVideoSettingXml::historyFilePath()};
        if (readOnly) {
            // Settings a run before stored: they are still read.
            writeFile(files[0],
                      "<ROOTITEM><OutPut_path path_value=\"/home/me/Films/\"/></ROOTITEM>");
            QVERIFY(restore.makeReadOnly(folder));
            if (!restore.makeImmutableAsRoot(folder))
                QSKIP("root writes into a read-only folder, and chattr cannot stop it here");
        } else {
            for (const QString& f : files)
                QVERIFY(QDir().mkpath(f));
        }
        const QStringList before = QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
        const QByteArray stored = readOnly ? readAll(files[0]) : QByteArray();
        QCOMPARE(stored.isEmpty(), !readOnly);
        QVideoSettingXml::checkStoredFiles();
        QVERIFY(QVideoSettingXml::filesUnwritable());
        QVERIFY(QVideoSettingXml::inMemoryOnly());
        if (readOnly)
            QCOMPARE(QVideoSettingXml::GetItemValue(SettingKeys::OutPutPath),
                     QString("/home/me/Films/"));

        MainWindow w;
        w.show();
        const QString notice = storeNotice(w);
        QVERIFY2(notice.contains(QDir::toNativeSeparators(folder)) &&
                     notice.contains("cannot be written"),
                 qPrintable(notice));

        // Another format through the dialog: MKV Video.
        chooseFormatInDialog("4010");
        QTest::mouseClick(w.m_btnFromt, Qt::LeftButton);
        QVERIFY2(w.m_btnFromt->text().contains("MKV"), qPrintable(w.m_btnFromt->text()));
        QVERIFY(ProgramOutputSetting::current);
        QCOMPARE(ProgramOutputSetting::current->fileExtend, QString("mkv"));
        QCOMPARE(QVideoSettingXml::GetItemValue(SettingKeys::FormatId), QString("4010"));
        QCOMPARE(FormatWidget::getFormatSetting().formatId, QString("4010"));
        w.close();

        // The property list beside them is another store's.
        QStringList after = QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
        after.removeAll("Info.plist");
        QCOMPARE(after, before);
        for (const QString& f : files)
            QCOMPARE(QFileInfo(f).isDir(), !readOnly);
        if (readOnly)
            QCOMPARE(readAll(files[0]), stored);
        restore.now();
        QVERIFY(!QVideoSettingXml::filesUnwritable());
    }

    // A save that fails once the program runs (here the folder made read-only meanwhile; a
    // full disk alike) is said once, naming the folder; what was saved holds for the run, and
    // later saves, kept in memory, say nothing more.
    void saveFailingAfterStartToldOnce()
    {
        DataHomeRestore restore;
        qputenv("XDG_DATA_HOME", QFile::encodeName(TestMedia::scratchDir("failing-save-data")));
        const QString folder = QIAnyUtil::getAppDataPath();
        QVERIFY(QDir().mkpath(folder));
        QVideoSettingXml::checkStoredFiles();
        QVERIFY(!QVideoSettingXml::filesUnwritable());

        MainWindow w;
        w.show();
        QCOMPARE(storeNotice(w), QString());
        QVideoSettingXml::GetItemValue(SettingKeys::OutPutPath); // its group stored
        const QString settings = QVideoSettingXml::settingsFilePath();
        const QByteArray stored = readAll(settings);
        QVERIFY(stored.contains("OutPut_path"));
        QVERIFY(restore.makeReadOnly(folder));
        if (!restore.makeImmutableAsRoot(folder))
            QSKIP("root writes into a read-only folder, and chattr cannot stop it here");

        MessageBoxWatch boxes("settings-save-failed");
        QVideoSettingXml::SetItemValue(SettingKeys::OutPutPath, "/elsewhere/");
        QVERIFY(QTest::qWaitFor([&] { return !boxes.texts.isEmpty(); }, 60000));
        QVERIFY2(boxes.texts[0].contains("\"" + QDir::toNativeSeparators(folder) + "\""),
                 qPrintable(boxes.texts[0]));
        QVERIFY(QVideoSettingXml::filesUnwritable());
        QCOMPARE(QVideoSettingXml::GetItemValue(SettingKeys::OutPutPath), QString("/elsewhere/"));

        // More saves, of each file: kept in memory, told no more.
        QVideoSettingXml::SetItemValue(SettingKeys::OutPutPath, "/elsewhere/again/");
        QVideoSettingXml::SetQualityType("4010", 2);
        const QString output = TestMedia::scratchDir("outputs") + "/y.mp4";
        writeFile(output, "y");
        convertedInfo info;
        info.convertedPath = output;
        QVideoSettingXml::SaveConvertedInfo(&info);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCOMPARE(boxes.texts.size(), 1);
        QCOMPARE(QVideoSettingXml::GetItemValue(SettingKeys::OutPutPath),
                 QString("/elsewhere/again/"));
        QCOMPARE(QVideoSettingXml::GetConvertedPath(), QStringList({output}));
        w.close();
        QCOMPARE(readAll(settings), stored);
        restore.now();
        QVERIFY(!QVideoSettingXml::filesUnwritable());
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
