#pragma once
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRectF>

#include "SkinManifest.h"

// Draws the skin images of the manifest in the dark theme.
namespace SkinPainter
{

// The image of one manifest entry at its file size (twice the logical size,
// except pixel-ratio-1 images), ARGB32.
QImage render(const SkinEntry& entry);

// Draws the named glyph into `box` (logical units of the painter) in colour `c`.
// Unknown names draw nothing and return false.
bool drawGlyph(QPainter& p, const QString& name, const QRectF& box, const QColor& c);

} // namespace SkinPainter
