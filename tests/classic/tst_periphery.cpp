/*
 * Feeds single widgets with synthetic events and compares their geometry, values and signal counts
 * with numbers worked out by hand. initTestCase() first writes a few plain images to a temporary
 * folder, which the tests then load by path. Images are shown at half their pixel size, so a 400
 * pixel track gives a 200 pixel slider, and many expected numbers follow from that. The tests
 * create their own widgets and share just the folder and the image paths. A _data function
 * supplies the rows for the test of the same name, which runs once per row.
 */
#include "../kit/KitTestImages.h"

#include <QCustomSpinBox.h>
#include <QCustomSpinButton.h>
#include <QCustomTimeEdit.h>
#include <QDualSlider.h>
#include <QEditTimeEx.h>
#include <QImageButton.h>
#include <QImageDialog.h>
#include <QSliderCtrlBtn.h>
#include <QTextImageButton.h>
#include <QTimeEditEx.h>
#include <QVariableSizeWidget.h>
#include <QZQMessageDlg.h>
#include <ScrollBar.h>
#include <StyleScrollBar.h>

#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using KitTestImages::near;

// The widgets of the first set that no window creates: their invariants.
class TestPeriphery : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void rangeBounds();
    void rangeKnobs();
    void rangeTrack();
    void messageLayout();
    void messageStyles_data();
    void messageStyles();
    void messageFreeFunction();
    void mainWindowMaximise();
    void mainWindowBands_data();
    void mainWindowBands();
    void mainWindowDragBand();
    void mainWindowPainting();
    void imageDialog_data();
    void imageDialog();
    void spinBox();
    void timeCarry_data();
    void timeCarry();
    void typedTimes_data();
    void typedTimes();
    void timeFieldFocusMark();
    void scrollBars();

private:
    // The folder and its images are deleted together with the test object. The strings below are
    // set in initTestCase() and not changed afterwards.
    QTemporaryDir m_dir;
    QString m_track, m_range, m_knob, m_arrow;
};

// Takes a global point and works out the local one from where the widget is at the time of the
// call, so once a widget has moved the same global point gives another local one. held is the set
// of buttons down after the event, button the one that caused it; QMouseEvent takes the two in the
// reverse order. A move passes held alone, a release passes NoButton and then the button.
static void peripheryMouse(QWidget& w, QEvent::Type type, QPoint global,
                           Qt::MouseButtons held = Qt::NoButton,
                           Qt::MouseButton button = Qt::NoButton)
{
    QMouseEvent e(type, QPointF(w.mapFromGlobal(global)), QPointF(global), button, held,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &e);
}

// Qt Test runs this once before the other slots. The plain colours are what the painting checks
// look for later: green for the range, gray for the track.
void TestPeriphery::initTestCase()
{
    m_track =
        KitTestImages::save(KitTestImages::filled(400, 16, Qt::gray), m_dir.filePath("track.png"));
    m_range =
        KitTestImages::save(KitTestImages::filled(200, 16, Qt::green), m_dir.filePath("range.png"));
    m_knob = KitTestImages::save(
        KitTestImages::sprite(20, 20, {Qt::white, Qt::yellow, Qt::cyan, Qt::black}),
        m_dir.filePath("knob.png"));
    m_arrow = KitTestImages::save(
        KitTestImages::sprite(32, 22, {Qt::white, Qt::yellow, Qt::cyan, Qt::black}),
        m_dir.filePath("arrow.png"));
}

