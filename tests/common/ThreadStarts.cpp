#include "ThreadStarts.h"

#include <atomic>
#include <cerrno>
#include <dlfcn.h>
#include <pthread.h>

namespace
{
thread_local int tl_toRefuse = 0;
thread_local int tl_handDown = 0;
std::atomic<int> g_refused{0};

using CreateFn = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

// The next definition in the search order: the sanitizer's, which then calls the C
// library's, or the C library's itself.
CreateFn nextCreate()
{
    static const CreateFn next = reinterpret_cast<CreateFn>(dlsym(RTLD_NEXT, "pthread_create"));
    return next;
}
// A thread that starts with starts of its own to refuse.
struct HandedDown {
    void* (*start)(void*);
    void* arg;
    int toRefuse;
};

void* startHandedDown(void* p)
{
    const HandedDown h = *static_cast<HandedDown*>(p);
    delete static_cast<HandedDown*>(p);
    tl_toRefuse = h.toRefuse;
    return h.start(h.arg);
}
} // namespace

// The program's own definition comes first for every library it loads, Qt's and the C++
// library's included.
extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*start)(void*),
                              void* arg)
{
    if (tl_toRefuse > 0) {
        --tl_toRefuse;
        g_refused.fetch_add(1);
        return EAGAIN;
    }
    if (tl_handDown > 0) {
        auto* h = new HandedDown{start, arg, tl_handDown};
        tl_handDown = 0;
        const int r = nextCreate()(thread, attr, &startHandedDown, h);
        if (r != 0)
            delete h;
        return r;
    }
    return nextCreate()(thread, attr, start, arg);
}

namespace ThreadStarts
{
void failNext(int count)
{
    tl_toRefuse = count;
}

void failNextInNextThread(int count)
{
    tl_handDown = count;
}

int refused()
{
    return g_refused.load();
}
} // namespace ThreadStarts
