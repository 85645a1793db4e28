// The shipped effect, frame and sound-effect packages and the language list, read the
// way the package managers read them (Qt's DOM reader, folders in case-blind name order).
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QImage>
#include <QtTest>

namespace
{

// With VC_BUILD_DIR unset the path becomes "/Resources" at the file system root. The tests do not
// skip in that case but look for the packages there.
QString packagesResourcesDir()
{
    return qEnvironmentVariable("VC_BUILD_DIR") + "/Resources";
}

// Parses one XML file and returns its root. A file that cannot be opened or parsed gives a null
// element, whose attributes all read as empty, so callers test isNull() first to tell a bad file
// from a missing attribute.
QDomElement rootOf(const QString& file)
{
    QFile f(file);
    QDomDocument doc;
    if (!f.open(QIODevice::ReadOnly) || !doc.setContent(&f))
        return {};
    return doc.documentElement();
}

// The sort decides which package counts as first and the order in which names are compared, so the
// number in a folder name such as "03_Vignette" fixes its place in the list.
QStringList packageFolders(const QString& folder)
{
    return QDir(packagesResourcesDir() + "/" + folder)
        .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
}

} // namespace

class TestResourcePackages : public QObject
{
    Q_OBJECT

private slots:
    void packagesAreComplete_data()
    {
        // Each row gives the Name attributes in folder order, not the folder names. Adding,
        // renaming or reordering a package means changing its row.
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("video effects")
            << "VideoEffects" << QStringList{"None", "Old Film", "Leak", "Vignette", "Snow"};
        QTest::newRow("frames") << "VideoFrames"
                                << QStringList{"None", "Border", "Rounded", "Film"};
        QTest::newRow("sound effects")
            << "AudioEffects"
            << QStringList{"None", "Bass", "Treble", "Vocal", "Radio", "High", "Low"};
    }
    void packagesAreComplete()
    {
        QFETCH(QString, folder);
        QFETCH(QStringList, names);
        const QStringList folders = packageFolders(folder);
        // Filled in folder order and compared as a whole at the end, so a missing, extra or
        // misplaced package fails even when each one is valid by itself.
        QStringList found;
        for (int i = 0; i < folders.size(); ++i) {
            const QString dir = packagesResourcesDir() + "/" + folder + "/" + folders[i];
            // Every file whose path holds "config.xml" is read as a package.
            QCOMPARE(QDir(dir).entryList({"*config.xml*"}, QDir::Files), QStringList{"config.xml"});
            const QDomElement root = rootOf(dir + "/config.xml");
            QVERIFY2(!root.isNull(), qPrintable(dir));
            const QString name = root.attribute("Name");
            found << name;
            QVERIFY2(name.size() <= 8, qPrintable(name)); // fits the 56-wide label
            // A missing or unreadable thumbnail loads as a null image of size 0x0 and fails the
            // size check.
            const QImage thumb(dir + "/" + root.attribute("Thumbnail"));
            QCOMPARE(thumb.size(), QSize(100, 100));
            const QDomElement frames = root.firstChildElement("FrameInfo");
            const QDomElement eq = root.firstChildElement("EQ");
            const QDomElement rate = root.firstChildElement("Rate");
            if (i == 0) {
                // Shown selected after a reset while nothing is applied.
                QVERIFY(frames.isNull() && eq.isNull() && rate.isNull());
                continue;
            }
            if (folder == "AudioEffects") {
                QVERIFY(frames.isNull());
                // A sound effect needs an equaliser or a positive rate. A missing Rate element
                // reads as 0 here.
                QVERIFY(!eq.isNull() || rate.attribute("Value").toInt() > 0);
                // Frequencies must rise strictly. Starting from 0 also rejects a first point whose
                // "hz" is missing or not a number, since that reads as 0.
                double last = 0;
                // Every child node counts, comments included: only points may be inside.
                for (QDomNode n = eq.firstChild(); !n.isNull(); n = n.nextSibling()) {
                    QVERIFY(n.isElement());
                    const double hz = n.toElement().attribute("hz").toDouble();
                    QVERIFY(hz > last);
                    last = hz;
                    QVERIFY(qAbs(n.toElement().attribute("db").toDouble()) <= 12);
                }
                continue;
            }
            QVERIFY(eq.isNull() && rate.isNull());
            // Width to height of each picture in document order: 16:9 must come first (about
            // 1.778), then 4:3 (about 1.333).
            QList<double> ratios;
            for (QDomNode n = frames.firstChild(); !n.isNull(); n = n.nextSibling()) {
                QVERIFY(n.isElement());
                const QDomElement item = n.toElement();
                const QImage pic(dir + "/" + item.attribute("FileName"));
                // The crop is computed from the declared size, so it must be the file's.
                QCOMPARE(pic.size(),
                         QSize(item.attribute("Width").toInt(), item.attribute("Height").toInt()));
                // A null image reports no alpha channel, so a picture that failed to load stops
                // here, before its zero height is used as a divisor below.
                QVERIFY(pic.hasAlphaChannel());
                const int type = item.attribute("Type").toInt();
                QVERIFY(type >= 0 && type <= 2);
                ratios << double(pic.width()) / pic.height();
            }
            // Checked before the indexing below. A package without FrameInfo has no children to
            // walk, leaves the list empty and fails here.
            QCOMPARE(ratios.size(), 2);
            QVERIFY(qAbs(ratios[0] - 16.0 / 9) < 0.01 && qAbs(ratios[1] - 4.0 / 3) < 0.01);
        }
        QCOMPARE(found, names);
    }

