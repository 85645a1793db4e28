// The editing widgets in real windows: style helpers, picture wells and selectable items,
// the dashed frame and its overlay, tab bar and wait dialog, transport bar and button pair,
// the toast and the thumbnail strip.
#include <QtTest>

#include <QLabel>
#include <QPainter>
#include <QScrollArea>

#include "PlatformWebPage.h"
#include "QBaseItem.h"
#include "QCheckboxCombobox.h"
#include "QCommonButtonForm.h"
#include "QFrameChunk.h"
#include "QHorizontalListFrom.h"
#include "QHorizontalListItem.h"
#include "QMediaBorderFrame.h"
#include "QMediaDashedFrame.h"
#include "QMediaElementWindow.h"
#include "QMessageOpacityForm.h"
#include "QPlayerOperationForm.h"
#include "QVEInitCtrlStyle.h"
#include "QVideoEditTag.h"
#include "QVideoEffectManager.h"
#include "QWaitForDlg.h"
#include "QZQBaseSlider.h"
#include "QZQButtonExtend.h"
#include "QZQCheckBox.h"
#include "QZQComboBox.h"
#include "QZQDoubleSpinBox.h"
#include "QZQLineEdit.h"
#include "QZQRadioButton.h"
#include "QZQScrollBar.h"
#include "TestMedia.h"
#include "VECommonClass.h"
#include "ZQPlayerManager.h"

// The click table uses both types as columns. addColumn and QFETCH work through Qt's meta-type
// system, so the declarations have to come before the first use as a column type.
Q_DECLARE_METATYPE(Qt::KeyboardModifiers)
Q_DECLARE_METATYPE(Qt::MouseButton)

namespace
{

// Stands in for the real page opener and only records each address, so toastLink can count the
// requests without starting a browser. It reports success for every address, the empty one
// included.
class FakeWebPage : public PlatformWebPage
{
public:
    bool openWebPage(const QUrl& url) override
    {
        opened.append(url);
        return true;
    }
    QList<QUrl> opened;
};

// Makes a picture of one colour, so a single sampled pixel is enough to tell whether it was
// painted.
QImage solid(int w, int h, const QColor& c)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(c);
    return image;
}

// Returns true as soon as one pixel of the area is within tol on red, green and blue and nearly
// opaque. A positive check therefore proves only that the colour occurs somewhere in the area,
// while a negated one proves that no pixel has it. With the default of 8, a red of 247 still
// counts as 255. The area is inclusive of right() and bottom() and should lie inside the image.
bool hasColour(const QImage& image, const QRect& area, const QColor& c, int tol = 8)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            // The alpha limit matters for dark colours: a fully transparent pixel usually reads as
            // black and would otherwise match them.
            const QColor p = image.pixelColor(x, y);
            if (qAbs(p.red() - c.red()) <= tol && qAbs(p.green() - c.green()) <= tol &&
                qAbs(p.blue() - c.blue()) <= tol && p.alpha() > 200)
                return true;
        }
    return false;
}

// Turns the spies into a flat list of names, one entry for each emission, so a signal fired twice
// shows up twice and fails the comparison. The list follows the order of the spies, not the order
// in time: press and menu give "press", "menu" whichever came first. Both arguments need the same
// length and order.
QStringList spied(const QList<QSignalSpy*>& spies, const QStringList& names)
{
    QStringList fired;
    for (int i = 0; i < spies.size(); ++i)
        for (int n = 0; n < spies.at(i)->size(); ++n)
            fired << names.at(i);
    return fired;
}

} // namespace

// QtTest runs the private slots one by one. A slot ending in _data fills the table for the slot of
// the same name, which then runs once per row, and cleanupTestCase runs once after the last test.
// The class has no fields: each test builds its own widgets, so a new test need not care what ran
// before it.
class TestWidgets : public QObject
{
    Q_OBJECT

private slots:
    void cleanupTestCase() { TestMedia::pinLoadedLibraries(); }
    void helpersIgnoreNull();
    void helpersStyle();
    void pictureFit_data();
    void pictureFit();
    void pictureSources();
    void itemClicks_data();
    void itemClicks();
    void itemHover();
    void dashedFrameDrawsAfterTwoTicks();
    void dashedFrameWithoutImage();
    void overlayPlacesAndRelays();
    void tabBar();
    void tabBarArrows_data();
    void tabBarArrows();
    void waitDialogOnlyClosedByOwner();
    void transportBar();
    void buttonPair();
    void toastText();
    void toastFades();
    void toastLink();
    void stripOnShippedEffects();
};

// No widget given: the helpers leave the application's look alone and make no window.
void TestWidgets::helpersIgnoreNull()
{
    const QString sheet = qApp->styleSheet();
    const QFont font = QApplication::font();
    const QPalette palette = QApplication::palette();
    // A helper that created a widget of its own in place of the missing one would raise this
    // count.
    const int windows = QApplication::topLevelWidgets().size();
    QVEInitCtrlStyle::SetFont(nullptr, 12);
    QVEInitCtrlStyle::SetFontFamily(nullptr, "Tahoma", 12);
    QVEInitCtrlStyle::SetPalette(nullptr, QPalette::Text, Qt::red);
    QVEInitCtrlStyle::SetLabel(nullptr, "x", 12);
    QVEInitCtrlStyle::SetLabel2(nullptr, "x", 12);
    QVEInitCtrlStyle::SetZQButton(nullptr, 10, 10);
    QVEInitCtrlStyle::SetZQButtonEx(nullptr, 10, 10);
    QVEInitCtrlStyle::SetQZQLineEdit(nullptr);
    QVEInitCtrlStyle::SetQZQSlider(nullptr);
    QVEInitCtrlStyle::SetRadioButton(nullptr);
    QVEInitCtrlStyle::SetCheckBox(nullptr);
    QVEInitCtrlStyle::SetQZQScrollBar(nullptr);
    QVEInitCtrlStyle::SetQZQComboBox(nullptr);
    QVEInitCtrlStyle::SetQZQDoubleSpinBox(nullptr);
    QVEInitCtrlStyle::InitZQCheckCombox(nullptr);
    QCOMPARE(qApp->styleSheet(), sheet);
    QCOMPARE(QApplication::font(), font);
    QCOMPARE(QApplication::palette(), palette);
    QCOMPARE(QApplication::topLevelWidgets().size(), windows);
}

