#include "QConvertBarManager.h"

#include "VideoConvertBar.h"
#include "ZqCommonInterface.h"
#include "ZqVideoConvertItem.h"
#include "ZqVideoConvertManager.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace
{
ZqVideoConvertManager* items()
{
    return ZqVideoConvertManager::getConvertManagerObject(nullptr);
}
} // namespace

QConvertBarManager::QConvertBarManager(QVBoxLayout* layout, QObject* parent)
    : QObject(parent), m_layout(layout)
{
    m_retireTimer.setSingleShot(true);
    m_retireTimer.setInterval(0);
    connect(&m_retireTimer, &QTimer::timeout, this, &QConvertBarManager::deleteRetired);
}

QConvertBarManager::~QConvertBarManager()
{
    const QList<VideoConvertBar*> bars = m_bars;
    m_bars.clear();
    m_visibleBars.clear();
    qDeleteAll(bars);
    for (const QPointer<VideoConvertBar>& bar : qAsConst(m_retired))
        delete bar.data();
}

void QConvertBarManager::addConvertItem(VideoConvertBar* bar)
{
    if (!bar)
        return;
    connect(bar, &VideoConvertBar::emitMousePress, this,
            &QConvertBarManager::respondMouseStateEmit);
    connect(bar, &VideoConvertBar::emitMouseRelease, this, &QConvertBarManager::emitReleaseItem);
    connect(bar, &VideoConvertBar::emitMouseEnter, this, &QConvertBarManager::EnterMousetEmit);
    connect(bar, &VideoConvertBar::emitMouseDoublePress, this,
            &QConvertBarManager::respondMouseDoubleEmit);
    connect(bar, &VideoConvertBar::emitMouseShiftPress, this,
            &QConvertBarManager::shiftMouseStateEmit);
    connect(bar, &VideoConvertBar::emitMouseCtrlPress, this,
            &QConvertBarManager::ctrlMouseStateEmit);
    connect(bar, &VideoConvertBar::emitDelete, this, &QConvertBarManager::respondDeleteEmit);
    connect(bar, &VideoConvertBar::emitFromInsertTo, this,
            &QConvertBarManager::respondFromInsertTo);
    // A new row starts at its place below the last one: shown where it was made, at the top,
    // it would repaint the rows on screen at every addition until the layout moved it.
    if (!m_bars.isEmpty()) {
        const QRect last = m_bars.last()->geometry();
        const int spacing = m_layout ? qMax(0, m_layout->spacing()) : 0;
        bar->setGeometry(last.x(), last.bottom() + 1 + spacing, last.width(), bar->height());
    }
    m_bars.append(bar);
    if (m_layout)
        m_layout->addWidget(bar);
    // With the filter empty (it always is) a new row only joins the visible rows; the
    // whole list is not filtered again at every addition.
    if (m_filterText.isEmpty()) {
        bar->show();
        m_visibleBars.append(bar);
    } else {
        applyFilter();
    }
    reportRows();
}

void QConvertBarManager::beginAdding()
{
    QWidget* list = m_layout ? m_layout->parentWidget() : nullptr;
    QLayout* top = list ? list->layout() : nullptr;
    if (m_heldLayout || !top || !top->isEnabled())
        return;
    top->setEnabled(false);
    m_heldLayout = top;
}

void QConvertBarManager::endAdding()
{
    if (!m_heldLayout)
        return;
    m_heldLayout->setEnabled(true);
    // The list is first made as tall as its rows need: laid out in its old height, every row
    // was squeezed up and then moved back once the scroll area grew it, which moved and
    // repainted the rows on screen and cost a pass over the whole list at every batch.
    if (QWidget* list = m_heldLayout->parentWidget()) {
        const int needed = m_heldLayout->totalMinimumSize().height();
        if (list->height() < needed)
            list->resize(list->width(), needed);
    }
    m_heldLayout->activate();
    m_heldLayout = nullptr;
}

void QConvertBarManager::SearchTextChanged(QString text)
{
    m_visibleBars.clear();
    for (VideoConvertBar* bar : m_bars) {
        if (text.isEmpty() || bar->getVideoName().contains(text, Qt::CaseInsensitive)) {
            bar->show();
            m_visibleBars.append(bar);
        } else {
            bar->hide();
        }
    }
}

void QConvertBarManager::applyFilter()
{
    SearchTextChanged(m_filterText);
}

void QConvertBarManager::reportRows()
{
    emit seedContainerIsEmpty(!m_bars.isEmpty());
}

void QConvertBarManager::ContainerIsEmpty()
{
    reportRows();
}

void QConvertBarManager::removeBar(VideoConvertBar* bar)
{
    if (bar)
        removeBars({bar});
}

