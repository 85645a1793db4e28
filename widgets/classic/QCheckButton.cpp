/*
 * Draws a mark and a label and handles presses by mouse and keyboard. Clicks, Space and the arrow
 * keys all end in press(), which sets the state, repaints and emits clicked(). It changes this
 * button alone: the other radios of the group keep their state until setChecked() is called on
 * them. fixGroupFocus() runs after changes of type, checked state or focus to keep the group's Tab
 * stop right.
 */
#include "QCheckButton.h"

#include "ClassicPaint.h"
#include "KitAccess.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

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
    // The pixmaps have pixel ratio 2, so the mark takes half their pixel size. The label rectangle
    // is then reset to start 5 pixels after the mark, so a setTextRect() of one's own has to come
    // after this call.
    const QSize mark = m_checkedPixmap ? m_checkedPixmap->size() / 2 : QSize(0, 0);
    m_imageRect.setSize(mark);
    m_textRect = rect();
    m_textRect.setLeft(mark.width() + 5);
    repaint();
}

void QCheckButton::setFont(const QFont& font)
{
    QCommonWidget::setFont(font);
    // Kept here too so that adjustSize() measures with the new font before the next paint.
    m_font = font;
}

void QCheckButton::adjustSize()
{
    if (m_text.isEmpty())
        return;
    // Measures with m_font, which setFont() or the last paint has set; the height stays as it is.
    resize(m_imageRect.width() + 5 + QFontMetrics(m_font).horizontalAdvance(m_text), height());
}

void QCheckButton::setButtonType(bool radio)
{
    m_bRadio = radio;
    fixGroupFocus();
}

void QCheckButton::setChecked(bool checked)
{
    m_checkState = checked ? Qt::Checked : Qt::Unchecked;
    repaint();
    fixGroupFocus();
}

// The radios beside this one (itself included) in reading order; empty for a check box.
QList<QCheckButton*> QCheckButton::radioGroup() const
{
    QList<QCheckButton*> group;
    if (!m_bRadio)
        return group;
    const QWidget* parent = parentWidget();
    if (!parent)
        return {const_cast<QCheckButton*>(this)};
    // Only direct children of the same parent count, so radios in separate containers form
    // separate groups.
    for (QCheckButton* b :
         parent->findChildren<QCheckButton*>(QString(), Qt::FindDirectChildrenOnly))
        if (b->m_bRadio)
            group << b;
    std::stable_sort(group.begin(), group.end(), [](const QCheckButton* a, const QCheckButton* b) {
        // Row by row, and from left to right among radios with the same y.
        return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
    });
    return group;
}

// Only one radio of the group is a Tab stop; the others still take the focus on a click.
void QCheckButton::fixGroupFocus()
{
    const QList<QCheckButton*> group = radioGroup();
    QCheckButton* stop = nullptr;
    for (QCheckButton* b : group)
        if (b->hasFocus())
            stop = b;
    for (QCheckButton* b : group)
        if (!stop && b->isChecked())
            stop = b;
    // The focused radio comes first, else the first checked one. With neither, all stay Tab stops,
    // so that the group can still be reached.
    for (QCheckButton* b : group)
        b->setFocusPolicy(!stop || b == stop ? Qt::StrongFocus : Qt::ClickFocus);
}

void QCheckButton::press()
{
    // A radio stays checked when pressed again; a check box toggles.
    if (m_bRadio || m_checkState != Qt::Checked)
        m_checkState = Qt::Checked;
    else
        m_checkState = Qt::Unchecked;
    repaint();
    // Emitted last, so that a handler already reads the new state from isChecked().
    emit clicked();
}

void QCheckButton::mousePressEvent(QMouseEvent* e)
{
    press();
    QWidget::mousePressEvent(e);
}

void QCheckButton::keyPressEvent(QKeyEvent* e)
{
    // Auto-repeat is left out so that holding Space does not toggle the box again and again.
    if (e->key() == Qt::Key_Space && !e->isAutoRepeat() && isEnabled()) {
        press();
        return;
    }
    const int key = e->key();
    const int step = key == Qt::Key_Down || key == Qt::Key_Right ? 1
                     : key == Qt::Key_Up || key == Qt::Key_Left  ? -1
                                                                 : 0;
    QList<QCheckButton*> group = radioGroup();
    // Hidden and disabled radios are skipped, but this one stays in the list so that indexOf()
    // below finds it. Going backwards keeps the indexes still to be visited valid.
    for (int i = group.size() - 1; i >= 0; --i)
        if (group[i] != this && (!group[i]->isEnabled() || !group[i]->isVisible()))
            group.removeAt(i);
    if (step == 0 || group.size() < 2) {
        QCommonWidget::keyPressEvent(e);
        return;
    }
    // Round the group, as radio buttons go.
    const int at = group.indexOf(this);
    // Adding the size keeps the remainder from going negative: from 0 one step back in a group of
    // 3 is (0 - 1 + 3) % 3 = 2.
    QCheckButton* next = group[(at + step + group.size()) % group.size()];
    next->setFocus(Qt::OtherFocusReason);
    next->press();
    e->accept();
}

void QCheckButton::focusInEvent(QFocusEvent* e)
{
    QCommonWidget::focusInEvent(e);
    fixGroupFocus();
}

void QCheckButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    QRect mark = m_imageRect;
    // A mark without a top of its own is centred vertically: 14 high in a widget of 20, it starts
    // at 3.
    if (mark.top() <= 0)
        mark.moveTop((height() - mark.height()) / 2);
    QPixmap* pixmap = m_checkState == Qt::Checked ? m_checkedPixmap : m_uncheckedPixmap;
    if (pixmap)
        painter.drawPixmap(mark, *pixmap);

    KitAccess::drawFocus(painter, this);
    if (m_text.isEmpty())
        return;
    // A complete font from setFont() wins over family and pixel size; the result is kept for
    // adjustSize().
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
