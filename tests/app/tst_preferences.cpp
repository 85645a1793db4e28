// The Preferences dialog with its General and Convert pages, as a real window driven by
// mouse clicks and keys: what OK stores and in which order, that Cancel, the close button
// and Escape store nothing, the General page's save table, the Convert page's first build,
// finish actions, Reset and Change (through Qt's own folder chooser).

#include "AppTestUtil.h"
#include "ConvertWidget.h"
#include "GeneralWidget.h"
#include "QConverterOperate.h"
#include "QPreferencesDlg.h"
#include "QZQBaseButton.h"
#include "QZQComboBox.h"
#include "QZQRadioButton.h"
#include "QZQTextEdit.h"
#include "SettingKey.h"

#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextEdit>
#include <QtTest>

namespace
{
// Planted as the conversion folder by init() before every test. Finding it unchanged proves that
// nothing wrote the folder, and finding another value proves that a save did.
const char kSentinel[] = "/sentinel/folder/";

// The expected folder for a user who has chosen none. The tests compare it as exact text, so the
// closing slash counts.
QString defaultFolder()
{
    return QDir::homePath() + "/Documents/Quorvel Video Converter/Converted/";
}

// Reads the text on screen, not outputPath(), so a test can check separately that the display and
// the value agree.
QString shownFolder(ConvertWidget* page)
{
    return page->m_pathTextEdit->textEdit()->toPlainText();
}

// A click on a radio button's check picture.
void clickRadio(QZQRadioButton* radio)
{
    // Without a position QTest clicks the middle of the widget. Six pixels from the left edge and
    // halfway down lands on the picture whatever the length of the text.
    QTest::mouseClick(radio, Qt::LeftButton, Qt::NoModifier, QPoint(6, radio->height() / 2));
}

void click(QAbstractButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

void showConvertPage(QPreferencesDlg* d)
{
    // Index 1 is the Convert button and index 0 the General one; frameAndPageSwitching() checks
    // that order by their texts.
    click(d->pageButtons().at(1));
}

QZQRadioButton* radioNamed(GeneralWidget* page, const QString& name)
{
    // Gives null when no radio has that object name. generalSaveTable() reports such a name as not
    // selected instead of using the pointer.
    return page->findChild<QZQRadioButton*>(name);
}

// How the dialog ends without OK.
enum class Ending { Cancel, CloseButton, Escape };

void end(QPreferencesDlg* d, Ending how)
{
    switch (how) {
    case Ending::Cancel:
        click(d->m_btnCancel);
        break;
    case Ending::CloseButton:
        click(d->m_btnClose);
        break;
    case Ending::Escape:
        // A real key press goes to the widget that has the focus, so Escape is sent there and has
        // to work from inside a page too. The dialog itself is the target only when nothing has
        // the focus.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : d,
                        Qt::Key_Escape);
        break;
    }
}
} // namespace

// Lets QVariant carry an Ending, which the test table column and QFETCH need. The macro has to
// stand at global scope, hence its place after the namespace closes.
Q_DECLARE_METATYPE(Ending)

class TestPreferences : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this before each test function and again before each data row, so no row sees
    // what an earlier one stored.
    void init()
    {
        clearSettings();
        QConverterOperate::setConverterPath(kSentinel);
        // The tests compare visible texts such as "Do Nothing" and "Save to", so the language must
        // be fixed before any page is built.
        QConverterOperate::setLanguageType("English");
    }

    void firstRun();
    void frameAndPageSwitching();
    void generalSaveTable_data();
    void generalSaveTable();
    void generalUnchangedWritesNothing();
    void okSavesBothPagesInOrder();
    void endingWithoutOkStoresNothing_data();
    void endingWithoutOkStoresNothing();
    void finishAction_data();
    void finishAction();
    void resetPath_data();
    void resetPath();
    void changePath_data();
    void changePath();
};

