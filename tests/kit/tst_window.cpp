#include "CompositingWatch.h"
#include "KitTestImages.h"
#include "NativeWindow.h"
#include "QBaseDrawGeometry.h"
#include "QDialogColseAnimation.h"
#include "QZQDialog.h"
#include "QZQMainWindow.h"
#include "QZQWidget.h"
#include "TestMedia.h"
#include "ZqMacosInterface.h"

#include <QAbstractNativeEventFilter>
#include <QDialog>
#include <QGuiApplication>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QVector>
#include <QX11Info>
#include <QtTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

using namespace KitTestImages;
namespace G = QBaseDrawGeometry;

class CountingDialog : public QZQDialog
{
public:
    using QZQDialog::QZQDialog;
    void resetControlLocation() override
    {
        ++placed;
        if (!painted)
            placedBeforePaint = true;
    }
    int placed = 0;
    bool painted = false;
    bool placedBeforePaint = false;

protected:
    void paintEvent(QPaintEvent* e) override
    {
        painted = true;
        QZQDialog::paintEvent(e);
    }
};

// A translucent frameless dialog with a 12-pixel shadow band around a 176x126 panel.
static void translucentWithBand(QZQDialog& dialog)
{
    dialog.setAttribute(Qt::WA_TranslucentBackground);
    dialog.setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    dialog.setBackgrounColor(QColor(44, 36, 64));
    dialog.setTransparentW(12);
    dialog.setGeometry(50, 50, 200, 150);
}

