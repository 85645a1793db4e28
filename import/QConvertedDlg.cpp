/*
 * Shows the recorded conversions as a table that can be searched, sorted, played from and cleaned
 * up. Rows travel from QVideoSettingXml into a vector of owned QMusicChunk records, then through
 * m_musicModel and the sort proxy to the view, and slots turn a view index back into its record
 * with chunkAt. Removal asks first, takes records out of the vector, refreshes the model, and
 * leaves files and history entries to disposeFile at the end. During playback the modal player
 * calls back into the previous and next slots, which share m_curPlayIndex, a proxy row, and
 * m_curChunk with playModeView.
 */
#include "QConvertedDlg.h"

#include "AskMessageDlg.h"
#include "DialogParts.h"
#include "HistoryPlayer.h"
#include "ImportLog.h"
#include "QCheckHeaderView.h"
#include "QConverterOperate.h"
#include "QDelegateControl.h"
#include "QInitCtrlStyle.h"
#include "QMusicChunk.h"
#include "QVideoSettingXml.h"
#include "QZQBaseButton.h"
#include "QZQBaseSortModel.h"
#include "QZQBaseStyleDelegate.h"
#include "QZQLineEdit.h"
#include "QZQMenu.h"
#include "QZQMessageBox.h"
#include "QZQScrollBar.h"
#include "QZQStyleButton.h"
#include "QZQTableView.h"
#include "ResourcePaths.h"
#include "ZqCommonInterface.h"
#include "convertedInfo.h"

#include <QAction>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QRegExp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

const QColor kRowBg(31, 24, 48);

QString utf8(const std::string& text)
{
    // The length is passed along, so a zero byte inside the text does not cut it short.
    return QString::fromUtf8(text.data(), int(text.size()));
}

std::string toUtf8(const QString& text)
{
    // A named array keeps the bytes alive while the string copies them.
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

// The name part of a path after its last "/", cut before its last "." when it has one.
QString fileNameOf(const QString& path)
{
    // Cutting the folders off first keeps a dot in a folder name from counting:
    // "/a.b/film.tar.mp4" gives "film.tar" and "/a.b/film" gives "film". Without any "/"
    // lastIndexOf yields -1, so the cut starts at 0 and the whole path is the name.
    QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 ? name.left(dot) : name;
}

// The real path of an existing folder, without a trailing "/" (but "/" itself).
QString canonicalFolder(const QString& folder)
{
    // An empty result stands for no usable folder, whether the path is empty, missing or not a
    // folder; deleteInsideOutputFolder then leaves an existing file alone.
    if (folder.isEmpty())
        return QString();
    const QFileInfo info(folder);
    if (!info.isDir())
        return QString();
    // Links are resolved here because the result is compared, as text, with the resolved path of
    // the file.
    return info.canonicalFilePath();
}

// Deletes one history file and the folders it leaves without visible entries, all
// strictly inside its output folder. False when the file was left alone.
bool deleteInsideOutputFolder(const QString& path)
{
    QString outFolder = QVideoSettingXml::getPreferencePath(path);
    if (outFolder.isEmpty())
        outFolder = QConverterOperate::getConverterPath();
    const QString root = canonicalFolder(outFolder);

    const QByteArray native = QFile::encodeName(path);
    struct stat st;
    // lstat describes the path itself, so a link is seen as a link even when its target is gone. A
    // failure other than a missing entry, such as a denied folder, counts as left alone.
    if (::lstat(native.constData(), &st) != 0)
        return errno == ENOENT; // already gone: nothing to keep
    if (!S_ISREG(st.st_mode) || root.isEmpty())
        return false; // a link, a folder, a device, or no output folder to hold it
    // Resolves every linked folder on the way: a file reached through a link out of the
    // output folder lies outside it.
    const QString real = QFileInfo(path).canonicalFilePath();
    // The closing "/" makes the test stop at a folder boundary: root "/out" must not accept
    // "/output/a.mp4", and "/out/" does not. A root of "/" already ends with it; a second one
    // would match no path.
    const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    if (real.isEmpty() || !real.startsWith(prefix))
        return false;
    // Removes the resolved path, the one that was just compared with the root, and not the
    // recorded spelling.
    if (::unlink(QFile::encodeName(real).constData()) != 0) {
        qCWarning(lcImport) << "history: could not delete" << real << std::strerror(errno);
        return true;
    }
    // Climb while each folder is left without visible entries; a folder holding only
    // hidden ones cannot be removed, and its parent still holds it.
    QString folder = QFileInfo(real).path();
    // With root "/out" and file "/out/a/b/f.mp4" this tries "/out/a/b", then "/out/a", and ends at
    // "/out" itself, which stays. The prefix test also ends the climb should the path ever leave
    // the root.
    while (folder != root && folder.startsWith(prefix)) {
        const QDir dir(folder);
        // Hidden entries are not listed by this filter, while System adds such things as broken
        // links. A folder that looks empty here can therefore still refuse the rmdir below, which
        // does not remove a folder with content.
        if (!dir.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).isEmpty())
            break;
        if (!QDir().rmdir(folder))
            break;
        folder = QFileInfo(folder).path();
    }
    return true;
}

} // namespace

