/*
 * Defines the logging category that the font registration code traces to.
 */
#include "ResourcesLog.h"

VC_LOGGING_CATEGORY(lcResources, "vc.resources")
