// The program's dialogs under a window manager (openbox, started by the test on the test's own
// X display), as a user has them. Every dialog walked by the keyboard alone: Tab round the
// dialog, then Return and keypad Enter in each field it stops at, then Escape: nothing the user
// did not ask for changes (no value, no shown tab, no button pressed), and the dialog stays
// until Escape. The editing dialog is walked on each of its tabs, picked by Tab and Space.
// Qt's font chooser opens over the watermark's text dialog, not where the manager puts a
// window of its own.
#include "AppStartup.h"
#include "AppTestUtil.h"
#include "AskMessageDlg.h"
#include "FormatWidget.h"
#include "QAboutDlg.h"
#include "QCaptureSettingDlg.h"
#include "QCheckedDVDDlg.h"
#include "QConvertedDlg.h"
#include "QCustomComboBox.h"
#include "QDVDLoadSettingDlg.h"
#include "QDVDPluginsTipDlg.h"
#include "QEditTipDlg.h"
#include "QFailurePromptedDlg.h"
#include "QLoadingDlg.h"
#include "QMessageCommonDlg.h"
#include "QMessageOpacityForm.h"
#include "QPlayDlg.h"
#include "QPreferencesDlg.h"
#include "QSaveFileDlg.h"
#include "QSettingDlg.h"
#include "QShowCloseDlg.h"
#include "QShowIsLosslassDlg.h"
#include "QSubtitleSettingDlg.h"
#include "QTextStyleDlg.h"
#include "QUiAnyUtiliy.h"
#include "QVEPlayerDlg.h"
#include "QVideoEditTag.h"
#include "QVideoEditingDlg.h"
#include "QVideoEditingSettings.h"
#include "QWatermartTextSettingDlg.h"
#include "QZQBaseButton.h"
#include "QZQMessageBox.h"
#include "QZQMessageDlg.h"
#include "Ui_FormatWidget.h"
#include "Ui_QSettingDlg.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDir>
#include <QFontDialog>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPropertyAnimation>
#include <QScreen>
#include <QtMath>
#include <QtTest>

#include <functional>
#include <memory>
#include <xcb/xcb.h>

namespace
{
// The format dialog as the main window opens it: the settings panel shown, "Customized".
FormatWidget* formatPanel()
{
    auto* f = new FormatWidget;
    f->setDefaultSet();
    f->OnShowSettingDlg(false);
    f->OnClickCustomizeFormat();
    return f;
}

// Every dialog of the program that a user opens, but the editing dialog (walked per tab): the
// program's windows that are dialogs, then those only another dialog opens.
const QList<ProgramWindow>& dialogs()
{
    static const QList<ProgramWindow> all = [] {
        QList<ProgramWindow> list;
        for (const ProgramWindow& w : programWindows())
            if (w.dialog)
                list << w;
        list << ProgramWindow{"format with its settings panel", [] { return formatPanel(); }, true}
             << ProgramWindow{"message with a link", [] { return new QZQMessageDlg; }, true}
             << ProgramWindow{"watermark text", [] { return new QWatermartTextSettingDlg; }, true}
             << ProgramWindow{"subtitle style", [] { return new QSubtitleSettingDlg; }, true}
             << ProgramWindow{"snapshot settings", [] { return new QCaptureSettingDlg; }, true}
             << ProgramWindow{"opacity", [] { return new QMessageOpacityForm; }, true};
        return list;
    }();
    return all;
}

// Where the X server has the window: what the user sees.
QPoint serverPosition(QWidget* w)
{
    static xcb_connection_t* const c = xcb_connect(nullptr, nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_translate_coordinates_reply_t* r = xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, xcb_window_t(w->winId()), root, 0, 0), nullptr);
    QPoint p(-100000, -100000);
    if (r)
        p = QPoint(r->dst_x, r->dst_y);
    free(r);
    return p;
}

// The window as the user sees it: where the server has it, in the screen's pixels.
QRect onScreen(QWidget* w)
{
    return QRect(serverPosition(w), w->size() * w->devicePixelRatioF());
}

