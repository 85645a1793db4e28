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
    const QRect badge = CountBadge::outline(QRect(width() - 22, 5, 20, 20), text, font);
    const QImage image =
        ClassicPaint::loadSkin(QIAnyUtil::getResourcePath() + ResPath::CommonBg::btn_count);
    if (!image.isNull())
        CountBadge::drawImage(painter, badge,
                              image.scaled(40, 40, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    painter.setPen(Qt::white);
    CountBadge::drawText(painter, badge, text);
}
