#pragma once
#include "QNinePointsImageDialog.h"

class QCheckButton;
class QTextImageButton;

// The close-choice dialog's form.
class Ui_QShowCloseDlg
{
public:
    QTextImageButton* m_btnOk = nullptr;
    QTextImageButton* m_btnCancel = nullptr;
    QCheckButton* m_radioMin = nullptr;
    QCheckButton* m_radioClose = nullptr;
    QCheckButton* m_chkNote = nullptr;

    void setupUi(QDialog* dialog);
};

// Asks whether the main window's close button quits or minimises, and whether to ask
// again. OK accepts; its own close button and Escape reject. UI thread only.
class QShowCloseDlg : public QNinePointsImageDialog, public Ui_QShowCloseDlg
{
    Q_OBJECT
public:
    explicit QShowCloseDlg(QWidget* parent = nullptr);
    ~QShowCloseDlg() override = default;

    bool isNoShowThisDlg() const;
    bool isCloseDlg() const;
    QImageButton* closeButton() const { return m_closeBtn; }

public slots:
    void OnClickRadio();

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void InitCtrl();
};
