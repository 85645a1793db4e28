/*
 * Turns blocks of audio magnitudes into bar levels and paints them. setAudioData() reads a block,
 * has TransData() average it into m_levels, moves the peak caps and sets m_bNewData; paintEvent()
 * draws the bars and clears that flag. The array lengths follow the widget's size, so
 * resizeChange() rebuilds them on each resize and show, which also resets levels and peaks to 0.
 */
#include "QAudioDataWidget.h"

#include <QBaseImageDraw.h>

#include <QPainter>
#include <QPainterPath>
#include <QtEndian>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace
{

const int kHeaderSize = 44;
const int kSizeOffset = 40;

} // namespace

bool TransData(const unsigned short* s, int count, unsigned* levels, int barCount, int levelCount,
               bool lineMode)
{
    bool quiet = true;
    if (barCount <= 0)
        return quiet;
    const long long S = std::max(count, 0);
    for (int i = 0; i < barCount; ++i) {
        long long v = 0;
        if (S > 0) {
            // Neighbouring bars share their boundary, so no sample is counted twice or left out
            // when there are enough of them: 10 samples on 4 bars give the ranges 0-2, 2-5, 5-7
            // and 7-10, ends excluded. The long long product keeps i * S from overflowing.
            const long long start = i * S / barCount;
            const long long end = std::min((i + 1) * S / barCount, S);
            if (end > start) {
                long long sum = 0;
                for (long long j = start; j < end; ++j) {
                    sum += s[j];
                    if (lineMode && std::abs(int(s[j]) - int(s[0])) > 10)
                        quiet = false;
                }
                v = sum / (end - start);
            } else {
                // With fewer samples than bars some ranges are empty, and the bar takes the sample
                // at its start: 2 samples on 4 bars give s[0], s[0], s[1], s[1].
                v = s[start];
                if (lineMode && std::abs(int(s[start]) - int(s[0])) > 10)
                    quiet = false;
            }
        }
        if (!lineMode && v > 0)
            quiet = false;
        // Scales a 16-bit average to the number of levels: with 20 levels, 32768 gives 10 and
        // 65535 gives 19, so the result stays below levelCount.
        levels[i] = levelCount > 0 ? unsigned((v * levelCount) >> 16) : unsigned(v);
    }
    return quiet;
}

// The attributes are copied, so `a` must be non-null but is not kept. Line mode has no gaps, as
// its points lie exactly one bar width apart.
QAudioDataWidget::QAudioDataWidget(QWidget* parent, AudioDataAttribute* a)
    : QWidget(parent), m_barWidth(a->barWidth), m_blockHeight(a->blockHeight),
      m_gapX(a->mode == 1 ? 0 : a->gapX), m_gapY(a->mode == 1 ? 0 : a->gapY),
      m_bShowPeaks(a->showPeaks), m_peakGravity(a->peakGravity), m_cornerRadius(a->cornerRadius),
      m_barColor(a->barColor), m_peakColor(a->peakColor), m_mode(a->mode)
{
}

QAudioDataWidget::~QAudioDataWidget()
{
    freeArrays();
    delete m_logo;
}

unsigned QAudioDataWidget::level(int bar) const
{
    return bar >= 0 && bar < m_barCount ? m_levels[bar] : 0;
}

int QAudioDataWidget::peak(int bar) const
{
    return m_peaks && bar >= 0 && bar < m_barCount ? m_peaks[bar] : 0;
}

void QAudioDataWidget::setAudioLogo(QString path)
{
    QPixmap pixmap(path);
    // An unreadable path gives a null pixmap, which paintEvent() skips, so it removes the logo.
    pixmap.setDevicePixelRatio(2);
    delete m_logo;
    m_logo = new QPixmap(pixmap);
}

void QAudioDataWidget::setBackgroundColor(QColor color)
{
    if (color.isValid())
        m_bgColor = color;
}

void QAudioDataWidget::refreshTimer() {}

void QAudioDataWidget::freeArrays()
{
    delete[] m_levels;
    delete[] m_peaks;
    delete[] m_peakSpeed;
    // Null pointers make a second call harmless and tell setAudioData() to allocate again.
    m_levels = nullptr;
    m_peaks = m_peakSpeed = nullptr;
}

void QAudioDataWidget::resizeChange()
{
    freeArrays();
    // The creating windows pass positive sizes; a zero step would divide by 0.
    m_barCount = std::max(0, (width() + m_gapX) / std::max(1, m_barWidth + m_gapX));
    // The bar count adds one gap to the width because the last bar needs none after it: width 100,
    // bars of 4 and gaps of 1 give 101 / 5 = 20 bars. The parentheses start every level at 0.
    m_levels = new unsigned[m_barCount]();
    if (m_bShowPeaks) {
        m_peaks = new int[m_barCount]();
        m_peakSpeed = new int[m_barCount]();
    }
    m_levelCount = std::max(0, (height() + m_gapY) / std::max(1, m_blockHeight + m_gapY));
}