void TestWidgets::helpersStyle()
{
    QLabel label;
    // The label gets a size first, so the width of 0 below must come from the helper, while the
    // height of 18 shows that it changes the width only.
    label.resize(120, 18);
    QVEInitCtrlStyle::SetLabel(&label, QString(), 12);
    QCOMPARE(label.width(), 0);
    QCOMPARE(label.height(), 18);
    QCOMPARE(label.font().family(), QString("Tahoma"));
    QCOMPARE(label.font().pixelSize(), 12);
    // The disabled group is read because a colour set for the active group alone would leave a
    // disabled label with a different one.
    QCOMPARE(label.palette().color(QPalette::Disabled, QPalette::WindowText),
             QColor(214, 214, 214));
    QVEInitCtrlStyle::SetLabel(&label, "00:00:00 / 00:00:00", 12);
    // The expected width is measured with the label's own font, so the check holds on a machine
    // where Tahoma is replaced by another font.
    QCOMPARE(label.width(), QFontMetrics(label.font()).horizontalAdvance("00:00:00 / 00:00:00"));

    // SetLabel2 differs from SetLabel in leaving the size alone, even when the caption needs far
    // more than the 77 pixels given.
    QLabel kept;
    kept.resize(77, 19);
    QVEInitCtrlStyle::SetLabel2(&kept, "a much longer caption than the label", 11);
    QCOMPARE(kept.size(), QSize(77, 19));
    QCOMPARE(kept.font().pixelSize(), 11);

    QZQScrollBar bar(Qt::Horizontal);
    // The attribute is read, changed in two fields and written back, so that extent and radius
    // hold values the helper must preserve. It may replace the colours, inset and expansion, but
    // has to start from the bar's present attribute and not from a fresh one.
    QZQScrollBarStyleAttribute before = bar.styleAttribute();
    before.m_extent = 14;
    before.m_radius = 3;
    bar.setStyleAttribute(before);
    QVEInitCtrlStyle::SetQZQScrollBar(&bar);
    const QZQScrollBarStyleAttribute after = bar.styleAttribute();
    QCOMPARE(after.m_extent, 14);
    QCOMPARE(after.m_radius, 3);
    QCOMPARE(after.m_grooveColor, QColor(31, 25, 47));
    QCOMPARE(after.m_handleColor, QColor(73, 60, 105));
    QCOMPARE(after.m_handleInset, 1);
    QVERIFY(after.m_bAlwaysExpanded);

    // The command button takes the editing skin, then the asked size.
    QZQButtonExtend colour;
    QVEInitCtrlStyle::SetZQButtonEx(&colour, 70, 22);
    QCOMPARE(colour.size(), QSize(70, 22));
    // The text area starts at 26 and is 43 wide, so it ends at 69, one pixel short of the button's
    // width of 70.
    QCOMPARE(colour.textRect(), QRect(26, 0, 43, 22));
    QVERIFY(colour.isCustomDraw());
}

void TestWidgets::pictureFit_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QRect>("target");
    // The picture keeps its proportions and is centred in the 100 x 100 well at 10,10. A 200 x 100
    // picture is halved to 100 x 50, which leaves 50 rows over, so it starts at 10 + 25 = 35. The
    // tall row is the same case turned round, and the 60 x 60 picture shows that small ones are
    // enlarged.
    QTest::newRow("wide") << QSize(200, 100) << QRect(10, 35, 100, 50);
    QTest::newRow("tall") << QSize(100, 200) << QRect(35, 10, 50, 100);
    QTest::newRow("square") << QSize(60, 60) << QRect(10, 10, 100, 100);
}

void TestWidgets::pictureFit()
{
    QFETCH(QSize, picture);
    QFETCH(QRect, target);
    QZQButtonExtend button;
    button.resize(120, 120);
    button.setBackgroundColor(QColor(0, 0, 255));
    QVERIFY(button.setTagImg(QRect(10, 10, 100, 100),
                             solid(picture.width(), picture.height(), Qt::red)));
    // The target is already known before the button is shown, so it does not depend on a paint.
    QCOMPARE(button.pictureTarget(), target);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    const QImage shot = button.grab().toImage();
    const QPoint inside = target.center();
    QVERIFY(hasColour(shot, QRect(inside, QSize(1, 1)), Qt::red));
    // One pixel in from the corner avoids the outermost edge but still fails if the picture is
    // placed or scaled a few pixels wrong.
    QVERIFY(hasColour(shot, QRect(target.left() + 1, target.top() + 1, 1, 1), Qt::red));
    // The background colour covers the skin around the picture.
    QVERIFY(hasColour(shot, QRect(2, 2, 1, 1), QColor(0, 0, 255)));
    // Only the wide row has free rows above the picture inside the well. There the sample at 35 -
    // 3 = 32 lies in the well but outside the picture, and must show the background colour.
    if (target.top() > 10)
        QVERIFY(hasColour(shot, QRect(inside.x(), target.top() - 3, 1, 1), QColor(0, 0, 255)));
}

void TestWidgets::pictureSources()
{
    QZQButtonExtend button;
    QVEInitCtrlStyle::SetZQButton(&button, 80, 40);
    button.setBackgroundColor(QColor(0, 0, 255));
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    // This grab is the reference for "no picture": each later step that clears the well is
    // compared with it pixel for pixel. The check below it shows that a background colour alone,
    // without a picture, is not painted.
    const QImage skin = button.grab().toImage();
    QVERIFY(!hasColour(skin, skin.rect(), QColor(0, 0, 255), 2));

    // The 8 x 4 picture has the same 2:1 shape as the 80 x 40 well, so it fills the well and the
    // middle pixel at 40,20 must be green.
    QVERIFY(button.setTagImg(QRect(0, 0, 80, 40), solid(8, 4, Qt::green)));
    QVERIFY(hasColour(button.grab().toImage(), QRect(40, 20, 1, 1), Qt::green));
    // A null image brings the skin back.
    QVERIFY(!button.setTagImg(QRect(0, 0, 80, 40), QImage()));
    QCOMPARE(button.grab().toImage(), skin);

    // Encoded bytes: a PNG decodes, garbage and nothing do not.
    QByteArray png;
    QBuffer buffer(&png);
    // The buffer writes straight into png. It has no file name to derive a format from, so the
    // save names PNG itself.
    buffer.open(QIODevice::WriteOnly);
    solid(10, 10, Qt::yellow).save(&buffer, "PNG");
    QVERIFY(
        button.setTagImg(QRect(0, 0, 80, 40), std::string(png.constData(), size_t(png.size()))));
    QVERIFY(hasColour(button.grab().toImage(), QRect(40, 20, 1, 1), Qt::yellow));
    // The text begins with the first four bytes of a real PNG signature, so looking at those alone
    // would accept it; only a true decode fails. The length of 15 is passed to build a std::string
    // and so reach the overload for encoded bytes.
    QVERIFY(!button.setTagImg(QRect(0, 0, 80, 40), std::string("\x89PNG not really", 15)));
    QVERIFY(!button.setTagImg(QRect(0, 0, 80, 40), std::string()));
    QCOMPARE(button.grab().toImage(), skin);
    // An empty path clears; a file that does not load keeps the well but draws nothing in it.
    QVERIFY(!button.setTagImg(QRect(0, 0, 80, 40), QString()));
    // The result here says that a path was taken, not that it loaded. Whether there is something
    // to draw shows in pictureTarget, which is null for this file.
    QVERIFY(button.setTagImg(QRect(0, 0, 80, 40), QString("/no/such/picture.png")));
    QVERIFY(button.pictureTarget().isNull());

    // The colour swatch with its grey outline.
    button.setTagImg(QRect(), QString());
    // The well was emptied just before, so no picture can cover the swatch. The swatch spans
    // columns 5 to 20 and rows 3 to 18, which puts 12,10 in its middle and column 5 on its
    // outline.
    button.setIconColorRect(QRect(5, 3, 16, 16));
    button.setIconColor(QColor(250, 0, 250));
    const QImage swatch = button.grab().toImage();
    QVERIFY(hasColour(swatch, QRect(12, 10, 1, 1), QColor(250, 0, 250)));
    QVERIFY(hasColour(swatch, QRect(5, 3, 1, 10), QColor(128, 128, 128), 2));
}

