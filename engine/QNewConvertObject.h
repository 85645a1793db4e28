#pragma once
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include "convertState.h"

class IAVConverter;
class ZqVideoConvertItem;

// Converts a list of items one after another with a single converter, or merges all of
// them into one output file.
class QNewConvertObject : public QObject
{
    Q_OBJECT
public:
    explicit QNewConvertObject(QObject* parent = nullptr);
    ~QNewConvertObject() override;

    void AddConvertItem(QList<ZqVideoConvertItem*> items);
    void AddConvertItem(ZqVideoConvertItem* item);
    void ClearConvertItem();
    void setMergerOptputPath(QString path) { m_mergeOutputPath = path; }
    QString getMergerOutputPath() const { return m_mergeOutputPath; }
    ZqVideoConvertItem* GetCurrentItem() const { return m_pCurrentItem; }
    int getTotalConut() const { return m_nTotal; }
    int getConvertConut() const { return m_nSuccesses; }
    void updateConvertState(ZqVideoConvertItem* item, int state);
    void SetConvertProgress(unsigned int percent, convertState state)
    {
        emit emitConvertPro(percent, state);
    }
    void OnMergerFinished();
    void ConvertFinishedCount(bool ok);
    // True when the current or last run was ended by OnStopConvert.
    bool isStoppedByUser() const { return m_bStoppedByUser; }

    static void NewConvertPro(unsigned int percent, void* user, convertState state);
    static void emitConvertPro_wrap(unsigned int percent, void* user, convertState state);

signals:
    void emitStartConverter();
    void emitStopConverter();
    void emitConvertStateChanged(ZqVideoConvertItem* item);
    void emitConvertOnePro(float percent);
    void emitConvertTotalPro(float percent);
    void emitConvertedFinished(bool ok);
    void emitConvertTotalFinished();
    void emitMergerFinished(bool ok);
    void emitMergerTotalFinished();
    void emitConvertPro(unsigned int percent, convertState state);

public slots:
    void OnStartToConvert();
    void OnStartToMerger();
    void OnStopConvert();
    void OnCancelConvert();
    void UpdataConvertPro(unsigned int percent, convertState state);
    bool isStopConvert() const { return m_bStop; }
    void analySisProTimer();

private:
    void startRun(bool merge);
    void stopRun(bool removePartial);
    void startItem(ZqVideoConvertItem* item);
    void startMergeItem(ZqVideoConvertItem* item);
    // The item's source could not be merged: it fails with the merger's reason, and so does
    // the merge.
    void failMergeItem(ZqVideoConvertItem* item);
    void endItem(bool ok);
    void endMergeItem(bool ok);
    bool advance();
    void setState(ZqVideoConvertItem* item, int state);
    void destroyConverter();
    void finishMerger(bool wait);

    bool m_bMergeMode = false;
    bool m_bStop = false;
    bool m_bStoppedByUser = false;
    bool m_bStopEnded = false;             // a stopped merge has had its one final report
    bool m_bMergeWithoutSubtitles = false; // the items' subtitle streams do not join
    QList<ZqVideoConvertItem*> m_pendingList;
    QString m_mergeOutputPath;
    IAVConverter* m_pMerger = nullptr;
    IAVConverter* m_pConverter = nullptr;
    ZqVideoConvertItem* m_pCurrentItem = nullptr;
    int m_nIndex = -1;
    int m_nSuccesses = 0;
    int m_nTotal = 0;
    int m_nAnalysisCount = 0;
    QTimer* m_analysisTimer = nullptr;
};
