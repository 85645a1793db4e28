/*
 * Defines the lcImport logging category, which carries the name "vc.import".
 */
#include "ImportLog.h"

VC_LOGGING_CATEGORY(lcImport, "vc.import")
