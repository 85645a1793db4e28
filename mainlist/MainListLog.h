#pragma once
#include "VcLogging.h"

// Diagnostics of the main list and its conversion driving.
Q_DECLARE_LOGGING_CATEGORY(lcMainList)
