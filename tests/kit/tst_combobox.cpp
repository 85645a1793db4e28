/*
 * Two Qt Test classes drive a picture-faced combo box and its check box variant through their
 * public calls, synthetic mouse and hover events, and grabbed pixels. Setting a readable face
 * picture switches a box from stock drawing to a list of row widgets, so nearly every test starts
 * with that step. Rows and popup are made late, on the first showPopup() or when a row is asked
 * for, and many tests compare a box before and after that moment. The first class makes its boxes
 * on the stack, while the second shares one box pointer that is renewed around each test. Both run
 * in turn from main() under one QApplication.
 */
#include "KitTestImages.h"
#include "QCheckboxCombobox.h"
#include "QComboboxCheckbox.h"
#include "QZQBaseButton.h"
#include "QZQComboBox.h"
#include "QZQComboBoxItem.h"

#include <QContextMenuEvent>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace
{

// Setting this picture is what puts a box into row mode; with KitTestImages::missing() it stays a
// stock combo box.
QString faceImage()
{
    return KitTestImages::face("cmb.png", 40, 11);
}

// Renders the widget with its children into an image, so it also works for rows that are not on
// screen. The point is in image pixels, which equal widget coordinates only at a device pixel
// ratio of 1.
QColor pixelOf(QWidget* w, QPoint at)
{
    return w->grab().toImage().pixelColor(at);
}

// Delivers the event directly and synchronously, so the hover state has changed by the time this
// returns and the real pointer position plays no part.
void enter(QWidget* w, bool in)
{
    QEvent e(in ? QEvent::Enter : QEvent::Leave);
    QCoreApplication::sendEvent(w, &e);
}

// A check picture of 17 x 17 logical pixels in one colour.
QString checkImage(const QString& name, QColor colour)
{
    // Two image pixels stand for one logical pixel, so 34 / 2 gives the 17 that tests use when
    // they resize a check box before sampling its middle at (8, 8).
    QImage img(34, 34, QImage::Format_ARGB32);
    img.fill(colour);
    // The same name gives the same path, so a second call overwrites the earlier file. Tests that
    // need old and new pictures side by side pass different names, such as on.png and on2.png.
    const QString path = TestMedia::scratchDir("skins") + "/" + name;
    img.save(path);
    return path;
}

int count(const QString& haystack, const QString& needle)
{
    return haystack.count(needle);
}

} // namespace

// Covers the plain and row modes of the base box. Each test builds its own box, so no state passes
// from one test to the next.
class TestComboBox : public QObject
{
    Q_OBJECT
private slots:
    void plainModeWithoutFace()
    {
        QZQComboBox box;
        // A picture that cannot be loaded leaves custom drawing off, and with it go the list
        // widget, the rows and the style sheet. The row getters must then answer null instead of
        // making rows.
        box.setBackgroundImage(KitTestImages::missing());
        QVERIFY(!box.isCustomDraw());
        box.addItem("one");
        box.addItems({"two", "three"});
        QCOMPARE(box.count(), 3);
        QVERIFY(!box.listWidget());
        QVERIFY(!box.itemRow(0));
        QVERIFY(!box.getItemWidgt(0));
        QVERIFY(box.styleSheet().isEmpty());
        // The stock face still shows the current entry.
        box.resize(120, 24);
        const QImage withText = box.grab().toImage();
        // Entry 0 is current because the first entry added to an empty combo box becomes so.
        // Blanking its text is the only change between the two grabs, so a difference can only
        // come from the text being painted.
        box.setItemText(0, QString());
        QVERIFY(box.grab().toImage() != withText);
    }

