// The list's dialogs and reminders, the edit and preview hand-off through a recording
// stand-in of the two dialogs, and the decoder plug-in check.
#include <QtTest>

#include "DecoderPlugin.h"
#include "EditPreviewFace.h"
#include "ListFixtures.h"
#include "QCheckButton.h"
#include "QConvertBarManager.h"
#include "QEditTipDlg.h"
#include "QImageButton.h"
#include "QLoadingDlg.h"
#include "QMainDlg.h"
#include "QSaveFileDlg.h"
#include "QShowIsLosslassDlg.h"
#include "QTextImageButton.h"
#include "QVideoSettingXml.h"
#include "QZQBaseButton.h"
#include "QZQCheckBox.h"
#include "QZQMenu.h"
#include "TestMedia.h"
#include "VideoConvertBar.h"

#include <QAction>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>

#include <functional>

#include <sys/stat.h>

using namespace ListFixtures;

// Not the anonymous namespace: the test class, which has linkage, holds them and its
// lambdas capture them.
namespace mainlist_dialogs_detail
{
// The list with its modal steps recorded: each dialog it would run is noted and answered.
class ScriptedList : public QMainDlg
{
public:
    // Everything the list tried to run, in call order: dialog class names, "message:" plus the
    // text, and "chooseFiles " plus the start folder.
    QStringList ran;
    int answer = QDialog::Rejected;
    // Ticks the box of the two reminder dialogs before they are answered; has no effect while
    // `script` is set.
    bool tick = false;
    // The folder handed to the decoder plug-in check through pluginFolder().
    QString plugins;
    QString fileFilter; // what the Add File dialog was given
    // When set, answers the dialog itself (through its own buttons) instead of `answer`.
    std::function<int(QDialog*)> script;

protected:
    // The dialog is noted and answered without being executed, so no nested event loop starts and
    // the test cannot hang on a modal window.
    int runModal(QDialog* dialog) override
    {
        ran << dialog->metaObject()->className();
        // The script replaces both `tick` and `answer`, so it must operate the dialog's controls
        // itself and return the result.
        if (script)
            return script(dialog);
        if (tick) {
            if (auto* d = qobject_cast<QEditTipDlg*>(dialog))
                d->m_chkNote->setChecked(true);
            if (auto* d = qobject_cast<QShowIsLosslassDlg*>(dialog))
                d->m_chkNote->setChecked(true);
        }
        return answer;
    }
    // Message boxes are noted with their text and answered with 0, so an unexpected one shows up
    // when a test compares `ran`.
    int showMessage(const QString& text, int) override
    {
        ran << "message:" + text;
        return 0;
    }
    QString pluginFolder() const override { return plugins; }
    // Returns an empty list, which the list sees as a cancelled dialog, and keeps the filter
    // string so a test can examine it.
    QStringList chooseFiles(const QString& start, const QString& filter) override
    {
        fileFilter = filter;
        ran << "chooseFiles " + start;
        return {};
    }
};

// The least stand-in of the editing dialog and the preview player: records the calls and
// answers as scripted.
struct Log {
    QStringList calls;
    // The trim range the editor was given, kept apart from the one it hands back so that both
    // directions can be checked.
    unsigned long long trimSeenStart = 0, trimSeenEnd = 0;
    QStringList applySizes; // "picture / output" of each getApplyConfig
};

// Keeps no record of its own: everything goes into the Log it refers to, which belongs to the
// face. The record can therefore be read after the editor is gone, but the face must outlive the
// editor.
class StandInEditor : public IVideoEditingDlg
{
public:
    Log& log;
    int result;
    explicit StandInEditor(Log& l, int r) : log(l), result(r) {}
    void setVideoFile(QString path, unsigned w, unsigned h) override
    {
        log.calls << QString("setVideoFile %1 %2x%3").arg(path).arg(w).arg(h);
    }
    // Takes a copy of the trim at this moment, since the caller may change the config it passed by
    // reference later on.
    void setEditConfig(VEEditConfig& c) override
    {
        log.trimSeenStart = c.m_trimStart;
        log.trimSeenEnd = c.m_trimEnd;
        log.calls << "setEditConfig";
    }
    void isHaveVideo(bool v) override { log.calls << QString("isHaveVideo %1").arg(v); }
    void setIsWatermarkAudioStartTime(bool v) override { log.calls << QString("follow %1").arg(v); }
    int exec() override
    {
        log.calls << "exec";
        return result;
    }
    void hideMediaForm() override { log.calls << "hideMediaForm"; }
    // Writes fixed values that differ from those the tests put in, so a trim of 2000000 to 4000000
    // on the item proves that the editor's answer was taken over.
    void getEditConfig(VEEditConfig& c) override
    {
        log.calls << "getEditConfig";
        c.m_trimStart = 2000000;
        c.m_trimEnd = 4000000;
        c.m_programValue.m_audioTrackPos = 1;
    }
    // The section marked "Apply to all": a crop width stands for it.
    void getApplyConfig(VEEditConfig& c, QSize picture, QSize output) override
    {
        log.calls << "getApplyConfig";
        // A size with a width or height of zero or less is written as "none", so 0x0 for an item
        // without video is told apart from a real size.
        const auto text = [](QSize s) {
            return s.isEmpty() ? QString("none") : QString("%1x%2").arg(s.width()).arg(s.height());
        };
        log.applySizes << text(picture) + " / " + text(output);
        // This width is the trace that the tests look for on each item "Apply to all" should have
        // reached.
        c.m_outputWidth = 640;
    }
};

// Plays a fixed script in place of a user. Navigation goes through the callbacks the list
// installed, and each file the list then loads is added to `shown`, so the whole path through the
// items can be compared afterwards.
class StandInPlayer : public IVEPlayerDlg
{
public:
    QStringList& shown;
    QStringList script; // "next" / "prev" / "remove:<index>" run inside exec
    std::function<void()> next, prev;
    std::function<void(int)> remove;
    unsigned long long trimSeen = 0;
    StandInPlayer(QStringList& s, QStringList sc) : shown(s), script(sc) {}
    // Called for the first file and again for each navigation step that loads one. A failed
    // QCOMPARE here leaves this function only, but still marks the running test as failed.
    void setVideoFile(QString path, VEEditConfig c, unsigned, unsigned, unsigned reserved) override
    {
        shown << path.section('/', -1);
        trimSeen = c.m_trimStart;
        QCOMPARE(reserved, 0u);
    }
    void setPlayFileName(QString) override {}
    // The callbacks have to be installed before exec() when the script navigates, because calling
    // an empty std::function throws.
    void setNavigation(std::function<void()> n, std::function<void()> p) override
    {
        next = n;
        prev = p;
    }
    // Runs the steps one after another and returns at once. A step that is neither "next" nor
    // "prev" is taken as a removal, so "remove:1" passes 1 to the callback; without a callback it
    // is skipped.
    int exec() override
    {
        for (const QString& step : script) {
            if (step == "next")
                next();
            else if (step == "prev")
                prev();
            else if (remove)
                remove(step.section(':', 1).toInt());
        }
        return QDialog::Rejected;
    }
};

// The factory the list asks for its editing dialog and player. The dialogs it creates write into
// its `log` and `shown`, so one face collects the results of several runs until it is replaced.
class StandInFace : public EditPreviewFace
{
public:
    Log log;
    int editResult = QDialog::Accepted;
    QStringList shown;
    QStringList playerScript;
    // Handed to each new player as a copy, so it must be set before the preview is opened.
    std::function<void(int)> remove;
    unsigned long long playerTrim = 0;
    IVideoEditingDlg* createEditingDlg() override { return new StandInEditor(log, editResult); }
    IVEPlayerDlg* createPlayerDlg(QWidget*) override
    {
        auto* p = new StandInPlayer(shown, playerScript);
        p->remove = remove;
        return p;
    }
};
} // namespace mainlist_dialogs_detail

