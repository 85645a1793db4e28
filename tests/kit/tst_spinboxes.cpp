/*
 * Checks the skinned spin boxes and the time edit: where their up and down buttons go, how holding
 * a button repeats, and which signals the user's actions send. skin() loads the pictures, after
 * which a resize and show() put the buttons in place; upButton() and downButton() are null until
 * sprites have been loaded. The repeat is driven by hand-made timer events instead of waiting, so
 * the number of steps does not depend on timing.
 */
#include "KitTestImages.h"
#include "QZQDateTimeEdit.h"
#include "QZQDoubleSpinBox.h"
#include "QZQSpinBox.h"
#include "QZQTimeEdit.h"

#include <QAbstractEventDispatcher>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

namespace
{

// The hold-to-repeat timer of a spin box (its only 100 ms timer), or 0.
int repeatTimer(QObject* box)
{
    // The timer is recognised by its interval alone, so another 100 ms timer on the same box would
    // make the answer unreliable. If the repeat interval changes, this number has to change with
    // it.
    for (const auto& t : QAbstractEventDispatcher::instance()->registeredTimers(box))
        if (t.interval == 100)
            return t.timerId;
    // Qt timer ids are above zero, so tests can read 0 as "nothing is being held".
    return 0;
}

// Delivers `n` ticks of the repeat timer without running the event loop, so the
// count is exact whatever the machine's load.
void tick(QObject* box, int n)
{
    const int id = repeatTimer(box);
    // This leaves only tick() when it fails. The calling test carries on with the failure already
    // recorded.
    QVERIFY(id != 0);
    for (int i = 0; i < n; ++i) {
        QTimerEvent e(id);
        QCoreApplication::sendEvent(box, &e);
    }
}

// A template, so that it serves each box class that has these two setters. With `keepSize` the
// buttons keep the sprite's 14 x 14; without it they share the column between the margins.
template <class Box> void skin(Box& box, bool keepSize = true)
{
    box.setBackgroundImage(KitTestImages::face("spin_bg.png", 20, 20));
    box.setUpAndDownBtnImage(KitTestImages::sprite("spin_up.png", 14, 14),
                             KitTestImages::sprite("spin_down.png", 14, 14), keepSize);
}

} // namespace

class TestSpinBoxes : public QObject
{
    Q_OBJECT
private slots:
    // Margins are listed as left, top, right, bottom. A left of -1 asks the box to work out the
    // left edge from its own width and the button's.
    void buttonLayout_data()
    {
        QTest::addColumn<bool>("keepSize");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QList<int>>("margins");
        QTest::addColumn<QRect>("up");
        QTest::addColumn<QRect>("down");
        QTest::newRow("keep size") << true << QSize(100, 28) << QList<int>{-1, 0, 0, 0}
                                   << QRect(86, 0, 14, 14) << QRect(86, 14, 14, 14);
        // 100 - 2 - 14 puts the left edge at 84. The down button follows directly below the up
        // button, at 1 + 14 = 15.
        QTest::newRow("keep size, margins") << true << QSize(100, 30) << QList<int>{-1, 1, 2, 1}
                                            << QRect(84, 1, 14, 14) << QRect(84, 15, 14, 14);
        QTest::newRow("shared column") << false << QSize(100, 28) << QList<int>{-1, 0, 0, 0}
                                       << QRect(86, 0, 14, 14) << QRect(86, 14, 14, 14);
        // 29 rows can't be halved evenly, so the down button gets the extra one.
        QTest::newRow("shared odd column") << false << QSize(100, 29) << QList<int>{-1, 0, 0, 0}
                                           << QRect(86, 0, 14, 14) << QRect(86, 14, 14, 15);
        // With the left edge fixed at 70 the column reaches to the right margin, 100 - 4 - 70 = 26
        // wide. The 30 - 2 - 2 = 26 rows are split into 13 and 13.
        QTest::newRow("fixed left") << false << QSize(100, 30) << QList<int>{70, 2, 4, 2}
                                    << QRect(70, 2, 26, 13) << QRect(70, 15, 26, 13);
    }
    void buttonLayout()
    {
        QFETCH(bool, keepSize);
        QFETCH(QSize, size);
        QFETCH(QList<int>, margins);
        QFETCH(QRect, up);
        QFETCH(QRect, down);
        QZQSpinBox box;
        skin(box, keepSize);
        // Margins have to be set before resize(), because they only take effect at the next
        // layout.
        box.setBtnMargins(margins[0], margins[1], margins[2], margins[3]);
        box.resize(size);
        box.show();
        QCOMPARE(box.upButton()->geometry(), up);
        QCOMPARE(box.downButton()->geometry(), down);
    }