    void rowModeShowsFirstRowOnFace()
    {
        QZQComboBox box;
        box.resize(120, 22);
        box.setBackgroundImage(faceImage());
        QVERIFY(box.isCustomDraw());
        QVERIFY(box.listWidget());
        box.addItem("Alpha", 7);
        QCOMPARE(box.drawText(), QString("Alpha"));
        QCOMPARE(box.toolTip(), QString("Alpha"));
        box.addItem("Beta");
        // Inserting at 1 gives Alpha, Gamma, Delta, Beta. The current entry stays Alpha, and Beta
        // moves from 1 to 3, the index used below.
        box.insertItems(1, {"Gamma", "Delta"});
        QCOMPARE(box.drawText(), QString("Alpha"));
        QCOMPARE(box.itemText(1), QString("Gamma"));
        QCOMPARE(box.itemData(0).toInt(), 7);
        // Row indexes must follow the insertion, not the order in which the rows were added. The
        // hint is the box's width, 120, by a row height of 19 when no spacing is set.
        for (int i = 0; i < box.count(); ++i) {
            QVERIFY(box.itemRow(i));
            QCOMPARE(box.itemRow(i)->index(), i);
            QCOMPARE(box.listWidget()->item(i)->sizeHint(), QSize(120, 19));
        }
        box.setCurrentIndex(3);
        QCOMPARE(box.drawText(), QString("Beta"));
        box.setItemText(3, "Beta 2");
        QCOMPARE(box.drawText(), QString("Beta 2"));
        // Only the current entry's text reaches the face, so changing row 0 while row 3 is current
        // must leave it alone.
        box.setItemText(0, "not current");
        QCOMPARE(box.drawText(), QString("Beta 2"));
        // An index past the end is ignored and does not append an entry.
        box.setItemText(99, "nowhere");
        QCOMPARE(box.count(), 4);
        box.showPopup();
        QCOMPARE(box.view(), static_cast<QAbstractItemView*>(box.listWidget()));
        box.hidePopup();
    }

    // The popup and its rows are made when the popup is first shown; a look and a font set
    // before then reach them.
    void popupIsMadeWhenFirstShown()
    {
        // Returns null until the popup frame exists. The search stops at direct children because
        // the list widget is itself a QFrame and would otherwise be a possible match.
        const auto popupOf = [](QZQComboBox& box) {
            return box.findChild<QFrame*>(QString(), Qt::FindDirectChildrenOnly);
        };
        QZQComboBox box;
        box.resize(100, 22);
        // The look, width and font are all set while there is no popup or row to receive them, so
        // the box has to keep them and hand them over later.
        box.beginStyleUpdate();
        box.setBackgroundImage(faceImage());
        box.setItemBorder(1, QColor(25, 17, 45));
        box.setItemWidth(100);
        box.endStyleUpdate();
        QFont big = box.font();
        big.setPixelSize(23);
        box.setFont(big);
        box.addItems({"one", "two"});
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        // Showing the box alone must make neither the popup nor the row widgets, although the list
        // and its items are already there.
        QVERIFY(!popupOf(box));
        QVERIFY(!box.listWidget()->itemWidget(box.listWidget()->item(0)));

        box.showPopup();
        QFrame* popup = popupOf(box);
        QVERIFY(popup && popup->isVisible());
        QCOMPARE(box.view(), static_cast<QAbstractItemView*>(box.listWidget()));
        QCOMPARE(popup->font().pixelSize(), 23);
        // The border rule of the box's sheet frames the list.
        QCOMPARE(pixelOf(box.view(), QPoint(0, 5)), QColor(25, 17, 45));
        // Rows given the widths asked for, and the list keeps the tracking turned off.
        QVERIFY(box.itemRow(1));
        // The row handed out by itemRow() has to be the same widget that the list shows for that
        // item, or changes made through it would not be seen.
        QCOMPARE(box.listWidget()->itemWidget(box.listWidget()->item(1)),
                 static_cast<QWidget*>(box.itemRow(1)));
        QVERIFY(!box.listWidget()->hasMouseTracking());
        box.hidePopup();
        // Entries added once the popup exists get their rows at once.
        box.addItem("three");
        QVERIFY(box.listWidget()->itemWidget(box.listWidget()->item(2)));
    }

    void askingForARowMakesTheRows()
    {
        QZQComboBox box;
        box.setBackgroundImage(faceImage());
        box.addItems({"one", "two"});
        QListWidget* list = box.listWidget();
        // Nothing may call itemRow() or getItemWidgt() before this check, since either call makes
        // the rows.
        QVERIFY(!list->itemWidget(list->item(0)));
        // The null result is only half of this step: the call also makes the rows, which the next
        // check relies on.
        QVERIFY(box.getItemWidgt(1) == nullptr); // a plain box's rows hold no widget
        QVERIFY(list->itemWidget(list->item(0)));
        QCOMPARE(box.itemRow(1)->index(), 1);
        // Asking for a row makes the row widgets but leaves the popup frame for the first
        // showPopup().
        QVERIFY(!box.findChild<QFrame*>(QString(), Qt::FindDirectChildrenOnly));
    }