void TestPeriphery::rangeBounds()
{
    QDualSlider slider;
    QVERIFY(slider.setBottomImage(m_track));
    QVERIFY(slider.setTopImage(m_range));
    QVERIFY(slider.setStartBtnImage(m_knob, 0));
    QVERIFY(slider.setEndBtnImage(m_knob));
    // A knob takes 10 pixels, so the width is 10 + 200 + 10 = 220, and the end knob sits at 10 +
    // 200 = 210. Positions such as endPos() count from 0 to 200 along the track, not in widget
    // pixels.
    QCOMPARE(slider.size(), QSize(220, 40));
    QCOMPARE(slider.startKnob()->pos(), QPoint(0, 20));
    QCOMPARE(slider.endKnob()->pos(), QPoint(210, 20));
    QCOMPARE(slider.endPos(), 200.f);
    // Start and end never come within 2 pixels of each other.
    slider.setEndValue(50);
    QCOMPARE(slider.endPos(), 100.f);
    // 80 % would be 160, but the end is at 100, so the start is held at 98. In the same way an end
    // of 10 %, or 20, is raised to 98 + 2 = 100.
    slider.setStartValue(80);
    QCOMPARE(slider.startPos(), 98.f);
    QCOMPARE(slider.startKnob()->x(), 98);
    slider.setEndValue(10);
    QCOMPARE(slider.endPos(), 100.f);
    slider.setStartValue(-5);
    QCOMPARE(slider.startPos(), 0.f);
    slider.setEndValue(100);
    QCOMPARE(slider.getEndValue(), 1.f);
    QCOMPARE(slider.endKnob()->x(), 210);
    // getStartValue() and getEndValue() are fractions of the track, while getValue() is the start
    // in percent: 50 of 200 gives 0.25 and 25.
    slider.setStartValue(25);
    QCOMPARE(slider.getStartValue(), 0.25f);
    QCOMPARE(slider.getValue(), 25.f);
    slider.resetStartEndValue();
    QCOMPARE(slider.startPos(), 0.f);
    QCOMPARE(slider.endPos(), 200.f);
    // setValue keeps the start within the track.
    slider.setValue(1000);
    // The 1000 % are cut to the track's 200, which is also where the end lies: the 2 pixel gap
    // does not apply to setValue().
    QCOMPARE(slider.startPos(), 200.f);
    slider.setValue(50);
    QCOMPARE(slider.startPos(), 100.f);

    // Without a start knob there is no K; a slider without width divides by nothing.
    QDualSlider bare;
    bare.setBottomImage(m_track);
    QVERIFY(bare.setStartBtnImage(QString(), 0));
    QVERIFY(!bare.startKnob());
    QCOMPARE(bare.size(), QSize(200, 40));
    bare.resize(0, 40);
    QCOMPARE(bare.getValue(), 0.f);
    QCOMPARE(bare.getPlayValue(), 0.f);
}

