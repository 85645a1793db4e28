#pragma once

#include <QObject>

class QWidget;

// Closing animations of the frameless windows.
class QDialogColseAnimation : public QObject
{
    Q_OBJECT
public:
    // Fades the window out over 400 ms, then closes it.
    static void ColseTransparentAnimation(QWidget& window);
    // Folds the window to a line at its middle over 150 ms, then closes it.
    static void startCloseGeometryAnimation(QWidget& window);
};
