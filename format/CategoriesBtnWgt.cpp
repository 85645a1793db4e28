/*
 * Stacks a button row above an expanding spacer, which keeps the row at the top.
 */
#include "CategoriesBtnWgt.h"

#include "QTextImageButton.h"

#include <QHBoxLayout>
#include <QSpacerItem>
#include <QVBoxLayout>

CategoriesBtnWgt::CategoriesBtnWgt(QWidget* parent) : QWidget(parent)
{
    setObjectName("CategoriesBtnWgt");
    setWindowTitle("Form");
    resize(465, 128);
    m_Layout = new QVBoxLayout(this);
    m_Layout->setSpacing(0);
    m_Layout->setContentsMargins(0, 0, 0, 0);
    m_BtnHlLayout = new QHBoxLayout;
    m_BtnHlLayout->setSpacing(0);
    m_BtnHlLayout->setContentsMargins(0, 0, 0, 0);
    // Keeps the buttons together at the left instead of spread over the strip.
    m_BtnHlLayout->addStretch(1);
    m_Layout->addLayout(m_BtnHlLayout);
    m_Layout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

// The row's last entry is the constructor's stretch, so the button goes in just before it: with
// two buttons the count is 3 and the third lands at index 2. Null is ignored.
void CategoriesBtnWgt::AddBtnItem(QTextImageButton* button)
{
    if (button)
        m_BtnHlLayout->insertWidget(m_BtnHlLayout->count() - 1, button);
}
