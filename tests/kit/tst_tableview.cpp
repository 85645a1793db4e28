/*
 * Drives a styled table view, its check header and its button-drawing delegate with synthetic
 * mouse and key events, then checks the signals, row data and rendered pixels that result. Most
 * tests build a Table, get coordinates from its cell and button helpers, send a move before any
 * click so that the hover state is current, and grab the viewport to read colours. Pictures are
 * generated as flat colours, one per state, so one pixel tells which frame was painted. Tool tips
 * are tested by calling the timer handler directly instead of waiting. The test for slots that
 * change rows uses a plain view on a model that detects outdated indexes.
 */
#include "QCheckHeaderView.h"
#include "QDelegateControl.h"
#include "QDelegateStyleWidget.h"
#include "QZQBaseSortModel.h"
#include "QZQBaseStyleDelegate.h"
#include "QZQCheckBox.h"
#include "QZQStyleButton.h"
#include "QZQTableView.h"
#include "TableFixture.h"
#include "TestMedia.h"

#include <QLabel>
#include <QPainter>
#include <QSignalSpy>
#include <QTableView>
#include <QTextDocument>
#include <QToolTip>
#include <QVBoxLayout>
#include <QtTest>

using namespace TableFixture;

namespace
{

// Sprite frames: normal, hover, pressed, disabled; the selected-row sprite has its own.
const QColor kTableFrames[4] = {QColor(200, 0, 0), QColor(0, 200, 0), QColor(0, 0, 200),
                                QColor(120, 120, 120)};
// None of these colours occurs in kTableFrames, so a sampled pixel tells both the sprite and the
// frame it came from.
const QColor kSelFrames[4] = {QColor(200, 200, 0), QColor(0, 200, 200), QColor(200, 0, 200),
                              QColor(60, 60, 60)};
// These are the colours the delegate is expected to paint with. They are repeated here as
// literals, so a change of the delegate's palette must be matched here.
const QColor kRowBg(35, 35, 35);
const QColor kSelectedBg(254, 202, 113);
const QColor kSelectedText(38, 38, 38);
const QColor kDeletedText(255, 140, 71);

// Files with the same name overwrite each other, so tests that need different pictures must use
// different names. "btn.png" is written by every Table, with the same content each time.
QString tableScratch(const QString& name)
{
    return QDir(TestMedia::scratchDir()).filePath(name);
}

// Writes four frames side by side, so the image is 4 * frameW wide. Sizes are in image pixels and
// the buttons use a pixel ratio of 2: a 40 x 40 frame becomes a button of 20 x 20.
QString saveSprite(const QColor (&colors)[4], int frameW, int h, const QString& name)
{
    QImage image(frameW * 4, h, QImage::Format_ARGB32);
    QPainter p(&image);
    for (int i = 0; i < 4; ++i)
        p.fillRect(i * frameW, 0, frameW, h, colors[i]);
    // Ends painting before the image is written out, so the file holds all four frames.
    p.end();
    const QString path = tableScratch(name);
    image.save(path, "PNG");
    return path;
}

QString saveFilled(int w, int h, const QColor& color, const QString& name)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(color);
    const QString path = tableScratch(name);
    image.save(path, "PNG");
    return path;
}

// Compares channel by channel and ignores alpha. With the default tolerance, 35 and 38 still match
// while 35 and 39 do not, so close greys need care.
bool near(const QColor& a, const QColor& b, int tolerance = 3)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
           qAbs(a.blue() - b.blue()) <= tolerance;
}

// Scans the area with both edges included, as QRect::bottom() and right() name the last row and
// column. An empty area gives false. The area must lie inside the image, since pixelColor() has no
// valid pixel to return beyond it.
bool anyPixel(const QImage& image, const QRect& area, const QColor& color, int tolerance = 3)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (near(image.pixelColor(x, y), color, tolerance))
                return true;
    return false;
}

// Counts the keys that reach the window, i.e. that the view passed on.
class Window : public QWidget
{
public:
    int keys = 0;

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        // Accepting the event ends its way here. A key that the view accepts itself never raises
        // the count, which is how a test tells a swallowed key from one passed on.
        ++keys;
        e->accept();
    }
};

// A table as the history window builds one: source model, sort model, delegate with
// three buttons in the last column, the check header, in a shown window.
struct Table {
    // The rows and the column control outlive the window that shows them.
    Rows data;
    // The buttons belong to column 2, the last one, and buttonRects() below measures that same
    // column. The members are destroyed in reverse order, so the window and its children go first,
    // then this control, then the rows.
    QDelegateControl control{2};
    Window window;
    // The pointers from here on are not owned: the objects are children of the window or of the
    // view and die with it. A test may delete one early, because a QObject leaves its parent's
    // list when destroyed, but must not use the pointer afterwards.
    QZQTableView* view = nullptr;
    QCheckHeaderView* header = nullptr;
    Model* source = nullptr;
    QZQBaseSortModel* proxy = nullptr;
    QZQBaseStyleDelegate* delegate = nullptr;
    QZQStyleButton* buttons[3] = {};

