#pragma once

class QLabel;
class QLineEdit;
class QMainWindow;
class QWidget;
class QZQBaseButton;
class QZQCheckBox;

// The main window's form: every control a child of `centralwidget`, in creation order. The
// geometry given here is a first one only; the window's layout places everything.
class Ui_MainWindow
{
public:
    QWidget* centralwidget = nullptr;
    QZQBaseButton* m_btnAddFile = nullptr;
    QZQBaseButton* m_btnLoadDvd = nullptr;
    QLineEdit* m_editOutPaht = nullptr;
    QZQBaseButton* m_btnMenu = nullptr;
    QZQBaseButton* m_btnConvert = nullptr;
    QZQBaseButton* m_btnClose = nullptr;
    QZQBaseButton* m_btnFromt = nullptr;
    QZQBaseButton* m_btnCancel = nullptr;
    QLabel* m_labFormat = nullptr;
    QZQBaseButton* m_btnConverted = nullptr;
    QLabel* m_labOutput = nullptr;
    QZQBaseButton* m_btnMax = nullptr;
    QZQBaseButton* m_btnRestore = nullptr;
    QZQCheckBox* m_btnMerge = nullptr;
    QZQBaseButton* m_btnMin = nullptr;
    QZQBaseButton* m_btnOpen = nullptr;
    QZQBaseButton* m_btnOutPath = nullptr;
    QZQBaseButton* m_btnLoadMenu = nullptr;

    void setupUi(QMainWindow* window);
    void retranslateUi(QMainWindow* window);
};

namespace Ui
{
class MainWindow : public Ui_MainWindow
{
};
} // namespace Ui
