#pragma once
#include <QMetaType>

#include <cstdint>

#include "VECropSettings.h"
#include "VEWatermarkSettings.h"

// The player's and the model's signals cross threads queued, so their argument types
// must be known to the meta-object system.
Q_DECLARE_METATYPE(VECropSettings)
Q_DECLARE_METATYPE(VEWatermarkSettings)

namespace EditMetaTypes
{
// Registers the types above and uint64_t under their signal spellings; cheap to repeat.
void registerAll();
} // namespace EditMetaTypes
