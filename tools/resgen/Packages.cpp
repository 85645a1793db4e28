/*
 * Draws the effect, frame and sound-effect packages in code and delivers them as images and XML
 * texts, in memory or on disk. packageFiles() holds three tables of Package values; for each one
 * collectFolder() renders the overlay at two sizes, adds a thumbnail and a config.xml, and appends
 * them all to one flat list. writePackages() walks that list and saves each entry as PNG or text,
 * depending on whether its image is null. The painters that scatter specks and flakes start from
 * fixed seeds, so repeated runs give the same pictures. Thumbnails run the same overlay painters
 * as the full pictures, so a change to a painter shows in both.
 */
#include "Packages.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QXmlStreamWriter>

#include <cmath>
#include <functional>

namespace
{

// Mix modes the codec layer knows for overlay pictures.
enum MixMode { AlphaOver = 0, Screen = 1, Multiply = 2 };

using Painter = std::function<void(QPainter&, const QSize&)>;

// One rendering of an overlay. The size goes both to the painter and into the Width and Height
// attributes of config.xml, so the two agree.
struct Picture {
    QString file;
    QSize size;
    Painter paint;
};

// One table row. The tables and helper lambdas in packageFiles() fill it by position, so adding or
// moving a field means changing them all.
struct Package {
    QString folder; // e.g. "01_OldFilm"
    QString name;
    QString frameSetName;
    // Written as the Type attribute of the package's pictures and used to choose the thumbnail's
    // blending, so the numbers of MixMode are part of the output format.
    int type = AlphaOver;
    Painter overlay;                       // effect and frame pictures (both aspect ratios)
    QList<QPair<int, double>> eq;          // sound effects: hz, db
    int rate = 0;                          // 0: no Rate element
    std::function<void(QPainter&)> symbol; // sound-effect thumbnail symbol
};

bool saveImage(const QImage& img, const QString& path, QString* error)
{
    // QImage::save() does not create directories. If mkpath() fails, the save below fails too and
    // reports the path.
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!img.convertToFormat(QImage::Format_ARGB32).save(path, "PNG")) {
        *error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    return true;
}

// Replaces an existing file. A write that accepts fewer bytes than given counts as a failure, and
// error must point to a string because it is set without a null check.
bool saveText(const QByteArray& data, const QString& path, QString* error)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size()) {
        *error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    return true;
}

// A small landscape that the thumbnails show the overlays on.
void paintScene(QPainter& p, const QSizeF& s)
{
    // The last stop is at 0.6, so below that height the sky keeps the lighter colour; the hills
    // cover most of that part.
    QLinearGradient sky(0, 0, 0, s.height());
    sky.setColorAt(0, QColor(86, 150, 214));
    sky.setColorAt(0.6, QColor(170, 206, 232));
    p.fillRect(QRectF(QPointF(0, 0), s), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 224, 120));
    p.drawEllipse(QPointF(s.width() * 0.72, s.height() * 0.3), s.width() * 0.1, s.width() * 0.1);
    QPainterPath hills;
    hills.moveTo(0, s.height() * 0.7);
    hills.cubicTo(s.width() * 0.3, s.height() * 0.5, s.width() * 0.5, s.height() * 0.8, s.width(),
                  s.height() * 0.62);
    hills.lineTo(s.width(), s.height());
    hills.lineTo(0, s.height());
    p.setBrush(QColor(72, 140, 84));
    p.drawPath(hills);
}