// Works on a dialog that is built but not shown, on empty settings: first what the pages display,
// then what building them left in the settings.
void TestPreferences::firstRun()
{
    QPreferencesDlg dlg;
    GeneralWidget* general = dlg.generalPage();
    ConvertWidget* convert = dlg.convertPage();
    QVERIFY(general && convert);
    QVERIFY(general->m_radCloseUpdate->isChecked());
    QVERIFY(!general->m_radAutoUpdate->isChecked());
    QVERIFY(general->m_radExit->isChecked());
    QVERIFY(!general->m_radMin->isChecked());
    // isHidden() asks whether the group itself was hidden. !isVisible() would prove nothing here,
    // as no child of an unshown dialog is visible.
    QVERIFY(general->m_GroupLanguage->isHidden());
    QCOMPARE(general->m_cmbLan->count(), 0);
    QCOMPARE(general->m_GroupUpdates->title(), QString("Automatic updates"));
    QCOMPARE(convert->m_GroupFinish->title(), QString("When all job finished"));
    QCOMPARE(convert->m_btnChange->text(), QString("Change"));

    QCOMPARE(shownFolder(convert), defaultFolder());
    QCOMPARE(convert->outputPath(), defaultFolder());
    QCOMPARE(convert->m_cmbFinished->currentIndex(), 0);
    QCOMPARE(convert->m_cmbFinished->currentText(), QString("Do Nothing"));
    QCOMPARE(convert->m_cmbFinished->count(), 3);
    QVERIFY(convert->m_pathTextEdit->textEdit()->isReadOnly());

    // Building the pages stored each key's default.
    QCOMPARE(storedSetting("UPDATES_ITEM", "bIsAutoUpdate"), QString("N"));
    QCOMPARE(storedSetting("CLOSE_ITEM", "bIsCloseDlg"), QString("Y"));
    QCOMPARE(storedSetting("OutPut_path", "path_value"), defaultFolder());
    QCOMPARE(storedSetting("SHOWDOWN_ITEM", "Finished_All_Job"), QString("0"));
}

