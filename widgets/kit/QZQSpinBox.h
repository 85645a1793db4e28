#pragma once
#include "QZQSkinnedSpin.h"

#include <QSpinBox>

// Skinned integer spin box with two image step buttons that repeat while held.
class QZQSpinBox : public QZQSkinnedSpin<QSpinBox>
{
    Q_OBJECT
public:
    explicit QZQSpinBox(QWidget* parent = nullptr);

    void setBackgroundImage(QString path);

signals:
    void emitStartEditing();

protected:
    void startEditing() override;
};
