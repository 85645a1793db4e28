#pragma once
#include <QList>
#include <QMap>
#include <QString>

#include "FrameInfoItem.h"

// One effect, frame or sound-effect package as its "config.xml" describes it.
class QFrameChunk
{
public:
    // "%1/%2" of the package folder and the thumbnail's file name.
    QString getThumbnailImage() const;

    int appMinVersion = 0;
    int version = 0;
    QString name;
    QString thumbnail;
    QString folder; // set by the manager
    QString frameSetName;
    QList<FrameInfoItem> pictures;
    QMap<double, double> equalizer; // frequency (Hz) to gain (dB)
    int rate = 100;
};
