#pragma once
#include "QZQDialog.h"
#include "Ui_QPlayNameWgt.h"

// A translucent strip for the file name above the video, a window of its own. The player
// places and hides it with its control bar; no path of the History player shows it.
class QPlayNameWgt : public QZQDialog, public Ui::QPlayNameWgt
{
    Q_OBJECT
public:
    explicit QPlayNameWgt(QWidget* parent = nullptr);

    // Sets the strip's window flags again (which hides it); the argument is not used.
    void setDialogWindow(bool flag);

protected:
    void resizeEvent(QResizeEvent* e) override;
};
