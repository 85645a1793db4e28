// Times the kit's table (sort model over a details model, style delegate with three
// cell buttons on the hovered row) against a stock QTableView over a QStandardItemModel
// with the same texts, step by step, and prints the ratios. Also counts the delegate's
// cell paints for one hover change at several row counts: it should be two rows'
// worth whatever the count.
//   bench_table [rows] [rounds]      (defaults 1000 and 3; goal: ratios near 1)
#include <IBaseChunk.h>
#include <QBaseDetailsModel.h>
#include <QCheckHeaderView.h>
#include <QDelegateControl.h>
#include <QZQBaseSortModel.h>
#include <QZQBaseStyleDelegate.h>
#include <QZQStyleButton.h>
#include <QZQTableView.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace
{

// One table row. The model is given these as IBaseChunk pointers and gets its texts back by
// casting, so each pointer it holds must be to a Row.
struct Row : IBaseChunk {
    QStringList texts;
};

class Model : public QBaseDetailsModel
{
public:
    using QBaseDetailsModel::QBaseDetailsModel;
    QVariant data(const QModelIndex& index, int role) const override
    {
        // The cast from the untyped internal pointer is unchecked. value() returns an empty string
        // for a column past the end of the list, so a short row shows blanks.
        if (role == Qt::DisplayRole && index.isValid())
            return static_cast<Row*>(index.internalPointer())->texts.value(index.column());
        return QBaseDetailsModel::data(index, role);
    }
};

class CountingDelegate : public QZQBaseStyleDelegate
{
public:
    using QZQBaseStyleDelegate::QZQBaseStyleDelegate;
    // Mutable because paint() is const. main sets it to zero just before the hover change it
    // counts.
    mutable int paints = 0;
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override
    {
        ++paints;
        QZQBaseStyleDelegate::paint(p, o, i);
    }
};

// The texts depend on the row number alone, so both tables hold the same data in each run.
// Multiplying by 7919 scatters the names without a repeat in the first 1000 rows: rows 0, 1 and 2
// give 0, 919 and 838.
QStringList textsOf(int i)
{
    return {QStringLiteral("Clip %1.mp4").arg(i * 7919 % 1000),
            QStringLiteral("00:%1:%2").arg(i % 60).arg(i % 59),
            QStringLiteral("%1.%2 MB").arg(i * 37 % 900).arg(i % 10),
            QStringLiteral("2026-12-%1").arg(1 + i % 28), QString()};
}

QImage sprite()
{
    // A new QImage has undefined pixels; the four 40-pixel fills cover its whole width of 160, so
    // none is left unset.
    QImage image(160, 40, QImage::Format_ARGB32);
    QPainter p(&image);
    const QColor colours[4] = {Qt::red, Qt::green, Qt::blue, Qt::gray};
    for (int i = 0; i < 4; ++i)
        p.fillRect(i * 40, 0, 40, 40, colours[i]);
    return image;
}

// The models and the view work on raw pointers into this struct, so the order of the members
// matters: they are destroyed from the last to the first, and the view takes its child delegate
// with it before the buttons, the control and the rows go.
struct KitTable {
    std::vector<std::unique_ptr<Row>> rows;
    std::vector<IBaseChunk*> pointers;
    QDelegateControl control{4};
    std::vector<std::unique_ptr<QZQStyleButton>> buttons;
    QZQTableView view;
    Model source;
    QZQBaseSortModel proxy;
    CountingDelegate* delegate;

    explicit KitTable(int n)
    {
        for (int i = 0; i < n; ++i) {
            rows.push_back(std::make_unique<Row>());
            rows.back()->texts = textsOf(i);
            // Each Row has its own heap allocation, so this pointer stays good when the vector of
            // owners grows and moves its elements.
            pointers.push_back(rows.back().get());
        }
        view.setHorizontalHeader(new QCheckHeaderView(Qt::Horizontal, &view));
        source.setHeaderList({"Name", "Duration", "Size", "Date", ""});
        // The model receives the address of the vector, not a list of its own, which is why the
        // vector is a member and is filled first.
        source.setDatas(&pointers);
        proxy.setSourceModel(&source);
        delegate = new CountingDelegate(&view);
        QImage image = sprite(), none;
        for (int i = 0; i < 3; ++i) {
            buttons.push_back(std::make_unique<QZQStyleButton>());
            buttons.back()->setButtonImage(image, none, true);
            control.addButton(buttons.back().get());
        }
        control.setDrawSpacing(8);
        delegate->addButtonWidget(&control);
        view.setModel(&proxy);
        view.setItemDelegate(delegate);
        view.setSourceModel(&source);
        view.setSortModel(&proxy);
        view.setStyleDelegate(delegate);
        view.setSortingEnabled(true);
        view.resize(700, 500);
        view.show();
    }
};

struct StockTable {
    QTableView view;
    QStandardItemModel model;

    explicit StockTable(int n)
    {
        model.setHorizontalHeaderLabels({"Name", "Duration", "Size", "Date", ""});
        for (int i = 0; i < n; ++i) {
            QList<QStandardItem*> items;
            for (const QString& t : textsOf(i))
                items << new QStandardItem(t);
            // Only the first column carries a check box; the "check all" step sets and clears it.
            items[0]->setCheckable(true);
            model.appendRow(items);
        }
        view.setModel(&model);
        // Qt drops a move with no button held when the widget does not track the mouse, and
        // moveTo() sends just such moves.
        view.setMouseTracking(true);
        view.setSelectionBehavior(QAbstractItemView::SelectRows);
        view.verticalHeader()->hide();
        view.verticalHeader()->setDefaultSectionSize(27);
        view.setSortingEnabled(true);
        view.resize(700, 500);
        view.show();
    }
};

void flush()
{
    QApplication::processEvents();
}

// Sends the event straight to the viewport, so the real pointer plays no part. The handler has
// finished on return, but a repaint it only scheduled waits for flush().
void moveTo(QAbstractItemView& view, const QPoint& p)
{
    QMouseEvent e(QEvent::MouseMove, p, view.viewport()->mapToGlobal(p), Qt::NoButton, Qt::NoButton,
                  Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &e);
}

// Scrolls a page at a time from top to bottom, painting each position.
void scroll(QAbstractItemView& view)
{
    QScrollBar* bar = view.verticalScrollBar();
    // A page step of 0 would loop for ever, hence the least step of 1. With nothing to scroll the
    // loop still paints once.
    for (int v = bar->minimum(); v <= bar->maximum(); v += qMax(1, bar->pageStep())) {
        bar->setValue(v);
        // repaint() draws at once; update() would let several positions merge into one paint.
        view.viewport()->repaint();
    }
    // Back to the top, so that the next round and the next step start from the same position.
    bar->setValue(0);
    flush();
}

// Moves the pointer down the visible rows one by one, painting after each move.
void hover(QAbstractItemView& view)
{
    // Starts 5 pixels into the first row and advances by the 27-pixel row height: 5, 32, 59 and so
    // on, one row per move.
    for (int y = 5; y < view.viewport()->height(); y += 27) {
        moveTo(view, QPoint(300, y));
        flush();
    }
}

// Mean wall-clock time of one run in milliseconds, so figures from different round counts can be
// compared.
double timeMs(const std::function<void()>& step, int rounds)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < rounds; ++i)
        step();
    return double(timer.nsecsElapsed()) / 1e6 / rounds;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const int n = argc > 1 ? QString(argv[1]).toInt() : 1000;
    const int rounds = argc > 2 ? QString(argv[2]).toInt() : 3;
    std::printf("rows %d, rounds %d, platform %s\n", n, rounds,
                qPrintable(QApplication::platformName()));

    KitTable kit(n);
    StockTable stock(n);
    // Gets the first layout and paint of both windows out of the way before anything is timed.
    flush();

    struct Step {
        const char* name;
        std::function<void()> kit;
        std::function<void()> stock;
    };
    bool ascending = true;
    const Step steps[] = {
        {"scroll top to bottom", [&] { scroll(kit.view); }, [&] { scroll(stock.view); }},
        {"hover row by row", [&] { hover(kit.view); }, [&] { hover(stock.view); }},
        {"sort by a column",
         [&] {
             kit.view.sortByColumn(2, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
             kit.view.viewport()->repaint();
         },
         [&] {
             stock.view.sortByColumn(2, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
             stock.view.viewport()->repaint();
             ascending = !ascending;
         }},
        {"check all",
         [&] {
             // Checks and unchecks before a single repaint, so the time is mostly that of the
             // state changes, and each round ends with the boxes clear for the next.
             kit.proxy.setAllItemCheck(true);
             kit.proxy.setAllItemCheck(false);
             kit.view.viewport()->repaint();
         },
         [&] {
             for (int r = 0; r < stock.model.rowCount(); ++r)
                 stock.model.item(r, 0)->setCheckState(Qt::Checked);
             for (int r = 0; r < stock.model.rowCount(); ++r)
                 stock.model.item(r, 0)->setCheckState(Qt::Unchecked);
             stock.view.viewport()->repaint();
         }},
    };
    std::printf("PEER a stock QTableView over a QStandardItemModel holding the same texts in the "
                "same columns, driven through the same steps on the same platform\n");
    std::printf("%-22s %12s %12s %8s\n", "step", "kit ms", "stock ms", "ratio");
    for (const Step& s : steps) {
        // The first run also pays for one-time work such as filling caches, so it is left out of
        // the timing.
        s.kit(); // warm up
        s.stock();
        const double k = timeMs(s.kit, rounds);
        const double q = timeMs(s.stock, rounds);
        // A ratio above 1 means the kit is slower: 6 ms against 4 ms prints 1.50.
        std::printf("%-22s %12.2f %12.2f %8.2f\n", s.name, k, q, q > 0 ? k / q : 0.0);
    }

    // Cell paints for one hover change, whatever the row count.
    std::printf("\ncell paints for one hover change (5 columns: 2 rows = 10 cells)\n");
    for (int count : {100, 1000, 10000}) {
        // A new table for each count, with a delegate and counter of its own, so paints of the
        // tables above are not counted.
        KitTable t(count);
        flush();
        moveTo(t.view, QPoint(300, 5));
        flush();
        // The pointer already rests on the first row and that paint is done, so from here only the
        // change to the second row counts.
        t.delegate->paints = 0;
        moveTo(t.view, QPoint(300, 5 + 27));
        // The paints happen in here, so the counter can be read only afterwards. A repaint of the
        // whole viewport would show up as every visible cell instead of about 10.
        flush();
        std::printf("  %6d rows: %d\n", count, t.delegate->paints);
    }
    // The exit code does not depend on the ratios; they are there to be read.
    return 0;
}
