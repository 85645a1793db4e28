/*
 * Defines the logging category that the header declares, under the name "vc.edit.model".
 */
#include "EditModelLog.h"

VC_LOGGING_CATEGORY(lcEditModel, "vc.edit.model")
