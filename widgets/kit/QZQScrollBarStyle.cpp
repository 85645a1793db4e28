/*
 * Paints scroll bars from an attribute record and leaves other complex controls to the proxied
 * style. Qt calls drawComplexControl, which hands a scroll bar to drawScrollbar; that fills the
 * flat areas first and then lays the handle on top. The positions of the parts come from the
 * inherited subControlRect, as only the painting and the extent are replaced. createImage takes no
 * part in this: it makes separate arrow pictures from its arguments alone.
 */
#include "QZQScrollBarStyle.h"

#include <QPainter>
#include <QStyleOptionSlider>
#include <QWidget>

namespace
{

// Narrows a rectangle by `inset` on both sides across the bar only.
QRect insetAcross(const QRect& r, Qt::Orientation orientation, int inset)
{
    // The thickness of a horizontal bar is its height, so top and bottom move in: a 30x10 handle
    // with inset 2 becomes 30x6.
    if (orientation == Qt::Horizontal)
        return r.adjusted(0, inset, 0, -inset);
    return r.adjusted(inset, 0, -inset, 0);
}

void fillRounded(QPainter* painter, const QRect& r, int radius, const QColor& color)
{
    // Pen and brush stay changed afterwards; the save and restore in drawScrollbar undo that.
    painter->setPen(Qt::NoPen);
    painter->setBrush(color);
    painter->drawRoundedRect(r, radius, radius, Qt::AbsoluteSize);
}

} // namespace

// The cast selects the QStyle* constructor over the one taking a style name; a null base means
// Qt's default style does the remaining work.
QZQScrollBarStyle::QZQScrollBarStyle()
    : QProxyStyle(static_cast<QStyle*>(nullptr)), m_pAttribute(new QZQScrollBarStyleAttribute)
{
}

QZQScrollBarStyle::~QZQScrollBarStyle()
{
    delete m_pAttribute;
}

void QZQScrollBarStyle::drawComplexControl(ComplexControl control,
                                           const QStyleOptionComplex* option, QPainter* painter,
                                           const QWidget* widget) const
{
    if (control == CC_ScrollBar)
        drawScrollbar(option, painter, widget);
    else
        QProxyStyle::drawComplexControl(control, option, painter, widget);
}

int QZQScrollBarStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                                   const QWidget* widget) const
{
    // Qt's size hint for a scroll bar asks for this metric. The default of 11 still gives way to
    // the 10 pixel limits that QZQScrollBar sets.
    if (metric == PM_ScrollBarExtent)
        return m_pAttribute->m_extent;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

void QZQScrollBarStyle::drawScrollbar(const QStyleOptionComplex* option, QPainter* painter,
                                      const QWidget* widget) const
{
    // The cast gives null for an option of another type, and then nothing is painted.
    auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (!slider || slider->version < 1)
        return;
    const QZQScrollBarStyleAttribute& a = *m_pAttribute;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    QStyle::State state = slider->state;
    // underMouse() holds over any part of the bar, so pointing at the groove also expands it, but
    // only in the active window.
    if (widget && widget->underMouse() && widget->window()->isActiveWindow())
        state |= State_MouseOver;
    // With equal limits there is nothing to scroll: the flat areas are drawn without a handle.
    const bool empty = slider->maximum == slider->minimum;
    if (empty)
        state &= ~State_Enabled;
    const Qt::Orientation orientation = slider->orientation;
    // A negative radius, the default, means half the thickness: a bar 10 pixels thick gets radius
    // 5 and so fully round ends.
    const int radius = a.m_radius >= 0 ? a.m_radius
                                       : (orientation == Qt::Horizontal ? slider->rect.height() / 2
                                                                        : slider->rect.width() / 2);
    const QRect addLine = subControlRect(CC_ScrollBar, slider, SC_ScrollBarAddLine, widget);
    const QRect subLine = subControlRect(CC_ScrollBar, slider, SC_ScrollBarSubLine, widget);
    const QRect groove = subControlRect(CC_ScrollBar, slider, SC_ScrollBarGroove, widget);
    painter->fillRect(addLine, a.m_lineButtonColor);
    painter->fillRect(subLine, a.m_lineButtonColor);
    painter->fillRect(groove, a.m_grooveColor);
    if (!empty) {
        QRect handle = subControlRect(CC_ScrollBar, slider, SC_ScrollBarSlider, widget);
        if (!(state & State_MouseOver) && !a.m_bAlwaysExpanded) {
            const int thickness = orientation == Qt::Horizontal ? handle.height() : handle.width();
            // An inset that would turn the rectangle inside out is dropped: at thickness 10, inset
            // 6 needs 12 and becomes 0, while inset 4 leaves a handle 2 pixels thick.
            const int inset = thickness < 2 * a.m_handleInset ? 0 : a.m_handleInset;
            fillRounded(painter, insetAcross(handle, orientation, inset), radius, a.m_handleColor);
        } else {
            // The rounded groove goes over the flat one, so m_grooveColor still shows at its
            // corners.
            fillRounded(painter, groove, radius, a.m_grooveHoverColor);
            if (slider->subControls & SC_ScrollBarSlider) {
                QColor color = a.m_handleColor;
                if ((state & State_Enabled) && (slider->activeSubControls & SC_ScrollBarSlider)) {
                    // Pressed wins over hovered. This reads the option's own state, so the hover
                    // flag added above does not count here. The default colours are all equal, so
                    // a difference shows only once they are set apart.
                    if (slider->state & State_Sunken)
                        color = a.m_handlePressedColor;
                    else if (slider->state & State_MouseOver)
                        color = a.m_handleHoverColor;
                }
                fillRounded(painter, insetAcross(handle, orientation, a.m_handleInset), radius,
                            color);
            }
        }
    }
    painter->restore();
}

QImage QZQScrollBarStyle::createImage(QSize size, arrowDirection direction, QColor color,
                                      bool border) const
{
    QImage image(size, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so it is cleared before drawing.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const qreal w = size.width();
    const qreal h = size.height();
    if (border) {
        painter.setPen(QPen(color, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter.drawRect(QRectF(0, 0, w, h));
    }
    QPolygonF triangle;
    switch (direction) {
    case ArrowLeft:
        triangle << QPointF(0.75 * w - 0.5, 0) << QPointF(0.25 * w - 0.5, 0.5 * h)
                 << QPointF(0.75 * w, h);
        break;
    case ArrowRight:
        // For a 16x16 image the base runs along x = 4.5 and the tip is at (12, 8), so the arrow
        // fills about the middle half of the width.
        triangle << QPointF(0.25 * w + 0.5, 0) << QPointF(0.75 * w, 0.5 * h)
                 << QPointF(0.25 * w + 0.5, h);
        break;
    case ArrowDown:
        triangle << QPointF(0, 0.25 * h + 0.5) << QPointF(0.5 * w, 0.75 * h)
                 << QPointF(w, 0.25 * h + 0.5);
        break;
    case ArrowUp:
        triangle << QPointF(0, 0.75 * h) << QPointF(0.5 * w, 0.25 * h - 0.5)
                 << QPointF(w, int(0.75 * h));
        break;
    default:
        // An unknown direction yields the transparent image, with the border if one was asked for.
        return image;
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPolygon(triangle);
    return image;
}