static void sendMouse(QWidget* w, QEvent::Type type, QPoint local, Qt::MouseButton button,
                      Qt::MouseButtons buttons)
{
    const QPointF global = w->mapToGlobal(local);
    QMouseEvent e(type, QPointF(local), QPointF(local), global, button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

class TestWindow : public QObject
{
    Q_OBJECT
private slots:
    void hitTest_data();
    void hitTest();
    void resizeStopsAtLimits_data();
    void resizeStopsAtLimits();
    void cornerMovesOneEdgeAtItsLimit();
    void maximisedPutsMarginsOffScreen();
    void dropKeepsBandAboveBottom_data();
    void dropKeepsBandAboveBottom();
    void centring_data();
    void centring();

    void classesAndKinds();
    void mainWindowHandsOnToQMainWindow();
    void shadowBandWithoutCompositing();
    void shadowBandFollowsCompositor();
    void fillColourWithoutBackground();
    void backgroundImageSizesWindow();
    void nineGridBackgroundKeepsCorners();
    void placesControlsOnShowAndResize();
    void dragsOnlyInsideTopBand_data();
    void dragsOnlyInsideTopBand();
    void edgeCursorAndChildren();
    void fixedDialogNeitherResizesNorMaximises();
    void edgeDragResizes();
    void doubleClickMaximisesAndRestores();
    void releaseLowMovesWindowUp();
    void titleDrawnInItsBand();
    void logoCentredOnce();
    void centerDlgAvoidsScreenEdge();
    void childWidgetSwallowsDoubleClick();
    void nativeOriginOfUncreatedWindow();
    void fadeClosesWindow();
    void reclaimsActivationPassedToGoneDialog();
    void wrongRecordOfPlacePutRight();
    void vanishedForeignWindowNotLogged();
};

void TestWindow::hitTest_data()
{
    QTest::addColumn<int>("policy");
    QTest::addColumn<int>("margin");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("state");
    // Window (100, 100) .. (499, 399), stretch width 4.
    QTest::newRow("left") << 3 << 0 << QPoint(100, 200) << int(G::Left);
    QTest::newRow("left zone inner edge") << 3 << 0 << QPoint(104, 200) << int(G::Left);
    QTest::newRow("past left zone") << 3 << 0 << QPoint(105, 200) << int(G::None);
    QTest::newRow("top-left") << 3 << 0 << QPoint(102, 102) << int(G::TopLeft);
    QTest::newRow("top") << 3 << 0 << QPoint(300, 100) << int(G::Top);
    QTest::newRow("top-right") << 3 << 0 << QPoint(497, 101) << int(G::TopRight);
    QTest::newRow("right") << 3 << 0 << QPoint(499, 200) << int(G::Right);
    QTest::newRow("bottom-right") << 3 << 0 << QPoint(498, 399) << int(G::BottomRight);
    QTest::newRow("bottom") << 3 << 0 << QPoint(300, 396) << int(G::Bottom);
    QTest::newRow("bottom-left") << 3 << 0 << QPoint(101, 398) << int(G::BottomLeft);
    QTest::newRow("inside") << 3 << 0 << QPoint(300, 200) << int(G::None);
    QTest::newRow("no policy") << 0 << 0 << QPoint(100, 200) << int(G::None);
    QTest::newRow("horizontal only, top edge") << 1 << 0 << QPoint(300, 100) << int(G::None);
    QTest::newRow("horizontal only, corner") << 1 << 0 << QPoint(101, 101) << int(G::Left);
    QTest::newRow("vertical only, left edge") << 2 << 0 << QPoint(100, 200) << int(G::None);
    QTest::newRow("shadow is not an edge") << 3 << 8 << QPoint(100, 200) << int(G::None);
    QTest::newRow("edge inside shadow") << 3 << 8 << QPoint(108, 200) << int(G::Left);
    QTest::newRow("bottom corner below its zone")
        << 3 << 8 << QPoint(110, 399) << int(G::BottomLeft);
    QTest::newRow("bottom below its zone") << 3 << 8 << QPoint(300, 399) << int(G::None);
}

void TestWindow::hitTest()
{
    QFETCH(int, policy);
    QFETCH(int, margin);
    QFETCH(QPoint, point);
    QFETCH(int, state);
    const QRect geometry(100, 100, 400, 300);
    QCOMPARE(G::hitTest(geometry, point, 4, policy, QMargins(margin, margin, margin, margin)),
             state);
}

void TestWindow::resizeStopsAtLimits_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QRect>("start");
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<QSize>("expected");
    // Minimum 200 x 150, screen width 1920, available height 1040.
    QTest::newRow("shrink to min + 2")
        << int(G::BottomRight) << QRect(100, 100, 203, 300) << QPoint(301, 251) << QSize(202, 152);
    QTest::newRow("no further than min + 2")
        << int(G::BottomRight) << QRect(100, 100, 202, 152) << QPoint(299, 250) << QSize(202, 152);
    QTest::newRow("jump past minimum ignored")
        << int(G::Right) << QRect(100, 100, 400, 300) << QPoint(150, 200) << QSize(400, 300);
    QTest::newRow("grow to screen - 4")
        << int(G::Right) << QRect(0, 100, 400, 300) << QPoint(1915, 200) << QSize(1916, 300);
    QTest::newRow("not past screen - 4")
        << int(G::Right) << QRect(0, 100, 400, 300) << QPoint(1916, 200) << QSize(400, 300);
    QTest::newRow("grow to available height")
        << int(G::Bottom) << QRect(0, 0, 400, 300) << QPoint(200, 1039) << QSize(400, 1040);
    QTest::newRow("not past available height")
        << int(G::Bottom) << QRect(0, 0, 400, 300) << QPoint(200, 1040) << QSize(400, 300);
    QTest::newRow("left edge") << int(G::Left) << QRect(100, 100, 400, 300) << QPoint(50, 200)
                               << QSize(450, 300);
    QTest::newRow("top edge") << int(G::Top) << QRect(100, 100, 400, 300) << QPoint(200, 150)
                              << QSize(400, 250);
}

void TestWindow::resizeStopsAtLimits()
{
    QFETCH(int, state);
    QFETCH(QRect, start);
    QFETCH(QPoint, pointer);
    QFETCH(QSize, expected);
    const QRect next = G::resized(start, state, pointer, QPoint(0, 0), QSize(200, 150), 1920, 1040);
    QCOMPARE(next.size(), expected);
}

void TestWindow::cornerMovesOneEdgeAtItsLimit()
{
    // Width already at its minimum + 2; the height still shrinks.
    const QRect start(100, 100, 202, 300);
    const QRect next = G::resized(start, G::BottomRight, QPoint(250, 300), QPoint(0, 0),
                                  QSize(200, 150), 1920, 1040);
    QCOMPARE(next.width(), 202);
    QCOMPARE(next.bottom(), 300);
    // The grab offset keeps the pointer's distance from the grabbed edge.
    const QPoint grab = G::grabOffset(G::BottomRight, start, QPoint(299, 397), QPoint(0, 0));
    QCOMPARE(grab, QPoint(2, 2));
    QCOMPARE(G::resized(start, G::BottomRight, QPoint(299, 397), grab, QSize(), 1920, 1040), start);
}

void TestWindow::maximisedPutsMarginsOffScreen()
{
    QCOMPARE(G::maximised(1920, QRect(0, 0, 1920, 1040), QMargins(8, 8, 8, 8)),
             QRect(-8, -8, 1936, 1056));
    // A panel above the available area is not covered.
    QCOMPARE(G::maximised(1920, QRect(0, 30, 1920, 1050), QMargins(0, 0, 0, 0)),
             QRect(0, 30, 1920, 1050));
}

void TestWindow::dropKeepsBandAboveBottom_data()
{
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("expected");
    QTest::newRow("too low") << 1010 << 999;
    QTest::newRow("exactly the band") << 999 << 999;
    QTest::newRow("high enough") << 500 << 500;
}

void TestWindow::dropKeepsBandAboveBottom()
{
    QFETCH(int, top);
    QFETCH(int, expected);
    QCOMPARE(G::droppedTop(top, 40, 1039), expected);
}

void TestWindow::centring_data()
{
    QTest::addColumn<QRect>("owner");
    QTest::addColumn<QSize>("dialog");
    QTest::addColumn<QPoint>("expected");
    QTest::newRow("centred") << QRect(100, 100, 400, 300) << QSize(200, 100) << QPoint(200, 200);
    QTest::newRow("both axes clamp")
        << QRect(10, 10, 100, 100) << QSize(300, 300) << QPoint(50, 50);
    QTest::newRow("zero clamps") << QRect(0, 100, 200, 300) << QSize(200, 100) << QPoint(50, 200);
    QTest::newRow("one axis") << QRect(10, 300, 100, 100) << QSize(300, 50) << QPoint(50, 325);
}

void TestWindow::centring()
{
    QFETCH(QRect, owner);
    QFETCH(QSize, dialog);
    QFETCH(QPoint, expected);
    QCOMPARE(G::centred(owner, dialog), expected);
}

void TestWindow::classesAndKinds()
{
    QZQMainWindow main;
    QZQDialog dialog;
    QZQWidget child;
    QVERIFY(qobject_cast<QMainWindow*>(&main));
    QVERIFY(main.inherits("QZQMainWindow"));
    QVERIFY(dialog.inherits("QZQDialog"));
    QVERIFY(child.inherits("QZQWidget"));
    QVERIFY(main.testAttribute(Qt::WA_MouseTracking));
    QVERIFY(dialog.testAttribute(Qt::WA_Hover));
    dialog.setStretchPolicy(QBaseDrawWidget::NoStretch);
    QVERIFY(!dialog.testAttribute(Qt::WA_Hover));
    QCOMPARE(dialog.getBackgrounColor(), QColor(100, 100, 100, 100));
    QVERIFY(!dialog.isMaxSize());
    QCOMPARE(dialog.getTransparentMg(), QMargins());
    dialog.setTransparentW(3, 4, 5, 6);
    QCOMPARE(dialog.getTransparentMg(), QMargins(3, 4, 5, 6));
}

// The main window's events that the mixin leaves go to QMainWindow: a status tip shows in
// the status bar. Dialogs and child frames have no status bar and ignore it.
void TestWindow::mainWindowHandsOnToQMainWindow()
{
    QZQMainWindow main;
    QStatusBar* bar = main.statusBar();
    QStatusTipEvent tip(QStringLiteral("Converting 3 files"));
    QVERIFY(QCoreApplication::sendEvent(&main, &tip));
    QCOMPARE(bar->currentMessage(), QStringLiteral("Converting 3 files"));
    QStatusTipEvent clear{QString()};
    QVERIFY(QCoreApplication::sendEvent(&main, &clear));
    QVERIFY(bar->currentMessage().isEmpty());

    QZQDialog dialog;
    QStatusTipEvent ignored(QStringLiteral("ignored"));
    QVERIFY(!QCoreApplication::sendEvent(&dialog, &ignored));
}

// Without a compositing manager (the test's bare X server) a translucent frameless window
// is cut to its inside: the shadow band shows what lies below, not black. With one, or off
// screen, nothing is cut. On X the screen itself is read back and kept for review.
void TestWindow::shadowBandWithoutCompositing()
{
    QWidget below;
    below.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    below.setAutoFillBackground(true);
    QPalette white = below.palette();
    white.setColor(QPalette::Window, Qt::white);
    below.setPalette(white);
    below.setGeometry(0, 0, 400, 300);

    QZQDialog dialog;
    translucentWithBand(dialog);
    const bool composited = NativeWindow::compositingActive();
    const bool onX = QGuiApplication::platformName() == QLatin1String("xcb");
    if (onX) {
        below.show();
        QVERIFY(QTest::qWaitForWindowExposed(&below));
    }
    dialog.show();
    if (composited) {
        QVERIFY(!dialog.shadowBandCut());
        QVERIFY(dialog.mask().isEmpty());
    } else {
        QVERIFY(dialog.shadowBandCut());
        // The panel inside the band, with the skin's rounded corners.
        QCOMPARE(dialog.mask().boundingRect(), QRect(12, 12, 176, 126));
        QVERIFY(!dialog.mask().contains(QPoint(12, 12)));
        QVERIFY(dialog.mask().contains(QPoint(12, 30)) && dialog.mask().contains(QPoint(30, 12)));
        dialog.resize(240, 160);
        QCOMPARE(dialog.mask().boundingRect(), QRect(12, 12, 216, 136));
        dialog.resize(200, 150);
    }
    // A child frame is never cut.
    QZQWidget child(&dialog);
    child.setTransparentW(5);
    child.fitShadowBand(true);
    QVERIFY(!child.shadowBandCut());
    if (!onX || composited)
        return;
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Painting and reading the screen go through one connection in order, so the read
    // sees both windows drawn.
    below.repaint();
    dialog.repaint();
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0, 0, 0, 400, 300).toImage();
    screen.save(qEnvironmentVariable("VC_BUILD_DIR") + "/kit-shadow-band.png");
    const QPoint origin = dialog.geometry().topLeft();
    QVERIFY(near(screen.pixelColor(origin + QPoint(4, 4)), Qt::white, 8)); // band: what lies below
    QVERIFY(near(screen.pixelColor(origin + QPoint(100, 75)), QColor(44, 36, 64),
                 12)); // inside: the window
}

