/*
 * Defines the logging category that the kit's traces go through.
 */
#include "KitLog.h"

VC_LOGGING_CATEGORY(lcKit, "vc.kit")
