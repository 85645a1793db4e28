#pragma once
#include "DVDCheckedPath.h"
#include "DVDFilter.h"
#include "LoadingData.h"

#include "QUtilThread.h"
#include "QZQWidget.h"
#include <QStringList>
#include <QVector>
#include <condition_variable>
#include <mutex>

#include <atomic>

class QTimer;
#include "ZqVideoConvertItem.h" // complete: the item pointer crosses threads in signals

// The one entry through which sources enter the list. Runs the import on a thread of its
// own: walks folders, probes discs, asks the disc question once, opens each entry with the
// codec library and hands items over as they appear. Reports only through signals.
//
// The disc question: the worker emits emitRecheckFileFinished and waits on its own wait
// object until the receiver calls answerRecheckFile (after setting the filters), or until
// the widget is destroyed (taken as a decline). Connect the question queued, never
// blocking-queued.
class QDropWidget : public QZQWidget, public QUtilThread
{
    Q_OBJECT
public:
    explicit QDropWidget(QWidget* parent = nullptr);
    ~QDropWidget() override;

    void OnExecute() override;

    bool IsSupportFile(QString path) const;

    // True from a start until the worker has sent its finish.
    bool isImporting() const { return m_running; }

signals:
    // Each entry's items follow a progress record naming the entry's path.
    void emitConvertItem(ZqVideoConvertItem* item);
    void emitExecuteFinished(QStringList failurePath);
    void emitExecuteState(LoadingData data);
    void emitRecheckFileFinished(bool bIncludeDVD, bool bEncryptDVD);
    void emitStopTraversalTimer();

public slots:
    virtual void StartTraversalThread(QStringList pathList);
    void StopTraversalThread();
    void setNoSupportType(QString noSupportType);
    void stopTraversalTimer();
    void setDVDFilterInfo(DVDFilter filter);
    void setFilterEncryptDVD(bool bFilterEncryptDVD);
    void setFilterDVD(bool bFilterDVD);
    void traversalTimer();
    // Releases the worker waiting in the disc question; call after the filters are set.
    void answerRecheckFile();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

    // `count` is "i/n" while files are probed, `total` the n in it; empty and 0 before.
    void sendLoadingData(QString path, QString count, int total, double progress);

    // Item creation, on the import thread; the item manager's by default.
    virtual ZqVideoConvertItem* createItem(QString path, void* handle, int programIndex,
                                           bool isDisc);
    // The same in two halves, for a run of files probed on several threads at once: an item
    // the manager does not hold yet (null when the source gives none), then its hand-over,
    // made in the list's order on the import thread.
    virtual ZqVideoConvertItem* probeItem(QString path, void* handle, int programIndex);
    virtual ZqVideoConvertItem* keepItem(ZqVideoConvertItem* item);

private:
    struct Flags {
        DVDFilter filter;
        bool filterDVD = false;
        bool filterEncryptDVD = false;
    };

    struct ProbedFile;

    void OnZQExecute();
    void loadEntries(const QList<DVDCheckedPath>& checked, int c, const Flags& flags,
                     QStringList& failures);
    void loadFilesAhead(const QList<DVDCheckedPath>& checked, const QVector<int>& files, int c,
                        const Flags& flags, QStringList& failures);
    ProbedFile probeFile(const QString& path);
    void deliverFile(const QString& path, ProbedFile& probed, int i, int n, const QString& count,
                     int c, QStringList& failures);
    QList<DVDCheckedPath> LoadingDVDCheckedPath(QStringList paths, QStringList& failures,
                                                bool& bIncludeDVD);
    QStringList LoadingFolder(QString folder, QStringList& unsupported);
    bool askRecheck(bool bIncludeDVD, bool bEncryptDVD);
    void loadEntry(const DVDCheckedPath& entry, int i, int n, int c, const Flags& flags,
                   QStringList& failures);
    void loadDisc(void* h, const DVDCheckedPath& entry, const QString& count, int i, int n, int c,
                  const Flags& flags, QStringList& failures);
    // The import's info handles in use, which a stop closes to abort their blocking calls.
    void* openHandle();
    void releaseHandle(void* h);
    bool probeDisc(const QString& path, DVDCheckedInfo* info);
    DVDCheckedPath checkedEntry(const QString& path);

    // User-interface thread only.
    QTimer* m_traversalTimer = nullptr;
    QString m_noSupportType;
    // Written by the timer slot (user-interface thread), read by the worker after the question.
    std::atomic<int> m_tickCount{0};
    // Written before the thread is created; not touched while it runs.
    QStringList m_pathList;
    std::atomic<bool> m_bStop{false};
    std::atomic<bool> m_running{false};

    // Guarded by m_flagLock: the filters, written by the receiver, read by the worker once
    // the question is answered and cleared by it at the end; and the question's state.
    // Standard types, so a thread checker sees the lock and the wait.
    mutable std::mutex m_flagLock;
    std::condition_variable m_answered;
    DVDFilter m_dvdFilter;
    bool m_bFilterEncryptDVD = false;
    bool m_bFilterDVD = false;
    bool m_questionPending = false;
    bool m_questionAnswered = false;
    bool m_releasing = false; // the destructor runs: no question waits any more

    // Guarded by m_handleLock: the info handles the import's threads are using. A standard
    // mutex, as m_flagLock, so that a thread checker sees the helpers' locking.
    std::mutex m_handleLock;
    QVector<void*> m_openHandles;
};
