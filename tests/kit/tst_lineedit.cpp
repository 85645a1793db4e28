/*
 * Tests a line edit's digit filter, background picture and placeholder handling, and the rectangle
 * mixin that paints face, icon and text. The edit is driven through its calls and through key and
 * focus events. The mixin is reached through RectWidget, which is grabbed into an image whose
 * pixels are compared with solid test colours. Each test builds its own widgets, so they share
 * only the constant frame colours. QTEST_MAIN runs the private slots in declaration order, and
 * numbersOnly runs once per row of numbersOnly_data.
 */
#include "KitTestImages.h"
#include "QZQBaseRectImageDraw.h"
#include "QZQLineEdit.h"
#include "TestMedia.h"

#include <QValidator>
#include <QtTest>

using namespace KitTestImages;

// One solid colour per sprite frame, in the order buttonModeStates relies on: normal, hover,
// pressed or checked, disabled. One centre pixel then tells which frame was painted.
static const QVector<QColor> kEditFrames = {QColor(200, 0, 0), QColor(0, 200, 0), QColor(0, 0, 200),
                                            QColor(90, 90, 90)};

// A plain widget painted by the rectangle mixin, as the combo box rows are.
class RectWidget : public QWidget, public QZQBaseRectImageDraw
{
public:
    // Bases are built in declaration order, so the QWidget part already exists when the mixin
    // receives this.
    RectWidget() : QZQBaseRectImageDraw(this) {}

protected:
    // Both bases have a paintEvent, so the call is qualified. QWidget's own version is not run,
    // and what shows comes from the mixin.
    void paintEvent(QPaintEvent* e) override { QZQBaseRectImageDraw::paintEvent(e); }
};

class TestLineEdit : public QObject
{
    Q_OBJECT
private slots:
    void numbersOnly_data();
    void numbersOnly();
    void backgroundMakesEditTransparent();
    void missingBackgroundKeepsOwnStyle();
    void placeholderColourSwapsWithFocus();
    void faceTextElided();
    void defaultIconPlacement();
    void buttonModeStates();
    void noBackgroundPaintsNothing();
};

// Leading zeros are fine, but a value of zero is not finished input: "007" is Acceptable while "0"
// and "000" stay Intermediate, since a further digit could still make them positive.
void TestLineEdit::numbersOnly_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("state");
    QTest::newRow("7") << "7" << int(QValidator::Acceptable);
    QTest::newRow("10") << "10" << int(QValidator::Acceptable);
    QTest::newRow("007") << "007" << int(QValidator::Acceptable);
    QTest::newRow("0") << "0" << int(QValidator::Intermediate);
    QTest::newRow("000") << "000" << int(QValidator::Intermediate);
    QTest::newRow("minus") << "-1" << int(QValidator::Invalid);
    QTest::newRow("point") << "1.5" << int(QValidator::Invalid);
    QTest::newRow("letter") << "1a" << int(QValidator::Invalid);
}

void TestLineEdit::numbersOnly()
{
    QFETCH(QString, input);
    QFETCH(int, state);
    QZQLineEdit edit;
    edit.onlyInputNumber();
    QVERIFY(edit.validator());
    int pos = 0;
    // validate takes both arguments by non-const reference, hence the named pos.
    QCOMPARE(int(edit.validator()->validate(input, pos)), state);
    // What cannot be typed never reaches the text.
    QTest::keyClicks(&edit, input);
    // QLineEdit refuses a key whose result would be Invalid, so "1a" leaves "1" and only
    // inequality is checked. Intermediate text is kept, so "000" arrives whole.
    if (state == int(QValidator::Invalid))
        QVERIFY(edit.text() != input);
    else
        QCOMPARE(edit.text(), input);
}

