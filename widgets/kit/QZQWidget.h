#pragma once

#include "QZQFramedWindow.h"

#include <QWidget>

// Base of skinned child frames and overlays: a QWidget drawn by the frameless mixin.
class QZQWidget : public QZQFramedWindow<QWidget>
{
    Q_OBJECT
public:
    explicit QZQWidget(QWidget* parent = nullptr)
        : QZQFramedWindow<QWidget>(parent, QBaseDrawWidget::ChildWidget)
    {
    }
};