    void removingRows()
    {
        QZQComboBox box;
        box.setBackgroundImage(faceImage());
        box.addItems({"a", "b", "c"});
        // The guarded pointer turns null once the row is destroyed. It is polled below, so
        // deletion may wait for the event loop.
        QPointer<QZQComboBoxItem> row = box.itemRow(1);
        box.removeItem(1);
        // Indexes 7 and -1 name no row, so only "b" goes and the count ends at 2.
        box.removeItem(7);
        box.removeItem(-1);
        QCOMPARE(box.count(), 2);
        QCOMPARE(box.itemText(1), QString("c"));
        // Rows after the gap are renumbered: "c" had index 2 and must now report 1.
        QCOMPARE(box.itemRow(1)->index(), 1);
        QTRY_VERIFY(row.isNull());
        QVERIFY(!box.getItemWidgt(5));
    }

    void styleRulesAreReplacedNotRepeated()
    {
        QZQComboBox box;
        box.setBackgroundImage(faceImage());
        // Repeats the same value and then changes it, so both a duplicate rule and a stale one
        // would show up in the sheet.
        box.setItemHoverColor(QColor(255, 132, 65));
        box.setItemHoverColor(QColor(255, 132, 65));
        box.setItemHoverColor(QColor(1, 2, 3));
        box.setItemBorder(1, QColor(25, 17, 45));
        box.setItemBorder(2, QColor(25, 17, 45));
        box.setItemBgColor(QColor(44, 36, 64));
        box.setItemSelectedColor(QColor(44, 36, 64));
        box.setItemWidth(150);
        box.setItemWidth(160);
        const QString sheet = box.styleSheet();
        // The needle stops before the colour, so a rule left over from an earlier colour would be
        // counted as well.
        QCOMPARE(count(sheet, "QListView::item:hover {background: "), 1);
        QVERIFY(sheet.contains("QListView::item:hover {background: #010203;}"));
        // The space after the colon matters: the opening rule's "border:none" has none and so is
        // not counted.
        QCOMPARE(count(sheet, "border: "), 1);
        // The second width, 2, has replaced 1. The colour appears in hex: 25, 17, 45 is 19, 11,
        // 2d.
        QVERIFY(sheet.contains(
            "QComboBox QAbstractItemView{background-color:gray; border: 2px solid #19112d}"));
        QVERIFY(sheet.contains("QListView::item {background: #2c2440;}"));
        QVERIFY(sheet.contains("QListView::item:selected{background-color: #2c2440;}"));
        QCOMPARE(count(sheet, "min-width"), 1);
        // The width rule is kept at the end of the sheet, with 160 in place of 150.
        QVERIFY(
            sheet.endsWith("QComboBox QAbstractItemView { min-height: 10px; min-width: 160px}"));
        QVERIFY(sheet.startsWith("QComboBox {background-color:transparent;border:none}"));
    }

