// The main window under Xvfb: what a first start stores, the layout and title bar, the
// toolbar's two states, the menus and web pages, the output folder, the disc menu on a
// mount table the test writes, and the close choice.
#include "AppStartup.h"
#include "AppTesting.h"
#include "FormatWidget.h"
#include "GeneralWidget.h"
#include "LoadingData.h"
#include "MainWindow.h"
#include "MountTable.h"
#include "PlatformUpdater.h"
#include "QAboutDlg.h"
#include "QCheckButton.h"
#include "QConvertedDlg.h"
#include "QConverterOperate.h"
#include "QIAnyUtil.h"
#include "QImageButton.h"
#include "QMainDlg.h"
#include "QPreferencesDlg.h"
#include "QShowCloseDlg.h"
#include "QTextImageButton.h"
#include "QZQBaseButton.h"
#include "QZQCheckBox.h"
#include "QZQMenu.h"
#include "QZQMessageBox.h"
#include "QZQRadioButton.h"
#include "SettingKey.h"
#include "Ui_FormatWidget.h"

#include <QAbstractItemView>
#include <QDesktopServices>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace
{
// Stands first in the table that writeTable writes, so that a table without extra lines still
// holds a root mount. Its id, 22, is the parent id that mountLine gives to the lines that follow.
const char* const kRoot = "22 1 254:1 / / rw,relatime shared:1 - ext4 /dev/vda1 rw\n";

// One line in the mountinfo format. The id also serves as the minor device number, since arg fills
// both %1 places: id 45, point "/m/a b", type iso9660 and source /dev/sr0 give "45 22 11:45 /
// /m/a\040b ro - iso9660 /dev/sr0 ro".
QByteArray mountLine(int id, const QString& point, const QString& type, const QString& source)
{
    // Fields are parted by spaces, so a space within the path must be written as its octal escape
    // or the line would split wrongly. Only the space is handled: a path with a tab, a newline or
    // a backslash would not come out as the kernel writes it.
    QByteArray escaped = point.toUtf8();
    escaped.replace(" ", "\\040");
    // The path is joined on rather than passed through arg, so a percent sign in it cannot be
    // taken for a placeholder.
    return QString("%1 22 11:%1 / ").arg(id).toUtf8() + escaped + " ro - " + type.toUtf8() + " " +
           source.toUtf8() + " ro\n";
}

} // namespace

// Not the anonymous namespace: the test class, which has linkage, holds one.
namespace app_window_detail
{
// Records the addresses handed to the desktop, by scheme.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    // In order of arrival. The recorder does not empty the list itself, so a test clears it before
    // the click or trigger whose addresses it counts.
    QList<QUrl> urls;
public slots:
    // Called by its name, which initTestCase hands to setUrlHandler as the string "open". It has
    // to stay a slot of that name: the compiler would not notice a mismatch.
    void open(const QUrl& url) { urls << url; }
};
} // namespace app_window_detail

namespace
{
using namespace app_window_detail;

// Answers every modal dialog that shows until `done` holds: the disc load-mode question
// with its OK, so that a disc is opened as a disc rather than tried as a plain file; any
// other is rejected.
void confirmDiscModalsUntil(std::function<bool()> done)
{
    // The function returns at once and the work is done from the event loop, including the nested
    // loop of a modal dialog that blocks the caller. `done` is therefore copied into the lambda,
    // and whatever it refers to must live until it first holds.
    QTimer::singleShot(0, qApp, [=] {
        if (done())
            return;
        // With no modal widget, or one that is not a QDialog, the cast gives null and this turn
        // does nothing but arm the next.
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            auto* ok = d->inherits("QDVDLoadSettingDlg") ? d->findChild<QAbstractButton*>("m_btnOK")
                                                         : nullptr;
            // A load-mode dialog in which no m_btnOK is found is rejected like the others, so that
            // it cannot block the run.
            if (ok)
                ok->click();
            else
                d->reject();
        }
        // Arms a fresh zero timer instead of looping, so the answered dialog can close and the
        // next one can open in between. At most one dialog is answered each turn, and the chain
        // ends only when `done` holds.
        confirmDiscModalsUntil(done);
    });
}

// Picks `path` in Qt's own file dialog and accepts it.
void chooseInFileDialog(QWidget* w, const QString& path)
{
    // Needs the dialog that Qt draws itself, because a native one has no line edit to fill in. The
    // checks return from this helper only, so the caller goes on after a failure and must check
    // the outcome itself.
    auto* dialog = qobject_cast<QFileDialog*>(w);
    QVERIFY(dialog);
    // The dialog is put in the parent folder of `path` and the full path is then typed as the
    // name, so a folder can be chosen as well as a file.
    dialog->setDirectory(QFileInfo(path).absolutePath());
    auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
    QVERIFY(edit);
    edit->setText(path);
    // QFileDialog makes accept protected while QDialog has it public. The call is virtual, so the
    // file dialog's own version still runs.
    static_cast<QDialog*>(dialog)->accept();
}
} // namespace

// One main window, one mount table file and one settings file serve the whole suite, and QTest
// runs the slots in the order they are declared. The first-run checks must therefore stay ahead of
// the tests that store values, and a test that resizes, hides or destroys the window has to put it
// back for the next one.
class TestWindow : public QObject
{
    Q_OBJECT
    std::unique_ptr<MainWindow> m_w;
    // The file MountTable is pointed at for the run. writeTable replaces its whole content.
    QString m_table;
    // The folder of the disc fixtures. The tests use its MYFOLDERDVD and PROTECTEDDVD subfolders
    // as mount points.
    QString m_dvd;
    // Receives the addresses while the handlers are set, so it must outlive them; cleanupTestCase
    // unsets them before the suite object goes.
    UrlRecorder m_urls;

    // Replaces the table instead of adding to it: a test passes every mount it wants present
    // besides the root, and an empty text means that no disc is mounted. The file is closed when
    // the function returns, so a reader called next sees the new content.
    void writeTable(const QByteArray& text)
    {
        QFile f(m_table);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray(kRoot) + text);
    }
    // Gives the tests a fresh window that has read the settings as they are stored now.
    void rebuild()
    {
        // The old window is destroyed first. A single reset(new MainWindow) would construct the
        // new one while the old one still lived, and two windows would share the settings and the
        // disc watch.
        m_w.reset();
        m_w.reset(new MainWindow);
        m_w->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_w.get()));
    }
    // Brings the same window object back after closeChoice has closed or minimised it. The opacity
    // is set before showing, so the window is opaque whatever the closing left behind.
    void showAgain()
    {
        m_w->setWindowOpacity(1.0);
        m_w->showNormal();
        QVERIFY(QTest::qWaitForWindowExposed(m_w.get()));
    }

    // The paths an import started by `start` reported while it ran.
    void importPaths(const std::function<void()>& start, QStringList& paths)
    {
        // The spy is connected before `start` runs, or reports sent during that call would be
        // lost. The paths go to an out parameter because the QTest check macros leave with a plain
        // return, which needs a void function.
        QSignalSpy progress(m_w->mainDlg(), &QMainDlg::emitExecuteState);
        start();
        // Confirmed: a refused load question leaves the disc to the failure list, whose
        // window would then wait for an answer nobody gives.
        confirmDiscModalsUntil([this] { return !m_w->mainDlg()->isImportRunning(); });
        // `start` must have set the import going by the time it returns. Otherwise the condition
        // already holds here, and both this wait and the dialog answering end before anything was
        // reported.
        QTRY_VERIFY_WITH_TIMEOUT(!m_w->mainDlg()->isImportRunning(), 60000);
        // Each report carries a LoadingData as its first argument. A path is added once per
        // report, so it can occur several times; callers filter the list and do not count it.
        for (const QList<QVariant>& r : progress)
            paths << r.at(0).value<LoadingData>().path;
    }

