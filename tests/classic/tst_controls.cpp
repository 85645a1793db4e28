/*
 * Feeds generated images to the controls and works out from the colour of single pixels which part
 * of an image was painted. The test images are written to a temporary directory and loaded by
 * path; a sprite holds one flat colour per frame, so an index into kFrames doubles as the frame
 * number. Events go straight to a control through send(), and shot() renders it off screen, so
 * widgets need not be shown. The exceptions are the combo box tests for menu position and keyboard
 * focus, which need a real window. Tables in the _data slots supply rows to the slots of the same
 * name.
 */
#include "../kit/KitTestImages.h"

#include <QCheckButton.h>
#include <QCustomComboBox.h>
#include <QCustomImageWidget.h>
#include <QImageButton.h>
#include <QImageButtonEx.h>
#include <QTextImageButton.h>

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using KitTestImages::near;

// Sprite widget, combo box, check button and image buttons, driven by their events
// and read back from what they paint.
class TestControls : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs the private slots in declaration order, with initTestCase() first. A slot
    // ending in _data is not a test itself: it fills the table, and the slot it is named after
    // runs once per row.
    void initTestCase();
    void spriteSizes_data();
    void spriteSizes();
    void spriteFrames_data();
    void spriteFrames();
    void spriteTextAndIcon();
    void comboCurrentAfterDelete_data();
    void comboCurrentAfterDelete();
    void comboItems();
    void comboPicking();
    void comboMenuStyle();
    void comboKeys_data();
    void comboKeys();
    void checkButton();
    void checkButtonPainting();
    void imageButtonFrames();
    void imageButtonSignals();
    void textImageButton();
    void badge();

private:
    QString sprite(int frameW, int h);
    // Lives as long as the test object and deletes its files with itself, so image paths stay
    // valid across all tests.
    QTemporaryDir m_dir;
};

// Frame colours: normal, hover, pressed, disabled.
static const QVector<QColor> kFrames{QColor(200, 0, 0), QColor(0, 200, 0), QColor(0, 0, 200),
                                     QColor(90, 90, 90)};

