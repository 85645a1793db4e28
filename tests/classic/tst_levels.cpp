#include <QAudioDataWidget.h>

#include <QtEndian>
#include <QtTest>

#include <cmath>
#include <vector>

// The audio level bars: blocks reduced to levels, peaks, and what a paint shows.
class TestLevels : public QObject
{
    Q_OBJECT
private slots:
    void geometry();
    void quietBlocks_data();
    void quietBlocks();
    void reduction();
    void peaksFall();
    void blockBounds_data();
    void blockBounds();
    void paintsOncePerBlock();
    void lineMode();
};

// A block as the players deliver it: a WAV header whose size field names `declared`
// bytes, followed by the samples.
static std::vector<unsigned char> block(const std::vector<quint16>& samples, qint64 declared = -1)
{
    std::vector<unsigned char> data(44 + samples.size() * 2, 0);
    qToLittleEndian<quint32>(quint32(declared < 0 ? samples.size() * 2 : declared),
                             data.data() + 40);
    for (size_t i = 0; i < samples.size(); ++i)
        qToLittleEndian<quint16>(samples[i], data.data() + 44 + 2 * i);
    return data;
}

static bool feed(QAudioDataWidget& w, std::vector<unsigned char> data, int sps = 8000)
{
    return w.setAudioData(data.data(), int(data.size()), sps);
}

static AudioDataAttribute players()
{
    return AudioDataAttribute{};
}

void TestLevels::geometry()
{
    AudioDataAttribute a = players();
    QAudioDataWidget w(nullptr, &a);
    w.resize(400, 100);
    w.show();
    QCOMPARE(w.barCount(), 30);
    QCOMPARE(w.levelCount(), 20);
    QVERIFY(!feed(w, block(std::vector<quint16>(3000, 65535))));
    for (int i = 0; i < 30; ++i) {
        QCOMPARE(w.level(i), 19u);
        QCOMPARE(w.peak(i), 93);
    }
    // A resize starts over from zero.
    w.resize(200, 50);
    QCOMPARE(w.barCount(), 15);
    QCOMPARE(w.levelCount(), 10);
    QCOMPARE(w.level(0), 0u);
    QCOMPARE(w.peak(0), 0);
}

void TestLevels::quietBlocks_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QVector<int>>("samples");
    QTest::addColumn<bool>("quiet");
    QTest::newRow("zeros") << 0 << QVector<int>(300, 0) << true;
    QVector<int> lone(300, 0);
    lone[0] = 5; // averages to 0 over its bar's ten samples
    QTest::newRow("one small value") << 0 << lone << true;
    QTest::newRow("loud") << 0 << QVector<int>(300, 4000) << false;
    QVector<int> steady(300, 30000);
    steady[150] = 30010;
    QTest::newRow("line within 10") << 1 << steady << true;
    steady[150] = 30011;
    QTest::newRow("line beyond 10") << 1 << steady << false;
    QTest::newRow("no samples") << 0 << QVector<int>() << true;
}

void TestLevels::quietBlocks()
{
    QFETCH(int, mode);
    QFETCH(QVector<int>, samples);
    QFETCH(bool, quiet);
    AudioDataAttribute a = players();
    a.mode = mode;
    QAudioDataWidget w(nullptr, &a);
    w.resize(400, 100);
    w.show();
    std::vector<quint16> s(samples.begin(), samples.end());
    QCOMPARE(feed(w, block(s)), quiet);
    if (samples.isEmpty())
        QCOMPARE(w.level(0), 0u);
}

void TestLevels::reduction()
{
    // Fewer samples than bars: neighbouring bars repeat the same sample.
    std::vector<unsigned> levels(10);
    const unsigned short few[3] = {0, 32768, 65535};
    QVERIFY(!TransData(few, 3, levels.data(), 10, 20, false));
    QCOMPARE(levels, (std::vector<unsigned>{0, 0, 0, 0, 10, 10, 10, 19, 19, 19}));
    // Mean per slice; without levels the mean itself.
    const unsigned short ramp[4] = {100, 300, 1000, 3000};
    QVERIFY(!TransData(ramp, 4, levels.data(), 2, 0, false));
    QCOMPARE(levels[0], 200u);
    QCOMPARE(levels[1], 2000u);
    QVERIFY(TransData(ramp, 4, levels.data(), 0, 20, false));

    // The sample rate caps how many samples count: at 32000 only the first half.
    AudioDataAttribute a = players();
    QAudioDataWidget w(nullptr, &a);
    w.resize(400, 100);
    w.show();
    std::vector<quint16> halves(600, 0);
    std::fill(halves.begin() + 300, halves.end(), 65535);
    QVERIFY(feed(w, block(halves), 32000));
    QVERIFY(!feed(w, block(halves), 8000));
}