// A compositing manager that starts draws the band again (nothing cut); one that ends cuts
// it again, without the window being shown anew.
void TestWindow::shadowBandFollowsCompositor()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server");
    QVERIFY(!NativeWindow::compositingActive());
    QZQDialog dialog;
    translucentWithBand(dialog);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(dialog.shadowBandCut());

    QSignalSpy changed(CompositingWatch::instance(), &CompositingWatch::activeChanged);
    QProcess manager;
    manager.start("xcompmgr", QStringList());
    QVERIFY2(manager.waitForStarted(TestMedia::childWaitMs(30000)),
             "xcompmgr (Debian package xcompmgr) is needed");
    QTRY_VERIFY_WITH_TIMEOUT(NativeWindow::compositingActive(), 60000);
    QVERIFY(!dialog.shadowBandCut());
    QVERIFY(dialog.mask().isEmpty());

    manager.terminate();
    QVERIFY(manager.waitForFinished(TestMedia::childWaitMs(60000)));
    QTRY_VERIFY_WITH_TIMEOUT(!NativeWindow::compositingActive(), 60000);
    QVERIFY(dialog.shadowBandCut());
    QCOMPARE(changed.count(), 2);
}

void TestWindow::fillColourWithoutBackground()
{
    QZQDialog dialog;
    dialog.resize(60, 40);
    dialog.setBackgrounColor(QColor(10, 200, 30));
    const QImage shot = dialog.grab().toImage();
    QVERIFY(near(shot.pixelColor(30, 20), QColor(10, 200, 30)));
    QVERIFY(near(shot.pixelColor(0, 0), QColor(10, 200, 30)));
}

