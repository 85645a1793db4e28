#pragma once

#include "CompositingWatch.h"
#include "KitAccess.h"
#include "QBaseDrawWidget.h"

#include <QDialog>
#include <QEvent>
#include <QMainWindow>
#include <QMouseEvent>
#include <QWidget>

#include <type_traits>

// A Qt window class (`Base`) drawn, moved and resized by the frameless mixin.
// The window bases below differ only in their Qt class and window kind.
// Windows place their controls in resetControlLocation(), run after every resize and show.
template <class Base> class QZQFramedWindow : public Base, public QBaseDrawWidget
{
public:
    QZQFramedWindow(QWidget* parent, QBaseDrawWidget::dlgType kind)
        : Base(parent), QBaseDrawWidget(this, kind)
    {
        // A compositing manager that starts or ends: the shadow band comes or goes with it.
        QObject::connect(CompositingWatch::instance(), &CompositingWatch::activeChanged, this,
                         [this] {
                             fitShadowBand(true);
                             Base::update();
                         });
    }

    void setVisible(bool visible) override
    {
        if (visible)
            placeBeforeFirstShow();
        Base::setVisible(visible);
    }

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
        Base::resizeEvent(e);
        fitShadowBand(false);
        resetControlLocation();
    }
    void showEvent(QShowEvent* e) override
    {
        Base::showEvent(e);
        fitShadowBand(true);
        resetControlLocation();
        // Once the controls are placed: Tab follows the window as it reads. A dialog is
        // ordered at each show (it may be reused with other controls); the main window once,
        // before any list row exists (rows made later follow the controls).
        if (!e->spontaneous() && (std::is_base_of<QDialog, Base>::value ||
                                  (std::is_base_of<QMainWindow, Base>::value && !m_tabOrdered))) {
            KitAccess::tabInReadingOrder(this);
            m_tabOrdered = true;
        }
    }

private:
    bool m_tabOrdered = false; // the main window's controls have their Tab order
};
