#pragma once
#include "QNinePointsImageDialog.h"

class QLabel;
class QTextImageButton;

namespace Ui
{
class QMessageCommonDlg
{
public:
    QLabel* m_labMsg = nullptr;
    QLabel* m_labLink = nullptr;
    QTextImageButton* m_btnOk = nullptr;
    void setupUi(QDialog* form);
    void retranslateUi(QDialog* form);
};
} // namespace Ui

// A small message dialog with a link to the maker's download page below the message.
// OK accepts (exec() answers 1), the close button closes without accepting (0).
// Lives for one modal run on the UI thread.
class QMessageCommonDlg : public QNinePointsImageDialog, public Ui::QMessageCommonDlg
{
    Q_OBJECT
public:
    explicit QMessageCommonDlg(QWidget* parent = nullptr);

    void InitCtrl();
    // Shows `text` as the message, the label sized to it.
    void setMsgText(QString text);

    QImageButton* closeButton() const { return m_closeBtn; }
    QImageButton* minButton() const { return m_minBtn; }
    QImageButton* maxButton() const { return m_maxBtn; }

public slots:
    // Opens the download page; the link's own target is ignored.
    void OnClickLink(QString link);

protected:
    void showEvent(QShowEvent* e) override;
};