    // A look set inside one style update ends with the same sheets as one set setter by
    // setter, and the box is restyled once, at the outer end, not per setter.
    void styleUpdateAppliesTheSheetsOnce()
    {
        // Counts the style changes that reach the watched box. Returning false lets each event go
        // on to the box, so watching does not alter what it does.
        struct StyleChanges : QObject {
            int count = 0;
            bool eventFilter(QObject*, QEvent* e) override
            {
                count += e->type() == QEvent::StyleChange ? 1 : 0;
                return false;
            }
        };
        const auto setLook = [](QZQComboBox& box) {
            box.setBackgroundImage(faceImage());
            box.setTextColor(QColor(200, 201, 202));
            box.setItemBorder(1, QColor(25, 17, 45));
            box.setItemBgColor(QColor(44, 36, 64));
            box.setItemHoverColor(QColor(1, 2, 3));
            box.setItemSelectedColor(QColor(44, 36, 64));
            box.setItemTextColor(QColor(9, 8, 7));
        };
        QZQComboBox plain;
        StyleChanges plainChanges;
        plain.installEventFilter(&plainChanges);
        setLook(plain);
        // Proves that unbatched setters restyle more than once; without this the single change
        // expected below would show nothing about batching.
        QVERIFY(plainChanges.count > 1);

        QZQComboBox batched;
        StyleChanges batchedChanges;
        batched.installEventFilter(&batchedChanges);
        // The line edit's sheet is compared with its earlier value because, unlike the box's own,
        // it is not assumed to start empty.
        const QString editSheetBefore = batched.lineEdit()->styleSheet();
        // Updates nest, so two begins need two ends. The first end only closes the inner level,
        // and the sheets are applied by the second.
        batched.beginStyleUpdate();
        batched.beginStyleUpdate();
        setLook(batched);
        batched.endStyleUpdate();
        // Still inside the outer update: nothing applied yet.
        QCOMPARE(batchedChanges.count, 0);
        QVERIFY(batched.styleSheet().isEmpty());
        QCOMPARE(batched.lineEdit()->styleSheet(), editSheetBefore);
        batched.endStyleUpdate();
        QCOMPARE(batchedChanges.count, 1);
        QCOMPARE(batched.styleSheet(), plain.styleSheet());
        QCOMPARE(batched.lineEdit()->styleSheet(), plain.lineEdit()->styleSheet());
        // An unmatched end changes nothing; later setters apply at once again.
        batched.endStyleUpdate();
        // Shows that the extra end did not upset the nesting count: this setter still applies at
        // once and takes the changes from 1 to 2.
        batched.setItemHoverColor(QColor(4, 5, 6));
        QVERIFY(batched.styleSheet().contains("QListView::item:hover {background: #040506;}"));
        QCOMPARE(batchedChanges.count, 2);
    }

    void spacingAndSeparatorsSizeRows()
    {
        QZQComboBox box;
        box.resize(100, 22);
        box.show();
        box.setBackgroundImage(faceImage());
        box.addItems({"one", "two", "three"});
        box.setItemSpacing(4, Qt::red);
        box.setItemSeparator(0, true);
        box.showPopup();
        QListWidget* list = box.listWidget();
        // A spacing of 4 gives the first and last rows half of it and inner rows all of it, and
        // the separator after row 0 adds 1. The heights are therefore 19 + 2 + 1 = 22, 19 + 4 = 23
        // and 19 + 2 = 21.
        QCOMPARE(list->item(0)->sizeHint().height(), 19 + 2 + 1);
        QCOMPARE(list->item(1)->sizeHint().height(), 19 + 4);
        QCOMPARE(list->item(2)->sizeHint().height(), 19 + 2);
        QCOMPARE(box.itemWidth(), 100);
        QCOMPARE(box.itemRow(1)->width(), 100);
        box.hidePopup();
    }

    void autoWidthFollowsWidestText()
    {
        QZQComboBox box;
        box.resize(60, 22);
        box.show();
        box.setBackgroundImage(faceImage());
        const QString wide = "a rather long entry that does not fit";
        box.addItems({"x", wide});
        box.showPopup();
        // The expected width comes from the row's own calculation, so the test does not depend on
        // the font installed. It must exceed 60, or the box's own width would hide whether the
        // text had any effect.
        const int want = box.itemRow(1)->calcItemWidth(wide, box.itemFont());
        QVERIFY(want > 60);
        QCOMPARE(box.itemWidth(), want);
        // The short entry "x" takes the widest entry's width too, so all rows line up.
        QCOMPARE(box.listWidget()->item(0)->sizeHint().width(), want);
        box.hidePopup();
    }

    void rowColours()
    {
        QZQComboBox box;
        box.resize(100, 22);
        box.setBackgroundImage(faceImage());
        box.addItems({"one", "two"});
        box.setItemTextColor(Qt::black, Qt::blue, Qt::green, Qt::gray);
        box.showPopup();
        QZQComboBoxItem* current = box.itemRow(0);
        QZQComboBoxItem* other = box.itemRow(1);
        box.listWidget()->setCurrentRow(0);
        const QPoint spot(95, 10); // clear of the text
        // Until a selected colour is set, the current row has the same white background as the
        // others.
        QCOMPARE(pixelOf(current, spot), QColor(255, 255, 255));
        enter(other, true);
        // This is the hover colour in use before setItemHoverColor() is called; leaving the row
        // brings back white.
        QCOMPARE(pixelOf(other, spot), QColor(205, 232, 255));
        enter(other, false);
        QCOMPARE(pixelOf(other, spot), QColor(255, 255, 255));

        // The rows already exist and the popup is open, so the new colours have to reach live
        // rows.
        box.setItemHoverColor(QColor(255, 132, 65));
        box.setItemSelectedColor(QColor(44, 36, 64));
        enter(other, true);
        QCOMPARE(pixelOf(other, spot), QColor(255, 132, 65));
        QCOMPARE(pixelOf(current, spot), QColor(44, 36, 64));
        // Green was the third colour given to setItemTextColor() and is the one used for the
        // current row's text.
        QCOMPARE(current->drawTextColor(), QColor(Qt::green));
        box.hidePopup();
    }