void TestLineEdit::backgroundMakesEditTransparent()
{
    const QString path = save(filled(80, 44, QColor(20, 20, 120)),
                              QDir(TestMedia::scratchDir()).filePath("edit.png"));
    QZQLineEdit edit;
    edit.resize(120, 22);
    edit.setBackgroundImage(path);
    QVERIFY(edit.isCustomDraw());
    // The sheet is compared as a whole string, so even a changed space in it fails here.
    QCOMPARE(
        edit.styleSheet(),
        QStringLiteral(
            "QLineEdit {background-color:transparent;border:none; padding: 0px 0px 1px -2px}"));
    QCOMPARE(edit.textMargins(), QMargins(3, 0, 2, 0));
    // The face shows through the transparent edit.
    const QImage shot = edit.grab().toImage();
    QVERIFY(near(shot.pixelColor(60, 11), QColor(20, 20, 120)));
    QVERIFY(!edit.acceptDrops());
}

// A picture that cannot be loaded must leave the edit untouched: no custom drawing, no style sheet
// and zero margins.
void TestLineEdit::missingBackgroundKeepsOwnStyle()
{
    QZQLineEdit edit;
    edit.setBackgroundImage(QStringLiteral("/nonexistent/edit.png"));
    QVERIFY(!edit.isCustomDraw());
    QVERIFY(edit.styleSheet().isEmpty());
    QCOMPARE(edit.textMargins(), QMargins());
}

// While the edit is empty and unfocused, its Text role carries the placeholder colour. Focus
// empties the placeholder string and brings back the Text colour set in the palette before. The
// steps walk through leaving with text, which keeps that colour, and leaving empty, which swaps it
// again.
void TestLineEdit::placeholderColourSwapsWithFocus()
{
    QWidget window;
    auto* other = new QLineEdit(&window);
    auto* edit = new QZQLineEdit(&window);
    edit->move(0, 40);
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Text, QColor(214, 214, 214));
    edit->setPalette(palette);
    edit->setPlaceholderText(QStringLiteral("Search"));
    edit->setPlaceholderTextColor(QColor(105, 104, 119), true);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    other->setFocus();
    QCOMPARE(edit->placeholderText(), QStringLiteral("Search"));
    QCOMPARE(edit->palette().color(QPalette::Text), QColor(105, 104, 119));
    QCOMPARE(edit->palette().color(QPalette::PlaceholderText), QColor(105, 104, 119));
    edit->setFocus();
    // Focus depends on the window being active, which the platform may deliver late, so the state
    // is polled.
    QTRY_VERIFY(edit->hasFocus());
    QVERIFY(edit->placeholderText().isEmpty());
    QCOMPARE(edit->palette().color(QPalette::Text), QColor(214, 214, 214));
    QTest::keyClicks(edit, "abc");
    other->setFocus();
    QTRY_VERIFY(!edit->hasFocus());
    // With text present nothing changes on leaving.
    QCOMPARE(edit->palette().color(QPalette::Text), QColor(214, 214, 214));
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    edit->clear();
    other->setFocus();
    QTRY_VERIFY(!edit->hasFocus());
    QCOMPARE(edit->placeholderText(), QStringLiteral("Search"));
    QCOMPARE(edit->palette().color(QPalette::Text), QColor(105, 104, 119));
}

void TestLineEdit::faceTextElided()
{
    RectWidget widget;
    widget.resize(60, 20);
    widget.setBackgroundImage(filled(40, 40, Qt::black));
    widget.setTextColor(Qt::white);
    // With margins of 5 on a width of 60 the text may use columns 5..54, so columns 55..59 must
    // stay black.
    widget.setDrawTextMargins(5, 0, 5, 0);
    QCOMPARE(widget.drawTextMargins(), QMargins(5, 0, 5, 0));
    widget.setDrawText(QString(100, QLatin1Char('W')));
    const QImage shot = widget.grab().toImage();
    bool ink = false;
    for (int y = 0; y < 20; ++y) {
        for (int x = 55; x < 60; ++x)
            QVERIFY(near(shot.pixelColor(x, y), Qt::black, 40));
        for (int x = 5; x < 30; ++x)
            ink = ink || !near(shot.pixelColor(x, y), Qt::black, 40);
    }
    // Without this check a widget that drew no text at all would pass the margin test.
    QVERIFY(ink);
}

