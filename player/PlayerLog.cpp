/*
 * Defines the vc.player logging category that the players' diagnostics go to.
 */
#include "PlayerLog.h"

VC_LOGGING_CATEGORY(lcPlayer, "vc.player")
