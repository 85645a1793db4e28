#include "QDropWidget.h"

#include "ImportLog.h"
#include "QInfoHelpClass.h"
#include "ZqVideoConvertItem.h"
#include "ZqVideoConvertManager.h"

#include <QDir>
#include <QDirIterator>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <system_error>
#include <thread>
#include <vector>

#include <wycodec.h>

QDropWidget::QDropWidget(QWidget* parent) : QZQWidget(parent)
{
    m_traversalTimer = new QTimer(this);
    connect(m_traversalTimer, &QTimer::timeout, this, &QDropWidget::traversalTimer);
    connect(this, &QDropWidget::emitStopTraversalTimer, this, &QDropWidget::stopTraversalTimer);
    qRegisterMetaType<ZqVideoConvertItem*>("ZqVideoConvertItem*");
    qRegisterMetaType<LoadingData>("LoadingData");
    setAcceptDrops(true);
}

QDropWidget::~QDropWidget()
{
    // Nothing may reach a receiver once this object is going: cut the signals, stop the
    // walk, abort the blocking call, release the question, then wait for the thread.
    disconnect(this, nullptr, nullptr, nullptr);
    m_bStop = true;
    {
        std::lock_guard<std::mutex> lock(m_handleLock);
        for (void* h : qAsConst(m_openHandles))
            wyc_info_close(static_cast<wyc_info*>(h));
    }
    {
        std::lock_guard<std::mutex> lock(m_flagLock);
        m_releasing = true;
        m_answered.notify_all();
    }
    Join();
    m_traversalTimer->stop();
    delete m_traversalTimer;
    m_traversalTimer = nullptr;
}

void QDropWidget::StartTraversalThread(QStringList pathList)
{
    if (pathList.isEmpty())
        return;
    // One import at a time.
    if (m_running)
        return;
    Join(); // the previous thread has sent its finish; let it end
    m_tickCount = 0;
    m_pathList = pathList;
    m_bStop = false;
    m_running = true;
    sendLoadingData(tr("Searching..."), "", 0, 0);
    m_traversalTimer->start(2000);
    if (!Start()) {
        m_traversalTimer->stop();
        m_running = false;
        qCWarning(lcImport) << "the import thread could not be started";
        emit emitExecuteFinished(QStringList());
    }
}

void QDropWidget::StopTraversalThread()
{
    m_traversalTimer->stop();
    m_bStop = true;
    // Abort the blocking opens and probes of this import alone; other handles and conversions
    // go on.
    std::lock_guard<std::mutex> lock(m_handleLock);
    for (void* h : qAsConst(m_openHandles))
        wyc_info_close(static_cast<wyc_info*>(h));
}

void QDropWidget::setNoSupportType(QString noSupportType)
{
    m_noSupportType = noSupportType;
}

void QDropWidget::stopTraversalTimer()
{
    m_traversalTimer->stop();
}

void QDropWidget::setDVDFilterInfo(DVDFilter filter)
{
    std::lock_guard<std::mutex> lock(m_flagLock);
    m_dvdFilter = filter;
}

void QDropWidget::setFilterEncryptDVD(bool bFilterEncryptDVD)
{
    std::lock_guard<std::mutex> lock(m_flagLock);
    m_bFilterEncryptDVD = bFilterEncryptDVD;
}

void QDropWidget::setFilterDVD(bool bFilterDVD)
{
    std::lock_guard<std::mutex> lock(m_flagLock);
    m_bFilterDVD = bFilterDVD;
}

void QDropWidget::answerRecheckFile()
{
    std::lock_guard<std::mutex> lock(m_flagLock);
    if (!m_questionPending)
        return;
    m_questionAnswered = true;
    m_answered.notify_all();
}

void QDropWidget::traversalTimer()
{
    const int old = m_tickCount++;
    if (old >= 20)
        m_traversalTimer->stop();
    sendLoadingData(tr("Searching..."), "", 0, m_tickCount);
}

void QDropWidget::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasFormat("text/uri-list"))
        event->acceptProposedAction();
}

void QDropWidget::dropEvent(QDropEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty())
        return;
    QStringList paths;
    for (const QUrl& url : urls) {
        // Only local files: a dropped web address is not fetched.
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    if (paths.isEmpty())
        return;
    // Accepted, so the dragging side learns that the files were taken.
    event->acceptProposedAction();
    StartTraversalThread(paths);
}

