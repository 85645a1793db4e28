#pragma once
#include <QLoggingCategory>

// The editing dialog's one logging category.
Q_DECLARE_LOGGING_CATEGORY(lcEditUi)
