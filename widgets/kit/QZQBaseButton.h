#pragma once

#include "QZQBaseButtonDraw.h"

#include <QPushButton>

// The kit's push button: painted entirely from its sprite once one is set.
class QZQBaseButton : public QPushButton, public QZQBaseButtonDraw
{
    Q_OBJECT
public:
    explicit QZQBaseButton(QWidget* parent = nullptr);

    // A programmatic click: pressed, released, clicked and toggled as for a real one.
    void seedClick();

signals:
    void mouseMove(QMouseEvent* e, int x);
    void mouseDown(QMouseEvent* e, int x);
    void mouseRelease(QMouseEvent* e, int x);
    void mouseEnter(QEvent* event);
    void mouseLeave(QEvent* event);

public slots:
    void addItemCount();

protected:
    bool event(QEvent* e) override;
    void timerEvent(QTimerEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void enterEvent(QEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;
};
