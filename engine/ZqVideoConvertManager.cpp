/*
 * Keeps one ordered list of conversion items for the whole process and decides whether they can be
 * joined without re-encoding. Items are probed before the list is locked, then appended under
 * m_lock, and from then on the list owns them and deletes them on removal. Inserting, moving and
 * removing renumber the items whose position changed, so that an item's own index follows its
 * place in the list. The mutex is not recursive, so code that holds it uses m_items directly and
 * calls no other method that locks.
 */
#include "ZqVideoConvertManager.h"

#include <QMutexLocker>
#include <QSet>

#include "TrackBytes.h"
#include "ZqVideoConvertItem.h"

ZqVideoConvertManager* ZqVideoConvertManager::m_myConvertManager = nullptr;

namespace
{
// Guards the creation of the single manager, so two threads asking first at the same time cannot
// build two. It is separate from m_lock, which belongs to an object that may not exist yet.
QMutex g_creationLock;
}

ZqVideoConvertManager::ZqVideoConvertManager(QObject* parent) : QObject(parent) {}

// The parent counts only in the call that creates the manager; later calls ignore it and return
// the existing object.
ZqVideoConvertManager* ZqVideoConvertManager::getConvertManagerObject(QObject* parent)
{
    QMutexLocker lock(&g_creationLock);
    if (!m_myConvertManager)
        m_myConvertManager = new ZqVideoConvertManager(parent);
    return m_myConvertManager;
}

// Takes ownership of the item in either case: a failed probe deletes it and gives null, a good one
// puts it in the list.
ZqVideoConvertItem* ZqVideoConvertManager::appendProbed(ZqVideoConvertItem* item, bool probed)
{
    if (!probed) {
        delete item;
        return nullptr;
    }
    QMutexLocker lock(&m_lock);
    // The size before the append is the item's new position. Both steps share one lock, so no
    // other append can take the same number.
    item->setIndex(m_items.size());
    m_items.append(item);
    return item;
}

ZqVideoConvertItem* ZqVideoConvertManager::CreateConvertItemInfoEx(QString* path, void* info,
                                                                   int programIndex, bool disc)
{
    return path ? AppendConvertItem(ProbeConvertItem(*path, info, programIndex, disc)) : nullptr;
}

// Touches neither the list nor its lock, so a slow probe does not hold up readers. The item has no
// parent, so whoever receives it must append or delete it.
ZqVideoConvertItem* ZqVideoConvertManager::ProbeConvertItem(const QString& path, void* info,
                                                            int programIndex, bool disc)
{
    auto* item = new ZqVideoConvertItem(nullptr);
    if (item->setVideoPathAndInfo(path, info, programIndex, disc))
        return item;
    delete item;
    return nullptr;
}

ZqVideoConvertItem* ZqVideoConvertManager::AppendConvertItem(ZqVideoConvertItem* item)
{
    return item ? appendProbed(item, true) : nullptr;
}

ZqVideoConvertItem* ZqVideoConvertManager::CreateConvertItemInfo(QString* path, int programIndex,
                                                                 bool disc)
{
    auto* item = new ZqVideoConvertItem(nullptr);
    // A null path short-circuits to a failed probe, and appendProbed then deletes the new item.
    return appendProbed(item, path && item->setVideoPath(*path, programIndex, disc));
}

int ZqVideoConvertManager::GetItemCount() const
{
    QMutexLocker lock(&m_lock);
    return m_items.size();
}

bool ZqVideoConvertManager::IsEmpty() const
{
    return GetItemCount() == 0;
}

ZqVideoConvertItem* ZqVideoConvertManager::GetItem(int index) const
{
    QMutexLocker lock(&m_lock);
    // The lock covers the lookup alone; the returned pointer stays valid just until the item is
    // removed.
    return index >= 0 && index < m_items.size() ? m_items[index] : nullptr;
}

QList<ZqVideoConvertItem*> ZqVideoConvertManager::GetItemList() const
{
    QMutexLocker lock(&m_lock);
    // The caller gets its own copy of the list, but the pointers in it still refer to items the
    // manager owns.
    return m_items;
}

// The caller must hold m_lock. A position equal to the size is harmless: the loop does not run.
void ZqVideoConvertManager::renumberFrom(int position)
{
    for (int i = position; i < m_items.size(); ++i)
        m_items[i]->setIndex(i);
}

void ZqVideoConvertManager::RemoveOne(ZqVideoConvertItem* item)
{
    RemoveItems({item});
}

void ZqVideoConvertManager::RemoveItems(const QList<ZqVideoConvertItem*>& items)
{
    if (items.isEmpty())
        return;
    // Matching is by address, so an entry the list does not hold is neither read nor deleted, and
    // one named twice is deleted once.
    const QSet<ZqVideoConvertItem*> gone(items.cbegin(), items.cend());
    QList<ZqVideoConvertItem*> removed;
    {
        QMutexLocker lock(&m_lock);
        // Position of the first removed item; those before it keep their index. Removing B and D
        // from A, B, C, D gives first = 1, keeps A and C, and renumbers C from 2 to 1.
        int first = -1;
        QList<ZqVideoConvertItem*> kept;
        kept.reserve(m_items.size());
        for (int i = 0; i < m_items.size(); ++i) {
            if (gone.contains(m_items[i])) {
                removed << m_items[i];
                if (first < 0)
                    first = i;
            } else {
                kept << m_items[i];
            }
        }
        if (first < 0)
            return;
        m_items.swap(kept);
        renumberFrom(first);
    }
    // Deleted after the lock is released, when the list no longer holds them, so destructors do
    // not keep other threads waiting.
    qDeleteAll(removed);
}

