#pragma once
#include <pthread.h>

// Runs the derived class's OnExecute on an operating-system thread of its own.
class QUtilThread
{
public:
    QUtilThread();
    virtual ~QUtilThread();
    virtual void OnExecute() = 0;

    static void* ThreadProc(void* arg);

    // Starts a run; false when the thread could not be created (the body never runs).
    bool Start();
    // Releases the run lock and detaches the last thread; does not wait for it.
    void Stop();
    // Waits for the last started thread to return from its body (no-op when none is left).
    void Join();

private:
    pthread_mutex_t m_runLock;
    pthread_t m_thread{};
    bool m_hasThread = false; // started and neither joined nor detached
    bool m_locked = false;
};