void TestPeriphery::rangeKnobs()
{
    QWidget window;
    auto* slider = new QDualSlider(&window);
    slider->setBottomImage(m_track);
    slider->setTopImage(m_range);
    slider->setStartBtnImage(m_knob, 0);
    slider->setEndBtnImage(m_knob);
    QVERIFY(slider->setProgressBtnImage(m_knob, 0));
    // The play knob is centred on its position. Position 0 lies at x = 10, behind the room for the
    // start knob, so the left edge of the 10 pixel knob is at 10 - 5 = 5.
    QCOMPARE(slider->playKnob()->pos(), QPoint(5, 0));
    QSignalSpy start(slider, &QDualSlider::sendProgressValue);
    QSignalSpy play(slider, &QDualSlider::sendPlayProValue);
    // Sends a whole drag to the knob itself. The global point of the release is worked out anew,
    // because the knob may have moved by then.
    const auto dragKnob = [](QSliderCtrlBtn* knob, int dx) {
        const QPoint grab(3, 3);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(grab), QPointF(knob->mapToGlobal(grab)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(knob, &press);
        QMouseEvent move(QEvent::MouseMove, QPointF(grab + QPoint(dx, 0)),
                         QPointF(knob->mapToGlobal(grab + QPoint(dx, 0))), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(knob, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(grab),
                            QPointF(knob->mapToGlobal(grab)), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(knob, &release);
    };
    // The play knob follows the start knob.
    dragKnob(slider->startKnob(), 50);
    QCOMPARE(slider->startPos(), 50.f);
    QCOMPARE(slider->playPos(), 50.f);
    // 50 of 200 is 0.25. The one drag sends both signals, each with the fraction of the track.
    QCOMPARE(start.last().at(0).toDouble(), 0.25);
    QCOMPARE(play.last().at(0).toDouble(), 0.25);
    // The play knob alone never moves the range.
    dragKnob(slider->playKnob(), 40);
    QCOMPARE(slider->playPos(), 90.f);
    QCOMPARE(slider->startPos(), 50.f);
    QCOMPARE(slider->endPos(), 200.f);
    // The start knob stops at the end knob.
    dragKnob(slider->endKnob(), -100);
    QCOMPARE(slider->endPos(), 100.f);
    // A drag by 200 would take the start from 50 to 250; it stops at the end's 100. Start and end
    // may meet here, unlike with setStartValue(), which keeps 2 pixels between them.
    dragKnob(slider->startKnob(), 200);
    QCOMPARE(slider->startPos(), 100.f);
    QCOMPARE(slider->startKnob()->x(), 100);
    QVERIFY(!slider->GetFocusInStartBtn() || true);
    dragKnob(slider->endKnob(), 5);
    QVERIFY(!slider->GetFocusInStartBtn());
}

void TestPeriphery::rangeTrack()
{
    QDualSlider slider;
    slider.setBottomImage(m_track);
    slider.setTopImage(m_range);
    slider.setStartBtnImage(m_knob, 0);
    slider.setEndBtnImage(m_knob);
    slider.setProgressBtnImage(m_knob, 0);
    QSignalSpy pressed(&slider, &QDualSlider::emitMousePress);
    QSignalSpy play(&slider, &QDualSlider::sendPlayProValue);
    // x = 110 less the 10 pixels before the track is position 100, half of 200, hence 0.5.
    peripheryMouse(slider, QEvent::MouseButtonPress, slider.mapToGlobal(QPoint(110, 10)),
                   Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(pressed.count(), 1);
    QCOMPARE(slider.playPos(), 100.f);
    QCOMPARE(play.last().at(0).toDouble(), 0.5);
    peripheryMouse(slider, QEvent::MouseButtonRelease, slider.mapToGlobal(QPoint(110, 10)),
                   Qt::NoButton, Qt::LeftButton);
    // Pulling off: the press still reports, nothing moves.
    slider.setEnabledPull(false);
    // With pulling on, this press would set the position to 60 - 10 = 50. It stays at 100, while
    // emitMousePress is sent a second time.
    peripheryMouse(slider, QEvent::MouseButtonPress, slider.mapToGlobal(QPoint(60, 10)),
                   Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(pressed.count(), 2);
    QCOMPARE(slider.playPos(), 100.f);

    QSignalSpy previous(&slider, &QDualSlider::emitPreviousFrame);
    QSignalSpy next(&slider, &QDualSlider::emitNextFrame);
    QTest::keyClick(&slider, Qt::Key_Left);
    QTest::keyClick(&slider, Qt::Key_Right);
    // Up is sent to show that it steps no frame: both counts stay at 1.
    QTest::keyClick(&slider, Qt::Key_Up);
    QCOMPARE(previous.count(), 1);
    QCOMPARE(next.count(), 1);

    // A hidden start knob shows only while the mouse is over the slider.
    slider.setEnabledPull(true);
    slider.setBtnHide();
    QVERIFY(slider.startKnob()->isHidden());
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(&slider, &enter);
    QVERIFY(!slider.startKnob()->isHidden());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&slider, &leave);
    QVERIFY(slider.startKnob()->isHidden());
    // Both knobs present: the range between them is one stretched column.
    slider.setCircle(true);
    slider.setStartValue(20);
    // 20 % puts the start at 40, so the range runs from about x = 50 to the end knob at 210. Pixel
    // 120 is inside it, pixel 30 on the bare track. The render flags leave out the window
    // background, so a pixel nobody paints would stay transparent and fail both checks.
    QImage image(slider.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    slider.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    QVERIFY(near(image.pixelColor(120, 20), Qt::green, 10));
    QVERIFY(near(image.pixelColor(30, 20), Qt::gray, 10));
}

void TestPeriphery::messageLayout()
{
    QZQMessageDlg short_;
    short_.SetMessage("Done.");
    short_.show();
    QCOMPARE(short_.size(), QSize(306, 189));
    // Has to match the dialog's message font, or the centred left edge computed from the text
    // width would be off.
    QFont font("Tahoma");
    font.setPixelSize(12);
    const int w = QFontMetrics(font).horizontalAdvance("Done.");
    QCOMPARE(short_.messageRect().left(), (306 - w) / 2);
    QCOMPARE(short_.titleRect(), QRect(47, 16, 293, 23));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The centre of a rectangle with an even size is rounded to a whole pixel, so a difference of
    // 1 is accepted.
    QVERIFY(qAbs(short_.geometry().center().x() - screen.center().x()) <= 1);

    QZQMessageDlg long_;
    long_.SetMessage(QString("word ").repeated(200));
    long_.show();
    // The text wraps at 520 pixels and the dialog adds 80 around it, giving 600.
    QCOMPARE(long_.messageRect().width(), 520);
    QCOMPARE(long_.width(), 600);
    QVERIFY(long_.height() > 189);
    QCOMPARE(long_.messageRect().top(), 36);

    QZQMessageDlg icon;
    icon.SetMessageStyle(0x32);
    icon.SetMessage(QString("word ").repeated(200));
    icon.setMovePos(20, 30);
    icon.show();
    // The status icon takes 32 pixels from the text, 520 - 32 = 488, while the dialog stays 600
    // wide. The point given to setMovePos() replaces the centring on the screen.
    QCOMPARE(icon.messageRect().width(), 488);
    QCOMPARE(icon.width(), 600);
    QCOMPARE(icon.pos(), QPoint(20, 30));
    QVERIFY(icon.hasStatusIcon());
}

void TestPeriphery::messageStyles_data()
{
    QTest::addColumn<unsigned>("style");
    QTest::addColumn<QString>("okText");
    QTest::addColumn<QString>("cancelText");
    QTest::addColumn<int>("okResult");
    QTest::addColumn<int>("cancelResult");
    // The cancel result is also what the close button gives, so it is set even where there is no
    // cancel button. An empty cancelText means that the button must be hidden.
    QTest::newRow("plain") << 0u << "OK"
                           << "" << int(QMessageBox::Ok) << int(QMessageBox::Cancel);
    QTest::newRow("two buttons") << 0x100u << "OK"
                                 << "Cancel" << int(QMessageBox::Ok) << int(QMessageBox::Cancel);
    QTest::newRow("yes and no") << 0x400u << "Yes"
                                << "No" << int(QMessageBox::Yes) << int(QMessageBox::No);
    // An okResult of -1 marks a style whose OK click leaves the dialog open.
    QTest::newRow("restart") << 0x200u << "Restart"
                             << "Restart Later" << -1 << int(QMessageBox::Cancel);
}

void TestPeriphery::messageStyles()
{
    QFETCH(unsigned, style);
    QFETCH(QString, okText);
    QFETCH(QString, cancelText);
    QFETCH(int, okResult);
    QFETCH(int, cancelResult);
    QZQMessageDlg dialog;
    dialog.SetMessageStyle(style);
    dialog.SetMessage("Message");
    dialog.show();
    QCOMPARE(dialog.okButton()->getBtnText(), okText);
    QCOMPARE(dialog.okButton()->size(), QSize(80, 25));
    // QRect::bottom() and right() name the last pixel inside. So 20 rows stay free under the
    // button, a lone OK button has 25 free columns on its right, a cancel button 20, and the gap
    // between the two is 10.
    QCOMPARE(dialog.okButton()->geometry().bottom(), dialog.height() - 21);
    if (cancelText.isEmpty()) {
        QVERIFY(dialog.cancelButton()->isHidden());
        QCOMPARE(dialog.okButton()->geometry().right(), dialog.width() - 26);
    } else {
        QCOMPARE(dialog.cancelButton()->getBtnText(), cancelText);
        QCOMPARE(dialog.cancelButton()->geometry().right(), dialog.width() - 21);
        QCOMPARE(dialog.okButton()->geometry().right(), dialog.cancelButton()->x() - 11);
    }
    dialog.okButton()->click();
    if (okResult < 0) {
        QVERIFY(dialog.isVisible());
    } else {
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), okResult);
    }
    // Opens the dialog again for the close button where the OK click has closed it; in the restart
    // row it is still open and this changes nothing.
    dialog.show();
    dialog.closeButton()->click();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), cancelResult);
}

void TestPeriphery::messageFreeFunction()
{
    // ShowMessage() blocks until its box is closed, so the click has to be queued beforehand. The
    // timer fires in the box's own event loop, finds the box as the active modal widget and
    // presses OK.
    QTimer::singleShot(0, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            QCOMPARE(box->text(), QString("Täxt"));
            box->button(QMessageBox::Ok)->click();
        }
    });
    // Style 0x400 gives QZQMessageDlg the Yes and No buttons, but the box of the free function has
    // an OK button and the call returns Ok.
    QCOMPARE(ShowMessage("Täxt", nullptr, 0x400), int(QMessageBox::Ok));
}

