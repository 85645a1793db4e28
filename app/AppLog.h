#pragma once
#include "VcLogging.h"

// Diagnostics of the program's entry and its main window.
Q_DECLARE_LOGGING_CATEGORY(lcApp)