QConvertedDlg::QConvertedDlg(QWidget* parent)
    : QZQDialog(parent), m_tableView(new QZQTableView(this)), m_btnMin(new QZQBaseButton(this)),
      m_btnMax(new QZQBaseButton(this)), m_btnClose(new QZQBaseButton(this)),
      m_editSearch(new QZQLineEdit(this)), m_btnCancel(new QZQBaseButton(this)),
      m_btnDelete(new QZQBaseButton(this)), m_labNothing(new QLabel(this))
{
    setObjectName("QConvertedDlg");
    m_tableView->setObjectName("m_tableView");
    m_btnMin->setObjectName("m_btnMin");
    m_btnMax->setObjectName("m_btnMax");
    m_btnClose->setObjectName("m_btnClose");
    m_editSearch->setObjectName("m_editSearch");
    m_btnCancel->setObjectName("m_btnCancel");
    m_btnDelete->setObjectName("m_btnDelete");
    m_labNothing->setObjectName("m_labNothing");
    QFont nothingFont("Tahoma", 14);
    nothingFont.setWeight(QFont::Normal);
    m_labNothing->setFont(nothingFont);
    m_labNothing->setAlignment(Qt::AlignCenter);
    m_labNothing->raise();
    m_tableView->raise(); // the table lies above the empty-history label

    // The order matters for the last steps: initTableView hands m_musicData to the model, uses the
    // header and selects a row through the proxy, so initHeaderView, initSortModel and initData
    // must have run before it.
    initWindow();
    initControls();
    initScrollBar();
    initHeaderView();
    initSortModel();
    initStyleDelegate();
    initData();
    initTableView();
    InitMenu();
}

QConvertedDlg::~QConvertedDlg()
{
    // The player holds callbacks that capture this dialog, so it goes before anything they touch.
    m_playDlg.reset();
    // The table goes first: its header, proxy and delegate are its children, and the
    // proxy reads the model member, which outlives it.
    delete m_tableView;
    m_tableView = nullptr;
    // The delegate control and the three buttons were created without a parent, so no widget frees
    // them. They go after the table, whose delegate was given them.
    delete m_delegateControl;
    delete m_btnPlay;
    delete m_btnSreach;
    delete m_btnDelItem;
    // Frees the records first; the vector that lists them is deleted separately below.
    deleteMusicData();
    delete m_musicData;
}

QStringList QConvertedDlg::getHeaderData()
{
    // The order matches the column widths in initTableView. The untitled last column has index 5,
    // the number initStyleDelegate passes to the delegate control, so a column added here must be
    // added to the widths too.
    return {tr("Name"), tr("Time"), tr("Reslution"), tr("Format"), tr("File Size"), QString()};
}

void QConvertedDlg::initWindow()
{
    QInitCtrlStyle::InitBg1(this);
    setWindowTitle(tr("History"));
    setDlgTitle(tr("History"));
    setFixedSize(726, 472);
    // Lowering the minimum after setFixedSize leaves the height free between 418 and 472, while
    // the width stays at 726.
    setMinimumHeight(418);
}

