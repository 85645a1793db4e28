#pragma once
#include <QWidget>

class QHBoxLayout;
class QTextImageButton;
class QVBoxLayout;

// The strip of category tab buttons of the format dialog: the buttons side by side at
// its top, without gaps. The dialog makes and connects the buttons.
class CategoriesBtnWgt : public QWidget
{
    Q_OBJECT
public:
    explicit CategoriesBtnWgt(QWidget* parent = nullptr);

    // Appends the button at the right end of the row.
    void AddBtnItem(QTextImageButton* button);

private:
    QVBoxLayout* m_Layout = nullptr;
    QHBoxLayout* m_BtnHlLayout = nullptr;
};