// Made for Multiply, where white changes nothing and darker colours darken: the opaque cream base
// tints the whole picture, and the specks, scratches and edge darken it further.
void paintOldFilm(QPainter& p, const QSize& s)
{
    p.fillRect(QRect(QPoint(0, 0), s), QColor(255, 232, 190));
    // The fixed seed makes the picture repeatable. Adding, removing or moving a draw from rng
    // changes every speck and scratch drawn after it.
    QRandomGenerator rng(1977);
    p.setPen(Qt::NoPen);
    // One speck per 900 pixels keeps the density equal in both formats: 1280*720 gives 1024
    // specks, 960*720 gives 768.
    for (int i = 0; i < s.width() * s.height() / 900; ++i) {
        // bounded(80) stops at 79, so shade runs from 150 to 229 and the scaled channels stay
        // within 0..255.
        const int shade = 150 + rng.bounded(80);
        p.setBrush(QColor(shade, shade * 0.9, shade * 0.75));
        const double r = 0.6 + rng.bounded(1.6);
        p.drawEllipse(QPointF(rng.bounded(s.width()), rng.bounded(s.height())), r, r);
    }
    // A scratch starts in the upper half and is 0.3 to 1.0 picture heights long. Its lower end
    // shifts by -4 to +3 pixels and is cut at the bottom edge.
    for (int i = 0; i < 7; ++i) {
        const double x = rng.bounded(s.width());
        const double y0 = rng.bounded(s.height() / 2);
        const double len = s.height() * (0.3 + rng.bounded(0.7));
        p.setPen(QPen(QColor(120, 104, 80, 200), 1.0 + rng.bounded(1.5)));
        p.drawLine(QPointF(x, y0),
                   QPointF(x + rng.bounded(8) - 4, qMin<double>(s.height(), y0 + len)));
    }
    // The edge stays clear up to 0.6 of the radius. At 1280*720 the radius is 896 and a corner
    // lies about 734 pixels from the centre, at 0.82, so it gets about 55 % of the final alpha: 77
    // of 140.
    QRadialGradient edge(s.width() / 2.0, s.height() / 2.0, s.width() * 0.7);
    edge.setColorAt(0.6, QColor(255, 255, 255, 0));
    edge.setColorAt(1, QColor(120, 90, 60, 140));
    p.setPen(Qt::NoPen);
    p.fillRect(QRect(QPoint(0, 0), s), edge);
}

void paintLeak(QPainter& p, const QSize& s)
{
    // Screen mode: black leaves the picture unchanged.
    p.fillRect(QRect(QPoint(0, 0), s), Qt::black);
    // Each glow fills the whole picture but fades to transparent at radius r, and so adds nothing
    // beyond it.
    auto glow = [&](double x, double y, double r, const QColor& c) {
        QRadialGradient g(x, y, r);
        g.setColorAt(0, c);
        g.setColorAt(1, QColor(0, 0, 0, 0));
        p.fillRect(QRect(QPoint(0, 0), s), g);
    };
    // Plus adds the glows to the black base and to each other, so overlaps get brighter. It has to
    // follow the black fill. The mode stays set on the painter, which is harmless because both
    // callers use a fresh painter for each overlay.
    p.setCompositionMode(QPainter::CompositionMode_Plus);
    glow(s.width() * 0.02, s.height() * 0.1, s.height() * 0.9, QColor(255, 120, 30));
    glow(s.width() * 0.15, s.height() * 0.85, s.height() * 0.5, QColor(220, 40, 60));
    glow(s.width() * 0.98, s.height() * 0.05, s.height() * 0.45, QColor(255, 190, 90));
}

void paintVignette(QPainter& p, const QSize& s)
{
    // The radius follows the longer side. At 1280*720 it is 793.6, so a corner at 734 pixels
    // reaches 0.925 and an alpha of about 186; at 960*720 the corners lie 600 pixels out, past the
    // radius of 595.2, and get the full 220.
    QRadialGradient g(s.width() / 2.0, s.height() / 2.0, qMax(s.width(), s.height()) * 0.62);
    g.setColorAt(0.45, QColor(0, 0, 0, 0));
    g.setColorAt(0.8, QColor(0, 0, 0, 130));
    g.setColorAt(1, QColor(0, 0, 0, 220));
    p.fillRect(QRect(QPoint(0, 0), s), g);
}

void paintSnow(QPainter& p, const QSize& s)
{
    QRandomGenerator rng(2024);
    p.setPen(Qt::NoPen);
    // One flake per 2600 pixels, rounded down: 354 at 1280*720 and 265 at 960*720.
    for (int i = 0; i < s.width() * s.height() / 2600; ++i) {
        const double r = 1.2 + rng.bounded(3.5);
        const QPointF c(rng.bounded(s.width()), rng.bounded(s.height()));
        // The gradient's centre is in picture coordinates, not relative to the shape, so each
        // flake needs its own.
        QRadialGradient g(c, r);
        g.setColorAt(0, QColor(255, 255, 255, 240));
        g.setColorAt(1, QColor(255, 255, 255, 0));
        p.setBrush(g);
        p.drawEllipse(c, r, r);
    }
}

