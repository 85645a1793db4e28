/*
 * Turns the text manifest into a list of records and works out from each one the geometry its
 * image needs. load reads the file and hands the bytes to parse, which checks path, kind, size and
 * options of a line in that order and appends the entries that pass. A bad line is skipped and
 * parsing goes on, so a result can hold both entries and an error, and a caller has to look at the
 * error first.
 */
#include "SkinManifest.h"

#include <QFile>
#include <QRegularExpression>

int SkinEntry::columns() const
{
    switch (kind) {
    case Sprite4:
    case Sprite4x2:
    case IconGrid4x2:
    case Icon4:
        return 4;
    default:
        return 1;
    }
}

int SkinEntry::rows() const
{
    return (kind == Sprite4x2 || kind == IconGrid4x2) ? 2 : 1;
}

QSize SkinEntry::pixelSize() const
{
    // Ratio1 sizes are already in pixels. The other kinds are stored at two pixels per logical
    // unit, so a Sprite4x2 of 20x10 needs 20*4*2 = 160 by 10*2*2 = 40 pixels.
    if (kind == Ratio1)
        return size;
    return QSize(size.width() * columns() * 2, size.height() * rows() * 2);
}

QRectF SkinEntry::glyphBox() const
{
    const QString box = option("box");
    if (!box.isEmpty()) {
        const QStringList v = box.split(',');
        // A box option without exactly four parts falls through to the default below.
        if (v.size() == 4)
            return QRectF(v[0].toDouble(), v[1].toDouble(), v[2].toDouble(), v[3].toDouble());
    }
    // The default is a centred square of 62 % of the shorter side: a 40x20 frame gives s = 12.4 at
    // (13.8, 3.8).
    const double s = qMin(size.width(), size.height()) * 0.62;
    return QRectF((size.width() - s) / 2.0, (size.height() - s) / 2.0, s, s);
}

namespace
{

bool parseSize(const QString& text, QSize* out)
{
    static const QRegularExpression re(QStringLiteral("^(\\d+)x(\\d+)$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return false;
    *out = QSize(m.captured(1).toInt(), m.captured(2).toInt());
    // toInt gives 0 for a number too large for int, so such a size is refused here together with a
    // plain zero.
    return out->width() > 0 && out->height() > 0;
}

bool parseKind(const QString& text, SkinEntry* e)
{
    const QString head = text.section(':', 0, 0);
    const QString arg = text.section(':', 1);
    static const QMap<QString, SkinEntry::Kind> kinds{
        {"SPR4", SkinEntry::Sprite4},        {"SPR4x2", SkinEntry::Sprite4x2},
        {"GRID4x2", SkinEntry::IconGrid4x2}, {"ICON4", SkinEntry::Icon4},
        {"NINE", SkinEntry::NinePatch},      {"FACE9", SkinEntry::Face9},
        {"CHECK", SkinEntry::Check},         {"PIC", SkinEntry::Picture},
        {"BAR3", SkinEntry::Bar3},           {"DPR1", SkinEntry::Ratio1}};
    if (!kinds.contains(head))
        return false;
    e->kind = kinds.value(head);
    e->kindText = text;
    // These two kinds must have an argument, either "80" for both directions or "80x60"; every
    // other kind refuses one.
    if (e->kind == SkinEntry::NinePatch || e->kind == SkinEntry::Bar3) {
        if (arg.isEmpty())
            return false;
        QSize c;
        if (parseSize(arg, &c)) {
            e->corner = c;
        } else {
            bool ok = false;
            const int v = arg.toInt(&ok);
            if (!ok || v <= 0)
                return false;
            e->corner = QSize(v, v);
        }
    } else if (!arg.isEmpty()) {
        return false;
    }
    return true;
}

} // namespace

SkinManifest SkinManifest::load(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        SkinManifest m;
        m.error = QStringLiteral("cannot open %1").arg(path);
        return m;
    }
    return parse(f.readAll());
}

SkinManifest SkinManifest::parse(const QByteArray& text)
{
    SkinManifest m;
    const QList<QByteArray> lines = text.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = QString::fromUtf8(lines[i]).trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QStringList f = line.split(QRegularExpression(QStringLiteral("\\s+")));
        auto fail = [&](const QString& why) {
            // Keeps the first message and drops later ones; i + 1 makes the line number count from
            // one.
            if (m.error.isEmpty())
                m.error = QStringLiteral("line %1: %2").arg(i + 1).arg(why);
        };
        if (f.size() < 4) {
            fail(QStringLiteral("needs path, kind, size and glyph"));
            continue;
        }
        SkinEntry e;
        e.line = i + 1;
        e.path = f[0];
        if (e.path.startsWith('/') || e.path.contains(QLatin1String("..")) ||
            !e.path.endsWith(".png")) {
            fail(QStringLiteral("bad path %1").arg(e.path));
            continue;
        }
        if (!parseKind(f[1], &e)) {
            fail(QStringLiteral("bad kind %1").arg(f[1]));
            continue;
        }
        if (!parseSize(f[2], &e.size)) {
            fail(QStringLiteral("bad size %1").arg(f[2]));
            continue;
        }
        e.glyph = f[3] == QLatin1String("-") ? QString() : f[3];
        bool ok = true;
        for (int k = 4; k < f.size(); ++k) {
            const int eq = f[k].indexOf('=');
            // Refuses an option with no '=' or with nothing before it. The value may be empty or
            // hold further '=' signs, and a repeated key replaces the earlier value.
            if (eq <= 0) {
                fail(QStringLiteral("bad option %1").arg(f[k]));
                ok = false;
                break;
            }
            e.options.insert(f[k].left(eq), f[k].mid(eq + 1));
        }
        if (ok)
            m.entries.append(e);
    }
    return m;
}
