// The shell's screenshot tool on the test's X server: every picture is written, at its
// window's size where that is fixed, and is not blank. On a 192-dpi screen (an X server of
// its own) the windows are drawn at twice the pixels in the same layout.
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

    void doubledOnA192DpiScreen()
    {
        const QString tool = qEnvironmentVariable("VC_BUILD_DIR") + "/bin/appshots";
        const QString at96 = TestMedia::scratchDir("shots96");
        const QString at192 = TestMedia::scratchDir("shots192");
        const QStringList names{"main-rows", "close-choice", "about"};
        TestMedia::RunResult r = TestMedia::run(tool, QStringList{"--out", at96} + names, 240000);
        QVERIFY2(r.exitCode == 0, r.err.constData());
        r = TestMedia::run("xvfb-run",
                           QStringList{"-a", "-s", "-screen 0 1920x1080x24 -dpi 192 -nolisten tcp",
                                       tool, "--out", at192} +
                               names,
                           240000);
        QVERIFY2(r.exitCode == 0, r.err.constData());
        for (const QString& name : names) {
            const QImage one(at96 + "/" + name + ".png");
            const QImage two(at192 + "/" + name + ".png");
            QVERIFY2(!one.isNull() && !two.isNull(), qPrintable(name));
            QCOMPARE(two.size(), one.size() * 2);
            // The same layout: brought back to the first size, the pictures nearly agree
            // (text is drawn at each size, so it differs a little).
            const QImage back =
                two.scaled(one.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                    .convertToFormat(QImage::Format_ARGB32);
            const QImage ref = one.convertToFormat(QImage::Format_ARGB32);
            double diff = 0;
            for (int y = 0; y < ref.height(); ++y)
                for (int x = 0; x < ref.width(); ++x) {
                    const QRgb a = ref.pixel(x, y), b = back.pixel(x, y);
                    diff += qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) +
                            qAbs(qBlue(a) - qBlue(b));
                }
            diff /= 3.0 * ref.width() * ref.height();
            QVERIFY2(diff < 12, qPrintable(QString("%1: %2").arg(name).arg(diff)));
        }
    }
};

QTEST_MAIN(TestAppShots)
#include "tst_appshots.moc"
