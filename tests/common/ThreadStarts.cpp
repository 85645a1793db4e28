#include "ThreadStarts.h"

#include <atomic>
#include <cerrno>
#include <dlfcn.h>
#include <pthread.h>

namespace
{
thread_local int tl_toRefuse = 0;
std::atomic<int> g_refused{0};

using CreateFn = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

// The next definition in the search order: the sanitizer's, which then calls the C
// library's, or the C library's itself.
CreateFn nextCreate()
{
    static const CreateFn next = reinterpret_cast<CreateFn>(dlsym(RTLD_NEXT, "pthread_create"));
    return next;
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
    return nextCreate()(thread, attr, start, arg);
}

namespace ThreadStarts
{
void failNext(int count)
{
    tl_toRefuse = count;
}

int refused()
{
    return g_refused.load();
}
} // namespace ThreadStarts