void QConvertedDlg::initControls()
{
    DialogParts::initTitleButtons(m_btnClose, m_btnMin, m_btnMax);
    QInitCtrlStyle::InitZQButton1(m_btnDelete, 80, 24);
    QInitCtrlStyle::InitZQButton1(m_btnCancel, 80, 24);
    m_btnDelete->setText(tr("Delete All"));
    m_btnCancel->setText(tr("Cancel"));
    // Cancel and "Delete All" get the same right edge in resetControlLocation, so they would cover
    // each other if both were shown.
    m_btnCancel->hide();
    if (QConverterOperate::getLanguageType() == 3)
        QInitCtrlStyle::InitFont(m_btnDelete, 10);
    m_labNothing->setText(tr("Nothing here yet!"));
    QInitCtrlStyle::InitPalette(m_labNothing, QPalette::WindowText, QColor(73, 60, 105));
    QInitCtrlStyle::InitFont(m_labNothing, 16);
    // Must follow the text and the font, because resetControlLocation centres the label by its
    // width and height.
    m_labNothing->adjustSize();
    QInitCtrlStyle::InitSearchEdit(m_editSearch);
    m_editSearch->setPlaceholderText(tr("Search"));
    m_btnDelete->setFocus();

    connect(m_editSearch, &QLineEdit::textChanged, this, &QConvertedDlg::OnSearchString);
    connect(m_btnClose, &QZQBaseButton::clicked, this, &QConvertedDlg::OnBtnClose);
    connect(m_btnCancel, &QZQBaseButton::clicked, this, &QDialog::close);
    connect(m_btnDelete, &QZQBaseButton::clicked, this, &QConvertedDlg::OnBtnAllDelete);
}

void QConvertedDlg::initScrollBar()
{
    m_vScrollBar = new QZQScrollBar(m_tableView);
    m_hScrollBar = new QZQScrollBar(m_tableView);
    m_vScrollBar->setOrientation(Qt::Vertical);
    m_hScrollBar->setOrientation(Qt::Horizontal);
    QInitCtrlStyle::InitZqScrollBar(m_vScrollBar);
    QInitCtrlStyle::InitZqScrollBar(m_hScrollBar);
    // The table owns its scroll bars once they are set.
    m_tableView->setVerticalScrollBar(m_vScrollBar);
    m_tableView->setHorizontalScrollBar(m_hScrollBar);
}

void QConvertedDlg::initHeaderView()
{
    m_headerView = new QCheckHeaderView(Qt::Horizontal, m_tableView);
    m_headerView->setObjectName("m_headerView");
    m_headerView->setBackgroundImage(DialogParts::res(ResPath::ConvertedDlg::header_bg));
    m_headerView->setSlipImage(DialogParts::res(ResPath::ConvertedDlg::header_slip));
    m_headerView->setSelBackgroundImage(DialogParts::res(ResPath::ConvertedDlg::header_select_bg));
    m_headerView->setOrderFlagsImage(DialogParts::res(ResPath::ConvertedDlg::order_flag_up));
    m_headerView->setFixedHeight(25);
    m_headerView->setTextColor(QColor(214, 214, 214));
    m_headerView->setSectionsClickable(true);
    m_headerView->setCheckVisable(false);
    m_headerView->setStretchLastSection(true);
    m_tableView->setHorizontalHeader(m_headerView);
}

void QConvertedDlg::initSortModel()
{
    m_sortModel = new QZQBaseSortModel(m_tableView);
    m_sortModel->setObjectName("m_sortModel");
    m_sortModel->setSourceModel(&m_musicModel);
    // The proxy sorts and filters again when the source model reports changes, so rows keep their
    // order and the search stays in force.
    m_sortModel->setDynamicSortFilter(true);
    // Column -1 makes the filter look at all columns, so a search can also match a row by its
    // format or size.
    m_sortModel->setFilterKeyColumn(-1);
    m_sortModel->setItemBgColor(kRowBg, kRowBg);
    m_sortModel->setHoverBgColor(QColor(44, 36, 64), QColor(255, 255, 255));
    m_sortModel->setItemTextColor(QColor(255, 255, 255), QColor(255, 255, 255));
    m_tableView->setSourceModel(&m_musicModel);
    m_tableView->setSortModel(m_sortModel);
    // The view works on the proxy, so the indexes it reports are proxy indexes; chunkAt maps them
    // back to the source.
    m_tableView->setModel(m_sortModel);
    connect(m_sortModel, &QZQBaseSortModel::emitSort, this, &QConvertedDlg::clickSort);
}

