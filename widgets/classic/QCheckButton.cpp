#include "QCheckButton.h"

#include "ClassicPaint.h"
#include "KitAccess.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>

QCheckButton::QCheckButton(QWidget* parent) : QCommonWidget(parent)
{
    // Reached by Tab like any check box or radio, and pressed by Space.
    setFocusPolicy(Qt::StrongFocus);
}

QCheckButton::~QCheckButton()
{
    delete m_checkedPixmap;
    delete m_uncheckedPixmap;
}

void QCheckButton::setText(QString text)
{
    m_text = text;
    repaint();
}

void QCheckButton::setCheckImage(QString checkedPath, QString uncheckedPath)
{
    delete m_checkedPixmap;
    delete m_uncheckedPixmap;
    m_checkedPixmap = ClassicPaint::loadPixmap(checkedPath);
    m_uncheckedPixmap = ClassicPaint::loadPixmap(uncheckedPath);
    const QSize mark = m_checkedPixmap ? m_checkedPixmap->size() / 2 : QSize(0, 0);
    m_imageRect.setSize(mark);
    m_textRect = rect();
    m_textRect.setLeft(mark.width() + 5);
    repaint();
}

void QCheckButton::setFont(const QFont& font)
{
    QCommonWidget::setFont(font);
    m_font = font;
}

void QCheckButton::adjustSize()
{
    if (m_text.isEmpty())
        return;
    resize(m_imageRect.width() + 5 + QFontMetrics(m_font).horizontalAdvance(m_text), height());
}

void QCheckButton::setChecked(bool checked)
{
    m_checkState = checked ? Qt::Checked : Qt::Unchecked;
    repaint();
}

void QCheckButton::press()
{
    if (m_bRadio || m_checkState != Qt::Checked)
        m_checkState = Qt::Checked;
    else
        m_checkState = Qt::Unchecked;
    repaint();
    emit clicked();
}

void QCheckButton::mousePressEvent(QMouseEvent* e)
{
    press();
    QWidget::mousePressEvent(e);
}

void QCheckButton::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Space && !e->isAutoRepeat() && isEnabled()) {
        press();
        return;
    }
    QCommonWidget::keyPressEvent(e);
}

void QCheckButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    QRect mark = m_imageRect;
    if (mark.top() <= 0)
        mark.moveTop((height() - mark.height()) / 2);
    QPixmap* pixmap = m_checkState == Qt::Checked ? m_checkedPixmap : m_uncheckedPixmap;
    if (pixmap)
        painter.drawPixmap(mark, *pixmap);

    KitAccess::drawFocus(painter, this);
    if (m_text.isEmpty())
        return;
    m_font = m_pFont ? *m_pFont
                     : ClassicPaint::textFont(painter.font(), m_family, m_pixelSize, QFont::Normal);
    // Also a label rectangle set while the widget had no size yet.
    if (m_textRect.width() <= 0)
        m_textRect.setRight(width() - 1);
    if (m_textRect.height() <= 0)
        m_textRect.setBottom(height() - 1);
    ClassicPaint::elidedText(painter, m_textRect, m_text, m_font,
                             isEnabled() ? m_textColor : m_disColor);
}
