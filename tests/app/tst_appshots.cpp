// The shell's screenshot tool on the test's X server: every picture is written, at its
// window's size where that is fixed, and is not blank.
#include "TestMedia.h"

#include <QImage>
#include <QSet>
#include <QtTest>

class TestAppShots : public QObject
{
    Q_OBJECT
private slots:
    void writesEveryPicture()
    {
        const QString dir = TestMedia::scratchDir("shots");
        const TestMedia::RunResult r =
            TestMedia::run(qEnvironmentVariable("VC_BUILD_DIR") + "/bin/appshots", {"--out", dir});
        QVERIFY2(r.exitCode == 0, r.err.constData());
        const QList<QPair<QString, QSize>> expected{
            {"main-empty", {918, 648}},      {"main-rows", {918, 648}},
            {"main-converting", {918, 648}}, {"close-choice", {325, 170}},
            {"about", {400, 250}},           {"preferences-general", {}},
            {"preferences-convert", {}},     {"link-message", {}}};
        for (const auto& e : expected) {
            const QImage image(dir + "/" + e.first + ".png");
            QVERIFY2(!image.isNull(), qPrintable(e.first));
            if (e.second.isValid())
                QCOMPARE(image.size() / image.devicePixelRatio(), e.second);
            QSet<QRgb> colours;
            for (int y = 0; y < image.height(); y += 7)
                for (int x = 0; x < image.width(); x += 7)
                    colours.insert(image.pixel(x, y));
            QVERIFY2(colours.size() > 20, qPrintable(e.first));
        }
    }
};

QTEST_MAIN(TestAppShots)
#include "tst_appshots.moc"