    // The computed left edge is kept; new margins apply at the next resize only.
    void marginsApplyAtNextLayout()
    {
        QZQSpinBox box;
        skin(box);
        box.resize(100, 28);
        box.show();
        // The -1 has been replaced by the result, 100 - 14 = 86. That is why the button stays at
        // 86 in the wider box below and does not move to 106.
        QCOMPARE(box.btnMargins().left(), 86);
        box.resize(120, 28);
        QCOMPARE(box.upButton()->pos(), QPoint(86, 0));
        box.setBtnMargins(50, 0, 0, 0);
        QCOMPARE(box.upButton()->pos(), QPoint(86, 0));
        // One pixel more is enough. Asking for the current size again would cause no resize event
        // and so no new layout.
        box.resize(121, 28);
        QCOMPARE(box.upButton()->pos(), QPoint(50, 0));
    }

    void missingUpSpriteLeavesNoButtons()
    {
        QZQDoubleSpinBox box;
        box.setUpAndDownBtnImage(KitTestImages::missing(),
                                 KitTestImages::sprite("spin_down.png", 14, 14), true);
        // The down sprite exists, but without the up sprite neither button is made and the style
        // sheet is left alone.
        QVERIFY(!box.upButton());
        QVERIFY(!box.downButton());
        QVERIFY(box.styleSheet().isEmpty());
        box.setBackgroundImage(KitTestImages::face("spin_bg.png", 20, 20));
        // The selector differs between the two classes: QDoubleSpinBox here, QZQSpinBox below. The
        // sheets are compared as whole strings, so even a change of spacing fails.
        QCOMPARE(box.styleSheet(),
                 QString("QDoubleSpinBox {background-color:transparent;border:none}"));
        QZQSpinBox ints;
        ints.setBackgroundImage(KitTestImages::face("spin_bg.png", 20, 20));
        QCOMPARE(ints.styleSheet(),
                 QString("QZQSpinBox {background-color:transparent;border:none}"));
    }

