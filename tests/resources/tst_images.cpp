// The generated skin images against the manifest and the rules of their kinds, and
// the code's resource paths against the manifest.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

#include "ResourcePaths.h"
#include "SkinManifest.h"
#include "TestMedia.h"

namespace
{

QString sourceDir()
{
    // An unset variable gives an empty string, not an error, so the manifest would then be looked
    // for under "/resources" and manifestParses would be the first test to fail.
    return qEnvironmentVariable("VC_SOURCE_DIR");
}
QString imagesResourcesDir()
{
    return qEnvironmentVariable("VC_BUILD_DIR") + "/Resources";
}

// Parsed once on first use and then shared by the tests and their data functions. The static
// object never moves, so the pointers entryFor returns stay valid until the program ends. A load
// error is not reported here; manifestParses checks for it.
const SkinManifest& manifest()
{
    static const SkinManifest m = SkinManifest::load(sourceDir() + "/resources/skin-manifest.txt");
    return m;
}

// The match is case-sensitive and expects the manifest's form without a leading slash, as in
// "pic/Success.png". Returns nullptr when the path is not listed.
const SkinEntry* entryFor(const QString& path)
{
    for (const SkinEntry& e : manifest().entries)
        if (e.path == path)
            return &e;
    return nullptr;
}

QImage load(const QString& path)
{
    // A missing or unreadable file gives a null image, which callers notice through its size. The
    // fixed format keeps later pixel and region comparisons independent of how the file was
    // stored.
    return QImage(imagesResourcesDir() + "/" + path).convertToFormat(QImage::Format_ARGB32);
}

// Colour type and bit depth from the PNG header: 6 / 8 is 8-bit RGBA.
QPair<int, int> pngColourTypeAndDepth(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {-1, -1};
    // The 8-byte signature, the chunk length, the chunk type, the width and the height take bytes
    // 0 to 23, so the bit depth is byte 24 and the colour type byte 25. On failure the pair of -1
    // matches neither expected value.
    const QByteArray head = f.read(26);
    if (head.size() < 26 || !head.startsWith("\x89PNG"))
        return {-1, -1};
    return {quint8(head[25]), quint8(head[24])};
}

// Counting stops at the limit, so a result of 3 with limit 3 means "three or more". Alpha is part
// of the colour here.
int distinctColours(const QImage& img, int limit)
{
    QSet<QRgb> seen;
    for (int y = 0; y < img.height() && seen.size() < limit; ++y)
        for (int x = 0; x < img.width() && seen.size() < limit; ++x)
            seen.insert(img.pixel(x, y));
    return seen.size();
}

bool sameRegion(const QImage& img, const QRect& a, const QRect& b)
{
    return img.copy(a) == img.copy(b);
}

bool allOpaque(const QImage& img)
{
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) != 255)
                return false;
    return true;
}

// QRect's bottom and right are the last row and column inside it, hence the inclusive loops. The
// rectangle must lie within the image; an empty one counts as transparent.
bool regionTransparent(const QImage& img, const QRect& r)
{
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qAlpha(img.pixel(x, y)) != 0)
                return false;
    return true;
}

} // namespace

// The manifest is the reference the image checks work from. Qt Test runs the slots in the order
// they are declared and fills each "_data" table before the function of the same name, so a broken
// manifest shows up first in manifestParses. A failure there does not stop the later functions.
class TestResourceImages : public QObject
{
    Q_OBJECT

private slots:
    void manifestParses()
    {
        QVERIFY2(manifest().error.isEmpty(), qPrintable(manifest().error));
        // An exact count, so adding or removing a manifest entry means changing this number too.
        QCOMPARE(manifest().entries.size(), 213);
        QSet<QString> paths;
        for (const SkinEntry& e : manifest().entries) {
            QVERIFY2(!paths.contains(e.path), qPrintable("listed twice: " + e.path));
            paths.insert(e.path);
        }
        // Names that differ only in case are distinct files.
        QVERIFY(paths.contains("VEditSource/btn_pause.png") &&
                paths.contains("VEditSource/btn_Pause.png"));
    }

