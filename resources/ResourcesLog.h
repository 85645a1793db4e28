#pragma once
#include "VcLogging.h"

// Traces of this subsystem ("vc.resources"); see VcLogging.h.
Q_DECLARE_LOGGING_CATEGORY(lcResources)
