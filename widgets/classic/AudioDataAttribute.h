#pragma once

#include <QColor>

// How the audio level bars look; read once by QAudioDataWidget's constructor.
struct AudioDataAttribute {
    int barWidth = 11;
    int blockHeight = 3;
    int gapX = 2;
    int gapY = 2;
    bool showPeaks = true;
    int peakGravity = 1;
    double cornerRadius = 1.3;
    QColor barColor{255, 132, 65};
    QColor peakColor{255, 132, 65};
    int mode = 0; // 0 stacked blocks, 1 line, other: peaks only
};
