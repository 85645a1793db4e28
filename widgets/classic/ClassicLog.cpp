/*
 * Defines the logging category that the header declares for this widget set.
 */
#include "ClassicLog.h"

VC_LOGGING_CATEGORY(lcClassic, "vc.classic")
