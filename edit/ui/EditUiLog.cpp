/*
 * Gives lcEditUi its single definition, under the name "vc.edit.ui".
 */
#include "EditUiLog.h"

VC_LOGGING_CATEGORY(lcEditUi, "vc.edit.ui")
