#pragma once
#include <QLoggingCategory>

// Diagnostics of the main list and its conversion driving.
Q_DECLARE_LOGGING_CATEGORY(lcMainList)
