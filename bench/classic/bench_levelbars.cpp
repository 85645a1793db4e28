// Audio level bars at 400 x 100: one setAudioData plus the paint that follows it, as
// the players do every 50 ms. Prints the time per block, its share of the 50 ms step,
// and the ratio against a reference that draws the same levels as plain rectangles.
//
//   bench_levelbars [blocks]        (QT_QPA_PLATFORM=offscreen works)

#include <AudioDataAttribute.h>
#include <QAudioDataWidget.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QtEndian>

#include <cmath>
#include <cstdio>
#include <vector>

namespace
{

// 50 ms of 44.1 kHz audio as the players hand it over: a WAV header and magnitudes.
std::vector<unsigned char> block(int step)
{
    const int samples = 2205;
    std::vector<unsigned char> data(44 + samples * 2, 0);
    qToLittleEndian<quint32>(quint32(samples * 2), data.data() + 40);
    for (int i = 0; i < samples; ++i) {
        const double v =
            std::fabs(std::sin(i * 0.01 + step * 0.2)) * (0.6 + 0.4 * std::sin(i * 0.003));
        qToLittleEndian<quint16>(quint16(v * 65000), data.data() + 44 + 2 * i);
    }
    return data;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const int blocks = argc > 1 ? std::max(1, atoi(argv[1])) : 2000;
    std::vector<std::vector<unsigned char>> data;
    for (int i = 0; i < 64; ++i)
        data.push_back(block(i));

    AudioDataAttribute attribute;
    QAudioDataWidget bars(nullptr, &attribute);
    bars.resize(400, 100);
    bars.show();
    QImage canvas(400, 100, QImage::Format_ARGB32_Premultiplied);

    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < blocks; ++i) {
        auto& d = data[size_t(i) % data.size()];
        bars.setAudioData(d.data(), int(d.size()), 44100);
        canvas.fill(Qt::black);
        bars.render(&canvas, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    const double widgetUs = timer.nsecsElapsed() / 1000.0 / blocks;

    // Reference: the same reduction, the same blocks as unrounded rectangles.
    std::vector<unsigned> levels(size_t(bars.barCount()));
    std::vector<unsigned short> samples(2205);
    timer.restart();
    for (int i = 0; i < blocks; ++i) {
        auto& d = data[size_t(i) % data.size()];
        for (size_t s = 0; s < samples.size(); ++s)
            samples[s] = qFromLittleEndian<quint16>(d.data() + 44 + 2 * s);
        TransData(samples.data(), int(samples.size() * 16000 / 44100), levels.data(),
                  int(levels.size()), bars.levelCount(), false);
        canvas.fill(Qt::black);
        QPainter p(&canvas);
        for (size_t b = 0; b < levels.size(); ++b)
            for (unsigned j = 0; j < levels[b]; ++j)
                p.fillRect(int(b) * 13, 99 - 3 - int(j) * 5, 11, 3, QColor(255, 132, 65));
    }
    const double referenceUs = timer.nsecsElapsed() / 1000.0 / blocks;

    std::printf("level bars 400x100, %d blocks of 2205 samples\n", blocks);
    std::printf("  setAudioData + paint: %8.1f us per block\n", widgetUs);
    std::printf("  share of the 50 ms step: %.4f\n", widgetUs / 50000.0);
    std::printf("PEER the same levels of the same blocks drawn as plain filled rectangles into "
                "an image of the same 400 x 100 size\n");
    std::printf("  plain rectangles (reference): %8.1f us per block\n", referenceUs);
    std::printf("  ratio to reference: %.2f\n", widgetUs / referenceUs);
    return 0;
}