void QConvertBarManager::removeBars(QList<VideoConvertBar*> rows)
{
    if (rows.isEmpty())
        return;
    // One pass over the lists whatever the number of rows: removing a thousand rows one by one
    // searched each list a thousand times.
    const QSet<VideoConvertBar*> gone(rows.cbegin(), rows.cend());
    const auto isGone = [&gone](VideoConvertBar* bar) { return gone.contains(bar); };
    m_bars.erase(std::remove_if(m_bars.begin(), m_bars.end(), isGone), m_bars.end());
    m_visibleBars.erase(std::remove_if(m_visibleBars.begin(), m_visibleBars.end(), isGone),
                        m_visibleBars.end());
    for (VideoConvertBar** kept : {&m_deleteBar, &m_currentBar, &m_anchorBar})
        if (gone.contains(*kept))
            *kept = nullptr;
    QList<ZqVideoConvertItem*> goneItems;
    for (VideoConvertBar* bar : rows) {
        if (ZqVideoConvertItem* item = bar->getVideoItemInfo())
            goneItems << item;
        if (m_layout)
            m_layout->removeWidget(bar);
        // The row may be in the middle of its own delete button's click: it goes at a later
        // turn of the event loop, detached from its item and out of sight at once: moved
        // above the list rather than hidden, since hiding tells every widget in the row and
        // for a thousand rows that was most of the time taken.
        bar->disconnect(this);
        bar->detachItem();
        takeFocusFrom(bar);
        bar->move(bar->x(), -2 * qMax(1, bar->height()));
        m_retired << bar;
    }
    items()->RemoveItems(goneItems);
    if (!m_retireTimer.isActive())
        m_retireTimer.start();
}

void QConvertBarManager::takeFocusFrom(VideoConvertBar* bar)
{
    // The focus stays with the list when the row holding it goes, not with the next widget in
    // the tab order, which may be in another row on its way out.
    QWidget* focus = QApplication::focusWidget();
    if (!bar || !focus || !bar->isAncestorOf(focus))
        return;
    if (QWidget* list = bar->parentWidget())
        list->setFocus(Qt::OtherFocusReason);
    else
        focus->clearFocus();
}

void QConvertBarManager::deleteRetired()
{
    // Rows go a slice at a time between events: a row is a tree of skinned widgets, and a
    // thousand of them deleted in one turn held the window for half a second.
    constexpr qint64 sliceMs = 6;
    QElapsedTimer slice;
    slice.start();
    while (!m_retired.isEmpty()) {
        VideoConvertBar* bar = m_retired.takeFirst().data();
        takeFocusFrom(bar); // Tab may have taken it into a row out of sight since
        delete bar;
        if (slice.elapsed() >= sliceMs)
            break;
    }
#ifdef __GLIBC__
    // A row frees thousands of small blocks, which the allocator keeps aside and sorts all at
    // once at the next large allocation: a few hundred rows' worth held one turn for 80 ms.
    // Sorted here, a slice at a time, and the memory goes back to the system.
    malloc_trim(0);
#endif
    if (!m_retired.isEmpty())
        m_retireTimer.start();
}

void QConvertBarManager::deleteSelectedBar()
{
    QList<VideoConvertBar*> selected;
    for (VideoConvertBar* bar : m_visibleBars)
        if (bar->getMouseState() == VideoConvertBar::MOUSE_SELECTED)
            selected << bar;
    removeBars(selected);
    applyFilter();
    reportRows();
}

void QConvertBarManager::deleteAllBar()
{
    removeBars(m_visibleBars);
    m_deleteBar = m_currentBar = m_anchorBar = nullptr;
    applyFilter();
    reportRows();
}

void QConvertBarManager::OnOpenFile()
{
    if (!m_currentBar)
        return;
    ZqCommonInterface::showFileInFolder(m_currentBar->getVideoPath().toUtf8().toStdString());
}

void QConvertBarManager::OnRename()
{
    if (m_currentBar)
        m_currentBar->OnBtnEditName();
}

void QConvertBarManager::OnClearInvalidFile()
{
    QList<VideoConvertBar*> missing;
    for (VideoConvertBar* bar : m_bars)
        if (!QFile::exists(bar->getVideoPath()))
            missing << bar;
    removeBars(missing);
    if (m_visibleBars.isEmpty())
        applyFilter();
    reportRows();
}

void QConvertBarManager::OnBarbtnDelete()
{
    if (!m_deleteBar)
        return;
    if (m_visibleBars.contains(m_deleteBar))
        removeBar(m_deleteBar);
    if (m_visibleBars.isEmpty())
        applyFilter();
    reportRows();
}

void QConvertBarManager::deleteConvertBar(ZqVideoConvertItem* item)
{
    m_deleteBar = getBarFromVideoConvertItem(item);
    OnBarbtnDelete();
}

