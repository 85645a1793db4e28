#pragma once
#include <QString>

// One picture of an effect or frame package.
struct FrameInfoItem {
    QString fileName; // relative to the package folder
    int width = 0;
    int height = 0;
    int type = 0; // for a video effect: the overlay's mix mode
};