// The rows fix what a click does for each mix of state, modifier and button. The states are
// numbers: 2 is Selected, 1 follows an Enter event and 0 is the normal state that Leave brings
// back, as itemHover shows.
void TestWidgets::itemClicks_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<Qt::KeyboardModifiers>("mods");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<int>("end");
    QTest::addColumn<QStringList>("signalsFired");
    const Qt::KeyboardModifiers none = Qt::NoModifier, shift = Qt::ShiftModifier,
                                ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers both = Qt::ShiftModifier | Qt::ControlModifier;
    const QStringList press{"press"}, menu{"menu"}, pressMenu{"press", "menu"};
    // A plain left click leaves the item selected whatever it was before. It reports the press
    // even on an item that is already selected, so a receiver has to cope with repeated presses.
    QTest::newRow("left on normal") << 0 << none << Qt::LeftButton << 2 << press;
    QTest::newRow("left on selected") << 2 << none << Qt::LeftButton << 2 << press;
    // Control toggles the state, from 2 to 0 and from 0 to 2, and has its own signal in place of
    // the ordinary press.
    QTest::newRow("ctrl on selected") << 2 << ctrl << Qt::LeftButton << 0 << QStringList{"ctrl"};
    QTest::newRow("ctrl on normal") << 0 << ctrl << Qt::LeftButton << 2 << QStringList{"ctrl"};
    // Shift only reports the click; the item's own state stays as it was in both rows.
    QTest::newRow("shift on normal") << 0 << shift << Qt::LeftButton << 0 << QStringList{"shift"};
    QTest::newRow("shift on selected") << 2 << shift << Qt::LeftButton << 2 << QStringList{"shift"};
    QTest::newRow("shift+ctrl is plain") << 0 << both << Qt::LeftButton << 2 << press;
    // The right button ignores the modifiers. An item that is not selected is selected and reports
    // a press besides the menu; one already selected asks for the menu alone, so no press is
    // reported for it.
    QTest::newRow("right on normal") << 0 << none << Qt::RightButton << 2 << pressMenu;
    QTest::newRow("right on selected") << 2 << none << Qt::RightButton << 2 << menu;
    QTest::newRow("shift right on normal") << 0 << shift << Qt::RightButton << 2 << pressMenu;
    QTest::newRow("ctrl right on selected") << 2 << ctrl << Qt::RightButton << 2 << menu;
    QTest::newRow("middle") << 0 << none << Qt::MiddleButton << 0 << QStringList();
}

void TestWidgets::itemClicks()
{
    QFETCH(int, start);
    QFETCH(Qt::KeyboardModifiers, mods);
    QFETCH(Qt::MouseButton, button);
    QFETCH(int, end);
    QFETCH(QStringList, signalsFired);
    QWidget host;
    host.resize(120, 120);
    auto* item = new QBaseItem(&host);
    item->setGeometry(10, 10, 60, 60);
    item->setBackgroundColor(QColor(10, 10, 10), QColor(20, 20, 20), QColor(200, 30, 30),
                             QColor(1, 1, 1));
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    // The start state is set only once the window is up, so that an Enter event from a pointer
    // resting over the new window cannot replace it beforehand.
    item->setMouseState(QBaseItem::QMouseState(start));
    QSignalSpy press(item, &QBaseItem::emitMousePress),
        shift(item, &QBaseItem::emitMouseShiftPress);
    QSignalSpy ctrl(item, &QBaseItem::emitMouseCtrlPress), menu(item, &QBaseItem::emitShowTreeMenu);
    QTest::mouseClick(item, button, mods, QPoint(30, 30));
    QCOMPARE(int(item->getMouseState()), end);
    // Spies and names are listed in the same order, and the expected lists in the table follow it
    // too.
    QCOMPARE(spied({&press, &shift, &ctrl, &menu}, {"press", "shift", "ctrl", "menu"}),
             signalsFired);
    const QColor expected =
        end == 2 ? QColor(200, 30, 30) : (end == 1 ? QColor(20, 20, 20) : QColor(10, 10, 10));
    QVERIFY(hasColour(item->grab().toImage(), QRect(30, 30, 1, 1), expected, 1));
}

// The events are sent straight to an item that is never shown, so the real pointer plays no part.
// Hovering moves the item between 0 and 1 only; a selected item stays at 2 through both Enter and
// Leave.
void TestWidgets::itemHover()
{
    QBaseItem item;
    QEvent enter(QEvent::Enter), leave(QEvent::Leave);
    QApplication::sendEvent(&item, &enter);
    QCOMPARE(int(item.getMouseState()), 1);
    QApplication::sendEvent(&item, &leave);
    QCOMPARE(int(item.getMouseState()), 0);
    item.setMouseState(QBaseItem::Selected);
    QApplication::sendEvent(&item, &enter);
    QApplication::sendEvent(&item, &leave);
    QCOMPARE(int(item.getMouseState()), 2);
}

// A 40 x 40 sprite whose eight handles, centre and body each have their own colour.
static QString codedSprite(const QString& dir)
{
    QImage sprite(40, 40, QImage::Format_ARGB32);
    // The parts between the pieces stay transparent, so any other colour seen in the frame's grab
    // does not come from the sprite.
    sprite.fill(QColor(0, 0, 0, 0));
    QPainter p(&sprite);
    const QColor red(255, 0, 0), green(0, 255, 0), blue(0, 0, 255), yellow(255, 255, 0);
    // Handles are 6 x 6 and the middle ones start at (40 - 6) / 2 = 17. The centre piece is 16 x
    // 16 and starts at 12.
    p.fillRect(0, 0, 6, 6, red);                   // top left
    p.fillRect(17, 0, 6, 6, green);                // top middle
    p.fillRect(34, 0, 6, 6, blue);                 // top right
    p.fillRect(0, 17, 6, 6, yellow);               // middle left
    p.fillRect(34, 17, 6, 6, QColor(0, 255, 255)); // middle right
    p.fillRect(0, 34, 6, 6, QColor(255, 0, 255));  // bottom left
    p.fillRect(17, 34, 6, 6, QColor(128, 0, 0));   // bottom middle
    p.fillRect(34, 34, 6, 6, QColor(0, 128, 0));   // bottom right
    p.fillRect(12, 12, 16, 16, QColor(0, 0, 128)); // centre
    // Painting has to be finished before the image is saved.
    p.end();
    const QString path = dir + "/coded.png";
    sprite.save(path);
    return path;
}