    void arrowButtonPlacement()
    {
        QZQComboBox box;
        box.setBackgroundImage(faceImage());
        box.addItems({"one", "two"});
        box.setButtonImage(KitTestImages::sprite("arrow.png", 13, 10), true);
        QVERIFY(box.arrowButton());
        QCOMPARE(box.arrowButton()->size(), QSize(13, 10));
        box.resize(100, 22);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        // The button sits at the right edge and is centred in height: 100 - 13 = 87 and (22 - 10)
        // / 2 = 6.
        QCOMPARE(box.arrowButton()->pos(), QPoint(87, 6));
        box.resize(150, 22);
        // With its size kept, the button does not follow the right edge when the shown box grows
        // from 100 to 150.
        QCOMPARE(box.arrowButton()->pos(), QPoint(87, 6));
        box.setButtonKeepSize(false);
        // A QRect made from two points includes both corners. Without a kept size the button
        // stretches from its old position to the box's last pixel, (149, 21), which makes it 63 x
        // 16.
        QCOMPARE(box.arrowButton()->geometry(), QRect(QPoint(87, 6), QPoint(149, 21)));

        // One click on the button must both emit the signal once and open the popup.
        QSignalSpy clicked(&box, &QZQComboBox::emitClicked);
        QTest::mouseClick(box.arrowButton(), Qt::LeftButton, {}, QPoint(3, 3));
        QCOMPARE(clicked.count(), 1);
        QTRY_VERIFY(box.view()->isVisible());
        box.hidePopup();

        // Setting a picture that cannot be loaded removes the existing button.
        box.setButtonImage(KitTestImages::missing(), true);
        QVERIFY(!box.arrowButton());
    }

    void popupOffsetPutsPopupBelow()
    {
        QZQComboBox box;
        box.move(200, 200);
        box.resize(100, 22);
        box.setBackgroundImage(faceImage());
        box.addItems({"one", "two", "three"});
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        box.showPopup();
        auto* popup = box.findChild<QFrame*>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(popup && popup->isVisible());
        // Taken without an offset as the reference for x; the offset set below has an x of 0, so
        // the popup must not move sideways.
        const int plainX = popup->x();
        box.hidePopup();
        box.setPopupOffestPoint(QPoint(0, 5));
        box.showPopup();
        QCOMPARE(popup->x(), plainX);
        // With an offset set, the popup's top lies on the box's lower edge: a box whose top is at
        // 200 and height is 22 gives 222, with the 5 not added.
        QCOMPARE(popup->y(), box.mapToGlobal(QPoint(0, 0)).y() + box.height());
        box.hidePopup();
    }

    // A click on a row widget reaches the list, which selects the entry.
    void clickingARowSelectsIt()
    {
        QZQComboBox box;
        box.resize(100, 22);
        box.setBackgroundImage(faceImage());
        box.addItems({"one", "two", "three"});
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(10, 10));
        QTRY_VERIFY(box.view()->isVisible());
        QZQComboBoxItem* row = box.itemRow(2);
        // The row is waited for separately, since a click sent to a widget that is not yet visible
        // would not act like a user's.
        QTRY_VERIFY(row->isVisible());
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(10, 5));
        QTRY_COMPARE(box.currentIndex(), 2);
        QCOMPARE(box.drawText(), QString("three"));
        QTRY_VERIFY(!box.view()->isVisible());
    }
};

// Covers the check box variant in its multi-select and radio modes. All tests work on the shared
// box, which init() renews, so each starts with three unchecked rows and no row widgets made.
class TestCheckboxCombobox : public QObject
{
    Q_OBJECT
    QCheckboxCombobox* box = nullptr;