void QConvertedDlg::initStyleDelegate()
{
    m_styleDelegate = new QZQBaseStyleDelegate(m_tableView);
    m_styleDelegate->setBottomLineColor(QColor(25, 17, 45));
    m_styleDelegate->setSelectedBackgroundColor(QColor(71, 53, 117));
    m_styleDelegate->setSelectedTextColor(QColor(255, 255, 255));
    // Six headers less one gives 5, the index of the untitled last column.
    m_delegateControl = new QDelegateControl(getHeaderData().size() - 1);

    // One line of the table below: where to store the button, its text, its two images and the
    // slot for its clicks. The double pointer lets the loop fill the member itself.
    struct Cell {
        QZQStyleButton** button;
        const char* text;
        const char* normal;
        const char* selected;
        void (QConvertedDlg::*slot)(QModelIndex);
    };
    const Cell cells[] = {
        {&m_btnPlay, "play", ResPath::ConvertedDlg::btn_play,
         ResPath::ConvertedDlg::btn_play_selected, &QConvertedDlg::PlayFile},
        {&m_btnSreach, "sreach", ResPath::ConvertedDlg::btn_sreach,
         ResPath::ConvertedDlg::btn_sreach_selected, &QConvertedDlg::OpenFile},
        {&m_btnDelItem, "delete", ResPath::ConvertedDlg::btn_delete,
         ResPath::ConvertedDlg::btn_delete_selected, &QConvertedDlg::DeleteItemFile},
    };
    for (const Cell& c : cells) {
        auto* b = new QZQStyleButton(); // drawn by the delegate, never shown; deleted here
        b->setObjectName(QString("m_btn_") + c.text);
        b->setText(c.text);
        b->setButtonImage(DialogParts::res(c.normal), DialogParts::res(c.selected), true);
        // The signal carries the index of the clicked row, so one button object serves all rows.
        connect(b, &QZQStyleButton::emitClickIndex, this, c.slot);
        *c.button = b;
    }
    for (QZQStyleButton* b : {m_btnPlay, m_btnSreach, m_btnDelItem})
        m_delegateControl->addButton(b);
    m_delegateControl->setDrawSpacing(10);
    m_delegateControl->setDrawWidth(std::max(m_btnSreach->width(), m_btnDelItem->width()));
    m_delegateControl->setDrawHeight(std::max(m_btnSreach->height(), m_btnDelItem->height()));
    m_delegateControl->refreshAllWidgetWidth();
    m_styleDelegate->addButtonWidget(m_delegateControl);
    m_tableView->setItemDelegate(m_styleDelegate);
    m_tableView->setStyleDelegate(m_styleDelegate);
}

void QConvertedDlg::initData()
{
    m_musicData = new std::vector<IBaseChunk*>();
    // The list receives plain pointers that belong to this method; qDeleteAll frees them once
    // their texts have been copied into the records.
    QList<convertedInfo*> entries;
    QVideoSettingXml::analysisConvertedInfo(&entries);
    // An entry whose file is missing gets no row, but it stays in the history file.
    for (convertedInfo* info : entries) {
        // Paths are compared and opened exactly as recorded ("\" is a name character).
        if (!QFile::exists(info->convertedPath))
            continue;
        auto* chunk = new QMusicChunk();
        chunk->SetFilePath(toUtf8(info->convertedPath));
        chunk->SetFileName(toUtf8(fileNameOf(info->convertedPath)));
        chunk->SetTitle(toUtf8(info->title));
        chunk->setPlayTime(toUtf8(info->time));
        chunk->SetResolution(toUtf8(info->resolution));
        chunk->SetFormat(toUtf8(info->extend.toUpper()));
        chunk->SetFileSize(toUtf8(info->size));
        m_musicData->push_back(chunk);
    }
    qDeleteAll(entries);
    m_musicModel.refresh();
    // With no rows the table is hidden, which uncovers the label and the logo behind it.
    m_tableView->setVisible(!m_musicData->empty());
}

