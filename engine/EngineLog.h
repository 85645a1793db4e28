#pragma once
#include "VcLogging.h"

// Traces of this subsystem ("vc.engine"); see VcLogging.h.
Q_DECLARE_LOGGING_CATEGORY(lcEngine)