    // Returns a shown box that the caller must delete. The pictures are set before the entries are
    // added, because a row uses those in force when it is added.
    static QCheckboxCombobox* makeBox()
    {
        auto* b = new QCheckboxCombobox;
        b->resize(120, 22);
        b->setBackgroundImage(faceImage());
        b->setCheckImage(checkImage("on.png", QColor(255, 132, 65)),
                         checkImage("off.png", QColor(73, 60, 105)));
        b->addItems({"English", "French", "German"});
        b->show();
        return b;
    }

private slots:
    // Qt Test runs init() before and cleanup() after every test function of the class and does not
    // count them as tests. A failed check returns early from a test, yet the box is still deleted
    // here.
    void init() { box = makeBox(); }
    void cleanup()
    {
        delete box;
        box = nullptr;
    }

    void multiSelectShowsCheckedTexts()
    {
        QVERIFY(box->checkMode());
        // Row 0 is current but unchecked. In multi-select mode the face shows the checked texts,
        // not the current entry.
        QCOMPARE(box->drawText(), QString());
        box->setCheckState(1, true);
        box->setCheckState(2, true);
        QCOMPARE(box->getSelectItemText(), QString("French;German"));
        QCOMPARE(box->drawText(), QString("French;German"));
        QCOMPARE(box->toolTip(), QString("French;German"));
        box->setCheckAll(false);
        QCOMPARE(box->drawText(), QString());
        box->setCheckState(3, true); // no such row
        box->setCheckState(-1, true);
        QVERIFY(!box->itemCheckState(3));
        QCOMPARE(box->drawText(), QString());
    }

    void multiSelectClickOrder()
    {
        // Both signals write to one list, which records their order relative to each other; two
        // separate spies could not show that.
        QStringList order;
        connect(box, &QCheckboxCombobox::emitStateChange, this,
                [&](int row, int state) { order << QString("state %1 %2").arg(row).arg(state); });
        connect(box, &QCheckboxCombobox::emitClickCheckbox, this,
                [&](int row) { order << QString("click %1").arg(row); });
        box->showPopup();
        QComboboxCheckbox* cb = box->checkBox(1);
        QTRY_VERIFY(cb->isVisible());
        QTest::mouseClick(cb, Qt::LeftButton, {}, QPoint(4, 4));
        // The state 2 is Qt::Checked. The state change is announced before the click, so a slot on
        // the click signal already finds the new state.
        QCOMPARE(order, QStringList({"state 1 2", "click 1"}));
        QVERIFY(box->itemCheckState(1));
        QCOMPARE(box->drawText(), QString("French"));
        box->hidePopup();
    }

    void radioModeKeepsOnlyCurrentChecked()
    {
        // Starts from 1, 1, 1 with row 1 current, and leaving multi-select mode must reduce that
        // to 0, 1, 0.
        box->setCheckAll(true);
        box->setCurrentIndex(1);
        box->setCheckMode(false);
        QVERIFY(!box->itemCheckState(0));
        QVERIFY(box->itemCheckState(1));
        QVERIFY(!box->itemCheckState(2));
        QCOMPARE(box->drawText(), QString("French"));
    }

    void radioPressSelectsRow()
    {
        // The switch itself checks the current row, 0. The spies are created afterwards so that
        // they record only what the press causes.
        box->setCheckMode(false);
        QCOMPARE(box->currentIndex(), 0);
        QVERIFY(box->itemCheckState(0));
        QSignalSpy states(box, &QCheckboxCombobox::emitStateChange);
        QSignalSpy clicks(box, &QCheckboxCombobox::emitClickCheckbox);
        box->showPopup();
        QComboboxCheckbox* cb = box->checkBox(2);
        QTRY_VERIFY(cb->isVisible());
        // Only a press is sent, without a release: in radio mode that alone selects the row and
        // closes the popup.
        QTest::mousePress(cb, Qt::LeftButton, {}, QPoint(4, 4));
        QCOMPARE(box->currentIndex(), 2);
        QTRY_VERIFY(!box->view()->isVisible());
        QVERIFY(!box->itemCheckState(0));
        QVERIFY(box->itemCheckState(2));
        // The old row is unchecked before the new one is checked, so listeners see exactly two
        // changes and never two checked rows in between.
        QCOMPARE(states.count(), 2);
        QCOMPARE(states.at(0), QVariantList({0, int(Qt::Unchecked)}));
        QCOMPARE(states.at(1), QVariantList({2, int(Qt::Checked)}));
        QCOMPARE(clicks.count(), 0);
        QCOMPARE(box->drawText(), QString("German"));
    }

