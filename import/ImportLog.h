#pragma once
#include "VcLogging.h"

// Diagnostics of the import worker and the disc probe.
Q_DECLARE_LOGGING_CATEGORY(lcImport)
