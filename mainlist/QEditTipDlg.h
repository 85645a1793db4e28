#pragma once
#include "QNinePointsImageDialog.h"

class QCheckButton;
class QLabel;
class QTextImageButton;

namespace Ui
{
class QEditTipDlg
{
public:
    QTextImageButton* m_btnCancel = nullptr;
    QTextImageButton* m_btnOk = nullptr;
    QCheckButton* m_chkNote = nullptr;
    QLabel* m_lblText = nullptr;
    void setupUi(QDialog* form);
};
} // namespace Ui

// The reminder after an accepted edit in lossless mode: edited effects are not applied.
// OK accepts, the close button rejects; the caller stores "Don't show this window again"
// only after OK.
class QEditTipDlg : public QNinePointsImageDialog, public Ui::QEditTipDlg
{
    Q_OBJECT
public:
    explicit QEditTipDlg(QWidget* parent = nullptr);
    bool isNoShowThisDlg() const;
    QImageButton* closeButton() const { return m_closeBtn; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void InitCtrl();
};
