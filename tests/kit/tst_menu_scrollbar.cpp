/*
 * Tests the menu and scroll bar styles, both by asking them for sizes and by painting widgets into
 * images. Menu tests fill a QZQMenu, bring it to its hinted size in grabMenu and search the
 * rectangles from actionGeometry for the expected colours. Size tests skip painting and hand a
 * hand-made option straight to the style. Scroll bar tests give the bar an attribute record with
 * loud colours, so groove and handle can be told apart by a single pixel. A changed record takes
 * effect only after it is set on the bar again, because the tests work on copies.
 */
#include "KitTestImages.h"
#include "QInitCtrlStyle.h"
#include "QZQMenu.h"
#include "QZQMenuStyle.h"
#include "QZQScrollBar.h"
#include "QZQScrollBarStyle.h"

#include <QStyleOptionMenuItem>
#include <QtTest>

using namespace KitTestImages;

class TestMenuScrollBar : public QObject
{
    Q_OBJECT
private slots:
    void menuDefaultsDrawn();
    void menuItemSize_data();
    void menuItemSize();
    void menuFixedSizes();
    void radioDotAndDisabledVeil();
    void disabledReadsDisabledOnDarkMenu();
    void mergedColors_data();
    void mergedColors();
    void menuKeepsKeyboard();
    void subMenusAreChildren();

    void scrollBarThicknessAndExtent();
    void emptyRangeHasNoHandle();
    void handleRadiusAndInset();
    void alwaysExpandedDrawsRoundGroove();
    void arrowImages();
};

static QImage grabMenu(QMenu& menu)
{
    // The menu is not shown, so nothing else gives it a fitting size. The hint also makes it lay
    // out its items, which the later actionGeometry calls rely on.
    menu.resize(menu.sizeHint());
    return menu.grab().toImage();
}

// Tells whether at least one pixel of the area is near the colour. QRect's bottom and right are
// inclusive, hence the <= in both loops. An empty area yields false, so a negated check on one
// passes without looking at a pixel. The area must lie inside the image.
static bool hasColour(const QImage& image, const QRect& area, const QColor& color,
                      int tolerance = 3)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (near(image.pixelColor(x, y), color, tolerance))
                return true;
    return false;
}

void TestMenuScrollBar::menuDefaultsDrawn()
{
    QZQMenu menu;
    QAction* open = menu.addAction(QStringLiteral("Open"));
    menu.addSeparator();
    QAction* gone = menu.addAction(QStringLiteral("Disabled"));
    gone->setEnabled(false);
    // Highlights the item without a mouse or a visible window.
    menu.setActiveAction(open);
    const QImage shot = grabMenu(menu);
    const QRect openRect = menu.actionGeometry(open);
    const QRect goneRect = menu.actionGeometry(gone);
    // Highlighted item: blue background with white text.
    QVERIFY(
        near(shot.pixelColor(openRect.left() + 2, openRect.center().y()), QColor(144, 200, 246)));
    // Antialiased strokes seldom reach the pure text colour, so text is searched with a wider
    // tolerance than flat backgrounds, which are sampled two pixels inside the item's left edge.
    QVERIFY(hasColour(shot, openRect, Qt::white, 40));
    // Disabled item: grey background, grey text.
    QVERIFY(
        near(shot.pixelColor(goneRect.left() + 2, goneRect.center().y()), QColor(225, 225, 225)));
    QVERIFY(hasColour(shot, goneRect, QColor(109, 109, 109), 30));
    // The separator line is cyan; the 3-pixel frame is light grey.
    QVERIFY(hasColour(
        shot, QRect(0, openRect.bottom() + 1, shot.width(), goneRect.top() - openRect.bottom() - 1),
        QColor(0, 223, 223)));
    QVERIFY(near(shot.pixelColor(1, 1), QColor(225, 225, 225)));
    // After the dark skin the same menu takes the new colours.
    menu.setItemSelectColor(QColor(255, 132, 65));
    menu.setItemColor(QColor(44, 34, 64));
    const QImage dark = grabMenu(menu);
    // Only colours changed, so the rectangles measured before the first grab still fit. The
    // disabled item keeps its grey background because neither setter touches that colour.
    QVERIFY(
        near(dark.pixelColor(openRect.left() + 2, openRect.center().y()), QColor(255, 132, 65)));
    QVERIFY(
        near(dark.pixelColor(goneRect.left() + 2, goneRect.center().y()), QColor(225, 225, 225)));
}