// Renders into an image of the widget's logical size, so image coordinates equal widget
// coordinates. Leaving out DrawWindowBackground keeps pixels the control did not paint
// transparent, which the tests for alpha 0 depend on.
static QImage shot(QWidget& w)
{
    QImage image(w.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    w.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Delivers the event synchronously at point (2, 2), without a window or a real pointer. The button
// argument has no effect for Enter and Leave.
static void send(QWidget& w, QEvent::Type type, Qt::MouseButton button = Qt::LeftButton)
{
    if (type == QEvent::Enter || type == QEvent::Leave) {
        QEvent e(type);
        QCoreApplication::sendEvent(&w, &e);
        return;
    }
    // The set of held buttons describes the moment after the event: a left press reports the left
    // button as held, a left release reports none.
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent e(type, QPointF(2, 2), w.mapToGlobal(QPoint(2, 2)), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &e);
}

// The file name comes from the frame size, so sprite(40, 60) writes sprite40x60.png each time and
// repeated calls replace it with the same picture. The sizes are in pixels and count one frame;
// the saved image holds all of kFrames side by side.
QString TestControls::sprite(int frameW, int h)
{
    const QString path = m_dir.filePath(QString("sprite%1x%2.png").arg(frameW).arg(h));
    return KitTestImages::save(KitTestImages::sprite(frameW, h, kFrames), path);
}

void TestControls::initTestCase()
{
    // A failure here makes Qt Test skip the remaining tests, which could not load any image
    // without the directory.
    QVERIFY(m_dir.isValid());
}

void TestControls::spriteSizes_data()
{
    QTest::addColumn<int>("frameW");
    QTest::addColumn<int>("h");
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<QSize>("size");
    // Sizes come out at half the pixels: a 40 x 60 frame gives 20 x 30. This row goes through
    // setBtnImage(), the others through setImageForRect().
    QTest::newRow("whole frame") << 40 << 60 << QRect() << QSize(20, 30);
    QTest::newRow("null rect") << 90 << 80 << QRect() << QSize(45, 40);
    // A rect with a width but no height is not null to QRect. The width is taken as given and the
    // height comes from the frame: 80 pixels give 40.
    QTest::newRow("width given") << 90 << 80 << QRect(0, 0, 100, 0) << QSize(100, 40);
    QTest::newRow("rect given") << 90 << 80 << QRect(0, 0, 120, 22) << QSize(120, 22);
}

void TestControls::spriteSizes()
{
    QFETCH(int, frameW);
    QFETCH(int, h);
    QFETCH(QRect, rect);
    QFETCH(QSize, size);
    QCustomImageWidget widget;
    // The frame width of 40 marks the one row meant for setBtnImage(); changing that width in the
    // table would silently move the row to the other loader.
    if (rect.isNull() && frameW == 40)
        QVERIFY(widget.setBtnImage(sprite(frameW, h)));
    else
        QVERIFY(widget.setImageForRect(sprite(frameW, h), rect));
    QCOMPARE(widget.size(), size);
    QCOMPARE(widget.textRect(), QRect(QPoint(0, 0), size));
    // A file that cannot be read keeps the sprite and the size.
    QVERIFY(!widget.setBtnImage(m_dir.filePath("missing.png")));
    QVERIFY(!widget.setImageForRect(m_dir.filePath("missing.png"), QRect()));
    QCOMPARE(widget.size(), size);
    // Painting after the failed loads shows that the old sprite is still in use, not just that the
    // size was kept.
    QVERIFY(near(shot(widget).pixelColor(size.width() / 2, size.height() / 2), kFrames[0]));
}

// The frame each control shows after a sequence of events.
void TestControls::spriteFrames_data()
{
    QTest::addColumn<QString>("events");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("over");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<int>("frame");
    // Letters in the events column: E enter, L leave, P left press, R release; a lowercase letter
    // uses the right button. The last column is an index into kFrames.
    QTest::newRow("idle") << "" << true << false << false << 0;
    QTest::newRow("hover") << "E" << true << false << false << 1;
    QTest::newRow("hover and leave") << "EL" << true << false << false << 0;
    QTest::newRow("pressed") << "EP" << true << false << false << 2;
    // The release leads back to frame 0 and not to hover, although no Leave was sent.
    QTest::newRow("released is normal") << "EPR" << true << false << false << 0;
    QTest::newRow("right press") << "Ep" << true << false << false << 1;
    QTest::newRow("disabled") << "" << false << false << false << 3;
    QTest::newRow("disabled through events") << "EPRL" << false << false << false << 3;
    // With the over state set, a disabled control that is entered paints the pressed frame, 2,
    // instead of the disabled one, 3.
    QTest::newRow("disabled over state") << "E" << false << true << false << 2;
    QTest::newRow("checked") << "" << true << false << true << 2;
    QTest::newRow("checked hover") << "E" << true << false << true << 2;
}

void TestControls::spriteFrames()
{
    QFETCH(QString, events);
    QFETCH(bool, enabled);
    QFETCH(bool, over);
    QFETCH(bool, checked);
    QFETCH(int, frame);

    QCustomImageWidget widget;
    QTextImageButton text;
    QImageButton plain;
    QVERIFY(widget.setBtnImage(sprite(40, 60)));
    QVERIFY(text.setBtnImage(sprite(40, 60)));
    QVERIFY(plain.setBtnImage(sprite(40, 60)));
    QList<QWidget*> controls{&widget, &text, &plain};
    widget.setOverState(over);
    text.setOverState(over);
    plain.setOverState(over);
    widget.setCheckState(checked);
    text.setCheckState(checked);
    for (QWidget* w : controls) {
        // Enabling or disabling comes before the events, so the rows for disabled controls test
        // how a control reacts to events while it is already disabled.
        w->setEnabled(enabled);
        for (QChar c : events) {
            const QEvent::Type type = c == 'E'             ? QEvent::Enter
                                      : c == 'L'           ? QEvent::Leave
                                      : c.toUpper() == 'P' ? QEvent::MouseButtonPress
                                                           : QEvent::MouseButtonRelease;
            send(*w, type, c.isLower() ? Qt::RightButton : Qt::LeftButton);
        }
        // No check state is set on the plain image button, so the frame expected in the checked
        // rows does not apply to it. It still receives the events.
        if (checked && w == &plain)
            continue;
        // Point (10, 15) is the middle of the 20 x 30 control, well away from the frame's edges.
        QVERIFY2(
            near(shot(*w).pixelColor(10, 15), kFrames[frame]),
            qPrintable(QString("%1 shows %2")
                           .arg(w->metaObject()->className(), shot(*w).pixelColor(10, 15).name())));
    }
    // The reported state is 3 in every disabled row, also in the one where the over state makes
    // the widget paint frame 2: state and painted frame are separate things.
    if (!enabled)
        QCOMPARE(widget.btnState(), 3);
}

void TestControls::spriteTextAndIcon()
{
    QCustomImageWidget widget;
    // Without a sprite nothing is drawn, not even text or icon.
    widget.resize(100, 30);
    widget.setBtnText("Text");
    QVERIFY(widget.setBtnIcon(sprite(10, 10), false));
    QCOMPARE(shot(widget).pixelColor(5, 5).alpha(), 0);

    QVERIFY(widget.setImageForRect(sprite(40, 60), QRect(0, 0, 100, 30)));
    // A text width of 0 asks for the rest of the widget with the left margin repeated on the
    // right: 100 - 6 - 6 = 88 pixels, so the last column is 6 + 88 - 1 = 93.
    widget.setTextRect(QRect(6, 0, 0, 30));
    widget.setTextColor(Qt::white);
    widget.setIconRect(QRect(0, 0, 0, 0));
    // Both rects were set with a width of 0; they are read back after this paint, by which time
    // the real sizes have been filled in.
    shot(widget);
    QCOMPARE(widget.textRect(), QRect(QPoint(6, 0), QPoint(93, 29)));
    // The icon takes its own logical size: 40 x 10 pixels at ratio 2.
    QCOMPARE(widget.iconRect(), QRect(0, 0, 20, 5));

    // Button mode off: the whole four-frame image is stretched over the widget, a
    // sprite icon is not drawn.
    QCustomImageWidget whole;
    QVERIFY(whole.setImageForRect(sprite(40, 60), QRect(0, 0, 80, 30)));
    QVERIFY(whole.setBtnIcon(sprite(10, 10), true));
    whole.setIconRect(QRect(30, 10, 20, 10));
    whole.setBtnMode(false);
    const QImage image = shot(whole);
    // At 80 pixels wide each of the four frames takes 20 columns: x = 2 lies in the first, 77 in
    // the last, and 38 in the second. The point at 38 is also inside the icon rect, so a first
    // icon frame drawn there would read red instead of green.
    QVERIFY(near(image.pixelColor(2, 15), kFrames[0]));
    QVERIFY(near(image.pixelColor(77, 15), kFrames[3]));
    QVERIFY(near(image.pixelColor(38, 15), kFrames[1]));
}

// Which item is current after a delete: the same item, or its neighbour when it
// is the one removed, and -1 once the box is empty.
void TestControls::comboCurrentAfterDelete_data()
{
    QTest::addColumn<int>("items");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("deleted");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("emitted");
    // The emitted column counts currentIndexChanged signals caused by the delete alone.
    QTest::newRow("after the current") << 4 << 1 << 3 << 1 << "b" << 0;
    // The current item stays "c", but its index drops from 2 to 1, and that is enough for a
    // signal.
    QTest::newRow("before the current") << 4 << 2 << 0 << 1 << "c" << 1;
    // The reverse case: the index stays 1, yet the signal is sent because another item now sits
    // there.
    QTest::newRow("the current, next takes over") << 4 << 1 << 1 << 1 << "c" << 1;
    QTest::newRow("the current last, previous takes over") << 4 << 3 << 3 << 2 << "c" << 1;
    QTest::newRow("out of range removes the last") << 4 << 3 << 9 << 2 << "c" << 1;
    // Index -1 removes "d", the last of four; "a" stays current at 0, so nothing is emitted.
    QTest::newRow("negative removes the last") << 4 << 0 << -1 << 0 << "a" << 0;
    QTest::newRow("the only one") << 1 << 0 << 0 << -1 << "" << 1;
    QTest::newRow("empty box") << 0 << -1 << 0 << -1 << "" << 0;
}

void TestControls::comboCurrentAfterDelete()
{
    QFETCH(int, items);
    QFETCH(int, current);
    QFETCH(int, deleted);
    QFETCH(int, expected);
    QFETCH(QString, text);
    QFETCH(int, emitted);
    QCustomComboBox box;
    box.addItems(QStringList{"a", "b", "c", "d"}.mid(0, items));
    box.setCurrentIndex(current);
    // The spy is attached after the box is filled and the current item chosen, so signals from
    // that setup are not counted.
    QSignalSpy changed(&box, &QCustomComboBox::currentIndexChanged);
    box.DeleteItem(deleted);
    // qMax covers the empty box, where deleting leaves the count at 0 rather than -1.
    QCOMPARE(box.count(), qMax(0, items - 1));
    QCOMPARE(box.currentIndex(), expected);
    QCOMPARE(box.currentText(), text);
    QCOMPARE(box.getBtnText(), text);
    QCOMPARE(changed.count(), emitted);
    if (emitted)
        QCOMPARE(changed.last().at(0).toInt(), expected);
}

void TestControls::comboItems()
{
    QCustomComboBox box;
    QSignalSpy changed(&box, &QCustomComboBox::currentIndexChanged);
    box.addItem("first");
    // The first item added to an empty box becomes current by itself and is announced with index
    // 0; later additions leave the current item alone and stay silent.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toInt(), 0);
    box.addItem("second");
    QCOMPARE(changed.count(), 1);
    QCOMPARE(box.currentIndex(), 0);

    // setIndexText() changes what is displayed: button, tool tip and menu entry. The stored item
    // text stays as added, so itemText() and currentText() still return "first".
    box.setIndexText(0, "renamed");
    QCOMPARE(box.getBtnText(), QString("renamed"));
    QCOMPARE(box.toolTip(), QString("renamed"));
    QCOMPARE(box.menu()->actions().at(0)->text(), QString("renamed"));
    QCOMPARE(box.itemText(0), QString("first"));
    QCOMPARE(box.currentText(), QString("first"));

    int payload = 7;
    box.setItemData(1, &payload);
    box.setItemDataString(1, "data");
    QCOMPARE(box.itemData(1), static_cast<void*>(&payload));
    QCOMPARE(box.itemDataString(1), QString("data"));
    // An index out of range gives different results: a null string for the data, an empty but
    // non-null string for the text, and a null pointer for the item data.
    QVERIFY(box.itemDataString(5).isNull());
    QVERIFY(box.itemText(5).isEmpty() && !box.itemText(5).isNull());
    QCOMPARE(box.itemData(-1), nullptr);
    // Index 9 does not exist; the call must pass without harm, and the following one must still
    // set the icon of item 1.
    box.addItemIcon(9, sprite(10, 10));
    box.addItemIcon(1, sprite(10, 10));
    QVERIFY(!box.menu()->actions().at(1)->icon().isNull());

    // Typed text replaces only the button's text and does not select or deselect an item.
    box.setEditText("typed");
    QCOMPARE(box.getBtnText(), QString("typed"));
    QCOMPARE(box.currentIndex(), 0);

    changed.clear();
    box.clear();
    // clear() takes the index from 0 to -1 without a signal, unlike DeleteItem() on the only item,
    // which does emit. Code that follows the signal alone does not learn of a clear.
    QCOMPARE(changed.count(), 0);
    QCOMPARE(box.currentIndex(), -1);
    QVERIFY(box.isEmpty());
    QVERIFY(box.getBtnText().isEmpty());
    box.addItem("again");
    QCOMPARE(box.currentIndex(), 0);
    QCOMPARE(box.currentText(), QString("again"));
}

void TestControls::comboPicking()
{
    QCustomComboBox box;
    // A press on an empty box opens no menu.
    send(box, QEvent::MouseButtonPress);
    // The menu is opened after the press has returned, so pending events must run before its
    // absence proves anything.
    QCoreApplication::processEvents();
    QVERIFY(!box.menu()->isVisible());

    box.addItems({"a", "b", "c"});
    QSignalSpy activated(&box, &QCustomComboBox::activated);
    QSignalSpy changed(&box, &QCustomComboBox::currentIndexChanged);
    // Item 0 is already current after addItems(). Picking it again emits neither signal, so
    // activated is not a notice for every pick.
    box.menu()->actions().at(0)->trigger();
    QCOMPARE(activated.count(), 0);
    QCOMPARE(changed.count(), 0);
    box.menu()->actions().at(2)->trigger();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(activated.count(), 1);
    QCOMPARE(activated.at(0).at(0).toInt(), 2);
    QCOMPARE(box.currentText(), QString("c"));

    // The press asks for the menu; it opens once the press has been handled.
    box.show();
    send(box, QEvent::MouseButtonPress);
    // Right after the press the menu must still be closed; a menu run inside the handler would
    // keep send() from returning. The next line then runs the event loop until it appears.
    QVERIFY(!box.menu()->isVisible());
    QTRY_VERIFY(box.menu()->isVisible());
    // The menu's top left corner sits on the lower left corner of the box, in global coordinates;
    // this is why the box is shown first.
    QCOMPARE(box.menu()->pos(), box.mapToGlobal(QPoint(0, box.height())));
    box.menu()->hide();
}

void TestControls::comboMenuStyle()
{
    QCustomComboBox box;
    box.setItemStyleSheet("QMenu{border:1px;}");
    box.addItem("a");
    box.addItem("b");
    const QString sheet = box.menu()->styleSheet();
    QVERIFY(sheet.startsWith("QMenu{border:1px;}QMenu:item{height:"));
    // One item rule after two additions: the rule is rebuilt behind the caller's own style sheet,
    // not appended once more per item.
    QCOMPARE(sheet.count("QMenu:item"), 1);
    box.setItemDefaultW(10);
    box.addItem("a much longer entry than ten pixels");
    // The default width of 10 is too small for this entry and must have grown. The semicolon in
    // the pattern matters: without it, a width such as 100 would match too.
    QVERIFY(!box.menu()->styleSheet().contains("width:10;"));
    box.setShowItemRect(QRect(0, 0, 120, 22));
    // An explicit item rect replaces the measured size, and from then on adding an item leaves the
    // style sheet unchanged.
    QVERIFY(box.menu()->styleSheet().endsWith("QMenu:item{height:22px;width:120;}"));
    const QString fixed = box.menu()->styleSheet();
    box.addItem("d");
    QCOMPARE(box.menu()->styleSheet(), fixed);
    QCOMPARE(box.menu()->font().pixelSize(), 8);
}

namespace
{
// A dialog's stand-in that counts the keys its child leaves to it (not the modifiers, which
// Qt Test presses first).
struct KeyCountingParent : QWidget {
    int keys = 0;
    void keyPressEvent(QKeyEvent* e) override
    {
        // In the Alt+Down row Qt Test sends the Alt press first. Counted, it would make keys 1
        // where the row expects 0.
        if (e->key() != Qt::Key_Alt && e->key() != Qt::Key_Shift && e->key() != Qt::Key_Control)
            ++keys;
        e->accept();
    }
};
} // namespace

// The list is a field: a click gives it the keys; Return and keypad Enter stay with it (they
// went on to the dialog's buttons), and the keys of a list open its menu.
void TestControls::comboKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<bool>("passedOn");
    // Each key has one of three outcomes: it opens the menu, it goes on to the parent, or, with
    // both columns false, the box consumes it without effect.
    QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier) << false << false;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << false
                                  << false;
    QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier) << true << false;
    QTest::newRow("F4") << int(Qt::Key_F4) << int(Qt::NoModifier) << true << false;
    QTest::newRow("Alt+Down") << int(Qt::Key_Down) << int(Qt::AltModifier) << true << false;
    // Without Alt the arrow key is left to the parent. It does not step through the items either,
    // as the index check at the end of comboKeys() confirms.
    QTest::newRow("Down") << int(Qt::Key_Down) << int(Qt::NoModifier) << false << true;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier) << false << true;
}