    void removingARowDropsItsBox()
    {
        box->setCheckState(0, true);
        box->setCheckState(2, true);
        // States move with their rows: 1, 0, 1 loses its first entry and becomes 0, 1, so German
        // stays checked at its new index 1.
        box->removeItem(0);
        QCOMPARE(box->count(), 2);
        QVERIFY(!box->itemCheckState(0));
        QVERIFY(box->itemCheckState(1));
        QCOMPARE(box->drawText(), QString("German"));
    }

    // Rows added after new images take the new ones; boxes made earlier keep theirs.
    void newRowsUseTheLatestImages()
    {
        QComboboxCheckbox* old = box->checkBox(0);
        const QColor oldOff = old->grab().toImage().pixelColor(8, 8);
        QCOMPARE(oldOff, QColor(73, 60, 105));
        box->setCheckImage(checkImage("on2.png", Qt::green), checkImage("off2.png", Qt::blue));
        QCOMPARE(old->grab().toImage().pixelColor(8, 8), oldOff);
        box->deleteAllItem();
        QCOMPARE(box->count(), 0);
        box->addItems({"Spanish", "Italian"});
        QComboboxCheckbox* fresh = box->checkBox(1);
        QVERIFY(fresh);
        // The popup has not been shown, so no layout has sized this check box. It gets the
        // picture's logical size to make (8, 8) fall inside the picture.
        fresh->resize(17, 17);
        QCOMPARE(fresh->grab().toImage().pixelColor(8, 8), QColor(Qt::blue));
        box->setCheckState(1, true);
        QCOMPARE(fresh->grab().toImage().pixelColor(8, 8), QColor(Qt::green));
    }

    // Until its rows are made, a box keeps the check states and announces each change, and
    // its face, as it does once they are made.
    void statesBeforeTheRowsAreMade()
    {
        // Plays one script on a box and returns a log of its signals and results. Running it on a
        // box with rows and on one without, then comparing the logs, shows whether the two behave
        // alike.
        const auto run = [](QCheckboxCombobox* b) {
            QStringList log;
            // The face text is read inside the slot, so the logs also differ if the face is
            // updated on a different side of the signal.
            connect(b, &QCheckboxCombobox::emitStateChange, b, [&log, b](int row, int state) {
                log << QString("state %1 %2 [%3]").arg(row).arg(state).arg(b->drawText());
            });
            b->setCheckState(1, true);
            // A repeated state and an index without a row are part of the script, since neither
            // kind of box may treat them differently from the other.
            b->setCheckState(1, true);
            b->setCheckState(7, true);
            b->setCheckAll(true);
            b->setCheckAll(false);
            b->setCheckState(2, true);
            b->addItem("Dutch");
            b->setCheckState(3, true);
            b->removeItem(0);
            // By now German and Dutch are checked and English is gone, so the line reads "multi
            // [German;Dutch] German;Dutch".
            log << QString("multi [%1] %2").arg(b->drawText(), b->getSelectItemText());
            b->setCurrentIndex(1);
            b->setCheckMode(false);
            b->setCurrentIndex(0);
            b->setCheckState(2, true);
            // One digit per row: "100" would mean that only the first of three rows is checked.
            QString states;
            for (int i = 0; i < b->count(); ++i)
                states += b->itemCheckState(i) ? '1' : '0';
            log << QString("radio [%1] %2").arg(b->drawText(), states);
            // The slot holds a reference to the local log while the box lives on, so the
            // connection must end before this returns.
            disconnect(b, &QCheckboxCombobox::emitStateChange, b, nullptr);
            return log;
        };
        // Opening the popup once makes the rows, and hiding it keeps them.
        box->showPopup();
        box->hidePopup();
        QVERIFY(box->listWidget()->itemWidget(box->listWidget()->item(0)));
        const QStringList made = run(box);

        // cleanup() deletes only the shared box, so this second one needs an owner of its own.
        std::unique_ptr<QCheckboxCombobox> later(makeBox());
        QCOMPARE(run(later.get()), made);
        // Confirms that the script did not make rows on the way; otherwise the equal logs would
        // have compared two boxes in the same condition.
        QListWidget* list = later->listWidget();
        QVERIFY(!list->itemWidget(list->item(0)));
        // The boxes made then show the states kept.
        later->showPopup();
        for (int i = 0; i < later->count(); ++i) {
            QVERIFY(later->checkBox(i));
            QCOMPARE(later->checkBox(i)->isChecked(), box->itemCheckState(i));
            QCOMPARE(later->checkBox(i)->ignoreClick(), true);
        }
        later->hidePopup();
    }

