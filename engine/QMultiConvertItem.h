#pragma once
#include <QObject>
#include <QTimer>

#include "convertState.h"

class IAVConverter;
class ZqVideoConvertItem;

// One of the two workers of the two-worker driver: converts one item at a time through its
// own converter and turns the converter's reports into signals on the user-interface thread.
class QMultiConvertItem : public QObject
{
    Q_OBJECT
public:
    explicit QMultiConvertItem(QObject* parent = nullptr);
    ~QMultiConvertItem() override;

    void startConvertItem(ZqVideoConvertItem* item);
    void startConverter(bool first);
    void stopConverter();
    void setConvertProgress(qint32 percent, convertState state)
    {
        emit emitConvertProgress(percent, state);
    }
    void StartConvertedNextTrimTime();
    ZqVideoConvertItem* currentItem() const { return m_pItem; }

    static void multiConvertPro(unsigned int percent, void* user, convertState state);

signals:
    void emitConvertProgress(qint32 percent, convertState state);
    void emitProgress(ZqVideoConvertItem* item, qint32 percent);
    void emitConvertedFinished(ZqVideoConvertItem* item, convertState state);
    void emitConvertedFinishedItemTrim(ZqVideoConvertItem* item, convertState state);

public slots:
    void updateConvertProgress(qint32 percent, convertState state);
    void analySisProTimer();

private:
    void reportStartFailure(ZqVideoConvertItem* item);

    ZqVideoConvertItem* m_pItem = nullptr;
    IAVConverter* m_pConverter = nullptr;
    int m_nAnalysisCount = 0;
    QTimer* m_analysisTimer = nullptr;
};