using namespace mainlist_dialogs_detail;

// Runs the list and its dialogs without a user. ScriptedList answers the modal dialogs, m_face
// stands in for the editor and player, and init() and cleanup() put the output setting, the face
// and the item manager back to a known state around each data row.
class TestDialogs : public QObject
{
    Q_OBJECT
    StandInFace m_face;

private slots:
    // The mp4 setting makes normal mode the starting point, so a test that needs lossless mode
    // sets it itself. Assigning a fresh face empties the log, the scripts and the removal callback
    // in place, and the installed pointer stays valid because it refers to the member.
    void init()
    {
        setOutput(mp4Setting());
        m_face = StandInFace();
        EditPreviewFace::setInstance(&m_face);
    }
    // Runs after each data row, also after a failed one. The face is taken out first, then the
    // items are cleared, because tests address items and rows by index and would be thrown off by
    // leftovers.
    void cleanup()
    {
        EditPreviewFace::setInstance(nullptr);
        manager()->ClearItems();
    }

    // ---- progress dialogs ---------------------------------------------------------------

    void elisionKeepsBothEnds()
    {
        // 81 characters, with the run of x in the middle as the part that may be dropped.
        const QString path = "/home/user/Videos/" + QString(40, 'x') + "/the very last part.mp4";
        QLoadingDlg loading;
        loading.show();
        loading.setAddFilePath(path);
        const QString a = loading.m_labAddingPath_2->text();
        QSaveFileDlg saving;
        saving.show();
        saving.setSaveFilename(path);
        const QString b = saving.m_lblSavefile2->text();
        for (const QString& shown : {a, b}) {
            // U+2026 is the single ellipsis character, so three separate dots would not pass.
            QVERIFY2(shown.startsWith("/home/") && shown.endsWith("last part.mp4") &&
                         shown.contains(QChar(0x2026)),
                     qPrintable(shown));
            // Guards against a label that merely contains an ellipsis but has not shortened the
            // path.
            QVERIFY(shown.size() < path.size());
        }
        loading.setAddCount("3/7");
        QCOMPARE(loading.m_labAdded_2->text(), QString("3/7"));
        // A large import's count shows whole, inside the dialog.
        for (const char* count : {"203/300", "12034/25000"}) {
            loading.setAddCount(count);
            // A label narrower than its size hint would cut the count off.
            QVERIFY2(loading.m_labAdded_2->width() >= loading.m_labAdded_2->sizeHint().width(),
                     count);
            QVERIFY(loading.m_labAdded_2->geometry().right() < loading.width());
        }
    }

    // Cancel and the close button each stop once; Escape only hides the import dialog.
    void loadingCancelAndClose()
    {
        // Pass 0 uses the Cancel button and pass 1 the close button. Each pass has its own dialog,
        // so one signal is expected from each.
        for (int which = 0; which < 2; ++which) {
            QLoadingDlg dlg;
            dlg.show();
            QSignalSpy stop(&dlg, &QLoadingDlg::seedStopAddFile);
            QAbstractButton* button = which == 0 ? static_cast<QAbstractButton*>(dlg.m_btnCancel)
                                                 : static_cast<QAbstractButton*>(dlg.closeButton());
            QVERIFY(button);
            button->click();
            QCOMPARE(stop.count(), 1);
            QVERIFY(!dlg.isVisible());
            // Checks that the title bar's minimise and maximise buttons are disabled.
            QVERIFY(!dlg.minButton()->isEnabled() && !dlg.maxButton()->isEnabled());
        }
        // A new dialog, because the earlier ones were already closed. Escape has to hide it
        // without the stop signal, so the import goes on.
        QLoadingDlg dlg;
        dlg.show();
        QSignalSpy stop(&dlg, &QLoadingDlg::seedStopAddFile);
        QTest::keyClick(&dlg, Qt::Key_Escape);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(stop.count(), 0);
    }

