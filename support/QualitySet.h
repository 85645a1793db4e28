#pragma once
#include <QString>

// The customised parameter values of one format, by the texts the parameter panel shows.
struct QualitySet {
    bool bOnlyAudio = false;
    QString VEncoder;
    QString VResolution;
    QString VFrameRate;
    QString VBitRate;
    QString AEncoder;
    QString AChannel;
    QString ASampleRate;
    QString ABitRate;
    quint32 nQuality = 0;
};
