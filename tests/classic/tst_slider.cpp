/*
 * Checks the slider widget from outside: its size after images load, the position and percent it
 * derives from a value, its answers to mouse events, and the pixels it draws. Images are generated
 * once into a temporary folder by the set-up, which Qt Test runs before the tests, at two image
 * pixels per logical pixel. Each test then builds its own slider from those paths, so no slider
 * state passes between tests. Mouse events are synthetic and delivered synchronously, and drawing
 * is rendered into an image, so no window has to be shown.
 */
#include "../kit/KitTestImages.h"

#include <QSliderCtrlBtn.h>
#include <qSliderCtrl.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using KitTestImages::near;

// The value slider: values, mouse, knob and the three-slice drawing.
class TestSlider : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void heights_data();
    void heights();
    void values_data();
    void values();
    void emptyTrack();
    void mouse();
    void knob();
    void threeSlices_data();
    void threeSlices();
    void percentText();

private:
    // Deleted with its contents when the test object goes, so the image paths below stay valid
    // through all the tests.
    QTemporaryDir m_dir;
    QString m_track;
    QString m_fill;
    QString m_knob;
};

void TestSlider::initTestCase()
{
    // Track: grey, 200 x 8 logical. Fill: 100 x 8 logical, 7-pixel caps red (left) and
    // blue (right), a green middle.
    m_track =
        KitTestImages::save(KitTestImages::filled(400, 16, Qt::gray), m_dir.filePath("track.png"));
    QImage fill(200, 16, QImage::Format_ARGB32);
    fill.fill(Qt::green);
    QPainter p(&fill);
    p.fillRect(0, 0, 14, 16, Qt::red);
    // The right cap starts at 200 - 14 = 186; 14 image pixels are 7 logical ones.
    p.fillRect(186, 0, 14, 16, Qt::blue);
    // The painter must let go of the image before it is saved.
    p.end();
    m_fill = KitTestImages::save(fill, m_dir.filePath("fill.png"));
    m_knob = KitTestImages::save(
        KitTestImages::sprite(20, 20, {Qt::white, Qt::yellow, Qt::cyan, Qt::black}),
        m_dir.filePath("knob.png"));
}

void TestSlider::heights_data()
{
    QTest::addColumn<int>("pixelHeight");
    QTest::addColumn<int>("height");
    QTest::newRow("under 42") << 40 << 20;
    QTest::newRow("44") << 44 << 22;
    // Half of 16 would be 8, but the slider keeps a height of 20; 44 gives its plain half, 22.
    QTest::newRow("thin") << 16 << 20;
}

void TestSlider::heights()
{
    QFETCH(int, pixelHeight);
    QFETCH(int, height);
    qSliderCtrl slider;
    // The pixel height is part of the name, so each row loads a file of its own.
    const QString path = KitTestImages::save(KitTestImages::filled(300, pixelHeight, Qt::gray),
                                             m_dir.filePath(QString("t%1.png").arg(pixelHeight)));
    QVERIFY(slider.setBottomImage(path));
    QCOMPARE(slider.size(), QSize(150, height));
    // A failed load must report false and leave the size from the earlier image alone.
    QVERIFY(!slider.setBottomImage(m_dir.filePath("missing.png")));
    QCOMPARE(slider.size(), QSize(150, height));
}

void TestSlider::values_data()
{
    QTest::addColumn<qint64>("min");
    QTest::addColumn<qint64>("max");
    QTest::addColumn<float>("value");
    QTest::addColumn<float>("position");
    QTest::addColumn<float>("percent");
    QTest::newRow("above the maximum") << qint64(0) << qint64(100) << 150.f << 200.f << 100.f;
    QTest::newRow("at the minimum") << qint64(0) << qint64(100) << 0.f << 0.f << 0.f;
    QTest::newRow("half") << qint64(0) << qint64(100) << 50.f << 100.f << 50.f;
    // Position counts from the minimum, percent from zero: (100 - 50) / 100 of the 200-pixel track
    // is 100, while 100 / 150 is about 66.7 percent.
    QTest::newRow("range 50 to 150")
        << qint64(50) << qint64(150) << 100.f << 100.f << float(100.0 * 100 / 150);
    // Percent divides by the maximum, so a maximum of 0 has to give 0; the position is still (-50
    // + 100) / 100 * 200 = 100.
    QTest::newRow("maximum 0, negative range")
        << qint64(-100) << qint64(0) << -50.f << 100.f << 0.f;
    // With no span to divide by, the slider counts as full.
    QTest::newRow("empty range") << qint64(5) << qint64(5) << 5.f << 200.f << 100.f;
}

