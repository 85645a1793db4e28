/*
 * Converts one item at a time, segment by segment if it has several, with a new converter for each
 * segment. The converter's callback emits emitConvertProgress, and updateConvertProgress turns
 * that report into a percent of the whole item, then either starts the next segment or reports the
 * item's end. While a source is being prepared, a timer moves the shown percent slowly up to 20,
 * and the conversion shares out what remains.
 */
#include "QMultiConvertItem.h"

#include "CAVEncodeParam.h"
#include "IAVConverter.h"
#include "ZqVideoConvertItem.h"

QMultiConvertItem::QMultiConvertItem(QObject* parent) : QObject(parent)
{
    // A queued connection can carry convertState only once it is registered; reports are queued
    // when the callback runs on another thread.
    qRegisterMetaType<convertState>("convertState");
    connect(this, &QMultiConvertItem::emitConvertProgress, this,
            &QMultiConvertItem::updateConvertProgress);
    m_analysisTimer = new QTimer(this);
    connect(m_analysisTimer, &QTimer::timeout, this, &QMultiConvertItem::analySisProTimer);
}

QMultiConvertItem::~QMultiConvertItem()
{
    stopConverter();
}

void QMultiConvertItem::multiConvertPro(unsigned int percent, void* user, convertState state)
{
    // The user pointer is the worker that startConverter passed to StartConvert.
    if (auto* worker = static_cast<QMultiConvertItem*>(user))
        emit worker->emitConvertProgress(qint32(percent), state);
}

void QMultiConvertItem::startConvertItem(ZqVideoConvertItem* item)
{
    m_pItem = item;
    // The preparing count belongs to one item.
    m_analysisTimer->stop();
    m_nAnalysisCount = 0;
    if (item)
        item->m_bTagWriteFailed = false;
    startConverter(true);
}

// A start that fails is reported on the next turn of the event loop, so the controller
// never handles an item's end inside its own start.
void QMultiConvertItem::reportStartFailure(ZqVideoConvertItem* item)
{
    QMetaObject::invokeMethod(
        this,
        [this, item]() {
            // The worker may have been given another item before this queued call ran; the old
            // failure is then dropped.
            if (m_pItem != item)
                return;
            // With 3 segments, a failure of the first (0 + 1 < 3) goes on to the second. An item
            // without segments ends here at once.
            if (m_pItem->m_nCurrentSegment + 1 < m_pItem->m_segments.size()) {
                emit emitConvertedFinishedItemTrim(item, CONVERT_STATE_FAILED);
                StartConvertedNextTrimTime();
            } else {
                emit emitConvertedFinished(item, CONVERT_STATE_FAILED);
            }
        },
        Qt::QueuedConnection);
}

void QMultiConvertItem::startConverter(bool first)
{
    ZqVideoConvertItem* item = m_pItem;
    if (!item)
        return;
    // The name and folder are settled once for each item; later segments arrive with first false
    // and keep them.
    if (first) {
        item->m_nCurrentSegment = 0;
        item->getValidOutputName();
        item->getConverOutputDir();
    }
    const QByteArray source = item->getFilePath().toUtf8();
    const QString outputPath = item->getConverPath();
    if (outputPath.isEmpty()) {
        // Without an output path nothing can be written: the item fails instead of hanging.
        item->setFailReason("no output folder");
        reportStartFailure(item);
        return;
    }
    const QByteArray output = outputPath.toUtf8();
    CAVEncodeParam param;
    item->getEncodeParam(&param);
    if (m_pConverter) {
        // A converter has to be stopped before it is released, and the previous segment's one is
        // still held here.
        m_pConverter->StopConvert();
        DestroyAVConverter(m_pConverter);
    }
    m_pConverter = CreateAVConverter();
    if (!m_pConverter->StartConvert(source.constData(), output.constData(), &param, this,
                                    &QMultiConvertItem::multiConvertPro, true)) {
        item->setFailReason(m_pConverter->LastError());
        reportStartFailure(item);
    }
}

void QMultiConvertItem::StartConvertedNextTrimTime()
{
    if (!m_pItem)
        return;
    m_pItem->m_nCurrentSegment++;
    startConverter(false);
}

void QMultiConvertItem::stopConverter()
{
    if (!m_pConverter)
        return;
    m_pConverter->StopConvert();
    DestroyAVConverter(m_pConverter);
    // Null makes a repeated stop harmless, such as the destructor's after an earlier
    // stopConverter.
    m_pConverter = nullptr;
}

void QMultiConvertItem::updateConvertProgress(qint32 percent, convertState state)
{
    ZqVideoConvertItem* item = m_pItem;
    if (!item)
        return;
    const int f = m_nAnalysisCount;
    const int n = item->m_segments.size();
    const int k = item->m_nCurrentSegment;
    float share = float(100 - f);
    if (n > 0)
        share /= float(n);
    if (state == CONVERT_STATE_PREPARING) {
        emit emitProgress(item, 0);
        // Only the first segment counts its preparation. A tick every 12 seconds adds one percent,
        // so reaching 20 takes four minutes.
        if (k == 0)
            m_analysisTimer->start(12000);
        return;
    }
    m_analysisTimer->stop();
    if (state == CONVERT_STATE_STOPPED) {
        // A stopped item did not get anywhere, whatever the converter last counted.
        m_nAnalysisCount = 0;
        item->m_bStoppedByUser = true;
        emit emitProgress(item, 0);
        emit emitConvertedFinished(item, CONVERT_STATE_STOPPED);
        return;
    }
    // With f = 20, two segments, the second one running (k = 1) and percent = 50, share is 40 and
    // shown is 20 + 20 + 40 = 80.
    const qint32 shown = f + qint32(share * float(percent) / 100.0f + float(k) * share);
    emit emitProgress(item, shown);
    // Set but not cleared here, so one segment with unwritten tags marks the whole item until
    // startConvertItem resets it.
    if (state == CONVERT_STATE_FINISHED && m_pConverter && m_pConverter->TagWriteFailed())
        item->m_bTagWriteFailed = true;
    if (state == CONVERT_STATE_FINISHED && m_pConverter)
        item->takeNotice(m_pConverter->Notice());
    if (state == CONVERT_STATE_FAILED)
        item->setFailReason(m_pConverter ? m_pConverter->LastError() : nullptr);
    switch (state) {
    case CONVERT_STATE_FINISHED:
    case CONVERT_STATE_FAILED:
        if (k + 1 < n) {
            emit emitConvertedFinishedItemTrim(item, state);
            StartConvertedNextTrimTime();
        } else {
            emit emitConvertedFinished(item, state);
        }
        break;
    default:
        break;
    }
}

void QMultiConvertItem::analySisProTimer()
{
    ++m_nAnalysisCount;
    if (m_nAnalysisCount <= 20)
        emit emitProgress(m_pItem, m_nAnalysisCount);
    // Stopping at 20 caps f in updateConvertProgress, which leaves at least 80 percent for the
    // conversion itself.
    if (m_nAnalysisCount >= 20)
        m_analysisTimer->stop();
}
