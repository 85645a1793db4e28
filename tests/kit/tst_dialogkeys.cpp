// Return and keypad Enter in a dialog: a field keeps them (its value committed, the dialog as
// it was), a focused push button takes them, anything else gives them to the dialog's own
// default button, where it has one. Before each key the focus has passed over the other
// buttons, as Tab or a click leaves it: no button becomes the dialog's default by that.
#include "KitTestImages.h"
#include "QZQBaseButton.h"
#include "QZQCheckBox.h"
#include "QZQComboBox.h"
#include "QZQDialog.h"
#include "QZQLineEdit.h"
#include "QZQSpinBox.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace
{
struct KeysDialog : QZQDialog {
    QZQLineEdit* name = new QZQLineEdit(this);
    QZQSpinBox* width = new QZQSpinBox(this);
    QZQComboBox* list = new QZQComboBox(this);
    QZQCheckBox* tick = new QZQCheckBox(this);
    QZQBaseButton* tab = new QZQBaseButton(this);   // a tab of the dialog
    QZQBaseButton* other = new QZQBaseButton(this); // another tab
    QZQBaseButton* ok = new QZQBaseButton(this);

    explicit KeysDialog(bool withDefault)
    {
        resize(400, 300);
        name->setGeometry(10, 10, 120, 24);
        width->setGeometry(10, 40, 120, 24);
        width->setRange(0, 4000);
        width->setValue(320);
        list->setGeometry(10, 70, 120, 24);
        list->addItems({"one", "two"});
        tick->setGeometry(10, 100, 120, 24);
        tab->setGeometry(10, 140, 80, 24);
        other->setGeometry(100, 140, 80, 24);
        ok->setGeometry(300, 260, 80, 24);
        for (QZQBaseButton* b : {tab, other, ok})
            b->setFocusPolicy(Qt::StrongFocus);
        if (withDefault)
            ok->setDefault(true);
        connect(ok, &QAbstractButton::clicked, this, &QDialog::accept);
    }
};

enum Focus { Name, Width, List, Tick, Tab, Other };
enum Pressed { None, PressedTab, PressedOther, PressedOk };

// The focused widget and its parent, for a failure message.
QString focusReport(const QWidget* w)
{
    if (!w)
        return QStringLiteral("the focus is on no widget");
    const QWidget* parent = w->parentWidget();
    return QStringLiteral("the focus is on a %1 in a %2")
        .arg(QLatin1String(w->metaObject()->className()),
             QLatin1String(parent ? parent->metaObject()->className() : "window of its own"));
}
} // namespace

class TestDialogKeys : public QObject
{
    Q_OBJECT
private slots:
    void returnKeys_data()
    {
        QTest::addColumn<bool>("withDefault");
        QTest::addColumn<int>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("pressed");
        for (bool withDefault : {false, true}) {
            const QByteArray d = withDefault ? "with OK default, " : "no default, ";
            for (int key : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
                const QByteArray k = key == Qt::Key_Return ? "Return" : "Enter";
                QTest::newRow(d + "text field, " + k)
                    << withDefault << int(Name) << key << int(None);
                QTest::newRow(d + "number field, " + k)
                    << withDefault << int(Width) << key << int(None);
                QTest::newRow(d + "list, " + k) << withDefault << int(List) << key << int(None);
                QTest::newRow(d + "check box, " + k)
                    << withDefault << int(Tick) << key << int(withDefault ? PressedOk : None);
                QTest::newRow(d + "focused tab, " + k)
                    << withDefault << int(Tab) << key << int(PressedTab);
                QTest::newRow(d + "other focused button, " + k)
                    << withDefault << int(Other) << key << int(PressedOther);
            }
        }
    }

