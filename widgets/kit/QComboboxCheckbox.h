#pragma once
#include "QZQCheckBox.h"

// The check box of a checkable combo box row. While clicks are ignored (radio
// mode) a press only announces itself through emitClick().
class QComboboxCheckbox : public QZQCheckBox
{
    Q_OBJECT
public:
    explicit QComboboxCheckbox(QWidget* parent = nullptr);

    void setIgnoreClick(bool ignore);
    bool ignoreClick() const;

signals:
    void emitClick();

protected:
    void mousePressEvent(QMouseEvent* e) override;

private:
    bool m_bIgnoreClick = false;
};