// Uses one shown dialog from start to end, so the steps depend on each other: the radio chosen on
// General early on is looked for again after the trip to Convert.
void TestPreferences::frameAndPageSwitching()
{
    QPreferencesDlg dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QCOMPARE(dlg.size(), QSize(466, 316));
    // Equal minimum and maximum sizes mean that the window cannot be resized, which the fixed
    // positions below rely on.
    QCOMPARE(dlg.minimumSize(), dlg.maximumSize());
    QVERIFY(dlg.m_btnMin->isVisible() && !dlg.m_btnMin->isEnabled());
    QVERIFY(dlg.m_btnMax->isVisible() && !dlg.m_btnMax->isEnabled());
    QCOMPARE(dlg.m_btnOk->geometry(), QRect(262, 271, 80, 24));
    QCOMPARE(dlg.m_btnCancel->geometry(), QRect(358, 271, 80, 24));
    QCOMPARE(dlg.m_btnClose->pos(), QPoint(18, 13));
    // QRect::right() is the last pixel inside the rectangle, so adding 9 means a gap of 8 pixels
    // between the two buttons.
    QCOMPARE(dlg.m_btnMin->x(), dlg.m_btnClose->geometry().right() + 9);

    // The page area holds the pages at their minimum height: no scroll bar.
    GeneralWidget* general = dlg.generalPage();
    ConvertWidget* convert = dlg.convertPage();
    QCOMPARE(general->minimumSize(), QSize(378, 202));
    QCOMPARE(dlg.scrollArea->geometry(), QRect(8, 56, 450, 202));
    QVERIFY(!dlg.scrollArea->verticalScrollBar()->isVisible());
    QCOMPARE(general->size(), QSize(450, 202));

    // Page buttons centred at the top, 12 apart.
    QZQBaseButton* generalBtn = dlg.pageButtons().at(0);
    QZQBaseButton* convertBtn = dlg.pageButtons().at(1);
    QCOMPARE(generalBtn->text(), QString("General"));
    QCOMPARE(convertBtn->text(), QString("Convert"));
    QCOMPARE(generalBtn->size(), QSize(87, 26));
    QCOMPARE(generalBtn->y(), 30);
    // The extra 1 again makes up for right() being the last pixel inside: what is left is the true
    // gap of 12.
    QCOMPARE(convertBtn->x() - generalBtn->geometry().right() - 1, 12);
    // The left margin equals the right one. Two buttons 87 wide with 12 between take 186 of 466,
    // which leaves 140 on each side.
    QCOMPARE(generalBtn->x(), 466 - convertBtn->geometry().right() - 1);

    QVERIFY(general->isVisible() && !convert->isVisible());
    QVERIFY(generalBtn->isChecked() && !generalBtn->isEnabled());
    QVERIFY(!convertBtn->isChecked() && convertBtn->isEnabled());

    // A choice on General survives a trip to Convert and back; nothing is stored.
    clickRadio(general->m_radAutoUpdate);
    QVERIFY(general->m_radAutoUpdate->isChecked());
    // Taken after the pages are built, since building them stores defaults. From here on switching
    // and painting must leave the file the same byte for byte.
    const QByteArray before = settingsBytes();
    click(convertBtn);
    QVERIFY(convert->isVisible() && !general->isVisible());
    QVERIFY(convertBtn->isChecked() && !convertBtn->isEnabled());
    QVERIFY(!generalBtn->isChecked() && generalBtn->isEnabled());
    QCOMPARE(convert->size(), QSize(450, 202));
    // The page places its children as it paints.
    convert->repaint();
    QCOMPARE(convert->m_groupOutput->geometry(), QRect(20, 10, 410, 100));
    QCOMPARE(convert->m_GroupFinish->geometry(), QRect(20, 119, 410, 70));
    QCOMPARE(convert->m_pathTextEdit->geometry(), QRect(20, 27, 285, 60));
    // Aligned to the right inside the group: 410 wide, less the button's 67 and a margin of 20,
    // gives x = 323.
    QCOMPARE(convert->m_btnReset->geometry(), QRect(410 - 67 - 20, 32, 67, 20));
    QCOMPARE(convert->m_btnChange->geometry(), QRect(410 - 67 - 20, 61, 67, 20));
    QCOMPARE(convert->m_cmbFinished->pos(), QPoint(20, 30));
    click(convertBtn); // disabled: no effect
    QVERIFY(convert->isVisible());
    click(generalBtn);
    QVERIFY(general->isVisible() && !convert->isVisible());
    QVERIFY(general->m_radAutoUpdate->isChecked());
    general->repaint();
    QCOMPARE(general->m_GroupUpdates->geometry(), QRect(20, 10, 410, 80));
    QCOMPARE(general->m_GroupClose->geometry(), QRect(20, 105, 410, 80));
    QCOMPARE(general->m_radExit->pos(), QPoint(20, 51));
    QCOMPARE(settingsBytes(), before);

    // showPreferencesWgt leaves the page buttons alone; an unknown page hides both.
    dlg.showPreferencesWgt(QPreferencesDlg::ConvertPage);
    QVERIFY(convert->isVisible() && !general->isVisible());
    // Convert is on show while the General button stays checked, because only a click on a page
    // button moves the checked state.
    QVERIFY(generalBtn->isChecked());
    dlg.showPreferencesWgt(QPreferencesDlg::GeneralPage);
    QVERIFY(general->isVisible() && !convert->isVisible());
    dlg.showPreferencesWgt(static_cast<QPreferencesDlg::ShowSettingDlg>(7));
    QVERIFY(!general->isVisible() && !convert->isVisible());
    QVERIFY(dlg.setLanguge("whatever.qm"));
}