void TestSlider::values()
{
    QFETCH(qint64, min);
    QFETCH(qint64, max);
    QFETCH(float, value);
    QFETCH(float, position);
    QFETCH(float, percent);
    qSliderCtrl slider;
    slider.setBottomImage(m_track);
    slider.setTopImage(m_fill);
    slider.setValueRange(min, max);
    QSignalSpy spy(&slider, &qSliderCtrl::sendProgressValue);
    slider.setValue(value);
    QCOMPARE(slider.position(), position);
    QCOMPARE(slider.percent(), percent);
    // The track is 200 long, so half the position is the filled share in percent, whatever the
    // value range.
    QCOMPARE(slider.getValue(), position / 2);
    // Setting a value from code stays silent; the signal reports mouse input.
    QCOMPARE(spy.count(), 0);
}

void TestSlider::emptyTrack()
{
    // No width: nothing to divide by.
    qSliderCtrl slider;
    slider.resize(0, 20);
    slider.setValue(50);
    QCOMPARE(slider.getValue(), 0.f);
    QSignalSpy spy(&slider, &qSliderCtrl::sendProgressValue);
    QMouseEvent move(QEvent::MouseMove, QPointF(0, 5), slider.mapToGlobal(QPoint(0, 5)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&slider, &move);
    // The move is still reported, with 0 and not the NaN that 0 / 0 would give.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toDouble(), 0.0);
}

// Sends an event at a fixed height of 5. A move carries no changed button, only the held ones, as
// Qt itself delivers it.
static void sendToSlider(QWidget& w, QEvent::Type type, int x,
                         Qt::MouseButtons held = Qt::LeftButton)
{
    const QPoint local(x, 5);
    QMouseEvent e(type, QPointF(local), QPointF(w.mapToGlobal(local)),
                  type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &e);
}

void TestSlider::mouse()
{
    qSliderCtrl slider;
    slider.setBottomImage(m_track);
    slider.setTopImage(m_fill);
    QVERIFY(slider.setBtnImage(m_knob));
    // The knob (10 wide) widens the slider so the track keeps its length.
    QCOMPARE(slider.width(), 210);
    // Centred in the slider's height: (20 - 10) / 2 = 5.
    QCOMPARE(slider.knob()->pos(), QPoint(0, 5));
    QSignalSpy spy(&slider, &qSliderCtrl::sendProgressValue);
    // Within half a knob of either end a press does nothing.
    sendToSlider(slider, QEvent::MouseButtonPress, 4);
    // The knob's centre travels from 5 to 205, so 4 and 206 both lie just outside.
    sendToSlider(slider, QEvent::MouseButtonPress, 206);
    QCOMPARE(spy.count(), 0);
    // Half a knob is taken off: 105 - 5 = 100, which is also the knob's left edge, and 100 / 200
    // is reported as 0.5.
    sendToSlider(slider, QEvent::MouseButtonPress, 105);
    QCOMPARE(slider.position(), 100.f);
    QCOMPARE(slider.knob()->pos().x(), 100);
    QCOMPARE(slider.knob()->state(), 2);
    QCOMPARE(spy.last().at(0).toDouble(), 0.5);
    // A drag clamps to either end.
    sendToSlider(slider, QEvent::MouseMove, -40);
    QCOMPARE(slider.position(), 0.f);
    sendToSlider(slider, QEvent::MouseMove, 400);
    QCOMPARE(slider.position(), 200.f);
    QCOMPARE(spy.last().at(0).toDouble(), 1.0);
    // On a release the held buttons no longer include the one let go.
    sendToSlider(slider, QEvent::MouseButtonRelease, 400, Qt::NoButton);
    QCOMPARE(slider.knob()->state(), 0);

    // Mouse input off: nothing changes.
    slider.setEnabledPull(false);
    spy.clear();
    sendToSlider(slider, QEvent::MouseButtonPress, 50);
    sendToSlider(slider, QEvent::MouseMove, 60);
    QCOMPARE(slider.position(), 200.f);
    QCOMPARE(spy.count(), 0);
}

void TestSlider::knob()
{
    QWidget window;
    auto* slider = new qSliderCtrl(&window);
    slider->move(20, 20);
    slider->setBottomImage(m_track);
    slider->setTopImage(m_fill);
    slider->setBtnImage(m_knob);
    QSliderCtrlBtn* knob = slider->knob();
    QSignalSpy down(knob, &QSliderCtrlBtn::mouseDown);
    QSignalSpy spy(slider, &qSliderCtrl::sendProgressValue);
    // Points are in the knob's own coordinates and the knob moves between events, so the global
    // point is worked out anew at each call.
    const auto knobEvent = [knob](QEvent::Type type, QPoint local, Qt::MouseButtons held) {
        QMouseEvent e(type, QPointF(local), QPointF(knob->mapToGlobal(local)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(knob, &e);
    };
    knobEvent(QEvent::MouseButtonPress, QPoint(3, 4), Qt::LeftButton);
    QCOMPARE(down.count(), 1);
    // The second argument is the x of the press inside the knob, the grab offset used by the drags
    // below.
    QCOMPARE(down.at(0).at(1).toInt(), 3);
    QCOMPARE(knob->state(), 2);
    // Dragged by 60: its left edge follows the cursor less the grab offset.
    knobEvent(QEvent::MouseMove, QPoint(63, 4), Qt::LeftButton);
    QCOMPARE(slider->position(), 60.f);
    QCOMPARE(knob->x(), 60);
    // Less than half a knob from the left snaps to 0; beyond the right end, to L.
    knobEvent(QEvent::MouseMove, QPoint(3 - 56, 4), Qt::LeftButton);
    QCOMPARE(slider->position(), 0.f);
    knobEvent(QEvent::MouseMove, QPoint(500, 4), Qt::LeftButton);
    QCOMPARE(slider->position(), 200.f);
    knobEvent(QEvent::MouseButtonRelease, QPoint(3, 4), Qt::NoButton);
    QCOMPARE(knob->state(), 0);
    // Mouse input off: the knob's reports change nothing, its frame still follows.
    slider->setEnabledPull(false);
    spy.clear();
    knobEvent(QEvent::MouseButtonPress, QPoint(3, 4), Qt::LeftButton);
    // With input on, this would give 200 - 100 - 3 = 97.
    knobEvent(QEvent::MouseMove, QPoint(-100, 4), Qt::LeftButton);
    QCOMPARE(knob->state(), 2);
    QCOMPARE(slider->position(), 200.f);
    QCOMPARE(spy.count(), 0);

    slider->setBtnHide();
    // The window is never shown, so isVisible() would be false even without the call.
    QVERIFY(knob->isHidden());
}

// The filled part in three slices with 7-pixel caps, by how far it reaches.
void TestSlider::threeSlices_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<QVector<int>>("xs");
    QTest::addColumn<QVector<QColor>>("colours");
    // Track 200 long: value v% reaches p = 2v pixels.
    QTest::newRow("p = 5, left cap start")
        << 2.5f << QVector<int>{2, 7} << QVector<QColor>{Qt::red, Qt::gray};
    // 12 is less than two caps (14): the left cap keeps its 7 pixels and the right one gets the
    // remaining 5.
    QTest::newRow("p = 12, cap and right cap end")
        << 6.f << QVector<int>{3, 9, 14} << QVector<QColor>{Qt::red, Qt::blue, Qt::gray};
    // The right cap covers 53 to 60; the 46 pixels between the caps fit in the fill's own middle
    // of 86.
    QTest::newRow("p = 60, middle revealed")
        << 30.f << QVector<int>{3, 30, 56, 65}
        << QVector<QColor>{Qt::red, Qt::green, Qt::blue, Qt::gray};
    // The middle has to cover 180 - 14 = 166 pixels, more than its own 86.
    QTest::newRow("p = 180, middle stretched")
        << 90.f << QVector<int>{3, 120, 176, 185}
        << QVector<QColor>{Qt::red, Qt::green, Qt::blue, Qt::gray};
}

void TestSlider::threeSlices()
{
    QFETCH(float, value);
    QFETCH(QVector<int>, xs);
    QFETCH(QVector<QColor>, colours);
    qSliderCtrl slider;
    slider.setBottomImage(m_track);
    slider.setTopImage(m_fill);
    slider.setCircle(true);
    // Must match the caps painted into the fill image, or the sampled colours shift.
    slider.setCircleLenght(7);
    slider.setEnabledPull(false);
    slider.setValue(value);
    QImage image(slider.size(), QImage::Format_ARGB32);
    // A new QImage holds undefined pixels until it is filled.
    image.fill(Qt::transparent);
    slider.render(&image);
    for (int i = 0; i < xs.size(); ++i)
        QVERIFY2(
            near(image.pixelColor(xs[i], 10), colours[i], 12),
            qPrintable(QString("x %1: %2").arg(xs[i]).arg(image.pixelColor(xs[i], 10).name())));
}

void TestSlider::percentText()
{
    qSliderCtrl slider;
    slider.setBottomImage(m_track);
    slider.setTopImage(m_fill);
    slider.setValue(42.5f);
    QCOMPARE(slider.percent(), 42.5f);
    slider.SetVerticalMode(true);
    // Loading the track sized the slider to 200 x 20, so the upright shape is set by hand.
    slider.resize(20, 100);
    slider.setValue(100);
    QImage image(slider.size(), QImage::Format_ARGB32);
    image.fill(Qt::black);
    slider.render(&image);
    // At the maximum the fill reaches the whole length, so the middle and a point near the top
    // look alike.
    QCOMPARE(image.pixelColor(10, 50).red(), image.pixelColor(10, 5).red());
    slider.setValue(0);
    slider.render(&image);
    QVERIFY(image.pixelColor(10, 50).red() < 206);
}

// Supplies main() with the application object that widgets need; the moc include has to follow
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestSlider)
#include "tst_slider.moc"