void TestWindow::backgroundImageSizesWindow()
{
    QZQDialog dialog;
    dialog.setBackgroundImage(filled(120, 80, Qt::red), false);
    QCOMPARE(dialog.size(), QSize(60, 40));
    QCOMPARE(dialog.minimumSize(), QSize(0, 0));
    dialog.setBackgroundImage(filled(200, 100, Qt::red), true);
    QCOMPARE(dialog.size(), QSize(100, 50));
    QCOMPARE(dialog.minimumSize(), QSize(100, 50));
    // A missing file changes nothing.
    dialog.setBackgroundImage(QStringLiteral("/nonexistent/bg.png"), false);
    QCOMPARE(dialog.size(), QSize(100, 50));
}

void TestWindow::nineGridBackgroundKeepsCorners()
{
    // 60 x 60 logical image: red outer 20-pixel band, green centre.
    QImage image = filled(120, 120, Qt::red);
    {
        QPainter p(&image);
        p.fillRect(40, 40, 40, 40, Qt::green);
    }
    QZQWidget widget;
    widget.setBackgroundImage(image, true);
    widget.setGridViewInfo(rectSize(20, 20), rectSize(20, 20), rectSize(20, 20), rectSize(20, 20));
    widget.resize(300, 200);
    const QImage shot = widget.grab().toImage();
    QVERIFY(near(shot.pixelColor(10, 10), Qt::red));
    QVERIFY(near(shot.pixelColor(290, 190), Qt::red));
    QVERIFY(near(shot.pixelColor(150, 10), Qt::red));
    QVERIFY(near(shot.pixelColor(150, 100), Qt::green));
    QVERIFY(near(shot.pixelColor(25, 25), Qt::green));
}

void TestWindow::placesControlsOnShowAndResize()
{
    CountingDialog dialog;
    dialog.resize(200, 100);
    dialog.placed = 0;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(dialog.placed >= 1);
    QVERIFY(dialog.placedBeforePaint);
    const int before = dialog.placed;
    dialog.resize(300, 150);
    QCOMPARE(dialog.placed, before + 1);
}

void TestWindow::dragsOnlyInsideTopBand_data()
{
    QTest::addColumn<int>("pressY");
    QTest::addColumn<bool>("moves");
    QTest::newRow("39 below the top") << 39 << true;
    QTest::newRow("40 below the top") << 40 << false;
}

