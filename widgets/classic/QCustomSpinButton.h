#pragma once

#include "QTextImageButton.h"

// The step buttons of the first set's spin box and time edit.
class QCustomSpinButton : public QTextImageButton
{
    Q_OBJECT
public:
    explicit QCustomSpinButton(QWidget* parent = nullptr) : QTextImageButton(parent) {}
};
