#include "QVideoEditTag.h"

#include "EditUiLog.h"
#include "QVEInitCtrlStyle.h"
#include "QZQBaseButton.h"
#include "VECommonClass.h"

QVideoEditTag::QVideoEditTag(QWidget* parent) : QWidget(parent)
{
    setupUi(this);
    // The form's layout widget gives its layout to the bar itself.
    setLayout(m_verticalLayout);
    delete verticalLayoutWidget;
    verticalLayoutWidget = nullptr;
}

QVideoEditTag::~QVideoEditTag()
{
    qDeleteAll(m_buttons);
    m_buttons.clear();
}

QZQBaseButton* QVideoEditTag::initButton(const QString& name)
{
    auto* button = new QZQBaseButton(this);
    button->setText(name);
    button->setButtonImage(VECommonClass::getCustomResPath() + "/tab_btn_bg_image.png", true);
    button->setTextColor(QColor(214, 214, 214), QColor(214, 214, 214), QColor(255, 132, 65),
                         QColor(105, 104, 119));
    QVEInitCtrlStyle::SetFont(button, 12);
    button->setCheckable(true);
    connect(button, &QZQBaseButton::clicked, this, &QVideoEditTag::onButton);
    return button;
}

void QVideoEditTag::createTag(QStringList names)
{
    if (names.isEmpty())
        return;
    m_selected = nullptr;
    qDeleteAll(m_buttons);
    m_buttons.clear();
    m_names = names;
    for (const QString& name : names) {
        QZQBaseButton* button = initButton(name);
        button->setFixedHeight(25);
        button->setTextRect(QRect(0, 0, 0, 15));
        m_buttons.append(button);
        m_horizontalLayout->addWidget(button);
    }
}

void QVideoEditTag::onButton()
{
    auto* clicked = qobject_cast<QZQBaseButton*>(sender());
    if (m_selected) {
        m_selected->setChecked(false);
        m_selected->setEnabled(true);
    }
    m_selected = clicked;
    if (clicked) {
        clicked->setChecked(true);
        clicked->setEnabled(false);
    }
    const int index = m_buttons.indexOf(clicked);
    // A user's click selects as setSelectedTag does: the index follows it.
    if (index >= 0)
        m_selectedIndex = index;
    emit emitSelectedTag(index);
}

void QVideoEditTag::setSelectedTag(int index)
{
    if (m_buttons.isEmpty() || index >= m_buttons.size() || index < 0)
        return;
    int i = index;
    while (i < m_buttons.size() && m_buttons.at(i)->isHidden())
        ++i;
    m_selectedIndex = i;
    if (i < m_buttons.size())
        m_buttons.at(i)->click();
}

void QVideoEditTag::setHiddenTag(int index)
{
    if (index < 0 || index >= m_buttons.size()) {
        qCWarning(lcEditUi) << "no tab" << index << "to hide";
        return;
    }
    m_buttons.at(index)->hide();
    m_buttons.at(index)->setEnabled(false);
}

void QVideoEditTag::setDisableTag(int index, bool disabled)
{
    if (index < 0 || index >= m_buttons.size())
        return;
    m_buttons.at(index)->setEnabled(!disabled);
}