void TestWindow::dragsOnlyInsideTopBand()
{
    QFETCH(int, pressY);
    QFETCH(bool, moves);
    QZQDialog dialog;
    dialog.setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    dialog.setGeometry(200, 200, 300, 200);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QPoint start = dialog.pos();
    sendMouse(&dialog, QEvent::MouseButtonPress, QPoint(100, pressY), Qt::LeftButton,
              Qt::LeftButton);
    sendMouse(&dialog, QEvent::MouseMove, QPoint(130, pressY + 20), Qt::NoButton, Qt::LeftButton);
    sendMouse(&dialog, QEvent::MouseButtonRelease, QPoint(130, pressY + 20), Qt::LeftButton,
              Qt::NoButton);
    QCOMPARE(dialog.pos(), moves ? start + QPoint(30, 20) : start);
    // The window system has the window there too, and a second drag starts from it.
    QTRY_COMPARE(ZqMacosInterface::getWindowPos(&dialog), dialog.pos());
    const QPoint second = dialog.pos();
    sendMouse(&dialog, QEvent::MouseButtonPress, QPoint(50, 10), Qt::LeftButton, Qt::LeftButton);
    sendMouse(&dialog, QEvent::MouseMove, QPoint(40, 15), Qt::NoButton, Qt::LeftButton);
    sendMouse(&dialog, QEvent::MouseButtonRelease, QPoint(40, 15), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(dialog.pos(), second + QPoint(-10, 5));
    QTRY_COMPARE(ZqMacosInterface::getWindowPos(&dialog), second + QPoint(-10, 5));
}

void TestWindow::edgeCursorAndChildren()
{
    QZQDialog dialog;
    dialog.setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    dialog.setGeometry(200, 200, 300, 200);
    auto* child = new QPushButton(&dialog);
    child->setGeometry(0, 80, 40, 40);
    auto* central = new QWidget(&dialog);
    central->setObjectName(QStringLiteral("centralWidget"));
    central->setGeometry(100, 0, 100, 200);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    sendMouse(&dialog, QEvent::MouseMove, QPoint(1, 30), Qt::NoButton, Qt::NoButton);
    QCOMPARE(dialog.cursorAndState(), int(QBaseDrawWidget::CursorLeft));
    QCOMPARE(dialog.cursor().shape(), Qt::SizeHorCursor);
    // Over a child control the normal cursor comes back.
    sendMouse(&dialog, QEvent::MouseMove, QPoint(1, 100), Qt::NoButton, Qt::NoButton);
    QCOMPARE(dialog.cursor().shape(), Qt::ArrowCursor);
    // The child named "centralWidget" counts as the window itself.
    sendMouse(&dialog, QEvent::MouseMove, QPoint(150, 198), Qt::NoButton, Qt::NoButton);
    QCOMPARE(dialog.cursor().shape(), Qt::SizeVerCursor);
    sendMouse(&dialog, QEvent::MouseMove, QPoint(298, 198), Qt::NoButton, Qt::NoButton);
    QCOMPARE(dialog.cursor().shape(), Qt::SizeFDiagCursor);
    sendMouse(&dialog, QEvent::MouseMove, QPoint(60, 60), Qt::NoButton, Qt::NoButton);
    QCOMPARE(dialog.cursorAndState(), 0);
    QCOMPARE(dialog.cursor().shape(), Qt::ArrowCursor);
}

void TestWindow::fixedDialogNeitherResizesNorMaximises()
{
    QZQDialog dialog;
    dialog.setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    dialog.setGeometry(200, 200, 300, 200);
    dialog.setStretchPolicy(QBaseDrawWidget::NoStretch);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    sendMouse(&dialog, QEvent::MouseMove, QPoint(1, 100), Qt::NoButton, Qt::NoButton);
    QCOMPARE(dialog.cursorAndState(), 0);
    sendMouse(&dialog, QEvent::MouseButtonDblClick, QPoint(100, 10), Qt::LeftButton,
              Qt::LeftButton);
    QVERIFY(!dialog.isMaxSize());
    QCOMPARE(dialog.geometry(), QRect(200, 200, 300, 200));
    // It still drags by its top band.
    sendMouse(&dialog, QEvent::MouseButtonPress, QPoint(1, 10), Qt::LeftButton, Qt::LeftButton);
    sendMouse(&dialog, QEvent::MouseMove, QPoint(11, 20), Qt::NoButton, Qt::LeftButton);
    sendMouse(&dialog, QEvent::MouseButtonRelease, QPoint(11, 20), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(dialog.geometry(), QRect(210, 210, 300, 200));
}

void TestWindow::edgeDragResizes()
{
    QZQDialog dialog;
    dialog.setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    dialog.setGeometry(200, 200, 300, 200);
    dialog.setMinimumSize(100, 100);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    sendMouse(&dialog, QEvent::MouseMove, QPoint(298, 100), Qt::NoButton, Qt::NoButton);
    QCOMPARE(dialog.cursorAndState(), int(QBaseDrawWidget::CursorRight));
    sendMouse(&dialog, QEvent::MouseButtonPress, QPoint(298, 100), Qt::LeftButton, Qt::LeftButton);
    sendMouse(&dialog, QEvent::MouseMove, QPoint(348, 120), Qt::NoButton, Qt::LeftButton);
    sendMouse(&dialog, QEvent::MouseButtonRelease, QPoint(348, 120), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(dialog.geometry(), QRect(200, 200, 350, 200));
}

void TestWindow::doubleClickMaximisesAndRestores()
{
    QZQMainWindow window;
    window.setWindowFlags(Qt::FramelessWindowHint);
    window.setTransparentW(8, 8, 8, 8);
    window.setGeometry(100, 100, 400, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect available = screen->availableGeometry();
    sendMouse(&window, QEvent::MouseButtonDblClick, QPoint(200, 150), Qt::LeftButton,
              Qt::LeftButton);
    QVERIFY(window.isMaxSize());
    QCOMPARE(window.geometry(), QRect(-8, available.top() - 8, screen->geometry().width() + 16,
                                      available.height() + 16));
    // While maximised it neither drags nor changes its cursor.
    sendMouse(&window, QEvent::MouseMove, QPoint(8, 300), Qt::NoButton, Qt::NoButton);
    QCOMPARE(window.cursorAndState(), 0);
    sendMouse(&window, QEvent::MouseButtonDblClick, QPoint(200, 150), Qt::LeftButton,
              Qt::LeftButton);
    QVERIFY(!window.isMaxSize());
    QCOMPARE(window.geometry(), QRect(100, 100, 400, 300));
}

void TestWindow::releaseLowMovesWindowUp()
{
    QZQDialog dialog;
    dialog.setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    dialog.setGeometry(100, available.bottom() - 10, 300, 200);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    sendMouse(&dialog, QEvent::MouseButtonPress, QPoint(10, 5), Qt::LeftButton, Qt::LeftButton);
    sendMouse(&dialog, QEvent::MouseButtonRelease, QPoint(10, 5), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(dialog.y(), available.bottom() - 40);
    // A correction replaces the band height.
    dialog.setMoveChangeCorrect(15);
    dialog.move(100, available.bottom() - 5);
    sendMouse(&dialog, QEvent::MouseButtonRelease, QPoint(10, 5), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(dialog.y(), available.bottom() - 15);
}

static int inkRows(const QImage& shot, int fromY, int toY, const QColor& background)
{
    int rows = 0;
    for (int y = fromY; y <= toY; ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            if (!near(shot.pixelColor(x, y), background, 40)) {
                ++rows;
                break;
            }
        }
    }
    return rows;
}

void TestWindow::titleDrawnInItsBand()
{
    QZQWidget widget;
    widget.resize(200, 60);
    widget.setBackgrounColor(Qt::black);
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    widget.setPalette(palette);
    widget.setTransparentW(8, 8, 8, 8);
    widget.setTitleRect(QRect(0, 8, 0, 0));
    widget.setAlignment(Qt::AlignCenter);
    widget.setDlgTitle(QStringLiteral("Title"));
    const QImage shot = widget.grab().toImage();
    QVERIFY(inkRows(shot, 8, 27, Qt::black) > 0);
    QCOMPARE(inkRows(shot, 0, 7, Qt::black), 0);
    QCOMPARE(inkRows(shot, 28, 59, Qt::black), 0);
    // A title longer than the band is elided, so no ink reaches the right margin.
    widget.setDlgTitle(QString(200, QLatin1Char('W')));
    const QImage longShot = widget.grab().toImage();
    for (int y = 8; y < 28; ++y)
        for (int x = 192; x < 200; ++x)
            QVERIFY(near(longShot.pixelColor(x, y), Qt::black, 40));
}

void TestWindow::logoCentredOnce()
{
    const QString path = QDir(TestMedia::scratchDir()).filePath("logo.png");
    save(filled(20, 20, Qt::red), path);
    QZQWidget widget;
    widget.resize(100, 40);
    widget.setBackgrounColor(Qt::black);
    widget.setLogoRect(QRect(-1, 5, 0, 0));
    widget.setLogoImage(path);
    QImage shot = widget.grab().toImage();
    QVERIFY(near(shot.pixelColor(45, 10), Qt::red));
    QVERIFY(near(shot.pixelColor(54, 10), Qt::red));
    QVERIFY(near(shot.pixelColor(44, 10), Qt::black));
    QVERIFY(near(shot.pixelColor(55, 10), Qt::black));
    widget.resize(200, 40);
    shot = widget.grab().toImage();
    QVERIFY(near(shot.pixelColor(45, 10), Qt::red));
    // A missing logo file leaves the window without a logo.
    widget.setLogoImage(QStringLiteral("/nonexistent/logo.png"));
    shot = widget.grab().toImage();
    QVERIFY(near(shot.pixelColor(45, 10), Qt::black));
}

void TestWindow::centerDlgAvoidsScreenEdge()
{
    QZQMainWindow owner;
    owner.setWindowFlags(Qt::FramelessWindowHint);
    owner.setGeometry(10, 400, 100, 100);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    QDialog dialog;
    dialog.resize(300, 50);
    owner.CenterDlg(dialog);
    QCOMPARE(dialog.pos(), QPoint(50, 425));
}

void TestWindow::childWidgetSwallowsDoubleClick()
{
    QWidget parent;
    parent.resize(200, 200);
    auto* child = new QZQWidget(&parent);
    child->setGeometry(10, 10, 100, 100);
    QCOMPARE(child->cursorAndState(), 0);
    const QPoint before = child->pos();
    sendMouse(child, QEvent::MouseButtonDblClick, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
    QVERIFY(!child->isMaxSize());
    // A child frame never drags.
    sendMouse(child, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
    sendMouse(child, QEvent::MouseMove, QPoint(25, 25), Qt::NoButton, Qt::LeftButton);
    QCOMPARE(child->pos(), before);
    // Far down a tall parent (a long list) a release leaves the child where it is.
    parent.resize(200, 5000);
    child->move(10, 4000);
    sendMouse(child, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(child->pos(), QPoint(10, 4000));
}

void TestWindow::nativeOriginOfUncreatedWindow()
{
    QCOMPARE(ZqMacosInterface::getWindowPos(nullptr), QPoint(0, 0));
    QWidget never;
    never.move(300, 300);
    QCOMPARE(ZqMacosInterface::getWindowPos(&never), QPoint(0, 0));
    QZQDialog shown;
    shown.setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    shown.setGeometry(123, 234, 100, 100);
    shown.show();
    QVERIFY(QTest::qWaitForWindowExposed(&shown));
    QCOMPARE(ZqMacosInterface::getWindowPos(&shown), QPoint(123, 234));
}

void TestWindow::fadeClosesWindow()
{
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QDialogColseAnimation::ColseTransparentAnimation(window);
    QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), 3000);
}

namespace
{
// Counts the server's focus-in events for one window, as Qt reads them.
struct FocusInSeen : QAbstractNativeEventFilter {
    xcb_window_t window = 0;
    int count = 0;
    bool nativeEventFilter(const QByteArray& type, void* message, long*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* e = static_cast<xcb_generic_event_t*>(message);
        if ((e->response_type & 0x7f) == XCB_FOCUS_IN &&
            reinterpret_cast<const xcb_focus_in_event_t*>(e)->event == window)
            ++count;
        return false;
    }
};
} // namespace

// The focus given to a window while a modal dialog stood over it is passed on to the dialog;
// the dialog gone without taking it, Qt does not have the window active though it has the
// focus, until the focus is handed round.
void TestWindow::reclaimsActivationPassedToGoneDialog()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X display");
    const int waitMs = TestMedia::childWaitMs(60000);
    QWidget owner;
    owner.setAttribute(Qt::WA_ShowWithoutActivating);
    owner.resize(300, 200);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner, waitMs));
    // A dialog that takes no activation, as a window manager may refuse one.
    QDialog over(&owner);
    over.setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    over.setWindowModality(Qt::ApplicationModal);
    over.resize(100, 80);
    over.show();
    QVERIFY(QTest::qWaitForWindowExposed(&over, waitMs));
    // The server's focus given to the owner from outside, as a window manager gives it.
    FocusInSeen seen;
    seen.window = xcb_window_t(owner.winId());
    QCoreApplication::instance()->installNativeEventFilter(&seen);
    xcb_connection_t* const c = QX11Info::connection();
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, seen.window, XCB_CURRENT_TIME);
    xcb_flush(c);
    QTRY_VERIFY_WITH_TIMEOUT(seen.count == 1, waitMs);
    over.hide();
    QCoreApplication::processEvents();
    QVERIFY(!owner.isActiveWindow());
    // A hidden window, or none: nothing done.
    NativeWindow::reclaimActivation(&over);
    NativeWindow::reclaimActivation(nullptr);
    QCOMPARE(seen.count, 1);
    NativeWindow::reclaimActivation(&owner);
    QTRY_VERIFY_WITH_TIMEOUT(owner.isActiveWindow(), waitMs);
    QCOMPARE(seen.count, 2);
    NativeWindow::reclaimActivation(&owner);
    QCoreApplication::processEvents();
    QCOMPARE(seen.count, 2);
    QCoreApplication::instance()->removeNativeEventFilter(&seen);
}

namespace
{
// The notice a window manager sends after moving a window's frame, naming `native` as the
// window's place: Qt takes it as given.
void noticeOfPlace(QWidget* window, QPoint native)
{
    xcb_connection_t* const c = QX11Info::connection();
    xcb_configure_notify_event_t notice{};
    notice.response_type = XCB_CONFIGURE_NOTIFY;
    notice.event = notice.window = xcb_window_t(window->winId());
    notice.x = int16_t(native.x());
    notice.y = int16_t(native.y());
    notice.width = uint16_t(window->width());
    notice.height = uint16_t(window->height());
    char event[32] = {};
    std::memcpy(event, &notice, sizeof(notice));
    xcb_send_event(c, false, notice.window, XCB_EVENT_MASK_STRUCTURE_NOTIFY, event);
    xcb_flush(c);
}
} // namespace

// Qt keeps a window's place from the window system's notices, and a notice of a place the
// window is not at (as a window manager's framing can leave Qt with) makes its record wrong:
// what maps from the window follows the record. Asked of the server, the place is where the
// window is, and the record is put right; a framed window asks on each activation.
void TestWindow::wrongRecordOfPlacePutRight()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X display");
    const int waitMs = TestMedia::childWaitMs(60000);
    const int noticeMs = 20000; // one notice through the server, on a busy machine
    QCOMPARE(NativeWindow::placedOrigin(nullptr), QPoint(0, 0));
    QZQDialog dlg;
    dlg.setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    const QPoint place(230, 170);
    QCOMPARE(NativeWindow::placedOrigin(&dlg), dlg.pos()); // no native window yet
    dlg.setGeometry(QRect(place, QSize(300, 200)));
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg, waitMs));
    QCOMPARE(NativeWindow::placedOrigin(&dlg), place);

    noticeOfPlace(&dlg, QPoint(0, 0));
    QTRY_COMPARE_WITH_TIMEOUT(dlg.mapToGlobal(QPoint(0, 0)), QPoint(0, 0), noticeMs);
    QCOMPARE(NativeWindow::placedOrigin(&dlg), place);
    QTRY_COMPARE_WITH_TIMEOUT(dlg.mapToGlobal(QPoint(0, 0)), place, noticeMs);

    noticeOfPlace(&dlg, QPoint(0, 0));
    QTRY_COMPARE_WITH_TIMEOUT(dlg.pos(), QPoint(0, 0), noticeMs);
    QEvent activated(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&dlg, &activated);
    QTRY_COMPARE_WITH_TIMEOUT(dlg.pos(), place, noticeMs);
}

