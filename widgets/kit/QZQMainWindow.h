#pragma once

#include "QZQFramedWindow.h"

#include <QMainWindow>

// Base of the main window: a QMainWindow drawn, moved and resized by the frameless mixin.
class QZQMainWindow : public QZQFramedWindow<QMainWindow>
{
    Q_OBJECT
public:
    explicit QZQMainWindow(QWidget* parent = nullptr) : QZQFramedWindow<QMainWindow>(parent, QBaseDrawWidget::MainWindow) {}
};