bool ZqVideoConvertManager::OrginalItemInsert(int from, int to)
{
    QMutexLocker lock(&m_lock);
    const int count = m_items.size();
    if (from < 0 || from >= count || to < 0 || to >= count)
        return false;
    ZqVideoConvertItem* item = m_items.takeAt(from);
    // The target counts positions after the item was taken out, so it is the item's final index.
    // Moving 0 to 2 in A, B, C, D gives B, C, A, D.
    m_items.insert(to, item);
    renumberFrom(0);
    return true;
}

int ZqVideoConvertManager::addConverItem(ZqVideoConvertItem* item, int index)
{
    QMutexLocker lock(&m_lock);
    // An index outside the list, including one equal to its size, means append; the return value
    // is the position really used. The item must not be null.
    if (index < 0 || index >= m_items.size()) {
        item->setIndex(m_items.size());
        m_items.append(item);
        return m_items.size() - 1;
    }
    m_items.insert(index, item);
    renumberFrom(index);
    return index;
}

bool ZqVideoConvertManager::IsValid(int index) const
{
    QMutexLocker lock(&m_lock);
    return index >= 0 && index < m_items.size();
}

void ZqVideoConvertManager::DeleteItemAt(int index)
{
    QMutexLocker lock(&m_lock);
    if (index < 0 || index >= m_items.size())
        return;
    delete m_items.takeAt(index);
    renumberFrom(index);
}

void ZqVideoConvertManager::ClearItems()
{
    QMutexLocker lock(&m_lock);
    qDeleteAll(m_items);
    // qDeleteAll leaves the pointers in place, so the list is emptied before the lock lets anyone
    // read them.
    m_items.clear();
}

bool ZqVideoConvertManager::swapItem(int a, int b)
{
    QMutexLocker lock(&m_lock);
    const int count = m_items.size();
    if (a < 0 || a >= count || b < 0 || b >= count)
        return false;
    m_items.swapItemsAt(a, b);
    return true;
}

bool ZqVideoConvertManager::IsLosslessMerger() const
{
    // Held for the whole comparison, because the references below point into items another thread
    // could otherwise remove and delete.
    QMutexLocker lock(&m_lock);
    if (m_items.isEmpty())
        return false;
    if (m_items.size() == 1)
        return true;
    const ZqVideoConvertItem* f = m_items.first();
    const VEProgramValueInfo& fp = f->m_editConfig.m_programValue;
    // The loop starts at the second item, so the first one's subtlType is tested here.
    if (f->m_bHasVideo && fp.subtlType == -3)
        return false;
    for (int i = 1; i < m_items.size(); ++i) {
        const ZqVideoConvertItem* x = m_items[i];
        const VEProgramValueInfo& xp = x->m_editConfig.m_programValue;
        // Once these flags agree, testing the first item's flags below speaks for both items.
        if (x->m_bHasAudio != f->m_bHasAudio || x->m_bHasVideo != f->m_bHasVideo)
            return false;
        if (f->m_bHasVideo) {
            if (xp.subtlType == -3)
                return false;
            // Video reported without a video track record cannot be proven to match.
            if (f->m_videoTracks.isEmpty() || x->m_videoTracks.isEmpty())
                return false;
            const VideoTrackInfo& fv = f->m_videoTracks.first();
            const VideoTrackInfo& xv = x->m_videoTracks.first();
            // Attributes and configuration bytes must both match; just the first video track of
            // each item is compared.
            if (fv.m_attr1 != xv.m_attr1 || fv.m_attr2 != xv.m_attr2 || fv.m_attr3 != xv.m_attr3 ||
                !TrackBytes::equal(fv.m_configData, fv.m_configSize, xv.m_configData,
                                   xv.m_configSize))
                return false;
            if (fp.subtlType == 0 && xp.subtlType == 0) {
                if (f->m_subtitleTracks.isEmpty() || x->m_subtitleTracks.isEmpty())
                    return false;
                const SubtitleTrackInfo& fs = f->m_subtitleTracks.first();
                const SubtitleTrackInfo& xs = x->m_subtitleTracks.first();
                if (fs.m_codecTag != xs.m_codecTag ||
                    !TrackBytes::equal(fs.m_configData, fs.m_configSize, xs.m_configData,
                                       xs.m_configSize))
                    return false;
            }
        }
        // Outside the video block, so items with sound alone are compared too.
        if (f->m_bHasAudio && fp.audioType == 0 && xp.audioType == 0) {
            if (f->m_audioTracks.isEmpty() || x->m_audioTracks.isEmpty())
                return false;
            const AudioTrackInfo& fa = f->m_audioTracks.first();
            const AudioTrackInfo& xa = x->m_audioTracks.first();
            if (fa.m_reserved2 != xa.m_reserved2 || fa.m_attr2 != xa.m_attr2 ||
                fa.m_attr3 != xa.m_attr3 || fa.m_attr4 != xa.m_attr4 ||
                !TrackBytes::equal(fa.m_configData, fa.m_configSize, xa.m_configData,
                                   xa.m_configSize))
                return false;
        }
    }
    return true;
}