    explicit Table(int rows = 5)
    {
        // Column 0 shows these names and column 1 the row number as text. The second name looks
        // like markup on purpose, for the tool tip test. More than five rows would repeat the
        // names.
        static const char* names[] = {"alpha.mp4", "<b>x</b>", "gamma.mkv", "delta.mov",
                                      "epsilon.avi"};
        for (int i = 0; i < rows; ++i)
            data.add(names[i % 5], QString::number(i));
        view = new QZQTableView(&window);
        header = new QCheckHeaderView(Qt::Horizontal, view);
        view->setHorizontalHeader(header);
        source = new Model(&window);
        source->setDatas(&data.rows);
        proxy = new QZQBaseSortModel(&window);
        proxy->setSourceModel(source);
        delegate = new QZQBaseStyleDelegate(view);
        const QString normal = saveSprite(kTableFrames, 40, 40, "btn.png");
        const QString selected = saveSprite(kSelFrames, 40, 40, "btn_selected.png");
        for (auto& b : buttons) {
            b = new QZQStyleButton(&window);
            // The normal sprite comes first, then the one for selected rows. The last argument
            // turns on the nine-grid drawing that styleButtonImages() reads back through
            // nineGrid().
            b->setButtonImage(normal, selected, true);
            control.addButton(b);
        }
        control.setDrawSpacing(10);
        delegate->addButtonWidget(&control);
        view->setModel(proxy);
        view->setItemDelegate(delegate);
        // The view is given the source model, the sort model and the delegate once more through
        // its own setters, besides the usual Qt ones. The hover tests expect all three to learn
        // the hovered row.
        view->setSourceModel(source);
        view->setSortModel(proxy);
        view->setStyleDelegate(delegate);
        // Widths can be set only once the model is in place, because the header ignores a resize
        // of a section it does not have yet.
        view->setColumnWidth(0, 150);
        view->setColumnWidth(1, 100);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view);
        window.resize(420, 220);
        window.show();
        QApplication::setActiveWindow(&window);
    }

    QWidget* viewport() const { return view->viewport(); }
    // Gives the rectangle in viewport coordinates, as the mouse helpers and shot() use them. Rows
    // are those of the model the view shows, so after sorting they differ from the order in data.
    QRect cell(int row, int column) const
    {
        return view->visualRect(view->model()->index(row, column));
    }
    // Asks the delegate's own layout function, so the tests aim at the places where the delegate
    // paints and hit-tests instead of repeating its arithmetic.
    QVector<QRect> buttonRects(int row) const
    {
        return QZQBaseStyleDelegate::buttonRects(control, cell(row, 2));
    }
    QPoint buttonCentre(int row, int i) const { return buttonRects(row).at(i).center(); }

    // Delivers a move with no button held straight to the viewport. It is handled before the call
    // returns and the real cursor stays where it is, so no event loop is needed between a move and
    // its check.
    void move(const QPoint& p)
    {
        QMouseEvent e(QEvent::MouseMove, p, viewport()->mapToGlobal(p), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(viewport(), &e);
    }
    // The event goes to the view itself, not to its viewport. The hover test sends a second kind
    // of leave to the viewport, as when the pointer passes from the rows to the header.
    void leave()
    {
        QEvent e(QEvent::Leave);
        QApplication::sendEvent(view, &e);
    }
    // Grabbing renders the viewport at once with its current state, so a check need not wait for a
    // pending paint event.
    QImage shot() const { return viewport()->grab().toImage(); }
};

// Hides any tool tip at once (QToolTip::hideText fades it out on a timer).
void hideToolTip()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("QTipLabel"))
            w->hide();
}

// QTipLabel is a private class of Qt, so it can only be found by its class name among the
// top-level widgets. The label may still exist after being hidden, hence the test for visibility.
QLabel* toolTipLabel()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("QTipLabel") && w->isVisible())
            return qobject_cast<QLabel*>(w);
    return nullptr;
}

// Returns the text as a reader sees it, or a null string when no tip is up. Text that QLabel would
// take for rich text is parsed as HTML first: an escaped "&lt;b&gt;" reads as "<b>", while a raw
// "<b>x</b>" would come back as "x" and fail the comparison.
QString shownToolTip()
{
    QLabel* label = toolTipLabel();
    if (!label)
        return QString();
    if (!Qt::mightBeRichText(label->text()) || label->textFormat() == Qt::PlainText)
        return label->text();
    QTextDocument document;
    document.setHtml(label->text());
    return document.toPlainText();
}

// A flat model that counts every call made with an index from before its last change of
// rows: such an index names rows that may be freed (a sort model's mapping is).
class GuardedModel : public QAbstractItemModel
{
public:
    int rows = 4;
    // Stored as the internal id of every index made. Raising it marks all indexes handed out so
    // far as outdated, since their id no longer matches.
    quintptr generation = 1;
    mutable int staleUses = 0;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override
    {
        if (parent.isValid() || row < 0 || row >= rows || column < 0 || column > 2)
            return QModelIndex();
        // The id ties the index to the present state of the rows, so an index fetched again after
        // a change is valid while an older copy with the same row and column is not.
        return createIndex(row, column, generation);
    }
    QModelIndex parent(const QModelIndex& child) const override
    {
        check(child);
        return QModelIndex();
    }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : rows;
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : 3;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        check(index);
        // Every cell counts as enabled, so the delegate has no reason to hold back the click of
        // the button.
        if (role == QBaseDetailsModel::ItemEnableRole)
            return true;
        return role == Qt::DisplayRole ? QVariant(index.row()) : QVariant();
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        check(index);
        return QAbstractItemModel::flags(index);
    }
    // Drops one row as well, so the old last row no longer exists. The persistent indexes into the
    // model become invalid when the reset ends.
    void reset()
    {
        beginResetModel();
        --rows;
        ++generation;
        endResetModel();
    }
    void removeRow(int row)
    {
        // Views may still query the old rows while this call runs, so the generation must not
        // change before it.
        beginRemoveRows(QModelIndex(), row, row);
        --rows;
        // Must be raised before endRemoveRows(). Qt rebuilds the persistent indexes of the rows
        // that moved up through index() in there, and with the old generation those correct
        // indexes would be counted as stale.
        ++generation;
        endRemoveRows();
    }

private:
    void check(const QModelIndex& index) const
    {
        // Invalid indexes are let through, because views pass them regularly to mean the root.
        if (index.isValid() && index.internalId() != generation)
            ++staleUses;
    }
};
} // namespace

// Qt Test runs the private slots in the order declared. A slot whose name ends in _data fills the
// table for the test of the same name, which then runs once for each row. cleanup() runs after
// every such run, a failed one included.
class TestTableView : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void hoverReachesModelsAndDelegate();
    void deletedModelsAndDelegateAreSkipped();
    void toolTipOncePerCellAfterDelay();
    void toolTipsShowPlainTextOnly();
    void returnAndCurrentRow();
    void buttonLayout_data();
    void buttonLayout();
    void buttonFramesFollowPointer();
    void buttonClicksAndDisabledColumn();
    void clickSlotChangingRowsLeavesOldIndexAlone_data();
    void clickSlotChangingRowsLeavesOldIndexAlone();
    void doubleClickOnButtonIsNotRowDoubleClick();
    void selectedRowColours();
    void checkColumnBox();
    void headerSkinAndCheckAll();
    void headerSortArrowAndUnsortableColumns();
    void styleButtonImages();
};

void TestTableView::initTestCase()
{
    // QSignalSpy stores signal arguments as variants, so their types must be known to the
    // meta-type system before the first spy records one.
    qRegisterMetaType<QModelIndex>();
    qRegisterMetaType<Qt::SortOrder>();
}

void TestTableView::cleanup()
{
    // The tip label is a top-level widget shared by the whole application and can outlive the
    // window of a test. Left visible, it would be found by the next test.
    hideToolTip();
}