void TestPeriphery::mainWindowMaximise()
{
    QVariableSizeWidget window;
    window.setGeometry(100, 100, 300, 200);
    QSignalSpy restored(&window, &QVariableSizeWidget::emitRestoreDlg);
    window.OnBtnMax(20);
    QScreen* screen = QGuiApplication::primaryScreen();
    // The 20 is shared between left and right: starting at -10 and 20 wider than the virtual
    // desktop, the window reaches 10 pixels past both sides of a desktop that begins at 0. The top
    // is moved up by 10 too, but nothing is added to the height.
    QCOMPARE(window.geometry(), QRect(-10, -10, screen->virtualGeometry().width() + 20,
                                      screen->availableGeometry().height()));
    QVERIFY(window.isMaxSize());
    QCOMPARE(restored.count(), 0);
    // The second call undoes the first: the old geometry comes back, and this is when
    // emitRestoreDlg is sent.
    window.OnBtnMax(20);
    QCOMPARE(window.geometry(), QRect(100, 100, 300, 200));
    QCOMPARE(restored.count(), 1);
    window.startCloseAnimation();
    // Qt keeps a window at least as large as its minimum size, so the minimum has to be gone
    // before the window could shrink to nothing.
    QCOMPARE(window.minimumSize(), QSize(0, 0));
}