void QDropWidget::sendLoadingData(QString path, QString count, int total, double progress)
{
    LoadingData data;
    data.path = path;
    data.count = count;
    data.total = total;
    data.progress = progress;
    emit emitExecuteState(data);
}

ZqVideoConvertItem* QDropWidget::createItem(QString path, void* handle, int programIndex,
                                            bool isDisc)
{
    return ZqVideoConvertManager::getConvertManagerObject(nullptr)->CreateConvertItemInfoEx(
        &path, handle, programIndex, isDisc);
}

ZqVideoConvertItem* QDropWidget::probeItem(QString path, void* handle, int programIndex)
{
    return ZqVideoConvertManager::getConvertManagerObject(nullptr)->ProbeConvertItem(
        path, handle, programIndex, false);
}

ZqVideoConvertItem* QDropWidget::keepItem(ZqVideoConvertItem* item)
{
    return ZqVideoConvertManager::getConvertManagerObject(nullptr)->AppendConvertItem(item);
}

bool QDropWidget::IsSupportFile(QString path) const
{
    const int dot = path.lastIndexOf('.');
    if (dot < 0)
        return false;
    return !m_noSupportType.contains(path.mid(dot).toLower());
}

void QDropWidget::OnExecute()
{
    OnZQExecute();
}

void* QDropWidget::openHandle()
{
    wyc_info* h = wyc_info_create(-1);
    std::lock_guard<std::mutex> lock(m_handleLock);
    if (h)
        m_openHandles.append(h);
    return h;
}

void QDropWidget::releaseHandle(void* handle)
{
    {
        std::lock_guard<std::mutex> lock(m_handleLock);
        m_openHandles.removeOne(handle);
    }
    if (auto* h = static_cast<wyc_info*>(handle)) {
        wyc_info_close(h);
        wyc_info_destroy(h);
    }
}

bool QDropWidget::probeDisc(const QString& path, DVDCheckedInfo* info)
{
    void* h = openHandle();
    const bool disc = !m_bStop && QInfoHelpClass::CheckDVDWithHandle(h, path, info);
    releaseHandle(h);
    return disc;
}

void QDropWidget::OnZQExecute()
{
    const QStringList paths = m_pathList;
    QStringList failurePath;
    bool bIncludeDVD = false;
    const QList<DVDCheckedPath> checked = LoadingDVDCheckedPath(paths, failurePath, bIncludeDVD);
    bool bEncryptDVD = false;
    for (const DVDCheckedPath& entry : checked)
        bEncryptDVD = bEncryptDVD || (entry.type == 1 && entry.info.scramble != 0);

    emit emitStopTraversalTimer();
    const bool released = askRecheck(bIncludeDVD, bEncryptDVD);

    Flags flags;
    {
        std::lock_guard<std::mutex> lock(m_flagLock);
        flags.filter = m_dvdFilter;
        flags.filterDVD = m_bFilterDVD || !released;
        flags.filterEncryptDVD = m_bFilterEncryptDVD;
    }
    const int c = m_tickCount;
    sendLoadingData(tr("Searching..."), "", 0, c);

    if (released)
        loadEntries(checked, c, flags, failurePath);

    {
        std::lock_guard<std::mutex> lock(m_flagLock);
        m_bFilterDVD = false;
        m_bFilterEncryptDVD = false;
    }
    // Cleared first, so that a start made by the finish's receiver is not refused.
    m_running = false;
    emit emitExecuteFinished(failurePath);
}

// True when the receiver answered; false when the widget is being destroyed.
bool QDropWidget::askRecheck(bool bIncludeDVD, bool bEncryptDVD)
{
    {
        std::lock_guard<std::mutex> lock(m_flagLock);
        if (m_releasing)
            return false;
        m_questionPending = true;
        m_questionAnswered = false;
    }
    emit emitRecheckFileFinished(bIncludeDVD, bEncryptDVD);
    std::unique_lock<std::mutex> lock(m_flagLock);
    m_answered.wait(lock, [this] { return m_questionAnswered || m_releasing; });
    const bool answered = m_questionAnswered;
    m_questionPending = false;
    m_questionAnswered = false;
    return answered;
}

