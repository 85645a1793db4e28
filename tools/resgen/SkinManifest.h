#pragma once
#include <QList>
#include <QMap>
#include <QRectF>
#include <QSize>
#include <QString>

// One image of the skin manifest (resources/skin-manifest.txt).
struct SkinEntry {
    enum Kind {
        Sprite4,
        Sprite4x2,
        IconGrid4x2,
        Icon4,
        NinePatch,
        Face9,
        Check,
        Picture,
        Bar3,
        Ratio1
    };

    QString path; // relative to Resources/, exact letter case
    Kind kind = Picture;
    QString kindText; // as written, e.g. "NINE:80"
    QSize size;       // logical size of one frame or cell (pixel size for Ratio1)
    QSize corner;     // nine-patch corners (logical), or the bar's cap in width
    QString glyph;
    QMap<QString, QString> options;
    int line = 0;

    QString option(const QString& key, const QString& fallback = QString()) const
    {
        return options.value(key, fallback);
    }
    // Frames across and rows down that the file holds.
    int columns() const;
    int rows() const;
    // Pixel size the file must have.
    QSize pixelSize() const;
    // The glyph rectangle inside one frame, in logical units.
    QRectF glyphBox() const;
};

struct SkinManifest {
    QList<SkinEntry> entries;
    QString error; // first parse error, with its line number

    static SkinManifest load(const QString& path);
    static SkinManifest parse(const QByteArray& text);
};