void TestLineEdit::defaultIconPlacement()
{
    RectWidget widget;
    widget.resize(60, 30);
    widget.setBackgroundImage(filled(40, 40, Qt::black));
    QVERIFY(widget.setRectIcon(filled(20, 10, Qt::white))); // logical 10 x 5
    // A null image is refused with false. The valid icon is set once more so the grab below does
    // not depend on what the refusal left behind.
    QVERIFY(!widget.setRectIcon(QImage()));
    QVERIFY(widget.setRectIcon(filled(20, 10, Qt::white)));
    const QImage shot = widget.grab().toImage();
    // At x 0, centred vertically: rows 12..16.
    QVERIFY(near(shot.pixelColor(0, 12), Qt::white));
    // (30 - 5) / 2 is 12 in whole numbers, so the icon covers columns 0..9 and rows 12..16. The
    // two black samples lie just above and just right of it.
    QVERIFY(near(shot.pixelColor(9, 16), Qt::white));
    QVERIFY(near(shot.pixelColor(0, 11), Qt::black));
    QVERIFY(near(shot.pixelColor(10, 14), Qt::black));
}

void TestLineEdit::buttonModeStates()
{
    RectWidget widget;
    widget.resize(40, 20);
    widget.setBackgroundImage(sprite(20, 20, kEditFrames));
    widget.setBtnMode(true);
    widget.setTextColor(Qt::white, Qt::yellow, Qt::cyan, Qt::gray);
    auto centre = [&] { return widget.grab().toImage().pixelColor(20, 10); };
    QVERIFY(near(centre(), kEditFrames[0]));
    QCOMPARE(widget.drawTextColor(), QColor(Qt::white));
    QEvent enter(QEvent::Enter);
    // RectWidget forwards only paint events, so the mixin's other handlers are called by hand.
    widget.enterEventDraw(&enter);
    QVERIFY(near(centre(), kEditFrames[1]));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QVERIFY(widget.mousePressEventDraw(&press));
    QVERIFY(!widget.mousePressEventDraw(&press)); // already pressed
    QVERIFY(near(centre(), kEditFrames[2]));
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    widget.mouseReleaseEventDraw(&release);
    QVERIFY(near(centre(), kEditFrames[0])); // back to normal although still over it
    widget.setCheckState(true);
    // The checked state shares the pressed frame and the pressed text colour.
    QVERIFY(near(centre(), kEditFrames[2]));
    QCOMPARE(widget.drawTextColor(), QColor(Qt::cyan));
    widget.setCheckState(false);
    widget.setEnabled(false);
    QEvent change(QEvent::EnabledChange);
    // setEnabled notifies the widget, not the mixin, so the change is passed on here before the
    // disabled frame can show.
    widget.changeEventDraw(&change);
    QVERIFY(near(centre(), kEditFrames[3]));
    QCOMPARE(widget.drawTextColor(), QColor(Qt::gray));
}

// Without a loaded background the mixin must skip icon and text too. The black window fill gives a
// known backdrop on which the white icon would stand out.
void TestLineEdit::noBackgroundPaintsNothing()
{
    RectWidget widget;
    widget.resize(40, 20);
    widget.setAutoFillBackground(true);
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, Qt::black);
    widget.setPalette(palette);
    widget.setRectIcon(filled(20, 20, Qt::white));
    widget.setDrawText(QStringLiteral("text"));
    QVERIFY(!widget.setBackgroundImage(QStringLiteral("/nonexistent/bg.png")));
    const QImage shot = widget.grab().toImage();
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            QVERIFY(near(shot.pixelColor(x, y), Qt::black));
}

// The moc include below is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestLineEdit)
#include "tst_lineedit.moc"