// A disc becomes type 1 with the probe's result; anything else a plain entry.
DVDCheckedPath QDropWidget::checkedEntry(const QString& path)
{
    DVDCheckedPath entry;
    entry.path = path;
    if (probeDisc(path, &entry.info))
        entry.type = 1;
    else
        entry.info.reset();
    return entry;
}

QList<DVDCheckedPath> QDropWidget::LoadingDVDCheckedPath(QStringList paths, QStringList& failures,
                                                         bool& bIncludeDVD)
{
    QList<DVDCheckedPath> checked;
    bIncludeDVD = false;
    for (const QString& path : paths) {
        if (m_bStop)
            break;
        const DVDCheckedPath entry = checkedEntry(path);
        if (entry.type == 1) {
            checked << entry;
            bIncludeDVD = true;
        } else if (QFileInfo(path).isDir()) {
            QStringList unsupported;
            const QStringList files = LoadingFolder(path, unsupported);
            for (const QString& file : files) {
                if (m_bStop)
                    break;
                checked << checkedEntry(file);
                bIncludeDVD = bIncludeDVD || checked.last().type == 1;
            }
            failures << unsupported;
        } else if (IsSupportFile(path)) {
            checked << entry;
        } else {
            failures << path;
        }
    }
    return checked;
}

QStringList QDropWidget::LoadingFolder(QString folder, QStringList& unsupported)
{
    QStringList supported;
    if (!QDir(folder).exists())
        return supported;
    QDirIterator it(folder, QStringList(), QDir::Files | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext() && !m_bStop) {
        it.next();
        const QString path = it.fileInfo().absoluteFilePath();
        if (IsSupportFile(path))
            supported << path;
        else
            unsupported << path;
    }
    return supported;
}

void QDropWidget::loadEntry(const DVDCheckedPath& entry, int i, int n, int c, const Flags& flags,
                            QStringList& failures)
{
    const QString count = QString("%1/%2").arg(i + 1).arg(n);
    // The product in whole numbers, the division in double precision.
    sendLoadingData(entry.path, count, n, c + double((100 - c) * i) / n);
    void* handle = openHandle();
    auto* h = static_cast<wyc_info*>(handle);
    if (m_bStop) {
        // A stop between the test of the loop and the handle's registration.
        releaseHandle(handle);
        return;
    }
    if (entry.type == 1 && !flags.filterDVD) {
        loadDisc(handle, entry, count, i, n, c, flags, failures);
    } else if (!h || wyc_info_open(h, entry.path.toUtf8().constData()) != 1) {
        failures << entry.path;
    } else {
        const unsigned m = wyc_info_get_program_count(h);
        if (m < 2) {
            ZqVideoConvertItem* item = createItem(entry.path, h, 0, false);
            if (item)
                emit emitConvertItem(item);
            else
                failures << entry.path;
            sendLoadingData(entry.path, count, n, c + double((i + 1) * (100 - c)) / n);
        } else {
            const double s = (100.0 - c) / n;
            for (unsigned j = 0; j < m; ++j) {
                if (m_bStop)
                    break;
                emit emitConvertItem(createItem(entry.path, h, int(j), false));
                sendLoadingData(entry.path, count, n, c + i * s + (j + 1) * (s / m));
            }
        }
    }
    releaseHandle(handle);
}