// Centred to the pixel, give or take the halving of odd sizes at the screen's ratio.
bool centredOver(const QRect& inner, const QRect& outer, qreal ratio)
{
    return (inner.center() - outer.center()).manhattanLength() <= 2 * qCeil(ratio);
}

// A field takes typing; Return there is "done typing".
bool isField(QWidget* w, QWidget* window)
{
    for (; w && w != window; w = w->parentWidget())
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
            qobject_cast<QComboBox*>(w) || qobject_cast<QCustomComboBox*>(w))
            return true;
    return false;
}

// What the user sees of the dialog's controls: values, ticks, and which are shown. Keyed by
// the control, so that controls made later (a tab's form) are left out of a comparison.
using State = QHash<const QWidget*, QString>;
State stateOf(QWidget* dlg)
{
    State s;
    for (QWidget* w : dlg->findChildren<QWidget*>()) {
        if (w->window() != dlg || w->objectName() == "vcFocusMark")
            continue;
        QString v = w->isVisibleTo(dlg) ? "shown" : "hidden";
        if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->isCheckable())
            v += b->isChecked() ? " ticked" : " not ticked";
        else if (auto* e = qobject_cast<QLineEdit*>(w))
            v += " '" + e->text() + "'";
        else if (auto* n = qobject_cast<QAbstractSpinBox*>(w))
            v += " '" + n->text() + "'";
        else if (auto* c = qobject_cast<QComboBox*>(w))
            v += " #" + QString::number(c->currentIndex());
        else if (auto* sl = qobject_cast<QAbstractSlider*>(w))
            v += " =" + QString::number(sl->value());
        s.insert(w, v);
    }
    return s;
}

QString name(const QWidget* w)
{
    return QString("%1 %2").arg(w->metaObject()->className(), w->objectName());
}

// The changes from `before` of the controls both know, one line each.
QStringList changes(const State& before, const State& now)
{
    QStringList lines;
    for (auto it = before.constBegin(); it != before.constEnd(); ++it) {
        const auto n = now.constFind(it.key());
        if (n != now.constEnd() && *n != *it)
            lines << name(it.key()) + ": " + *it + " -> " + *n;
    }
    return lines;
}

// Records the presses of every button of the dialog while it lives.
struct Presses {
    QStringList pressed;
    QObject context; // ends the recording with this object
    explicit Presses(QWidget* dlg)
    {
        for (QAbstractButton* b : dlg->findChildren<QAbstractButton*>())
            QObject::connect(b, &QAbstractButton::clicked, &context,
                             [this, b] { pressed << name(b); });
    }
};
} // namespace

class TestWm : public QObject
{
    Q_OBJECT
public:
    // As the program starts: windows drawn at the screen's scale (twice the pixels at 192 dpi).
    static void initMain() { QUiAnyUtiliy::QDpiScaleInit(); }

private slots:
    void initTestCase()
    {
        QVERIFY2(QGuiApplication::platformName() == "xcb", "needs an X display");
        AppStartup::installServices();
        QVERIFY2(TestMedia::startWindowManager(m_wm), "openbox did not start");
    }
    void cleanupTestCase()
    {
        m_wm.terminate();
        m_wm.waitForFinished(TestMedia::childWaitMs(60000));
    }

