// The "Table" page of the kit gallery, skinned like the history window's list.

#include "GalleryTable.h"
#include "ThemeColours.h"

#include <IBaseChunk.h>
#include <QBaseDetailsModel.h>
#include <QCheckHeaderView.h>
#include <QDelegateControl.h>
#include <QInitCtrlStyle.h>
#include <QZQBaseSortModel.h>
#include <QZQBaseStyleDelegate.h>
#include <QZQStyleButton.h>
#include <QZQTableView.h>
#include <QZQWidget.h>

#include <QIAnyUtil.h>
#include <ResourcePaths.h>
#include <ThemeColours.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>
#include <vector>

namespace
{

using Theme::kAccent;
using Theme::kText;

// One row of the table: the base carries the checked, deleted and column states, and texts holds
// one string per column.
struct HistoryRow : IBaseChunk {
    QStringList texts;
};

// Supplies the cell texts and leaves every other role, as well as invalid indexes, to the base
// model.
class HistoryModel : public QBaseDetailsModel
{
public:
    using QBaseDetailsModel::QBaseDetailsModel;
    QVariant data(const QModelIndex& index, int role) const override
    {
        // The internal pointer is untyped, so the cast holds as long as each valid index carries a
        // HistoryRow; the page puts no other kind of row in. value() returns an empty string for a
        // column past the end of the list, where at() would assert.
        if (role == Qt::DisplayRole && index.isValid())
            return static_cast<HistoryRow*>(index.internalPointer())->texts.value(index.column());
        return QBaseDetailsModel::data(index, role);
    }
};

// The skin under the resources, or a plain stand-in drawn into `spare`.
QString tableSkin(const char* relative, QTemporaryDir& spare,
                  const std::function<QImage()>& standIn)
{
    const QString real = QIAnyUtil::getResourcePath() + relative;
    if (QFile::exists(real))
        return real;
    // relative is appended without a separator, so it has to begin with a slash. The folders are
    // created first because QImage::save() does not make them.
    const QString path = spare.path() + relative;
    QDir().mkpath(QFileInfo(path).path());
    standIn().save(path, "PNG");
    return path;
}

QImage filled(int w, int h, const QColor& color)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

QImage tableStandInSprite(const QColor& glyph)
{
    // Four frames of 40 by 40 side by side, each with a 24 pixel disc inside an 8 pixel margin;
    // the third disc starts at x = 88. Frame 1 is lighter and frame 3 is grey, while 0 and 2 share
    // the plain colour.
    QImage sprite(160, 40, QImage::Format_ARGB32);
    sprite.fill(Qt::transparent);
    QPainter p(&sprite);
    for (int i = 0; i < 4; ++i) {
        p.setBrush(i == 3 ? QColor(105, 104, 119) : (i == 1 ? glyph.lighter(130) : glyph));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRect(i * 40 + 8, 8, 24, 24));
    }
    return sprite;
}

// The order of the members matters, because they are destroyed in reverse. The window goes first
// and takes the view and models with it, while the rows and pointers they refer to still exist.
// The temporary folder is removed last.
struct TablePage {
    QTemporaryDir spare;
    std::vector<std::unique_ptr<HistoryRow>> rows;
    std::vector<IBaseChunk*> rowPointers;
    QDelegateControl control{4};
    QZQWidget window;
    QZQTableView* view = nullptr;
    QCheckHeaderView* header = nullptr;
    HistoryModel* source = nullptr;
    QZQBaseSortModel* proxy = nullptr;
    QZQBaseStyleDelegate* delegate = nullptr;

