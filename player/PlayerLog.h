#pragma once
#include <QLoggingCategory>

// The preview players' one logging category.
Q_DECLARE_LOGGING_CATEGORY(lcPlayer)