    // Checks that the two ways to cancel share one signal: Cancel emits it and disables itself,
    // and a click on the close button afterwards must not emit it again.
    void saveCancelAndClose()
    {
        QSaveFileDlg dlg;
        dlg.show();
        QSignalSpy cancel(&dlg, &QSaveFileDlg::emitCancel);
        dlg.m_btnCancel->click();
        QVERIFY(!dlg.m_btnCancel->isEnabled());
        dlg.m_btnClose->click();
        QCOMPARE(cancel.count(), 1);
        QTest::keyClick(&dlg, Qt::Key_Escape);
        // Unlike the import dialog, this one stays open on Escape.
        QVERIFY(dlg.isVisible());
        QVERIFY(!dlg.m_btnMin->isEnabled() && !dlg.m_btnMax->isEnabled());
        // isVisibleTo() tests the label's own hidden state relative to the dialog, so the check
        // doesn't depend on the dialog being on screen.
        QVERIFY(!dlg.m_lblSaveCount2->isVisibleTo(&dlg));
        // The reverse order needs a dialog that has not been cancelled yet: the close button alone
        // also emits once and disables Cancel.
        QSaveFileDlg other;
        other.show();
        QSignalSpy byClose(&other, &QSaveFileDlg::emitCancel);
        other.m_btnClose->click();
        QCOMPARE(byClose.count(), 1);
        QVERIFY(!other.m_btnCancel->isEnabled());
    }

    // ---- reminders ----------------------------------------------------------------------

    void reminderResults_data()
    {
        QTest::addColumn<int>("kind"); // 0 edit tip, 1 merge reminder
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("result");
        // Whether the dialog is still open after the action.
        QTest::addColumn<bool>("open");
        for (int kind = 0; kind < 2; ++kind) {
            const QString k = kind ? "merge " : "edit ";
            QTest::newRow(qPrintable(k + "OK")) << kind << "ok" << int(QDialog::Accepted) << false;
            QTest::newRow(qPrintable(k + "close button"))
                << kind << "close" << int(QDialog::Rejected) << false;
        }
        QTest::newRow("edit Escape") << 0 << "escape" << int(QDialog::Rejected) << false;
        // The result of -1 is a filler: the dialog is expected to stay open, and the result is
        // compared only once it has closed.
        QTest::newRow("merge Escape stays") << 1 << "escape" << -1 << true;
        QTest::newRow("merge Ctrl+W") << 1 << "ctrlw" << int(QDialog::Rejected) << false;
    }
    // Both dialog types go through the same steps. The branch picks out the buttons of the type at
    // hand and gives the dialog to the scoped pointer, which deletes it even when a check returns
    // early.
    void reminderResults()
    {
        QFETCH(int, kind);
        QFETCH(QString, how);
        QScopedPointer<QDialog> dlg;
        QAbstractButton* ok = nullptr;
        QAbstractButton* close = nullptr;
        QWidget* cancel = nullptr;
        if (kind == 0) {
            auto* d = new QEditTipDlg;
            ok = d->m_btnOk;
            close = d->closeButton();
            cancel = d->m_btnCancel;
            dlg.reset(d);
        } else {
            auto* d = new QShowIsLosslassDlg;
            ok = d->m_btnOk;
            close = d->m_btnClose;
            cancel = d->m_btnCancel;
            dlg.reset(d);
        }
        dlg->setResult(-1);
        dlg->open();
        // Both reminders have a Cancel button in their form, but the user must not see it.
        QVERIFY(!cancel->isVisibleTo(dlg.data()));
        if (how == "ok")
            ok->click();
        else if (how == "close")
            close->click();
        else if (how == "escape")
            QTest::keyClick(dlg.data(), Qt::Key_Escape);
        else
            QTest::keyClick(dlg.data(), Qt::Key_W, Qt::ControlModifier);
        // QTEST compares with the named column of the current row.
        QTEST(dlg->isVisible(), "open");
        if (!dlg->isVisible())
            QTEST(dlg->result(), "result");
    }

    // The merge reminder runs only in lossless mode with items that cannot be joined, and
    // is silenced only by its box together with OK.
    void mergeReminderStoring_data()
    {
        // `shown` is whether the first call runs the dialog, and `stored` is the setting after it:
        // "Y" keeps reminding, "N" silences.
        QTest::addColumn<bool>("lossless");
        QTest::addColumn<bool>("joinable");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("tick");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("stored");
        // Accepting and ticking are set here too, so the unchanged "Y" shows that the dialog never
        // got the chance to store anything.
        QTest::newRow("not lossless")
            << false << false << int(QDialog::Accepted) << true << false << "Y";
        QTest::newRow("joinable") << true << true << int(QDialog::Accepted) << true << false << "Y";
        QTest::newRow("OK, ticked")
            << true << false << int(QDialog::Accepted) << true << true << "N";
        QTest::newRow("OK, not ticked")
            << true << false << int(QDialog::Accepted) << false << true << "Y";
        // The box is ticked, but without OK the choice is dropped and "Y" stays.
        QTest::newRow("closed, ticked")
            << true << false << int(QDialog::Rejected) << true << true << "Y";
    }
    // Calls the reminder twice. The first call checks whether it runs and what it stores; the
    // second checks that the stored value is obeyed.
    void mergeReminderStoring()
    {
        QFETCH(bool, lossless);
        QFETCH(bool, joinable);
        ScriptedList list;
        QFETCH(int, answer);
        list.answer = answer;
        QFETCH(bool, tick);
        list.tick = tick;
        QVideoSettingXml::GetItemValue("IsLossless_Remind_Item", "IsLossless_Remind_show", "Y");
        // Each row starts from "Y", whatever an earlier one stored; "OK, ticked" leaves "N"
        // behind.
        QVideoSettingXml::SetItemValue("IsLossless_Remind_Item", "IsLossless_Remind_show", "Y");
        list.showIsLosslassDlg(&list, lossless, joinable);
        QFETCH(bool, shown);
        QCOMPARE(list.ran.contains("QShowIsLosslassDlg"), shown);
        QTEST(
            QVideoSettingXml::GetItemValue("IsLossless_Remind_Item", "IsLossless_Remind_show", "Y"),
            "stored");
        // Once silenced it stays away.
        const bool on = QVideoSettingXml::GetItemValue("IsLossless_Remind_Item",
                                                       "IsLossless_Remind_show", "Y") == "Y";
        // Emptied so that the second call is judged alone.
        list.ran.clear();
        // Lossless and not joinable is the case that calls for the reminder, so now the stored
        // value alone decides: after "N" nothing may run, after "Y" the dialog must run again.
        list.showIsLosslassDlg(&list, true, false);
        QCOMPARE(list.ran.contains("QShowIsLosslassDlg"), on);
    }