void TestWidgets::dashedFrameDrawsAfterTwoTicks()
{
    // The directory removes itself and the sprite file at the end of the scope, so it is declared
    // first and outlives the frame that was given the path.
    QTemporaryDir dir;
    QWidget host;
    host.resize(200, 100);
    auto* frame = new QMediaDashedFrame(&host);
    frame->setImage(codedSprite(dir.path()));
    frame->setGeometry(20, 20, 100, 40);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    // Before the two timer periods nothing is drawn; the first paint starts the wait.
    QImage shot = frame->grab().toImage();
    QVERIFY(frame->timer()->isActive());
    QCOMPARE(frame->timer()->interval(), 50);
    QVERIFY(!hasColour(shot, shot.rect(), QColor(255, 0, 0)));
    // The ticks are called by hand, so the test need not wait for the 50 ms periods. The first
    // leaves the timer running; the second brings the count to 2 and stops it, and from then on a
    // paint draws the frame.
    frame->UpdateTimer();
    QVERIFY(frame->timer()->isActive());
    frame->UpdateTimer();
    QVERIFY(!frame->timer()->isActive());
    QCOMPARE(frame->paintCount(), 2);
    shot = frame->grab().toImage();
    struct Piece {
        QPoint at;
        QColor colour;
    };
    // The pieces keep their size and move to the edges of the 100 x 40 frame. The middle column
    // starts at (100 - 6) / 2 = 47, the right one at 100 - 6 = 94 and the centre mark at (100 -
    // 16) / 2 = 42. The height equals the sprite's, so the rows stay at 0, 17 and 34, with the
    // centre at 12.
    const Piece pieces[] = {{{0, 0}, QColor(255, 0, 0)},     {{47, 0}, QColor(0, 255, 0)},
                            {{94, 0}, QColor(0, 0, 255)},    {{0, 17}, QColor(255, 255, 0)},
                            {{94, 17}, QColor(0, 255, 255)}, {{0, 34}, QColor(255, 0, 255)},
                            {{47, 34}, QColor(128, 0, 0)},   {{94, 34}, QColor(0, 128, 0)},
                            {{42, 12}, QColor(0, 0, 128)}};
    for (const Piece& piece : pieces) {
        QVERIFY2(hasColour(shot, QRect(piece.at, QSize(6, 6)), piece.colour, 2),
                 qPrintable(QString("piece at %1,%2").arg(piece.at.x()).arg(piece.at.y())));
        // Each piece starts exactly there: the pixel before it is not its colour.
        if (piece.at.x() > 0)
            QVERIFY(
                !hasColour(shot, QRect(piece.at.x() - 1, piece.at.y() + 2, 1, 1), piece.colour, 2));
    }
    // The right and bottom dotted edges lie on x 100 and y 40: half inside, on the last column and
    // row.
    QVERIFY(hasColour(shot, QRect(99, 6, 1, 11), Qt::white, 2));
    // Rows 6 to 16 lie between the corner handle, which ends at row 5, and the middle one, which
    // starts at 17, so white there can only come from the dotted line. Column 97 must be free of
    // it, which limits how far the line may reach inwards.
    QVERIFY(!hasColour(shot, QRect(97, 6, 1, 11), Qt::white, 2));
    // The same along the bottom: columns 6 to 46 lie between the left handle and the middle one,
    // which starts at 47.
    QVERIFY(hasColour(shot, QRect(6, 39, 41, 1), Qt::white, 2));
    QVERIFY(!hasColour(shot, QRect(6, 37, 41, 1), Qt::white, 2));
    QVERIFY(hasColour(shot, QRect(0, 6, 1, 11), Qt::white, 2));
    QVERIFY(hasColour(shot, QRect(6, 0, 41, 1), Qt::white, 2));

    // Hidden and shown again, it waits again.
    frame->hide();
    // Hiding resets the count. The grab after the next show therefore finds nothing drawn, and its
    // paint starts the timer again.
    QCOMPARE(frame->paintCount(), 0);
    frame->show();
    shot = frame->grab().toImage();
    QVERIFY(!hasColour(shot, shot.rect(), QColor(255, 0, 0)));
    QVERIFY(frame->timer()->isActive());

    // Without the centre mark the middle stays empty.
    frame->UpdateTimer();
    frame->UpdateTimer();
    // The switch is made after the wait is over and shows in the next grab, with no further ticks
    // needed.
    frame->showCenterImage(false);
    QVERIFY(!hasColour(frame->grab().toImage(), QRect(42, 12, 16, 16), QColor(0, 0, 128), 2));
}

void TestWidgets::dashedFrameWithoutImage()
{
    // The first pass never calls setImage, the second gives it a path that does not load. In both
    // the timer still runs its course, but afterwards not even the white dotted lines are drawn.
    for (const QString& path : {QString(), QString("/no/such/sprite.png")}) {
        QMediaDashedFrame frame;
        if (!path.isNull())
            frame.setImage(path);
        frame.resize(100, 40);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        frame.grab();
        QVERIFY(frame.timer()->isActive());
        frame.UpdateTimer();
        frame.UpdateTimer();
        const QImage shot = frame.grab().toImage();
        // With a tolerance of 10, only pixels with all three channels at 245 or more count as
        // white, so a light grey window background does not.
        QVERIFY(!hasColour(shot, shot.rect(), Qt::white, 10));
    }
}

