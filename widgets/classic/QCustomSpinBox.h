#pragma once

#include "QCustomImageWidget.h"

class QCustomSpinButton;
class QLineEdit;

// An integer field with up and down image buttons on the sprite widget: values from
// the minimum up to one below the maximum, digits only.
class QCustomSpinBox : public QCustomImageWidget
{
    Q_OBJECT
public:
    explicit QCustomSpinBox(QWidget* parent = nullptr);

    void SetEditText(int value);
    void setUpAndDownBtnImage(QString up, QString down);
    void setRange(int min, int max);
    void setValue(int value);
    int getValue() const { return m_value; }
    void setEditColor(QColor normal, QColor disabled);

    QLineEdit* edit() const { return m_pEdit; }
    QCustomSpinButton* upButton() const { return m_pUpBtn; }
    QCustomSpinButton* downButton() const { return m_pDownBtn; }

public slots:
    void OnBtnUp();
    void OnBtnDown();
    void editTextChange(QString str);

protected:
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    int clamped(int value) const;

    QLineEdit* m_pEdit = nullptr;
    QCustomSpinButton* m_pUpBtn = nullptr;
    QCustomSpinButton* m_pDownBtn = nullptr;
    int m_value = 0;
    int m_min = 0;
    int m_max = 100;
    QColor m_normalTextColor{69, 69, 69};
    QColor m_disableTextColor{98, 120, 120};
};