void paintBorder(QPainter& p, const QSize& s)
{
    // Taken from the height, which is 720 in both formats, so the border is 25.2 pixels wide in
    // each.
    const double b = s.height() * 0.035;
    QPainterPath frame;
    frame.addRect(QRectF(QPointF(0, 0), s));
    frame.addRect(QRectF(b, b, s.width() - 2 * b, s.height() - 2 * b));
    // With odd-even filling the inner rectangle cuts a hole in the outer one, and only the band
    // between them is painted.
    frame.setFillRule(Qt::OddEvenFill);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(frame);
    p.setPen(QPen(QColor(0, 0, 0, 60), 2));
    p.setBrush(Qt::NoBrush);
    // The 2-pixel pen is centred on its path, so an inset of 1 puts the shadow line just inside
    // the band, from b to b + 2.
    p.drawRect(QRectF(b + 1, b + 1, s.width() - 2 * b - 2, s.height() - 2 * b - 2));
}

void paintRounded(QPainter& p, const QSize& s)
{
    const double r = s.height() * 0.09;
    QPainterPath mask;
    mask.addRect(QRectF(QPointF(0, 0), s));
    mask.addRoundedRect(QRectF(QPointF(0, 0), s), r, r);
    // The full rectangle minus the rounded one leaves just the four corners, which are painted
    // black; the rest stays transparent.
    mask.setFillRule(Qt::OddEvenFill);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawPath(mask);
}

void paintFilm(QPainter& p, const QSize& s)
{
    // At a height of 720 the strip is 72 pixels wide and a hole 30.24. Holes start at 15.12 and
    // repeat every 57.46 pixels; the thirteenth begins at about 704.6 and is cut by the bottom
    // edge.
    const double strip = s.height() * 0.1;
    const double hole = strip * 0.42;
    for (double x0 : {0.0, s.width() - strip}) {
        p.fillRect(QRectF(x0, 0, strip, s.height()), QColor(12, 10, 14));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(226, 222, 210));
        for (double y = hole * 0.5; y < s.height(); y += hole * 1.9)
            p.drawRoundedRect(QRectF(x0 + (strip - hole) / 2, y, hole, hole * 0.8), hole * 0.18,
                              hole * 0.18);
    }
}

