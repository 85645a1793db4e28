/*
 * Defines the logging category lcFormat under the name vc.format.
 */
#include "FormatLog.h"

VC_LOGGING_CATEGORY(lcFormat, "vc.format")