static QStyleOptionMenuItem
itemOption(const QString& text, int maxIcon, bool checkable,
           QStyleOptionMenuItem::MenuItemType type = QStyleOptionMenuItem::Normal)
{
    // Only the fields given here differ from the option's defaults. It is not initialised from a
    // widget, so a caller that depends on font metrics sets them itself.
    QStyleOptionMenuItem option;
    option.text = text;
    option.maxIconWidth = maxIcon;
    option.menuHasCheckableItems = checkable;
    option.menuItemType = type;
    return option;
}

// Each width is written as a sum. The first term is the contents width of 100 that menuItemSize
// passes in, and 52 is added in every row. The terms between belong to the shortcut, icon and
// check columns: with 16-pixel icons and check marks the width is 100 + 16 + 6 + 4 + 2 + 52 = 180,
// while 24-pixel icons need no extra 4 and give 184. A separator starts from 10 instead of 100, so
// it comes to 62.
void TestMenuScrollBar::menuItemSize_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maxIcon");
    QTest::addColumn<bool>("checkable");
    QTest::addColumn<bool>("separator");
    QTest::addColumn<int>("width");
    QTest::newRow("plain") << "Open" << 0 << false << false << 100 + 52;
    QTest::newRow("shortcut") << "Open\tCtrl+O" << 0 << false << false << 100 + 32 + 52;
    QTest::newRow("icons") << "Open" << 16 << false << false << 100 + 16 + 6 + 2 + 52;
    QTest::newRow("checkable") << "Open" << 0 << true << false << 100 + 20 + 2 + 52;
    QTest::newRow("checkable with icons")
        << "Open" << 16 << true << false << 100 + 16 + 6 + 4 + 2 + 52;
    QTest::newRow("wide icons") << "Open" << 24 << true << false << 100 + 24 + 6 + 2 + 52;
    QTest::newRow("separator") << "" << 0 << false << true << 10 + 52;
}

void TestMenuScrollBar::menuItemSize()
{
    QFETCH(QString, text);
    QFETCH(int, maxIcon);
    QFETCH(bool, checkable);
    QFETCH(bool, separator);
    QFETCH(int, width);
    QZQMenu menu;
    // Setting the height alone leaves the width to be computed by the style, which is what the
    // rows check. The result must be 25 high although the contents passed in are 16 high.
    menu.setItemHeight(25);
    QStyleOptionMenuItem option =
        itemOption(text, maxIcon, checkable,
                   separator ? QStyleOptionMenuItem::Separator : QStyleOptionMenuItem::Normal);
    const QSize size =
        menu.style()->sizeFromContents(QStyle::CT_MenuItem, &option, QSize(100, 16), &menu);
    QCOMPARE(size, QSize(width, 25));
}

