#include "QImageButtonEx.h"

#include "ClassicPaint.h"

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
    const QImage badge =
        ClassicPaint::loadSkin(QIAnyUtil::getResourcePath() + ResPath::CommonBg::btn_count);
    if (!badge.isNull()) {
        QImage scaled = badge.scaled(40, 40, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(2);
        painter.drawImage(QPoint(width() - 22, 5), scaled);
    }
    const bool small = m_count < 100;
    QFont font = painter.font();
    font.setFamily(QStringLiteral("Tahoma"));
    font.setPixelSize(small ? 11 : 9);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(width() - 22, 5, 20, 20), Qt::AlignCenter,
                     small ? QString::number(m_count) : QStringLiteral("99+"));
}