    // Overlays drawn over the whole picture: what must stay see-through, and what must not.
    void overlaysCoverWhatTheyShould_data()
    {
        QTest::addColumn<QString>("file");
        // Positions are shares rather than pixels, so a row stays valid when a picture is redrawn
        // at another size.
        QTest::addColumn<QPointF>("at"); // share of width and height
        QTest::addColumn<bool>("clear");
        QTest::newRow("vignette centre")
            << "VideoEffects/03_Vignette/vignette_169.png" << QPointF(0.5, 0.5) << true;
        QTest::newRow("vignette corner")
            << "VideoEffects/03_Vignette/vignette_169.png" << QPointF(0.0, 0.0) << false;
        QTest::newRow("border centre")
            << "VideoFrames/01_Border/border_43.png" << QPointF(0.5, 0.5) << true;
        QTest::newRow("border edge")
            << "VideoFrames/01_Border/border_43.png" << QPointF(0.5, 0.005) << false;
        QTest::newRow("rounded centre")
            << "VideoFrames/02_Rounded/rounded_169.png" << QPointF(0.5, 0.5) << true;
        QTest::newRow("rounded corner")
            << "VideoFrames/02_Rounded/rounded_169.png" << QPointF(0.0, 0.0) << false;
        QTest::newRow("film centre")
            << "VideoFrames/03_Film/film_169.png" << QPointF(0.5, 0.5) << true;
        QTest::newRow("film strip")
            << "VideoFrames/03_Film/film_43.png" << QPointF(0.01, 0.5) << false;
    }
    void overlaysCoverWhatTheyShould()
    {
        QFETCH(QString, file);
        QFETCH(QPointF, at);
        QFETCH(bool, clear);
        const QImage img =
            QImage(packagesResourcesDir() + "/" + file).convertToFormat(QImage::Format_ARGB32);
        QVERIFY(!img.isNull());
        // The clamp keeps a share of 1.0 inside the picture: at width 1280 it would give column
        // 1280, one past the last. A share of 0.005 at height 720 gives row 3.
        const QPoint px(qMin(img.width() - 1, int(at.x() * img.width())),
                        qMin(img.height() - 1, int(at.y() * img.height())));
        // "Clear" means an alpha of exactly 0. Any other alpha, however faint, counts as covered.
        QCOMPARE(qAlpha(img.pixel(px)) == 0, clear);
    }

    void languageList()
    {
        const QDomElement root = rootOf(packagesResourcesDir() + "/Language/Language.xml");
        QVERIFY(!root.isNull());
        const QDomNodeList children = root.childNodes();
        // Comments are child nodes too, so even a comment beside the single entry would fail this
        // count.
        QCOMPARE(children.size(), 1);
        const QDomElement english = children.at(0).toElement();
        QCOMPARE(english.attribute("Language_Name"), QString("English"));
        QCOMPARE(english.attribute("Language_File"), QString("English.qm"));
        QCOMPARE(english.attribute("Language_Type"), QString("English"));
    }
};

// No GUI application is needed: QImage and the DOM reader work with the core application alone.
QTEST_GUILESS_MAIN(TestResourcePackages)
#include "tst_packages.moc"