void TestMenuScrollBar::menuFixedSizes()
{
    QZQMenu menu;
    QStyleOptionMenuItem option = itemOption(QStringLiteral("Open"), 0, false);
    // The option was not filled from the menu, so it gets the menu's metrics here, the same ones
    // the expected height below is computed from.
    option.fontMetrics = menu.fontMetrics();
    QStyle* style = menu.style();
    // Without a fixed size the base style decides.
    QCOMPARE(style->sizeFromContents(QStyle::CT_MenuItem, &option, QSize(100, 16), &menu),
             QApplication::style()->sizeFromContents(QStyle::CT_MenuItem, &option, QSize(100, 16),
                                                     &menu));
    menu.setItemWidth(180);
    // Fixing only the width also takes the height away from the base style: it becomes the font
    // height plus 8, for example 22 for a font 14 pixels high.
    QCOMPARE(style->sizeFromContents(QStyle::CT_MenuItem, &option, QSize(100, 16), &menu),
             QSize(180, menu.fontMetrics().height() + 8));
    // The metrics are asked for without option or widget, so the answers must come from what the
    // style itself holds, and setFrameWidth has to reach it.
    QCOMPARE(style->pixelMetric(QStyle::PM_MenuPanelWidth), 3);
    menu.setFrameWidth(1);
    QCOMPARE(style->pixelMetric(QStyle::PM_MenuPanelWidth), 1);
    QCOMPARE(style->pixelMetric(QStyle::PM_MenuHMargin), 0);
    QCOMPARE(style->pixelMetric(QStyle::PM_SmallIconSize), 15);
    // The item sizes reach the menu's layout.
    menu.setItemHeight(30);
    QAction* action = menu.addAction(QStringLiteral("Open"));
    menu.resize(menu.sizeHint());
    QCOMPARE(menu.actionGeometry(action).size(), QSize(180, 30));
}

void TestMenuScrollBar::radioDotAndDisabledVeil()
{
    QZQMenu menu;
    menu.setItemHeight(24);
    menu.setItemWidth(120);
    // An action group is exclusive by default, and QMenu reports its checkable actions to the
    // style as exclusive. That is what selects a dot as the mark.
    auto* group = new QActionGroup(&menu);
    QAction* radio = menu.addAction(QStringLiteral("Radio"));
    radio->setCheckable(true);
    radio->setChecked(true);
    group->addAction(radio);
    QAction* disabled = menu.addAction(QStringLiteral("Off"));
    disabled->setCheckable(true);
    disabled->setChecked(true);
    disabled->setEnabled(false);
    group->addAction(disabled);
    disabled->setChecked(true);
    radio->setChecked(true);
    const QImage shot = grabMenu(menu);
    const QRect r = menu.actionGeometry(radio);
    // A 6 x 6 dot inside the 14 x 14 check box at (left + 7, centre - 6).
    const QRect check(r.left() + 7, r.center().y() - 6, 14, 14);
    // The centre of a 14 x 14 QRect is 6 pixels from its left and top edges. A centred 6 x 6 dot
    // covers offsets 4..9, so this pixel is inside the dot, while the offset of 1 sampled next is
    // plain item background.
    QVERIFY(near(shot.pixelColor(check.center()), Qt::black, 40));
    QVERIFY(near(shot.pixelColor(check.left() + 1, check.top() + 1), QColor(225, 225, 225)));
    // The unchecked exclusive item shows no mark.
    const QRect d = menu.actionGeometry(disabled);
    const QRect dcheck(d.left() + 7, d.center().y() - 6, 14, 14);
    // The wide tolerance makes a dark grey mark count as well as a black one.
    QVERIFY(!hasColour(shot, dcheck, Qt::black, 60));
}

// Largest HSL lightness in the area, from 0 to 255, or 0 for an empty area. On a dark menu this is
// the brightest stroke of the text, so it shows up a light copy drawn beneath grey text.
static int brightest(const QImage& image, const QRect& area)
{
    int most = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            most = qMax(most, image.pixelColor(x, y).lightness());
    return most;
}