void TestWidgets::overlayPlacesAndRelays()
{
    QWidget host;
    host.resize(400, 300);
    // The window is created before the overlay, so the overlay, a later child of the same host, is
    // stacked above it. Both fill the host, which means that a mouse event the overlay let through
    // would land on this window.
    auto* window = new QMediaElementWindow(&host);
    window->setGeometry(0, 0, 400, 300);
    auto* overlay = new QMediaBorderFrame(&host);
    overlay->setGeometry(0, 0, 400, 300);
    overlay->addDashFrameItem(QRect(10, 10, 50, 20));
    overlay->addDashFrameItem(QRect(100, 100, 50, 20));
    // Before any video rectangle the frame sits where it is put.
    overlay->setDashedFrame(QRect(30, 40, 100, 80), false);
    QCOMPARE(overlay->videoFrame()->geometry(), QRect(30, 40, 100, 80));
    // With true, the call stores the video rectangle; with false, it places the frame relative to
    // that rectangle's top left corner. The same 30,40 as before now gives 30 + 5 = 35 and 40 + 6
    // = 46, and the stored rectangle does not change.
    overlay->setDashedFrame(QRect(5, 6, 300, 200), true);
    QCOMPARE(overlay->getVideoDashedFrame(), QRect(5, 6, 300, 200));
    overlay->setDashedFrame(QRect(30, 40, 100, 80), false);
    QCOMPARE(overlay->videoFrame()->geometry(), QRect(35, 46, 100, 80));
    QCOMPARE(overlay->getVideoDashedFrame(), QRect(5, 6, 300, 200));

    // Two items were added, so only 0 and 1 are valid; -1 and 2 are the nearest values outside.
    QVERIFY(!overlay->isValid(-1));
    QVERIFY(!overlay->isValid(2));
    QVERIFY(overlay->isValid(1));
    // Calls with an index out of range are ignored. Index 2 is one past the end, and the last item
    // keeping its geometry shows that the call did not fall on it instead.
    overlay->setDashFrameItemShow(5, false);
    overlay->setDashFrameItemForList(QRect(1, 1, 1, 1), 2);
    QCOMPARE(overlay->itemFrame(1)->geometry(), QRect(100, 100, 50, 20));
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    // Visibility is tested only after the host is shown, because a child of a hidden parent is
    // never visible.
    QVERIFY(overlay->itemFrame(0)->isVisible());
    overlay->setDashFrameItemShow(0, false);
    QVERIFY(!overlay->itemFrame(0)->isVisible());
    // Being transparent for the mouse is what lets a press over an item frame reach the overlay.
    QVERIFY(overlay->itemFrame(1)->testAttribute(Qt::WA_TransparentForMouseEvents));

    QSignalSpy press(overlay, &QMediaBorderFrame::emitMousePressEvent);
    QSignalSpy move(overlay, &QMediaBorderFrame::emitMouseMoveEvent);
    QSignalSpy release(overlay, &QMediaBorderFrame::emitMouseReleaseEvent);
    QSignalSpy below(window, &QMediaElementWindow::emitMousePressEvent);
    QSignalSpy belowRelease(window, &QMediaElementWindow::emitMouseReleaseEvent);
    // On the overlay, on an item frame and on the video frame: all reach the overlay.
    for (const QPoint& at : {QPoint(250, 250), QPoint(110, 105), QPoint(60, 60)}) {
        // The overlay starts at 0,0 of the host, so the points mean the same in both. 250,250 is
        // free of frames, 110,105 lies in the second item's rectangle and 60,60 in the video
        // frame, which covers 35,46 to 134,125.
        QTest::mousePress(&host, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseMove(&host, at + QPoint(5, 5));
        QTest::mouseRelease(&host, Qt::LeftButton, Qt::NoModifier, at + QPoint(5, 5));
    }
    QCOMPARE(press.size(), 3);
    QCOMPARE(release.size(), 3);
    // Only a minimum is asked for moves, since the number delivered is less certain than that of
    // presses and releases.
    QVERIFY(move.size() >= 3);
    QCOMPARE(below.size(), 0);
    QCOMPARE(belowRelease.size(), 0);
}

void TestWidgets::tabBar()
{
    QVideoEditTag bar;
    bar.resize(800, 40);
    const QStringList names{"Trim", "Adjust", "Effect", "Watermark", "Subtitle", "Audio", "Tag"};
    bar.createTag(names);
    QCOMPARE(bar.buttons().size(), 7);
    QCOMPARE(bar.buttons().at(3)->text(), QString("Watermark"));
    QCOMPARE(bar.buttons().at(3)->height(), 25);
    QCOMPARE(bar.buttons().at(3)->textRect(), QRect(0, 0, 0, 15));
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    // The spy is attached after the bar has been built and shown, so it counts only what the
    // selections below cause.
    QSignalSpy spy(&bar, &QVideoEditTag::emitSelectedTag);

    bar.setSelectedTag(0);
    QCOMPARE(spy.size(), 1);
    // takeFirst also removes the entry, so the next size check starts from zero.
    QCOMPARE(spy.takeFirst().at(0).toInt(), 0);
    QZQBaseButton* first = bar.buttons().at(0);
    QVERIFY(first->isChecked());
    // The selected tab's button is disabled, which is why the click on it below has no effect.
    QVERIFY(!first->isEnabled());
    // Selecting or clicking the selected tab does nothing.
    bar.setSelectedTag(0);
    QTest::mouseClick(first, Qt::LeftButton);
    QCOMPARE(spy.size(), 0);
    // A click on another selects it once and frees the previous one.
    QTest::mouseClick(bar.buttons().at(2), Qt::LeftButton);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.takeFirst().at(0).toInt(), 2);
    QCOMPARE(bar.selectedIndex(), 2); // a click, not only setSelectedTag, moves it
    QVERIFY(first->isEnabled());
    QVERIFY(!first->isChecked());

    // A source without video: tabs 1 to 4 hidden, and the Tag tab for good.
    for (int i : {1, 2, 3, 4, 6})
        bar.setHiddenTag(i);
    // Asked for a hidden tab, the bar moves on to the next one shown: from 1 past 2, 3 and 4 to 5,
    // and the signal carries 5.
    bar.setSelectedTag(1);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.takeFirst().at(0).toInt(), 5);
    QCOMPARE(bar.selectedIndex(), 5);
    // Nothing is shown from 6 onwards, so there is no tab to select and no signal. The index ends
    // at 7, one past the last button, so a caller must not use selectedIndex as a list position
    // without checking it.
    bar.setSelectedTag(6);
    QCOMPARE(spy.size(), 0);
    QCOMPARE(bar.selectedIndex(), 7);
    // A number beyond the tabs changes nothing, so the 7 from the step before remains.
    bar.setSelectedTag(9);
    QCOMPARE(bar.selectedIndex(), 7);

    bar.setDisableTag(0, true);
    QVERIFY(!first->isEnabled());
    bar.setDisableTag(0, false);
    QVERIFY(first->isEnabled());

    const QList<QZQBaseButton*> before = bar.buttons();
    // An empty list is ignored. Comparing the pointers shows that the very same buttons are kept,
    // not rebuilt. A list with names replaces them, so first and before must not be used after the
    // next createTag.
    bar.createTag({});
    QCOMPARE(bar.buttons(), before);
    bar.createTag({"One", "Two"});
    QCOMPARE(bar.buttons().size(), 2);
    QVERIFY(!bar.selectedButton());
}

// Left and Right select the tab beside the one the keys are on, past hidden tabs, and stop at
// either end; the bar holds the keys then. Other keys and modified arrows select nothing.
void TestWidgets::tabBarArrows_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("keysOn"); // a tab's button, or -1: the bar
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("rightToLeft");
    QTest::addColumn<int>("expected");
    const int none = Qt::NoModifier;
    QTest::newRow("Right") << 0 << -1 << int(Qt::Key_Right) << none << false << 1;
    QTest::newRow("Left at the first") << 0 << -1 << int(Qt::Key_Left) << none << false << 0;
    // The test hides tabs 2 and 6, so the tabs shown are 0, 1, 3, 4 and 5. Right from 1 therefore
    // lands on 3, and 5 is the last one that can be reached.
    QTest::newRow("Right past a hidden tab") << 1 << -1 << int(Qt::Key_Right) << none << false << 3;
    QTest::newRow("Left past a hidden tab") << 3 << -1 << int(Qt::Key_Left) << none << false << 1;
    QTest::newRow("Right at the last shown") << 5 << -1 << int(Qt::Key_Right) << none << false << 5;
    // When a button has the focus, the step starts at that button and not at the selected tab:
    // with 0 selected and the keys on 4, Left gives 3.
    QTest::newRow("Left from a button") << 0 << 4 << int(Qt::Key_Left) << none << false << 3;
    QTest::newRow("Right from a button") << 0 << 4 << int(Qt::Key_Right) << none << false << 5;
    // The step from 4 lands on 3, which is selected already: no signal is sent, but the focus
    // still moves to the bar.
    QTest::newRow("Left from a button to the tab shown")
        << 3 << 4 << int(Qt::Key_Left) << none << false << 3;
    // Some platforms add the keypad modifier to ordinary arrow keys, so it must not count as a
    // modified arrow.
    QTest::newRow("keypad Right") << 0 << -1 << int(Qt::Key_Right) << int(Qt::KeypadModifier)
                                  << false << 1;
    QTest::newRow("Ctrl+Right") << 0 << -1 << int(Qt::Key_Right) << int(Qt::ControlModifier)
                                << false << 0;
    QTest::newRow("Down") << 0 << -1 << int(Qt::Key_Down) << none << false << 0;
    // In a right-to-left layout tab 0 lies to the right of tab 1, so Right goes to the lower
    // index.
    QTest::newRow("Right, right to left") << 1 << -1 << int(Qt::Key_Right) << none << true << 0;
}
void TestWidgets::tabBarArrows()
{
    QFETCH(int, selected);
    QFETCH(int, keysOn);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, rightToLeft);
    QFETCH(int, expected);
    QVideoEditTag bar;
    bar.resize(800, 40);
    bar.createTag({"Trim", "Adjust", "Effect", "Watermark", "Subtitle", "Audio", "Tag"});
    bar.setHiddenTag(2);
    bar.setHiddenTag(6);
    if (rightToLeft)
        bar.setLayoutDirection(Qt::RightToLeft);
    bar.show();
    bar.activateWindow();
    // Keyboard focus needs an active window, so waiting for exposure, as the other tests do, is
    // not enough here.
    QVERIFY(QTest::qWaitForWindowActive(&bar));
    // The selection is made before the focus is set and the spy attached, so that neither is
    // affected by it. A row must not put the keys on the selected tab, because that button is
    // disabled and cannot take the focus.
    bar.setSelectedTag(selected);
    QWidget* keys = keysOn < 0 ? static_cast<QWidget*>(&bar) : bar.buttons().at(keysOn);
    keys->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), keys);
    QSignalSpy spy(&bar, &QVideoEditTag::emitSelectedTag);
    QTest::keyClick(keys, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(bar.selectedIndex(), expected);
    // A signal is expected exactly when the selection changes; a step that is stopped at either
    // end stays silent.
    QCOMPARE(spy.size(), expected == selected ? 0 : 1);
    // A step, or a step back onto the tab shown: the bar holds the keys.
    if (expected != selected || keysOn >= 0)
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(&bar));
}