void TestTableView::hoverReachesModelsAndDelegate()
{
    Table t;
    QVERIFY(QTest::qWaitForWindowExposed(&t.window));
    // The pointer is over column 1, not over a button. The hover belongs to the whole row, so the
    // buttons of that row appear in column 2 in their normal frame.
    t.move(t.cell(2, 1).center());
    QCOMPARE(t.view->hoverRow(), 2);
    QCOMPARE(t.view->hoverColumn(), 1);
    QCOMPARE(t.source->hoverRow(), 2);
    QCOMPARE(t.proxy->hoverRow(), 2);
    QCOMPARE(t.delegate->hoverRow(), 2);
    // The hovered row takes the hover colour; the buttons stand on it only.
    QImage image = t.shot();
    QVERIFY(near(image.pixelColor(t.cell(2, 0).topLeft() + QPoint(2, 2)), QColor(51, 51, 51)));
    QVERIFY(near(image.pixelColor(t.cell(1, 0).topLeft() + QPoint(2, 2)), kRowBg));
    QVERIFY(near(image.pixelColor(t.buttonCentre(2, 0)), kTableFrames[0]));
    QVERIFY(near(image.pixelColor(t.buttonCentre(1, 0)), kRowBg));

    // Goes to another row without a leave in between: the old row must lose its buttons and its
    // colour by the move alone.
    t.move(t.cell(3, 0).center());
    QCOMPARE(t.delegate->hoverRow(), 3);
    image = t.shot();
    QVERIFY(near(image.pixelColor(t.buttonCentre(3, 1)), kTableFrames[0]));
    QVERIFY(near(image.pixelColor(t.buttonCentre(2, 1)), kRowBg));

    t.leave();
    QCOMPARE(t.view->hoverRow(), -1);
    QCOMPARE(t.source->hoverRow(), -1);
    QCOMPARE(t.proxy->hoverRow(), -1);
    QCOMPARE(t.delegate->hoverRow(), -1);
    image = t.shot();
    QVERIFY(near(image.pixelColor(t.buttonCentre(3, 1)), kRowBg));

    // Into the header from the rows: no row stays hovered.
    t.move(t.cell(1, 0).center());
    QCOMPARE(t.proxy->hoverRow(), 1);
    QEvent leaveViewport(QEvent::Leave);
    QApplication::sendEvent(t.viewport(), &leaveViewport);
    QCOMPARE(t.proxy->hoverRow(), -1);
    QCOMPARE(t.delegate->hoverRow(), -1);
}

void TestTableView::deletedModelsAndDelegateAreSkipped()
{
    Table t;
    t.move(t.cell(1, 0).center());
    // The owner deletes the delegate and the sort model before the view.
    delete t.delegate;
    // Takes the sort model out of the view before it is deleted. The source shows the same rows in
    // the same order, so the cells used below keep their names.
    t.view->setModel(t.source);
    delete t.proxy;
    // With the delegate gone there is no button to be over, so the answer has to be false.
    QVERIFY(!t.view->mouseIsInCtrlRect());
    t.move(t.cell(2, 0).center());
    QCOMPARE(t.source->hoverRow(), 2);
    t.leave();
    QCOMPARE(t.source->hoverRow(), -1);
    t.view->SetToolTip(true);
    t.view->SetToolTipShowTime(0);
    t.move(t.cell(0, 0).center());
    t.view->OnToolTipTimer();
    QCOMPARE(shownToolTip(), QStringLiteral("alpha.mp4")); // from the source model alone
    // Worked out while the source model still exists, because cell() asks the view's model for an
    // index and gets no usable one after the deletion.
    const QPoint second = t.cell(1, 0).center();
    delete t.source;
    // No result is compared from here on. Both calls only have to get through with neither models
    // nor delegate left to tell about the hover.
    t.move(second);
    t.leave();
}

void TestTableView::toolTipOncePerCellAfterDelay()
{
    Table t;
    QVERIFY(QTest::qWaitForWindowExposed(&t.window));
    // Off: the timer runs, nothing shows.
    t.view->SetToolTip(false);
    t.view->SetToolTipShowTime(0);
    t.move(t.cell(0, 0).center());
    t.view->OnToolTipTimer();
    QVERIFY(!toolTipLabel());

    t.view->SetToolTip(true);
    // A delay far longer than the test can take, so the handler has to find it not yet passed.
    t.view->SetToolTipShowTime(3600 * 1000);
    t.move(t.cell(2, 0).center());
    t.view->OnToolTipTimer();
    QVERIFY(!toolTipLabel()); // the delay has not passed
    // The pointer has not moved since. The shorter delay takes effect for the hover already under
    // way, so the next handler call shows the tip.
    t.view->SetToolTipShowTime(0);
    t.view->OnToolTipTimer();
    QCOMPARE(shownToolTip(), QStringLiteral("gamma.mkv"));

    // Moving inside the cell keeps it up, and it is not shown a second time there.
    t.move(t.cell(2, 0).center() + QPoint(5, 1));
    QCOMPARE(shownToolTip(), QStringLiteral("gamma.mkv"));
    // Hides the tip from outside, with the pointer still in the cell. The handler must remember
    // that this cell has had its tip and not show it again.
    hideToolTip();
    t.view->OnToolTipTimer();
    QVERIFY(!toolTipLabel());

    // Another cell starts over, also in the same row.
    t.move(t.cell(3, 0).center());
    t.view->OnToolTipTimer();
    QCOMPARE(shownToolTip(), QStringLiteral("delta.mov"));
    t.move(t.cell(3, 1).center());
    t.view->OnToolTipTimer();
    QCOMPARE(shownToolTip(), QStringLiteral("3"));
    // Back to a cell seen before: shown again.
    hideToolTip();
    t.move(t.cell(2, 0).center());
    t.view->OnToolTipTimer();
    QCOMPARE(shownToolTip(), QStringLiteral("gamma.mkv"));

    // A cell without text shows none; nor does the space below the rows.
    hideToolTip();
    // Three buttons of 20 with two gaps of 10 take 80, so a centred group reaches 40 to either
    // side of the middle. At 60 to the left the pointer is beside the buttons in a cell that has
    // no text.
    t.move(t.cell(3, 2).center() + QPoint(-60, 0));
    t.view->OnToolTipTimer();
    QVERIFY(!toolTipLabel());
    t.move(QPoint(10, t.cell(4, 0).bottom() + 20));
    t.view->OnToolTipTimer();
    QVERIFY(!toolTipLabel());
}

