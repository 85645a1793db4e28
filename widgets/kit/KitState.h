#pragma once

class QWidget;

// Control states 0 normal, 1 hover, 2 pressed, 3 disabled, moved by the event
// handlers of the sprite controls. A disabled control goes to 3 without a repaint;
// otherwise a change repaints the control at once.
namespace KitState
{

void enter(QWidget& control, int& state);
void leave(QWidget& control, int& state);
void press(QWidget& control, int& state);
void release(QWidget& control, int& state);
void enabledChange(QWidget& control, int& state);

} // namespace KitState
