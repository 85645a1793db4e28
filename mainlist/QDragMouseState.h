#pragma once
#include <QMetaType>

// Where a dragged row is over another row.
enum QDragMouseState {
    DRAG_NONE = 0,
    DRAG_UPPER = 1, // insert before the row
    DRAG_LOWER = 2, // insert after the row
};
Q_DECLARE_METATYPE(QDragMouseState)
