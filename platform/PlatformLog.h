#pragma once
#include "VcLogging.h"

// Traces of this subsystem ("vc.platform"); see VcLogging.h.
Q_DECLARE_LOGGING_CATEGORY(lcPlatform)
