/*
 * Declares a proxy style that owns one attribute record and reads it on each paint and extent
 * query, so one style object gives one look.
 */
#pragma once

#include "QZQScrollBarStyleAttribute.h"

#include <QProxyStyle>

class QStyleOptionSlider;

// Draws a scroll bar as flat areas and a rounded handle from its attribute record.
class QZQScrollBarStyle : public QProxyStyle
{
    Q_OBJECT
public:
    enum arrowDirection { ArrowLeft = 0, ArrowRight = 1, ArrowDown = 2, ArrowUp = 3 };

    QZQScrollBarStyle();
    ~QZQScrollBarStyle() override;

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;

    // Hands out the live record: changes show at the next paint, but nothing here asks for that
    // paint. The pointer is valid only as long as the style.
    QZQScrollBarStyleAttribute* attribute() const { return m_pAttribute; }

    void drawScrollbar(const QStyleOptionComplex* option, QPainter* painter,
                       const QWidget* widget) const;
    QImage createImage(QSize size, arrowDirection direction, QColor color, bool border) const;

private:
    // Created in the constructor and deleted in the destructor, so it is never null.
    QZQScrollBarStyleAttribute* m_pAttribute;
};
