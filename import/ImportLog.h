#pragma once
#include <QLoggingCategory>

// Diagnostics of the import worker and the disc probe.
Q_DECLARE_LOGGING_CATEGORY(lcImport)