void TestWidgets::waitDialogOnlyClosedByOwner()
{
    QWidget owner;
    owner.resize(300, 200);
    owner.show();
    QWaitForDlg dialog(&owner);
    // The results are stored and checked after exec returns. A failing QVERIFY inside the lambda
    // would only leave the lambda, and the dialog would go on running with nothing to close it.
    bool runningAfterEscape = false, runningAfterClose = false, ownerBlocked = false;
    // exec blocks, so the steps are queued beforehand and run from the dialog's own event loop.
    QTimer::singleShot(0, &dialog, [&] {
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QCoreApplication::processEvents();
        runningAfterEscape = dialog.isVisible();
        // A close asked of the native window arrives at the widget as a spontaneous close,
        // as one from the window manager does.
        QCloseEvent close;
        QCoreApplication::sendEvent(dialog.windowHandle(), &close);
        QCoreApplication::processEvents();
        runningAfterClose = dialog.isVisible();
        // While it runs, the dialog must be the active modal widget, which is what keeps input
        // away from the owner.
        ownerBlocked = QApplication::activeModalWidget() == &dialog;
        // A close called from code is not spontaneous, so it is accepted and ends exec.
        dialog.close();
    });
    dialog.exec();
    QVERIFY(runningAfterEscape);
    QVERIFY(runningAfterClose);
    QVERIFY(ownerBlocked);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.windowTitle(), QString("Loading"));
}

void TestWidgets::transportBar()
{
    QPlayerOperationForm bar;
    bar.resize(900, 26);
    ZQPlayerManager player;
    // emitPlayState is overloaded, so the bool version has to be picked by name. The connection
    // lets the player's state correct the buttons.
    connect(&player, QOverload<bool>::of(&ZQPlayerManager::emitPlayState), &bar,
            &QPlayerOperationForm::showPlayOrPause);
    QSignalSpy play(&bar, &QPlayerOperationForm::emitPlay),
        pause(&bar, &QPlayerOperationForm::emitPause), stop(&bar, &QPlayerOperationForm::emitStop);
    QSignalSpy snap(&bar, &QPlayerOperationForm::emitSnapshot),
        menu(&bar, &QPlayerOperationForm::emitSnapshotMenu);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QCOMPARE(bar.m_btnPlay->height(), 23);
    QCOMPARE(bar.m_btnPlay->y(), 1);
    QCOMPARE(bar.m_btnSnapshot->pos(), QPoint(12, 1));
    // Neighbouring buttons overlap by one pixel: the snapshot button starts at 12 and is 31 wide,
    // so its menu button starts at 42 and not 43.
    QCOMPARE(bar.m_btnSnapshotMenu->x(), 12 + 31 - 1);
    QCOMPARE(bar.m_lblTime->x() + bar.m_lblTime->width(), 900 - 12);
    // The slider takes what is left between the stop button and the time label, with a gap of 12
    // on either side, so its width follows from the width of the label.
    QCOMPARE(bar.m_playProgress->x(), bar.m_btnStop->x() + bar.m_btnStop->width() - 1 + 12);
    QCOMPARE(bar.m_playProgress->x() + bar.m_playProgress->width(), bar.m_lblTime->x() - 12);

    // Play shows pause at once; the player's failure brings play back.
    QTest::mouseClick(bar.m_btnPlay, Qt::LeftButton);
    QCOMPARE(play.size(), 1);
    QVERIFY(bar.m_btnPlay->isHidden());
    QVERIFY(bar.m_btnPause->isVisible());
    emit player.emitPlayState(false);
    QVERIFY(bar.m_btnPlay->isVisible());
    QVERIFY(bar.m_btnPause->isHidden());
    // Pause was hidden by the step before, so it is brought back before it is clicked.
    bar.showPlayOrPause(true);
    QTest::mouseClick(bar.m_btnPause, Qt::LeftButton);
    QCOMPARE(pause.size(), 1);
    QVERIFY(bar.m_btnPlay->isVisible());
    QTest::mouseClick(bar.m_btnStop, Qt::LeftButton);
    QCOMPARE(stop.size(), 1);
    QTest::mouseClick(bar.m_btnSnapshot, Qt::LeftButton);
    QTest::mouseClick(bar.m_btnSnapshotMenu, Qt::LeftButton);
    QCOMPARE(snap.size(), 1);
    QCOMPARE(menu.size(), 1);

    QSignalSpy progress(&bar, &QPlayerOperationForm::emitProgressValue);
    bar.setPlayProcess(0.5);
    // The position is passed as a fraction and the slider counts to 100, so 0.5 becomes 50. No
    // progress signal follows: otherwise an update from playback would look to receivers like a
    // move made by the user.
    QCOMPARE(bar.m_playProgress->value(), 50.0);
    QCOMPARE(progress.size(), 0);
    bar.showPlayOrPause(true);
    bar.playFinish();
    QCOMPARE(bar.m_playProgress->value(), 0.0);
    QVERIFY(bar.m_btnPlay->isVisible());
    QVERIFY(bar.m_btnPause->isHidden());
    bar.setTime("00:00:01 / 00:00:02");
    QCOMPARE(bar.m_lblTime->text(), QString("00:00:01 / 00:00:02"));
}

