/*
 * Holds the one definition of the category declared in the header.
 */
#include "PlatformLog.h"

VC_LOGGING_CATEGORY(lcPlatform, "vc.platform")