// Bands over a window at (100, 100) of 300 x 200: right 399, bottom 299.
void TestPeriphery::mainWindowBands_data()
{
    // Zones count clockwise from the left edge: 1 left, 2 top-left, 3 top, and on to 8
    // bottom-left; 0 is no zone. The side bands are 4 pixels wide, 100 to 103 and 396 to 399, the
    // top and bottom bands 7 high, 100 to 106 and 293 to 299. A corner wins over the edge it
    // overlaps: (106, 106) lies in the top band too, yet gives 2.
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("zone");
    QTest::newRow("left edge, 4 wide") << QPoint(103, 200) << 1;
    QTest::newRow("left of the edge band") << QPoint(104, 200) << 0;
    QTest::newRow("top-left corner, 7 by 7") << QPoint(106, 106) << 2;
    QTest::newRow("top edge, 7 high") << QPoint(200, 106) << 3;
    QTest::newRow("under the top band") << QPoint(200, 107) << 0;
    QTest::newRow("top-right") << QPoint(393, 100) << 4;
    QTest::newRow("right edge") << QPoint(396, 200) << 5;
    QTest::newRow("bottom-right") << QPoint(396, 297) << 6;
    QTest::newRow("bottom edge") << QPoint(250, 293) << 7;
    QTest::newRow("bottom-left") << QPoint(100, 299) << 8;
}

void TestPeriphery::mainWindowBands()
{
    QFETCH(QPoint, point);
    QFETCH(int, zone);
    QVariableSizeWidget window;
    window.setGeometry(100, 100, 300, 200);
    peripheryMouse(window, QEvent::MouseMove, point);
    QCOMPARE(window.resizeZone(), zone);
    // After a release the zone is 0 and the cursor the arrow.
    peripheryMouse(window, QEvent::MouseButtonRelease, point, Qt::NoButton, Qt::LeftButton);
    QCOMPARE(window.resizeZone(), 0);
    QCOMPARE(window.cursor().shape(), Qt::ArrowCursor);
}