// (stored update, stored close) -> radios clicked -> (stored after OK, update signals).
void TestPreferences::generalSaveTable_data()
{
    QTest::addColumn<QString>("storedUpdate");
    QTest::addColumn<QString>("storedClose");
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QString>("update");
    QTest::addColumn<QString>("close");
    QTest::addColumn<QVariantList>("emits");
    const QVariantList none;
    // A null text means that the key is not stored at all. The expected N and Y are then the
    // defaults written while the pages were built.
    QTest::newRow("fresh, unchanged") << QString() << QString() << QStringList() << "N"
                                      << "Y" << none;
    QTest::newRow("updates on") << "N"
                                << "Y" << QStringList{"m_radAutoUpdate"} << "Y"
                                << "Y" << QVariantList{true};
    // Ends on the choice it started with, so no signal is due: what counts is the state at OK, not
    // the clicks on the way.
    QTest::newRow("updates on and off again")
        << "N"
        << "Y" << QStringList{"m_radAutoUpdate", "m_radCloseUpdate"} << "N"
        << "Y" << none;
    QTest::newRow("updates off") << "Y"
                                 << "Y" << QStringList{"m_radCloseUpdate"} << "N"
                                 << "Y" << QVariantList{false};
    QTest::newRow("same radio again") << "Y"
                                      << "Y" << QStringList{"m_radAutoUpdate"} << "Y"
                                      << "Y" << none;
    QTest::newRow("minimise") << "N"
                              << "Y" << QStringList{"m_radMin"} << "N"
                              << "N" << none;
    QTest::newRow("exit") << "N"
                          << "N" << QStringList{"m_radExit"} << "N"
                          << "Y" << none;
    // Anything but "Y" is shown as no, yet the stored text stays as it was while the choice is
    // untouched. OK must not tidy "y" into "N".
    QTest::newRow("lower-case y is no, kept") << "y"
                                              << "y" << QStringList() << "y"
                                              << "y" << none;
    // Both keys change here, but only one signal is expected: the close choice has none of its
    // own.
    QTest::newRow("lower-case y, then yes")
        << "y"
        << "y" << QStringList{"m_radAutoUpdate", "m_radExit"} << "Y"
        << "Y" << QVariantList{true};
    QTest::newRow("odd close value kept") << "N"
                                          << "maybe" << QStringList() << "N"
                                          << "maybe" << none;
    QTest::newRow("odd close value, exit") << "N"
                                           << "maybe" << QStringList{"m_radExit"} << "N"
                                           << "Y" << none;
}

void TestPreferences::generalSaveTable()
{
    QFETCH(QString, storedUpdate);
    QFETCH(QString, storedClose);
    QFETCH(QStringList, clicks);
    QFETCH(QString, update);
    QFETCH(QString, close);
    QFETCH(QVariantList, emits);
    // Tests for null, not for empty, so a row could still store an empty text on purpose.
    if (!storedUpdate.isNull())
        storeSetting(SettingKeys::IsAutoUpdate, storedUpdate);
    if (!storedClose.isNull())
        storeSetting(SettingKeys::IsCloseDlg, storedClose);

    QPreferencesDlg dlg;
    GeneralWidget* page = dlg.generalPage();
    // The radios shown: only an exact "Y" selects the yes side.
    QCOMPARE(page->m_radAutoUpdate->isChecked(), storedUpdate == "Y");
    QCOMPARE(page->m_radCloseUpdate->isChecked(), storedUpdate != "Y");
    // A missing close key counts as yes, unlike a missing update key, because its default is "Y".
    // So null shows Exit, while "y" and "maybe" show Minimise.
    QCOMPARE(page->m_radExit->isChecked(), storedClose.isNull() || storedClose == "Y");
    QCOMPARE(page->m_radMin->isChecked(), !page->m_radExit->isChecked());

    // Attached once the dialog is built, so only signals caused by the clicks and OK are counted.
    QSignalSpy spy(&dlg, &QPreferencesDlg::emitAutoUpdate);
    QStringList notSelected; // checked after the dialog has closed
    // exec() does not return until the dialog closes, so the clicks have to be handed over before
    // it is called.
    whenModal<QPreferencesDlg>([clicks, &notSelected](QPreferencesDlg* d) {
        for (const QString& name : clicks) {
            QZQRadioButton* radio = radioNamed(d->generalPage(), name);
            if (radio)
                clickRadio(radio);
            // A failure is only noted here. The callback must go on to click OK, or exec() would
            // never return.
            if (!radio || !radio->isChecked())
                notSelected << name;
        }
        click(d->m_btnOk);
    });
    // The result is 0 after OK as well as after Cancel, so it cannot tell the two apart. Only the
    // stored values and signals can.
    QCOMPARE(dlg.exec(), 0);
    QCOMPARE(notSelected, QStringList());
    QCOMPARE(storedSetting("UPDATES_ITEM", "bIsAutoUpdate"), update);
    QCOMPARE(storedSetting("CLOSE_ITEM", "bIsCloseDlg"), close);
    QVariantList seen;
    // Collects the argument of each signal in order, so an extra, missing or wrong signal makes
    // the lists differ.
    for (const QList<QVariant>& args : spy)
        seen << args.at(0);
    QCOMPARE(seen, emits);
}