    // A row made later still shows the pictures set when it was added.
    void unmadeRowsKeepTheirPictures()
    {
        // No rows are made yet. Rows 0 to 2 were added under the first pictures and row 3 comes
        // under the second, and each must remember its own pair, even when check boxes are turned
        // off and on again.
        box->setCheckImage(checkImage("on2.png", Qt::green), checkImage("off2.png", Qt::blue));
        box->addItem("Spanish");
        box->setItemCheckboxable(false);
        box->setItemCheckboxable(true);
        QComboboxCheckbox* old = box->checkBox(0);
        QComboboxCheckbox* fresh = box->checkBox(3);
        QVERIFY(old && fresh);
        old->resize(17, 17);
        fresh->resize(17, 17);
        QCOMPARE(old->grab().toImage().pixelColor(8, 8), QColor(73, 60, 105));
        QCOMPARE(fresh->grab().toImage().pixelColor(8, 8), QColor(Qt::blue));
        // Boxes dropped before their rows were made are not made with them.
        box->clearItemWidgt();
        QVERIFY(!box->checkBox(0));
        // With its check box gone a row has no place for a state, so setting one has no effect.
        box->setCheckState(0, true);
        QVERIFY(!box->itemCheckState(0));
    }

    // A right click on a box that takes no typing opens no text-editing menu: it is left to
    // the widget below (a list row shows its own menu).
    void rightClickOpensNoTextMenu()
    {
        // Stands in for a list row. A context menu event that the child ignores is passed on to
        // its parent, where it is counted and accepted.
        struct Row : QWidget {
            int menus = 0;
            void contextMenuEvent(QContextMenuEvent* e) override
            {
                ++menus;
                e->accept();
            }
        } row;
        row.resize(200, 40);
        auto* own = new QCheckboxCombobox(&row);
        own->resize(120, 22);
        own->addItems({"English", "French"});
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        QString popup; // the class of a popup that opened
        // A menu opened with exec() would run its own event loop and hold up sendEvent() below.
        // The timer fires inside that loop, notes the popup's class and closes it, so the test
        // fails with a name instead of hanging.
        QTimer::singleShot(0, [&popup] {
            if (QWidget* p = QApplication::activePopupWidget()) {
                popup = p->metaObject()->className();
                p->close();
            }
        });
        QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(10, 10),
                            own->mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(own, &e);
        // If no menu opened, the timer has not fired yet; this gives it the chance to run while
        // the string it refers to still exists.
        QCoreApplication::processEvents();
        QVERIFY2(popup.isEmpty(), qPrintable(popup));
        QCOMPARE(row.menus, 1);
    }

    void checkBoxPosition()
    {
        // The position and the height are set before the entry is added, so the new row is built
        // with both.
        box->setCheckboxPos(QPoint(2, -1));
        box->deleteAllItem();
        box->setItemHeight(22);
        box->addItem("One");
        box->showPopup();
        QComboboxCheckbox* cb = box->checkBox(0);
        QTRY_VERIFY(cb->isVisible());
        QCOMPARE(cb->x(), 2);
        // A y of -1 asks for vertical centring, while x is used as given. A check box 17 high in a
        // row 22 high would sit at (22 - 17) / 2 = 2, rounded down.
        QCOMPARE(cb->y(), (box->itemRow(0)->height() - cb->height()) / 2);
        box->hidePopup();
    }
};

// The application object must exist before any widget does, so it comes first and serves both
// classes. The results are combined with OR, which keeps the exit code nonzero if either class
// fails.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    int status = 0;
    TestComboBox combo;
    status |= QTest::qExec(&combo, argc, argv);
    TestCheckboxCombobox check;
    status |= QTest::qExec(&check, argc, argv);
    return status;
}

#include "tst_combobox.moc"
