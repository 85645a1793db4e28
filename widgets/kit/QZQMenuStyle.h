/*
 * Declares a proxy style that answers Qt's drawing and measuring calls from one attribute record,
 * which it owns. The overrides are the entry points; drawControl passes a menu row to
 * _DrawMenuItem, which calls the methods for the single parts. A change made through attribute()
 * takes effect when the style is next asked to measure or draw.
 */
#pragma once

#include "QZQMenuStyleAttribute.h"

#include <QProxyStyle>

class QStyleOptionMenuItem;

// Draws a menu entirely from a QZQMenuStyleAttribute record.
class QZQMenuStyle : public QProxyStyle
{
    Q_OBJECT
public:
    QZQMenuStyle();
    ~QZQMenuStyle() override;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contentsSize,
                           const QWidget* widget = nullptr) const override;

    // The style keeps ownership, and the record can be changed through the pointer even from a
    // const style.
    QZQMenuStyleAttribute* attribute() const { return m_pAttribute; }

    void drawSeparator(const QStyleOptionMenuItem* item, QPainter* painter,
                       const QWidget* widget) const;
    void drawCheckState(const QStyleOptionMenuItem* item, QPainter* painter,
                        const QWidget* widget) const;
    void drawIcon(const QStyleOptionMenuItem* item, QPainter* painter, const QWidget* widget) const;
    void drawArrow(const QStyleOptionMenuItem* item, QPainter* painter,
                   const QWidget* widget) const;
    void drawMenuText(const QStyleOptionMenuItem* item, QPainter* painter,
                      const QWidget* widget) const;
    void _DrawMenuItem(const QStyleOptionMenuItem* item, QPainter* painter,
                       const QWidget* widget) const;
    // Mixes red, green and blue; the factor is the percentage of a.
    static QColor mergedColors(const QColor& a, const QColor& b, int factor);

private:
    // Shared by drawIcon and drawMenuText, which must agree on where the text begins.
    int iconColumnWidth(const QStyleOptionMenuItem* item, const QWidget* widget) const;

    // Created in the constructor and deleted in the destructor, so it is not null in between.
    QZQMenuStyleAttribute* m_pAttribute;
};
