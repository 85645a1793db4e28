/*
 * Runs OnExecute on a pthread whose handle is given up once, by Join or by Stop, with m_hasThread
 * recording whether there is still a handle to give up.
 */
#include "QUtilThread.h"
#include "EngineLog.h"

#include <QDebug>

QUtilThread::QUtilThread()
{
    pthread_mutex_init(&m_runLock, nullptr);
}

QUtilThread::~QUtilThread()
{
    Stop();
    pthread_mutex_destroy(&m_runLock);
}

void* QUtilThread::ThreadProc(void* arg)
{
    if (arg)
        static_cast<QUtilThread*>(arg)->OnExecute();
    return nullptr;
}

bool QUtilThread::Start()
{
    // A thread left from an earlier Start is detached here, not waited for, so a caller that needs
    // its end must call Join first.
    Stop();
    pthread_mutex_lock(&m_runLock);
    m_locked = true;
    if (pthread_create(&m_thread, nullptr, &QUtilThread::ThreadProc, this) != 0) {
        qCWarning(lcEngine) << "thread creation failed";
        pthread_mutex_unlock(&m_runLock);
        m_locked = false;
        return false;
    }
    m_hasThread = true;
    return true;
}

void QUtilThread::Stop()
{
    qCDebug(lcEngine) << "stop-----1";
    if (m_locked) {
        pthread_mutex_unlock(&m_runLock);
        m_locked = false;
    }
    qCDebug(lcEngine) << "stop-----2";
    if (m_hasThread) {
        pthread_detach(m_thread);
        m_hasThread = false;
    }
}

void QUtilThread::Join()
{
    if (m_hasThread) {
        pthread_join(m_thread, nullptr);
        m_hasThread = false;
    }
}
