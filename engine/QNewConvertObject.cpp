/*
 * Works through a list of items in order, either converting each to its own file or feeding all of
 * them into one merged file. startRun takes the first item; from then on the converter's reports
 * reach UpdataConvertPro through emitConvertPro, and ending one item starts the next. The current
 * item is taken from the head of m_pendingList and leaves the list when it ends, while m_nIndex
 * counts those already passed. A conversion uses a new converter for each item, but a merge keeps
 * one merger open across all of them. Items have to be added before a start, which does nothing on
 * an empty list.
 */
#include "QNewConvertObject.h"

#include <QFile>

#include "CAVEncodeParam.h"
#include "IAVConverter.h"
#include "ZQConfigManager.h"
#include "ZqVideoConvertItem.h"

QNewConvertObject::QNewConvertObject(QObject* parent) : QObject(parent)
{
    qRegisterMetaType<convertState>("convertState");
    // A report emitted on another thread is queued by this connection and handled on the object's
    // own thread, which is why convertState is registered above.
    connect(this, &QNewConvertObject::emitConvertPro, this, &QNewConvertObject::UpdataConvertPro);
    m_analysisTimer = new QTimer(this);
    connect(m_analysisTimer, &QTimer::timeout, this, &QNewConvertObject::analySisProTimer);
}

QNewConvertObject::~QNewConvertObject()
{
    // Whoever listened may already be gone: stop quietly.
    blockSignals(true);
    stopRun(false);
}

void QNewConvertObject::NewConvertPro(unsigned int percent, void* user, convertState state)
{
    if (auto* driver = static_cast<QNewConvertObject*>(user))
        emit driver->emitConvertPro(percent, state);
}

// The callback given to AddMergerTask: a merge's reports take the same path as a conversion's.
void QNewConvertObject::emitConvertPro_wrap(unsigned int percent, void* user, convertState state)
{
    NewConvertPro(percent, user, state);
}

void QNewConvertObject::setState(ZqVideoConvertItem* item, int state)
{
    item->setConvertState(QConvertState(state));
    emit emitConvertStateChanged(item);
}

void QNewConvertObject::updateConvertState(ZqVideoConvertItem* item, int state)
{
    if (item)
        setState(item, state);
}

void QNewConvertObject::AddConvertItem(QList<ZqVideoConvertItem*> items)
{
    m_pendingList = items;
    for (ZqVideoConvertItem* item : qAsConst(m_pendingList))
        setState(item, QCONVERT_WAITING);
    m_nTotal = m_pendingList.size();
}

void QNewConvertObject::AddConvertItem(ZqVideoConvertItem* item)
{
    if (!item)
        return;
    // Appends and leaves the item's state alone, whereas the list overload replaces the whole list
    // and marks its items as waiting.
    m_pendingList.append(item);
    m_nTotal = m_pendingList.size();
}

void QNewConvertObject::ClearConvertItem()
{
    m_pendingList.clear();
    m_nTotal = 0;
}

void QNewConvertObject::destroyConverter()
{
    if (m_pConverter) {
        m_pConverter->StopConvert();
        DestroyAVConverter(m_pConverter);
        m_pConverter = nullptr;
    }
}

void QNewConvertObject::finishMerger(bool wait)
{
    if (m_pMerger) {
        m_pMerger->StopMerger(wait);
        DestroyAVConverter(m_pMerger);
        // Null also tells startMergeItem that the next merge has to open a merger of its own.
        m_pMerger = nullptr;
    }
}

void QNewConvertObject::startRun(bool merge)
{
    if (m_pendingList.isEmpty())
        return;
    // endItem leaves m_bStop true at the end of a run; still set, it would make startItem return
    // at once.
    m_bStop = false;
    m_bStoppedByUser = false;
    m_bStopEnded = false;
    m_bMergeMode = merge;
    m_nIndex = 0;
    m_nSuccesses = 0;
    // Fixed for the run: m_pendingList shrinks as items end, but the progress shares and advance
    // need the starting count.
    m_nTotal = m_pendingList.size();
    emit emitStartConverter();
    m_pCurrentItem = m_pendingList.first();
    setState(m_pCurrentItem, QCONVERT_CONVERTING);
    if (merge)
        startMergeItem(m_pCurrentItem);
    else
        startItem(m_pCurrentItem);
}

void QNewConvertObject::OnStartToConvert()
{
    startRun(false);
}

void QNewConvertObject::OnStartToMerger()
{
    startRun(true);
}

