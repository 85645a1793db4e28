#include "KitTestImages.h"
#include "QProgressIndicator.h"

#include <QAbstractEventDispatcher>
#include <QtTest>

namespace
{

using KitTestImages::snap;

int alphaAt(const QImage& img, int x, int y)
{
    return qAlpha(img.pixel(x, y));
}

} // namespace

class TestBusyIndicator : public QObject
{
    Q_OBJECT
private slots:
    void sizeHints()
    {
        QProgressIndicator w;
        QCOMPARE(w.sizeHint(), QSize(20, 20));
        QCOMPARE(w.heightForWidth(33), 33);
        QCOMPARE(w.animationDelay(), 40);
        QCOMPARE(w.focusPolicy(), Qt::NoFocus);
        QVERIFY(!w.isAnimated());
    }

    void stoppedPaintsNothingUnlessDisplayed()
    {
        QProgressIndicator w;
        w.resize(20, 20);
        w.setColor(Qt::white);
        const QImage hidden = snap(w);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                QCOMPARE(alphaAt(hidden, x, y), 0);
        w.setDisplayedWhenStopped(true);
        QCOMPARE(alphaAt(snap(w), 9, 2), 255);
    }

    // Spoke 0 points straight up from the centre ((w - 1) / 2, (h - 1) / 2); its
    // extent follows the radii and widths of the wheel.
    void spokeGeometry_data()
    {
        QTest::addColumn<int>("side");
        QTest::addColumn<int>("policy");
        QTest::addColumn<QList<QPoint>>("filled");
        QTest::addColumn<QList<QPoint>>("empty");
        // 20: R 9, r 4, l 5, capsule width 1 at x 9, rows 0..4
        QTest::newRow("capsule 20")
            << 20 << int(QProgressIndicator::CapsuleSpokes) << QList<QPoint>{{9, 0}, {9, 2}, {9, 4}}
            << QList<QPoint>{{9, 6}, {11, 2}, {9, 9}};
        // 40: the 0.23 factor gives width 2 at x 18..19, rows 0..9 (R 19, r 9)
        QTest::newRow("capsule 40") << 40 << int(QProgressIndicator::CapsuleSpokes)
                                    << QList<QPoint>{{18, 1}, {19, 5}, {19, 8}}
                                    << QList<QPoint>{{21, 5}, {19, 12}, {16, 5}};
        // 20 with dots: a 3 x 3 dot from (9, 0) at full opacity
        QTest::newRow("dots 20") << 20 << int(QProgressIndicator::DotSpokes)
                                 << QList<QPoint>{{10, 1}}
                                 << QList<QPoint>{{10, 4}, {9, 6}, {13, 1}};
    }
    void spokeGeometry()
    {
        QFETCH(int, side);
        QFETCH(int, policy);
        QFETCH(QList<QPoint>, filled);
        QFETCH(QList<QPoint>, empty);
        QProgressIndicator w;
        w.resize(side, side);
        w.setColor(QColor(255, 132, 65));
        w.setIndicatorPolicy(QProgressIndicator::IndicatorPolicy(policy));
        w.setDisplayedWhenStopped(true);
        const QImage img = snap(w);
        for (const QPoint& p : filled)
            QVERIFY2(alphaAt(img, p.x(), p.y()) > 200,
                     qPrintable(QString("filled %1,%2").arg(p.x()).arg(p.y())));
        for (const QPoint& p : empty)
            QVERIFY2(alphaAt(img, p.x(), p.y()) < 60,
                     qPrintable(QString("empty %1,%2").arg(p.x()).arg(p.y())));
    }

    // The wheel turns while animated, a second start restarts it at 0 without a
    // second timer, and a stop freezes it.
    void startRestartsAndStopFreezes()
    {
        QProgressIndicator w;
        w.resize(40, 40);
        w.setDisplayedWhenStopped(true);
        const QImage atZero = snap(w);
        w.setAnimationDelay(10);
        w.startAnimation();
        w.startAnimation();
        QVERIFY(w.isAnimated());
        QCOMPARE(QAbstractEventDispatcher::instance()->registeredTimers(&w).size(), 1);
        QTRY_VERIFY(snap(w) != atZero);
        w.startAnimation();
        QCOMPARE(snap(w), atZero);
        w.setAnimationDelay(15);
        QVERIFY(w.isAnimated());
        QTRY_VERIFY(snap(w) != atZero);
        w.stopAnimation();
        QVERIFY(!w.isAnimated());
        const QImage frozen = snap(w);
        // What turns the wheel is its timer: stopped, none is left to fire.
        QVERIFY(QAbstractEventDispatcher::instance()->registeredTimers(&w).isEmpty());
        QCoreApplication::processEvents();
        QCOMPARE(snap(w), frozen);
    }
};

QTEST_MAIN(TestBusyIndicator)
#include "tst_busyindicator.moc"