void TestControls::comboKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, opens);
    QFETCH(bool, passedOn);
    KeyCountingParent parent;
    parent.resize(200, 100);
    // The parent owns the box and the push button and deletes them when it leaves scope at the end
    // of the row.
    auto* box = new QCustomComboBox(&parent);
    box->setGeometry(10, 10, 120, 22);
    box->addItems({"a", "b"});
    auto* other = new QPushButton(&parent);
    other->setGeometry(10, 50, 80, 24);
    parent.show();
    parent.activateWindow();
    // hasFocus() is true only in the active window, so the focus checks below would fail if the
    // window were not active yet.
    QVERIFY(QTest::qWaitForWindowActive(&parent));
    // Focus starts on the other button, so the click has to move it to the box for the check to
    // pass.
    other->setFocus(Qt::TabFocusReason);
    QTest::mouseClick(box, Qt::LeftButton);
    QTRY_VERIFY(box->menu()->isVisible());
    QVERIFY(box->hasFocus());
    // The click also opened the menu. It has to be closed again, since an open popup takes the
    // keyboard and the key is meant for the box.
    box->menu()->hide();
    QTRY_VERIFY(box->hasFocus());
    QTest::keyClick(box, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // Lets a menu opening that was put off until after the key event happen, for the rows that
    // expect it and for those that forbid it.
    QCoreApplication::processEvents();
    QCOMPARE(box->menu()->isVisible(), opens);
    QCOMPARE(parent.keys, passedOn ? 1 : 0);
    QCOMPARE(box->currentIndex(), 0);
    box->menu()->hide();
}