private slots:
    void initTestCase()
    {
        // The first-run tests read what start-up stores by itself, so the run has to begin in a
        // home without a settings file.
        QVERIFY(!QFileInfo::exists(QVideoSettingXml::settingsFilePath()));
        m_dvd = TestMedia::discFixtures("dvd");
        QVERIFY(!m_dvd.isEmpty());
        m_table = TestMedia::scratchDir("mounts") + "/mountinfo";
        // The file has to exist before its path is set, and it starts without a disc so that no
        // import begins by itself.
        writeTable(QByteArray());
        // Before anything creates the disc watch, which follows the table it finds.
        MountTable::setPath(m_table);
        // closeChoice closes the only window of the program. With Qt's default, that would ask the
        // application to quit in the middle of the suite.
        qApp->setQuitOnLastWindowClosed(false);
        AppStartup::installServices();
        // With these handlers set, openUrl calls the recorder for the three schemes, so no browser
        // or file manager starts during the tests.
        for (const char* scheme : {"https", "http", "file"})
            QDesktopServices::setUrlHandler(scheme, &m_urls, "open");
        // Comes last, because the window needs the services, the mount table and the address
        // handlers in place.
        rebuild();
    }
    void cleanupTestCase()
    {
        // The window goes first, while the handlers and the table path it may still use are in
        // place.
        m_w.reset();
        for (const char* scheme : {"https", "http", "file"})
            QDesktopServices::unsetUrlHandler(scheme);
        MountTable::setPath(QString());
    }

    // QTest runs firstRunStoresItsKeys once per row added here. A row names an XML element, one of
    // its attributes and the value expected after start-up: the "format" row looks for Format_ID
    // in FormatSet and expects 4000.
    void firstRunStoresItsKeys_data()
    {
        QTest::addColumn<QString>("element");
        QTest::addColumn<QString>("attribute");
        QTest::addColumn<QString>("value");
        // Built from the home folder of the running process, so the expected path follows whatever
        // home the tests are given.
        const QString out = QDir::homePath() + "/Documents/Quorvel Video Converter/Converted/";
        QTest::newRow("output folder") << "OutPut_path"
                                       << "path_value" << out;
        QTest::newRow("lossless") << "LOSSLESS_ITEM"
                                  << "Lossless_convert"
                                  << "N";
        QTest::newRow("category") << "FormatSet"
                                  << "Format_cate"
                                  << "General Video";
        QTest::newRow("format") << "FormatSet"
                                << "Format_ID"
                                << "4000";
        QTest::newRow("quality") << "VIDEO_QUALITY_ITEM"
                                 << "quality_value"
                                 << "1";
        QTest::newRow("updates") << "UPDATES_ITEM"
                                 << "bIsAutoUpdate"
                                 << "N";
    }
    // Only reads, so it must run before storedValuesAtStart and the later tests that change these
    // same keys.
    void firstRunStoresItsKeys()
    {
        QFETCH(QString, element);
        QFETCH(QString, attribute);
        QFETCH(QString, value);
        QCOMPARE(storedSetting(qPrintable(element), qPrintable(attribute)), value);
    }

    void firstRunWindow()
    {
        MainWindow& w = *m_w;
        QCOMPARE(w.minimumSize(), QSize(918, 648));
        QCOMPARE(w.size(), QSize(918, 648));
        // A size below the minimum is raised to the minimum in both directions, so 600 by 400
        // leaves the window at 918 by 648.
        w.resize(600, 400);
        QCOMPARE(w.size(), QSize(918, 648));
        QCOMPARE(w.windowTitle(), QString("Quorvel Video Converter"));
        QVERIFY(!w.m_btnConvert->isEnabled());
        QVERIFY(w.m_btnCancel->isHidden());
        QVERIFY(w.m_btnRestore->isHidden());
        // The edit holds the full output path but stays hidden. The user sees the button, which
        // shows the last folder name, with the full path as its tool tip.
        QVERIFY(w.m_editOutPaht->isHidden());
        // The menu button stands in for the menu bar on this system.
        QVERIFY(w.m_btnMenu->isVisible());
        QCOMPARE(w.m_btnMenu->pos(), QPoint(91, 13));
        QVERIFY(w.menuBarOfWindow()->isHidden());
        // The menu bar object exists, but it is neither shown nor installed as the window's menu
        // widget, so it takes no room in the layout.
        QVERIFY(w.menuWidget() != w.menuBarOfWindow());
        const QString out = QDir::homePath() + "/Documents/Quorvel Video Converter/Converted/";
        QVERIFY(QFileInfo(out).isDir());
        QCOMPARE(w.m_btnOutPath->text(), QString("Converted"));
        QCOMPARE(w.m_btnOutPath->toolTip(), out);
        QVERIFY(!w.m_btnFromt->text().isEmpty());
        QVERIFY(!w.m_btnFromt->text().contains("Lossless"));
        QVERIFY(!w.lastLossless());
        QCOMPARE(w.actPreferences()->text(), QString("Preferences"));
        QCOMPARE(w.actAbout()->text(), QString("About"));
        saveShot(w, "app_main_empty");
    }

    // What start-up reads back from an edited settings file.
    void storedValuesAtStart()
    {
        // A lower-case "y" does not count as yes: the window built below must come up with the
        // lossless mode off.
        QVideoSettingXml::SetItemValue(SettingKeys::LosslessConvert, "y");
        // Doubled slashes are folded at start-up and the result is written back, so
        // <home>//Out//put// is both shown and stored as <home>/Out/put/, and the button reads
        // "put".
        QVideoSettingXml::SetItemValue(SettingKeys::OutPutPath, QDir::homePath() + "//Out//put//");
        // The values are picked up when a window is built, so changing the settings alone would
        // not show in the present one.
        rebuild();
        QVERIFY(!m_w->lastLossless());
        QVERIFY(!m_w->m_btnFromt->text().contains("Lossless"));
        const QString folded = QDir::homePath() + "/Out/put/";
        QCOMPARE(m_w->m_editOutPaht->text(), folded);
        QCOMPARE(storedSetting("OutPut_path", "path_value"), folded);
        QCOMPARE(m_w->m_btnOutPath->text(), QString("put"));
        // Back to the stored default, so that formatDialog, which counts changes of the lossless
        // flag, does not start from the odd value.
        QVideoSettingXml::SetItemValue(SettingKeys::LosslessConvert, "N");
    }

    // The second size is odd in both directions, so the halves in the layout arithmetic get
    // rounded too: 1301 / 2 is 650.
    void layout_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("start size") << QSize(918, 648);
        QTest::newRow("larger") << QSize(1301, 877);
    }
    void layout()
    {
        QFETCH(QSize, size);
        MainWindow& w = *m_w;
        w.resize(size);
        const int W = w.width(), H = w.height();
        QCOMPARE(QSize(W, H), size);
        // The last pixel column inside the widget, as QRect counts it, not the first one beyond
        // it. A neighbour placed at right(x) + 6 therefore has five empty columns before it.
        const auto right = [](QWidget* x) { return x->x() + x->width() - 1; };
        const auto centreY = [](QWidget* x) { return x->y() + x->height() / 2; };
        QCOMPARE(w.m_btnClose->pos(), QPoint(16, 13));
        QCOMPARE(w.m_btnMin->pos(), QPoint(36, 13));
        QCOMPARE(w.m_btnMax->pos(), QPoint(56, 13));
        // At 918 by 648 this is 902 by 500 at (8, 80). The list ends at row 579 and leaves 68 rows
        // for the bottom bar.
        QCOMPARE(w.mainDlg()->geometry(), QRect(8, 80, W - 16, H - 148));
        const int A = w.m_btnAddFile->width();
        // Each half is rounded by itself, and the expectation must do the same. With a window
        // width of 918 and a button width of 81 it gives 459 - 40 = 419, while (918 - 81) / 2
        // would give 418.
        QCOMPARE(w.m_btnAddFile->x(), W / 2 - A / 2);
        QCOMPARE(w.m_btnLoadDvd->x(), w.m_btnAddFile->x() - 60 - w.m_btnLoadDvd->width());
        // The menu button begins on the last column of the Load DVD button, so the two overlap by
        // one pixel and look like one control.
        QCOMPARE(w.m_btnLoadMenu->x(), right(w.m_btnLoadDvd));
        QCOMPARE(w.m_btnConverted->x(), W / 2 + A / 2 + 60);
        QCOMPARE(w.m_btnAddFile->y(), 30 + (50 - w.m_btnAddFile->height()) / 2);
        QCOMPARE(w.m_btnConverted->y(), 26 + (50 - w.m_btnConverted->height()) / 2);
        for (QWidget* x : std::initializer_list<QWidget*>{
                 w.m_labFormat, w.m_btnFromt, w.m_labOutput, w.m_btnOutPath, w.m_btnOpen,
                 w.m_btnConvert, w.m_btnMerge})
            QVERIFY2(qAbs(centreY(x) - (H - 38)) <= 1, qPrintable(x->objectName()));
        QCOMPARE(w.m_labFormat->x(), 28);
        QCOMPARE(w.m_btnFromt->x(), right(w.m_labFormat) + 6);
        QCOMPARE(w.m_labOutput->x(), right(w.m_btnFromt) + 30);
        QCOMPARE(w.m_btnOutPath->x(), right(w.m_labOutput) + 6);
        QCOMPARE(w.m_btnOpen->x(), right(w.m_btnOutPath) + 6);
        // Leaves 28 empty columns at the right, the same margin as the format label has at the
        // left.
        QCOMPARE(right(w.m_btnConvert), W - 29);
        // The two buttons take turns in one place, so Cancel must follow wherever Convert is laid
        // out.
        QCOMPARE(w.m_btnCancel->pos(), w.m_btnConvert->pos());
        QCOMPARE(right(w.m_btnMerge), w.m_btnConvert->x() - 4);
        // The window is shared, and maxAndRestoreSwap later expects to return to exactly this
        // size.
        w.resize(918, 648);
    }

    // The band covers rows 0 to 79 and the list begins at row 80, so the rows sit on both sides of
    // that edge. The last row shows that only the left button counts.
    void doubleClickOnTopBand_data()
    {
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("toggles");
        QTest::newRow("last row of the band") << 79 << int(Qt::LeftButton) << true;
        QTest::newRow("title row") << 5 << int(Qt::LeftButton) << true;
        QTest::newRow("first row below") << 80 << int(Qt::LeftButton) << false;
        QTest::newRow("right button") << 40 << int(Qt::RightButton) << false;
    }
    void doubleClickOnTopBand()
    {
        QFETCH(int, y);
        QFETCH(int, button);
        QFETCH(bool, toggles);
        MainWindow& w = *m_w;
        QVERIFY(!w.isMaxSize());
        QTest::mouseDClick(&w, Qt::MouseButton(button), {}, QPoint(150, y));
        QCOMPARE(w.isMaxSize(), toggles);
        QCOMPARE(w.m_btnMax->isHidden(), toggles);
        QCOMPARE(w.m_btnRestore->isHidden(), !toggles);
        // A row that maximised the window restores it through the button, because the next row
        // begins by checking that the window is not maximised.
        if (toggles) {
            QTest::mouseClick(w.m_btnRestore, Qt::LeftButton);
            QVERIFY(!w.isMaxSize());
        }
        QVERIFY(!w.m_btnMax->isHidden());
        QVERIFY(w.m_btnRestore->isHidden());
    }

    void maxAndRestoreSwap()
    {
        MainWindow& w = *m_w;
        QTest::mouseClick(w.m_btnMax, Qt::LeftButton);
        QVERIFY(w.isMaxSize());
        QVERIFY(w.m_btnMax->isHidden());
        QVERIFY(!w.m_btnRestore->isHidden());
        // Restore appears exactly where Maximise was, so the pointer can stay in place for a
        // second click.
        QCOMPARE(w.m_btnRestore->pos(), QPoint(56, 13));
        // The same rule as in the layout test, checked here to show that maximising lays the list
        // out again.
        QCOMPARE(w.mainDlg()->geometry(), QRect(8, 80, w.width() - 16, w.height() - 148));
        QTest::mouseClick(w.m_btnRestore, Qt::LeftButton);
        QVERIFY(!w.isMaxSize());
        QVERIFY(!w.m_btnMax->isHidden());
        QVERIFY(w.m_btnRestore->isHidden());
        QCOMPARE(w.size(), QSize(918, 648));
    }

    void toolbarStates()
    {
        MainWindow& w = *m_w;
        // Convert on an empty list: the toolbar switches, the list refuses, it switches back.
        QSignalSpy started(w.mainDlg(), &QMainDlg::emitIsStartConverter);
        // Called directly, since the Convert button is disabled while the list is empty and a
        // click would do nothing. The one signal expected is the list's refusal, sent with false.
        w.OnConvert();
        QCOMPARE(started.count(), 1);
        QCOMPARE(started.at(0).at(0).toBool(), false);
        QVERIFY(!w.m_btnConvert->isHidden());
        QVERIFY(w.m_btnCancel->isHidden());

        // The flag says whether the widget stays enabled during a conversion. Widgets that could
        // change the job are turned off, while the list, the history, the open button and the
        // window buttons keep working. Afterwards the second loop expects all of them enabled,
        // whatever their flag.
        const QList<QPair<QWidget*, bool>> whileConverting{
            {w.m_btnAddFile, false},  {w.m_btnLoadDvd, false},  {w.m_btnLoadMenu, false},
            {w.m_btnFromt, false},    {w.m_editOutPaht, false}, {w.m_btnOutPath, false},
            {w.m_btnMerge, false},    {w.m_btnMenu, false},     {w.m_btnOpen, true},
            {w.m_btnClose, true},     {w.m_btnMin, true},       {w.m_btnMax, true},
            {w.m_btnConverted, true}, {w.mainDlg(), true}};
        // Drives the switch by hand, so both states can be checked without a running conversion.
        w.isStartConverter(true);
        QVERIFY(w.m_btnConvert->isHidden());
        QVERIFY(!w.m_btnCancel->isHidden());
        for (const auto& c : whileConverting)
            QVERIFY2(c.first->isEnabled() == c.second, qPrintable(c.first->objectName()));
        saveShot(w, "app_main_converting");
        w.isStartConverter(false);
        QVERIFY(!w.m_btnConvert->isHidden());
        QVERIFY(w.m_btnCancel->isHidden());
        for (const auto& c : whileConverting)
            QVERIFY2(c.first->isEnabled(), qPrintable(c.first->objectName()));

        // Convert follows whether the list has rows.
        w.mainListIsEmpty(true);
        // The argument works the opposite way to the method's name: true enables Convert and false
        // disables it. The last call leaves the button disabled, as fits the empty list.
        QVERIFY(w.m_btnConvert->isEnabled());
        w.mainListIsEmpty(false);
        QVERIFY(!w.m_btnConvert->isEnabled());
    }

    void historyClearsTheBadge()
    {
        MainWindow& w = *m_w;
        // Sends the list's own signal, as if two files had been converted, so the badge must count
        // to 2 without any conversion.
        emit w.mainDlg()->sendConvertedCount();
        emit w.mainDlg()->sendConvertedCount();
        QCOMPARE(w.m_btnConverted->itmeCount(), 2);
        bool shown = false;
        int stateWhileOpen = -1;
        // The handler is set up before the click, because the click returns only once the dialog
        // is closed. For the same reason it may capture locals by reference.
        onModal("QConvertedDlg", [&](QWidget* d) {
            shown = true;
            stateWhileOpen = w.m_btnConverted->getBtnState();
            static_cast<QDialog*>(d)->reject();
        });
        QTest::mouseClick(w.m_btnConverted, Qt::LeftButton);
        QVERIFY(shown);
        // The button state is 2 while the history is open and 0 once it is closed. The value was
        // taken inside the handler, as it can no longer be seen after the click returns.
        QCOMPARE(stateWhileOpen, 2);
        QCOMPARE(w.m_btnConverted->itmeCount(), 0);
        QCOMPARE(w.m_btnConverted->getBtnState(), 0);
    }

    void menus()
    {
        MainWindow& w = *m_w;
        const QList<QAction*> help = w.helpMenu()->actions();
        // Compares the action objects and their order. The popup below offers the same five
        // actions but has a separator after About.
        QCOMPARE(help, (QList<QAction*>{w.actPreferences(), w.actAbout(), w.actHelp(), w.actHome(),
                                        w.actUpdates()}));
        QStringList popup;
        for (QAction* a : w.mainMenu()->actions())
            popup << (a->isSeparator() ? QString("-") : a->text());
        QCOMPARE(popup,
                 (QStringList{"Preferences", "About", "-", "Help", "Home", "Check for Updates"}));
        // Setting the texts again must leave these two action names as they were.
        w.retranslateUi();
        QCOMPARE(w.actPreferences()->text(), QString("Preferences"));
        QCOMPARE(w.actAbout()->text(), QString("About"));
        QTest::mouseClick(w.m_btnMenu, Qt::LeftButton);
        QTRY_VERIFY(w.mainMenu()->isVisible());
        // An open popup would stay over the window for the tests that follow.
        w.mainMenu()->hide();
    }

    void webPages_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("help");
        QTest::newRow("default host")
            << QString() << "https://www.quorvel.com/api/product/redirect?pid=520&page_type=home"
            << "https://www.quorvel.com/api/product/redirect?pid=520&page_type=help";
        QTest::newRow("host from the settings")
            << "https://example.test"
            << "https://example.test/api/product/redirect?pid=520&page_type=home"
            << "https://example.test/api/product/redirect?pid=520&page_type=help";
    }
    void webPages()
    {
        QFETCH(QString, host);
        QFETCH(QString, home);
        QFETCH(QString, help);
        // The value read is dropped. The call is there for its side effect, storing the key's
        // group before the value in it is changed.
        QVideoSettingXml::GetItemValue(SettingKeys::WebHost);
        // A row without a host stands for the default one, which is stored explicitly so that the
        // result does not depend on the row that ran before.
        QVideoSettingXml::SetItemValue(
            SettingKeys::WebHost,
            host.isEmpty() ? QVideoSettingXml::defaultValue(SettingKeys::WebHost) : host);
        m_urls.urls.clear();
        // Home is triggered before Help, and the comparison below expects the addresses in that
        // order.
        m_w->actHome()->trigger();
        m_w->actHelp()->trigger();
        QCOMPARE(m_urls.urls, (QList<QUrl>{QUrl(home), QUrl(help)}));
    }

    // About and Preferences run modally, centred over the window. Preferences hands its
    // update choice to the updater and, however it ends, re-applies the program-wide folder.
    void aboutAndPreferences()
    {
        MainWindow& w = *m_w;
        // Taken in screen coordinates, because the dialogs are windows of their own and their
        // positions cannot be compared within the main window.
        const QPoint centre = w.mapToGlobal(w.rect().center());
        QPoint aboutCentre;
        onModal("QAboutDlg", [&](QWidget* d) {
            aboutCentre = d->mapToGlobal(d->rect().center());
            saveShot(*d, "app_about");
            QTest::mouseClick(static_cast<QAboutDlg*>(d)->closeButton(), Qt::LeftButton);
        });
        w.actAbout()->trigger();
        // Two pixels of play cover the rounding of odd sizes. If no dialog came, the point is
        // still (0, 0) and the comparison is made against that.
        QVERIFY((aboutCentre - centre).manhattanLength() <= 2);

        // Cancelled: nothing stored, the folder the program holds is shown again.
        const QString elsewhere = TestMedia::scratchDir("prefs out") + "/";
        const QString before = w.m_editOutPaht->text();
        // Changes the program-wide folder without telling the window, whose edit still shows
        // `before`. Only the re-apply after the dialog can bring the new folder into view.
        QConverterOperate::setConverterPath(elsewhere);
        QPoint prefsCentre;
        onModal("QPreferencesDlg", [&](QWidget* d) {
            auto* p = static_cast<QPreferencesDlg*>(d);
            prefsCentre = d->mapToGlobal(d->rect().center());
            p->showPreferencesWgt(QPreferencesDlg::GeneralPage);
            saveShot(*d, "app_preferences_general");
            p->showPreferencesWgt(QPreferencesDlg::ConvertPage);
            saveShot(*d, "app_preferences_convert");
            QTest::mouseClick(p->m_btnCancel, Qt::LeftButton);
        });
        w.actPreferences()->trigger();
        QVERIFY((prefsCentre - centre).manhattanLength() <= 2);
        QCOMPARE(w.m_editOutPaht->text(), elsewhere);
        // The cancelled dialog stores nothing itself, but the re-apply goes through to the
        // settings file, so the new folder is found there too.
        QCOMPARE(storedSetting("OutPut_path", "path_value"), elsewhere);
        // Puts the shown, the stored and the program-wide folder back together. Without it, the
        // re-apply after the second dialog would show `elsewhere` again and the last check here
        // would fail.
        w.SetOutPath(before);

        // Automatic checks switched on and saved: the updater follows.
        QVERIFY(!PlatformUpdater::sharedUpdater()->automaticallyChecksForUpdates());
        onModal("QPreferencesDlg", [&](QWidget* d) {
            auto* p = static_cast<QPreferencesDlg*>(d);
            p->showPreferencesWgt(QPreferencesDlg::GeneralPage);
            QTest::mouseClick(p->generalPage()->m_radAutoUpdate, Qt::LeftButton);
            QTest::mouseClick(p->m_btnOk, Qt::LeftButton);
        });
        w.actPreferences()->trigger();
        QVERIFY(PlatformUpdater::sharedUpdater()->automaticallyChecksForUpdates());
        QCOMPARE(storedSetting("UPDATES_ITEM", "bIsAutoUpdate"), QString("Y"));
        QCOMPARE(w.m_editOutPaht->text(), before);
    }

    void updateCheckSaysNoFeed()
    {
        QString message;
        // The box blocks the trigger below until it is closed, so the handler must be waiting
        // beforehand. A missing box would leave the message empty and fail the comparison.
        onModal("QZQMessageBox", [&](QWidget* box) {
            message = static_cast<QZQMessageBox*>(box)->getMessage();
            box->close();
        });
        m_w->actUpdates()->trigger();
        QCOMPARE(message, QString("No update feed is configured."));
    }

    // Each row gives the path passed in, the path kept, and the button's text. Slashes are folded
    // but none is added, so "/a/b" stays as it is. The root has no last folder name, so the button
    // shows "/" itself.
    void setOutPath_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("doubled slashes") << "/a//b/"
                                         << "/a/b/"
                                         << "b";
        QTest::newRow("no trailing slash") << "/a/b"
                                           << "/a/b"
                                           << "b";
        QTest::newRow("root") << "/"
                              << "/"
                              << "/";
        QTest::newRow("root chosen") << "//"
                                     << "/"
                                     << "/";
        QTest::newRow("non-ASCII")
            << QString::fromUtf8("/x/Vid\xc3\xa9os/") << QString::fromUtf8("/x/Vid\xc3\xa9os/")
            << QString::fromUtf8("Vid\xc3\xa9os");
    }
    void setOutPath()
    {
        QFETCH(QString, given);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        // One call has to keep five places in step: the hidden edit, the program-wide folder, the
        // settings file, the button's text and its tool tip.
        m_w->SetOutPath(given);
        QCOMPARE(m_w->m_editOutPaht->text(), stored);
        QCOMPARE(QConverterOperate::getConverterPath(), stored);
        QCOMPARE(storedSetting("OutPut_path", "path_value"), stored);
        QCOMPARE(m_w->m_btnOutPath->text(), shown);
        QCOMPARE(m_w->m_btnOutPath->toolTip(), stored);
    }

    // The format button: Cancel still refreshes and says the format changed; the lossless
    // change is told only when the flag really changed; the dialog stays on screen.
    void formatDialog()
    {
        MainWindow& w = *m_w;
        // Three spies tell apart what is announced: the window's format signal, its lossless
        // signal, and the word passed on through the list to its rows.
        QSignalSpy formatChanged(&w, &MainWindow::emitFormatChange);
        QSignalSpy losslessChanged(&w, &MainWindow::emitLosslessChange);
        QSignalSpy rowsTold(w.mainDlg(), &QMainDlg::sendFormatChanged);
        const QString title = w.m_btnFromt->text();
        // A settings file that lost its choice meanwhile: the key table's defaults.
        QVideoSettingXml::SetItemValue(SettingKeys::FormatCate, "");
        QVideoSettingXml::SetItemValue(SettingKeys::FormatId, "");
        const QPoint home = w.pos();
        // At 918 by 648 the window's centre now lies at (59, 24). A dialog centred there would
        // begin off the screen if it were wider than 118 or taller than 48, so it has to be moved
        // in, to (50, 50).
        w.move(-400, -300);
        QString category, id;
        QPoint at;
        onModal("FormatWidget", [&](QWidget* d) {
            auto* f = static_cast<FormatWidget*>(d);
            category = f->curCategory();
            id = f->curFormatId();
            at = f->pos();
            QTest::mouseClick(f->form()->m_btnCancel, Qt::LeftButton);
        });
        QTest::mouseClick(w.m_btnFromt, Qt::LeftButton);
        // Moved back before the first check, so that a failing check cannot leave the window off
        // the screen for later tests.
        w.move(home);
        QCOMPARE(category, QString("General Video"));
        QCOMPARE(id, QString("4000"));
        QCOMPARE(at, QPoint(50, 50));
        // The emptied keys were replaced by General Video and 4000, so after Cancel the button
        // reads as before, although the format signal was sent once.
        QCOMPARE(w.m_btnFromt->text(), title);
        QCOMPARE(formatChanged.count(), 1);
        QCOMPARE(rowsTold.count(), 1);
        QCOMPARE(losslessChanged.count(), 0);

        // Into the high-speed mode and back: each switch is told once.
        for (bool lossless : {true, false}) {
            onModal("FormatWidget", [&](QWidget* d) {
                auto* f = static_cast<FormatWidget*>(d);
                // The mode is switched through the dialog's own methods and takes effect with OK,
                // whose click ends the dialog.
                if (lossless)
                    f->OnClickLossless();
                else
                    f->OnClickCustomizeFormat();
                QTest::mouseClick(f->form()->m_btnOk, Qt::LeftButton);
            });
            QTest::mouseClick(w.m_btnFromt, Qt::LeftButton);
            QCOMPARE(w.lastLossless(), lossless);
            QCOMPARE(w.m_btnFromt->text().contains("Lossless"), lossless);
            // The first pass turns the mode on and brings the count to 1, the second turns it off
            // and brings it to 2. The cancelled dialog above added nothing.
            QCOMPARE(losslessChanged.count(), lossless ? 1 : 2);
        }
        // One for the cancelled dialog and one for each of the two confirmed ones.
        QCOMPARE(formatChanged.count(), 3);
    }

    void saveToChooser()
    {
        MainWindow& w = *m_w;
        const QString target = TestMedia::scratchDir("chosen out");
        // A known starting folder, so that the cancelled chooser can be seen to leave it
        // untouched.
        w.SetOutPath(QDir::homePath() + "/");
        // Cancelled: nothing changes.
        onModal("QFileDialog", [](QWidget* d) { static_cast<QDialog*>(d)->reject(); });
        QTest::mouseClick(w.m_btnOutPath, Qt::LeftButton);
        QCOMPARE(w.m_editOutPaht->text(), QDir::homePath() + "/");
        QString caption;
        onModal("QFileDialog", [&](QWidget* d) {
            caption = d->windowTitle();
            chooseInFileDialog(d, target);
        });
        QTest::mouseClick(w.m_btnOutPath, Qt::LeftButton);
        QCOMPARE(caption, QString("Save to"));
        // The chooser gives a folder without a final slash and the window adds one before storing
        // it. The button drops it again and shows "chosen out".
        QCOMPARE(w.m_editOutPaht->text(), target + "/");
        QCOMPARE(storedSetting("OutPut_path", "path_value"), target + "/");
        QCOMPARE(w.m_btnOutPath->text(), QString("chosen out"));
    }

    // These names hold characters with a meaning in addresses. If the path were parsed as an
    // address, "clips #2" would lose everything from the hash on, and "why?" would lose its
    // question mark.
    void openFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("hash") << "clips #2";
        QTest::newRow("percent") << "100% done";
        QTest::newRow("question mark") << "why?";
        QTest::newRow("non-ASCII") << QString::fromUtf8("\xe8\xa7\x86\xe9\xa2\x91 vid\xc3\xa9o");
    }
    void openFolder()
    {
        QFETCH(QString, name);
        const QString folder = TestMedia::scratchDir("open") + "/" + name + "/";
        QVERIFY(QDir().mkpath(folder));
        m_w->SetOutPath(folder);
        m_urls.urls.clear();
        QTest::mouseClick(m_w->m_btnOpen, Qt::LeftButton);
        QCOMPARE(m_urls.urls.size(), 1);
        QVERIFY(m_urls.urls[0].isLocalFile());
        // Turning the address back into a path must give the folder exactly, final slash included.
        QCOMPARE(m_urls.urls[0].toLocalFile(), folder);
    }

    void openDeletedFolder()
    {
        const QString folder = TestMedia::scratchDir("gone") + "/";
        // The folder still exists when it is set and is removed afterwards, so the refusal must
        // come from a check made at the click.
        m_w->SetOutPath(folder);
        QVERIFY(QDir(folder).removeRecursively());
        m_urls.urls.clear();
        QString message;
        int icon = -1;
        onModal("QZQMessageBox", [&](QWidget* box) {
            message = static_cast<QZQMessageBox*>(box)->getMessage();
            icon = static_cast<QZQMessageBox*>(box)->getMessageIcon();
            box->close();
        });
        QTest::mouseClick(m_w->m_btnOpen, Qt::LeftButton);
        QCOMPARE(message, QString("Invalid path"));
        QCOMPARE(icon, 0);
        QVERIFY(m_urls.urls.isEmpty());
        // The refused click neither opens another folder nor resets the setting: the missing path
        // stays stored.
        QCOMPARE(storedSetting("OutPut_path", "path_value"), folder);
    }

    void discMenu_data()
    {
        QTest::addColumn<QByteArray>("table");
        QTest::addColumn<QStringList>("entries");
        const QString a = m_dvd + "/MYFOLDERDVD", b = m_dvd + "/PROTECTEDDVD";
        QTest::newRow("no disc") << QByteArray()
                                 << QStringList{"Load DVD Folder", "Load ISO Files"};
        // Neither type is a disc file system, so only the two fixed entries remain.
        QTest::newRow("memory and disk mounts")
            << mountLine(30, "/run/x", "tmpfs", "tmpfs") +
                   mountLine(31, "/media/u/STICK", "ext4", "/dev/sdb1")
            << QStringList{"Load DVD Folder", "Load ISO Files"};
        // A drive's entry is its mount point, a space and the disc's name. The drives come in
        // table order, with a separator before the fixed entries.
        QTest::newRow("two discs")
            << mountLine(45, a, "iso9660", "/dev/sr0") + mountLine(46, b, "udf", "/dev/sr1")
            << QStringList{a + " MYFOLDERDVD", b + " PROTECTEDDVD", "-", "Load DVD Folder",
                           "Load ISO Files"};
        // The file system type alone is not enough: a mount without a disc structure in it is not
        // offered. The folder's name has a space, so this row's table line carries the escape as
        // well.
        QTest::newRow("drive without a disc structure")
            << mountLine(47, TestMedia::scratchDir("empty disc"), "iso9660", "/dev/sr0")
            << QStringList{"Load DVD Folder", "Load ISO Files"};
    }
    void discMenu()
    {
        QFETCH(QByteArray, table);
        QFETCH(QStringList, entries);
        writeTable(table);
        // Called directly so that the drive list is read again now, without waiting for the watch
        // on the table.
        m_w->VolumeChanged();
        QTest::mouseClick(m_w->m_btnLoadMenu, Qt::LeftButton);
        QTRY_VERIFY(m_w->dvdMenu()->isVisible());
        // The menu opens under the Load DVD button, although the narrow button beside it was the
        // one clicked.
        const QPoint below = m_w->m_btnLoadDvd->mapToGlobal(QPoint(0, m_w->m_btnLoadDvd->height()));
        QCOMPARE(m_w->dvdMenu()->pos(), below);
        QStringList shown;
        for (QAction* a : m_w->dvdMenu()->actions())
            shown << (a->isSeparator() ? QString("-") : a->text());
        // Hidden before the comparisons, so that a failing one does not leave the popup open.
        m_w->dvdMenu()->hide();
        QCOMPARE(shown, entries);
        // Takes off the two fixed entries and, when there are drives, the separator: two discs
        // show five entries and leave 5 - 3 = 2, and no disc leaves 2 - 2 = 0.
        QCOMPARE(m_w->dvdActList().size(), entries.size() - (entries.size() > 2 ? 3 : 2));
        for (QAction* a : m_w->dvdActList())
            QVERIFY(a->data().toString().startsWith(m_dvd));
        // Leaves no disc behind. invalidDiscFolder relies on that, because Load DVD asks for a
        // folder only when no drive holds one.
        writeTable(QByteArray());
        m_w->VolumeChanged();
        QVERIFY(m_w->dvdActList().isEmpty());
    }

    void invalidDiscFolder()
    {
        const QString plain = TestMedia::scratchDir("not a disc");
        QString message;
        int icon = -1;
        onModal("QFileDialog", [&](QWidget* d) {
            chooseInFileDialog(d, plain);
            // Set up from within the first handler, since the message box comes only after the
            // chooser has been accepted. Both dialogs run while the click below is still waiting
            // to return.
            onModal("QZQMessageBox", [&](QWidget* box) {
                message = static_cast<QZQMessageBox*>(box)->getMessage();
                icon = static_cast<QZQMessageBox*>(box)->getMessageIcon();
                box->close();
            });
        });
        // No disc in a drive: Load DVD asks for a folder.
        QTest::mouseClick(m_w->m_btnLoadDvd, Qt::LeftButton);
        QCOMPARE(message, QString("Invalid DVD folder."));
        QCOMPARE(icon, 1);
        QVERIFY(!m_w->mainDlg()->isImportRunning());
        // A cancelled ISO chooser imports nothing.
        onModal("QFileDialog", [](QWidget* d) { static_cast<QDialog*>(d)->reject(); });
        m_w->actIsoFiles()->trigger();
        QVERIFY(!m_w->mainDlg()->isImportRunning());
    }

    // A disc mounted while the program runs is imported from its mount point, and the
    // drive list follows it; other mounts change nothing.
    void mountedDiscIsImported()
    {
        const QString point = m_dvd + "/MYFOLDERDVD";
        // Connected before the table changes, because the import starts by itself and could report
        // before the test looks.
        QSignalSpy progress(m_w->mainDlg(), &QMainDlg::emitExecuteState);
        // A watcher of the test's own sees each change once the program's has been told.
        MountTableWatcher seen;
        QSignalSpy mounted(&seen, &MountTableWatcher::mounted);
        writeTable(mountLine(30, "/run/y", "tmpfs", "tmpfs"));
        // Waits until the change has been noticed before checking that nothing happened; without
        // this the checks below would pass simply by being early. The events are then processed so
        // that reactions still queued get their turn.
        QTRY_COMPARE(mounted.count(), 1);
        QCoreApplication::processEvents();
        QVERIFY(!m_w->mainDlg()->isImportRunning());
        QVERIFY(m_w->dvdActList().isEmpty());
        // The earlier mount stays in the table, so the disc is the only difference between the two
        // versions.
        writeTable(mountLine(30, "/run/y", "tmpfs", "tmpfs") +
                   mountLine(45, point, "iso9660", "/dev/sr0"));
        // No button is clicked and VolumeChanged is not called: the window has to start the import
        // from its own watch on the table.
        QTRY_VERIFY_WITH_TIMEOUT(m_w->mainDlg()->isImportRunning(), 20000);
        confirmDiscModalsUntil([this] { return !m_w->mainDlg()->isImportRunning(); });
        QTRY_VERIFY_WITH_TIMEOUT(!m_w->mainDlg()->isImportRunning(), 60000);
        bool fromMountPoint = false;
        for (const QList<QVariant>& r : progress)
            fromMountPoint = fromMountPoint || r.at(0).value<LoadingData>().path.startsWith(point);
        QVERIFY(fromMountPoint);
        QTRY_COMPARE(m_w->dvdActList().size(), 1);
        QCOMPARE(m_w->dvdActList()[0]->data().toString(), point);
        // Taking the disc out of the table must empty the drive list in the same way, without a
        // call from the test.
        writeTable(QByteArray());
        QTRY_VERIFY(m_w->dvdActList().isEmpty());
    }

    void closeChoice_data()
    {
        QTest::addColumn<QString>("remind");
        QTest::addColumn<QString>("closeValue");
        QTest::addColumn<QString>("how");   // ok, close, escape; "" when nothing asks
        QTest::addColumn<QString>("radio"); // exit, min, or "" to keep the first choice
        QTest::addColumn<bool>("tick");
        QTest::addColumn<QString>("result"); // closed, minimised, unchanged
        QTest::addColumn<QString>("remindAfter");
        QTest::addColumn<QString>("closeAfter");
        QTest::newRow("first click, OK") << "Y"
                                         << "Y"
                                         << "ok"
                                         << "" << false << "closed"
                                         << "Y"
                                         << "Y";
        QTest::newRow("minimise, stop asking") << "Y"
                                               << "Y"
                                               << "ok"
                                               << "min" << true << "minimised"
                                               << "N"
                                               << "N";
        QTest::newRow("stored minimise preselected") << "Y"
                                                     << "N"
                                                     << "ok"
                                                     << "" << false << "minimised"
                                                     << "Y"
                                                     << "N";
        // Minimise is preselected and Exit is clicked twice. The second click must not clear the
        // choice, so the window closes and "Y" is stored.
        QTest::newRow("exit clicked twice stays") << "Y"
                                                  << "N"
                                                  << "ok"
                                                  << "exit2" << false << "closed"
                                                  << "Y"
                                                  << "Y";
        // Leaving by the close button drops both the choice of minimising and the tick, so the two
        // stored values stay "Y".
        QTest::newRow("close button") << "Y"
                                      << "Y"
                                      << "close"
                                      << "min" << true << "unchanged"
                                      << "Y"
                                      << "Y";
        QTest::newRow("escape") << "Y"
                                << "N"
                                << "escape"
                                << "exit" << true << "unchanged"
                                << "Y"
                                << "N";
        // With the reminder off no dialog appears and the stored close value decides alone: "Y"
        // closes the window, "N" in the next row minimises it.
        QTest::newRow("not asked, exit") << "N"
                                         << "Y"
                                         << ""
                                         << "" << false << "closed"
                                         << "N"
                                         << "Y";
        QTest::newRow("not asked, minimise") << "N"
                                             << "N"
                                             << ""
                                             << "" << false << "minimised"
                                             << "N"
                                             << "N";
    }
    void closeChoice()
    {
        QFETCH(QString, remind);
        QFETCH(QString, closeValue);
        QFETCH(QString, how);
        QFETCH(QString, radio);
        QFETCH(bool, tick);
        QFETCH(QString, result);
        QFETCH(QString, remindAfter);
        QFETCH(QString, closeAfter);
        MainWindow& w = *m_w;
        // Both keys are read once before they are set, for the same side effect as in webPages.
        QVideoSettingXml::GetItemValue(SettingKeys::IsShowRemind);
        QVideoSettingXml::GetItemValue(SettingKeys::IsCloseDlg);
        QVideoSettingXml::SetItemValue(SettingKeys::IsShowRemind, remind);
        QVideoSettingXml::SetItemValue(SettingKeys::IsCloseDlg, closeValue);

        bool asked = false;
        bool firstChoiceRight = false;
        if (!how.isEmpty()) {
            onModal("QShowCloseDlg", [&](QWidget* d) {
                auto* dlg = static_cast<QShowCloseDlg*>(d);
                asked = true;
                // The stored value picks the first choice. For "N", Exit must be off and Minimise
                // on; for "Y" it is the other way round. In either case the box that stops the
                // asking must start unticked.
                firstChoiceRight = dlg->m_radioClose->isChecked() == (closeValue == "Y") &&
                                   dlg->m_radioMin->isChecked() != (closeValue == "Y") &&
                                   !dlg->isNoShowThisDlg();
                // Covers both "exit" and "exit2"; the second adds the repeated click.
                if (radio.startsWith("exit")) {
                    QTest::mouseClick(dlg->m_radioClose, Qt::LeftButton);
                    if (radio == "exit2")
                        QTest::mouseClick(dlg->m_radioClose, Qt::LeftButton);
                } else if (radio == "min") {
                    QTest::mouseClick(dlg->m_radioMin, Qt::LeftButton);
                }
                if (tick)
                    QTest::mouseClick(dlg->m_chkNote, Qt::LeftButton);
                if (how == "ok")
                    QTest::mouseClick(dlg->m_btnOk, Qt::LeftButton);
                else if (how == "close")
                    QTest::mouseClick(dlg->closeButton(), Qt::LeftButton);
                else
                    QTest::keyClick(dlg, Qt::Key_Escape);
            });
        }
        QTest::mouseClick(w.m_btnClose, Qt::LeftButton);
        // The click has returned, so a dialog has been answered by now. The row's empty `how`
        // means that none may have appeared.
        QCOMPARE(asked, !how.isEmpty());
        if (asked)
            QVERIFY(firstChoiceRight);
        if (result == "closed") {
            // The window need not be gone when the click returns, so closing is waited for, while
            // minimising must show at once.
            QTRY_VERIFY_WITH_TIMEOUT(!w.isVisible(), 10000);
        } else if (result == "minimised") {
            QVERIFY(w.isMinimized());
        } else {
            QVERIFY(w.isVisible());
            QVERIFY(!w.isMinimized());
            QCOMPARE(w.windowOpacity(), 1.0);
        }
        QCOMPARE(storedSetting("REMIND_ITEM", "isShowRemind"), remindAfter);
        QCOMPARE(storedSetting("CLOSE_ITEM", "bIsCloseDlg"), closeAfter);
        // The rows share one window, so the next needs it visible and not minimised.
        showAgain();
    }

    // Quitting while a conversion runs: the window goes within the call, the output being
    // written goes with it, and an import in flight reports into nothing.
    void quittingStopsWork()
    {
        // A minute of video is long enough for the conversion to be still running when the window
        // is destroyed.
        const QString clip =
            TestMedia::fixture("app_long_320x240.mkv",
                               {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=30:duration=60",
                                "-f", "lavfi", "-i", "sine=frequency=440:duration=60", "-c:v",
                                "libx264", "-preset", "ultrafast", "-c:a", "aac", "-shortest"});
        QVERIFY(!clip.isEmpty());
        const QString out = TestMedia::scratchDir("quit out");
        m_w->SetOutPath(out + "/");
        m_w->mainDlg()->addImportFile(QStringList{clip});
        QTRY_VERIFY_WITH_TIMEOUT(m_w->m_btnConvert->isEnabled(), 60000);
        QTRY_VERIFY_WITH_TIMEOUT(!m_w->mainDlg()->isImportRunning(), 60000);
        QTest::mouseClick(m_w->m_btnConvert, Qt::LeftButton);
        const auto written = [&] { return QDir(out).entryList(QDir::Files); };
        // Quitting has to remove a file, so one must exist first. The check that follows makes
        // sure the conversion has not already ended.
        QTRY_VERIFY_WITH_TIMEOUT(!written().isEmpty(), 60000);
        QVERIFY(m_w->mainDlg()->isConverting());
        m_w.reset();
        // Checked straight after the destructor, with no events processed in between, so the
        // removal has to happen within it.
        QCOMPARE(written(), QStringList());

        // An import of many paths, quit at once.
        m_w.reset(new MainWindow);
        // Seven paths keep the import busy after this call returns, so that the window can be
        // destroyed in the middle of it.
        m_w->mainDlg()->addImportFile(QStringList()
                                      << clip << clip << clip << clip << clip << clip << clip);
        QVERIFY(m_w->mainDlg()->isImportRunning());
        m_w.reset();
        // Delivers reports that were queued before the window went. They must find no receiver
        // instead of reaching a destroyed object.
        QCoreApplication::processEvents();
        // closeChoiceLook and discImports still need a window.
        rebuild();
    }

    void closeChoiceLook()
    {
        // Made directly and shown without a modal loop, so its look can be checked without a
        // handler. It is a local with the window as parent, and it is destroyed first, which takes
        // it off the parent's list of children.
        QShowCloseDlg dlg(m_w.get());
        QCOMPARE(dlg.size(), QSize(325, 170));
        QCOMPARE(dlg.m_btnOk->geometry(), QRect(230, 120, 60, 22));
        QVERIFY(dlg.m_btnCancel->isHidden());
        QCOMPARE(dlg.m_radioMin->text(), QString("Minimize to Tray"));
        QCOMPARE(dlg.m_radioClose->text(), QString("Exit"));
        QCOMPARE(dlg.m_chkNote->text(), QString("Don't show this window again"));
        m_w->CenterDlg(dlg);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        saveShot(dlg, "app_close_choice");
    }

    // Load DVD imports the first drive's disc; a drive entry of the menu imports its own.
    void discImports()
    {
        const QString a = m_dvd + "/MYFOLDERDVD", b = m_dvd + "/PROTECTEDDVD";
        // Neither mount point is part of the other, so filtering the reported paths by one of them
        // cannot match the other disc.
        writeTable(mountLine(45, a, "iso9660", "/dev/sr0") + mountLine(46, b, "udf", "/dev/sr1"));
        m_w->VolumeChanged();
        QCOMPARE(m_w->dvdActList().size(), 2);
        QStringList first, second;
        importPaths([this] { QTest::mouseClick(m_w->m_btnLoadDvd, Qt::LeftButton); }, first);
        QVERIFY2(!first.filter(a).isEmpty() && first.filter(b).isEmpty(),
                 qPrintable(first.join(", ")));
        // Entries follow the table's order, so index 1 is the disc at `b`. Checking that `a` is
        // absent shows that the entry used its own drive and not the first one.
        importPaths([this] { m_w->dvdActList()[1]->trigger(); }, second);
        QVERIFY2(!second.filter(b).isEmpty() && second.filter(a).isEmpty(),
                 qPrintable(second.join(", ")));
        writeTable(QByteArray());
        m_w->VolumeChanged();
    }
};

// Supplies main and the application object. The moc output is included after it because
// UrlRecorder and TestWindow declare Q_OBJECT in a source file, not in a header.
QTEST_MAIN(TestWindow)
#include "tst_window.moc"
