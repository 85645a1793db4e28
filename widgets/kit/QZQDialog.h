#pragma once

#include "KitAccess.h"
#include "QZQFramedWindow.h"

#include <QDialog>

// Base of every dialog: a QDialog drawn and moved by the frameless mixin.
class QZQDialog : public QZQFramedWindow<QDialog>
{
    Q_OBJECT
public:
    explicit QZQDialog(QWidget* parent = nullptr)
        : QZQFramedWindow<QDialog>(parent, QBaseDrawWidget::Dialog)
    {
        KitAccess::returnKeysOfDialog(this);
    }
};