void TestControls::checkButton()
{
    QCheckButton box;
    QSignalSpy clicked(&box, &QCheckButton::clicked);
    box.setChecked(true);
    // Setting the state from code does not emit clicked; the presses below do.
    QCOMPARE(clicked.count(), 0);
    QVERIFY(box.isChecked());
    // The state flips on the press itself, with no release needed, and the right button works like
    // the left. checkState() gives 0 for unchecked and 2 for checked, the values of
    // Qt::CheckState.
    send(box, QEvent::MouseButtonPress);
    QVERIFY(!box.isChecked());
    QCOMPARE(box.checkState(), 0);
    send(box, QEvent::MouseButtonPress, Qt::RightButton);
    QCOMPARE(box.checkState(), 2);
    QCOMPARE(clicked.count(), 2);

    QCheckButton radio;
    // In this mode a press can only check the button: the second press leaves it checked but still
    // emits clicked, hence two signals.
    radio.setButtonType(true);
    QSignalSpy radioClicked(&radio, &QCheckButton::clicked);
    send(radio, QEvent::MouseButtonPress);
    send(radio, QEvent::MouseButtonPress);
    QVERIFY(radio.isChecked());
    QCOMPARE(radioClicked.count(), 2);

    // A 36 x 36 pixel mark: 18 x 18 at the top, the label from x = 23.
    QCheckButton marked;
    marked.resize(200, 30);
    const QString on =
        KitTestImages::save(KitTestImages::filled(36, 36, Qt::red), m_dir.filePath("on.png"));
    const QString off =
        KitTestImages::save(KitTestImages::filled(36, 36, Qt::blue), m_dir.filePath("off.png"));
    marked.setCheckImage(on, off);
    QCOMPARE(marked.imageRect(), QRect(0, 0, 18, 18));
    // The label begins 5 pixels after the mark: 18 + 5 = 23.
    QCOMPARE(marked.textRect().left(), 23);
    const QSize before = marked.size();
    // With no text there is nothing to fit, and adjustSize() keeps 200 x 30. With a label it
    // changes the width to label start plus text advance and leaves the height at 30.
    marked.adjustSize();
    QCOMPARE(marked.size(), before);
    marked.setText("Label");
    QFont font;
    font.setPixelSize(12);
    marked.setFont(font);
    marked.adjustSize();
    QCOMPARE(marked.width(), 23 + QFontMetrics(font).horizontalAdvance("Label"));
    QCOMPARE(marked.height(), 30);
}