// Tests the page without the dialog. "maybe" is displayed as Minimise, and saving must not turn
// that display into a stored "N".
void TestPreferences::generalUnchangedWritesNothing()
{
    storeSetting(SettingKeys::IsAutoUpdate, "Y");
    storeSetting(SettingKeys::IsCloseDlg, "maybe");
    GeneralWidget page;
    QVERIFY(page.m_radMin->isChecked());
    QSignalSpy spy(&page, &GeneralWidget::sendUpdate);
    const QByteArray before = settingsBytes();
    page.saveSetting();
    QCOMPARE(settingsBytes(), before);
    QCOMPARE(spy.count(), 0);
}

// OK: the General page first (its update signal reaches the main window while the Convert
// page has stored nothing yet), then the Convert page; the folder only goes to the
// conversion state, never into the settings file.
void TestPreferences::okSavesBothPagesInOrder()
{
    const QString stored = TestMedia::scratchDir("stored") + "/";
    storeSetting(SettingKeys::OutPutPath, stored);
    QPreferencesDlg dlg;
    QStringList atSignal;
    // The connection is direct, so the lambda runs in the middle of the save and records the state
    // between the two pages.
    connect(&dlg, &QPreferencesDlg::emitAutoUpdate, this, [&atSignal](bool on) {
        atSignal << (on ? "on" : "off") << storedSetting("SHOWDOWN_ITEM", "Finished_All_Job")
                 << QConverterOperate::getConverterPath();
    });
    whenModal<QPreferencesDlg>([](QPreferencesDlg* d) {
        clickRadio(d->generalPage()->m_radAutoUpdate);
        showConvertPage(d);
        d->convertPage()->m_cmbFinished->setCurrentIndex(1);
        click(d->convertPage()->m_btnReset);
        click(d->m_btnOk);
    });
    QCOMPARE(dlg.exec(), 0);
    // "on" is the new update choice. "0" is still the default finish action, although 1 is
    // selected, and the sentinel shows that the reset folder has not been passed on yet.
    QCOMPARE(atSignal, (QStringList{"on", "0", kSentinel}));
    QCOMPARE(storedSetting("UPDATES_ITEM", "bIsAutoUpdate"), QString("Y"));
    QCOMPARE(storedSetting("SHOWDOWN_ITEM", "Finished_All_Job"), QString("1"));
    QCOMPARE(QConverterOperate::getConverterPath(), defaultFolder());
    // Reset and OK changed the folder for conversions only; the settings keep the one stored at
    // the start.
    QCOMPARE(storedSetting("OutPut_path", "path_value"), stored);
}

void TestPreferences::endingWithoutOkStoresNothing_data()
{
    QTest::addColumn<Ending>("how");
    QTest::newRow("Cancel") << Ending::Cancel;
    QTest::newRow("close button") << Ending::CloseButton;
    QTest::newRow("Escape") << Ending::Escape;
}