void paintNoneSymbol(QPainter& p, const QSizeF& s)
{
    p.setPen(QPen(QColor(214, 214, 214), s.width() * 0.06, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    const QPointF c(s.width() / 2, s.height() / 2);
    const double r = s.width() * 0.26;
    p.drawEllipse(c, r, r);
    // 0.7 is close to 1/sqrt(2), so both ends of the slash fall almost on the circle.
    p.drawLine(c + QPointF(-r * 0.7, r * 0.7), c + QPointF(r * 0.7, -r * 0.7));
}

// Has two ways out: a symbol on a dark gradient for sound packages and packages without an
// overlay, or the overlay blended over the landscape. The rounded clip is set first and shapes
// both.
QImage thumbnail(const Package& pkg, bool sound)
{
    const QSize s(100, 100);
    QImage img(s, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, 100, 100), 10, 10);
    p.setClipPath(clip);
    // The overlay test also protects the call further down, since calling an empty std::function
    // throws. A package with neither overlay nor symbol gets the "None" sign.
    if (sound || !pkg.overlay) {
        QLinearGradient g(0, 0, 0, 100);
        g.setColorAt(0, QColor(74, 60, 110));
        g.setColorAt(1, QColor(44, 36, 64));
        p.fillRect(QRect(0, 0, 100, 100), g);
        if (pkg.symbol)
            pkg.symbol(p);
        else
            paintNoneSymbol(p, s);
        return img;
    }
    paintScene(p, s);
    // The overlay itself, blended the way the player blends it.
    QImage ov(QSize(200, 200), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so it must be cleared before a painter that leaves
    // parts untouched.
    ov.fill(Qt::transparent);
    {
        // The inner scope ends this painter before ov is drawn into the thumbnail.
        QPainter op(&ov);
        op.setRenderHint(QPainter::Antialiasing);
        // The overlay is painted in 960*720 coordinates, so specks and lines keep their proportion
        // to the picture. The unequal factors, about 0.21 and 0.28, squeeze 4:3 into a square.
        op.scale(200.0 / 960.0, 200.0 / 720.0);
        pkg.overlay(op, QSize(960, 720));
    }
    p.setCompositionMode(pkg.type == Multiply ? QPainter::CompositionMode_Multiply
                         : pkg.type == Screen ? QPainter::CompositionMode_Screen
                                              : QPainter::CompositionMode_SourceOver);
    p.drawImage(QRectF(0, 0, 100, 100), ov);
    return img;
}

void paintEqSymbol(QPainter& p, const QList<QPair<int, double>>& eq)
{
    // Gain curve over a log frequency axis, 20 Hz .. 20 kHz, +-12 dB.
    p.setPen(QPen(QColor(105, 104, 119), 1));
    p.drawLine(QPointF(12, 50), QPointF(88, 50));
    QPainterPath curve;
    for (int i = 0; i < eq.size(); ++i) {
        // The axis spans three decades over 76 units: 20 Hz falls on x = 12, 1000 Hz on about 55
        // and 20 kHz on 88. Frequencies must be above zero for the logarithm.
        const double x = 12 + 76 * (std::log10(eq[i].first) - std::log10(20.0)) / 3.0;
        // 12 dB equals 34 units and y grows downwards, so +6 dB gives y = 33 and -12 dB gives y =
        // 84.
        const double y = 50 - eq[i].second / 12.0 * 34;
        if (i == 0)
            curve.moveTo(x, y);
        else
            curve.lineTo(x, y);
    }
    p.setPen(QPen(QColor(255, 132, 65), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(curve);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(236, 234, 246));
    // The path holds only moveTo and lineTo elements, so its elements are the points themselves;
    // curve segments would add control points here.
    for (int i = 0; i < curve.elementCount(); ++i)
        p.drawEllipse(QPointF(curve.elementAt(i).x, curve.elementAt(i).y), 4, 4);
}

// Draws a note beside an arrow. Head and shaft meet at y = 50 in both directions, and only the
// side they lie on changes.
void paintRateSymbol(QPainter& p, bool up)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(236, 234, 246));
    p.drawEllipse(QRectF(22, 58, 22, 16));
    p.drawRect(QRectF(40, 24, 4, 42));
    p.drawPolygon(QPolygonF() << QPointF(44, 24) << QPointF(58, 32) << QPointF(58, 40)
                              << QPointF(44, 34));
    p.setBrush(QColor(255, 132, 65));
    QPolygonF arrow;
    if (up)
        arrow << QPointF(62, 50) << QPointF(74, 30) << QPointF(86, 50);
    else
        arrow << QPointF(62, 50) << QPointF(74, 70) << QPointF(86, 50);
    p.drawPolygon(arrow);
    p.drawRect(up ? QRectF(70, 50, 8, 20) : QRectF(70, 30, 8, 20));
}

// Writes a section only if the package has data for it, so a "None" package yields just the root
// element with its attributes.
QByteArray configXml(const Package& pkg, const QList<Picture>& pictures)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument();
    w.writeStartElement("Package");
    w.writeAttribute("APPMinVersion", "1");
    w.writeAttribute("Version", "1");
    w.writeAttribute("Name", pkg.name);
    // Must match the file name that collectFolder() gives the thumbnail.
    w.writeAttribute("Thumbnail", "thumb.png");
    if (!pictures.isEmpty()) {
        w.writeStartElement("FrameInfo");
        w.writeAttribute("Name", pkg.frameSetName);
        for (const Picture& pic : pictures) {
            w.writeEmptyElement("Item");
            w.writeAttribute("FileName", pic.file);
            w.writeAttribute("Width", QString::number(pic.size.width()));
            w.writeAttribute("Height", QString::number(pic.size.height()));
            w.writeAttribute("Type", QString::number(pkg.type));
        }
        w.writeEndElement();
    }
    if (!pkg.eq.isEmpty()) {
        w.writeStartElement("EQ");
        for (const auto& pt : pkg.eq) {
            w.writeEmptyElement("Point");
            w.writeAttribute("hz", QString::number(pt.first));
            w.writeAttribute("db", QString::number(pt.second));
        }
        w.writeEndElement();
    }
    if (pkg.rate > 0) {
        w.writeEmptyElement("Rate");
        w.writeAttribute("Value", QString::number(pkg.rate));
    }
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

// Appends, for each package, its pictures if it has an overlay, then thumb.png, then config.xml.
// Entries already in out are kept.
void collectFolder(const QString& root, const QList<Package>& packages, bool sound,
                   QList<Packages::File>* out)
{
    for (const Package& pkg : packages) {
        const QString dir = root + "/" + pkg.folder;
        QList<Picture> pictures;
        if (pkg.overlay) {
            // Drops the number before the first underscore: "01_OldFilm" becomes "oldfilm", and
            // the wide picture "oldfilm_169.png".
            const QString stem = pkg.folder.section('_', 1).toLower();
            pictures << Picture{stem + "_169.png", QSize(1280, 720), pkg.overlay}
                     << Picture{stem + "_43.png", QSize(960, 720), pkg.overlay};
        }
        for (const Picture& pic : pictures) {
            QImage img(pic.size, QImage::Format_ARGB32_Premultiplied);
            // The overlays rely on a transparent start, because several of them paint only part of
            // the picture.
            img.fill(Qt::transparent);
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            pic.paint(p, pic.size);
            // Painting must be finished before the image is read by the conversion below.
            p.end();
            // Picture entries leave the text empty and config entries leave the image null;
            // writePackages() tells them apart by that.
            out->append({dir + "/" + pic.file, img.convertToFormat(QImage::Format_ARGB32), {}});
        }
        out->append(
            {dir + "/thumb.png", thumbnail(pkg, sound).convertToFormat(QImage::Format_ARGB32), {}});
        out->append({dir + "/config.xml", {}, configXml(pkg, pictures)});
    }
}

} // namespace

