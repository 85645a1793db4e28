#pragma once
#include "VcLogging.h"

// Traces of this subsystem ("vc.kit"); see VcLogging.h.
Q_DECLARE_LOGGING_CATEGORY(lcKit)
