#pragma once
#include "VcLogging.h"

// Traces of this subsystem ("vc.support"); see VcLogging.h.
Q_DECLARE_LOGGING_CATEGORY(lcSupport)
