#pragma once
#include "EditPreviewFace.h"

class QWidget;

// The main list's preview player: a QVEPlayerDlg behind the list's face.
// `parent` becomes the dialog's parent; the caller deletes the result after its run.
IVEPlayerDlg* createVEPlayerPreview(QWidget* parent);