    // ---- import rows ----------------------------------------------------------------------

    // Items reported by the worker get their rows in order across turns of the event loop;
    // one that left the manager while it waited gets none (and is not read); the end of the
    // import, with its failure list, comes only after the last row.
    void importRowsQueued()
    {
        ScriptedList list;
        QList<ZqVideoConvertItem*> made;
        for (int i = 0; i < 40; ++i)
            made << makeItem(QString("/media/q%1.mp4").arg(i), QString("q%1.mp4").arg(i));
        for (ZqVideoConvertItem* item : made)
            emit list.emitConvertItem(item);
        // A null item is sent as well; the row count below shows that it adds no row.
        emit list.emitConvertItem(nullptr);
        // takeAt() also drops the pointer from `made`, so 39 items are left and the freed one is
        // not touched again by the test.
        manager()->RemoveOne(made.takeAt(17)); // freed while queued
        // -1 means that the failure list has not run yet; the wait below ends as soon as the
        // script sets a count of 0 or more.
        int rowsAtEnd = -1;
        // The script runs at the moment the failure dialog would open, so it captures how many
        // rows existed then, not how many exist after the wait.
        list.script = [&](QDialog*) {
            rowsAtEnd = list.barManager()->bars().size();
            return int(QDialog::Accepted);
        };
        emit list.emitExecuteFinished(QStringList{"/media/broken.mp4"});
        QVERIFY(QTest::qWaitFor([&] { return rowsAtEnd >= 0; }, 60000));
        // The whole record is compared, so a second dialog or a message would fail too.
        QCOMPARE(list.ran, QStringList{"QFailurePromptedDlg"});
        QCOMPARE(rowsAtEnd, made.size());
        // The rows keep the order of the reports and close the gap: row 17 belongs to q18.mp4,
        // since q17.mp4 was removed.
        for (int i = 0; i < made.size(); ++i)
            QCOMPARE(list.barManager()->bars()[i]->getVideoItemInfo(), made[i]);
        QVERIFY(!list.isImportRunning());
    }

    // ---- edit hand-off ------------------------------------------------------------------

    void editAccepted()
    {
        ScriptedList list;
        Tracks t;
        t.audio = 2;
        // The edited item has two audio tracks, so the editor's choice of track position 1 refers
        // to a real track.
        ZqVideoConvertItem* a = makeItem("/media/a.mp4", "a.mp4", 1280, 720, 9000000, t);
        ZqVideoConvertItem* b = makeItem("/media/b.mp4", "b.mp4");
        list.addConvertItem(a);
        list.addConvertItem(b);
        a->m_trimStart = 1000000;
        a->m_trimEnd = 3000000;
        // The row's own signal starts the edit. The whole run, exec() included, is over when emit
        // returns, which is why the checks can follow directly.
        emit list.barManager()->bars()[0]->emitEdit();
        // The trim went in before the run and came back after it.
        QCOMPARE(m_face.log.trimSeenStart, 1000000ULL);
        QCOMPARE(m_face.log.trimSeenEnd, 3000000ULL);
        QCOMPARE(a->m_trimStart, 2000000ULL);
        QCOMPARE(a->m_trimEnd, 4000000ULL);
        // The order is part of the check: the config goes in before exec(), and the marked
        // sections are collected for the other item before the edited item takes its own result.
        // One getApplyConfig stands for the one other item.
        QCOMPARE(
            m_face.log.calls,
            (QStringList{"setVideoFile /media/a.mp4 1280x720", "setEditConfig", "isHaveVideo 1",
                         "follow 1", "exec", "hideMediaForm", "getApplyConfig", "getEditConfig"}));
        // "Apply to all" reached the other item only; the row shows the new audio choice.
        QCOMPARE(b->m_editConfig.m_outputWidth, 640);
        QCOMPARE(a->m_editConfig.m_outputWidth, 0);
        // The editor chose track position 1, and the row's box shows it at index 2, one higher.
        QCOMPARE(list.barManager()->bars()[0]->m_cmbAudio->currentIndex(), 2);
        QVERIFY(list.ran.isEmpty()); // no reminder outside lossless mode
    }

    // Each item gets "Apply to all" with its own picture and output size; one without video
    // with none.
    void editApplySizes()
    {
        ScriptedList list;
        ZqVideoConvertItem* a = makeItem("/media/a.mp4", "a.mp4", 1280, 720);
        ZqVideoConvertItem* b = makeItem("/media/b.mp4", "b.mp4", 640, 480);
        ZqVideoConvertItem* c = makeItem("/media/c.mp3", "c.mp3", 0, 0);
        // No video and a size of 0x0, as for a sound file.
        c->m_bHasVideo = false;
        for (ZqVideoConvertItem* item : {a, b, c})
            list.addConvertItem(item);
        // The first item is edited, so its 1280x720 must not turn up; the two sizes recorded
        // belong to the second and third item, in list order.
        emit list.barManager()->bars()[0]->emitEdit();
        // The expected output size is asked of the item itself, so the test does not fix how it is
        // worked out.
        const QString bOut = QString("%1x%2").arg(b->getVideoWidth()).arg(b->getVideoHeight());
        QCOMPARE(m_face.log.applySizes, (QStringList{"640x480 / " + bOut, "none / none"}));
    }