void QConvertedDlg::initTableView()
{
    m_tableView->setStyleSheet(
        QString("QTableView{border:none;background:%1;}").arg(kRowBg.name()));
    m_tableView->setAcceptDrops(true);
    m_tableView->setMouseTracking(true);
    m_tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tableView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_tableView->setDragDropMode(QAbstractItemView::DragDrop);
    m_tableView->verticalHeader()->hide();
    m_tableView->setShowGrid(false);
    // Turning sorting on sorts at once by the header's current indicator; the indicator set
    // further down brings back the recorded order.
    m_tableView->setSortingEnabled(true);
    m_tableView->setAlternatingRowColors(true);
    m_tableView->setFrameShape(QFrame::NoFrame);
    m_tableView->setContextMenuPolicy(Qt::CustomContextMenu);
    m_tableView->verticalHeader()->setDefaultSectionSize(27);
    m_musicModel.setHeaderList(getHeaderData());
    // Later removals change this same vector and then call refresh, without setting it again. The
    // vector must therefore stay at its address for as long as the model is used.
    m_musicModel.setDatas(m_musicData);
    m_tableView->SetToolTip(true);
    // The widths add up to 670, and the table is 710 wide in a window of 726, so the stretched
    // last column takes up the remaining space.
    const int widths[] = {270, 80, 80, 80, 80, 80};
    for (int c = 0; c < 6; ++c)
        m_tableView->setColumnWidth(c, widths[c]);
    m_headerView->setStretchLastSection(true);
    // One past the last column: the rows keep the history's order and no arrow shows.
    m_headerView->setSortIndicator(6, Qt::DescendingOrder);
    m_headerView->setMinimumSectionSize(66);
    // The menu actions work on selected rows, so the first row is selected from the start. An
    // empty history has no row 0 to select.
    if (!m_musicData->empty()) {
        const QModelIndex first = m_sortModel->index(0, 0);
        m_tableView->setCurrentIndex(first);
        m_tableView->selectRow(0);
    }
    // The press is recorded before the menu request arrives; showTableMenu compares the two
    // positions.
    connect(m_tableView, &QAbstractItemView::pressed, this, &QConvertedDlg::ClickItemView);
    connect(m_tableView, &QAbstractItemView::doubleClicked, this,
            &QConvertedDlg::doubleClickItemView);
    connect(m_tableView, &QWidget::customContextMenuRequested, this, &QConvertedDlg::showTableMenu);
}

void QConvertedDlg::InitMenu()
{
    m_actPlay = new QAction(tr("Play"), this);
    m_actDelete = new QAction(tr("&Delete"), this);
    m_actDeleteAll = new QAction(tr("Delete ALL"), this);
    m_menu = new QZQMenu(this);
    m_menu->setObjectName("m_menu");
    QInitCtrlStyle::InitZqMenu(m_menu);
    m_menu->addAction(m_actPlay);
    m_menu->addAction(m_actDelete);
    m_menu->addAction(m_actDeleteAll);
    connect(m_actPlay, &QAction::triggered, this, &QConvertedDlg::ActPlayFile);
    connect(m_actDelete, &QAction::triggered, this, &QConvertedDlg::ActDeleteFile);
    connect(m_actDeleteAll, &QAction::triggered, this, &QConvertedDlg::ActDeleteAll);
}

void QConvertedDlg::resetControlLocation()
{
    const int w = width();
    const int h = height();
    DialogParts::placeTitleButtons(m_btnClose, m_btnMin, m_btnMax);
    // The table starts 30 below the top and leaves 58 free at the bottom: at a height of 472 it is
    // 384 high and ends at 414.
    m_tableView->setGeometry(8, 30, w - 16, h - 88);
    const auto bandY = [h](QWidget* c) { return DialogParts::bottomBandY(h, c->height()); };
    m_btnDelete->move(w - 28 - m_btnDelete->width(), bandY(m_btnDelete));
    m_btnCancel->move(w - 28 - m_btnCancel->width(), bandY(m_btnCancel));
    m_editSearch->move(28, bandY(m_editSearch));
    // The label sits 60 below the middle, clear of the logo, which paintEvent centres 20 above it.
    m_labNothing->move((w - m_labNothing->width()) / 2, (h - m_labNothing->height()) / 2 + 60);
}

