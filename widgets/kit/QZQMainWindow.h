#pragma once

#include "QZQFramedWindow.h"

#include <QMainWindow>

// Base of the main window: a QMainWindow drawn, moved and resized by the frameless mixin.
class QZQMainWindow : public QZQFramedWindow<QMainWindow>
{
    Q_OBJECT
public:
    explicit QZQMainWindow(QWidget* parent = nullptr)
        : QZQFramedWindow<QMainWindow>(parent, QBaseDrawWidget::MainWindow)
    {
    }

protected:
    // What the mixin leaves goes to QMainWindow, which shows status tips in the status
    // bar and handles its docks and tool bars.
    bool event(QEvent* e) override
    {
        if (QBaseDrawWidget::event(e))
            return true;
        return QMainWindow::event(e);
    }
};