    void editCancelled()
    {
        ScriptedList list;
        m_face.editResult = QDialog::Rejected;
        ZqVideoConvertItem* a = makeItem("/media/a.mp4", "a.mp4");
        ZqVideoConvertItem* b = makeItem("/media/b.mp4", "b.mp4");
        list.addConvertItem(a);
        list.addConvertItem(b);
        a->m_trimStart = 1000000;
        emit list.barManager()->bars()[0]->emitEdit();
        QCOMPARE(a->m_trimStart, 1000000ULL);
        QVERIFY(!m_face.log.calls.contains("getEditConfig"));
        QVERIFY(!m_face.log.calls.contains("hideMediaForm"));
        // Sections marked "Apply to all" reach every item, the edited one included.
        QCOMPARE(m_face.log.calls.count("getApplyConfig"), 2);
        QCOMPARE(a->m_editConfig.m_outputWidth, 640);
        QCOMPARE(b->m_editConfig.m_outputWidth, 640);
    }

    // The reminder may appear once per edit, so over two edits the count is 0, 1 or 2.
    void editReminder_data()
    {
        QTest::addColumn<bool>("lossless");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("tick");
        QTest::addColumn<int>("shownTimes"); // over two accepted edits
        QTest::newRow("normal mode never") << false << int(QDialog::Accepted) << true << 0;
        // The first edit shows the reminder and stores the choice, and the second finds it
        // silenced.
        QTest::newRow("OK ticked silences") << true << int(QDialog::Accepted) << true << 1;
        QTest::newRow("OK unticked") << true << int(QDialog::Accepted) << false << 2;
        // Ticked but not confirmed, so nothing is stored and both edits show it.
        QTest::newRow("closed ticked") << true << int(QDialog::Rejected) << true << 2;
    }
    // The mode and the stored value are set up before the two edits. init() leaves the editor
    // accepting, so both edits count as accepted.
    void editReminder()
    {
        QFETCH(bool, lossless);
        setOutput(mp4Setting(lossless));
        QVideoSettingXml::GetItemValue("EDIT_REMIND_ITEM", "isEditRemind", "Y");
        QVideoSettingXml::SetItemValue("EDIT_REMIND_ITEM", "isEditRemind", "Y");
        ScriptedList list;
        QFETCH(int, answer);
        QFETCH(bool, tick);
        list.answer = answer;
        list.tick = tick;
        list.addConvertItem(makeItem("/media/a.mp4", "a.mp4"));
        for (int i = 0; i < 2; ++i)
            emit list.barManager()->bars()[0]->emitEdit();
        // The cast gives the count the column's type, because QTEST compares only equal types and
        // count() is wider than int in some Qt versions.
        QTEST(int(list.ran.count("QEditTipDlg")), "shownTimes");
    }

    // Without the real dialogs installed the row's buttons do nothing.
    void noFaceNoDialogs()
    {
        // Takes out the face that init() installed; cleanup() doing the same again does no harm.
        EditPreviewFace::setInstance(nullptr);
        ScriptedList list;
        list.addConvertItem(makeItem("/media/a.mp4", "a.mp4"));
        emit list.barManager()->bars()[0]->emitEdit();
        emit list.barManager()->bars()[0]->emitPlayer();
        // A preview that could not open must not leave an item marked as previewed.
        QVERIFY(list.previewItem() == nullptr);
    }

    // ---- preview navigation -------------------------------------------------------------

    void previewNavigation_data()
    {
        // The list holds 0.mp4, 1.mp4 and so on; `start` is the row whose preview is opened, and
        // `shown` begins with that file.
        QTest::addColumn<int>("items");
        QTest::addColumn<int>("start");
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<QStringList>("shown");
        // From 1 of 3 the steps lead to 2, past the end to 0, and on to 1.
        QTest::newRow("next wraps") << 3 << 1 << QStringList{"next", "next", "next"}
                                    << QStringList{"1.mp4", "2.mp4", "0.mp4", "1.mp4"};
        QTest::newRow("previous wraps") << 3 << 1 << QStringList{"prev", "prev", "prev"}
                                        << QStringList{"1.mp4", "0.mp4", "2.mp4", "1.mp4"};
        // With a single item both directions wrap onto the item itself, so it is loaded again each
        // time.
        QTest::newRow("one item") << 1 << 0 << QStringList{"next", "prev"}
                                  << QStringList{"0.mp4", "0.mp4", "0.mp4"};
        // Once 1.mp4 has gone, 0.mp4 and 2.mp4 are left. With no current position to step from,
        // "next" goes to the first item and "prev", in the next row, to the last.
        QTest::newRow("previewed gone, next")
            << 3 << 1 << QStringList{"remove:1", "next"} << QStringList{"1.mp4", "0.mp4"};
        QTest::newRow("previewed gone, previous")
            << 3 << 1 << QStringList{"remove:1", "prev"} << QStringList{"1.mp4", "2.mp4"};
    }
    // Opens the preview of one row and lets the player's script navigate and remove items while
    // the list's own call is still on the stack.
    void previewNavigation()
    {
        QFETCH(int, items);
        QFETCH(int, start);
        QFETCH(QStringList, script);
        ScriptedList list;
        for (int i = 0; i < items; ++i)
            list.addConvertItem(
                makeItem(QString("/media/%1.mp4").arg(i), QString("%1.mp4").arg(i)));
        manager()->GetItem(start)->m_trimStart = 1500000;
        m_face.playerScript = script;
        // The index is looked up when the step runs, so it counts the items left at that time. The
        // lambda refers to the local list, so it must not be called after this test; init() drops
        // it with the old face.
        m_face.remove = [&list](int index) {
            // A conversion finished meanwhile and took the item with its row.
            list.barManager()->deleteConvertBar(manager()->GetItem(index));
        };
        emit list.barManager()->bars()[start]->emitPlayer();
        QTEST(m_face.shown, "shown");
        // The list must end on an item that still exists, not on a pointer to the removed one.
        QCOMPARE(manager()->GetItemList().contains(list.previewItem()), true);
    }

