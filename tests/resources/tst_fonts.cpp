// The families the windows name are found: "Tahoma" from the shipped font files,
// "Helvetica Neue" through a substitute.
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QtTest>

#include "AppFonts.h"

namespace
{

QString fontsResourcesDir()
{
    return qEnvironmentVariable("VC_BUILD_DIR") + "/Resources";
}

bool tahomaKnown()
{
    return QFontDatabase().families().contains("Tahoma", Qt::CaseInsensitive);
}

} // namespace

class TestResourceFonts : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { QFontDatabase::removeAllApplicationFonts(); }

    void tahomaFromResources()
    {
        QVERIFY(QFile::exists(fontsResourcesDir() + "/fonts/tahoma.ttf"));
        QVERIFY(AppFonts::install(fontsResourcesDir()) >= 2);
        QVERIFY(tahomaKnown());
        QFont f(QStringLiteral("Tahoma"));
        f.setPixelSize(15);
        QCOMPARE(QFontInfo(f).family(), QStringLiteral("Tahoma"));
        QVERIFY(QFontInfo(f).exactMatch());
        f.setBold(true);
        QVERIFY(QFontInfo(f).bold());
        QVERIFY(QFontDatabase().styles("Tahoma").size() >= 2);
        // Text widths drive elision and button sizes: a real face gives real metrics.
        QVERIFY(QFontMetrics(f).horizontalAdvance(QStringLiteral("Convert")) > 30);
    }

    // Without the Resources copy (a bare build tree) the system's file is used.
    void tahomaFromSystemFolder()
    {
        if (!QFile::exists("/usr/share/wine/fonts/tahoma.ttf"))
            QSKIP("no system copy of tahoma.ttf");
        AppFonts::install(QStringLiteral("/nonexistent"));
        QVERIFY(tahomaKnown());
        QCOMPARE(QFontInfo(QFont(QStringLiteral("Tahoma"))).family(), QStringLiteral("Tahoma"));
    }

    void helveticaNeueHasASubstitute()
    {
        AppFonts::install(fontsResourcesDir());
        const QStringList subs = QFont::substitutes(QStringLiteral("helvetica neue"));
        QVERIFY(!subs.isEmpty());
        const QString used = QFontInfo(QFont(QStringLiteral("helvetica neue"))).family();
        QVERIFY2(subs.contains(used, Qt::CaseInsensitive), qPrintable(used));
    }
};

QTEST_MAIN(TestResourceFonts)
#include "tst_fonts.moc"