void TestControls::checkButtonPainting()
{
    QCheckButton box;
    box.resize(120, 30);
    box.setCheckImage(
        KitTestImages::save(KitTestImages::filled(20, 20, Qt::red), m_dir.filePath("m_on.png")),
        KitTestImages::save(KitTestImages::filled(20, 20, Qt::blue), m_dir.filePath("m_off.png")));
    // U+2588 is the full block character. Its solid area gives pixels in the pure text colour,
    // where thin letters might show only blended edges.
    box.setText(QString(12, QChar(0x2588)));
    // The order counts: setTextColor() sets the disabled colour as well, so setDisColor() has to
    // come after it.
    box.setTextColor(Qt::green);
    box.setDisColor(Qt::yellow);
    // The mark is centred vertically: rows 10 to 19.
    QImage image = shot(box);
    QVERIFY(near(image.pixelColor(5, 15), Qt::blue));
    // Row 5 lies above the mark, whose rows start at (30 - 10) / 2 = 10, and must stay unpainted.
    QCOMPARE(image.pixelColor(5, 5).alpha(), 0);
    box.setChecked(true);
    image = shot(box);
    QVERIFY(near(image.pixelColor(5, 15), Qt::red));
    // Searches from x = 15, past the 10 pixel mark, so that only the label can supply the colour.
    const auto hasColour = [](const QImage& img, const QColor& c) {
        for (int y = 0; y < img.height(); ++y)
            for (int x = 15; x < img.width(); ++x)
                if (near(img.pixelColor(x, y), c, 10))
                    return true;
        return false;
    };
    QVERIFY(hasColour(image, Qt::green));
    box.setEnabled(false);
    image = shot(box);
    QVERIFY(hasColour(image, Qt::yellow));
    QVERIFY(!hasColour(image, Qt::green));
    // setTextColor alone makes both colours equal.
    box.setTextColor(Qt::green);
    // The box is still disabled here, so green can only come from the disabled colour that
    // setTextColor() has just replaced.
    QVERIFY(hasColour(shot(box), Qt::green));
}

