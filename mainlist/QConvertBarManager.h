#pragma once
#include "QDragMouseState.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QTimer>

class QLayout;
class QVBoxLayout;
class VideoConvertBar;
class ZqVideoConvertItem;

// Owns the rows of the main list and keeps row i showing item i of the item manager.
// Selection, deletion (row and item together), reveal, rename, clearing rows whose source
// is gone, and reordering by drop. User-interface thread only.
class QConvertBarManager : public QObject
{
    Q_OBJECT
public:
    QConvertBarManager(QVBoxLayout* layout, QObject* parent = nullptr);
    ~QConvertBarManager() override;

    void SearchTextChanged(QString text);
    void OnBarbtnDelete();
    VideoConvertBar* getBarFromVideoConvertItem(ZqVideoConvertItem* item) const;

    // Rows added between these two are laid out once, at the end: a row shown in a shown list
    // otherwise lays the whole list out again at once, a cost that grows with the list.
    void beginAdding();
    void endAdding();

    const QList<VideoConvertBar*>& bars() const { return m_bars; }
    VideoConvertBar* currentBar() const { return m_currentBar; }
    VideoConvertBar* anchorBar() const { return m_anchorBar; }

signals:
    void seedContainerIsEmpty(bool hasRows);
    void emitPressItem();
    void emitReleaseItem();

public slots:
    void addConvertItem(VideoConvertBar* convertBar);
    void selectPtChange(QPoint start, QPoint end);
    void SelectAllItem();
    void retranslateUi();
    void deleteSelectedBar();
    void deleteAllBar();
    void OnOpenFile();
    void OnRename();
    void OnClearInvalidFile();
    void deleteConvertBar(ZqVideoConvertItem* item);
    void updateBarProgress(ZqVideoConvertItem* item, int progress);
    void ConvertStateChanged(ZqVideoConvertItem* item);
    void ContainerIsEmpty();
    void respondMouseStateEmit();
    void EnterMousetEmit();
    void respondMouseDoubleEmit();
    void shiftMouseStateEmit();
    void ctrlMouseStateEmit();
    void respondDeleteEmit();
    void respondFromInsertTo(int orginalPos, int insertPos, QDragMouseState mouseState);

private:
    void removeBar(VideoConvertBar* bar);
    void removeBars(QList<VideoConvertBar*> rows); // a copy: callers pass the lists it edits
    void deleteRetired();
    static void takeFocusFrom(VideoConvertBar* bar);
    void applyFilter();
    void reportRows();

    QString m_filterText;
    VideoConvertBar* m_deleteBar = nullptr;
    VideoConvertBar* m_currentBar = nullptr;
    VideoConvertBar* m_anchorBar = nullptr;
    QList<VideoConvertBar*> m_visibleBars;
    QList<VideoConvertBar*> m_bars;             // owned
    QVBoxLayout* m_layout = nullptr;            // not owned
    QLayout* m_heldLayout = nullptr;            // the list's top layout while rows are being added
    QList<QPointer<VideoConvertBar>> m_retired; // out of the list, deleted by m_retireTimer
    QTimer m_retireTimer;
};