void QDropWidget::loadDisc(void* handle, const DVDCheckedPath& entry, const QString& count, int i,
                           int n, int c, const Flags& flags, QStringList& failures)
{
    auto* h = static_cast<wyc_info*>(handle);
    if (flags.filterEncryptDVD && entry.info.scramble != 0)
        return; // a protected disc the user cannot decode: skipped without a failure
    if (!h || wyc_info_open_dvd(h, entry.path.toUtf8().constData()) != 1) {
        // A damaged disc is named with the library's reason, on one line of the list.
        const char* why = h ? wyc_info_get_error(h) : nullptr;
        failures << (why ? tr("%1 — The disc could not be read: %2")
                               .arg(entry.path, QString::fromUtf8(why))
                         : entry.path);
        return;
    }
    // Titles left out as unreadable: the readable ones still become rows.
    if (const char* why = wyc_info_get_error(h))
        failures << tr("%1 — Some titles of the disc could not be read: %2")
                        .arg(entry.path, QString::fromUtf8(why));
    const unsigned programs = wyc_info_get_program_count(h);
    const QString& format = entry.info.format;
    const double s = (100.0 - c) / n;
    if (format == "DVD" || format == "Bluray") {
        // The last six programs of a disc are never titles.
        const unsigned t = programs > 6 ? programs - 6 : 0;
        const DVDFilter& filter = flags.filter;
        if (filter.allMovie) {
            for (unsigned j = 0; j < t; ++j) {
                if (m_bStop)
                    return;
                sendLoadingData(entry.path, count, n, c + i * s + (j + 1) * (s / t));
                if (wyc_info_set_program_index(h, int(j)) != 0) {
                    if (filter.muteFilter &&
                        (wyc_info_has_audio(h) == 0 || wyc_info_has_video(h) == 0))
                        continue;
                    if (filter.timeFilter && wyc_info_get_duration(h) < filter.timeLength)
                        continue;
                }
                emit emitConvertItem(createItem(entry.path, h, int(j), true));
            }
        } else {
            int best = 0;
            uint64_t bestDuration = 0;
            for (unsigned j = 0; j < t; ++j) {
                if (m_bStop)
                    return;
                if (wyc_info_set_program_index(h, int(j)) != 0) {
                    const uint64_t d = wyc_info_get_duration(h);
                    if (d > bestDuration) {
                        best = int(j);
                        bestDuration = d;
                    }
                }
                sendLoadingData(entry.path, count, n, c + i * s + (j + 1) * (s / t));
            }
            if (m_bStop)
                return;
            emit emitConvertItem(createItem(entry.path, h, best, true));
        }
    } else if (format == "ACD") {
        emit emitConvertItem(createItem(entry.path, h, 0, true));
        sendLoadingData(entry.path, count, n, c + double((i + 1) * (100 - c)) / n);
    }
    // Any other format gives neither an item nor a failure.
}

namespace
{

// A short run of files loads one after the other: helper threads would cost about what they
// save, and the entries stay strictly sequential.
constexpr int kFilesForHelpers = 8;
constexpr int kMostHelpers = 4;
// How many files the helpers may probe past the one the list waits for: bounds the items
// and open handles held at once.
constexpr int kProbeAhead = 16;

} // namespace

// A file of the run as a helper thread found it, ahead of its turn in the list.
struct QDropWidget::ProbedFile {
    enum Outcome { Skipped, Failed, Opened };
    Outcome outcome = Skipped; // skipped: the import was stopped before its open
    unsigned programs = 0;
    QVector<ZqVideoConvertItem*> items; // by program; null where the source gave none
};

void QDropWidget::loadEntries(const QList<DVDCheckedPath>& checked, int c, const Flags& flags,
                              QStringList& failures)
{
    const int n = checked.size();
    QVector<int> files; // the entries opened as files, by index
    for (int i = 0; i < n; ++i) {
        if (checked[i].type != 1 || flags.filterDVD)
            files << i;
    }
    if (files.size() >= kFilesForHelpers && QThread::idealThreadCount() > 1) {
        loadFilesAhead(checked, files, c, flags, failures);
        return;
    }
    for (int i = 0; i < n; ++i) {
        if (m_bStop)
            break;
        loadEntry(checked[i], i, n, c, flags, failures);
    }
}

