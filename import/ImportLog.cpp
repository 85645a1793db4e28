#include "ImportLog.h"

Q_LOGGING_CATEGORY(lcImport, "vc.import")
