#pragma once

#include "QBaseDrawWidget.h"

#include <QDialog>
#include <QEvent>
#include <QMouseEvent>

// Base of every dialog: a QDialog drawn and moved by the frameless mixin.
// Windows place their controls in resetControlLocation(), run after every resize and show.
class QZQDialog : public QDialog, public QBaseDrawWidget
{
    Q_OBJECT
public:
    explicit QZQDialog(QWidget* parent = nullptr) : QDialog(parent), QBaseDrawWidget(this, QBaseDrawWidget::Dialog) {}

protected:
    bool event(QEvent* e) override
    {
        if (QBaseDrawWidget::event(e))
            return true;
        return QWidget::event(e);
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        QWidget::mousePressEvent(e);
        QBaseDrawWidget::mousePressEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        QWidget::mouseReleaseEvent(e);
        QBaseDrawWidget::mouseReleaseEvent(e);
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        QWidget::mouseDoubleClickEvent(e);
        QBaseDrawWidget::mouseDoubleClickEvent(e);
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        QWidget::mouseMoveEvent(e);
        QBaseDrawWidget::mouseMoveEvent(e);
    }
    void focusOutEvent(QFocusEvent* e) override
    {
        QWidget::focusOutEvent(e);
        QBaseDrawWidget::focusOutEvent(e);
    }
    void paintEvent(QPaintEvent* e) override
    {
        QWidget::paintEvent(e);
        QBaseDrawWidget::paintEvent(e);
    }
    void resizeEvent(QResizeEvent* e) override
    {
        QDialog::resizeEvent(e);
        resetControlLocation();
    }
    void showEvent(QShowEvent* e) override
    {
        QDialog::showEvent(e);
        resetControlLocation();
    }
};
