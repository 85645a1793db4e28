#include "KitImages.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QThread>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include <sys/stat.h>

namespace KitImages
{

namespace
{

// Skins are a few hundred small files; these bounds only keep a caller that passes large
// pictures of its own from filling memory: larger images are not kept, and a full cache
// starts afresh.
constexpr qint64 kMaxImageBytes = 8 << 20;
constexpr qint64 kMaxCacheBytes = 64 << 20;

struct Entry {
    QImage image;
    qint64 size = 0;
    qint64 mtimeNs = 0;
};

// A file to decode ahead, waiting for a decoding thread.
struct Job {
    QString key;
    QString path;
    qreal ratio = 1;
};

// Standard locking and threads rather than QMutex and QThreadPool: Qt is not built with
// ThreadSanitizer, which then sees neither; and a pool that cannot start a thread keeps its
// task without a word, where a std::thread says so.
struct Cache {
    std::mutex lock;               // guards everything below
    QHash<QString, Entry> entries; // key: ratio, then the path
    qint64 bytes = 0;
    QSet<QString> pending;           // keys being decoded ahead
    std::deque<Job> jobs;            // those of them no thread has taken yet
    std::condition_variable decoded; // woken as each of them is done
    int decoding = 0;                // decoding threads running
};

Cache& cache()
{
    static Cache c;
    return c;
}

// A few threads of the kit's own: a first window's skin is a score of small files, and the
// thread making the window needs a core of its own. Each ends once no job is left, and they
// are joined at exit.
struct Decoders {
    std::vector<std::thread> threads; // under the cache's lock
    std::vector<char> running;        // under the cache's lock
    Decoders()
    {
        const size_t most = size_t(qBound(1, QThread::idealThreadCount() - 1, 3));
        threads.resize(most);
        running.resize(most, 0);
    }
    ~Decoders()
    {
        for (std::thread& t : threads)
            if (t.joinable())
                t.join();
    }
};

Decoders& decoders()
{
    static Decoders d;
    return d;
}

QString cacheKey(const QString& path, qreal ratio)
{
    return QString::number(ratio) + QLatin1Char('|') + path;
}

// The file's size and modification time; false when it is no regular file.
bool fileStamp(const QString& path, qint64* size, qint64* mtimeNs)
{
    struct stat st {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    *size = qint64(st.st_size);
    *mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return true;
}

// Decodes the file and keeps the image under `key`; a null image when it does not decode.
QImage decodeAndKeep(const QString& key, const QString& path, qreal ratio, qint64 size,
                     qint64 mtimeNs)
{
    QImage image(path);
    if (image.isNull())
        return image;
    image.setDevicePixelRatio(ratio);
    const qint64 bytes = image.sizeInBytes();
    if (bytes > kMaxImageBytes)
        return image;
    Cache& c = cache();
    std::lock_guard<std::mutex> held(c.lock);
    const auto old = c.entries.constFind(key);
    if (old != c.entries.constEnd())
        c.bytes -= old->image.sizeInBytes();
    if (c.bytes + bytes > kMaxCacheBytes) {
        c.entries.clear();
        c.bytes = 0;
    }
    c.entries.insert(key, Entry{image, size, mtimeNs});
    c.bytes += bytes;
    return image;
}

} // namespace

QImage spriteFrame(const QImage& sprite, int n)
{
    const int w = sprite.width() / 4;
    QImage frame = sprite.copy(n * w, 0, w, sprite.height());
    frame.setDevicePixelRatio(2);
    return frame;
}

QImage loadSkin(const QString& path)
{
    return sharedImage(path, 2);
}

QImage sharedImage(const QString& path, qreal ratio)
{
    if (path.isEmpty())
        return QImage();
    qint64 size = 0;
    qint64 mtimeNs = 0;
    if (!fileStamp(path, &size, &mtimeNs))
        return QImage();
    const QString key = cacheKey(path, ratio);
    Cache& c = cache();
    {
        std::unique_lock<std::mutex> held(c.lock);
        c.decoded.wait(held, [&] { return !c.pending.contains(key); });
        const auto it = c.entries.constFind(key);
        if (it != c.entries.constEnd() && it->size == size && it->mtimeNs == mtimeNs)
            return it->image;
    }
    // Decoded outside the lock: two threads may decode the same file once each.
    return decodeAndKeep(key, path, ratio, size, mtimeNs);
}

namespace
{

// A decoding thread: takes the oldest job left until there is none.
void decodeJobs(size_t slot)
{
    Cache& c = cache();
    std::unique_lock<std::mutex> held(c.lock);
    while (!c.jobs.empty()) {
        const Job job = c.jobs.front();
        c.jobs.pop_front();
        held.unlock();
        qint64 size = 0;
        qint64 mtimeNs = 0;
        if (fileStamp(job.path, &size, &mtimeNs))
            decodeAndKeep(job.key, job.path, job.ratio, size, mtimeNs);
        held.lock();
        c.pending.remove(job.key);
        c.decoded.notify_all();
    }
    decoders().running[slot] = 0;
    --c.decoding;
}

} // namespace

void decodeAhead(const QStringList& paths, qreal ratio)
{
    Cache& c = cache(); // made before the decoders, so it outlives their joining at exit
    Decoders& d = decoders();
    std::lock_guard<std::mutex> held(c.lock);
    for (const QString& path : paths) {
        const QString key = cacheKey(path, ratio);
        if (c.pending.contains(key) || c.entries.contains(key))
            continue;
        c.pending.insert(key);
        c.jobs.push_back(Job{key, path, ratio});
    }
    for (size_t slot = 0; slot < d.threads.size() && size_t(c.decoding) < c.jobs.size(); ++slot) {
        if (d.running[slot])
            continue;
        // Ended already, or about to: it holds nothing this thread waits on.
        if (d.threads[slot].joinable())
            d.threads[slot].join();
        try {
            d.threads[slot] = std::thread(decodeJobs, slot);
        } catch (const std::system_error&) {
            // No thread to be had: with none running, the jobs go back to the readers, who
            // decode for themselves rather than wait for a decode that never comes.
            if (c.decoding == 0) {
                for (const Job& job : c.jobs)
                    c.pending.remove(job.key);
                c.jobs.clear();
                c.decoded.notify_all();
            }
            break;
        }
        d.running[slot] = 1;
        ++c.decoding;
    }
}

} // namespace KitImages