bool QAudioDataWidget::setAudioData(unsigned char* data, int length, int sps)
{
    // A null block clears the display: without the flag the next paint shows only background and
    // logo, and the peaks start again from 0.
    if (!data) {
        m_bNewData = false;
        if (m_peaks) {
            std::fill(m_peaks, m_peaks + m_barCount, 0);
            std::fill(m_peakSpeed, m_peakSpeed + m_barCount, 0);
        }
        update();
        return true;
    }
    // The header's size is trusted only as far as the block reaches.
    if (length < kHeaderSize)
        return true;
    const quint32 declared = qFromLittleEndian<quint32>(data + kSizeOffset);
    const long long bytes = std::min<long long>(declared, length - kHeaderSize);
    long long S = bytes / 2;
    // At higher rates only the leading 16000/sps part of the block is used: of 4410 samples at
    // 44100 the first 1600.
    if (sps >= 16000)
        S = S * 16000 / sps;
    std::vector<unsigned short> samples(size_t(std::max<long long>(S, 0)));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = qFromLittleEndian<quint16>(data + kHeaderSize + 2 * i);

    // A block can arrive before the first resize or show has allocated the arrays.
    if (!m_levels)
        resizeChange();
    const bool quiet = TransData(samples.data(), int(samples.size()), m_levels, m_barCount,
                                 m_levelCount, m_mode == 1);

    if (m_bShowPeaks) {
        for (int i = 0; i < m_barCount; ++i) {
            int p = m_peaks[i];
            if (p > 0) {
                if (m_peakGravity) {
                    // The fall grows with every block since the peak was set: the steps are 0, 0,
                    // 1, 2, 3, 4 pixels for speeds 1 to 6.
                    ++m_peakSpeed[i];
                    p -= m_peakSpeed[i] * m_peakSpeed[i] / 8;
                } else {
                    p -= 1;
                }
                m_peaks[i] = p;
            }
            const int level = int(m_levels[i]);
            // Height of the stack in pixels without the gap above its top block: 3 blocks of 4
            // with gaps of 1 give 14. A peak that fell below this height is lifted to it and
            // starts falling anew.
            const int b = level > 0 ? level * (m_blockHeight + m_gapY) - m_gapY : 0;
            if (b > m_peaks[i]) {
                m_peaks[i] = b;
                m_peakSpeed[i] = 0;
            }
        }
    }
    m_bNewData = true;
    update();
    return quiet;
}

void QAudioDataWidget::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    resizeChange();
}

void QAudioDataWidget::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    resizeChange();
    repaint();
}

void QAudioDataWidget::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
}

const QImage& QAudioDataWidget::blockImage()
{
    // Drawn at first use and then kept. Without a positive size it stays null, and drawing a null
    // image does nothing.
    if (m_block.isNull() && m_barWidth > 0 && m_blockHeight > 0) {
        m_block = QImage(m_barWidth, m_blockHeight, QImage::Format_ARGB32_Premultiplied);
        m_block.fill(Qt::transparent);
        QPainter painter(&m_block);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.fillPath(QBaseImageDraw::GetRoundedRectanglePath(
                             QRectF(0, 0, m_barWidth, m_blockHeight), m_cornerRadius),
                         m_barColor);
    }
    return m_block;
}

void QAudioDataWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int W = width();
    const int H = height();
    painter.fillRect(rect(), m_bgColor);
    // The logo has pixel ratio 2, so half its pixel size is what it covers on the widget.
    if (m_logo && !m_logo->isNull())
        painter.drawPixmap(QPoint((W - m_logo->width() / 2) / 2, (H - m_logo->height() / 2) / 2),
                           *m_logo);
    // Once a block has been painted, further paints without new data show only background and
    // logo.
    if (!m_bNewData || !m_levels)
        return;

    const int bottom = H - 1;
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    QPainterPath line;
    for (int i = 0; i < m_barCount; ++i) {
        const int x = i * (m_barWidth + m_gapX);
        const int level = int(m_levels[i]);
        if (m_mode == 1) {
            const QPointF point(m_barWidth * i, bottom - m_blockHeight * level);
            if (i == 0)
                line.moveTo(point);
            else
                line.lineTo(point);
        } else if (m_mode == 0) {
            const QImage& block = blockImage();
            for (int j = 0; j < level; ++j)
                painter.drawImage(x, bottom - m_blockHeight - j * (m_blockHeight + m_gapY), block);
        }
        // The cap is a one-pixel row just above the stack: for a peak of 14 the top block starts
        // at bottom - 14 and the cap lies at bottom - 15. m_peaks exists whenever m_bShowPeaks is
        // set, as resizeChange() allocates both arrays then.
        if (m_bShowPeaks && m_peaks[i] > 0)
            painter.fillRect(QRect(x, bottom - m_peaks[i] - 1, m_barWidth, 1), m_peakColor);
    }
    if (m_mode == 1) {
        QPen pen(m_barColor, m_barWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
        painter.strokePath(line, pen);
    }
    m_bNewData = false;
}