    // Holding for just over a second: the first six ticks only count, the next four
    // step, and the release's click steps once more.
    void holdRepeats_data()
    {
        QTest::addColumn<bool>("up");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<int>("steps");
        // Ten ticks less the six that only count make 4 steps, and the click on release makes 5.
        QTest::newRow("up, 1 s") << true << 10 << 5;
        QTest::newRow("down, 1 s") << false << 10 << 5;
        QTest::newRow("short press") << true << 6 << 1;
    }
    void holdRepeats()
    {
        QFETCH(bool, up);
        QFETCH(int, ticks);
        QFETCH(int, steps);
        QZQDoubleSpinBox box;
        skin(box);
        // The default minimum is 0, which would stop the down button at once.
        box.setRange(-100, 100);
        box.setValue(0);
        box.resize(100, 28);
        box.show();
        QZQBaseButton* button = up ? box.upButton() : box.downButton();
        QTest::mousePress(button, Qt::LeftButton, {}, QPoint(3, 3));
        tick(&box, ticks);
        // Released at the point where it was pressed, so Qt also counts it as a click, the source
        // of the last step.
        QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(3, 3));
        QCOMPARE(box.value(), double(up ? steps : -steps));
        QCOMPARE(repeatTimer(&box), 0);
    }

    // Buttons replaced while one is held must not leave the repeat running.
    void replacingButtonsEndsTheRepeat()
    {
        QZQSpinBox box;
        skin(box);
        box.resize(100, 28);
        box.show();
        QTest::mousePress(box.upButton(), Qt::LeftButton, {}, QPoint(3, 3));
        QVERIFY(repeatTimer(&box) != 0);
        // The held button is replaced before any release reaches it, so the replacement itself has
        // to stop the timer.
        skin(box);
        QCOMPARE(repeatTimer(&box), 0);
        // A failed load also takes away the buttons that were there before.
        box.setUpAndDownBtnImage(KitTestImages::missing(), QString(), true);
        QVERIFY(!box.upButton());
    }

    void focusInStartsEditing()
    {
        QWidget top;
        auto* box = new QZQSpinBox(&top);
        auto* other = new QLineEdit(&top);
        other->move(0, 50);
        top.show();
        // Focus only moves for real in an active window, so the test waits for that first. The
        // line edit then holds the focus, so that giving it to the box is a true change.
        QApplication::setActiveWindow(&top);
        QVERIFY(QTest::qWaitForWindowActive(&top));
        other->setFocus();
        QTRY_VERIFY(other->hasFocus());
        QSignalSpy spy(box, &QZQSpinBox::emitStartEditing);
        box->setFocus();
        QTRY_COMPARE(spy.count(), 1);
        other->setFocus();
        QTRY_VERIFY(!box->hasFocus());
        QCOMPARE(spy.count(), 1);
    }

    void timeEditStartsAtMidnight()
    {
        QZQTimeEdit edit;
        QCOMPARE(edit.time(), QTime(0, 0, 0, 0));
        QZQTimeEdit at(QTime(1, 2, 3), nullptr);
        QCOMPARE(at.time(), QTime(1, 2, 3));
        QVERIFY(!edit.acceptDrops());
    }

    void timeEditReportsUserChangesOnly()
    {
        QZQTimeEdit edit;
        edit.setDisplayFormat("HH:mm:ss");
        skin(edit);
        edit.resize(100, 28);
        edit.show();
        // The current section decides which field a step changes: here one click adds an hour.
        edit.setCurrentSection(QDateTimeEdit::HourSection);
        QSignalSpy spy(&edit, &QZQDateTimeEdit::emitTimeEdited);

        edit.setTime(QTime(0, 0, 0)); // by program: silent
        QCOMPARE(spy.count(), 0);

        QTest::mouseClick(edit.upButton(), Qt::LeftButton, {}, QPoint(3, 3));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.last().at(0).toString(), QString("01:00:00"));
        QCOMPARE(spy.last().at(0).toString(), edit.text());

        spy.clear();
        edit.setFocus();
        // With both hour digits selected, the typed key replaces them instead of being inserted
        // beside them. One key press sends one signal that carries the text as shown.
        edit.findChild<QLineEdit*>()->setSelection(0, 2);
        QTest::keyClick(&edit, Qt::Key_2);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.last().at(0).toString(), edit.text());

        spy.clear();
        QTest::keyClick(&edit, Qt::Key_Up);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.last().at(0).toString(), edit.text());
    }

    void timeEditHoldEmitsFiveTimes()
    {
        QZQTimeEdit edit;
        edit.setDisplayFormat("HH:mm:ss");
        skin(edit);
        edit.resize(100, 28);
        edit.show();
        edit.setCurrentSection(QDateTimeEdit::SecondSection);
        QSignalSpy spy(&edit, &QZQDateTimeEdit::emitTimeEdited);
        QTest::mousePress(edit.upButton(), Qt::LeftButton, {}, QPoint(3, 3));
        tick(&edit, 10);
        QTest::mouseRelease(edit.upButton(), Qt::LeftButton, {}, QPoint(3, 3));
        // The count matches holdRepeats: 4 repeated steps and the click. Each step sends its own
        // signal and adds one second.
        QCOMPARE(spy.count(), 5);
        QCOMPARE(edit.time(), QTime(0, 0, 5));
    }
};

QTEST_MAIN(TestSpinBoxes)
#include "tst_spinboxes.moc"
