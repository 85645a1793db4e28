#pragma once

#include "QBaseDrawWidget.h"

#include <QWidget>
#include <QEvent>
#include <QMouseEvent>

// Base of skinned child frames and overlays: a QWidget drawn by the frameless mixin.
// Windows place their controls in resetControlLocation(), run after every resize and show.
class QZQWidget : public QWidget, public QBaseDrawWidget
{
    Q_OBJECT
public:
    explicit QZQWidget(QWidget* parent = nullptr) : QWidget(parent), QBaseDrawWidget(this, QBaseDrawWidget::ChildWidget) {}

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
        QWidget::resizeEvent(e);
        resetControlLocation();
    }
    void showEvent(QShowEvent* e) override
    {
        QWidget::showEvent(e);
        resetControlLocation();
    }
};
