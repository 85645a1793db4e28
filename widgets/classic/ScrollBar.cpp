/*
 * Paints a scroll bar as two flat rectangles, a grey ground and a handle whose place comes from
 * the value, maximum and page step. Optional arrow buttons are child widgets whose clicks move the
 * value by 20 through the two step slots. Setting an image or stepping repaints at once.
 */
#include "ScrollBar.h"

#include "QImageButton.h"

#include <QPainter>

ScrollBar::ScrollBar(QWidget* parent) : QScrollBar(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

ScrollBar::~ScrollBar()
{
    delete m_pBackground;
    delete m_pSlider;
    delete m_pSliderMiddle;
    delete m_pUpButton;
    delete m_pDownButton;
}

void ScrollBar::setPixmap(QPixmap*& member, const QString& path)
{
    delete member;
    member = new QPixmap(path);
    repaint();
}

void ScrollBar::setImageBackground(QString path)
{
    setPixmap(m_pBackground, path);
}

void ScrollBar::setImageSlider(QString path)
{
    setPixmap(m_pSlider, path);
}

void ScrollBar::setImageSliderMiddle(QString path)
{
    setPixmap(m_pSliderMiddle, path);
}

QImageButton* ScrollBar::stepButton(QImageButton* previous, const QString& path,
                                    void (ScrollBar::*slot)())
{
    delete previous;
    auto* button = new QImageButton(this);
    button->setBtnImage(path);
    connect(button, &QAbstractButton::clicked, this, slot);
    repaint();
    return button;
}

void ScrollBar::setImageUpallow(QString path)
{
    m_pUpButton = stepButton(m_pUpButton, path, &ScrollBar::UP);
}

void ScrollBar::setImageDownallow(QString path)
{
    m_pDownButton = stepButton(m_pDownButton, path, &ScrollBar::DOWN);
}

void ScrollBar::UP()
{
    setValue(value() > 20 ? value() - 20 : 0);
    repaint();
}

void ScrollBar::DOWN()
{
    // Near the end the step is cut short: from 90 with a maximum of 100 the value goes to 100, not
    // 110.
    setValue(value() + 20 < maximum() ? value() + 20 : maximum());
    repaint();
}

// Example: height 200, value 50, maximum 100 and page step 100 give a span of 200, so the handle
// starts at 50 and is 100 long; at value 100 it starts at 100 and ends at the bar's bottom.
QPair<int, int> ScrollBar::handle(int height, int value, int maximum, int pageStep)
{
    // An empty range shows the handle over the whole bar.
    const double span = double(pageStep) + maximum;
    if (span <= 0)
        return {0, height};
    return {int(height * (value / span)), int(height * (pageStep / span))};
}

void ScrollBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(214, 214, 214));
    const QPair<int, int> h = handle(height(), value(), maximum(), pageStep());
    painter.fillRect(QRect(0, h.first, width(), h.second), QColor(174, 176, 164));
}
