/*
 * Routes each setting and event of a radio button to one of two drawing mixins, chosen by
 * m_bButtonMode. setCheckImage sets that flag, and the later setters reach only the mixin in use
 * at that moment. Most input handlers inform the button mixin first and then Qt, which keeps the
 * real checked, pressed and focus state.
 */
#include "QZQRadioButton.h"

QZQRadioButton::QZQRadioButton(QWidget* parent)
    : QRadioButton(parent), QZQBaseBoxDraw(this, RadioButtonType), QZQBaseButtonDraw(this)
{
}

void QZQRadioButton::setCheckImage(QString checked, QString unchecked, bool buttonMode,
                                   bool withDisabledFrame)
{
    // The flag changes first, because every other setter reads it. An icon, rectangle or alignment
    // set earlier stays with the mixin that was active then, so choose the mode before setting
    // those.
    m_bButtonMode = buttonMode;
    // In button mode the first path is the whole sprite; the unchecked path and withDisabledFrame
    // are ignored.
    if (buttonMode)
        QZQBaseButtonDraw::setButtonImage(checked, true);
    else
        QZQBaseBoxDraw::setCheckImage(checked, unchecked, QString(), false, withDisabledFrame);
    update();
}

void QZQRadioButton::setBtnIcon(QString path)
{
    if (m_bButtonMode)
        QZQBaseButtonDraw::setBtnIcon(path);
    else
        QZQBaseBoxDraw::setBtnIcon(path);
}

void QZQRadioButton::setIconRect(QRect rect)
{
    if (m_bButtonMode)
        QZQBaseButtonDraw::setIconRect(rect);
    else
        QZQBaseBoxDraw::setIconRect(rect);
}

void QZQRadioButton::setAlignment(Qt::Alignment alignment)
{
    if (m_bButtonMode)
        QZQBaseButtonDraw::setAlignment(alignment);
    else
        QZQBaseBoxDraw::setAlignment(alignment);
}

Qt::Alignment QZQRadioButton::alignment() const
{
    return m_bButtonMode ? QZQBaseButtonDraw::alignment() : QZQBaseBoxDraw::alignment();
}

void QZQRadioButton::setTextRect(QRect rect)
{
    if (m_bButtonMode)
        QZQBaseButtonDraw::setTextRect(rect);
    else
        QZQBaseBoxDraw::setTextRect(rect);
}

void QZQRadioButton::adjustSize()
{
    // A button-mode control keeps the size its owner gave it.
    if (m_bButtonMode)
        return;
    if (QZQBaseBoxDraw::isCustomDraw())
        QZQBaseBoxDraw::adjustSize();
    else
        QWidget::adjustSize();
}

void QZQRadioButton::seedClick()
{
    QAbstractButton::click();
}

void QZQRadioButton::paintEvent(QPaintEvent* e)
{
    // If the active mixin has nothing of its own to draw, Qt paints the ordinary radio button.
    if (m_bButtonMode && QZQBaseButtonDraw::isCustomDraw())
        QZQBaseButtonDraw::paintEvent(e);
    else if (!m_bButtonMode && QZQBaseBoxDraw::isCustomDraw())
        QZQBaseBoxDraw::paintEvent(e);
    else
        QRadioButton::paintEvent(e);
}

void QZQRadioButton::mousePressEvent(QMouseEvent* e)
{
    if (m_bButtonMode) {
        QZQBaseButtonDraw::mousePressEvent(e);
        // Flips the check on the press, so toggled() is emitted before the release. Among several
        // buttons of an exclusive group Qt refuses to uncheck the checked one, so pressing it
        // again leaves it checked.
        setChecked(!isChecked());
    }
    QAbstractButton::mousePressEvent(e);
}

void QZQRadioButton::mouseReleaseEvent(QMouseEvent* e)
{
    if (m_bButtonMode)
        QZQBaseButtonDraw::mouseReleaseEvent(e);
    QAbstractButton::mouseReleaseEvent(e);
}

void QZQRadioButton::mouseMoveEvent(QMouseEvent* e)
{
    // QRadioButton has its own move handler, which tracks hovering over the clickable area, so it
    // must not be bypassed.
    QRadioButton::mouseMoveEvent(e);
}

void QZQRadioButton::enterEvent(QEvent* e)
{
    if (m_bButtonMode)
        QZQBaseButtonDraw::enterEvent(e);
    QWidget::enterEvent(e);
}

void QZQRadioButton::leaveEvent(QEvent* e)
{
    if (m_bButtonMode)
        QZQBaseButtonDraw::leaveEvent(e);
    QWidget::leaveEvent(e);
}

void QZQRadioButton::changeEvent(QEvent* e)
{
    QAbstractButton::changeEvent(e);
    if (m_bButtonMode)
        QZQBaseButtonDraw::changeEvent(e);
    update();
}

void QZQRadioButton::focusInEvent(QFocusEvent* e)
{
    QAbstractButton::focusInEvent(e);
    // Unlike the mouse and hover events, focus changes reach the button mixin in both modes.
    QZQBaseButtonDraw::focusInEvent(e);
}

void QZQRadioButton::focusOutEvent(QFocusEvent* e)
{
    QAbstractButton::focusOutEvent(e);
    QZQBaseButtonDraw::focusOutEvent(e);
}