    void returnKeys()
    {
        QFETCH(bool, withDefault);
        QFETCH(int, focus);
        QFETCH(int, key);
        QFETCH(int, pressed);
        KeysDialog dlg(withDefault);
        QVERIFY(KitTestImages::showWithFocusOn(dlg, dlg.other));
        QSignalSpy tab(dlg.tab, &QAbstractButton::clicked);
        QSignalSpy other(dlg.other, &QAbstractButton::clicked);
        QSignalSpy ok(dlg.ok, &QAbstractButton::clicked);

        // The focus passes the buttons first, as Tab through the dialog does.
        QWidget* const targets[] = {dlg.name, dlg.width, dlg.list, dlg.tick, dlg.tab, dlg.other};
        for (QWidget* w : {static_cast<QWidget*>(dlg.other), static_cast<QWidget*>(dlg.tab),
                           static_cast<QWidget*>(dlg.ok)}) {
            w->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(w->hasFocus());
        }
        QWidget* target = targets[focus];
        target->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(target->hasFocus());
        if (focus == Width) { // typed, then committed by the key
            dlg.width->selectAll();
            QTest::keyClicks(QApplication::focusWidget(), "640");
        }
        const Qt::KeyboardModifiers mods =
            key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), mods);

        QCOMPARE(tab.count(), pressed == PressedTab ? 1 : 0);
        QCOMPARE(other.count(), pressed == PressedOther ? 1 : 0);
        QCOMPARE(ok.count(), pressed == PressedOk ? 1 : 0);
        QCOMPARE(dlg.isVisible(), pressed != PressedOk);
        if (pressed != PressedOk) {
            QWidget* const now = QApplication::focusWidget();
            QVERIFY2(now == target || (now && now->parentWidget() == target),
                     qPrintable(focusReport(now)));
        }
        if (focus == Width)
            QCOMPARE(dlg.width->value(), 640);
        QCOMPARE(dlg.tick->isChecked(), false);
    }

    // A part made while the dialog shows (a tab's form): the focus passing its buttons makes
    // none of them the default, so Return on the check box presses nothing.
    void partMadeLater()
    {
        KeysDialog dlg(false);
        QVERIFY(KitTestImages::showWithFocusOn(dlg, dlg.name));
        auto* form = new QWidget(&dlg);
        form->setGeometry(200, 10, 190, 100);
        auto* inForm = new QZQBaseButton(form);
        inForm->setGeometry(10, 10, 80, 24);
        inForm->setFocusPolicy(Qt::StrongFocus);
        auto* direct = new QZQBaseButton(&dlg);
        direct->setGeometry(200, 140, 80, 24);
        direct->setFocusPolicy(Qt::StrongFocus);
        form->show();
        direct->show();
        QSignalSpy formClicks(inForm, &QAbstractButton::clicked);
        QSignalSpy directClicks(direct, &QAbstractButton::clicked);
        for (QWidget* w : {static_cast<QWidget*>(inForm), static_cast<QWidget*>(direct),
                           static_cast<QWidget*>(dlg.tick)}) {
            w->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(w->hasFocus());
        }
        QVERIFY(!inForm->isDefault() && !direct->isDefault());
        QTest::keyClick(dlg.tick, Qt::Key_Return);
        QCOMPARE(formClicks.count(), 0);
        QCOMPARE(directClicks.count(), 0);
        QVERIFY(dlg.isVisible());
    }

    // Space presses the focused button and ticks the focused box; Escape cancels.
    void spaceAndEscape()
    {
        KeysDialog dlg(true);
        QVERIFY(KitTestImages::showWithFocusOn(dlg, dlg.tab));
        QSignalSpy tab(dlg.tab, &QAbstractButton::clicked);
        QSignalSpy ok(dlg.ok, &QAbstractButton::clicked);
        QTest::keyClick(dlg.tab, Qt::Key_Space);
        QCOMPARE(tab.count(), 1);
        dlg.tick->setFocus(Qt::TabFocusReason);
        QTest::keyClick(dlg.tick, Qt::Key_Space);
        QVERIFY(dlg.tick->isChecked());
        QCOMPARE(ok.count(), 0);
        QTest::keyClick(dlg.tick, Qt::Key_Escape);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QCOMPARE(ok.count(), 0);
    }
};

QTEST_MAIN(TestDialogKeys)
#include "tst_dialogkeys.moc"