void TestLevels::peaksFall()
{
    AudioDataAttribute a = players();
    QAudioDataWidget w(nullptr, &a);
    w.resize(400, 100);
    w.show();
    feed(w, block(std::vector<quint16>(300, 65535)));
    QCOMPARE(w.peak(0), 93);
    const std::vector<quint16> silence(300, 0);
    QList<int> falls;
    int last = 93;
    for (int k = 0; k < 8; ++k) {
        feed(w, block(silence));
        falls << last - w.peak(0);
        last = w.peak(0);
    }
    QCOMPARE(falls, (QList<int>{0, 0, 1, 2, 3, 4, 6, 8}));

    a.peakGravity = 0;
    QAudioDataWidget linear(nullptr, &a);
    linear.resize(400, 100);
    linear.show();
    feed(linear, block(std::vector<quint16>(300, 65535)));
    feed(linear, block(silence));
    feed(linear, block(silence));
    QCOMPARE(linear.peak(0), 91);
    // A null block clears the peaks at once.
    QVERIFY(linear.setAudioData(nullptr, 0, 8000));
    QCOMPARE(linear.peak(0), 0);
}

// Blocks whose header names more data than they hold, or that are too short to
// hold a header: nothing is read beyond the block.
void TestLevels::blockBounds_data()
{
    QTest::addColumn<int>("samples");
    QTest::addColumn<qint64>("declared");
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("quiet");
    QTest::addColumn<unsigned>("level");
    QTest::newRow("declared too long") << 300 << qint64(0xFFFFFFFF) << -1 << false << 19u;
    QTest::newRow("declared shorter") << 300 << qint64(20) << -1 << false << 19u;
    QTest::newRow("header only") << 0 << qint64(4000) << -1 << true << 0u;
    QTest::newRow("shorter than a header") << 300 << qint64(600) << 20 << true << 0u;
    QTest::newRow("half a sample") << 1 << qint64(3) << 45 << true << 0u;
}

void TestLevels::blockBounds()
{
    QFETCH(int, samples);
    QFETCH(qint64, declared);
    QFETCH(int, length);
    QFETCH(bool, quiet);
    QFETCH(unsigned, level);
    AudioDataAttribute a = players();
    QAudioDataWidget w(nullptr, &a);
    w.resize(400, 100);
    w.show();
    std::vector<unsigned char> data = block(std::vector<quint16>(size_t(samples), 65535), declared);
    if (length >= 0)
        data.resize(size_t(length));
    // A buffer of exactly that size, so that the sanitizer catches a read past it.
    std::vector<unsigned char> exact(data);
    QCOMPARE(w.setAudioData(exact.data(), int(exact.size()), 44100), quiet);
    QCOMPARE(w.level(0), level);
}

void TestLevels::paintsOncePerBlock()
{
    AudioDataAttribute a = players();
    QAudioDataWidget w(nullptr, &a);
    w.resize(400, 100);
    w.show();
    const auto render = [&w] {
        QImage image(w.size(), QImage::Format_ARGB32);
        image.fill(Qt::black);
        w.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    };
    // A sine block: a rising, falling loudness across the bars.
    std::vector<quint16> sine(3000);
    for (size_t i = 0; i < sine.size(); ++i)
        sine[i] = quint16(std::abs(std::sin(double(i) / sine.size() * M_PI)) * 60000);
    feed(w, block(sine));
    const QImage first = render();
    // The middle bar is lit near its bottom and the top rows of the edge bars are not.
    QCOMPARE(first.pixelColor(15 * 13 + 5, 97), QColor(255, 132, 65));
    QCOMPARE(first.pixelColor(5, 20), QColor(Qt::black));
    // Any further paint without data shows only the background.
    QCOMPARE(render().pixelColor(15 * 13 + 5, 97), QColor(Qt::black));
    w.setBackgroundColor(QColor());
    w.setBackgroundColor(QColor(1, 2, 3));
    QCOMPARE(render().pixelColor(15 * 13 + 5, 97), QColor(1, 2, 3));
}

void TestLevels::lineMode()
{
    AudioDataAttribute a = players();
    a.mode = 1;
    QAudioDataWidget w(nullptr, &a);
    w.resize(110, 100);
    w.show();
    // No gaps in line mode: 10 bars of 11 pixels, 33 levels of 3.
    QCOMPARE(w.barCount(), 10);
    QCOMPARE(w.levelCount(), 33);
    feed(w, block(std::vector<quint16>(1000, 32768)));
    QCOMPARE(w.level(3), 16u);
    QImage image(w.size(), QImage::Format_ARGB32);
    image.fill(Qt::black);
    w.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    // The line runs at y = 99 - 3 * 16 = 51.
    QCOMPARE(image.pixelColor(50, 51), QColor(255, 132, 65));
    QCOMPARE(image.pixelColor(50, 20), QColor(Qt::black));
}

QTEST_MAIN(TestLevels)
#include "tst_levels.moc"