// Under a base style that etches disabled text (Fusion does), a disabled item of the dark
// menu must still be darker than an enabled one: no light copy under its grey text.
void TestMenuScrollBar::disabledReadsDisabledOnDarkMenu()
{
    // The test means something only under a base style that etches, so it fails at once under
    // another style instead of passing without exercising the case.
    QVERIFY(QApplication::style()->styleHint(QStyle::SH_EtchDisabledText));
    QZQMenu menu;
    QInitCtrlStyle::InitZqMenu(&menu);
    // Both items carry the same text and shortcut, so a difference in brightness can come only
    // from the enabled state.
    QAction* on = menu.addAction(QStringLiteral("Convert All\tCtrl+R"));
    QAction* off = menu.addAction(QStringLiteral("Convert All\tCtrl+R"));
    off->setEnabled(false);
    const QImage shot = grabMenu(menu);
    const int enabled = brightest(shot, menu.actionGeometry(on));
    const int disabled = brightest(shot, menu.actionGeometry(off));
    QVERIFY2(disabled < enabled,
             qPrintable(QStringLiteral("disabled %1, enabled %2").arg(disabled).arg(enabled)));
    // The lightness of this grey is the mean of its largest and smallest channel, (119 + 104) / 2,
    // cut to 111. The limit is therefore 119, which leaves a little room for antialiasing but none
    // for a white copy.
    QVERIFY(disabled <= QColor(105, 104, 119).lightness() + 8);

    // On the light default menu the etched look stays: grey text with a light copy.
    QZQMenu light;
    QAction* grey = light.addAction(QStringLiteral("Convert All"));
    grey->setEnabled(false);
    const QImage plain = grabMenu(light);
    QVERIFY(hasColour(plain, light.actionGeometry(grey), QColor(109, 109, 109), 30));
}

void TestMenuScrollBar::mergedColors_data()
{
    QTest::addColumn<QColor>("a");
    QTest::addColumn<QColor>("b");
    QTest::addColumn<int>("factor");
    QTest::addColumn<QColor>("expected");
    // The factor is the percentage taken from a. Halves are cut off, not rounded: (44 + 255) / 2
    // is 149.5 and gives 149, (64 + 65) / 2 is 64.5 and gives 64. At factor 0 the colour is
    // entirely that of b, yet the alpha still comes from a.
    QTest::newRow("half") << QColor(44, 34, 64) << QColor(255, 132, 65) << 50
                          << QColor(149, 83, 64);
    QTest::newRow("all a") << QColor(10, 20, 30) << QColor(200, 200, 200) << 100
                           << QColor(10, 20, 30);
    QTest::newRow("keeps alpha of a")
        << QColor(0, 0, 0, 100) << QColor(101, 101, 101) << 0 << QColor(101, 101, 101, 100);
}

void TestMenuScrollBar::mergedColors()
{
    QFETCH(QColor, a);
    QFETCH(QColor, b);
    QFETCH(int, factor);
    QFETCH(QColor, expected);
    QCOMPARE(QZQMenuStyle::mergedColors(a, b, factor), expected);
}

void TestMenuScrollBar::menuKeepsKeyboard()
{
    QZQMenu menu;
    QAction* first = menu.addAction(QStringLiteral("First"));
    QAction* second = menu.addAction(QStringLiteral("Second"));
    QSignalSpy triggered(second, &QAction::triggered);
    // popup returns at once, whereas exec would block in its own event loop and the key clicks
    // below would not run.
    menu.popup(QPoint(100, 100));
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    // Nothing is active in a freshly opened menu, so the first Down lands on the first item and
    // the second Down on the next.
    QTest::keyClick(&menu, Qt::Key_Down);
    QCOMPARE(menu.activeAction(), first);
    QTest::keyClick(&menu, Qt::Key_Down);
    QCOMPARE(menu.activeAction(), second);
    QTest::keyClick(&menu, Qt::Key_Return);
    QCOMPARE(triggered.count(), 1);
    QTRY_VERIFY(!menu.isVisible());
}