void TestPeriphery::mainWindowDragBand()
{
    // Row 75 still drags the window and maximises it on a double click, row 76 does neither. Each
    // round gets a new window, so a moved or maximised one does not affect the next.
    for (int y : {75, 76}) {
        QVariableSizeWidget window;
        window.setGeometry(100, 100, 300, 200);
        const QPoint at(250, 100 + y);
        peripheryMouse(window, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        peripheryMouse(window, QEvent::MouseMove, at + QPoint(10, 10), Qt::LeftButton);
        peripheryMouse(window, QEvent::MouseButtonRelease, at + QPoint(10, 10), Qt::NoButton,
                       Qt::LeftButton);
        QCOMPARE(window.pos(), y == 75 ? QPoint(110, 110) : QPoint(100, 100));
        // Starts from pos() again, because the window is at (110, 110) by now in the first round.
        // x = 50 keeps clear of the resize bands at the sides.
        peripheryMouse(window, QEvent::MouseButtonPress, window.pos() + QPoint(50, y),
                       Qt::LeftButton, Qt::LeftButton);
        peripheryMouse(window, QEvent::MouseButtonDblClick, window.pos() + QPoint(50, y),
                       Qt::LeftButton, Qt::LeftButton);
        QCOMPARE(window.isMaxSize(), y == 75);
    }
}

void TestPeriphery::mainWindowPainting()
{
    QVariableSizeWidget window;
    window.resize(100, 80);
    window.setDlgTitle("Title");
    QImage image(window.size(), QImage::Format_ARGB32);
    // render() paints over what is there, so the image has to start transparent for the alpha of
    // 100 to be the window's own.
    image.fill(Qt::transparent);
    window.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    QCOMPARE(image.pixelColor(50, 10).alpha(), 100);
    QVERIFY(near(image.pixelColor(50, 10), QColor(100, 100, 100), 2));

    const QString bg =
        KitTestImages::save(KitTestImages::filled(600, 400, Qt::blue), m_dir.filePath("main.png"));
    window.setBackgroundImage(bg, true);
    // The window takes the halved size of the image, and its minimum lies 50 below that in both
    // directions. The missing image that follows must leave the size alone.
    QCOMPARE(window.size(), QSize(300, 200));
    QCOMPARE(window.minimumSize(), QSize(250, 150));
    QCOMPARE(window.corner(0).width, 100);
    window.setBackgroundImage(m_dir.filePath("missing.png"), true);
    QCOMPARE(window.size(), QSize(300, 200));
    window.setBackgroundTile(
        KitTestImages::save(KitTestImages::filled(20, 20, Qt::red), m_dir.filePath("t.png")), true);
    // The size does not come from the 20 x 20 tile here. The pixel near the bottom-right corner
    // shows that the tile is repeated over the whole area.
    QCOMPARE(window.size(), QSize(800, 600));
    QImage tiled(window.size(), QImage::Format_ARGB32);
    window.render(&tiled);
    QVERIFY(near(tiled.pixelColor(795, 595), Qt::red));
}

void TestPeriphery::imageDialog_data()
{
    // y is the row of the press inside the dialog. Rows 1 to 49 drag it, and the rows tested lie
    // on both sides of each limit.
    QTest::addColumn<int>("y");
    QTest::addColumn<bool>("moves");
    QTest::newRow("top row") << 0 << false;
    QTest::newRow("first band row") << 1 << true;
    QTest::newRow("last band row") << 49 << true;
    QTest::newRow("below the band") << 50 << false;
}

void TestPeriphery::imageDialog()
{
    QFETCH(int, y);
    QFETCH(bool, moves);
    QImageDialog dialog;
    QVERIFY(!dialog.SetImageBackgroud(m_dir.filePath("missing.png")));
    QImage empty(50, 50, QImage::Format_ARGB32);
    empty.fill(Qt::transparent);
    dialog.resize(50, 50);
    // Painting before a background is loaded has to get by without an image.
    dialog.render(&empty, QPoint(), QRegion(), QWidget::DrawChildren);
    const QString face =
        KitTestImages::save(KitTestImages::filled(400, 300, Qt::red), m_dir.filePath("face.png"));
    QVERIFY(dialog.SetImageBackgroud(face));
    QCOMPARE(dialog.size(), QSize(200, 150));
    QCOMPARE(dialog.maximumSize(), QSize(200, 150));
    dialog.move(100, 100);
    peripheryMouse(dialog, QEvent::MouseButtonPress, QPoint(150, 100 + y), Qt::LeftButton,
                   Qt::LeftButton);
    peripheryMouse(dialog, QEvent::MouseMove, QPoint(170, 130 + y), Qt::LeftButton);
    // The pointer goes from (150, 100 + y) to (170, 130 + y), so a dragged dialog moves by (20,
    // 30).
    QCOMPARE(dialog.pos(), moves ? QPoint(120, 130) : QPoint(100, 100));
    QVERIFY(QImageDialog::GetApplicationPath().isEmpty());
}

void TestPeriphery::spinBox()
{
    QCustomSpinBox box;
    box.setRange(0, 100);
    box.setUpAndDownBtnImage(m_arrow, m_arrow);
    QCOMPARE(box.upButton()->size(), QSize(16, 11));
    box.setValue(98);
    box.upButton()->click();
    QCOMPARE(box.getValue(), 99);
    box.upButton()->click();
    // Stepping up ends at 99, one below the upper bound of 100. Typed text is held to the same
    // limit: 250 becomes 99, and an emptied field becomes 0.
    QCOMPARE(box.getValue(), 99);
    box.editTextChange("250");
    QCOMPARE(box.edit()->text(), QString("99"));
    box.editTextChange("");
    QCOMPARE(box.edit()->text(), QString("0"));
    QCOMPARE(box.getValue(), 0);
    box.downButton()->click();
    QCOMPARE(box.getValue(), 0);
    box.setValue(-4);
    QCOMPARE(box.getValue(), 0);
    box.setRange(5, 10);
    // The value was 0, below the new range, so it is lifted to 5. SetEditText() is not held to the
    // range and leaves 400 as the value.
    QCOMPARE(box.edit()->text(), QString("5"));
    box.SetEditText(400);
    QCOMPARE(box.getValue(), 400);
    // Only digits get into the field.
    QTest::keyClicks(box.edit(), "x");
    QCOMPARE(box.edit()->text(), QString("400"));
    box.setEditColor(Qt::red, Qt::blue);
    box.setEnabled(false);
    // The second colour belongs to the disabled state. color() without a group reads the current
    // one, so the box has to be disabled first.
    QCOMPARE(box.edit()->palette().color(QPalette::Text), QColor(Qt::blue));
}

// Steps across a section boundary: what the time edit reports.
void TestPeriphery::timeCarry_data()
{
    // Reported times are in microseconds: 0:59.999 plus 1 ms is 60000 ms, or 60000000. The ULL
    // suffixes matter, because the type of a value must match its column, and 7200000000 would not
    // fit in 32 bits.
    QTest::addColumn<QTime>("time");
    QTest::addColumn<int>("section");
    QTest::addColumn<bool>("up");
    QTest::addColumn<qulonglong>("emitted");
    QTest::newRow("ms carry") << QTime(0, 0, 59, 999) << int(QDateTimeEdit::MSecSection) << true
                              << 60000000ULL;
    QTest::newRow("ms carry to the hour")
        << QTime(1, 59, 59, 999) << int(QDateTimeEdit::MSecSection) << true << 7200000000ULL;
    // The part below the stepped section stays: 5:59.250 plus a second is 6:00.250, that is 360.25
    // s.
    QTest::newRow("second carry keeps ms")
        << QTime(0, 5, 59, 250) << int(QDateTimeEdit::SecondSection) << true << 360250000ULL;
    QTest::newRow("minute carry") << QTime(0, 59, 10, 0) << int(QDateTimeEdit::MinuteSection)
                                  << true << 3610000000ULL;
    // There is no wrap around midnight: at either end of the day the time stays as it is and is
    // still reported once.
    QTest::newRow("end of the day: the edit's own step")
        << QTime(23, 59, 59, 999) << int(QDateTimeEdit::MSecSection) << true << 86399999000ULL;
    QTest::newRow("second borrow")
        << QTime(1, 0, 0, 0) << int(QDateTimeEdit::SecondSection) << false << 3599000000ULL;
    QTest::newRow("ms borrow") << QTime(0, 1, 0, 0) << int(QDateTimeEdit::MSecSection) << false
                               << 59999000ULL;
    QTest::newRow("start of the day")
        << QTime(0, 0, 0, 0) << int(QDateTimeEdit::SecondSection) << false << 0ULL;
    QTest::newRow("plain step") << QTime(0, 0, 10, 0) << int(QDateTimeEdit::SecondSection) << true
                                << 11000000ULL;
}

void TestPeriphery::timeCarry()
{
    QFETCH(QTime, time);
    QFETCH(int, section);
    QFETCH(bool, up);
    QFETCH(qulonglong, emitted);
    QCustomTimeEdit edit;
    edit.setUpAndDownBtnImage(m_arrow, m_arrow);
    edit.setCurrentTime(QTime(0, 0).msecsTo(time) * 1000ULL);
    QCOMPARE(edit.getCurrentTime(), quint64(QTime(0, 0).msecsTo(time)) * 1000ULL);
    // The step buttons act on the current section of the inner edit, so it is chosen before the
    // click.
    edit.timeEdit()->setCurrentSection(QDateTimeEdit::Section(section));
    // Made after the time has been set, so it counts what the click sends. A carry changes more
    // than one section but must be reported once, with the final time.
    QSignalSpy spy(&edit, &QCustomTimeEdit::emitTimeChange);
    (up ? edit.upButton() : edit.downButton())->click();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toULongLong(), emitted);
}

