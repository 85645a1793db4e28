#pragma once
#include <QDialog>

class QCloseEvent;
class QKeyEvent;
class QResizeEvent;

// The invisible modal dialog whose event loop runs while the editing dialog's loader opens
// the source. Escape and a close from the window manager are refused: only the owner's
// close() ends exec(), once the loader has finished. User-interface thread only.
class QWaitForDlg : public QDialog
{
    Q_OBJECT
public:
    explicit QWaitForDlg(QWidget* parent = nullptr);

    void initControls() {}

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent*) override {}
};