void TestPreferences::endingWithoutOkStoresNothing()
{
    QFETCH(Ending, how);
    QPreferencesDlg dlg;
    QSignalSpy spy(&dlg, &QPreferencesDlg::emitAutoUpdate);
    // Taken after the dialog is built, because building it writes the defaults.
    const QByteArray before = settingsBytes();
    // Guards the comparison below: two empty results would match even if the file could not be
    // read.
    QVERIFY(!before.isEmpty());
    whenModal<QPreferencesDlg>([how](QPreferencesDlg* d) {
        // Every value is moved away from its start, so that any save would show: update N to Y,
        // close Y to N, finish action 0 to 2, folder from the sentinel to the default.
        clickRadio(d->generalPage()->m_radAutoUpdate);
        clickRadio(d->generalPage()->m_radMin);
        showConvertPage(d);
        d->convertPage()->m_cmbFinished->setCurrentIndex(2);
        click(d->convertPage()->m_btnReset);
        end(d, how);
    });
    QCOMPARE(dlg.exec(), 0);
    QVERIFY(!dlg.isVisible());
    QCOMPARE(spy.count(), 0);
    QCOMPARE(settingsBytes(), before);
    QCOMPARE(QConverterOperate::getConverterPath(), QString(kSentinel));
}

void TestPreferences::finishAction_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("saved");
    // Text that is no number counts as 0, the first entry, and OK then stores "0" in its place.
    QTest::newRow("not a number") << "soon" << 0 << "0";
    QTest::newRow("sleep") << "1" << 1 << "1";
    QTest::newRow("shut down") << "2" << 2 << "2";
    // Unlike the General page, this one writes its index back even when nothing was changed, so
    // "01" becomes "1".
    QTest::newRow("leading zero, rewritten") << "01" << 1 << "1";
    // The list has entries 0 to 2, so 7 selects nothing. The index is then -1, and that is what OK
    // stores.
    QTest::newRow("beyond the list") << "7" << -1 << "-1";
    QTest::newRow("negative") << "-2" << -1 << "-1";
}

void TestPreferences::finishAction()
{
    QFETCH(QString, stored);
    QFETCH(int, index);
    QFETCH(QString, saved);
    storeSetting(SettingKeys::FinishedAllJob, stored);
    QPreferencesDlg dlg;
    // The dialog's own text pass rebuilt the list and kept the entry.
    QCOMPARE(dlg.convertPage()->m_cmbFinished->currentIndex(), index);
    // Three entries, not six: the second text pass must replace the list, not add to it.
    QCOMPARE(dlg.convertPage()->m_cmbFinished->count(), 3);
    whenModal<QPreferencesDlg>([](QPreferencesDlg* d) { click(d->m_btnOk); });
    QCOMPARE(dlg.exec(), 0);
    QCOMPARE(storedSetting("SHOWDOWN_ITEM", "Finished_All_Job"), saved);
}

void TestPreferences::resetPath_data()
{
    QTest::addColumn<bool>("ok");
    QTest::newRow("Reset, Cancel") << false;
    QTest::newRow("Reset, OK") << true;
}

void TestPreferences::resetPath()
{
    QFETCH(bool, ok);
    const QString stored = TestMedia::scratchDir("chosen") + "/";
    storeSetting(SettingKeys::OutPutPath, stored);
    // Replaces the sentinel with the same folder as in the settings, so the Cancel row can show
    // that Reset alone leaves the conversion folder as it was.
    QConverterOperate::setConverterPath(stored);
    QPreferencesDlg dlg;
    QCOMPARE(shownFolder(dlg.convertPage()), stored);
    QString shownAfterReset;
    whenModal<QPreferencesDlg>([ok, &shownAfterReset](QPreferencesDlg* d) {
        showConvertPage(d);
        click(d->convertPage()->m_btnReset);
        // Read while the dialog is still open, to show that Reset changes the display at once,
        // before OK or Cancel.
        shownAfterReset = shownFolder(d->convertPage());
        click(ok ? d->m_btnOk : d->m_btnCancel);
    });
    QCOMPARE(dlg.exec(), 0);
    QCOMPARE(shownAfterReset, defaultFolder());
    QCOMPARE(QConverterOperate::getConverterPath(), ok ? defaultFolder() : stored);
    QCOMPARE(storedSetting("OutPut_path", "path_value"), stored);
}