void TestWidgets::buttonPair()
{
    QCommonButtonForm pair;
    pair.resize(134, 128);
    pair.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pair));
    QCOMPARE(pair.m_btnReset->size(), QSize(110, 22));
    // The form is 134 wide, so a button of 110 leaves 12 on either side. The second one starts at
    // 68, which is 37 + 22 and a gap of 9.
    QCOMPARE(pair.m_btnReset->pos(), QPoint(12, 37));
    QCOMPARE(pair.m_btnApplyToAll->pos(), QPoint(12, 68));
    QCOMPARE(pair.m_btnReset->text(), QString("Reset"));
    QCOMPARE(pair.m_btnApplyToAll->text(), QString("Apply to all"));
    QSignalSpy reset(&pair, &QCommonButtonForm::emitReset),
        all(&pair, &QCommonButtonForm::emitApplyToAll);
    QTest::mouseClick(pair.m_btnReset, Qt::LeftButton);
    QTest::mouseClick(pair.m_btnApplyToAll, Qt::LeftButton);
    QCOMPARE(reset.size(), 1);
    QCOMPARE(all.size(), 1);
}

void TestWidgets::toastText()
{
    QMessageOpacityForm toast;
    QCOMPARE(toast.size(), QSize(351, 125));
    toast.setMessageText("Snapshot saved");
    // The label is centred across the toast: 50 + 251 + 50 = 351.
    QCOMPARE(toast.m_lblText->geometry(), QRect(50, 57, 251, 60));
    QVERIFY(toast.m_lblText->wordWrap());
    // A missing-folder notice with a whole path wraps inside the label.
    const QString path =
        "The folder /home/someone/Documents/Quorvel Video Converter/Snapshots/2026 is missing.";
    toast.setMessageText(path);
    toast.setShowlink(0, 0, false);
    toast.setCheckShow(false);
    toast.show();
    QVERIFY(QTest::qWaitForWindowExposed(&toast));
    const QRect label = toast.m_lblText->geometry();
    QVERIFY(label.right() < toast.width() - 40);
    // The text is measured in the label's own font and width with ample height. It must need more
    // than one line, or wrapping would not be tested, and must fit the label's height.
    const QFontMetrics fm(toast.m_lblText->font());
    const QRect needed = fm.boundingRect(QRect(0, 0, label.width(), 1000), Qt::TextWordWrap, path);
    QVERIFY(needed.width() <= label.width());
    QVERIFY(needed.height() > fm.height());
    QVERIFY(needed.height() <= label.height());
    QCOMPARE(toast.m_btnClose->pos(), QPoint(13, 13));
    QCOMPARE(toast.m_btnMin->x(), 13 + toast.m_btnClose->width() - 1 + 9);
    QVERIFY(!toast.m_btnMin->isEnabled());
    QVERIFY(toast.m_lblSuppport->isHidden());

    toast.setMessageText("At a place", 20, 30);
    // Placed by hand, the label keeps the right margin of 50 and the height of 60, and its width
    // is what remains: 351 - 20 - 50 = 281.
    QCOMPARE(toast.m_lblText->geometry(), QRect(20, 30, 351 - 20 - 50, 60));
    QVERIFY(toast.m_btnOk->isVisibleTo(&toast));
}

void TestWidgets::toastFades()
{
    QMessageOpacityForm toast;
    toast.setMessageText("Snapshot saved");
    // Away from the screen's centre, where the X pointer rests: entering would hold it.
    toast.move(100, 100);
    toast.startOpacity();
    toast.show();
    QVERIFY(QTest::qWaitForWindowExposed(&toast));
    QTimer* timer = toast.opacityTimer();
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 1000);
    QCOMPARE(toast.windowOpacity(), 1.0);

    // Held a second, then a step per tick until it closes.
    const auto fadeOut = [&] {
        int ticks = 0;
        double last = toast.windowOpacity();
        while (toast.isVisible() && ticks < 40) {
            toast.onTimer();
            ++ticks;
            if (toast.isVisible()) {
                // The first tick ends the one-second hold and switches the timer to 50 ms steps.
                // The comparison sits in a lambda of its own because a failing QCOMPARE returns
                // without a value, which is not allowed in a function that returns int.
                if (ticks == 1)
                    [&] { QCOMPARE(timer->interval(), 50); }();
                const double now = toast.windowOpacity();
                if (!(now < last))
                    return -1;
                last = now;
            }
        }
        return ticks;
    };
    const int ticks = fadeOut();
    // 1.0 less 0.1 a tick, in steps of 1/255 truncated: nine steps down, then the close.
    QCOMPARE(ticks, 10);
    QVERIFY(!timer->isActive());
    QVERIFY(!toast.isVisible());

    // Shown again: full opacity and a fresh second; hovering holds it, leaving restarts it.
    toast.setMessageText("Second notice");
    toast.startOpacity();
    toast.show();
    toast.onTimer();
    toast.onTimer();
    // Two ticks take the opacity to about 0.8, so the toast is in the middle of its fade when the
    // third notice arrives. startOpacity must then bring back both the full opacity and the
    // one-second hold.
    QVERIFY(toast.windowOpacity() < 0.85);
    toast.setMessageText("Third notice");
    toast.startOpacity();
    QCOMPARE(toast.windowOpacity(), 1.0);
    QCOMPARE(timer->interval(), 1000);
    // One tick lowers the opacity first, so the return to 1.0 on Enter can be seen.
    toast.onTimer();
    QEvent enter(QEvent::Enter), leave(QEvent::Leave);
    QApplication::sendEvent(&toast, &enter);
    QCOMPARE(toast.windowOpacity(), 1.0);
    QVERIFY(!timer->isActive());
    QApplication::sendEvent(&toast, &leave);
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 1000);
    QCOMPARE(fadeOut(), 10);

    // Not held when hovering is switched off.
    toast.startOpacity();
    toast.show();
    // This is set after startOpacity and works on the fade already running: Enter then neither
    // restores the opacity nor stops the timer.
    toast.setIsOpacity(false);
    toast.onTimer();
    QApplication::sendEvent(&toast, &enter);
    QVERIFY(toast.windowOpacity() < 1.0);
    QVERIFY(timer->isActive());

    // The close button closes at once.
    QTest::mouseClick(toast.m_btnClose, Qt::LeftButton);
    QVERIFY(!toast.isVisible());
    QVERIFY(!timer->isActive());
    // Closing also puts the opacity back to 1.0, so nothing of the broken-off fade remains on the
    // window.
    QCOMPARE(toast.windowOpacity(), 1.0);
}

void TestWidgets::toastLink()
{
    FakeWebPage fake;
    // The fake lives on this function's stack, so it has to be taken out again before the function
    // ends; otherwise the instance would point to a destroyed object.
    PlatformWebPage::setInstance(&fake);
    QMessageOpacityForm toast;
    toast.openUrl(QString());
    QCOMPARE(fake.opened.size(), 0);
    // Raises the label's signal by name, as a click on its link would, which also proves that the
    // label is connected to the opener.
    QMetaObject::invokeMethod(toast.m_lblSuppport, "linkActivated",
                              Q_ARG(QString, "https://example.org/help"));
    QCOMPARE(fake.opened.size(), 1);
    QCOMPARE(fake.opened.at(0), QUrl("https://example.org/help"));
    PlatformWebPage::setInstance(nullptr);
    // The desktop opener hands on web addresses only.
    QVERIFY(PlatformWebPage::isWebAddress(QUrl("https://example.org/help")));
    // The scheme decides: a file address, a bare path without a scheme and a script are all turned
    // down.
    QVERIFY(!PlatformWebPage::isWebAddress(QUrl("file:///etc/passwd")));
    QVERIFY(!PlatformWebPage::isWebAddress(QUrl("/usr/bin/xterm")));
    QVERIFY(!PlatformWebPage::isWebAddress(QUrl("javascript:alert(1)")));
}

