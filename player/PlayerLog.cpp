#include "PlayerLog.h"

Q_LOGGING_CATEGORY(lcPlayer, "vc.player")