void TestTableView::toolTipsShowPlainTextOnly()
{
    Table t;
    QVERIFY(QTest::qWaitForWindowExposed(&t.window));
    t.view->SetToolTip(true);
    t.view->SetToolTipShowTime(0);
    t.move(t.cell(1, 0).center());
    t.view->OnToolTipTimer();
    QCOMPARE(shownToolTip(), QStringLiteral("<b>x</b>"));

    // A callback's text replaces the cell's, also as plain text.
    t.view->setToolTipCallBack([](const QModelIndex& index) {
        return index.row() == 0 ? QStringLiteral("<i>tag & title</i>") : QString();
    });
    t.move(t.cell(0, 1).center());
    t.view->OnToolTipTimer();
    QCOMPARE(shownToolTip(), QStringLiteral("<i>tag & title</i>"));
    hideToolTip();
    // The callback returns a null string for this row, and no tip appears although the cell reads
    // "gamma.mkv". With a callback set, an empty answer does not fall back to the cell's own text.
    t.move(t.cell(2, 0).center());
    t.view->OnToolTipTimer();
    QVERIFY(!toolTipLabel());
}

void TestTableView::returnAndCurrentRow()
{
    Table t;
    QSignalSpy enter(t.view, &QZQTableView::emitEnterSelect);
    QSignalSpy current(t.view, &QZQTableView::emitCurrentChanged);
    t.view->setFocus();
    // No row is current yet, so Return has nothing to open, but the view still has to keep the key
    // to itself.
    QTest::keyClick(t.view, Qt::Key_Return);
    QCOMPARE(enter.count(), 0);
    QCOMPARE(t.window.keys, 0); // swallowed, not passed on
    // Selecting a row also makes it current, which is what sends the signal checked next.
    t.view->selectRow(1);
    QCOMPARE(current.count(), 1);
    QCOMPARE(current.at(0).at(0).value<QModelIndex>().row(), 1);
    QTest::keyClick(t.view, Qt::Key_Return);
    QCOMPARE(enter.count(), 1);
    QCOMPARE(t.window.keys, 0);
    // The keypad's Enter is an ordinary key of the view.
    QTest::keyClick(t.view, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(enter.count(), 1);
    QTest::keyClick(t.view, Qt::Key_Down);
    QCOMPARE(t.view->currentIndex().row(), 2);
    QCOMPARE(current.count(), 2);
}

void TestTableView::buttonLayout_data()
{
    QTest::addColumn<int>("alignment");
    QTest::addColumn<QList<int>>("lefts");
    // The buttons are 20 wide with gaps of 10, so the group takes 3 * 20 + 2 * 10 = 80 of the
    // cell's 200. Centred it starts at (200 - 80) / 2 = 60, right-aligned at 200 - 80 = 120, and
    // each further button lies 30 to the right.
    QTest::newRow("centred") << int(Qt::AlignCenter) << QList<int>{60, 90, 120};
    QTest::newRow("centred horizontally") << int(Qt::AlignHCenter) << QList<int>{60, 90, 120};
    QTest::newRow("right") << int(Qt::AlignRight | Qt::AlignVCenter) << QList<int>{120, 150, 180};
    QTest::newRow("left") << int(Qt::AlignLeft) << QList<int>{0, 30, 60};
}

void TestTableView::buttonLayout()
{
    QFETCH(int, alignment);
    QFETCH(QList<int>, lefts);
    const QString path = saveSprite(kTableFrames, 40, 60, "btn20x30.png");
    // Declared before the control, so the buttons outlive the object that refers to them.
    QZQStyleButton b[3];
    QDelegateControl control(1);
    for (auto& button : b) {
        QVERIFY(button.setButtonImage(path, QString(), false));
        QVERIFY(control.addButton(&button));
    }
    QVERIFY(!control.addButton(nullptr));
    QCOMPARE(control.count(), 3);
    // The sum of the button widths alone, 3 * 20, taken before a spacing is set.
    QCOMPARE(control.allWidgetWidth(), 60);
    control.setDrawSpacing(10);
    control.setDrawAlignment(Qt::Alignment(alignment));
    const QRect cell(100, 50, 200, 40);
    const QVector<QRect> rects = QZQBaseStyleDelegate::buttonRects(control, cell);
    QCOMPARE(rects.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(rects.at(i).left() - cell.left(), lefts.at(i));
        QCOMPARE(rects.at(i).size(), QSize(20, 30));
        // The value is 50 + (40 - 30) / 2 = 55 for every alignment in the table, those without a
        // vertical flag included.
        QCOMPARE(rects.at(i).top(), 55); // centred across the cell
    }
    // QRect::right() names the last column inside: the third button starts at 180 and ends at 180
    // + 20 - 1 = 199, as does the cell of 200.
    if (alignment & Qt::AlignRight)
        QCOMPARE(rects.at(2).right(), cell.right());
}

void TestTableView::buttonFramesFollowPointer()
{
    Table t;
    QVERIFY(QTest::qWaitForWindowExposed(&t.window));
    const QPoint b0 = t.buttonCentre(1, 0);
    const QPoint b1 = t.buttonCentre(1, 1);
    t.move(t.cell(1, 0).center());
    QImage image = t.shot();
    QVERIFY(near(image.pixelColor(b0), kTableFrames[0]));
    t.move(b0);
    // The state number is also the index of the frame painted: 0 normal, 1 hover, 2 pressed.
    QCOMPARE(t.buttons[0]->getBtnState(), 1);
    QCOMPARE(t.delegate->getMouseState(), 1);
    QVERIFY(t.delegate->mouseInCtrlRect());
    image = t.shot();
    QVERIFY(near(image.pixelColor(b0), kTableFrames[1]));
    QVERIFY(near(image.pixelColor(b1), kTableFrames[0]));
    QTest::mousePress(t.viewport(), Qt::LeftButton, Qt::NoModifier, b0);
    QCOMPARE(t.buttons[0]->getBtnState(), 2);
    image = t.shot();
    QVERIFY(near(image.pixelColor(b0), kTableFrames[2]));
    // The pointer is still over the button after the release, so it goes back to hover and not to
    // normal.
    QTest::mouseRelease(t.viewport(), Qt::LeftButton, Qt::NoModifier, b0);
    QCOMPARE(t.buttons[0]->getBtnState(), 1);
    // The press on a button selects nothing.
    QVERIFY(!t.view->selectionModel()->hasSelection());
    // Moving straight to the neighbour has to reset the first button too, or two buttons would
    // look hovered at once.
    t.move(b1);
    QCOMPARE(t.buttons[0]->getBtnState(), 0);
    QCOMPARE(t.buttons[1]->getBtnState(), 1);
    image = t.shot();
    QVERIFY(near(image.pixelColor(b0), kTableFrames[0]));
    QVERIFY(near(image.pixelColor(b1), kTableFrames[1]));
    // A hidden button is neither drawn nor hit.
    t.buttons[2]->setShow(false);
    // The layout still returns a rectangle for the hidden button, so its place can be aimed at and
    // the other buttons do not shift.
    t.move(t.buttonCentre(1, 2));
    QVERIFY(!t.delegate->mouseInCtrlRect());
    QCOMPARE(t.delegate->getMouseState(), 0);
    // The wide tolerance makes the check strict: not even a colour close to the normal frame's red
    // may be there.
    QVERIFY(!near(t.shot().pixelColor(t.buttonCentre(1, 2)), kTableFrames[0], 40));
    // A row whose button column is disabled shows the disabled frame.
    t.data.owned[3]->setColumnEnable(2, false);
    // The pointer is over the name, so an enabled button would show its normal frame here. The
    // disabled one comes from the row's column flag alone.
    t.move(t.cell(3, 0).center());
    QVERIFY(near(t.shot().pixelColor(t.buttonCentre(3, 0)), kTableFrames[3]));
    // Custom-drawn columns are left to their owner.
    t.control.setCustomDraw(true);
    t.view->viewport()->update();
    // Row 3 is still hovered, so where the button was there is now only the hover colour of the
    // row.
    QVERIFY(near(t.shot().pixelColor(t.buttonCentre(3, 0)), QColor(51, 51, 51)));
}

void TestTableView::buttonClicksAndDisabledColumn()
{
    Table t;
    // Two signals are told apart: the delegate's, sent for a click on a button's place, and the
    // button's own, which carries the index of the row clicked.
    QSignalSpy delegateClicks(t.delegate, &QZQBaseStyleDelegate::clickWidgt);
    QSignalSpy playClicks(t.buttons[0], &QZQStyleButton::emitClickIndex);
    QSignalSpy revealClicks(t.buttons[1], &QZQStyleButton::emitClickIndex);
    const QPoint play = t.buttonCentre(2, 0);
    t.move(play);
    QTest::mouseClick(t.viewport(), Qt::LeftButton, Qt::NoModifier, play);
    QCOMPARE(delegateClicks.count(), 1);
    QCOMPARE(playClicks.count(), 1);
    QCOMPARE(revealClicks.count(), 0);
    QCOMPARE(playClicks.at(0).at(0).value<QModelIndex>().row(), 2);

    t.data.owned[2]->setColumnEnable(2, false);
    // On a disabled column the delegate still reports the click, so its count rises to 2, but the
    // button's own signal stays at 1.
    QTest::mouseClick(t.viewport(), Qt::LeftButton, Qt::NoModifier, play);
    QCOMPARE(delegateClicks.count(), 2);
    QCOMPARE(playClicks.count(), 1);

    // Between the buttons: no click at all.
    t.data.owned[2]->setColumnEnable(2, true);
    // topRight() is the last column of the first button, left + 19. Five further is left + 24, in
    // the middle of the gap that covers left + 20 to left + 29.
    const QPoint gap = t.buttonRects(2).at(0).topRight() + QPoint(5, 5);
    t.move(gap);
    QTest::mouseClick(t.viewport(), Qt::LeftButton, Qt::NoModifier, gap);
    QCOMPARE(delegateClicks.count(), 2);
    QVERIFY(!t.delegate->mouseInCtrlRect());
}

void TestTableView::clickSlotChangingRowsLeavesOldIndexAlone_data()
{
    QTest::addColumn<int>("change");
    QTest::addColumn<int>("delegateClickRow"); // -1: no delegate click
    // The reset makes the remembered index invalid although a row 2 may still exist, so no
    // delegate click follows. The same holds when the clicked row itself goes.
    QTest::newRow("model reset") << 0 << -1;
    QTest::newRow("clicked row removed") << 1 << -1;
    // Removing row 0 moves the clicked row from 2 to 1, and the delegate must report it at its new
    // place.
    QTest::newRow("row above removed") << 2 << 1;
}

// A button whose slot resets the model (the History's delete): the delegate must not
// read or repaint the clicked cell's index afterwards.
void TestTableView::clickSlotChangingRowsLeavesOldIndexAlone()
{
    QFETCH(int, change);
    QFETCH(int, delegateClickRow);
    QWidget window;
    GuardedModel model;
    QDelegateControl control(2);
    // A plain QTableView directly on the guarded model, so each index the delegate uses reaches
    // the model's check without a sort model in between.
    auto* view = new QTableView(&window);
    auto* delegate = new QZQBaseStyleDelegate(view);
    const QString normal = saveSprite(kTableFrames, 40, 40, "btn.png");
    const QString selected = saveSprite(kSelFrames, 40, 40, "btn_selected.png");
    // A child of the window that lives on the stack. It is declared after the window, so it is
    // destroyed first and removes itself. In the other order the window would try to delete it.
    QZQStyleButton button(&window);
    button.setButtonImage(normal, selected, true);
    control.addButton(&button);
    delegate->addButtonWidget(&control);
    view->setModel(&model);
    view->setItemDelegate(delegate);
    // Qt drops moves without a held button for a widget that does not track the mouse, and the
    // move sent before the click would be lost.
    view->setMouseTracking(true);
    view->setGeometry(0, 0, 400, 200);
    window.resize(400, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    int clicks = 0;
    QObject::connect(&button, &QZQStyleButton::emitClickIndex, [&](const QModelIndex& index) {
        ++clicks;
        // A failed comparison in here leaves only this slot, not the test function. The rows then
        // stay unchanged and the checks after the click run all the same.
        QCOMPARE(index.row(), 2);
        if (change == 0)
            model.reset();
        else
            model.removeRow(change == 1 ? 2 : 0);
    });
    QSignalSpy delegateClicks(delegate, &QZQBaseStyleDelegate::clickWidgt);
    // Rectangle and point are taken before the click, since the slot changes the rows they are
    // measured from.
    const QRect cell = view->visualRect(model.index(2, 2));
    const QPoint at = QZQBaseStyleDelegate::buttonRects(control, cell).at(0).center();
    QMouseEvent move(QEvent::MouseMove, at, view->viewport()->mapToGlobal(at), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &move);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);

    // Shows that the slot really ran, and once only. Otherwise a stale count of 0 would prove
    // nothing.
    QCOMPARE(clicks, 1);
    QCOMPARE(model.staleUses, 0);
    QCOMPARE(delegateClicks.count(), delegateClickRow < 0 ? 0 : 1);
    if (delegateClickRow >= 0)
        QCOMPARE(delegateClicks.at(0).at(0).value<QModelIndex>().row(), delegateClickRow);
    // The view goes on painting the rows that are left.
    view->viewport()->grab();
    QCOMPARE(model.staleUses, 0);
}

void TestTableView::doubleClickOnButtonIsNotRowDoubleClick()
{
    Table t;
    QSignalSpy rowDouble(t.view, &QTableView::doubleClicked);
    const QPoint button = t.buttonCentre(1, 1);
    t.move(button);
    QTest::mouseDClick(t.viewport(), Qt::LeftButton, Qt::NoModifier, button);
    QCOMPARE(rowDouble.count(), 0);
    const QPoint name = t.cell(1, 0).center();
    t.move(name);
    // The view accepts a double click only on the cell it saw pressed last, so a plain press and
    // release on the name have to come first.
    QTest::mousePress(t.viewport(), Qt::LeftButton, Qt::NoModifier, name);
    QTest::mouseRelease(t.viewport(), Qt::LeftButton, Qt::NoModifier, name);
    QTest::mouseDClick(t.viewport(), Qt::LeftButton, Qt::NoModifier, name);
    QCOMPARE(rowDouble.count(), 1);
}

void TestTableView::selectedRowColours()
{
    Table t;
    QVERIFY(QTest::qWaitForWindowExposed(&t.window));
    QFont font;
    // Big bold letters with broad stems contain pixels of the pure text colour. In small text,
    // smoothing would blend every pixel with the background and the colour search could miss.
    font.setPixelSize(20);
    font.setBold(true);
    t.source->setTextFont(font);
    t.data.owned[3]->m_name = "MMMMMM";
    t.data.owned[3]->setIsDeleted(true);
    t.data.owned[2]->m_name = "MMMMMM";
    // Goes through the selection model with Select, which adds to the selection, so that rows 2
    // and 3 can be selected together.
    t.view->selectionModel()->select(t.proxy->index(2, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    t.view->selectionModel()->select(t.proxy->index(3, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const QImage image = t.shot();
    const QRect selected = t.cell(2, 0);
    const QRect deleted = t.cell(3, 0);
    QVERIFY(near(image.pixelColor(selected.topLeft() + QPoint(1, 1)), kSelectedBg));
    QVERIFY(near(image.pixelColor(deleted.topLeft() + QPoint(1, 1)), kSelectedBg));
    // The last two pixel rows are left out because of the line under the row. Its grey of 28
    // differs from the text's 38 by exactly 10, so at this tolerance the line would pass for text.
    QVERIFY(anyPixel(image, selected.adjusted(0, 0, 0, -2), kSelectedText, 10));
    QVERIFY(!anyPixel(image, selected, kDeletedText, 10));
    // A selected deleted row keeps the deleted colour.
    QVERIFY(anyPixel(image, deleted.adjusted(0, 0, 0, -2), kDeletedText, 10));
    QVERIFY(!anyPixel(image, deleted.adjusted(0, 0, 0, -2), kSelectedText, 10));
    // The line under every row, one pixel high.
    QVERIFY(near(image.pixelColor(t.cell(0, 1).bottomLeft() + QPoint(3, 0)), QColor(28, 28, 28)));
    QVERIFY(near(image.pixelColor(t.cell(0, 1).bottomLeft() + QPoint(3, -1)), kRowBg));
    // The setting is made on the delegate, so the viewport is told to repaint separately.
    t.delegate->setDrawBottomLine(false);
    t.viewport()->update();
    QVERIFY(near(t.shot().pixelColor(t.cell(0, 1).bottomLeft() + QPoint(3, 0)), kRowBg));
    // The hovered selected row shows the selected-row sprite.
    t.move(t.cell(2, 1).center());
    QVERIFY(near(t.shot().pixelColor(t.buttonCentre(2, 0)), kSelFrames[0]));
}

void TestTableView::checkColumnBox()
{
    Table t;
    QVERIFY(QTest::qWaitForWindowExposed(&t.window));
    const QColor off(10, 200, 90), partial(90, 10, 200), on(230, 230, 10);
    t.delegate->setCheckInColumn(0);
    // The order is unchecked, partly checked, checked. The pictures are 28 wide but the box
    // measures 14, at two image pixels to one on screen.
    t.delegate->setCheckboxImage(saveFilled(28, 28, off, "off.png"),
                                 saveFilled(28, 28, partial, "partial.png"),
                                 saveFilled(28, 28, on, "on.png"));
    QCOMPARE(t.delegate->checkboxWidth(), 14);
    QCOMPARE(t.delegate->checkboxHeight(), 14);
    t.delegate->setCheckboxOffest(3);
    // Builds the chain from a click to the header: the delegate only asks for a new state, the
    // sort model applies it to the row and then reports the overall state to the header.
    QObject::connect(t.delegate, &QZQBaseStyleDelegate::emitCheckStateChange, t.proxy,
                     &QZQBaseSortModel::itemCheckStateChanged);
    QObject::connect(t.proxy, &QZQBaseSortModel::itemCheckChange, t.header,
                     &QCheckHeaderView::OnStateChanged);
    QSignalSpy requests(t.delegate, &QZQBaseStyleDelegate::emitCheckStateChange);
    const QRect cell = t.cell(1, 0);
    // The centre of the box: it starts 5 from the cell's left edge and is centred vertically, and
    // 7 is half of its 14.
    const QPoint box(cell.left() + 5 + 7, cell.top() + (cell.height() - 14) / 2 + 7);
    QVERIFY(near(t.shot().pixelColor(box), off));
    // The margins widen the box's hit area by 3 on every side.
    QTest::mouseClick(t.viewport(), Qt::LeftButton, Qt::NoModifier, box + QPoint(-9, 0));
    QCOMPARE(requests.count(), 1);
    // The second argument is the state asked for, with the values of Qt::CheckState: 0 unchecked,
    // 1 partly checked, 2 checked.
    QCOMPARE(requests.at(0).at(1).toInt(), 2);
    QCOMPARE(t.data.owned[1]->GetCheck(), 2);
    QCOMPARE(t.header->getCheckState(), Qt::Unchecked); // one of five
    QVERIFY(near(t.shot().pixelColor(box), on));
    QTest::mouseClick(t.viewport(), Qt::LeftButton, Qt::NoModifier, box);
    QCOMPARE(requests.at(1).at(1).toInt(), 0);
    QCOMPARE(t.data.owned[1]->GetCheck(), 0);
    // Outside the box, a press selects the row as usual.
    QTest::mouseClick(t.viewport(), Qt::LeftButton, Qt::NoModifier, box + QPoint(40, 0));
    QCOMPARE(requests.count(), 2);
    QVERIFY(t.view->selectionModel()->isRowSelected(1, QModelIndex()));
    // A partly checked row shows that picture; a row with its check disabled ignores clicks.
    t.data.owned[1]->SetCheck(1);
    t.data.owned[1]->setCheckEnable(false);
    t.viewport()->update();
    QVERIFY(near(t.shot().pixelColor(box), partial));
    QTest::mouseClick(t.viewport(), Qt::LeftButton, Qt::NoModifier, box);
    QCOMPARE(requests.count(), 2);
    // Every row checked: the header's box follows.
    t.header->setTristate(true);
    for (auto& row : t.data.owned)
        row->setCheckEnable(true);
    t.proxy->setAllItemCheck(true);
    t.proxy->OnItemStateChange();
    QCOMPARE(t.header->getCheckState(), Qt::Checked);
    // Takes the check from one of five rows, which is enough to bring the header down from checked
    // to partly checked.
    t.proxy->itemCheckStateChanged(t.proxy->index(0, 0), 0);
    QCOMPARE(t.header->getCheckState(), Qt::PartiallyChecked);
}

void TestTableView::headerSkinAndCheckAll()
{
    Table t;
    QVERIFY(QTest::qWaitForWindowExposed(&t.window));
    const QColor bg(60, 70, 80), pressed(150, 40, 40), slip(250, 250, 250), text(240, 240, 0);
    QVERIFY(!t.header->setBackgroundImage(tableScratch("missing.png")));
    // The header takes its height from this picture pixel for pixel, 30 for 30, whereas the check
    // pictures are shown at half their size.
    QVERIFY(t.header->setBackgroundImage(saveFilled(4, 30, bg, "header_bg.png")));
    QCOMPARE(t.header->height(), 30);
    QVERIFY(t.header->setSelBackgroundImage(saveFilled(4, 30, pressed, "header_sel.png")));
    QVERIFY(t.header->setSlipImage(saveFilled(1, 15, slip, "slip.png")));
    t.header->setTextColor(text);
    QCOMPARE(t.header->getTextColor(), text);
    // Here the checked picture comes first and the unchecked one second, the reverse of the order
    // in the delegate's setCheckboxImage().
    t.header->setCheckImage(saveFilled(28, 28, Qt::green, "hon.png"),
                            saveFilled(28, 28, Qt::blue, "hoff.png"), QString());
    // One pixel wider than before, as a resize to the same size would cause no relayout.
    t.window.resize(421, 220); // relayout with the new header height
    QApplication::processEvents();
    QImage image = t.header->grab().toImage();
    QCOMPARE(image.height(), 30);
    // The left edge of section 1, so s1 - 1 is the last column of section 0.
    const int s1 = t.header->sectionViewportPosition(1);
    QVERIFY(near(image.pixelColor(s1 + 50, 3), bg));
    // The separator is 15 high in a header of 30, so it starts at (30 - 15) / 2 = 7. Height 15
    // lies on it and height 3 above it.
    QVERIFY(near(image.pixelColor(s1 - 1, 15), slip)); // separator on section 0's last column
    QVERIFY(near(image.pixelColor(s1 - 1, 3), bg));    // 15 high, centred
    QVERIFY(anyPixel(image, QRect(s1 + 8, 5, 40, 20), text, 30));
    // The box sits in the check column at x 5, centred, and the text starts after it.
    QZQCheckBox* box = t.header->checkBox();
    QCOMPARE(box->pos(), QPoint(5, (30 - box->height()) / 2));
    QVERIFY(near(image.pixelColor(box->geometry().center()), Qt::blue));

    QTest::mousePress(t.header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(s1 + 50, 15));
    QVERIFY(near(t.header->grab().toImage().pixelColor(s1 + 50, 3), pressed));
    // Only the pressed section changes its background, and the one beside it keeps the normal
    // picture.
    QVERIFY(near(t.header->grab().toImage().pixelColor(s1 - 20, 3), bg));
    QTest::mouseRelease(t.header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(s1 + 50, 15));
    QVERIFY(near(t.header->grab().toImage().pixelColor(s1 + 50, 3), bg));

    // Check-all: a partly checked box clicked becomes checked and says so.
    QSignalSpy all(t.header, &QCheckHeaderView::checkChange);
    QVERIFY(!t.header->isTristate());
    t.header->OnStateChanged(1); // not tristate: partly reads as unchecked
    QCOMPARE(t.header->getCheckState(), Qt::Unchecked);
    t.header->setTristate(true);
    t.header->OnStateChanged(1);
    QCOMPARE(t.header->getCheckState(), Qt::PartiallyChecked);
    QTest::mouseClick(box, Qt::LeftButton);
    // The calls of OnStateChanged() above changed the box without sending this signal. Only the
    // click does, which keeps an update coming from the rows from being sent back to them.
    QCOMPARE(all.count(), 1);
    QCOMPARE(all.at(0).at(0).toBool(), true);
    QCOMPARE(t.header->getCheckState(), Qt::Checked);
    QTest::mouseClick(box, Qt::LeftButton);
    QCOMPARE(all.at(1).at(0).toBool(), false);
    t.header->OnStateChanged(2);
    QCOMPARE(t.header->getCheckState(), Qt::Checked);
    t.header->OnStateChanged(0);
    QCOMPARE(t.header->getCheckState(), Qt::Unchecked);
    // Wired to the sort model, it checks every visible row.
    QObject::connect(t.header, &QCheckHeaderView::checkChange, t.proxy,
                     qOverload<bool>(&QZQBaseSortModel::setAllItemCheck));
    t.header->setCheckState(Qt::PartiallyChecked);
    QTest::mouseClick(box, Qt::LeftButton);
    for (auto& row : t.data.owned)
        QCOMPARE(row->GetCheck(), 2);
    t.header->setCheckboxEnable(false);
    QVERIFY(!t.header->checkboxEnable());
    t.header->setCheckVisable(false);
    QVERIFY(!t.header->getCheckVisable());
}

void TestTableView::headerSortArrowAndUnsortableColumns()
{
    Table t;
    QVERIFY(QTest::qWaitForWindowExposed(&t.window));
    t.header->setBackgroundImage(saveFilled(4, 25, QColor(60, 70, 80), "header_bg25.png"));
    // An arrow whose top half is red and bottom half blue: mirrored for descending.
    QImage arrow(16, 10, QImage::Format_ARGB32);
    arrow.fill(Qt::blue);
    // The temporary painter ends with this statement, so the arrow is complete when it is saved
    // below.
    QPainter(&arrow).fillRect(0, 0, 16, 5, Qt::red);
    const QString arrowPath = tableScratch("arrow.png");
    arrow.save(arrowPath, "PNG");
    QVERIFY(t.header->setOrderFlagsImage(arrowPath));
    t.view->setSortingEnabled(true);
    t.view->sortByColumn(1, Qt::AscendingOrder);
    QApplication::processEvents();
    // The last pixel column inside section 1, from which the place of the arrow is counted.
    const int right = t.header->sectionViewportPosition(1) + t.header->sectionSize(1) - 1;
    // 9 x 5 at x = right - 3 - 8, y = (25 - 5) / 2.
    const QRect place(right - 11, 10, 9, 5);
    QImage image = t.header->grab().toImage();
    // The arrow is scaled down from 16 x 10, which blends its colours at the edges, hence the wide
    // tolerance.
    QVERIFY(near(image.pixelColor(place.center().x(), place.top()), Qt::red, 40));
    QVERIFY(near(image.pixelColor(place.center().x(), place.bottom()), Qt::blue, 40));
    t.view->sortByColumn(1, Qt::DescendingOrder);
    image = t.header->grab().toImage();
    QVERIFY(near(image.pixelColor(place.center().x(), place.top()), Qt::blue, 40));
    QVERIFY(near(image.pixelColor(place.center().x(), place.bottom()), Qt::red, 40));
    // Column 1 holds "0" to "4", so in descending order the first row shows "4".
    QCOMPARE(t.proxy->index(0, 1).data().toString(), QStringLiteral("4"));

    // A column whose click must not sort.
    t.header->setSortEnable(0, false);
    // Disabled twice on purpose: the single call that enables it at the end has to be enough.
    t.header->setSortEnable(0, false);
    QVERIFY(!t.header->sortEnable(0));
    QVERIFY(t.header->sortEnable(1));
    // Created after the sorts above, so it counts only those caused by the clicks that follow.
    QSignalSpy sorted(t.proxy, &QZQBaseSortModel::emitSort);
    const QPoint name(20, 12), size(t.header->sectionViewportPosition(1) + 20, 12);
    // The header makes its sections clickable or not according to the column under the pointer. A
    // move therefore has to come before each click, or the click would be judged by the previous
    // column.
    QMouseEvent over(QEvent::MouseMove, name, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(t.header->viewport(), &over);
    QVERIFY(!t.header->sectionsClickable());
    QTest::mouseClick(t.header->viewport(), Qt::LeftButton, Qt::NoModifier, name);
    QCOMPARE(sorted.count(), 0);
    QMouseEvent overSize(QEvent::MouseMove, size, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(t.header->viewport(), &overSize);
    QVERIFY(t.header->sectionsClickable());
    QTest::mouseClick(t.header->viewport(), Qt::LeftButton, Qt::NoModifier, size);
    QCOMPARE(sorted.count(), 1);
    t.header->setSortEnable(0, true);
    QVERIFY(t.header->sortEnable(0));
}

void TestTableView::styleButtonImages()
{
    QZQStyleButton button;
    QVERIFY(!button.setButtonImage(tableScratch("none.png"), QString(), true));
    const QString bad = tableScratch("bad.png");
    QFile file(bad);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    // Closes the file so that its bytes are on disk before the button tries to load it.
    file.close();
    // A file that exists but cannot be decoded is refused just like a missing one, and neither
    // attempt may leave a sprite behind.
    QVERIFY(!button.setButtonImage(bad, QString(), true));
    QVERIFY(button.styleWidget()->sprite().isNull());
    // Without a selected sprite the normal one serves selected rows too.
    QVERIFY(button.setButtonImage(saveSprite(kTableFrames, 48, 44, "b24.png"),
                                  tableScratch("none.png"), false));
    // The sprite is 192 x 44 image pixels: a quarter of the width is 48, and half of 48 x 44 gives
    // 24 x 22.
    QCOMPARE(button.size(), QSize(24, 22));
    QCOMPARE(button.styleWidget()->buttonRect(), QRect(0, 0, 24, 22));
    QVERIFY(!button.styleWidget()->nineGrid());
    button.SetBgSelected(true);
    // Read in image pixels: x 60 lies in the second frame, which covers 48 to 95, so the hover
    // colour is expected. The selected file was missing, and the normal sprite is used in its
    // place.
    QCOMPARE(button.styleWidget()->sprite().pixelColor(60, 5), kTableFrames[1]);
    QCOMPARE(button.styleWidget()->sprite().devicePixelRatio(), 2.0);
    // From images: the same, and a success says so.
    QImage normal(160, 40, QImage::Format_ARGB32), none;
    normal.fill(Qt::red);
    QVERIFY(button.setButtonImage(normal, none, true));
    QCOMPARE(button.size(), QSize(20, 20));
    QVERIFY(button.styleWidget()->nineGrid());
    // The normal image is required. A good one for selected rows does not make up for it.
    QVERIFY(!button.setButtonImage(none, normal, true));

    // Each state of the option picks its frame.
    QVERIFY(button.setButtonImage(saveSprite(kTableFrames, 40, 40, "b20.png"), QString(), true));
    button.SetBgSelected(false);
    struct Case {
        QStyle::State state;
        QColor colour;
    };
    // A state without State_Enabled stands for a disabled button and picks the fourth frame. The
    // other three differ only by the flag added for hover or press.
    const Case cases[] = {{QStyle::State_Enabled | QStyle::State_MouseOver, kTableFrames[1]},
                          {QStyle::State_Enabled | QStyle::State_Sunken, kTableFrames[2]},
                          {QStyle::State_Enabled, kTableFrames[0]},
                          {QStyle::State_None, kTableFrames[3]}};
    for (const Case& c : cases) {
        QImage canvas(20, 20, QImage::Format_ARGB32);
        // White is in none of the frames, so a button that drew nothing would fail the comparison.
        canvas.fill(Qt::white);
        QPainter p(&canvas);
        QStyleOptionButton opt;
        opt.rect = QRect(0, 0, 20, 20);
        opt.state = c.state;
        button.style()->drawControl(QStyle::CE_PushButton, &opt, &p, &button);
        p.end();
        QVERIFY(near(canvas.pixelColor(10, 10), c.colour));
    }
}

// QTEST_MAIN supplies main() with the QApplication that widgets need. The moc file is included
// below because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(TestTableView)
#include "tst_tableview.moc"
