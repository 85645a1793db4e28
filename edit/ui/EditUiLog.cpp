#include "EditUiLog.h"

Q_LOGGING_CATEGORY(lcEditUi, "vc.edit.ui")