namespace
{
// The BadWindow errors Qt hands to the native event filters installed before this one.
class BadWindowRecorder : public QAbstractNativeEventFilter
{
public:
    QVector<uint32_t> windows;
    bool nativeEventFilter(const QByteArray& type, void* message, long*) override
    {
        const auto* e = static_cast<const xcb_generic_error_t*>(message);
        if (type == "xcb_generic_event_t" && e->response_type == 0 && e->error_code == XCB_WINDOW)
            windows << e->resource_id;
        return false;
    }
};
} // namespace

// Qt walks the window tree down to the pointer as a modal window hides, asking about each
// level's window without checking the answer, so an error is logged; a window manager's frame
// taken down between two levels gives an error that is no fault of the program's. That one goes
// unlogged, one about a window of the program's own still reaches Qt.
void TestWindow::vanishedForeignWindowNotLogged()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X display");
    BadWindowRecorder seen;
    qApp->installNativeEventFilter(&seen);
    // Installed after the recorder: asked first.
    NativeWindow::quietVanishedForeignWindows();
    NativeWindow::quietVanishedForeignWindows();
    xcb_connection_t* const c = QX11Info::connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // Another client's window, gone at the server before it is asked about.
    xcb_connection_t* const other = xcb_connect(nullptr, nullptr);
    QVERIFY(!xcb_connection_has_error(other));
    const xcb_window_t gone = xcb_generate_id(other);
    xcb_create_window(other, XCB_COPY_FROM_PARENT, gone, root, 0, 0, 10, 10, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_destroy_window(other, gone);
    std::free(xcb_get_input_focus_reply(other, xcb_get_input_focus(other), nullptr));
    xcb_disconnect(other);
    // One of the program's own ids, never made a window.
    const xcb_window_t ours = xcb_generate_id(c);
    for (const xcb_window_t w : {gone, ours})
        std::free(xcb_translate_coordinates_reply(
            c, xcb_translate_coordinates_unchecked(c, root, w, 0, 0), nullptr));
    // Errors reach the filters in the order of their requests: once ours has, the other's has.
    QTRY_VERIFY_WITH_TIMEOUT(seen.windows.contains(ours), 20000);
    QVERIFY(!seen.windows.contains(gone));
    qApp->removeNativeEventFilter(&seen);
}

QTEST_MAIN(TestWindow)
#include "tst_window.moc"
