/*
 * Hands mouse presses on to QZQCheckBox or, while the ignore flag is set, emits a signal and keeps
 * the press from the base class.
 */
#include "QComboboxCheckbox.h"

QComboboxCheckbox::QComboboxCheckbox(QWidget* parent) : QZQCheckBox(parent) {}

void QComboboxCheckbox::setIgnoreClick(bool ignore)
{
    m_bIgnoreClick = ignore;
}

bool QComboboxCheckbox::ignoreClick() const
{
    return m_bIgnoreClick;
}

void QComboboxCheckbox::mousePressEvent(QMouseEvent* e)
{
    if (m_bIgnoreClick) {
        emit emitClick();
        return;
    }
    QZQCheckBox::mousePressEvent(e);
}
