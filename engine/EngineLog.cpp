/*
 * Defines the engine's one logging category, which EngineLog.h declares for its users.
 */
#include "EngineLog.h"

VC_LOGGING_CATEGORY(lcEngine, "vc.engine")