void TestMenuScrollBar::subMenusAreChildren()
{
    // QPointer becomes null when its object is destroyed. The inner scope ends the parent menu's
    // life, and the check after it shows that the submenu went with it.
    QPointer<QZQMenu> sub;
    {
        QZQMenu menu;
        sub = menu.addMenu(QStringLiteral("More"));
        QCOMPARE(sub->parent(), &menu);
        QCOMPARE(sub->title(), QStringLiteral("More"));
        QVERIFY(sub->windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(sub->testAttribute(Qt::WA_TranslucentBackground));
        QCOMPARE(menu.actions().size(), 1);
        QCOMPARE(menu.actions().first()->menu(), sub.data());
        menu.InitMenu(); // a fresh style with the default record
        QCOMPARE(menu.styleAttribute()->m_frameWidth, 3);
    }
    QVERIFY(sub.isNull());
}

void TestMenuScrollBar::scrollBarThicknessAndExtent()
{
    QZQScrollBar vertical(Qt::Vertical);
    QZQScrollBar horizontal(Qt::Horizontal);
    QCOMPARE(vertical.minimumWidth(), 10);
    QCOMPARE(vertical.maximumWidth(), 10);
    QCOMPARE(horizontal.maximumHeight(), 10);
    // The style's extent is separate from the widget's fixed thickness: the bar is 10 pixels wide
    // while the metric says 11.
    QCOMPARE(vertical.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &vertical), 11);
    // This is a copy, so the edits below do nothing until setStyleAttribute hands it back.
    QZQScrollBarStyleAttribute attribute = vertical.styleAttribute();
    QCOMPARE(attribute.m_radius, -1);
    attribute.m_extent = 7;
    attribute.m_handleInset = 1;
    vertical.setStyleAttribute(attribute);
    QCOMPARE(vertical.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &vertical), 7);
    QCOMPARE(vertical.styleAttribute().m_handleInset, 1);
    QVERIFY(vertical.testAttribute(Qt::WA_TranslucentBackground));
}

// Attribute record with a strong, distinct colour for each part the tests look for. The remaining
// fields keep their defaults.
static QZQScrollBarStyleAttribute loudColours()
{
    QZQScrollBarStyleAttribute a;
    a.m_grooveColor = Qt::red;
    a.m_lineButtonColor = Qt::blue;
    a.m_handleColor = Qt::green;
    a.m_grooveHoverColor = Qt::yellow;
    return a;
}

void TestMenuScrollBar::emptyRangeHasNoHandle()
{
    QZQScrollBar bar(Qt::Vertical);
    bar.setStyleAttribute(loudColours());
    bar.resize(10, 200);
    // With minimum equal to maximum there is nothing to scroll, so the handle is left out but the
    // groove is still painted. The same bar with a range of 100 then shows its handle.
    bar.setRange(0, 0);
    QImage shot = bar.grab().toImage();
    QVERIFY(!hasColour(shot, shot.rect(), Qt::green, 10));
    QVERIFY(hasColour(shot, shot.rect(), Qt::red, 10));
    bar.setRange(0, 100);
    shot = bar.grab().toImage();
    QVERIFY(hasColour(shot, shot.rect(), Qt::green, 10));
}