void TestControls::imageButtonFrames()
{
    // Frames are drawn unscaled: the 20 x 30 button shows exactly one 40-pixel frame.
    QImageButton button;
    QVERIFY(button.setBtnImage(sprite(40, 60)));
    QCOMPARE(button.size(), QSize(20, 30));
    QVERIFY(!button.setBtnImage(m_dir.filePath("missing.png")));
    QCOMPARE(button.size(), QSize(20, 30));
    send(button, QEvent::Enter);
    QImage image = shot(button);
    // Opposite corners are checked: a frame drawn at a wrong size or offset would leave one of
    // them blank or in another frame's colour.
    QVERIFY(near(image.pixelColor(0, 0), kFrames[1]));
    QVERIFY(near(image.pixelColor(19, 29), kFrames[1]));
    // A state outside the four frames falls back to the normal frame, even though the pointer has
    // entered the button.
    button.setBtnState(7);
    QVERIFY(near(shot(button).pixelColor(19, 29), kFrames[0]));

    // An animation needs the sprite; before it nothing is made.
    QImageButton bare;
    bare.setBtnanimation(0, 0, m_dir.filePath("none.gif"));
    QVERIFY(!bare.movieLabel());
    bare.setAnimationStart(true);
    QVERIFY(!bare.getAnimationState());
    // With a sprite loaded the label is made although the GIF does not exist, and the animation
    // state can still be switched on.
    button.setBtnanimation(2, 3, m_dir.filePath("none.gif"));
    QVERIFY(button.movieLabel());
    // The label takes the frame's size in pixels, 40 x 60, not the button's logical 20 x 30.
    QCOMPARE(button.movieLabel()->geometry(), QRect(2, 3, 40, 60));
    button.setAnimationStart(true);
    QVERIFY(button.getAnimationState());
    button.setAnimationStart(false);
    QVERIFY(!button.getAnimationState());
    // isHidden() describes the label itself; isVisible() would be false in any case, because the
    // button is never shown.
    QVERIFY(button.movieLabel()->isHidden());
}