void TestWidgets::stripOnShippedEffects()
{
    QVideoEffectManager effects;
    const QList<QFrameChunk*> packages = effects.getVideoEffectlist();
    // The clicks below use items 0, 1 and 2, so at least three packages are needed.
    QVERIFY2(packages.size() >= 3, "the shipped effect packages");
    QHorizontalListFrom strip;
    strip.resize(400, 90);
    strip.clear();
    strip.setBackgroundColor(QColor(44, 36, 64));
    auto* bar = new QZQScrollBar(Qt::Horizontal);
    QVEInitCtrlStyle::SetQZQScrollBar(bar);
    strip.setHorizontalScrollBar(bar);
    for (QFrameChunk* chunk : packages)
        strip.addListItem(chunk->getThumbnailImage(), chunk->name);
    const QString longTitle = "A title far too long for a thumbnail";
    // This item is added last and has no picture, which makes it the one that items.last() returns
    // below.
    strip.addListItem(QString(), longTitle);
    strip.show();
    QVERIFY(QTest::qWaitForWindowExposed(&strip));
    const QList<QHorizontalListItem*> items = strip.items();
    QCOMPARE(items.size(), packages.size() + 1);
    QVERIFY(!items.at(0)->thumbnail().isNull());
    // The 50 pixel cover leaves 6 of the item's 56 pixels free across its width. Picture and cover
    // share one position, so the cover lies exactly over the picture.
    QCOMPARE(items.at(0)->width(), 56);
    QCOMPARE(items.at(0)->m_wdgCoverImage->size(), QSize(50, 50));
    QCOMPARE(items.at(0)->m_wdgImage->pos(), items.at(0)->m_wdgCoverImage->pos());

    // Elided title, whole in the tooltip; an item without picture keeps cover and title.
    QHorizontalListItem* last = items.last();
    QVERIFY(last->thumbnail().isNull());
    // U+2026 is the ellipsis character that marks a shortened title.
    QVERIFY(last->m_lblTitle->text().endsWith(QChar(0x2026)));
    QCOMPARE(last->m_lblTitle->toolTip(), longTitle);
    QCOMPARE(last->m_lblTitle->width(), 52);

    QSignalSpy changed(&strip, &QHorizontalListFrom::currentIndexChanged);
    // 28 is the middle of the 56 pixel item, and row 20 falls on the picture, so the click has to
    // get through the widgets lying on top of the item.
    const auto click = [&](int i, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::mouseClick(items.at(i), Qt::LeftButton, mods, QPoint(28, 20));
    };
    click(1);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.takeFirst().at(0).toInt(), 1);
    QCOMPARE(int(items.at(1)->getMouseState()), 2);
    QCOMPARE(strip.getCurrentIndex(), -1); // clicks leave the index alone
    // The item is selected already, so the strip reports no change, although the item itself sends
    // a press for every plain click.
    click(1);
    QCOMPARE(changed.size(), 0);
    click(2);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.takeFirst().at(0).toInt(), 2);
    // The strip keeps a single selection: picking item 2 puts item 1 back to normal.
    QCOMPARE(int(items.at(1)->getMouseState()), 0);
    // Control and Shift clicks are the item's own business.
    click(0, Qt::ControlModifier);
    click(0, Qt::ShiftModifier);
    QCOMPARE(changed.size(), 0);

    // Selecting from code moves the index and the highlight without a signal, the opposite of a
    // click, which sends the signal and leaves the index alone.
    strip.setCurrentIndex(0);
    QCOMPARE(changed.size(), 0);
    QCOMPARE(strip.getCurrentIndex(), 0);
    QCOMPARE(int(items.at(0)->getMouseState()), 2);
    QCOMPARE(int(items.at(2)->getMouseState()), 0);
    for (int bad : {-1, items.size()}) {
        // Both values lie just outside the valid range and leave the selection at 0.
        strip.setCurrentIndex(bad);
        QCOMPARE(strip.getCurrentIndex(), 0);
    }
    click(0);
    QCOMPARE(changed.size(), 0);
    // Clearing also forgets which item was selected, so the next click on item 0 counts as a
    // change again. Just before, the same click was silent.
    strip.clearSelectState();
    QCOMPARE(strip.getCurrentIndex(), -1);
    QCOMPARE(int(items.at(0)->getMouseState()), 0);
    click(0);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.takeFirst().at(0).toInt(), 0);

    // The cover shows the sprite's frame of each state: where a frame is opaque the
    // grabbed cover has its colour.
    QImage sprite(VECommonClass::getCustomResPath() + "/normal.png");
    QVERIFY(!sprite.isNull());
    // The sprite holds four frames side by side, and state n uses the one starting at n times a
    // quarter of the width. Only the first three are compared here.
    const int q = sprite.width() / 4;
    QHorizontalListItem* item = items.at(1);
    QList<QImage> covers;
    for (int state : {0, 1, 2}) {
        item->setMouseState(QBaseItem::QMouseState(state));
        const QImage cover =
            item->m_wdgCoverImage->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        // The expected frame is cut out and scaled to the size of the cover, and both images are
        // brought to the same format so that their pixels can be compared.
        const QImage frame =
            sprite.copy(q * state, 0, q, sprite.height())
                .scaled(cover.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                .convertToFormat(QImage::Format_ARGB32);
        int opaque = 0, matching = 0;
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x) {
                const QColor f = frame.pixelColor(x, y);
                // Where the frame is not fully opaque, whatever lies behind it shows through the
                // cover, so those pixels say nothing about the frame.
                if (f.alpha() < 255)
                    continue;
                ++opaque;
                const QColor c = cover.pixelColor(x, y);
                // The three channel differences are added up and must stay below 40, which leaves
                // room for small differences in scaling.
                if (qAbs(c.red() - f.red()) + qAbs(c.green() - f.green()) +
                        qAbs(c.blue() - f.blue()) <
                    40)
                    ++matching;
            }
        // Without this check a fully transparent frame would pass the next one, since 0 >= 0
        // holds.
        QVERIFY2(opaque > 20, "the cover frame has a border");
        // Nine tenths must match, worked out in whole numbers: 200 opaque pixels need at least 180
        // matching ones.
        QVERIFY2(matching * 10 >= opaque * 9,
                 qPrintable(QString("state %1: %2 of %3").arg(state).arg(matching).arg(opaque)));
        covers << cover;
    }
    // The covers must also differ from one state to the next, or showing one frame for all of them
    // could pass when the frames are much alike.
    QVERIFY(covers.at(0) != covers.at(1));
    QVERIFY(covers.at(1) != covers.at(2));
    QVERIFY(strip.getScrollArea());
    // After this the pointers in items must not be used any more, as the strip has given up its
    // items.
    strip.clear();
    QCOMPARE(strip.items().size(), 0);
}

// Supplies main with a QApplication, which the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestWidgets)
#include "tst_widgets.moc"
