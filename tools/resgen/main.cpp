// resgen: draws every skin image of the manifest and writes the catalogues, the
// language list and the packages into a Resources folder.
//
//   resgen --manifest <file> --out <Resources>
//   resgen --manifest <file> --contact-sheet <png>
//   resgen --manifest <file> --icons <folder>   (the program's logo at the desktop sizes,
//                                                and scalable)
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QSvgGenerator>
#include <QTextStream>

#include <cstdio>

#include "Packages.h"
#include "ProfileCatalogues.h"
#include "SkinManifest.h"
#include "SkinPainter.h"

namespace
{

// Compared with the path of every manifest entry to find the one that the icon sizes are drawn
// from.
const char* const kLogoPath = "image/main_logo.png";

// Hands back the exit status 1, so that main can report a problem and end in a single return
// statement.
int fail(const QString& message)
{
    std::fprintf(stderr, "resgen: %s\n", qPrintable(message));
    return 1;
}

// The logo as an SVG drawing, by the same painting as the pictures.
bool writeScalableLogo(const QString& path)
{
    // The result of mkpath is not looked at: a folder that could not be made shows up when the
    // painter fails to begin on the file.
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QRectF box(0, 0, 64, 64);
    QSvgGenerator svg;
    svg.setFileName(path);
    svg.setSize(box.size().toSize());
    svg.setViewBox(box);
    svg.setTitle(QStringLiteral("Quorvel Video Converter"));
    QPainter p;
    if (!p.begin(&svg))
        return false;
    p.setRenderHint(QPainter::Antialiasing, true);
    // The result is kept rather than returned at once, because end() has to run whether or not the
    // glyph was drawn. That is also why end() stands first in the condition below.
    const bool drawn = SkinPainter::drawGlyph(p, QStringLiteral("logo"), box, Qt::white);
    return p.end() && drawn;
}

// Replaces an existing file. True needs write to take every byte, so a partial write counts as a
// failure, while empty data gives an empty file and true.
bool writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

// All images on one sheet, each on a checkerboard (to show transparency) with its path.
QImage contactSheet(const QList<QPair<QString, QImage>>& entries)
{
    const int cellW = 300, imgH = 120, labelH = 30, cols = 6, pad = 10;
    // Rounds up so that a part-filled last row gets its space: 7 entries give (7 + 5) / 6 = 2
    // rows.
    const int rows = (entries.size() + cols - 1) / cols;
    QImage sheet(cols * cellW, rows * (imgH + labelH) + pad, QImage::Format_ARGB32);
    sheet.fill(QColor(20, 16, 30));
    QPainter p(&sheet);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(11);
    p.setFont(f);
    for (int i = 0; i < entries.size(); ++i) {
        const QImage& img = entries[i].second;
        // Cells fill row by row. Entry 7 falls in column 1 of row 1, so its cell starts at x = 300
        // and y = 150 + 10 = 160.
        const QRect cell((i % cols) * cellW, (i / cols) * (imgH + labelH) + pad, cellW,
                         imgH + labelH);
        const QRect area = cell.adjusted(pad, 0, -pad, -labelH);
        // The area is 280 by 120, which 35 by 15 squares of 8 fill exactly. The intersection with
        // the area starts to matter only if the cell sizes change.
        for (int y = area.top(); y < area.bottom(); y += 8)
            for (int x = area.left(); x < area.right(); x += 8)
                p.fillRect(QRect(x, y, 8, 8) & area,
                           ((x / 8 + y / 8) % 2) ? QColor(70, 70, 78) : QColor(96, 96, 104));
        // Images are shrunk to fit but not enlarged: 560 by 120 becomes 280 by 60, and a small
        // icon keeps its own pixels.
        QSize s = img.size();
        if (s.width() > area.width() || s.height() > area.height())
            s.scale(area.size(), Qt::KeepAspectRatio);
        const QRect target(area.left() + (area.width() - s.width()) / 2,
                           area.top() + (area.height() - s.height()) / 2, s.width(), s.height());
        p.drawImage(target, img);
        p.setPen(QColor(214, 214, 214));
        // The label starts 2 pixels below the picture area. It may break at any character, since a
        // long path can lack spaces to wrap at.
        p.drawText(cell.adjusted(pad, imgH + 2, -pad, 0),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere, entries[i].first);
    }
    // Painting has to end before the sheet is returned, or the result would be handed over with a
    // painter still active on it.
    p.end();
    return sheet;
}

} // namespace

