#pragma once

#include "AudioDataAttribute.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

// Reduces samples s[0..count-1] to one level per bar (0 to levelCount - 1 for 16-bit
// magnitudes). Returns true when the block is quiet: no bar above 0, or in line mode
// no sample more than 10 away from the first.
bool TransData(const unsigned short* samples, int count, unsigned* levels, int barCount,
               int levelCount, bool lineMode);

// Loudness of the audio being played as bars of stacked rounded blocks with falling
// peak caps, or as one line, over an optional centred logo. The bars are painted once
// per data block.
class QAudioDataWidget : public QWidget
{
    Q_OBJECT
public:
    QAudioDataWidget(QWidget* parent, AudioDataAttribute* attribute);
    ~QAudioDataWidget() override;

    void setAudioLogo(QString path);
    void setBackgroundColor(QColor color);

    int barCount() const { return m_barCount; }
    int levelCount() const { return m_levelCount; }
    unsigned level(int bar) const;
    int peak(int bar) const;

public slots:
    // One block as the players deliver it: a 44-byte WAV header whose size field at
    // byte 40 counts the bytes of 16-bit magnitudes that follow, `length` bytes in all.
    // Returns true when the block is quiet (also for a null or short block).
    bool setAudioData(unsigned char* data, int length, int sps);
    void refreshTimer();

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void resizeChange();
    void freeArrays();
    const QImage& blockImage();

    bool m_bNewData = false;
    int* m_peaks = nullptr;
    int* m_peakSpeed = nullptr;
    QPixmap* m_logo = nullptr;
    unsigned* m_levels = nullptr;
    int m_barCount = 0;
    int m_levelCount = 0;
    int m_barWidth;
    int m_blockHeight;
    int m_gapX;
    int m_gapY;
    bool m_bShowPeaks;
    int m_peakGravity;
    double m_cornerRadius;
    QColor m_barColor;
    QColor m_peakColor;
    int m_mode;
    QColor m_bgColor{Qt::transparent};
    // One rounded block, drawn once: every block of every bar is a copy of it.
    QImage m_block;
};
