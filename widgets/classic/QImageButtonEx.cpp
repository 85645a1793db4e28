#include "QImageButtonEx.h"

#include "ClassicPaint.h"

#include <CountBadge.h>

#include <QIAnyUtil.h>
#include <ResourcePaths.h>

#include <QPainter>

QImageButtonEx::QImageButtonEx(QWidget* parent) : QTextImageButton(parent) {}

void QImageButtonEx::resetCount()
{
    m_count = 0;
    repaint();
}

void QImageButtonEx::addItemCount()
{
    ++m_count;
    repaint();
}

void QImageButtonEx::paintEvent(QPaintEvent* e)
{
    QTextImageButton::paintEvent(e);
    if (m_count <= 0)
        return;
    QPainter painter(this);
    QFont font = painter.font();
    font.setFamily(QStringLiteral("Tahoma"));
    font.setPixelSize(m_count < 100 ? 11 : 9);
    painter.setFont(font);
    const QString text = CountBadge::text(m_count);
    // The skin's red disc sits two pixels inside its 20-pixel picture (a margin and a light
    // rim): the text is fitted to the disc, the picture drawn round it.
    const QRect disc = CountBadge::outline(QRect(width() - 20, 7, 16, 16), text, font);
    const QImage image =
        ClassicPaint::loadSkin(QIAnyUtil::getResourcePath() + ResPath::CommonBg::btn_count);
    if (!image.isNull())
        CountBadge::drawImage(painter, disc.adjusted(-2, -2, 2, 2),
                              image.scaled(40, 40, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    painter.setPen(Qt::white);
    CountBadge::drawText(painter, disc, text);
}
