#pragma once

#include <QImage>
#include <QString>

// Small image rules shared by the kit's drawing mixins.
namespace KitImages {

// Frame n (0 to 3) of a four-frame sprite laid side by side, at pixel ratio 2.
QImage spriteFrame(const QImage& sprite, int n);

// A skin image at pixel ratio 2, or a null image when the file is missing or unreadable.
QImage loadSkin(const QString& path);

}  // namespace KitImages
