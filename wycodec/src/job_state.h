// Run state shared by conversion jobs and merges: a worker thread, the completed /
// stopped / error state, and status queries that pace a caller's polling loop.
#pragma once
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "registry.h"

namespace wyc
{

class RunState
{
public:
    ~RunState() { join(); }

    // Marks a new run as started (clears completed, stopped and the notice).
    void begin()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        running_ = true;
        completed_ = stopped_ = false;
        stop = 0;
        notice_.clear();
    }
    void end(bool completed, bool stopped, const std::string& error)
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            running_ = false;
            completed_ = completed;
            stopped_ = stopped;
            if (!error.empty())
                error_ = error;
        }
        cv_.notify_all();
    }
    // Waits up to 20 ms for `flag` while a run is going on.
    bool wait(bool RunState::*flag)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (running_ && !(this->*flag))
            cv_.wait_for(lock, std::chrono::milliseconds(20),
                         [&] { return !running_ || this->*flag; });
        return this->*flag;
    }
    bool isCompleted() { return wait(&RunState::completed_); }
    bool isStopped() { return wait(&RunState::stopped_); }
    bool running()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return running_;
    }
    // Asks the run to stop; true when one was running.
    bool requestStop()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!running_)
            return false;
        stop = 1;
        return true;
    }
    void setError(const std::string& e)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        error_ = e;
    }
    void clearError()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        error_.clear();
    }
    // The error text, kept in a buffer that stays valid until the next change.
    const char* error()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return shownText(error_, shown_);
    }
    // What a run that completed left out, for its user (empty: nothing).
    void setNotice(const std::string& text)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        notice_ = text;
    }
    // One more thing the notice says.
    void addNotice(const std::string& text)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        notice_ += (notice_.empty() ? "" : "; ") + text;
    }
    // The notice, kept in a buffer that stays valid until the next run.
    const char* notice()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return shownText(notice_, noticeShown_);
    }
    void clearCompleted()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        completed_ = false;
    }
    void join()
    {
        if (worker.joinable())
            worker.join();
    }

    std::thread worker;
    std::atomic<int> stop{0};
    std::atomic<int64_t> position{0};
    std::atomic<int64_t> duration{0};

private:
    // `text` through `shown`, which changes only when the text does; null when empty.
    static const char* shownText(const std::string& text, std::string& shown)
    {
        if (text.empty())
            return nullptr;
        if (shown != text)
            shown = text;
        return shown.c_str();
    }

    std::mutex mutex_;
    std::condition_variable cv_;
    bool running_ = false;
    bool completed_ = false;
    bool stopped_ = false;
    std::string error_;
    std::string shown_;
    std::string notice_;
    std::string noticeShown_;
};

// The status queries of jobs and merges, for any object with a RunState `state`.
template <class T> int queryCompleted(const void* h, Kind kind)
{
    auto o = lookup<T>(h, kind);
    return o && o->state.isCompleted() ? 1 : 0;
}

template <class T> int queryStopped(const void* h, Kind kind)
{
    auto o = lookup<T>(h, kind);
    return o && o->state.isStopped() ? 1 : 0;
}

template <class T> unsigned long long queryPosition(const void* h, Kind kind)
{
    auto o = lookup<T>(h, kind);
    return o ? static_cast<unsigned long long>(std::max<int64_t>(0, o->state.position.load())) : 0;
}

template <class T> unsigned long long queryDuration(const void* h, Kind kind)
{
    auto o = lookup<T>(h, kind);
    return o ? static_cast<unsigned long long>(std::max<int64_t>(0, o->state.duration.load())) : 0;
}

template <class T> const char* queryError(const void* h, Kind kind)
{
    auto o = lookup<T>(h, kind);
    return o ? o->state.error() : nullptr;
}

} // namespace wyc
