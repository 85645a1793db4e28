#pragma once
#include <QSize>
#include <QString>

class QNinePointsImageDialog;

// The frame of the shell's small skinned dialogs: translucent and frameless, the second
// dialog background with 80-pixel corners, a white 12-pixel title centred at `titleY`,
// a 30-pixel drag band and a fixed size.
void initShellDialogFrame(QNinePointsImageDialog* dialog, int titleY, const QString& title,
                          QSize size);

// The title-bar buttons of those dialogs: close at (16, 13), minimise and maximise shown but
// disabled. The dialog connects its close button itself.
void addShellTitleButtons(QNinePointsImageDialog* dialog);
