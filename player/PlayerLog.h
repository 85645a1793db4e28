#pragma once
#include "VcLogging.h"

// Diagnostics of the preview players.
Q_DECLARE_LOGGING_CATEGORY(lcPlayer)