void QConvertedDlg::paintEvent(QPaintEvent* event)
{
    // The base class paints first, so that the logo ends up on top of its background.
    QZQDialog::paintEvent(event);
    const int w = width();
    const int h = height();
    QPixmap logo(DialogParts::res(ResPath::ConvertedDlg::convert_logo));
    if (!logo.isNull()) {
        // At ratio 2 a pixmap of 200 pixels covers 100 units, while width() still returns 200.
        // That is why the position uses half the size: in a width of 726 such a logo starts at
        // (726 - 100) / 2 = 313.
        logo.setDevicePixelRatio(2);
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap((w - logo.width() / 2) / 2, (h - logo.height() / 2) / 2 - 20, logo);
    }
}

QMusicChunk* QConvertedDlg::chunkAt(const QModelIndex& index) const
{
    // Takes an index of the proxy or of the source model. An invalid index, one of another model,
    // or a row that is not a QMusicChunk gives null, which callers treat as nothing to do.
    if (!index.isValid())
        return nullptr;
    QModelIndex source = index;
    if (index.model() == m_sortModel)
        source = m_sortModel->mapToSource(index);
    if (source.model() != &m_musicModel)
        return nullptr;
    return dynamic_cast<QMusicChunk*>(QBaseDetailsModel::chunkOf(source));
}

void QConvertedDlg::OnSearchString(QString text)
{
    if (m_musicData->empty())
        return;
    // The text is a regular expression, not plain text: "a.c" also finds "abc", and "mp4|avi"
    // finds both. Empty text matches all rows and so ends the search.
    m_sortModel->setFilterRegExp(QRegExp(text, Qt::CaseInsensitive, QRegExp::RegExp));
}

void QConvertedDlg::OnBtnClose()
{
    close();
}

// Nothing is left to do here, since the view sorts through the proxy itself.
void QConvertedDlg::clickSort(int, Qt::SortOrder) {}

void QConvertedDlg::PlayFile(QModelIndex index)
{
    playModeView(index);
}

void QConvertedDlg::OpenFile(QModelIndex index)
{
    QMusicChunk* chunk = chunkAt(index);
    if (!chunk)
        return;
    ZqCommonInterface::showFileInFolder(chunk->GetFilePath());
}

void QConvertedDlg::ClickItemView(QModelIndex index)
{
    // Holds the screen position of the last press on a row, with (-1, -1) for none.
    m_pressPos = QPoint(-1, -1);
    if (index.isValid())
        m_pressPos = QCursor::pos();
}

void QConvertedDlg::doubleClickItemView(QModelIndex index)
{
    playModeView(index);
}

void QConvertedDlg::showTableMenu(const QPoint&)
{
    // The menu belongs to a row when the pointer is still exactly where that row was pressed.
    // Otherwise Play and Delete are disabled and only "Delete ALL" can be chosen.
    const bool onRow = QCursor::pos() == m_pressPos;
    m_actPlay->setEnabled(onRow);
    m_actDelete->setEnabled(onRow);
    m_actDeleteAll->setEnabled(true);
    if (onRow) {
        m_menu->popup(m_pressPos);
        // Forgotten after use, so that one press serves one menu.
        m_pressPos = QPoint(-1, -1);
    } else {
        m_menu->popup(QCursor::pos());
    }
}

void QConvertedDlg::playChunk(QMusicChunk* chunk)
{
    // The recorded title is preferred and the file name stands in when it is empty. m_playDlg must
    // exist; both callers make sure of it.
    const std::string title = chunk->GetTitle();
    m_playDlg->setPlayFileName(utf8(title.empty() ? chunk->GetFileName() : title));
    m_playDlg->setPlayFile(utf8(chunk->GetFilePath()));
}

