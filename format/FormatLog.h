#pragma once
#include "VcLogging.h"

// Diagnostics of the format dialog and the output setting.
Q_DECLARE_LOGGING_CATEGORY(lcFormat)
