#pragma once
#include "QZQSkinnedSpin.h"

#include <QDoubleSpinBox>

// Skinned decimal spin box with two image step buttons that repeat while held.
class QZQDoubleSpinBox : public QZQSkinnedSpin<QDoubleSpinBox>
{
    Q_OBJECT
public:
    explicit QZQDoubleSpinBox(QWidget* parent = nullptr);

    void setBackgroundImage(QString path);

signals:
    void emitStartEditing();

protected:
    void startEditing() override;
};