void QNewConvertObject::startItem(ZqVideoConvertItem* item)
{
    m_pCurrentItem = item;
    // A slot connected to a signal sent just before this call may have stopped the run; the item
    // is then not started.
    if (m_bStop) {
        destroyConverter();
        m_bStop = false;
        return;
    }
    item->getValidOutputName();
    item->getConverOutputDir();
    const QByteArray source = item->getFilePath().toUtf8();
    const QString outputPath = item->getConverPath();
    bool started = false;
    if (!outputPath.isEmpty()) {
        const QByteArray output = outputPath.toUtf8();
        CAVEncodeParam param;
        item->getEncodeParam(&param);
        destroyConverter();
        m_pConverter = CreateAVConverter();
        started = m_pConverter->StartConvert(source.constData(), output.constData(), &param, this,
                                             &QNewConvertObject::NewConvertPro, true);
    }
    if (!started) {
        // Without an output path this may still be the previous item's converter, but its reason
        // is not used in that case.
        const char* reason = m_pConverter ? m_pConverter->LastError() : nullptr;
        item->setFailReason(outputPath.isEmpty() ? "no output folder" : reason);
        setState(item, QCONVERT_FAILED);
        // Ended on the next turn of the event loop, as a failed report would be: a list
        // of failing items never nests one start inside another.
        QMetaObject::invokeMethod(
            this,
            [this, item]() {
                // By now the user may have stopped the run or another item may be current; ending
                // this one would then move the run on wrongly.
                if (m_pCurrentItem == item && !m_bStoppedByUser)
                    endItem(false);
            },
            Qt::QueuedConnection);
    }
}

namespace
{
// An encoded merge's output has every kind of stream any of its items has, whichever item
// comes first: the first item's settings with the kinds no item has left out, and pictures
// the first item lacks sized and timed as the first item that has some.
void everyKindOfTheItems(const QList<ZqVideoConvertItem*>& items, CAVEncodeParam* first)
{
    if (first->m_bLossless)
        return;
    ZqVideoConvertItem* pictured = nullptr;
    bool sound = false;
    for (ZqVideoConvertItem* item : items) {
        if (!pictured && item->m_bHasVideo)
            pictured = item;
        sound = sound || item->m_bHasAudio;
    }
    // A codec id of -1 leaves that kind of stream out of the output.
    if (!sound)
        first->m_audioCodecId = -1;
    if (!pictured) {
        first->m_videoCodecId = -1;
    } else if (first->m_videoCodecId != -1 && (!first->m_width || !first->m_height)) {
        // Reached when the first item wants pictures but has no size, as a sound-only file before
        // a film would: width and height then come from the first item with video.
        CAVEncodeParam other;
        pictured->getEncodeParam(&other);
        first->m_width = other.m_width;
        first->m_height = other.m_height;
        const VideoTrackInfo* track =
            pictured->m_videoTracks.isEmpty() ? nullptr : &pictured->m_videoTracks.first();
        // A rate the first item already has is kept. Both parts must be positive, as a negative
        // one would become huge when cast to unsigned.
        if (!first->m_frameRateNum && track && track->m_frameRateNum > 0 &&
            track->m_frameRateDen > 0) {
            first->m_frameRateNum = unsigned(track->m_frameRateNum);
            first->m_frameRateDen = unsigned(track->m_frameRateDen);
        }
    }
}

// The subtitle streams a lossless copy of the item writes, each as its codec and
// configuration bytes, in order.
QStringList copiedSubtitleStreams(const ZqVideoConvertItem* item)
{
    const VEEditConfig& config = item->m_editConfig;
    // The negative choices pick no embedded track, so a fixed word stands for each: two items that
    // both use a subtitle file compare equal, whichever files they name.
    switch (config.m_programValue.subtlType) {
    case -3:
        return {"file"};
    case -2:
        return {"closed captions"};
    case -1:
        return {};
    default:
        break;
    }
    QStringList out;
    const unsigned long long mask = ZQConfigManager::losslessSubtitleMask(config);
    // The mask has 64 bits, and a shift by 64 or more is undefined. A mask of 5 (binary 101) picks
    // tracks 0 and 2.
    for (int i = 0; i < config.m_subtitleTracks.size() && i < 64; ++i) {
        if (!((mask >> i) & 1))
            continue;
        const SubtitleTrackInfo& t = config.m_subtitleTracks[i].m_track;
        // Streams match only if codec name and configuration both agree; hex turns the raw bytes
        // into text that can be compared.
        out << QString::fromStdString(t.m_codecName) + " " +
                   QByteArray(reinterpret_cast<const char*>(t.m_configData), int(t.m_configSize))
                       .toHex();
    }
    return out;
}

// A lossless merge copies into the tracks its first source made: when the items' subtitle
// streams differ, no retry of one source can fit them, so every source goes in without.
bool subtitlesJoin(const QList<ZqVideoConvertItem*>& items)
{
    for (int i = 1; i < items.size(); ++i)
        if (copiedSubtitleStreams(items[i]) != copiedSubtitleStreams(items.first()))
            return false;
    return true;
}

void leaveSubtitlesOut(CAVEncodeParam* param)
{
    VEProgramValueInfo& program = param->m_editConfig.m_programValue;
    // The same -1 that copiedSubtitleStreams reads as no subtitles.
    program.subtlType = -1;
    program.m_subtitleFile.clear();
}
} // namespace

