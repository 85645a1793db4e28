#include "KitImages.h"

#include <QFile>

namespace KitImages {

QImage spriteFrame(const QImage& sprite, int n)
{
    const int w = sprite.width() / 4;
    QImage frame = sprite.copy(n * w, 0, w, sprite.height());
    frame.setDevicePixelRatio(2);
    return frame;
}

QImage loadSkin(const QString& path)
{
    if (path.isEmpty() || !QFile::exists(path))
        return QImage();
    QImage image(path);
    image.setDevicePixelRatio(2);
    return image;
}

}  // namespace KitImages
