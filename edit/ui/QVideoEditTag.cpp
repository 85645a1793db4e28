#include "QVideoEditTag.h"

#include "EditUiLog.h"
#include "KitAccess.h"
#include "QVEInitCtrlStyle.h"
#include "QZQBaseButton.h"
#include "VECommonClass.h"

#include <QKeyEvent>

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
    button->installEventFilter(this); // the arrow keys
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
        KitAccess::markFocusAbove(m_selected, m_selected);
    }
    m_selected = clicked;
    if (clicked) {
        clicked->setChecked(true);
        // A disabled button passes its keys on to the next tab, which a later Return or Space
        // would press: the bar holds them instead, its mark drawn over the selected tab. So it
        // does a new window's first keys, which would go to the first tab that takes them.
        QWidget* keys = window()->focusWidget();
        if (!keys || keys == clicked)
            setFocus(Qt::OtherFocusReason);
        KitAccess::markFocusAbove(clicked, this);
        clicked->setEnabled(false);
    }
    const int index = m_buttons.indexOf(clicked);
    // A user's click selects as setSelectedTag does: the index follows it.
    if (index >= 0)
        m_selectedIndex = index;
    emit emitSelectedTag(index);
}

bool QVideoEditTag::focusNextPrevChild(bool next)
{
    if (!hasFocus() || !m_selected)
        return QWidget::focusNextPrevChild(next);
    // The keys held for the selected tab go on from its place in the window's Tab order.
    for (QWidget* w = next ? m_selected->nextInFocusChain() : m_selected->previousInFocusChain();
         w && w != m_selected; w = next ? w->nextInFocusChain() : w->previousInFocusChain()) {
        if (w->window() == window() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() &&
            w->isEnabled() && w->isVisible()) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

bool QVideoEditTag::stepByKey(const QKeyEvent* e, QZQBaseButton* from)
{
    if (e->modifiers() & ~Qt::KeypadModifier)
        return false;
    int step = 0;
    if (e->key() == Qt::Key_Left)
        step = -1;
    else if (e->key() == Qt::Key_Right)
        step = 1;
    else
        return false;
    if (layoutDirection() == Qt::RightToLeft)
        step = -step;
    // From the tab the keys are on; past the first or last tab shown the key does nothing.
    for (int i = m_buttons.indexOf(from) + step; from && i >= 0 && i < m_buttons.size();
         i += step) {
        QZQBaseButton* button = m_buttons.at(i);
        if (button != m_selected && (button->isHidden() || !button->isEnabled()))
            continue;
        if (button != m_selected)
            button->click();
        // The keys go to the bar over the tab shown, its mark drawn as after a Tab.
        window()->setAttribute(Qt::WA_KeyboardFocusChange);
        setFocus(Qt::OtherFocusReason);
        break;
    }
    return true;
}

void QVideoEditTag::keyPressEvent(QKeyEvent* e)
{
    if (!stepByKey(e, m_selected))
        QWidget::keyPressEvent(e);
}

bool QVideoEditTag::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* button = qobject_cast<QZQBaseButton*>(watched);
        if (button && m_buttons.contains(button))
            return stepByKey(static_cast<QKeyEvent*>(e), button);
    }
    return QWidget::eventFilter(watched, e);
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