    void historyPlayTime_data()
    {
        // The time is in microseconds.
        QTest::addColumn<qlonglong>("us");
        QTest::addColumn<QString>("text");
        // 2400000 is 2.4 s; the fraction is dropped, not rounded up.
        QTest::newRow("2 s") << 2400000LL << "00:00:02";
        QTest::newRow("1 h 2 min 3 s") << 3723000000LL << "01:02:03";
        // Hours run on past a day instead of starting again at 00.
        QTest::newRow("24 h") << 86400000000LL << "24:00:00";
        // 90061 s is 25 hours (90000 s) plus 61 s, hence 25:01:01.
        QTest::newRow("25 h 1 min 1 s") << 90061000000LL << "25:01:01";
    }
    void historyPlayTime()
    {
        QFETCH(qlonglong, us);
        QTEST(QMainDlg::playTime(us), "text");
    }

    // The list-area menu: Convert, Delete ALL, Import and Clear invalid files enabled, the
    // row entries disabled; no menu while a run is under way. Ctrl+A only with Ctrl alone.
    void listMenuAndKeys()
    {
        // No items are added, so the menu and the Convert action are tested on an empty list.
        ScriptedList list;
        list.resize(600, 400);
        list.show();
        // A right press on the list area is enough to open the menu; no release is sent.
        QTest::mousePress(&list, Qt::RightButton, Qt::NoModifier, QPoint(100, 100));
        QVERIFY(list.menu()->isVisible());
        QCOMPARE(list.menu()->actions().first(), list.actConvert());
        for (QAction* a :
             {list.actConvert(), list.actDeleteAll(), list.actImport(), list.actClearInvalid()})
            QVERIFY(a->isEnabled());
        for (QAction* a : {list.actRename(), list.actOpenFile(), list.actDelete()})
            QVERIFY(!a->isEnabled());
        // The open popup would otherwise take the key presses that follow.
        list.menu()->hide();
        QSignalSpy all(&list, &QMainDlg::sendSelectAllItem);
        // Ctrl+Shift+A comes first, so that the count of 0 is not blurred by the accepted
        // shortcut.
        QTest::keyClick(&list, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(all.count(), 0);
        QTest::keyClick(&list, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(all.count(), 1);
        // Convert on an empty list is refused with nothing else happening.
        QSignalSpy started(&list, &QMainDlg::emitIsStartConverter);
        list.actConvert()->trigger();
        // The refusal is reported too: one signal, whose first argument is false.
        QCOMPARE(started.count(), 1);
        QVERIFY(!started.last().at(0).toBool());
        QVERIFY(!list.isConverting());
    }

    // A cancelled file dialog imports nothing and keeps the stored folder.
    void cancelledFileDialog()
    {
        // The stored folder is set to a known value, which must arrive as the start folder of the
        // dialog and still be stored after the cancel.
        QVideoSettingXml::GetItemValue("Open_path", "Open_path_value", ".");
        QVideoSettingXml::SetItemValue("Open_path", "Open_path_value", "/media/earlier");
        ScriptedList list;
        list.actImport()->trigger();
        QCOMPARE(list.ran, QStringList{"chooseFiles /media/earlier"});
        QVERIFY(!list.isImportRunning());
        QCOMPARE(QVideoSettingXml::GetItemValue("Open_path", "Open_path_value", "."),
                 QString("/media/earlier"));
    }

    // Each filter of the Add File dialog lists its files in Qt's own file dialog, which reads
    // a filter's patterns as separated by spaces.
    void addFileFilters_data()
    {
        // `filter` is the filter's name before its bracket, and `listed` holds the files of the
        // test folder it must show, sorted by name.
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("audio") << "audio files" << QStringList{"a.mp3", "b.flac", "c.m4a"};
        QTest::newRow("MPEG4") << "MPEG4 files" << QStringList{"d.mp4"};
        // Raw H.264 under the names such files have.
        QTest::newRow("raw H.264")
            << "Raw h.264 Video files" << QStringList{"f.h264", "g.264", "h.h.264"};
        // The three sound files are not expected here; e.txt is expected under no filter.
        QTest::newRow("all supported")
            << "All Supported Formats" << QStringList{"d.mp4", "f.h264", "g.264", "h.h.264"};
    }
    // Takes the filter string the list really passes, then checks it twice: its patterns directly
    // on a folder, and the same filter in a Qt file dialog.
    void addFileFilters()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, listed);
        const QString dir = TestMedia::scratchDir("filters");
        for (const char* name :
             {"a.mp3", "b.flac", "c.m4a", "d.mp4", "e.txt", "f.h264", "g.264", "h.h.264"}) {
            QFile f(dir + "/" + name);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        ScriptedList list;
        // The import is cancelled by chooseFiles(), but by then the filter string has been kept.
        list.actImport()->trigger();
        QVERIFY(!list.fileFilter.isEmpty());
        QFileDialog dialog(nullptr, QString(), dir, list.fileFilter);
        // The native dialog would have no Qt list view to look into.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        QString picked;
        // Adding the opening bracket makes the whole name match, so a filter whose name only
        // starts the same way is not picked.
        for (const QString& f : dialog.nameFilters())
            if (f.trimmed().startsWith(filter + "("))
                picked = f;
        QVERIFY2(!picked.isEmpty(), qPrintable(list.fileFilter));
        // The filter's patterns on the folder at once; the dialog's view below fills in its time.
        const QStringList patterns =
            picked.section('(', 1).section(')', 0, 0).split(' ', Qt::SkipEmptyParts);
        // The patterns are the text between the brackets split at spaces, so "(*.a *.b)" gives
        // two. The result is sorted by name, as the expected lists are.
        QCOMPARE(QDir(dir).entryList(patterns, QDir::Files, QDir::Name), listed);
        dialog.selectNameFilter(picked);
        dialog.show();
        // "listView" is the object name Qt gives the view in its own dialog, so this depends on
        // Qt's internals and the pointer is checked.
        auto* view = dialog.findChild<QListView*>("listView");
        QVERIFY(view);
        const auto names = [view] {
            QStringList out;
            const QModelIndex root = view->rootIndex();
            for (int i = 0; i < view->model()->rowCount(root); ++i)
                out << view->model()->index(i, 0, root).data().toString();
            // Puts the names in the order of the expected list, whatever order the view uses.
            out.sort();
            return out;
        };
        // The model fills on a thread of its own.
        QTRY_COMPARE_WITH_TIMEOUT(names(), listed, TestMedia::childWaitMs(60000));
    }

    // ---- decoder plug-in ----------------------------------------------------------------

    void pluginCheck_data()
    {
        // `library` is copied into the folder as `name` with the permissions in `mode`; `loaded`
        // says whether the library's load-time code ran, whatever the check's answer.
        QTest::addColumn<QString>("library");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("link");
        QTest::addColumn<bool>("passes");
        QTest::addColumn<bool>("loaded");
        const QString good = PLUGIN_GOOD;
        const QString wrong = PLUGIN_WRONG;
        const QString fixed = DecoderPlugin::kFileName;
        QTest::newRow("genuine") << good << fixed << 0644 << false << true << true;
        // The wrong answer can only be noticed after loading, so this row fails the check and yet
        // leaves a mark.
        QTest::newRow("wrong constant") << wrong << fixed << 0644 << false << false << true;
        // The file is the good one, but 0664 lets the group write to it. It must be refused before
        // it is loaded, so no mark may appear.
        QTest::newRow("group-writable") << good << fixed << 0664 << false << false << false;
        QTest::newRow("world-writable") << good << fixed << 0646 << false << false << false;
        // Here the mode is not applied; the name the check looks for is a link to a good library
        // in the same folder.
        QTest::newRow("symbolic link") << good << fixed << 0644 << true << false << false;
        QTest::newRow("any other name is never loaded")
            << good << "other.so" << 0644 << false << false << false;
    }
    // Sets up one file in a folder of its own, runs the check and then looks at both its answer
    // and the mark the library leaves when loaded.
    void pluginCheck()
    {
        QFETCH(QString, library);
        QFETCH(QString, name);
        QFETCH(int, mode);
        QFETCH(bool, link);
        const QString folder = TestMedia::scratchDir(
            QString("plugins_%1").arg(QTest::currentDataTag()).replace(' ', '_'));
        const QString mark = TestMedia::scratchDir() + "/plugin_mark_" +
                             QString(QTest::currentDataTag()).replace(' ', '_');
        // Removes a mark left by an earlier run, which would pass for a load in this one.
        QFile::remove(mark);
        // The library reads this variable while it is being loaded, so it has to be set before the
        // check.
        qputenv("VC_PLUGIN_MARK", mark.toLocal8Bit());
        const QString target = folder + "/" + name;
        // QFile::copy() and QFile::link() fail when the target exists, so a file from an earlier
        // run has to go.
        QFile::remove(target);
        if (link) {
            const QString real = folder + "/real.so";
            QFile::remove(real);
            QVERIFY(QFile::copy(library, real));
            QVERIFY(QFile::link(real, target));
        } else {
            QVERIFY(QFile::copy(library, target));
            // The copy takes over the permissions of the built library, so the row's mode is set
            // explicitly; chmod is not subject to the umask.
            QCOMPARE(::chmod(target.toLocal8Bit().constData(), mode_t(mode)), 0);
        }
        ScriptedList list;
        list.plugins = folder;
        QTEST(list.recheckDecodeTool(), "passes");
        // Has to follow the check, since the mark appears only during loading.
        QTEST(QFileInfo::exists(mark), "loaded");
        // The constant is a setting with its default.
        QCOMPARE(QMainDlg::pluginConstant(), 0x5A17C0DEu);
    }

    // ---- disc questions -----------------------------------------------------------------

    // The load mode, the protected-disc notice and the personal-use notice, each the real
    // dialog answered through its own buttons, in the order and with the storing the list
    // owes: plug-in absent, present, or installed while the protected-disc notice is open.
    void discQuestions_data()
    {
        // `ran` lists the dialogs in the order expected. `tipStored` and `tipAfter` are the
        // personal-use notice's setting before and after, where "Y" means silenced.
        QTest::addColumn<bool>("disc");
        QTest::addColumn<bool>("confirm"); // OK in the load-mode dialog, else Cancel
        QTest::addColumn<bool>("encrypted");
        QTest::addColumn<QString>("plugin"); // none, present, installed (by the notice)
        QTest::addColumn<QString>("tipStored");
        QTest::addColumn<bool>("tick");
        QTest::addColumn<QStringList>("ran");
        QTest::addColumn<QString>("tipAfter");
        const QString load = "QDVDLoadSettingDlg", css = "QCheckedDVDDlg",
                      tip = "QDVDPluginsTipDlg";
        // Confirmed, encrypted and without a plug-in: all the other conditions are met, so only
        // the missing disc keeps the dialogs away.
        QTest::newRow("no disc asks nothing") << false << true << true << "none"
                                              << "N" << false << QStringList() << "N";
        QTest::newRow("cancelled load mode stops there")
            << true << false << true << "none"
            << "N" << false << QStringList{load} << "N";
        QTest::newRow("plain disc: load mode only") << true << true << false << "none"
                                                    << "N" << false << QStringList{load} << "N";
        // Without a plug-in the personal-use notice does not follow, and its setting stays "N".
        QTest::newRow("protected, no plug-in: notice, asked again")
            << true << true << true << "none"
            << "N" << false << QStringList{load, css} << "N";
        // The plug-in is looked for again after the protected-disc notice, so the personal-use
        // notice follows in the same pass.
        QTest::newRow("protected, plug-in installed from the notice")
            << true << true << true << "installed"
            << "N" << false << QStringList{load, css, tip} << "N";
        QTest::newRow("plug-in present, not ticked: shown again next time")
            << true << true << true << "present"
            << "N" << false << QStringList{load, tip} << "N";
        QTest::newRow("plug-in present, ticked: stored")
            << true << true << true << "present"
            << "N" << true << QStringList{load, tip} << "Y";
        QTest::newRow("plug-in present, silenced") << true << true << true << "present"
                                                   << "Y" << false << QStringList{load} << "Y";
        // Only a capital "Y" silences the notice, and the other value is left as it was.
        QTest::newRow("lower-case y still shows") << true << true << true << "present"
                                                  << "y" << false << QStringList{load, tip} << "y";
    }
    // Stores known starting values, prepares the plug-in folder, then lets a script press the
    // buttons of each dialog the list creates. Afterwards it compares the order of the dialogs and
    // what was stored.
    void discQuestions()
    {
        QFETCH(bool, disc);
        QFETCH(bool, confirm);
        QFETCH(bool, encrypted);
        QFETCH(QString, plugin);
        QFETCH(QString, tipStored);
        QFETCH(bool, tick);
        QVideoSettingXml::GetItemValue("DVD_Setting_Item", "IsAllMovie", "Y");
        // Starts from the opposite of what the script chooses, so that a stored choice can be
        // seen.
        QVideoSettingXml::SetItemValue("DVD_Setting_Item", "IsAllMovie", "Y");
        QVideoSettingXml::SetItemValue("DVD_Setting_Item", "TimeLength", "3000000");
        QVideoSettingXml::SetItemValue("DVD_Setting_Item", "IsPluginTip", tipStored);
        const QString folder = TestMedia::scratchDir(
            QString("disc_plugins_%1").arg(QTest::currentDataTag()).replace(' ', '_'));
        const QString target = folder + "/" + DecoderPlugin::kFileName;
        // Without this a plug-in copied by an earlier run would make a "none" row look like
        // "present".
        QFile::remove(target);
        // The check refuses a group-writable file, whatever the umask made of the copy.
        const auto install = [&] {
            return QFile::copy(PLUGIN_GOOD, target) &&
                   ::chmod(target.toLocal8Bit().constData(), 0644) == 0;
        };
        // The other rows begin without the file; "installed" adds it later from the script.
        if (plugin == "present")
            QVERIFY(install());

        ScriptedList list;
        list.plugins = folder;
        // Stays false once any dialog has a parent other than the list.
        bool parentedToList = true;
        // Keeps this value if the load-mode dialog never runs, which the check at the end relies
        // on.
        QString prompt = "unset";
        list.script = [&](QDialog* d) {
            parentedToList = parentedToList && d->parentWidget() == &list;
            const QString kind = d->metaObject()->className();
            if (kind == "QDVDLoadSettingDlg") {
                // Read before any button is pressed, while the dialog is as the user would first
                // see it.
                prompt =
                    d->findChild<QLabel*>("m_lblDVDPrompt")->isVisibleTo(d) ? "shown" : "hidden";
                // Main Movie and a 7 s limit: OK must store them before it accepts.
                d->findChild<QAbstractButton*>("m_rbtnMainMove")->click();
                auto* edit = d->findChild<QLineEdit*>("m_teditTime");
                edit->setText("7");
                d->findChild<QAbstractButton*>(confirm ? "m_btnOK" : "m_btnCancel")->click();
            } else if (kind == "QCheckedDVDDlg") {
                // Copies the file while the notice is open, before OK lets the list go on and
                // check again.
                if (plugin == "installed")
                    install();
                d->findChild<QAbstractButton*>("m_btnOK")->click();
            } else if (kind == "QDVDPluginsTipDlg") {
                if (tick)
                    d->findChild<QAbstractButton*>("m_chkNote")->click();
                // The notice is closed with its close button, with or without the tick, and the
                // ticked row expects "Y" even so.
                d->findChild<QAbstractButton*>("m_btnClose")->click();
            }
            // The dialog was never executed, so its result is read from what the button clicks
            // set.
            return d->result();
        };
        // The script has answered each dialog by the time this returns, so the checks can follow
        // at once.
        list.recheckFileFinished(disc, encrypted);
        QTEST(list.ran, "ran");
        QVERIFY(parentedToList);
        QTEST(QVideoSettingXml::GetItemValue("DVD_Setting_Item", "IsPluginTip", "N"), "tipAfter");
        // Only a confirmed load mode stores its choices; a disc from the menu has no prompt.
        const bool asked = !list.ran.isEmpty();
        QCOMPARE(prompt, asked ? QString("hidden") : QString("unset"));
        // Choosing Main Movie and pressing OK turns "Y" into "N"; Cancel or no question leaves
        // "Y".
        QCOMPARE(QVideoSettingXml::GetItemValue("DVD_Setting_Item", "IsAllMovie", "Y"),
                 QString(asked && confirm ? "N" : "Y"));
        // The limit is typed in seconds and stored in microseconds, so 7 becomes 7000000;
        // otherwise the 3000000 set above remains.
        QCOMPARE(QVideoSettingXml::GetItemValue("DVD_Setting_Item", "TimeLength", "0"),
                 QString(asked && confirm ? "7000000" : "3000000"));
    }

    // A plug-in folder that does not exist counts as a failed check.
    void pluginFolderMissing()
    {
        ScriptedList list;
        list.plugins = TestMedia::scratchDir() + "/no such folder";
        QVERIFY(!list.recheckDecodeTool());
    }
};

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
