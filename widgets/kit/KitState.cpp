#include "KitState.h"

#include <QWidget>

namespace KitState
{

namespace
{

// Moves `state` to `to` when it is `from` (any state but `to` for from = -1).
void change(QWidget& control, int& state, int from, int to)
{
    if (!control.isEnabled()) {
        state = 3;
        return;
    }
    if (state == to || (from >= 0 && state != from))
        return;
    state = to;
    control.repaint();
}

} // namespace

void enter(QWidget& control, int& state)
{
    change(control, state, -1, 1);
}

void leave(QWidget& control, int& state)
{
    change(control, state, 1, 0);
}

void press(QWidget& control, int& state)
{
    change(control, state, -1, 2);
}

void release(QWidget& control, int& state)
{
    change(control, state, 2, 0);
}

void enabledChange(QWidget& control, int& state)
{
    state = control.isEnabled() ? 0 : 3;
}

} // namespace KitState
