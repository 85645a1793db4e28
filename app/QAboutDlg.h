#pragma once
#include "QNinePointsImageDialog.h"

class QLabel;

namespace Ui
{
class QAboutDlg
{
public:
    QLabel* m_labProject = nullptr;
    QLabel* m_labProjectVersion = nullptr;
    QLabel* m_labVersion = nullptr;
    QLabel* m_labVisit = nullptr;
    QLabel* m_labHome = nullptr;
    QLabel* m_labCopyright = nullptr;
    void setupUi(QDialog* form);
    void retranslateUi(QDialog* form);
};
} // namespace Ui

// The About box: logo, product name, version, a link to the maker's home page and the
// rights notice. Fixed at 400 by 250; the close button in the title bar closes it.
// Lives for one modal run on the UI thread.
class QAboutDlg : public QNinePointsImageDialog, public Ui::QAboutDlg
{
    Q_OBJECT
public:
    explicit QAboutDlg(QWidget* parent = nullptr);

    void InitCtrl();

    QImageButton* closeButton() const { return m_closeBtn; }
    QImageButton* minButton() const { return m_minBtn; }
    QImageButton* maxButton() const { return m_maxBtn; }

public slots:
    // Opens the home page; the link's own target is ignored.
    void OnClickHome(QString link);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void placeLabels();
};