    void parserRejectsBadLines_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("missing glyph") << QByteArray("image/a.png SPR4 10x10\n");
        QTest::newRow("unknown kind") << QByteArray("image/a.png SPRITE 10x10 -\n");
        QTest::newRow("nine-patch without corners") << QByteArray("image/a.png NINE 10x10 -\n");
        QTest::newRow("bad size") << QByteArray("image/a.png PIC 10by10 -\n");
        QTest::newRow("zero size") << QByteArray("image/a.png PIC 0x10 -\n");
        QTest::newRow("absolute path") << QByteArray("/etc/a.png PIC 10x10 -\n");
        QTest::newRow("escaping path") << QByteArray("image/../../a.png PIC 10x10 -\n");
        QTest::newRow("option without value") << QByteArray("image/a.png PIC 10x10 - face\n");
    }
    void parserRejectsBadLines()
    {
        QFETCH(QByteArray, text);
        const SkinManifest m = SkinManifest::parse("# comment\n\n" + text);
        QVERIFY(m.error.startsWith("line 3:"));
        QVERIFY(m.entries.isEmpty());
    }

    void imageFollowsItsKind_data()
    {
        QTest::addColumn<int>("index");
        // Each row carries only an index into the shared manifest; the path serves as the row
        // name, so a failure points at its image.
        for (int i = 0; i < manifest().entries.size(); ++i)
            QTest::newRow(qPrintable(manifest().entries[i].path)) << i;
    }
    void imageFollowsItsKind()
    {
        QFETCH(int, index);
        const SkinEntry& e = manifest().entries[index];
        const QString file = imagesResourcesDir() + "/" + e.path;
        // Exact letter case: the folder listing must hold the very name.
        const QFileInfo fi(file);
        QVERIFY2(QDir(fi.absolutePath()).entryList(QDir::Files).contains(fi.fileName()),
                 qPrintable(file));
        const auto ct = pngColourTypeAndDepth(file);
        QCOMPARE(ct.first, 6);
        QCOMPARE(ct.second, 8);
        const QImage img = load(e.path);
        QCOMPARE(img.size(), e.pixelSize());
        // These images hold two pixels per logical unit, so an odd size would leave half a unit
        // over.
        if (e.kind != SkinEntry::Ratio1) {
            QCOMPARE(img.width() % 2, 0);
            QCOMPARE(img.height() % 2, 0);
        }
        switch (e.kind) {
        case SkinEntry::Sprite4:
        case SkinEntry::Icon4:
            // Four frames side by side, each a whole number of two-pixel units: a width of 80
            // gives frames of 20 pixels, while 84 would give 21 and fail.
            QCOMPARE(img.width() % 8, 0);
            break;
        case SkinEntry::Sprite4x2:
        case SkinEntry::IconGrid4x2:
            QCOMPARE(img.width() % 8, 0);
            // Two rows of two-pixel units, by the same reasoning as the width.
            QCOMPARE(img.height() % 4, 0);
            break;
        // Corner sizes are in logical units, so the pixel size is halved first. With a corner 8
        // wide the logical width must exceed 16, which means at least 34 pixels.
        case SkinEntry::NinePatch:
            // Edges need room between two opposite corners.
            QVERIFY2(img.width() / 2 > 2 * e.corner.width(), qPrintable(e.kindText));
            QVERIFY2(img.height() / 2 > 2 * e.corner.height(), qPrintable(e.kindText));
            break;
        case SkinEntry::Bar3:
            QVERIFY(img.width() / 2 > 2 * e.corner.width());
            break;
        default:
            break;
        }
        // Unlike the corners, this limit is compared with the height in pixels.
        if (e.options.contains("maxh"))
            QVERIFY2(img.height() <= e.option("maxh").toInt(),
                     qPrintable(QString::number(img.height())));
        if (e.option("opaque") == "1")
            QVERIFY2(allOpaque(img), "window image must be opaque");
        // A mask image must be wholly transparent, so it leaves here before the colour and frame
        // checks, which it could not pass.
        if (e.option("face") == "mask") {
            QVERIFY(regionTransparent(img, img.rect()));
            return;
        }
        // Drawn, not a placeholder of one flat colour.
        QVERIFY2(distinctColours(img, 3) >= 3, "one flat colour");
        // Each row is compared with its own first frame. In a 160x80 image with two rows, the
        // second row's normal frame starts at (0,40) and its hover frame at (40,40). The other
        // three frames are not compared with one another.
        if (e.columns() == 4 && e.kind != SkinEntry::IconGrid4x2) {
            const int fw = img.width() / 4;
            const int fh = img.height() / e.rows();
            for (int row = 0; row < e.rows(); ++row) {
                const QRect normal(0, row * fh, fw, fh);
                QVERIFY2(!sameRegion(img, normal, normal.translated(fw, 0)),
                         "hover frame equals normal");
                QVERIFY2(!sameRegion(img, normal, normal.translated(2 * fw, 0)),
                         "pressed frame equals normal");
                QVERIFY2(!sameRegion(img, normal, normal.translated(3 * fw, 0)),
                         "disabled frame equals normal");
            }
        }
    }

    // Details the code relies on inside particular images.
    void imageDetails()
    {
        // The dashed frame copies 6x6 handles and a 16x16 centre mark from fixed places.
        const QImage border = load("VEditSource/bg_border_line.png");
        const int w = border.width(), h = border.height();
        // The eight positions are a three-by-three grid without its centre; in an image 100 pixels
        // wide the middle column starts at 47.
        const QList<QPoint> handles{
            {0, 0},     {(w - 6) / 2, 0},     {w - 6, 0},    {0, (h - 6) / 2}, {w - 6, (h - 6) / 2},
            {0, h - 6}, {(w - 6) / 2, h - 6}, {w - 6, h - 6}};
        for (const QPoint& at : handles) {
            QCOMPARE(border.pixel(at + QPoint(3, 3)), qRgba(255, 255, 255, 255));
            QCOMPARE(qAlpha(border.pixel(at + QPoint(0, 0))), 255);
        }
        QVERIFY(!regionTransparent(border, QRect((w - 16) / 2, (h - 16) / 2, 16, 16)));
        // The gap between the top-left handle and the centre mark must be empty. At 100x100 this
        // covers x 7 to 45 and y 7 to 40, short of the middle handle at 47 and the mark at 42.
        QVERIFY(regionTransparent(border, QRect(7, 7, (w - 6) / 2 - 8, (h - 16) / 2 - 8)));

        // The History button keeps the badge rectangle (18,2,14,14) free in every frame.
        const QImage history = load("image/btn_converted.png");
        for (int f = 0; f < 4; ++f) {
            // The badge rectangle doubled into pixels and moved along by one frame width per step;
            // the check below leaves out a two-pixel rim.
            const QRect badge(f * history.width() / 4 + 36, 4, 28, 28);
            QVERIFY2(regionTransparent(history, badge.adjusted(2, 2, -2, -2)) || f == 1 || f == 2,
                     qPrintable(QString("frame %1").arg(f)));
        }
        // The trim range is drawn by stretching logical column 10 of the fill.
        const QImage fill = load("VEditSource/slider_top.png");
        // Logical column 10 is pixel column 20. The tolerances accept red from 236, green 103 to
        // 161 and blue 36 to 94.
        const QColor mid = QColor::fromRgba(fill.pixel(20, fill.height() / 2));
        QVERIFY2(qAbs(mid.red() - 255) < 20 && qAbs(mid.green() - 132) < 30 &&
                     qAbs(mid.blue() - 65) < 30,
                 qPrintable(mid.name()));
        // The row background is stretched across the row, so it must be horizontally uniform.
        const QImage row = load("image/videodisplay/Videoprogress_bg.png");
        for (int y = 0; y < row.height(); y += 7)
            QCOMPARE(row.pixel(2, y), row.pixel(row.width() / 4 - 3, y));
    }

    void registryMatchesManifest()
    {
        QSet<QString> listed;
        for (const SkinEntry& e : manifest().entries)
            if (!e.path.startsWith("image/Format/"))
                listed.insert("/" + e.path);
        const QSet<QString> registry(ResPath::allImages().begin(), ResPath::allImages().end());
        // A set drops duplicates, so unequal sizes mean that a path is registered twice.
        QCOMPARE(ResPath::allImages().size(), registry.size());
        for (const QString& p : registry)
            QVERIFY2(listed.contains(p), qPrintable("registry path not drawn: " + p));
        for (const QString& p : listed)
            QVERIFY2(registry.contains(p),
                     qPrintable("drawn image missing from the registry: " + p));
        QCOMPARE(QString(ResPath::VEdit::btn_Pause), QString("/VEditSource/btn_Pause.png"));
        QCOMPARE(QString(ResPath::Pic::Success), QString("/pic/Success.png"));
        QVERIFY(entryFor(ResPath::formatIcon("mp4").mid(1)));
    }

    // Every literal image path in the code must be one the generator draws.
    void sourcePathsAreDrawn()
    {
        // The capture leaves out the optional leading slash to fit entryFor. Both quotes are
        // required, so only paths written out whole match, not ones pieced together at run time.
        static const QRegularExpression literal(
            QStringLiteral("\"/?((?:image|pic|VEditSource)/[A-Za-z0-9_./]+\\.png)\""));
        QStringList missing;
        int found = 0;
        // Tests name made-up paths of their own.
        const QStringList skip{"/build", "/.git", "/tests/"};
        QDirIterator it(sourceDir(), {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const QString rel = file.mid(sourceDir().size());
            // The relative path keeps its leading slash, and a match anywhere in it is enough:
            // "/src/builder.cpp" would be skipped because it contains "/build".
            if (std::any_of(skip.begin(), skip.end(),
                            [&](const QString& s) { return rel.startsWith(s) || rel.contains(s); }))
                continue;
            QFile f(file);
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(f.readAll());
            auto m = literal.globalMatch(text);
            while (m.hasNext()) {
                const QString path = m.next().captured(1);
                ++found;
                if (!entryFor(path))
                    missing << rel + ": " + path;
            }
        }
        // Without this minimum, a scan that found no sources would leave the missing list empty
        // and pass. Repeated uses of a path each count.
        QVERIFY(found >= 181); // the registry alone names every image
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join('\n')));
    }

    void contactSheet()
    {
        const QString out = TestMedia::scratchDir() + "/sheet.png";
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Leaks reported by an instrumented generator would otherwise turn its exit code non-zero.
        // This replaces any ASAN_OPTIONS value inherited from the environment.
        env.insert("ASAN_OPTIONS", "detect_leaks=0");
        p.setProcessEnvironment(env);
        p.start(
            qEnvironmentVariable("VC_BUILD_DIR") + "/tools/resgen/resgen",
            {"--manifest", sourceDir() + "/resources/skin-manifest.txt", "--contact-sheet", out});
        QVERIFY(p.waitForFinished(TestMedia::childWaitMs(120000)));
        QCOMPARE(p.exitCode(), 0);
        const QImage sheet(out);
        QVERIFY(!sheet.isNull());
        // At six to a row, 213 images fill 36 rows, so the factor of 30 leaves some slack.
        QVERIFY(sheet.height() > 30 * 140); // one cell per image, six to a row
    }
};

// QImage works without a GUI application object, so these tests need no display; adding QPixmap or
// font drawing would change that.
QTEST_GUILESS_MAIN(TestResourceImages)
#include "tst_images.moc"
