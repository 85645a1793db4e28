#pragma once
#include "VcLogging.h"

// The editing model's one logging category.
Q_DECLARE_LOGGING_CATEGORY(lcEditModel)