// Helper threads open and probe the files (and make their pictures) several at once, a
// bounded stretch ahead; this thread hands the items over one entry after the other, in the
// entries' order, with the same progress and failures as when it loads them itself. Discs
// are loaded here, in their turn.
void QDropWidget::loadFilesAhead(const QList<DVDCheckedPath>& checked, const QVector<int>& files,
                                 int c, const Flags& flags, QStringList& failures)
{
    const int n = checked.size();
    const int runLength = files.size();
    std::mutex lock;
    std::condition_variable changed;
    std::vector<ProbedFile> probed(static_cast<size_t>(runLength));
    std::vector<char> ready(static_cast<size_t>(runLength), 0);
    int claimed = 0; // files handed to a helper
    int taken = 0;   // files this thread has taken
    bool quit = false;
    const auto helper = [&] {
        for (;;) {
            int k = 0;
            {
                std::unique_lock<std::mutex> l(lock);
                changed.wait(l, [&] {
                    return quit || claimed >= runLength || claimed < taken + kProbeAhead;
                });
                if (quit || claimed >= runLength)
                    return;
                k = claimed++;
            }
            ProbedFile result = probeFile(checked[files[k]].path);
            {
                std::lock_guard<std::mutex> l(lock);
                probed[size_t(k)] = std::move(result);
                ready[size_t(k)] = 1;
            }
            changed.notify_all();
        }
    };
    std::vector<std::thread> helpers;
    const int wanted = qBound(1, QThread::idealThreadCount() / 2, kMostHelpers);
    try {
        for (int t = 0; t < wanted; ++t)
            helpers.emplace_back(helper);
    } catch (const std::system_error&) {
        qCWarning(lcImport) << "an import helper thread could not be started";
    }
    int next = 0; // the next file of the run
    for (int i = 0; i < n; ++i) {
        if (m_bStop)
            break;
        if (next >= runLength || files[next] != i) {
            loadEntry(checked[i], i, n, c, flags, failures);
            continue;
        }
        const QString count = QString("%1/%2").arg(i + 1).arg(n);
        sendLoadingData(checked[i].path, count, n, c + double((100 - c) * i) / n);
        ProbedFile file;
        if (helpers.empty()) {
            file = probeFile(checked[i].path);
            ++next;
        } else {
            std::unique_lock<std::mutex> l(lock);
            changed.wait(l, [&] { return ready[size_t(next)] != 0; });
            file = std::move(probed[size_t(next)]);
            taken = ++next;
        }
        changed.notify_all();
        deliverFile(checked[i].path, file, i, n, count, c, failures);
        qDeleteAll(file.items); // those a stop left out
    }
    {
        std::lock_guard<std::mutex> l(lock);
        quit = true;
    }
    changed.notify_all();
    for (std::thread& t : helpers)
        t.join();
    for (ProbedFile& p : probed)
        qDeleteAll(p.items); // probed but never reached
}

QDropWidget::ProbedFile QDropWidget::probeFile(const QString& path)
{
    ProbedFile probed;
    void* handle = openHandle();
    auto* h = static_cast<wyc_info*>(handle);
    if (m_bStop) {
        // A stop between the claim of the file and the handle's registration.
        releaseHandle(handle);
        return probed;
    }
    if (!h || wyc_info_open(h, path.toUtf8().constData()) != 1) {
        probed.outcome = ProbedFile::Failed;
    } else {
        probed.outcome = ProbedFile::Opened;
        probed.programs = wyc_info_get_program_count(h);
        if (probed.programs < 2)
            probed.items << probeItem(path, handle, 0);
        for (unsigned j = 0; probed.programs >= 2 && j < probed.programs && !m_bStop; ++j)
            probed.items << probeItem(path, handle, int(j));
    }
    releaseHandle(handle);
    return probed;
}

// Hands one probed file's items over; the items handed over leave `probed`.
void QDropWidget::deliverFile(const QString& path, ProbedFile& probed, int i, int n,
                              const QString& count, int c, QStringList& failures)
{
    if (probed.outcome == ProbedFile::Skipped)
        return;
    if (probed.outcome == ProbedFile::Failed) {
        failures << path;
        return;
    }
    const unsigned m = probed.programs;
    if (m < 2) {
        ZqVideoConvertItem* item = keepItem(probed.items.value(0));
        probed.items.clear();
        if (item)
            emit emitConvertItem(item);
        else
            failures << path;
        sendLoadingData(path, count, n, c + double((i + 1) * (100 - c)) / n);
        return;
    }
    const double s = (100.0 - c) / n;
    for (unsigned j = 0; j < m; ++j) {
        if (m_bStop || int(j) >= probed.items.size())
            break;
        ZqVideoConvertItem* item = probed.items[int(j)];
        probed.items[int(j)] = nullptr;
        emit emitConvertItem(keepItem(item));
        sendLoadingData(path, count, n, c + i * s + (j + 1) * (s / m));
    }
}
