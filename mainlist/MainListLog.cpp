#include "MainListLog.h"

Q_LOGGING_CATEGORY(lcMainList, "vc.mainlist")
