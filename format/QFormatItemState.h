#pragma once
#include <QMetaType>

// The look of a format tile.
enum QFormatItemState : int { FormatItemNormal = 0, FormatItemHover = 1, FormatItemSelected = 2 };

Q_DECLARE_METATYPE(QFormatItemState)
