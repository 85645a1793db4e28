/*
 * Paints push buttons from a sprite and leaves other elements to the proxied style. drawControl
 * passes the push button to DrawButton, which calls DrawBackground and then DrawBottonText; all
 * three are virtual steps a subclass can replace. Set the sprite first, because without one the
 * button falls back to the normal style.
 */
#include "QDelegateStyleWidget.h"

#include "KitImages.h"
#include "QBaseImageDraw.h"

#include <QPainter>
#include <QStyleOptionButton>

QDelegateStyleWidget::QDelegateStyleWidget() : QProxyStyle() {}

void QDelegateStyleWidget::drawControl(ControlElement element, const QStyleOption* option,
                                       QPainter* painter, const QWidget* widget) const
{
    if (element != CE_PushButton || m_sprite.isNull()) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    DrawButton(option, painter, widget);
}

void QDelegateStyleWidget::DrawButton(const QStyleOption* option, QPainter* painter,
                                      const QWidget* widget) const
{
    // The cast gives null when the option is not a button option, and then nothing is painted.
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    if (!button || button->version <= 0)
        return;
    DrawBackground(option, painter, widget);
    DrawBottonText(option, painter, widget);
}

void QDelegateStyleWidget::DrawBackground(const QStyleOption* option, QPainter* painter,
                                          const QWidget*) const
{
    // Frame 3 stays selected when none of the tested states is set, which is the disabled look; an
    // option with only State_Enabled gives frame 0.
    int frame = 3;
    if (option->state & State_MouseOver)
        frame = 1;
    else if (option->state & State_Sunken)
        frame = 2;
    else if (option->state & State_Enabled)
        frame = 0;
    QImage image = KitImages::spriteFrame(m_sprite, frame);
    painter->save();
    QBaseImageDraw::drawBtnImageBg(*painter, option->rect, image, m_bNineGrid);
    painter->restore();
}

// Runs after the background, so an override paints on top of the sprite.
void QDelegateStyleWidget::DrawBottonText(const QStyleOption*, QPainter*, const QWidget*) const {}

void QDelegateStyleWidget::setSprite(const QImage& sprite)
{
    m_sprite = sprite;
}
QImage QDelegateStyleWidget::sprite() const
{
    return m_sprite;
}
void QDelegateStyleWidget::setNineGrid(bool nineGrid)
{
    m_bNineGrid = nineGrid;
}
bool QDelegateStyleWidget::nineGrid() const
{
    return m_bNineGrid;
}
void QDelegateStyleWidget::setButtonRect(QRect rect)
{
    m_rect = rect;
}
QRect QDelegateStyleWidget::buttonRect() const
{
    return m_rect;
}
