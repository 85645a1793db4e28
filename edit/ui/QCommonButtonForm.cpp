/*
 * Stacks a reset and an apply-to-all button in the centre of the widget and passes their clicks on
 * as its own signals; the work is left to whoever connects to them.
 */
#include "QCommonButtonForm.h"

#include <QResizeEvent>

#include "QVEInitCtrlStyle.h"

QCommonButtonForm::QCommonButtonForm(QWidget* parent) : QWidget(parent)
{
    setupUi(this);
    m_btnReset->setText(tr("Reset"));
    m_btnReset->setToolTip(tr("Reset"));
    m_btnApplyToAll->setText(tr("Apply to all"));
    m_btnApplyToAll->setToolTip(tr("Apply to all"));
    QVEInitCtrlStyle::SetZQButton(m_btnReset, 110, 22);
    QVEInitCtrlStyle::SetZQButton(m_btnApplyToAll, 110, 22);
    connect(m_btnReset, &QZQBaseButton::clicked, this, &QCommonButtonForm::emitReset);
    connect(m_btnApplyToAll, &QZQBaseButton::clicked, this, &QCommonButtonForm::emitApplyToAll);
}

void QCommonButtonForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int w = width(), h = height();
    // With a height of 100 and buttons 22 high, this gives 23, and the second button starts at 54.
    const int resetY = (h - m_btnReset->height() - m_btnApplyToAll->height() - 10) / 2;
    m_btnReset->move((w - m_btnReset->width()) / 2, resetY);
    m_btnApplyToAll->move((w - m_btnApplyToAll->width()) / 2, resetY + m_btnReset->height() + 9);
}
