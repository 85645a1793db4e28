#pragma once
#include <QLoggingCategory>

// Developer traces go through one logging category per subsystem, declared in the
// subsystem's own *Log.h and defined with VC_LOGGING_CATEGORY. Quiet by default: debug
// and info traces are off, warnings and above shown. Turn a subsystem's traces on with
// QT_LOGGING_RULES="vc.engine.debug=true" (or "vc.*.debug=true" for all of them).
#define VC_LOGGING_CATEGORY(name, id) Q_LOGGING_CATEGORY(name, id, QtWarningMsg)
