/*
 * Supplies the double spin box's own style rule to the shared skin and turns the startEditing()
 * hook into a signal.
 */
#include "QZQDoubleSpinBox.h"

QZQDoubleSpinBox::QZQDoubleSpinBox(QWidget* parent) : QZQSkinnedSpin<QDoubleSpinBox>(parent) {}

void QZQDoubleSpinBox::setBackgroundImage(QString path)
{
    applySkin(path, "QDoubleSpinBox {background-color:transparent;border:none}");
}

void QZQDoubleSpinBox::startEditing()
{
    emit emitStartEditing();
}
