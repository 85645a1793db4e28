#pragma once
#include "QZQDialog.h"

class QLabel;
class QZQBaseButton;

// The question put before every removal from the History: result 0 changes nothing
// (Cancel, the close button, Esc), 1 removes the entries only ("Move files"), 2 also
// deletes their files ("Delete files"). Created for one question, run with exec.
class AskMessageDlg : public QZQDialog
{
    Q_OBJECT
public:
    enum Answer { Cancelled = 0, MoveFiles = 1, DeleteFiles = 2 };

    explicit AskMessageDlg(QWidget* parent = nullptr);

    // Shows the text whole; the label grows to fit it and stays centred.
    void setMsgText(QString text);

public slots:
    void OnBtnDeleted();

protected:
    void resetControlLocation() override;

private:
    void Init();
    void InitCtrl();

    QZQBaseButton* m_btnCancel;
    QZQBaseButton* m_btnDelete;
    QZQBaseButton* m_btnMove;
    QLabel* m_labMsg;
    QZQBaseButton* m_btnMin;
    QZQBaseButton* m_btnClose;
    QZQBaseButton* m_btnMax;
    QString m_msgText;
};
