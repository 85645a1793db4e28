/*
 * Defines the category that the qCDebug(lcSupport) traces are filed under.
 */
#include "SupportLog.h"

VC_LOGGING_CATEGORY(lcSupport, "vc.support")
