// The program remembers the user's choices across runs. Two program runs on one HOME, each a
// process of its own started through the program's start-up function: the first picks the MKV
// format, customises its resolution and frame rate in the format dialog's panel, chooses the
// output folder with "Save to" and ends through the close button; the second finds all of it
// back in its windows (format button, format dialog and panel, output button, Preferences).
// The program offers no language choice here (Preferences keeps its language group hidden).
#include "ProgramWalk.h"

#include "ConvertWidget.h"
#include "FormatItem.h"
#include "FormatItemWidget.h"
#include "FormatWidget.h"
#include "QCustomComboBox.h"
#include "QImageButton.h"
#include "QSettingDlg.h"
#include "QTextImageButton.h"
#include "QZQTextEdit.h"
#include "Ui_FormatWidget.h"
#include "Ui_QSettingDlg.h"

#include <QPropertyAnimation>
#include <QTextEdit>

using namespace acceptance;

namespace
{
const char kFormat[] = "4010"; // MKV Video

// What the first run chose, for the second to find.
QString choicesFile()
{
    return QDir::homePath() + "/choices.txt";
}
QString chosenFolder()
{
    return QDir::homePath() + "/my videos";
}

FormatItem* tileOf(FormatWidget* f, const QString& id)
{
    for (FormatItem* tile : f->form()->m_formatItemDlg->items())
        if (tile->getItemID() == id)
            return tile;
    return nullptr;
}

// The panel slides in; its animation is run to its end at once.
Ui_QSettingDlg* openPanel(FormatWidget* f, FormatItem* tile)
{
    QTest::mouseClick(tile->setButton(), Qt::LeftButton);
    QPropertyAnimation* slide = f->slideAnimation();
    if (slide->state() == QAbstractAnimation::Running)
        slide->setCurrentTime(slide->totalDuration());
    return f->form()->m_settingDlg->isVisible() ? f->form()->m_settingDlg->form() : nullptr;
}

// Another entry of the popup than the current one, a value rather than "Auto"/"Original",
// picked as a user picks it from the popup.
bool pickAnother(QCustomComboBox* c)
{
    for (int i = 0; i < c->count(); ++i) {
        const QString t = c->itemText(i);
        if (i != c->currentIndex() && !t.contains("Auto") && !t.contains("Original")) {
            c->menu()->actions().at(i)->trigger();
            return true;
        }
    }
    return false;
}

} // namespace

class TestRestart : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(mainWindow());
        QVERIFY(QTest::qWaitForWindowExposed(mainWindow()));
    }

    // Libraries the players and fonts loaded stay mapped, so the leak check names them.
    void cleanupTestCase() { TestMedia::pinLoadedLibraries(); }

    void choicesComeBack()
    {
        if (!walk::phase().isEmpty())
            QSKIP("a run of its own");
        const QString home = TestMedia::scratchDir("walk restart home");
        QDir(home).removeRecursively();
        QVERIFY(walk::runAgain("firstRun", "first", home));
        QVERIFY(walk::runAgain("secondRun", "second", home));
    }

    void firstRun()
    {
        if (walk::phase() != "first")
            QSKIP("runs as the first program run of choicesComeBack");
        MainWindow* w = mainWindow();
        QStringList choices;
        const auto formatChosen =
            walk::answer<FormatWidget>("FormatWidget", [&choices](FormatWidget* f) {
                FormatItem* mkv = tileOf(f, kFormat);
                QVERIFY(mkv);
                QTest::mouseClick(mkv, Qt::LeftButton);
                Ui_QSettingDlg* panel = openPanel(f, mkv);
                QVERIFY(panel);
                QVERIFY(pickAnother(panel->m_cmbVResolution));
                QVERIFY(pickAnother(panel->m_cmbVFrame));
                // A change of one list may reload another: the values are read as OK finds them.
                choices << panel->m_cmbVResolution->currentText()
                        << panel->m_cmbVFrame->currentText();
                QCOMPARE(f->form()->m_cmbQuality->currentText(), QString("Customized"));
                saveShot(*f, "walk_restart_format_first");
                QTest::mouseClick(f->form()->m_btnOk, Qt::LeftButton);
            });
        QTest::mouseClick(w->m_btnFromt, Qt::LeftButton);
        QVERIFY(*formatChosen);
        QVERIFY(w->m_btnFromt->text().contains("MKV"));

        QVERIFY(QDir().mkpath(chosenFolder()));
        QVERIFY(walk::saveTo(w, chosenFolder()));
        saveShot(*w, "walk_restart_first");

        QFile f(choicesFile());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(choices.join('\n').toUtf8());
        f.close();
        QVERIFY(walk::closeAsUser(w));
        QTRY_VERIFY_WITH_TIMEOUT(!w->isVisible(), 30000);
    }

    void secondRun()
    {
        if (walk::phase() != "second")
            QSKIP("runs as the second program run of choicesComeBack");
        QFile f(choicesFile());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QStringList choices = QString::fromUtf8(f.readAll()).split('\n');
        QCOMPARE(choices.size(), 2);

        MainWindow* w = mainWindow();
        saveShot(*w, "walk_restart_second");
        // The bottom bar: the format and the output folder.
        QVERIFY2(w->m_btnFromt->text().contains("MKV"), qPrintable(w->m_btnFromt->text()));
        QCOMPARE(w->m_editOutPaht->text(), chosenFolder() + "/");
        QCOMPARE(w->m_btnOutPath->text(), QString("my videos"));

        // The format dialog opens on the format, "Customized", its panel showing the values.
        const auto formatSeen =
            walk::answer<FormatWidget>("FormatWidget", [&choices](FormatWidget* f) {
                QCOMPARE(f->curFormatId(), QString(kFormat));
                QCOMPARE(f->form()->m_cmbQuality->currentText(), QString("Customized"));
                FormatItem* mkv = tileOf(f, kFormat);
                QVERIFY(mkv);
                Ui_QSettingDlg* panel = openPanel(f, mkv);
                QVERIFY(panel);
                QCOMPARE(panel->m_cmbVResolution->currentText(), choices[0]);
                QCOMPARE(panel->m_cmbVFrame->currentText(), choices[1]);
                saveShot(*f, "walk_restart_format_second");
                QTest::mouseClick(f->form()->m_btnCancel, Qt::LeftButton);
            });
        QTest::mouseClick(w->m_btnFromt, Qt::LeftButton);
        QVERIFY(*formatSeen);

        // Preferences shows the folder on its Convert page.
        QVERIFY(walk::inPreferences(w, [](QPreferencesDlg* d) {
            walk::click(d->pageButtons().at(1));
            QCOMPARE(d->convertPage()->m_pathTextEdit->textEdit()->toPlainText(),
                     chosenFolder() + "/");
            walk::click(d->m_btnCancel);
        }));
        QVERIFY(walk::closeAsUser(w));
        QTRY_VERIFY_WITH_TIMEOUT(!w->isVisible(), 30000);
    }
};

VC_ACCEPTANCE_MAIN(TestRestart)

#include "tst_restart.moc"
