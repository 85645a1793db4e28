#pragma once
#include "QZQDialog.h"

class QLabel;
class QZQBaseButton;
class QZQCheckBox;

namespace Ui
{
class QShowIsLosslassDlg
{
public:
    QZQBaseButton* m_btnOk = nullptr;
    QZQBaseButton* m_btnCancel = nullptr;
    QZQCheckBox* m_chkNote = nullptr;
    QLabel* m_lblMsg = nullptr;
    QZQBaseButton* m_btnClose = nullptr;
    QZQBaseButton* m_btnMin = nullptr;
    QZQBaseButton* m_btnMax = nullptr;
    void setupUi(QDialog* form);
};
} // namespace Ui

// The reminder before a lossless merge of items that cannot be joined without
// re-encoding. OK accepts; the close button and Ctrl+W reject; Escape is swallowed.
class QShowIsLosslassDlg : public QZQDialog, public Ui::QShowIsLosslassDlg
{
    Q_OBJECT
public:
    explicit QShowIsLosslassDlg(QWidget* parent = nullptr);
    bool isNoShowThisDlg() const;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void init();
    void initControls();
};
