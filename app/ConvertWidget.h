#pragma once
#include <QWidget>

class QGroupBox;
class QZQBaseButton;
class QZQComboBox;
class QZQTextEdit;

namespace Ui
{
class ConvertWidget
{
public:
    QGroupBox* m_groupOutput = nullptr;
    QZQTextEdit* m_pathTextEdit = nullptr;
    QZQBaseButton* m_btnReset = nullptr;
    QZQBaseButton* m_btnChange = nullptr;
    QGroupBox* m_GroupFinish = nullptr;
    QZQComboBox* m_cmbFinished = nullptr;
    void setupUi(QWidget* form);
    void retranslateUi(QWidget* form);
};
} // namespace Ui

// The Convert page of the Preferences dialog: the output folder (changed only to a
// writable folder, or reset to the default) and what the computer does when all jobs
// are finished. Changes stay in the page until OK calls saveSetting(), which hands the
// folder to the conversion state and stores the finish action. UI thread only.
class ConvertWidget : public QWidget, public Ui::ConvertWidget
{
    Q_OBJECT
public:
    explicit ConvertWidget(QWidget* parent = nullptr);

    void InitCtrl();
    void InitBtn();
    void InitOutPath();
    void retranslateUi();
    // Shows `path` and makes it the page's folder; nothing calls it.
    void SetOutPath(QString path);
    void saveSetting();

    QString outputPath() const { return m_outputPath; }

public slots:
    void OnChangePath();
    void OnResetPath();

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void showPath(const QString& path);
    void fillFinishActions();

    // The folder shown; it ends with "/".
    QString m_outputPath;
};