    void walkByKeyboard_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < dialogs().size(); ++i)
            QTest::newRow(dialogs()[i].name) << i;
    }
    void walkByKeyboard()
    {
        QFETCH(int, index);
        std::unique_ptr<QWidget> window(dialogs()[index].make());
        auto* dlg = qobject_cast<QDialog*>(window.get());
        QVERIFY(dlg);
        QVERIFY(showActive(dlg));
        walk(dlg);
        escape(dlg);
    }

    // The editing dialog on each tab: the tab picked by Tab and Space, as the keyboard does.
    void walkEditingByKeyboard_data()
    {
        QTest::addColumn<int>("tab");
        // The seventh (Tag) is never shown.
        const char* tabs[] = {"Trim", "Adjust", "Effect", "Watermark", "Subtitle", "Audio"};
        for (int i = 0; i < 6; ++i)
            QTest::newRow(tabs[i]) << i;
    }
    void walkEditingByKeyboard()
    {
        QFETCH(int, tab);
        QVideoEditingDlg dlg;
        QVERIFY(showEditingLoaded(&dlg));
        QZQBaseButton* button = dlg.editTag()->buttons().value(tab);
        QVERIFY(button);
        // Tab until the tab's button has the keys, then Space picks it (the dialog opens on
        // Trim, whose button takes no keys while it is the tab shown).
        for (int steps = 0; tab != dlg.currentTag() && QApplication::focusWidget() != button;
             ++steps) {
            QVERIFY2(steps < 200, "Tab never reaches the tab's button");
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        if (tab != dlg.currentTag())
            QTest::keyClick(button, Qt::Key_Space);
        QCOMPARE(dlg.currentTag(), tab);
        walk(&dlg);
        QCOMPARE(dlg.currentTag(), tab);
        // The dialog on the screen as the walk left it, for a look.
        const QString shots = qEnvironmentVariable("VC_BUILD_DIR") + "/screenshots";
        QDir().mkpath(shots);
        dlg.repaint();
        QCoreApplication::processEvents();
        // The grab takes Qt's coordinates; a scaled desktop's pictures are named apart.
        const qreal ratio = dlg.devicePixelRatioF();
        const QPoint at = serverPosition(&dlg) / ratio;
        QVERIFY(QGuiApplication::primaryScreen()
                    ->grabWindow(0, at.x(), at.y(), dlg.width(), dlg.height())
                    .save(shots + QString("/wm_edit_tab%1%2.png")
                                      .arg(tab)
                                      .arg(ratio > 1 ? QString("@%1x").arg(ratio) : QString())));
        escape(&dlg);
    }

    // Qt's font chooser opens over the dialog that asked for it, where the server has them.
    void fontChooserOverItsDialog()
    {
        QWidget owner; // the editing dialog
        owner.resize(826, 546);
        owner.move(700, 300);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner, TestMedia::childWaitMs(60000)));
        QVideoEditingSettings model;
        QWatermartTextSettingDlg dlg(&owner);
        dlg.setEditSettings(&model);
        QVERIFY(showActive(&dlg));
        QRect chooser;
        whenModal<QFontDialog>([&chooser](QFontDialog* d) {
            if (QTest::qWaitForWindowExposed(d, TestMedia::childWaitMs(60000)))
                chooser = onScreen(d);
            QTest::keyClick(d, Qt::Key_Escape);
        });
        dlg.onFont();
        const QRect own = onScreen(&dlg);
        qInfo() << "owner" << onScreen(&owner) << "dialog" << own << "chooser" << chooser;
        QVERIFY(!chooser.isNull());
        QVERIFY2(own.contains(chooser.center()) || chooser.contains(own.center()),
                 qPrintable(QString("chooser at %1,%2").arg(chooser.x()).arg(chooser.y())));
    }

    // The watermark text's and the subtitle's "Font" dialogs open centred over the editing
    // dialog, where the server has both. Each round is a new editing dialog, as a user's first
    // open of it, shown over a main window away from the screen's middle: the editing dialog
    // moves over it as it shows, and a window manager (openbox) takes it into its frame while
    // Qt still reads that move. The style dialog is opened twice from each.
    void styleDialogOverEditing_data()
    {
        QTest::addColumn<bool>("subtitle");
        QTest::newRow("watermark text") << false;
        QTest::newRow("subtitle style") << true;
    }
    void styleDialogOverEditing()
    {
        QFETCH(bool, subtitle);
        QWidget main;
        main.setWindowFlags(Qt::FramelessWindowHint);
        main.resize(918, 648);
        main.move(QGuiApplication::primaryScreen()->availableGeometry().topLeft() + QPoint(60, 40));
        QVERIFY(showActive(&main));
        const QString clip = TestMedia::videoWithAudio("mp4", 2);
        QVERIFY(!clip.isEmpty());
        for (int round = 0; round < 6; ++round) {
            // As the list opens it: modal, loading its clip behind the wait dialog.
            QVideoEditingDlg dlg;
            dlg.setVideoFile(clip, 320, 240);
            dlg.isHaveVideo(true);
            dlg.setWindowModality(Qt::ApplicationModal);
            dlg.show();
            QTRY_VERIFY_WITH_TIMEOUT(dlg.isLoaded(), TestMedia::childWaitMs(60000));
            QVERIFY(showActive(&dlg));
            // What the dialog places from itself (a list's popup) follows where it is.
            QTRY_COMPARE_WITH_TIMEOUT(dlg.mapToGlobal(QPoint(0, 0)) * dlg.devicePixelRatioF(),
                                      serverPosition(&dlg), 20000);
            for (int open = 0; open < 2; ++open) {
                // Where the style dialog ends up, once the window manager has it.
                QRect opened, editing;
                whenModal<QTextStyleDlg>([&](QTextStyleDlg* d) {
                    if (QTest::qWaitForWindowExposed(d, TestMedia::childWaitMs(60000)))
                        (void)QTest::qWaitFor( // the check below says what it found
                            [&] {
                                opened = onScreen(d);
                                editing = onScreen(&dlg);
                                return centredOver(opened, editing, d->devicePixelRatioF());
                            },
                            20000);
                    QTest::keyClick(d, Qt::Key_Escape);
                });
                if (subtitle)
                    dlg.onSubtitleSetting();
                else
                    dlg.onWatermartTextSetting();
                QVERIFY2(!opened.isNull(), "the dialog did not show");
                QVERIFY2(centredOver(opened, editing, dlg.devicePixelRatioF()),
                         qPrintable(QString("round %1, open %2: the dialog at %3,%4 %5x%6 over "
                                            "the editing dialog at %7,%8 %9x%10")
                                        .arg(round)
                                        .arg(open)
                                        .arg(opened.x())
                                        .arg(opened.y())
                                        .arg(opened.width())
                                        .arg(opened.height())
                                        .arg(editing.x())
                                        .arg(editing.y())
                                        .arg(editing.width())
                                        .arg(editing.height())));
            }
        }
    }

    // A list of the format panel picked from, then Return and keypad Enter: the list has the
    // keys and keeps them. Before, the keys stayed with the tile's Set button that had them,
    // and the key pressed it: the panel slid away.
    void formatListKeepsReturn_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Bit Rate picked, Return") << int(Qt::Key_Return);
        QTest::newRow("Bit Rate picked, keypad Enter") << int(Qt::Key_Enter);
    }
    void formatListKeepsReturn()
    {
        QFETCH(int, key);
        std::unique_ptr<FormatWidget> dlg(formatPanel());
        QVERIFY(showActive(dlg.get()));
        // The panel opened by the keyboard: Space on the shown tile's Set, which keeps the keys.
        QWidget* set = nullptr;
        for (auto* b : dlg->findChildren<QAbstractButton*>("m_btnSet"))
            if (b->isVisible())
                set = b;
        QVERIFY(set);
        set->setFocus(Qt::TabFocusReason);
        QTest::keyClick(set, Qt::Key_Space);
        QTRY_COMPARE(dlg->slideAnimation()->state(), QAbstractAnimation::Stopped);
        QWidget* panel = dlg->form()->m_settingDlg;
        QVERIFY(panel->isVisible());
        QCustomComboBox* list = qobject_cast<QSettingDlg*>(panel)->form()->m_cmbVBitRate;
        const int picked = list->currentIndex() == 0 ? 1 : 0;
        QTest::mouseClick(list, Qt::LeftButton);
        QTRY_VERIFY(list->menu()->isVisible());
        QTest::keyClick(list->menu(), Qt::Key_Down);
        while (list->menu()->activeAction() != list->menu()->actions().value(picked))
            QTest::keyClick(list->menu(), Qt::Key_Down);
        QTest::keyClick(list->menu(), Qt::Key_Return);
        QTRY_VERIFY(!list->menu()->isVisible());
        QCOMPARE(list->currentIndex(), picked);
        const Qt::KeyboardModifiers mods =
            key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), mods);
        QVERIFY2(dlg->slideAnimation()->state() == QAbstractAnimation::Stopped &&
                     panel->isVisible(),
                 "the panel slides away");
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(list));
        QCOMPARE(list->currentIndex(), picked);
        QVERIFY(dlg->isVisible());
    }

    // A tab of the editing dialog picked by a click or by Space, or the dialog as it opens on
    // Trim: the bar holds the keys for it, so a later key picks no other tab (before, the next
    // tab's button had them), and Tab goes on to the next tab.
    void editingTabKeepsKeys_data()
    {
        QTest::addColumn<QString>("picked");
        QTest::addColumn<int>("key");
        QTest::newRow("clicked, Return") << "click" << int(Qt::Key_Return);
        QTest::newRow("clicked, keypad Enter") << "click" << int(Qt::Key_Enter);
        QTest::newRow("clicked, Space") << "click" << int(Qt::Key_Space);
        QTest::newRow("picked by Space, Space") << "Space" << int(Qt::Key_Space);
        QTest::newRow("picked by Space, Return") << "Space" << int(Qt::Key_Return);
        QTest::newRow("as opened, Return") << "" << int(Qt::Key_Return);
        QTest::newRow("as opened, keypad Enter") << "" << int(Qt::Key_Enter);
        QTest::newRow("as opened, Space") << "" << int(Qt::Key_Space);
    }
    void editingTabKeepsKeys()
    {
        QFETCH(QString, picked);
        QFETCH(int, key);
        QVideoEditingDlg dlg;
        QVERIFY(showEditingLoaded(&dlg));
        const QList<QZQBaseButton*> tabs = dlg.editTag()->buttons();
        int tab = 0;
        if (picked == "click") {
            QTest::mouseClick(tabs[1], Qt::LeftButton);
            tab = 1;
        } else if (picked == "Space") {
            tabs[1]->setFocus(Qt::TabFocusReason);
            QTest::keyClick(tabs[1], Qt::Key_Space);
            tab = 1;
        }
        QCOMPARE(dlg.currentTag(), tab);
        const Qt::KeyboardModifiers mods =
            key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), mods);
        QCOMPARE(dlg.currentTag(), tab);
        QVERIFY(dlg.isVisible());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dlg.editTag()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(tabs[tab + 1]));
        QCOMPARE(dlg.currentTag(), tab);
    }

    // Left and Right step between the tabs shown, from the tab the keys are on (the one shown,
    // or a tab's button Tab reached), and stop at the first and the last; the bar keeps the
    // keys, marked over the tab shown. Nothing else of the dialog changes.
    void editingTabsByArrows()
    {
        QVideoEditingDlg dlg;
        QVERIFY(showEditingLoaded(&dlg));
        const QList<QZQBaseButton*> tabs = dlg.editTag()->buttons();
        const auto press = [&dlg](Qt::Key key) {
            QTest::keyClick(QApplication::focusWidget(), key);
            return dlg.currentTag();
        };
        QCOMPARE(press(Qt::Key_Left), 0);
        QCOMPARE(press(Qt::Key_Right), 1);
        const State shown = stateOf(&dlg);
        // The seventh (Tag) is never shown.
        QCOMPARE((QList<int>{press(Qt::Key_Right), press(Qt::Key_Right), press(Qt::Key_Right),
                             press(Qt::Key_Right), press(Qt::Key_Right), press(Qt::Key_Left)}),
                 (QList<int>{2, 3, 4, 5, 5, 4}));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dlg.editTag()));
        const QWidget* mark = tabs[4]->findChild<QWidget*>("vcFocusMark");
        QVERIFY(mark && mark->isVisible());
        QVERIFY(dlg.testAttribute(Qt::WA_KeyboardFocusChange));
        // From a button Tab reached, the tab beside that one.
        QCOMPARE(press(Qt::Key_Backtab), 4);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(tabs[3]));
        QCOMPARE(press(Qt::Key_Left), 2);
        QCOMPARE(press(Qt::Key_Return), 2);
        QCOMPARE(press(Qt::Key_Space), 2);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dlg.editTag()));
        // Back on Adjust, the dialog is as it was there.
        QCOMPARE(press(Qt::Key_Left), 1);
        QVERIFY2(changes(shown, stateOf(&dlg)).isEmpty(),
                 qPrintable(changes(shown, stateOf(&dlg)).join("; ")));
    }