void QNewConvertObject::failMergeItem(ZqVideoConvertItem* item)
{
    // The reason has to be read first, because endMergeItem releases the merger that holds it.
    item->setFailReason(m_pMerger ? m_pMerger->LastError() : nullptr);
    setState(item, QCONVERT_FAILED);
    endMergeItem(false);
}

void QNewConvertObject::startMergeItem(ZqVideoConvertItem* item)
{
    m_pCurrentItem = item;
    if (m_bStop) {
        finishMerger(true);
        m_bStop = false;
        return;
    }
    CAVEncodeParam param;
    item->getEncodeParam(&param);
    // Decided once, as the merger opens, while m_pendingList still holds every item; later calls
    // see a shorter list and reuse the answer.
    if (!m_pMerger)
        m_bMergeWithoutSubtitles = param.m_bLossless && !subtitlesJoin(m_pendingList);
    if (m_bMergeWithoutSubtitles)
        leaveSubtitlesOut(&param);
    if (!m_pMerger) {
        m_pMerger = CreateAVConverter();
        // Only the copy is widened to suit all items; the item's own task below keeps its own
        // settings.
        CAVEncodeParam opening(param);
        everyKindOfTheItems(m_pendingList, &opening);
        if (!m_pMerger->StartMerger(m_mergeOutputPath.toUtf8().constData(), &opening)) {
            failMergeItem(item);
            return;
        }
    }
    if (!m_pMerger->AddMergerTask(item->getFilePath().toUtf8().constData(), &param, this,
                                  &QNewConvertObject::emitConvertPro_wrap)) {
        failMergeItem(item);
        return;
    }
    // Only an item that would have copied subtitles gets this notice; one that had none has lost
    // nothing.
    if (m_bMergeWithoutSubtitles && !copiedSubtitleStreams(item).isEmpty())
        item->m_convertNotice = "its subtitles were left out: the files' subtitle tracks differ";
    else
        item->takeNotice(m_pMerger->Notice());
}

void QNewConvertObject::UpdataConvertPro(unsigned int percent, convertState state)
{
    // A title stopped by the user has no result: its file went with the stop, and a report
    // still queued from its converter changes nothing.
    if (m_bStoppedByUser && !m_bMergeMode)
        return;
    // A merge stopped by the user has no result: the first report that arrives after the
    // stop, a "finished" that was still queued included, ends it as stopped (its file
    // removed); later ones change nothing.
    if (m_bStoppedByUser && m_bMergeMode) {
        if (m_bStopEnded || (state != CONVERT_STATE_STOPPED && state != CONVERT_STATE_FINISHED &&
                             state != CONVERT_STATE_FAILED))
            return;
        m_bStopEnded = true;
        // stopRun has already emptied the list and released the merger, so this only sends the
        // closing signals and removes the file.
        endMergeItem(false);
        return;
    }
    const float share = m_nTotal < 1 ? 100.0f : 100.0f / float(m_nTotal);
    emit emitConvertOnePro(float(percent));
    // With 4 items, the third (m_nIndex 2) at 50 percent gives 25 * 0.5 + 2 * 25 = 62.5.
    emit emitConvertTotalPro(share * float(percent) / 100.0f + float(m_nIndex) * share);
    switch (state) {
    case CONVERT_STATE_STOPPED:
        if (m_bMergeMode)
            endMergeItem(false);
        else
            endItem(false);
        break;
    case CONVERT_STATE_FAILED:
        if (m_pCurrentItem) {
            // The reason is taken before the item is ended, as ending it releases or replaces the
            // converter.
            IAVConverter* failed = m_bMergeMode ? m_pMerger : m_pConverter;
            m_pCurrentItem->setFailReason(failed ? failed->LastError() : nullptr);
            setState(m_pCurrentItem, QCONVERT_FAILED);
            // A merged item has no output of its own; endMergeItem removes the common file
            // instead.
            if (!m_bMergeMode)
                m_pCurrentItem->discardOutput();
        }
        if (m_bMergeMode)
            endMergeItem(false);
        else
            endItem(false);
        break;
    case CONVERT_STATE_FINISHED:
        // Both are read while this item's converter still exists, as endItem below releases it.
        // Merged items had their notice set in startMergeItem.
        if (m_pCurrentItem && !m_bMergeMode) {
            m_pCurrentItem->m_bTagWriteFailed = m_pConverter && m_pConverter->TagWriteFailed();
            m_pCurrentItem->takeNotice(m_pConverter ? m_pConverter->Notice() : nullptr);
        }
        if (m_pCurrentItem)
            setState(m_pCurrentItem, QCONVERT_DONE);
        if (m_bMergeMode)
            endMergeItem(true);
        else
            endItem(true);
        break;
    default:
        break;
    }
}

