#include "KitImages.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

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

struct Cache {
    QMutex lock;                   // guards entries and bytes
    QHash<QString, Entry> entries; // key: ratio, then the path
    qint64 bytes = 0;
};

Cache& cache()
{
    static Cache c;
    return c;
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
    struct stat st {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return QImage();
    const qint64 mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    const QString key = QString::number(ratio) + QLatin1Char('|') + path;
    Cache& c = cache();
    {
        QMutexLocker held(&c.lock);
        const auto it = c.entries.constFind(key);
        if (it != c.entries.constEnd() && it->size == qint64(st.st_size) && it->mtimeNs == mtimeNs)
            return it->image;
    }
    // Decoded outside the lock: two threads may decode the same file once each.
    QImage image(path);
    if (image.isNull())
        return image;
    image.setDevicePixelRatio(ratio);
    const qint64 bytes = image.sizeInBytes();
    if (bytes > kMaxImageBytes)
        return image;
    QMutexLocker held(&c.lock);
    const auto old = c.entries.constFind(key);
    if (old != c.entries.constEnd())
        c.bytes -= old->image.sizeInBytes();
    if (c.bytes + bytes > kMaxCacheBytes) {
        c.entries.clear();
        c.bytes = 0;
    }
    c.entries.insert(key, Entry{image, qint64(st.st_size), mtimeNs});
    c.bytes += bytes;
    return image;
}

} // namespace KitImages