private:
    // The editing dialog of a video item, as a user first has it. The loading its timer would
    // start a moment after the show is run here to its end: it opens the dialog on Trim.
    static bool showEditingLoaded(QVideoEditingDlg* dlg)
    {
        dlg->isHaveVideo(true);
        dlg->show();
        dlg->loadingTimer();
        return showActive(dlg);
    }

    // The window manager maps and activates a window in its own time, slower on a busy machine.
    static bool showActive(QWidget* dlg)
    {
        dlg->show();
        dlg->raise();
        dlg->activateWindow();
        const int waitMs = TestMedia::childWaitMs(60000);
        return QTest::qWaitForWindowExposed(dlg, waitMs) &&
               QTest::qWaitForWindowActive(dlg, waitMs);
    }

    // Tab round the dialog once (the focus passes every button), then again with Return and
    // keypad Enter in each field on the way.
    void walk(QDialog* dlg)
    {
        const State before = stateOf(dlg);
        Presses presses(dlg);
        QList<QWidget*> chain = tabChain(nullptr, nullptr, 120);
        // The round: from where Tab came back to (a dialog with no control to open on holds
        // the keys itself until the first Tab, and never again).
        chain = chain.mid(qMax(0, chain.indexOf(QApplication::focusWidget())));
        QVERIFY(!chain.isEmpty());
        QVERIFY2(changes(before, stateOf(dlg)).isEmpty(),
                 qPrintable("Tab: " + changes(before, stateOf(dlg)).join("; ")));
        int fields = 0;
        for (QWidget* w : chain) {
            QCOMPARE(QApplication::focusWidget(), w);
            if (isField(w, dlg)) {
                ++fields;
                for (auto key : {std::make_pair(Qt::Key_Return, Qt::NoModifier),
                                 std::make_pair(Qt::Key_Enter, Qt::KeypadModifier)}) {
                    QTest::keyClick(w, key.first, key.second);
                    const QString where =
                        name(w) + (key.first == Qt::Key_Return ? " Return" : " Enter");
                    QVERIFY2(dlg->isVisible(), qPrintable(where + ": the dialog closed"));
                    QVERIFY2(QApplication::focusWidget() == w, qPrintable(where + ": focus moved"));
                    QVERIFY2(presses.pressed.isEmpty(),
                             qPrintable(where + ": pressed " + presses.pressed.join(", ")));
                    const QStringList changed = changes(before, stateOf(dlg));
                    QVERIFY2(changed.isEmpty(), qPrintable(where + ": " + changed.join("; ")));
                }
            }
            QTest::keyClick(w, Qt::Key_Tab);
        }
        qInfo("%d stops, %d fields", int(chain.size()), fields);
        QVERIFY2(presses.pressed.isEmpty(), qPrintable(presses.pressed.join(", ")));
    }

    // Escape cancels: the dialog closes without a button pressed, or stays as it was where it
    // has nothing to cancel (the import's progress).
    void escape(QDialog* dlg)
    {
        const State before = stateOf(dlg);
        Presses presses(dlg);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY2(presses.pressed.isEmpty(), qPrintable(presses.pressed.join(", ")));
        if (dlg->isVisible())
            QVERIFY2(changes(before, stateOf(dlg)).isEmpty(),
                     qPrintable(changes(before, stateOf(dlg)).join("; ")));
        else
            QCOMPARE(dlg->result(), int(QDialog::Rejected));
    }

    QProcess m_wm;
};

QTEST_MAIN(TestWm)
#include "tst_wm.moc"
