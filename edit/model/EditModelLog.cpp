#include "EditModelLog.h"

Q_LOGGING_CATEGORY(lcEditModel, "vc.edit.model")