void QConvertedDlg::playModeView(QModelIndex index)
{
    QMusicChunk* chunk = chunkAt(index);
    if (!chunk)
        return;
    // The row is counted in the order shown, after sorting and searching, which is what the
    // previous and next slots step through.
    m_curPlayIndex = index.row();
    m_curChunk = chunk;
    // The player lives for one showing: created here, run modally, and released when exec returns.
    // Its callbacks run inside exec and switch files through playModeViewEx, without opening a
    // second player.
    if (!m_playDlg) {
        m_playDlg = HistoryPlayer::create(
            this, [this] { OnBtnPrevious(); }, [this] { OnBtnNext(); });
        if (!m_playDlg) {
            qCWarning(lcImport) << "history: no player installed";
            // No player means nothing is playing, so the current record is cleared again.
            m_curChunk = nullptr;
            return;
        }
    }
    playChunk(chunk);
    m_playDlg->exec();
    m_playDlg.reset();
    // Cleared so that the deletion slots do not take this record for one in use.
    m_curChunk = nullptr;
}

void QConvertedDlg::playModeViewEx(QModelIndex index)
{
    QMusicChunk* chunk = chunkAt(index);
    if (!chunk)
        return;
    // The row is stored even when the record turns out to be the one already playing.
    m_curPlayIndex = index.row();
    if (chunk == m_curChunk)
        return; // a one-row table never restarts the file
    m_curChunk = chunk;
    if (m_playDlg)
        playChunk(chunk);
}

void QConvertedDlg::playIndex(int row)
{
    // A row outside the table gives an invalid index, and playModeView then does nothing.
    playModeView(m_sortModel->index(row, 0));
}

void QConvertedDlg::OnBtnPrevious()
{
    const int n = m_sortModel->rowCount();
    // Covers row 0 and the initial -1. With three rows, 0 wraps to 2 and 2 steps to 1. With none
    // the index becomes -1 and nothing plays.
    if (m_curPlayIndex < 1) {
        m_curPlayIndex = n - 1;
        if (n == 0)
            return;
    } else {
        m_curPlayIndex = m_curPlayIndex - 1;
    }
    playModeViewEx(m_sortModel->index(m_curPlayIndex, 0));
}

void QConvertedDlg::OnBtnNext()
{
    const int n = m_sortModel->rowCount();
    // With three rows, 1 steps to 2 and 2 wraps to 0. In an empty table the index becomes 0, but
    // the model has no such row, so playModeViewEx returns at once.
    m_curPlayIndex = m_curPlayIndex + 1 < n ? m_curPlayIndex + 1 : 0;
    playModeViewEx(m_sortModel->index(m_curPlayIndex, 0));
}

int QConvertedDlg::askDelete(const QString& question)
{
    AskMessageDlg ask(this);
    ask.setMsgText(question);
    CenterDlg(ask);
    // Blocks until answered. Callers go on for MoveFiles or DeleteFiles; any other result leaves
    // rows, entries and files untouched.
    return ask.exec();
}

void QConvertedDlg::dispose(const QStringList& paths, int mode)
{
    // Callers run this last, because the message below is modal: the table keeps repainting behind
    // it and must no longer show deleted records. In MoveFiles mode the list is empty, so no
    // message appears.
    const QStringList kept = disposeFile(paths, mode);
    if (kept.isEmpty())
        return;
    // One message for all: these left the history, their files stay where they are.
    QZQMessageBox::ShowMessage(
        this,
        tr("These files were removed from the history but not deleted, because they are "
           "not regular files inside their output folder:") +
            QLatin1Char('\n') + kept.join(QLatin1Char('\n')),
        QString(), QZQMessageBox::Warning, QZQMessageBox::OkStyle);
}

void QConvertedDlg::afterRemoval()
{
    // Called after the model was refreshed; hiding the empty table uncovers the "Nothing here
    // yet!" label.
    if (m_musicData->empty())
        m_tableView->hide();
}