void TestMenuScrollBar::handleRadiusAndInset()
{
    QZQScrollBar bar(Qt::Vertical);
    bar.resize(10, 200);
    bar.setRange(0, 100);
    // A page as large as the range gives a long handle, so its middle row lies well away from the
    // rounded ends.
    bar.setPageStep(100);
    QZQScrollBarStyleAttribute a = loudColours();
    bar.setStyleAttribute(a);
    // QScrollBar's own option setup is protected, so the option is filled by hand. Range, page
    // step and orientation must match the bar, or the rectangle would not describe the handle that
    // is painted. The slider position stays 0, like the bar's value.
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.orientation = Qt::Vertical;
    option.minimum = 0;
    option.maximum = 100;
    option.pageStep = 100;
    option.subControls = QStyle::SC_All;
    const QRect handle = bar.style()->subControlRect(QStyle::CC_ScrollBar, &option,
                                                     QStyle::SC_ScrollBarSlider, &bar);
    QImage shot = bar.grab().toImage();
    // Radius 5 on a 10-pixel bar: the handle's corner pixel is not handle colour,
    // its middle is, across the full width.
    QVERIFY(!near(shot.pixelColor(handle.left(), handle.top()), Qt::green, 10));
    QVERIFY(near(shot.pixelColor(handle.left(), handle.center().y()), Qt::green, 10));
    // An inset of 6 is dropped on a 10-pixel bar in the normal look.
    a.m_handleInset = 6;
    // Taken from both sides, 6 pixels would leave 10 - 12 = -2 for the handle, so the style goes
    // back to the full width and the left edge is green again.
    bar.setStyleAttribute(a);
    shot = bar.grab().toImage();
    QVERIFY(near(shot.pixelColor(handle.left(), handle.center().y()), Qt::green, 10));
    // An inset of 2 narrows the handle.
    a.m_handleInset = 2;
    bar.setStyleAttribute(a);
    shot = bar.grab().toImage();
    // Columns 0 and 1 of the handle are now free and column 3 is well inside it. Column 2, where
    // the edge falls, is not sampled.
    QVERIFY(!near(shot.pixelColor(handle.left() + 1, handle.center().y()), Qt::green, 10));
    QVERIFY(near(shot.pixelColor(handle.left() + 3, handle.center().y()), Qt::green, 10));
}

void TestMenuScrollBar::alwaysExpandedDrawsRoundGroove()
{
    QZQScrollBar bar(Qt::Vertical);
    bar.resize(10, 300);
    bar.setRange(0, 1000);
    // A page of 10 against a range of 1000 keeps the handle short, and at value 0 it sits near the
    // top, so the pixel at (5, 250) shows bare groove.
    bar.setPageStep(10);
    QZQScrollBarStyleAttribute a = loudColours();
    a.m_bAlwaysExpanded = true;
    bar.setStyleAttribute(a);
    const QImage shot = bar.grab().toImage();
    // No mouse is over the bar, so the hover colour of the groove can come only from the
    // always-expanded flag. Clearing it brings the normal groove colour back.
    QVERIFY(near(shot.pixelColor(5, 250), Qt::yellow, 10));
    a.m_bAlwaysExpanded = false;
    bar.setStyleAttribute(a);
    QVERIFY(near(bar.grab().toImage().pixelColor(5, 250), Qt::red, 10));
}

void TestMenuScrollBar::arrowImages()
{
    // createImage needs no widget. The tests read alpha alone: above 200 inside the arrow, which
    // leaves room for antialiasing, and 0 beside it. The last argument turns the border on.
    QZQScrollBarStyle style;
    const QImage left =
        style.createImage(QSize(20, 20), QZQScrollBarStyle::ArrowLeft, Qt::red, false);
    QCOMPARE(left.size(), QSize(20, 20));
    QVERIFY(left.pixelColor(12, 10).alpha() > 200);
    QCOMPARE(left.pixelColor(2, 10).alpha(), 0);
    QCOMPARE(left.pixelColor(18, 10).alpha(), 0);
    const QImage up = style.createImage(QSize(20, 20), QZQScrollBarStyle::ArrowUp, Qt::red, true);
    QVERIFY(up.pixelColor(10, 12).alpha() > 200);
    QVERIFY(up.pixelColor(0, 2).alpha() > 0); // the border
    QCOMPARE(up.pixelColor(10, 3).alpha(), 0);
    // A direction value that selects no arrow must still return an image, one with nothing painted
    // at its centre.
    const QImage none =
        style.createImage(QSize(8, 8), QZQScrollBarStyle::arrowDirection(9), Qt::red, false);
    QCOMPARE(none.pixelColor(4, 4).alpha(), 0);
}

QTEST_MAIN(TestMenuScrollBar)
#include "tst_menu_scrollbar.moc"