// "Change" through Qt's own folder chooser: only a writable folder is taken.
void TestPreferences::changePath_data()
{
    QTest::addColumn<QString>("pick"); // empty: the chooser is cancelled
    QTest::addColumn<bool>("taken");
    QTest::newRow("cancelled") << QString() << false;
    // Root may write anywhere on disk; nobody may create files in /proc.
    QTest::newRow("unwritable") << "/proc/self" << false;
    QTest::newRow("writable") << TestMedia::scratchDir("plain") << true;
    // Space, #, % and a non-ASCII letter would be altered if the path were handled as a URL or a
    // format text on its way.
    QTest::newRow("odd name") << TestMedia::scratchDir("a #b %c \u00fc") << true;
}

void TestPreferences::changePath()
{
    QFETCH(QString, pick);
    QFETCH(bool, taken);
    const QString start = TestMedia::scratchDir("start") + "/";
    storeSetting(SettingKeys::OutPutPath, start);
    // The page stands alone here, without the dialog, so nothing but the explicit call at the end
    // saves it.
    ConvertWidget page;
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QCOMPARE(page.outputPath(), start);

    // What the chooser showed, checked once it is closed, so that a mismatch cannot leave
    // it open.
    struct Seen {
        bool opened = false;
        QString title;
        QString folder;
        bool foldersOnly = false;
    } seen;
    whenModal<QFileDialog>([&seen, pick](QFileDialog* chooser) {
        seen.opened = true;
        seen.title = chooser->windowTitle();
        // absolutePath() drops a closing slash, so this can be compared with the start folder,
        // which has one.
        seen.folder = QDir(chooser->directory()).absolutePath();
        // Qt 5 gives the chooser of getExistingDirectory() the deprecated folders-only mode,
        // which is Directory with ShowDirsOnly: a folder mode, neither of the file modes.
        const QFileDialog::FileMode mode = chooser->fileMode();
        seen.foldersOnly = chooser->testOption(QFileDialog::ShowDirsOnly) &&
                           mode != QFileDialog::AnyFile && mode != QFileDialog::ExistingFile &&
                           mode != QFileDialog::ExistingFiles;
        if (pick.isEmpty()) {
            chooser->reject();
            return;
        }
        chooser->selectFile(pick);
        // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so the
        // chooser's own version still runs.
        static_cast<QDialog*>(chooser)->accept();
    });
    // Returns only after the chooser has closed, so the record is complete when it is checked
    // below.
    click(page.m_btnChange);
    QVERIFY(seen.opened);
    QCOMPARE(seen.title, QString("Save to"));
    QCOMPARE(seen.folder, QDir(start).absolutePath());
    QVERIFY(seen.foldersOnly);
    // A folder that is taken gains a closing slash. After a cancel or an unwritable pick the page
    // keeps the start folder.
    const QString expected = taken ? pick + "/" : start;
    QCOMPARE(page.outputPath(), expected);
    QCOMPARE(shownFolder(&page), expected);
    // The page stores nothing by itself.
    QCOMPARE(storedSetting("OutPut_path", "path_value"), start);
    // Passes on the displayed folder even if no new one was taken: in those rows the sentinel
    // gives way to the start folder.
    page.saveSetting();
    QCOMPARE(QConverterOperate::getConverterPath(), expected);
}

// Supplies main() with a QApplication, which widgets need. The test class is declared in this
// source file, so its moc output has to be included after it.
QTEST_MAIN(TestPreferences)
#include "tst_preferences.moc"