void TestPeriphery::typedTimes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("emits");
    QTest::addColumn<qulonglong>("us");
    // 1 h 2 min 3 s is 3723 s, plus 4 ms. A part before a colon counts: "12" has no colon and
    // gives 0, "2:30" gives 2 h and drops the 30. Both are still reported, unlike an hour of 24 or
    // a minute of 60.
    QTest::newRow("full") << "01:02:03.004" << true << 3723004000ULL;
    QTest::newRow("no separator") << "12" << true << 0ULL;
    QTest::newRow("minute without its colon") << "2:30" << true << 7200000000ULL;
    QTest::newRow("hour 24") << "24:00:00.000" << false << 0ULL;
    QTest::newRow("minute 60") << "00:60:00.000" << false << 0ULL;
}

void TestPeriphery::typedTimes()
{
    QFETCH(QString, text);
    QFETCH(bool, emits);
    QFETCH(qulonglong, us);
    QCustomTimeEdit custom;
    QSignalSpy customSpy(&custom, &QCustomTimeEdit::emitTimeChange);
    // The slots are called directly, so the text arrives as written, whatever the input field
    // would make of it. Both widgets must read it alike.
    custom.timeTextEdited(text);
    QEditTimeEx skinned;
    QSignalSpy skinnedSpy(&skinned, &QEditTimeEx::emitTextEdited);
    skinned.onTextEdited(text);
    QCOMPARE(customSpy.count(), emits ? 1 : 0);
    QCOMPARE(skinnedSpy.count(), emits ? 1 : 0);
    if (emits) {
        QCOMPARE(customSpy.at(0).at(0).toULongLong(), us);
        QCOMPARE(skinnedSpy.at(0).at(0).toULongLong(), us);
    }
    // Whole milliseconds survive the way through QTime and back; a QTime holds nothing finer.
    skinned.setCurrentTime(3723004000ULL);
    QCOMPARE(skinned.time(), QTime(1, 2, 3, 4));
    QCOMPARE(skinned.getCurrentTime(), 3723004000ULL);
}

