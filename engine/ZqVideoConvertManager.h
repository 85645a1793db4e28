#pragma once
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>

class ZqVideoConvertItem;

// The process-wide ordered list of items. Owns every item until it is removed. The import
// thread appends while the user-interface thread reads, so the list is guarded.
class ZqVideoConvertManager : public QObject
{
    Q_OBJECT
public:
    static ZqVideoConvertManager* getConvertManagerObject(QObject* parent = nullptr);

    ZqVideoConvertItem* CreateConvertItemInfoEx(QString* path, void* info, int programIndex,
                                                bool disc);
    ZqVideoConvertItem* CreateConvertItemInfo(QString* path, int programIndex, bool disc);
    // The two halves of CreateConvertItemInfoEx, for importers that probe several sources at
    // once: an item made from an open handle but not yet listed (null when the source gives
    // none; the caller owns it), then listed at the end, in the order the caller chooses.
    ZqVideoConvertItem* ProbeConvertItem(const QString& path, void* info, int programIndex,
                                         bool disc);
    ZqVideoConvertItem* AppendConvertItem(ZqVideoConvertItem* item);

    int GetItemCount() const;
    bool IsEmpty() const;
    ZqVideoConvertItem* GetItem(int index) const;
    QList<ZqVideoConvertItem*> GetItemList() const;
    void RemoveOne(ZqVideoConvertItem* item);
    // Removes and deletes those of `items` the list holds, in one pass.
    void RemoveItems(const QList<ZqVideoConvertItem*>& items);
    bool OrginalItemInsert(int from, int to);
    bool IsLosslessMerger() const;

    int addConverItem(ZqVideoConvertItem* item, int index);
    bool IsValid(int index) const;
    void DeleteItemAt(int index);
    void ClearItems();
    bool swapItem(int a, int b);

    static ZqVideoConvertManager* m_myConvertManager;

private:
    explicit ZqVideoConvertManager(QObject* parent);
    ZqVideoConvertItem* appendProbed(ZqVideoConvertItem* item, bool probed);
    void renumberFrom(int position);

    mutable QMutex m_lock;
    QList<ZqVideoConvertItem*> m_items;
};
