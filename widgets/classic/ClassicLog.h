#pragma once

#include "VcLogging.h"

// Developer traces of the first widget set ("vc.classic").
Q_DECLARE_LOGGING_CATEGORY(lcClassic)