    TablePage()
    {
        window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        window.setWindowTitle(QStringLiteral("Kit gallery: Table"));
        window.setBackgrounColor(QColor(38, 31, 55));
        window.resize(700, 280);
        auto* caption = new QLabel(
            QStringLiteral(
                "Table: check header (partly checked), sort arrow on Size, buttons on the hovered "
                "row, a selected row, a deleted row"),
            &window);
        QInitCtrlStyle::InitFont(caption, 12);
        caption->setStyleSheet(QStringLiteral("color: rgb(150,150,170)"));
        caption->move(20, 12);
        caption->adjustSize();

        const QList<QStringList> texts = {
            {"Holiday 2025.mp4", "00:12:31", "412.6 MB", "2026-12-01 10:15", ""},
            {"Interview (final cut).mov", "00:45:02", "1.9 GB", "2026-12-02 18:40", ""},
            {"Concert.mkv", "01:32:10", "3.2 GB", "2026-12-03 09:05", ""},
            {"Lecture 7.avi", "00:58:44", "640.0 MB", "2026-12-05 14:22", ""},
            {"Birthday clip.mp4", "00:02:15", "88.4 MB", "2026-12-07 20:31", ""},
            {"Missing file.wmv", "00:07:59", "120.9 MB", "2026-12-08 11:02", ""},
        };
        for (const QStringList& t : texts) {
            // Each row has its own heap allocation, so the pointers stored below stay valid while
            // the vector of owners grows.
            rows.push_back(std::make_unique<HistoryRow>());
            rows.back()->texts = t;
            rowPointers.push_back(rows.back().get());
        }
        // 2 is the value of Qt::Checked. Two of six rows are checked, which is what calls for the
        // header's partly checked box.
        rows[0]->SetCheck(2);
        rows[2]->SetCheck(2);
        // The last row stands for a deleted file, and its column 4, the untitled one for buttons,
        // is disabled as well.
        rows[5]->setIsDeleted(true);
        rows[5]->setColumnEnable(4, false);

        source = new HistoryModel(&window);
        source->setHeaderList({"Name", "Duration", "Size", "Date", ""});
        // The model receives the address of the member vector, not a list of its own making. The
        // vector is filled by now and lives as long as the page.
        source->setDatas(&rowPointers);
        proxy = new QZQBaseSortModel(&window);
        proxy->setSourceModel(source);
        // Source and proxy are unrelated as far as the list is concerned, so each is cast to the
        // drawing base they share. Both get the same colours, whichever of them is asked for a
        // cell's look.
        for (QZQViewModelDrawAttribute* colours :
             {static_cast<QZQViewModelDrawAttribute*>(source),
              static_cast<QZQViewModelDrawAttribute*>(proxy)}) {
            colours->setItemBgColor(QColor(31, 24, 48), QColor(36, 29, 55));
            colours->setItemTextColor(Theme::kText, Theme::kText);
            colours->setHoverBgColor(QColor(44, 36, 64), Qt::white);
            colours->setItemDeleteTextColor(Theme::kAccent);
        }

        view = new QZQTableView(&window);
        header = new QCheckHeaderView(Qt::Horizontal, view);
        view->setHorizontalHeader(header);
        header->setBackgroundImage(tableSkin(ResPath::ConvertedDlg::header_bg, spare,
                                             [] { return filled(4, 25, QColor(44, 36, 64)); }));
        header->setSelBackgroundImage(tableSkin(ResPath::ConvertedDlg::header_select_bg, spare,
                                                [] { return filled(4, 25, QColor(60, 50, 88)); }));
        header->setSlipImage(tableSkin(ResPath::ConvertedDlg::header_slip, spare,
                                       [] { return filled(1, 15, QColor(46, 47, 58)); }));
        header->setOrderFlagsImage(tableSkin(ResPath::ConvertedDlg::order_flag_up, spare, [] {
            QImage arrow(16, 10, QImage::Format_ARGB32);
            arrow.fill(Qt::transparent);
            QPainter p(&arrow);
            p.setPen(Qt::NoPen);
            p.setBrush(Theme::kText);
            p.drawPolygon(QPolygon({QPoint(0, 10), QPoint(8, 0), QPoint(16, 10)}));
            return arrow;
        }));
        header->setTextColor(Theme::kText);
        QInitCtrlStyle::InitFont(header, 12);
        const QString on = tableSkin(ResPath::CommonBg::btn_check_on, spare,
                                     [] { return filled(26, 26, Theme::kAccent); });
        const QString off = tableSkin(ResPath::CommonBg::btn_check_off, spare,
                                      [] { return filled(26, 26, Theme::kText); });
        // The skins have no partly checked box: the empty box with an accent bar.
        const QString partial = spare.path() + "/check_partial.png";
        QImage bar(off);
        QPainter(&bar).fillRect(
            QRect(bar.width() / 4, bar.height() * 3 / 8, bar.width() / 2, bar.height() / 4),
            Theme::kAccent);
        // The header takes image paths, so the composed box has to become a file. The temporary
        // painter ended with the statement above, so the drawing is complete when the image is
        // saved.
        bar.save(partial, "PNG");
        header->setTristate(true);
        header->setCheckImage(on, off, partial);

        delegate = new QZQBaseStyleDelegate(view);
        delegate->setSelectedBackgroundColor(QColor(71, 53, 117));
        delegate->setSelectedTextColor(Qt::white);
        delegate->setBottomLineColor(QColor(46, 47, 58));
        delegate->setCheckInColumn(0);
        // The delegate takes the empty box first and the checked one last, unlike the header,
        // which takes the checked one first.
        delegate->setCheckboxImage(off, QString(), on);
        const char* sprites[3][2] = {
            {ResPath::ConvertedDlg::btn_play, ResPath::ConvertedDlg::btn_play_selected},
            {ResPath::ConvertedDlg::btn_sreach, ResPath::ConvertedDlg::btn_sreach_selected},
            {ResPath::ConvertedDlg::btn_delete, ResPath::ConvertedDlg::btn_delete_selected}};
        const QColor glyphs[3] = {QColor(60, 200, 80), QColor(30, 160, 220), QColor(220, 60, 60)};
        for (int i = 0; i < 3; ++i) {
            auto* button = new QZQStyleButton(&window);
            // The lambdas hold i by reference, which works because tableSkin() calls them, if at
            // all, before it returns.
            button->setButtonImage(
                tableSkin(sprites[i][0], spare, [&] { return tableStandInSprite(glyphs[i]); }),
                tableSkin(sprites[i][1], spare,
                          [&] { return tableStandInSprite(glyphs[i].lighter(140)); }),
                true);
            control.addButton(button);
        }
        control.setDrawSpacing(8);
        delegate->addButtonWidget(&control);
        // The three connections keep rows and header in step: a box toggled in a cell goes from
        // delegate to proxy, the proxy reports the change to the header, and a click on the
        // header's box goes back to the proxy for all rows. qOverload picks the bool version of an
        // overloaded slot.
        QObject::connect(delegate, &QZQBaseStyleDelegate::emitCheckStateChange, proxy,
                         &QZQBaseSortModel::itemCheckStateChanged);
        QObject::connect(proxy, &QZQBaseSortModel::itemCheckChange, header,
                         &QCheckHeaderView::OnStateChanged);
        QObject::connect(header, &QCheckHeaderView::checkChange, proxy,
                         qOverload<bool>(&QZQBaseSortModel::setAllItemCheck));

        // The model goes in before the sorting and column widths, since those act on columns that
        // exist once a model is set.
        view->setModel(proxy);
        view->setItemDelegate(delegate);
        view->setSourceModel(source);
        view->setSortModel(proxy);
        view->setStyleDelegate(delegate);
        view->setSortingEnabled(true);
        // Column 2 is Size. Sorting may move rows away from the order they were added in, so
        // pose() finds them by name and not by number.
        view->sortByColumn(2, Qt::AscendingOrder);
        view->setColumnWidth(0, 230);
        view->setColumnWidth(1, 80);
        view->setColumnWidth(2, 90);
        view->setColumnWidth(3, 130);
        view->SetToolTip(true);
        view->setStyleSheet(QStringLiteral("QTableView { background: rgb(31,24,48); }"));
        view->setGeometry(20, 40, 660, 25 + 6 * 27);
        // Two rows were checked directly in the data before any signal was connected, so the check
        // state is refreshed here, with header and view in place.
        proxy->refreshCheckState();
    }

