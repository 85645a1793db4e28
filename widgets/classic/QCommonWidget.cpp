/*
 * Stores text settings for derived widgets and owns the font copy.
 */
#include "QCommonWidget.h"

QCommonWidget::QCommonWidget(QWidget* parent) : QWidget(parent) {}

QCommonWidget::~QCommonWidget()
{
    delete m_pFont;
}

void QCommonWidget::setFont(const QFont& font)
{
    delete m_pFont;
    m_pFont = new QFont(font);
}

void QCommonWidget::setTextColor(QColor color)
{
    m_textColor = color;
    // Call setDisColor() afterwards for a different disabled colour.
    m_disColor = color;
}
