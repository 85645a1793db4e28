#pragma once
#include "VcLogging.h"

// The editing dialog's one logging category.
Q_DECLARE_LOGGING_CATEGORY(lcEditUi)
