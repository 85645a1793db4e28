#pragma once
#include <QList>
#include <QObject>

#include "convertState.h"

class QMultiConvertItem;
class ZqVideoConvertItem;

// Converts the ordinary items of a run two at a time.
class QMultiConvertController : public QObject
{
    Q_OBJECT
public:
    explicit QMultiConvertController(QObject* parent = nullptr);
    ~QMultiConvertController() override;

    void startConvertList(QList<ZqVideoConvertItem*> items);
    // The user's stop: the run is marked as ended by a stop.
    void stopConvert();
    void removeFile(ZqVideoConvertItem* item);
    void clearConvertItem();
    QString getConverterCount() const;
    void updateConvertState(ZqVideoConvertItem* item, int state);
    // True when the current or last run was ended by stopConvert, so its end must not run
    // the finish action.
    bool isStoppedByUser() const { return m_bStoppedByUser; }

signals:
    void emitStartConverter();
    void emitStopConverter();
    void emitConvertStateChanged(ZqVideoConvertItem* item);
    void emitConverterFinishedOne(ZqVideoConvertItem* item, bool ok);
    void emitConverterFinishedOneItemTrim(ZqVideoConvertItem* item, bool ok);
    void emitOneProgress(ZqVideoConvertItem* item, int percent);
    void emitSumProgress(int percent);
    void emitConverterFinishedAll();

public slots:
    void converterItemConvertedFinished(ZqVideoConvertItem* item, convertState state);
    void converterItemConvertedFinishedItemTrim(ZqVideoConvertItem* item, convertState state);
    void convertItemProgress(ZqVideoConvertItem* item, qint32 percent);

private:
    void stopWorkers();
    void deleteWorkers();
    QMultiConvertItem* addWorker();
    bool takeNextWaiting(QMultiConvertItem* worker);
    void setState(ZqVideoConvertItem* item, int state);

    QList<ZqVideoConvertItem*> m_pendingList;
    QList<QMultiConvertItem*> m_workers;
    int m_nTotal = 0;
    bool m_bStoppedByUser = false;
};