VideoConvertBar* QConvertBarManager::getBarFromVideoConvertItem(ZqVideoConvertItem* item) const
{
    if (!item)
        return nullptr;
    for (VideoConvertBar* bar : m_bars)
        if (bar->getVideoItemInfo() == item)
            return bar;
    return nullptr;
}

void QConvertBarManager::updateBarProgress(ZqVideoConvertItem* item, int progress)
{
    if (VideoConvertBar* bar = getBarFromVideoConvertItem(item))
        bar->setProgress(progress);
}

void QConvertBarManager::ConvertStateChanged(ZqVideoConvertItem* item)
{
    if (VideoConvertBar* bar = getBarFromVideoConvertItem(item))
        bar->ConvertStateUpdateUI();
}

void QConvertBarManager::retranslateUi()
{
    for (VideoConvertBar* bar : m_bars)
        bar->retranslateUi();
}

// ---- selection --------------------------------------------------------------------------

void QConvertBarManager::respondMouseStateEmit()
{
    auto* sender = qobject_cast<VideoConvertBar*>(QObject::sender());
    for (VideoConvertBar* bar : m_bars)
        if (bar != sender)
            bar->setMouseState(VideoConvertBar::MOUSE_NORMAL);
    m_currentBar = sender;
    m_anchorBar = sender;
    emit emitPressItem();
}

void QConvertBarManager::respondMouseDoubleEmit()
{
    respondMouseStateEmit();
}

void QConvertBarManager::EnterMousetEmit() {}

void QConvertBarManager::shiftMouseStateEmit()
{
    auto* sender = qobject_cast<VideoConvertBar*>(QObject::sender());
    m_currentBar = sender;
    const int a = m_anchorBar ? qMax(0, m_bars.indexOf(m_anchorBar)) : 0;
    const int b = m_bars.indexOf(sender);
    const int lo = qMin(a, b);
    const int hi = qMax(a, b);
    for (int i = 0; i < m_bars.size(); ++i)
        m_bars[i]->setMouseState(i >= lo && i <= hi ? VideoConvertBar::MOUSE_SELECTED
                                                    : VideoConvertBar::MOUSE_NORMAL);
}

void QConvertBarManager::ctrlMouseStateEmit()
{
    auto* sender = qobject_cast<VideoConvertBar*>(QObject::sender());
    m_currentBar = sender;
    m_anchorBar = sender;
}

void QConvertBarManager::selectPtChange(QPoint start, QPoint end)
{
    const int lo = qMin(start.y(), end.y());
    const int hi = qMax(start.y(), end.y());
    for (VideoConvertBar* bar : m_bars) {
        const int top = bar->y();
        const int bottom = top + bar->height();
        const bool in = (lo < top && top < hi) || (lo < bottom && bottom < hi) ||
                        (top <= start.y() && start.y() <= bottom);
        bar->setMouseState(in ? VideoConvertBar::MOUSE_SELECTED : VideoConvertBar::MOUSE_NORMAL);
    }
}

void QConvertBarManager::SelectAllItem()
{
    for (VideoConvertBar* bar : m_bars)
        bar->setMouseState(VideoConvertBar::MOUSE_SELECTED);
}

void QConvertBarManager::respondDeleteEmit()
{
    m_deleteBar = qobject_cast<VideoConvertBar*>(QObject::sender());
    OnBarbtnDelete();
}

void QConvertBarManager::respondFromInsertTo(int from, int to, QDragMouseState state)
{
    if (state == DRAG_UPPER && from < to)
        --to;
    else if (state == DRAG_LOWER && from > to)
        ++to;
    if (from == to)
        return;
    const int before = items()->GetItemList().size();
    items()->OrginalItemInsert(from, to);
    // The dropped row moves with its item, so no row changes item and none has to rebuild
    // its picture and track lists (a move over the whole list re-bound every row). Rows past
    // the last item (none while the lists agree) are left where they are.
    if (from >= 0 && to >= 0 && from < m_bars.size() && to < m_bars.size() && from < before &&
        to < before) {
        VideoConvertBar* moved = m_bars[from];
        m_bars.move(from, to);
        if (m_layout) {
            const int at = m_layout->indexOf(moved);
            const int shift = to - from;
            m_layout->removeWidget(moved);
            m_layout->insertWidget(at + shift, moved);
        }
    }
    // Each row is then bound to the item at its place: for an unchanged item this only
    // refreshes the index the row reports on a drop.
    for (int i = 0; i < m_bars.size(); ++i) {
        m_bars[i]->updateItemInfo(items()->GetItem(i));
        m_bars[i]->setMouseState(i == to ? VideoConvertBar::MOUSE_SELECTED
                                         : VideoConvertBar::MOUSE_NORMAL);
    }
}