// The three outputs can be asked for together and are made in the order contact sheet, icons,
// Resources folder. The first failure ends the run with 1, and files written before it stay on
// disk.
int main(int argc, char** argv)
{
    // Runs at build time without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform is chosen while this object is constructed, so the variable above has to be set
    // first. It replaces any value from the environment.
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"manifest", "Skin manifest.", "file"});
    parser.addOption({"out", "Resources folder to fill.", "folder"});
    parser.addOption({"contact-sheet", "Write all images on one PNG.", "png"});
    parser.addOption(
        {"icons", "Write the logo as hicolor/<N>x<N>/apps/<name>.png into a folder.", "folder"});
    parser.addOption({"icon-name", "File name of the icons, without \".png\".", "name",
                      "quorvel-video-converter"});
    // Ends the program itself for --help or an unknown option, so the code below sees only options
    // that parsed.
    parser.process(app);

    const SkinManifest manifest = SkinManifest::load(parser.value("manifest"));
    if (!manifest.error.isEmpty())
        return fail(manifest.error);
    if (manifest.entries.isEmpty())
        return fail(QStringLiteral("the manifest lists no images"));

    if (parser.isSet("contact-sheet")) {
        QList<QPair<QString, QImage>> images;
        for (const SkinEntry& e : manifest.entries)
            images.append({e.path, SkinPainter::render(e)});
        for (const Packages::File& f : Packages::packageFiles())
            if (!f.image.isNull())
                images.append({f.path, f.image});
        if (!contactSheet(images).save(parser.value("contact-sheet"), "PNG"))
            return fail(QStringLiteral("cannot write %1").arg(parser.value("contact-sheet")));
    }
    if (parser.isSet("icons")) {
        // The desktop's icon sizes, each drawn from the logo's own painting rather than
        // scaled from one picture.
        const SkinEntry* logo = nullptr;
        // The pointer stays valid because the manifest is const and lives until main returns. With
        // no break, the last of several matching entries is used.
        for (const SkinEntry& e : manifest.entries)
            if (e.path == QLatin1String(kLogoPath))
                logo = &e;
        if (!logo)
            return fail(QStringLiteral("the manifest has no %1").arg(kLogoPath));
        for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
            // A copy, so that the size can change without touching the manifest's entry.
            SkinEntry e = *logo;
            // The sizes listed are all even, so halving loses nothing: 22 gives 11, drawn at 22.
            // An odd size such as 25 would give 12 and be drawn at 24.
            e.size = QSize(size / 2, size / 2); // drawn at twice the logical size
            QImage image = SkinPainter::render(e);
            // Catches an image that was not drawn at double size, as can happen for a
            // pixel-ratio-1 entry, and scales it to the size its folder name states.
            if (image.size() != QSize(size, size))
                image = image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            // One arg call fills both %2 markers, so 48 gives hicolor/48x48/apps.
            const QString path = QString("%1/hicolor/%2x%2/apps/%3.png")
                                     .arg(QDir(parser.value("icons")).absolutePath())
                                     .arg(size)
                                     .arg(parser.value("icon-name"));
            QDir().mkpath(QFileInfo(path).absolutePath());
            if (!image.save(path, "PNG"))
                return fail(QStringLiteral("cannot write %1").arg(path));
        }
        const QString svg =
            QString("%1/hicolor/scalable/apps/%2.svg")
                .arg(QDir(parser.value("icons")).absolutePath(), parser.value("icon-name"));
        if (!writeScalableLogo(svg))
            return fail(QStringLiteral("cannot write %1").arg(svg));
    }
    // A failed sheet or icon set has already returned, so getting here with either option set
    // means success. With no output option at all, the run is an error.
    if (!parser.isSet("out"))
        return parser.isSet("contact-sheet") || parser.isSet("icons")
                   ? 0
                   : fail(QStringLiteral("--out, --contact-sheet or --icons is needed"));

    const QString out = QDir(parser.value("out")).absolutePath();
    for (const SkinEntry& e : manifest.entries) {
        const QString path = out + "/" + e.path;
        // Entry paths contain subfolders, so the folder is made for each file.
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (!SkinPainter::render(e).save(path, "PNG"))
            return fail(QStringLiteral("cannot write %1").arg(path));
    }
    if (!writeFile(out + "/profile/profiles_mac.plist", ProfileCatalogues::normalCatalogue()) ||
        !writeFile(out + "/profile/profiles_mac_Lossless.plist",
                   ProfileCatalogues::losslessCatalogue()))
        return fail(QStringLiteral("cannot write the profile catalogues"));
    // Shared by both calls below. The second runs only if the first succeeded, so the text
    // reported comes from the call that failed.
    QString error;
    if (!Packages::writeLanguageList(out, &error) || !Packages::writePackages(out, &error))
        return fail(error);
    return 0;
}
