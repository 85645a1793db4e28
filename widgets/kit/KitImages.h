#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

// Small image rules shared by the kit's drawing mixins.
namespace KitImages
{

// Frame n (0 to 3) of a four-frame sprite laid side by side, at pixel ratio 2.
QImage spriteFrame(const QImage& sprite, int n);

// A skin image at pixel ratio 2, or a null image when the file is missing or unreadable.
QImage loadSkin(const QString& path);

// The image in the file at `path` with the given pixel ratio, or a null image when the file
// is missing or unreadable. Decoded once and then shared (QImage copies share their pixels
// until one side changes them): every skinned control of a list row or a format tile would
// otherwise decode the same few skin files again. A file whose size or time changes is
// decoded anew. Any thread.
QImage sharedImage(const QString& path, qreal ratio = 1);

// Starts decoding the files at `paths`, in that order, on threads of the kit's own, into the
// images sharedImage() shares: a window about to be made finds its skin decoded while the
// thread making it does other work. A sharedImage() call for one still being decoded waits
// for it rather than decoding it again. Any thread.
void decodeAhead(const QStringList& paths, qreal ratio = 2);

} // namespace KitImages
