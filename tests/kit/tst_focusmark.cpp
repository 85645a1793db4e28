// The focus mark of the kit's composite controls (spin boxes, time edits, the framed text
// edit, the slider): each is one Tab stop, and with the focus the accent outline goes round
// the whole control, over the children that cover its face (step buttons, editor, handle).
#include "KitTestImages.h"
#include "QZQBaseButton.h"
#include "QZQBaseSlider.h"
#include "QZQBaseTextEdit.h"
#include "QZQDateTimeEdit.h"
#include "QZQDoubleSpinBox.h"
#include "QZQSpinBox.h"
#include "QZQTextEdit.h"
#include "QZQTimeEdit.h"

#include <QLineEdit>
#include <QTextEdit>
#include <QtTest>

#include <functional>

using Maker = std::function<QWidget*(QWidget* parent)>;
Q_DECLARE_METATYPE(Maker)

namespace
{
template <class Box> QWidget* skinnedSpin(QWidget* parent)
{
    auto* box = new Box(parent);
    box->setBackgroundImage(KitTestImages::face("spin_bg.png", 20, 20));
    // Step buttons as tall as the box, flush with its right edge.
    box->setUpAndDownBtnImage(KitTestImages::sprite("spin_up.png", 14, 14),
                              KitTestImages::sprite("spin_down.png", 14, 14), true);
    box->resize(110, 28);
    return box;
}

QWidget* textEdit(QWidget* parent)
{
    auto* edit = new QZQTextEdit(parent);
    edit->setBackgroundImage(KitTestImages::face("edit_bg.png", 20, 20));
    edit->setEditMargins(3, 0, 0, 0);
    edit->resize(160, 40);
    edit->textEdit()->setPlainText("A line of text");
    return edit;
}

QWidget* button(QWidget* parent)
{
    auto* b = new QZQBaseButton(parent);
    b->setButtonImage(KitTestImages::sprite("button.png", 90, 26), false);
    b->setText("Button");
    b->resize(90, 26);
    return b;
}

QWidget* slider(QWidget* parent)
{
    auto* s = new QZQBaseSlider(parent);
    s->resize(150, 22);
    s->setFormat(QString());
    // A handle as tall as the track, at the start, over the left edge.
    s->setBtnImage(KitTestImages::sprite("handle.png", 12, 22));
    return s;
}
// A line edit above the control and one below it, so Tab and Backtab have somewhere to go.
struct Rig {
    explicit Rig(const Maker& make)
    {
        window.resize(240, 160);
        before = new QLineEdit(&window);
        before->setGeometry(10, 5, 100, 22);
        control = make(&window);
        control->move(10, 50);
        after = new QLineEdit(&window);
        after->setGeometry(10, 120, 100, 22);
    }
    QWidget window;
    QLineEdit* before = nullptr;
    QWidget* control = nullptr;
    QLineEdit* after = nullptr;
};
} // namespace

class TestFocusMark : public QObject
{
    Q_OBJECT
private slots:
    void markGoesRound_data()
    {
        QTest::addColumn<Maker>("make");
        QTest::newRow("spin box") << Maker(skinnedSpin<QZQSpinBox>);
        QTest::newRow("double spin box") << Maker(skinnedSpin<QZQDoubleSpinBox>);
        QTest::newRow("date-time edit") << Maker(skinnedSpin<QZQDateTimeEdit>);
        QTest::newRow("time edit") << Maker(skinnedSpin<QZQTimeEdit>);
        QTest::newRow("text edit") << Maker(textEdit);
        QTest::newRow("slider") << Maker(slider);
    }
    void markGoesRound()
    {
        QFETCH(Maker, make);
        Rig rig(make);
        QWidget& window = rig.window;
        QWidget* control = rig.control;
        QVERIFY(KitTestImages::showWithFocusOn(window, rig.before));
        const QImage plain = KitTestImages::picture(control);

        // One Tab: the control (or the editor inside it) has the focus.
        QTest::keyClick(&window, Qt::Key_Tab);
        QWidget* holder = QApplication::focusWidget();
        QVERIFY(holder == control || control->isAncestorOf(holder));
        QCOMPARE(KitTestImages::accentSides(KitTestImages::picture(control), plain),
                 QString("tlbr"));

        // The next Tab leaves it: its step buttons or handle are no stops of their own.
        QTest::keyClick(&window, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), rig.after);
        const QImage left = KitTestImages::picture(control);
        QCOMPARE(KitTestImages::accentSides(left, plain), QString());
        QCOMPARE(left, plain);
    }

    // A click gives a button or slider the focus without a mark, as on any desktop; a field
    // that takes text shows it either way. The keyboard then brings the mark back.
    void clickShowsMarkOnFieldsOnly_data()
    {
        QTest::addColumn<Maker>("make");
        QTest::addColumn<QString>("afterClick");
        QTest::newRow("button") << Maker(button) << QString();
        QTest::newRow("slider") << Maker(slider) << QString();
        QTest::newRow("spin box") << Maker(skinnedSpin<QZQSpinBox>) << QString("tlbr");
        QTest::newRow("text edit") << Maker(textEdit) << QString("tlbr");
    }
    void clickShowsMarkOnFieldsOnly()
    {
        QFETCH(Maker, make);
        QFETCH(QString, afterClick);
        Rig rig(make);
        QWidget& window = rig.window;
        QWidget* control = rig.control;
        QVERIFY(KitTestImages::showWithFocusOn(window, rig.before));
        const QImage plain = KitTestImages::picture(control);

        // Left of centre: in a field's editor, clear of step buttons and a slider's handle.
        const QPoint at(30, control->height() / 2);
        QWidget* target = control->childAt(at);
        if (!target)
            target = control;
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(control, at));
        QWidget* holder = QApplication::focusWidget();
        QVERIFY(holder == control || control->isAncestorOf(holder));
        QCOMPARE(KitTestImages::accentSides(KitTestImages::picture(control), plain), afterClick);

        QTest::keyClick(&window, Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), rig.before);
        QTest::keyClick(&window, Qt::Key_Tab);
        QCOMPARE(KitTestImages::accentSides(KitTestImages::picture(control), plain),
                 QString("tlbr"));
    }

    // The framed text edit's editor can be replaced: the mark follows the new one.
    void replacedEditorIsMarked()
    {
        QWidget window;
        window.resize(240, 100);
        auto* other = new QLineEdit(&window);
        auto* edit = static_cast<QZQTextEdit*>(textEdit(&window));
        edit->move(10, 40);
        QVERIFY(KitTestImages::showWithFocusOn(window, other));
        const QImage plain = KitTestImages::picture(edit);
        auto* replacement = new QZQBaseTextEdit(edit);
        edit->setBaseTextEdit(replacement);
        replacement->show();
        replacement->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(replacement->hasFocus());
        QCOMPARE(KitTestImages::accentSides(KitTestImages::picture(edit), plain), QString("tlbr"));
    }
};

QTEST_MAIN(TestFocusMark)
#include "tst_focusmark.moc"
