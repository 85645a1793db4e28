#pragma once
#include "QZQDialog.h"

class QLabel;
class QZQBaseButton;
class QZQBaseProgress;

namespace Ui
{
class QSaveFileDlg
{
public:
    QZQBaseProgress* m_progressBar = nullptr;
    QZQBaseButton* m_btnCancel = nullptr;
    QLabel* m_lblSavefile1 = nullptr;
    QLabel* m_lblSaveCount1 = nullptr;
    QLabel* m_lblSavefile2 = nullptr;
    QLabel* m_lblSaveCount2 = nullptr;
    QZQBaseButton* m_btnClose = nullptr;
    QZQBaseButton* m_btnMax = nullptr;
    QZQBaseButton* m_btnMin = nullptr;
    void setupUi(QDialog* form);
};
} // namespace Ui

// The merge progress dialog: the source being merged, a progress bar for the whole merge
// and Cancel. Escape does not close it; Cancel and the close button ask the list to stop.
class QSaveFileDlg : public QZQDialog, public Ui::QSaveFileDlg
{
    Q_OBJECT
public:
    explicit QSaveFileDlg(QWidget* parent = nullptr);

    void setSumCount(int count) { m_sumCount = count; }
    int getSumCount() const { return m_sumCount; }
    void setProgressValue(float value);
    void setSaveCount(QString text);
    void setSaveFilename(QString name);

signals:
    void emitCancel();

public slots:
    void onCancel();
    void onTimer();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void initControl();
    int m_sumCount = 0;
};
