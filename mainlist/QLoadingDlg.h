#pragma once
#include "QNinePointsImageDialog.h"

class QLabel;
class QTextImageButton;
class qSliderCtrl;

namespace Ui
{
class QLoadingDlg
{
public:
    QTextImageButton* m_btnCancel = nullptr;
    QLabel* m_labAddingPath = nullptr;
    QLabel* m_labAdded = nullptr;
    QLabel* m_labAddingPath_2 = nullptr;
    QLabel* m_labAdded_2 = nullptr;
    qSliderCtrl* m_progressBar = nullptr;
    void setupUi(QDialog* form);
};
} // namespace Ui

// The import progress dialog: the path being added, a count, a progress bar and Cancel.
// Shown without a nested event loop; Cancel and the close button stop the import.
class QLoadingDlg : public QNinePointsImageDialog, public Ui::QLoadingDlg
{
    Q_OBJECT
public:
    explicit QLoadingDlg(QWidget* parent = nullptr);

    void setAddFilePath(QString path);
    void setAddCount(QString count);
    void setProgressVale(float value);

    QImageButton* closeButton() const { return m_closeBtn; }
    QImageButton* minButton() const { return m_minBtn; }
    QImageButton* maxButton() const { return m_maxBtn; }

signals:
    void seedStopAddFile();

public slots:
    void OnCloseStop();

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
};