void TestControls::imageButtonSignals()
{
    QWidget window;
    auto* button = new QImageButton(&window);
    QVERIFY(button->setBtnImage(sprite(40, 60)));
    button->move(30, 40);
    QSignalSpy moved(button, &QImageButton::mouseMove);
    QMouseEvent hover(QEvent::MouseMove, QPointF(5, 5), button->mapToGlobal(QPoint(5, 5)),
                      Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(button, &hover);
    // A move with no button held is mere hovering and must not emit mouseMove.
    QCOMPARE(moved.count(), 0);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(7, 5), button->mapToGlobal(QPoint(7, 5)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(button, &press);
    QMouseEvent drag(QEvent::MouseMove, QPointF(15, 5), button->mapToGlobal(QPoint(15, 5)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(button, &drag);
    QCOMPARE(moved.count(), 1);
    // The second argument is the x of the press in the button's own coordinates, 7. It is neither
    // the current x of 15, nor the distance of 8, nor the window position of 37.
    QCOMPARE(moved.at(0).at(1).toInt(), 7);
}

void TestControls::textImageButton()
{
    QTextImageButton button;
    QVERIFY(button.setBtnImageForRect(sprite(40, 60), QRect(0, 0, 80, 24)));
    QCOMPARE(button.size(), QSize(80, 24));
    // A width of 0 discards the whole rect: the height of 24 is ignored too, and the size falls
    // back to the sprite's 20 x 30.
    QVERIFY(button.setBtnImageForRect(sprite(40, 60), QRect(0, 0, 0, 24)));
    QCOMPARE(button.size(), QSize(20, 30));
    QVERIFY(!button.setBtnImageForRect(m_dir.filePath("missing.png"), QRect(0, 0, 50, 50)));
    QCOMPARE(button.size(), QSize(20, 30));
    button.setImgBtnRect(QRect(0, 0, 60, 20));
    QCOMPARE(button.size(), QSize(60, 20));
    QCOMPARE(button.textRect(), QRect(0, 0, 60, 20));

    // The icon is loaded at its pixel size; a width of 0 takes it at the first paint.
    QVERIFY(button.setBtnIcon(
        KitTestImages::save(KitTestImages::filled(12, 8, Qt::white), m_dir.filePath("i.png"))));
    button.setIconRect(QRect(1, 1, 0, 0));
    shot(button);
    QCOMPARE(button.iconRect(), QRect(1, 1, 12, 8));

    QSignalSpy clicked(&button, &QTextImageButton::clicked);
    // Emits clicked from code, without any mouse event.
    button.seedChick();
    QCOMPARE(clicked.count(), 1);

    // Text colours follow the state; a checked button uses the pressed colour.
    button.setBtnText(QString(10, QChar(0x2588)));
    button.setTextPixelSize(14);
    // The colours are given in frame order: normal, hover, pressed, disabled. None of them occurs
    // in the sprite, so a match can only come from text or icon.
    button.setTextColor(Qt::white, Qt::yellow, Qt::cyan, Qt::magenta);
    const auto textHas = [&](const QColor& c) {
        const QImage image = shot(button);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 14; x < image.width(); ++x)
                if (near(image.pixelColor(x, y), c, 10))
                    return true;
        return false;
    };
    QVERIFY(textHas(Qt::white));
    send(button, QEvent::Enter);
    QVERIFY(textHas(Qt::yellow));
    button.setCheckState(true);
    QVERIFY(textHas(Qt::cyan));
    button.setEnabled(false);
    // Checked outranks disabled for the text colour; the disabled colour appears once the check
    // state is taken back.
    QVERIFY(textHas(Qt::cyan));
    button.setCheckState(false);
    QVERIFY(textHas(Qt::magenta));
    // Without the nine-patch the frame is scaled whole.
    button.setGridView(false);
    QVERIFY(near(shot(button).pixelColor(30, 0), kFrames[3]));
}

void TestControls::badge()
{
    // Builds a new button for each count, so the pictures differ in nothing but the number of
    // addItemCount() calls.
    const auto shotOf = [this](int count) {
        QImageButtonEx button;
        button.setBtnImageForRect(sprite(40, 60), QRect(0, 0, 80, 40));
        for (int i = 0; i < count; ++i)
            button.addItemCount();
        return shot(button);
    };
    // Cuts out the 20 x 20 area near the top right corner of the 80 x 40 button where the badge is
    // painted.
    const auto badgeOf = [&](int count) { return shotOf(count).copy(58, 5, 20, 20); };
    const QImage none = badgeOf(0);
    const QImage one = badgeOf(1);
    const QImage many = badgeOf(99);
    const QImage capped = badgeOf(100);
    QVERIFY(none != one);
    QVERIFY(one != many);
    // 99 is the last number shown as such. From 100 on the badge reads "99+", so 100 and 250 must
    // give identical pictures.
    QVERIFY(many != capped);
    QCOMPARE(badgeOf(250), capped);
    // The white text stays inside the red badge, "99+" as well.
    for (int count : {1, 42, 100})
        QVERIFY2(KitTestImages::inkInsideBadge(
                     shotOf(count), QRect(30, 0, 50, 30),
                     [](const QColor& c) { return c.green() > 220 && c.blue() > 220; },
                     [](const QColor& c) { return c.red() > 230; }),
                 qPrintable(QString::number(count)));
    // Counting does not depend on an image: this button never gets a sprite.
    QImageButtonEx button;
    button.addItemCount();
    button.addItemCount();
    QCOMPARE(button.count(), 2);
    button.resetCount();
    QCOMPARE(button.count(), 0);
}

// Supplies main() with a QApplication, which widgets require. The .moc include below it is needed
// because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(TestControls)
#include "tst_controls.moc"
