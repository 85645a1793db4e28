/*
 * Defines the main list's logging category, once for the whole program.
 */
#include "MainListLog.h"

VC_LOGGING_CATEGORY(lcMainList, "vc.mainlist")
