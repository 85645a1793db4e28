#include "ClassicLog.h"

Q_LOGGING_CATEGORY(lcClassic, "vc.classic")