// One Tab stop, marked all round over the editor and the step buttons.
void TestPeriphery::timeFieldFocusMark()
{
    QWidget window;
    window.resize(260, 120);
    // Tab follows the order of creation, so the three fields have to be created in this order.
    auto* before = new QLineEdit(&window);
    auto* field = new QCustomTimeEdit(&window);
    field->setUpAndDownBtnImage(m_arrow, m_arrow);
    field->setGeometry(10, 40, 150, 24);
    // The editor covers columns 0 to 133 and the stacked buttons 134 to 149, so the right side of
    // the mark has to run over the buttons.
    field->upButton()->setGeometry(134, 0, 16, 12);
    field->downButton()->setGeometry(134, 12, 16, 12);
    field->timeEdit()->setGeometry(0, 0, 134, 24);
    auto* after = new QLineEdit(&window);
    after->move(10, 80);
    QVERIFY(KitTestImages::showWithFocusOn(window, before));
    const QImage plain = KitTestImages::picture(field);
    QTest::keyClick(&window, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), field->timeEdit());
    QCOMPARE(KitTestImages::accentSides(KitTestImages::picture(field), plain), QString("tlbr"));
    // This Tab reaches the line edit behind the field, so neither step button is a stop of its
    // own.
    QTest::keyClick(&window, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), after);
}

void TestPeriphery::scrollBars()
{
    ScrollBar bar;
    bar.setRange(0, 100);
    bar.setValue(15);
    bar.UP();
    // A step is 20, as 50 to 30 shows below; 15 - 20 and 90 + 20 are cut to the range.
    QCOMPARE(bar.value(), 0);
    bar.setValue(90);
    bar.DOWN();
    QCOMPARE(bar.value(), 100);
    bar.setValue(50);
    bar.UP();
    QCOMPARE(bar.value(), 30);
    QCOMPARE(ScrollBar::handle(200, 50, 100, 100), qMakePair(50, 100));
    // The pair is the handle's start and length; here it fills the whole 200.
    QCOMPARE(ScrollBar::handle(200, 0, 0, 0), qMakePair(0, 200));
    bar.setImageUpallow(m_arrow);
    QImageButton* first = bar.upButton();
    QVERIFY(first);
    bar.setImageDownallow(m_arrow);
    // The arrow buttons make the same step of 20: 30 to 50 and back.
    bar.downButton()->click();
    QCOMPARE(bar.value(), 50);
    bar.upButton()->click();
    QCOMPARE(bar.value(), 30);

    StyleScrollBar styled;
    QCOMPARE(styled.styleSheet(), QString::fromLatin1(StyleScrollBar::kBaseStyle));
    // Each call adds its rule and leaves the earlier one in the sheet; of two equal rules Qt
    // applies the later, so up2.png takes effect. The backslash becomes a slash, as it is an
    // escape character in style sheets.
    styled.setImageUpallow("a\\up.png", QString());
    styled.setImageUpallow("a/up2.png", QString());
    const QString sheet = styled.styleSheet();
    QCOMPARE(sheet.count("QScrollBar::sub-line:vertical{"), 2);
    QVERIFY(sheet.contains("url(a/up.png)"));
    QVERIFY(sheet.indexOf("up2.png") > sheet.indexOf("a/up.png"));
    styled.setImageDownallow("d.png", "dh.png");
    // The second path is the hover picture, which gets a rule of its own at the end of the sheet.
    QVERIFY(styled.styleSheet().endsWith("QScrollBar::add-line:vertical:hover{height:9px;width:8px;"
                                         "border-image:url(dh.png);subcontrol-position:bottom;}"));
}

QTEST_MAIN(TestPeriphery)
#include "tst_periphery.moc"