    // Rows in the order shown; the pointer rests on the "Concert" row's buttons.
    void pose()
    {
        int hovered = 0;
        for (int r = 0; r < proxy->rowCount(); ++r) {
            const QString name = proxy->index(r, 0).data().toString();
            // Select adds to the selection without clearing it, so both rows stay selected and a
            // second call to pose() changes nothing. Rows widens each selected cell to its full
            // row.
            if (name.startsWith("Lecture") || name.startsWith("Missing"))
                view->selectionModel()->select(proxy->index(r, 0), QItemSelectionModel::Select |
                                                                       QItemSelectionModel::Rows);
            if (name.startsWith("Concert"))
                hovered = r;
        }
        // visualRect() answers in viewport coordinates, which is also what the mouse event needs.
        // If no row matched, hovered is still 0 and the first row is used.
        const QRect cell = view->visualRect(proxy->index(hovered, 4));
        const QPoint at = QZQBaseStyleDelegate::buttonRects(control, cell).at(0).center();
        QMouseEvent move(QEvent::MouseMove, at, view->viewport()->mapToGlobal(at), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        // sendEvent() delivers the move before it returns and leaves the real pointer where it is,
        // so the hover is in place when the caller goes on.
        QApplication::sendEvent(view->viewport(), &move);
    }
};

} // namespace

int runTablePage(QApplication& app, const QString& grabFile)
{
    TablePage page;
    page.window.show();
    page.pose();
    if (grabFile.isEmpty())
        return app.exec();
    QTimer::singleShot(300, [&] {
        // Posed again just before the grab, because events handled during the 300 ms wait, such as
        // a real pointer crossing the window, can change the hovered row.
        page.pose();
        const bool saved = page.window.grab().save(grabFile, "PNG");
        app.exit(saved ? 0 : 1);
    });
    return app.exec();
}