// Moves to the next pending item; false at the end of the run.
bool QNewConvertObject::advance()
{
    // The caller must have removed the ended item first, or the head of the list would be that
    // same item again. With 3 items the run ends at m_nIndex 2.
    if (m_nIndex + 1 >= m_nTotal || m_pendingList.isEmpty())
        return false;
    ++m_nIndex;
    m_pCurrentItem = m_pendingList.first();
    setState(m_pCurrentItem, QCONVERT_CONVERTING);
    return true;
}

void QNewConvertObject::endItem(bool ok)
{
    m_pendingList.removeOne(m_pCurrentItem);
    if (ok) {
        ++m_nSuccesses;
        setState(m_pCurrentItem, QCONVERT_DONE);
        emit emitConvertedFinished(true);
    }
    // A failed item does not end a conversion run: the next one starts either way.
    if (advance()) {
        startItem(m_pCurrentItem);
        return;
    }
    m_bStop = true;
    destroyConverter();
    emit emitStopConverter();
    emit emitConvertTotalFinished();
}

void QNewConvertObject::endMergeItem(bool ok)
{
    if (ok) {
        ++m_nSuccesses;
        m_pendingList.removeOne(m_pCurrentItem);
        emit emitMergerFinished(true);
        if (advance()) {
            startMergeItem(m_pCurrentItem);
            return;
        }
        finishMerger(false);
        emit emitStopConverter();
        emit emitMergerTotalFinished();
        return;
    }
    // Unlike in a conversion, one failure ends the whole merge, and the items still pending go
    // back to idle.
    for (ZqVideoConvertItem* item : qAsConst(m_pendingList))
        setState(item, QCONVERT_IDLE);
    // Released before the file is removed below, since Windows may refuse to delete a file that is
    // still open.
    finishMerger(false);
    emit emitStopConverter();
    emit emitMergerFinished(false);
    if (!m_mergeOutputPath.isEmpty())
        QFile::remove(m_mergeOutputPath);
}

void QNewConvertObject::OnStopConvert()
{
    stopRun(true);
}

// A user stop removes the partial output in progress; at shut-down partial outputs stay.
void QNewConvertObject::stopRun(bool removePartial)
{
    // endItem releases the converter at the end of a run, so a converter still held means this
    // item is unfinished; an item of a completed run is not marked.
    if (!m_bMergeMode && m_pConverter && m_pCurrentItem)
        m_pCurrentItem->m_bStoppedByUser = true;
    for (ZqVideoConvertItem* item : qAsConst(m_pendingList))
        setState(item, QCONVERT_IDLE);
    m_bStop = true;
    // Set before the converter is stopped, so that UpdataConvertPro already treats reports caused
    // by the stop as those of a stopped run.
    m_bStoppedByUser = true;
    m_analysisTimer->stop();
    if (m_bMergeMode) {
        // Read before finishMerger clears the pointer. Without this check, a stop after a
        // completed merge would delete its finished file.
        const bool running = m_pMerger != nullptr;
        finishMerger(true);
        if (running && removePartial && !m_mergeOutputPath.isEmpty())
            QFile::remove(m_mergeOutputPath);
    } else {
        const bool running = m_pConverter != nullptr;
        destroyConverter();
        // The title's file has no index yet: it goes, as a stopped file's does.
        if (running && removePartial && m_pCurrentItem)
            m_pCurrentItem->discardOutput();
    }
    // With the list empty, advance returns false, so nothing can follow the stopped item.
    m_pendingList.clear();
    emit emitStopConverter();
}

void QNewConvertObject::OnCancelConvert()
{
    // Releases both converters but leaves the list, the item states, the stop flags and the output
    // files as they are.
    destroyConverter();
    finishMerger(true);
}

void QNewConvertObject::OnMergerFinished()
{
    finishMerger(false);
}

void QNewConvertObject::ConvertFinishedCount(bool ok)
{
    // Ends the current item with a result the caller already has, without the progress signals,
    // states or reasons that UpdataConvertPro handles first.
    if (m_bMergeMode)
        endMergeItem(ok);
    else
        endItem(ok);
}

void QNewConvertObject::analySisProTimer()
{
    ++m_nAnalysisCount;
    if (m_nAnalysisCount <= 20)
        emit emitConvertOnePro(float(m_nAnalysisCount));
}
