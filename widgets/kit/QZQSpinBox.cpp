/*
 * Clears the widget's own background and border so the face shows, and reports gained focus as
 * emitStartEditing.
 */
#include "QZQSpinBox.h"

QZQSpinBox::QZQSpinBox(QWidget* parent) : QZQSkinnedSpin<QSpinBox>(parent) {}

void QZQSpinBox::setBackgroundImage(QString path)
{
    applySkin(path, "QZQSpinBox {background-color:transparent;border:none}");
}

void QZQSpinBox::startEditing()
{
    emit emitStartEditing();
}
