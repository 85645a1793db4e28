#pragma once
#include <QMetaType>

// The quality preset of the output: the panel's presets and the format dialog's combo.
enum VideoQuality : int { SmallSize = 0, HighQuality = 1, Customized = 2 };
// The format dialog's name for the same values.
using QualityItem = VideoQuality;

Q_DECLARE_METATYPE(VideoQuality)