namespace Packages
{

// Renders everything anew on each call; nothing is cached.
QList<File> packageFiles()
{
    // Item 0 of each list is "None": after a reset the lists show it with nothing applied.
    const QList<Package> effects{
        {"00_None", "None", {}, AlphaOver, nullptr, {}, 0, nullptr},
        {"01_OldFilm", "Old Film", "OldFilm", Multiply, paintOldFilm, {}, 0, nullptr},
        {"02_Leak", "Leak", "Leak", Screen, paintLeak, {}, 0, nullptr},
        {"03_Vignette", "Vignette", "Vignette", AlphaOver, paintVignette, {}, 0, nullptr},
        {"04_Snow", "Snow", "Snow", AlphaOver, paintSnow, {}, 0, nullptr},
    };
    const QList<Package> frames{
        {"00_None", "None", {}, AlphaOver, nullptr, {}, 0, nullptr},
        {"01_Border", "Border", "Border", AlphaOver, paintBorder, {}, 0, nullptr},
        {"02_Rounded", "Rounded", "Rounded", AlphaOver, paintRounded, {}, 0, nullptr},
        {"03_Film", "Film", "Film", AlphaOver, paintFilm, {}, 0, nullptr},
    };
    // The symbol lambda copies eq, because it runs later from thumbnail(), when the reference
    // passed in here may be gone.
    auto eqPackage = [](const QString& folder, const QString& name,
                        const QList<QPair<int, double>>& eq) {
        return Package{folder,  name, {}, AlphaOver,
                       nullptr, eq,   0,  [eq](QPainter& p) { paintEqSymbol(p, eq); }};
    };
    // A rate above 100 draws the arrow upwards, so 125 points up and 80 down. The rate must be
    // positive, or configXml() leaves out the Rate element.
    auto ratePackage = [](const QString& folder, const QString& name, int rate) {
        return Package{
            folder,  name, {},   AlphaOver,
            nullptr, {},   rate, [rate](QPainter& p) { paintRateSymbol(p, rate > 100); }};
    };
    const QList<Package> sounds{
        {"00_None", "None", {}, AlphaOver, nullptr, {}, 0, nullptr},
        eqPackage("01_Bass", "Bass", {{60, 6}, {150, 4}, {400, 0}, {1000, 0}}),
        eqPackage("02_Treble", "Treble", {{2000, 2}, {4000, 4}, {8000, 6}, {16000, 6}}),
        eqPackage("03_Vocal", "Vocal", {{200, -2}, {1000, 3}, {3000, 4}, {8000, 0}}),
        eqPackage("04_Radio", "Radio", {{100, -12}, {300, 0}, {3000, 3}, {6000, -12}}),
        ratePackage("05_High", "High", 125),
        ratePackage("06_Low", "Low", 80),
    };
    QList<File> files;
    collectFolder("VideoEffects", effects, false, &files);
    collectFolder("VideoFrames", frames, false, &files);
    collectFolder("AudioEffects", sounds, true, &files);
    return files;
}

// Stops at the first file that cannot be written and leaves the earlier ones in place; the failing
// helper has then set error.
bool writePackages(const QString& resources, QString* error)
{
    for (const File& f : packageFiles()) {
        const QString path = resources + "/" + f.path;
        if (!(f.image.isNull() ? saveText(f.text, path, error) : saveImage(f.image, path, error)))
            return false;
    }
    return true;
}

bool writeLanguageList(const QString& resources, QString* error)
{
    const QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<LanguageList>\n"
                           "  <Language Language_Name=\"English\" Language_File=\"English.qm\" "
                           "Language_Type=\"English\"/>\n"
                           "</LanguageList>\n";
    return saveText(xml, resources + "/Language/Language.xml", error);
}

} // namespace Packages