void QConvertedDlg::OnBtnAllDelete()
{
    if (m_musicData->empty())
        return;
    const int mode =
        askDelete(tr("Do you want to delete all files or just move the \nfiles from the list?"));
    if (mode != AskMessageDlg::MoveFiles && mode != AskMessageDlg::DeleteFiles)
        return;
    // Dropped before the records are freed, so that it does not point at a deleted one.
    m_curChunk = nullptr;
    // Every entry of the file, also those hidden by the search or recorded since opening.
    const QStringList paths = QVideoSettingXml::GetConvertedPath();
    deleteMusicData();
    m_musicModel.refresh();
    m_tableView->hide();
    dispose(paths, mode);
}

void QConvertedDlg::DeleteItemFile(QModelIndex index)
{
    // The record is looked up before the refresh, after which the index no longer stands for this
    // row.
    QMusicChunk* chunk = chunkAt(index);
    if (!chunk)
        return;
    const int mode = askDelete(
        tr("Do you want to delete the seleted files or just move the \nfiles from the list?"));
    if (mode != AskMessageDlg::MoveFiles && mode != AskMessageDlg::DeleteFiles)
        return;
    if (chunk == m_curChunk)
        m_curChunk = nullptr;
    // Takes the record out of the vector but does not free it, so its path can still be read
    // below; only then is it deleted.
    removeChunk(chunk);
    m_musicModel.refresh();
    const QStringList paths{utf8(chunk->GetFilePath())};
    delete chunk;
    afterRemoval();
    dispose(paths, mode);
}

void QConvertedDlg::ActPlayFile()
{
    // Gives one index per fully selected row, so a row does not turn up once for each of its
    // columns.
    const QModelIndexList rows = m_tableView->selectionModel()->selectedRows(1);
    if (rows.isEmpty())
        return;
    playModeView(rows.first());
}

void QConvertedDlg::ActDeleteFile()
{
    const QModelIndexList rows = m_tableView->selectionModel()->selectedRows(1);
    if (rows.isEmpty())
        return;
    const int mode = askDelete(
        tr("Do you want to delete the seleted files or just move the \nfiles from the list?"));
    if (mode != AskMessageDlg::MoveFiles && mode != AskMessageDlg::DeleteFiles)
        return;
    QStringList paths;
    std::vector<QMusicChunk*> removed;
    // All records are collected before the first one is removed, because the indexes count on an
    // unchanged vector.
    for (const QModelIndex& index : rows) {
        QMusicChunk* chunk = chunkAt(index);
        if (!chunk)
            continue;
        if (chunk == m_curChunk)
            m_curChunk = nullptr;
        paths << utf8(chunk->GetFilePath());
        removed.push_back(chunk);
    }
    for (QMusicChunk* chunk : removed) {
        removeChunk(chunk);
        delete chunk;
    }
    m_musicModel.refresh();
    afterRemoval();
    dispose(paths, mode);
}

void QConvertedDlg::ActDeleteAll()
{
    OnBtnAllDelete();
}

void QConvertedDlg::removeChunk(void* chunk)
{
    auto& rows = *m_musicData;
    // The vector holds IBaseChunk pointers, and a base part may lie at another address than the
    // whole object. The void pointer is therefore turned back into the QMusicChunk it came from
    // and then into its base. Ownership passes to the caller, who deletes the record.
    rows.erase(std::remove(rows.begin(), rows.end(),
                           static_cast<IBaseChunk*>(static_cast<QMusicChunk*>(chunk))),
               rows.end());
}

void QConvertedDlg::deleteMusicData()
{
    if (!m_musicData)
        return;
    for (IBaseChunk* chunk : *m_musicData)
        delete chunk;
    // The vector is emptied but kept, since the model was given its address.
    m_musicData->clear();
}

QStringList QConvertedDlg::disposeFile(QStringList paths, int mode)
{
    QStringList kept;
    if (paths.isEmpty())
        return kept;
    // In MoveFiles mode no file is touched and the returned list stays empty.
    if (mode == AskMessageDlg::DeleteFiles) {
        for (const QString& path : paths) {
            if (!deleteInsideOutputFolder(path))
                kept << path;
        }
    }
    // The entries go in every mode, also those whose file was kept.
    QVideoSettingXml::DeleteConvertedPath(paths);
    return kept;
}
