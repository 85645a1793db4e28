/*
 * Defines the logging category used by the start-up and main window code.
 */
#include "AppLog.h"

VC_LOGGING_CATEGORY(lcApp, "vc.app")
