/*
 * Paints one image as the dialog's face and lets the mouse drag the window. A press stores the
 * pointer's offset from the window's corner, moves subtract it from the global position, and a
 * release ends the drag.
 */
#include "QImageDialog.h"

#include "ClassicPaint.h"
#include "KitAccess.h"

#include <QMouseEvent>
#include <QPainter>
#include <QShowEvent>

QString QImageDialog::s_strAppPath;

QImageDialog::QImageDialog(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    KitAccess::returnKeysOfDialog(this);
}

QImageDialog::~QImageDialog()
{
    delete m_bgImage;
}

bool QImageDialog::SetImageBackgroud(QString path)
{
    if (!ClassicPaint::replaceImage(m_bgImage, path))
        return false;
    setFixedSize(m_bgImage->width() / 2, m_bgImage->height() / 2);
    return true;
}

void QImageDialog::mousePressEvent(QMouseEvent* e)
{
    // A press at (510, 320) on a dialog at (500, 300) stores (10, 20); moving to (530, 320) then
    // puts the dialog at (520, 300).
    m_pressOffset = e->globalPos() - pos();
    if (e->button() == Qt::LeftButton)
        m_bPressed = true;
    QWidget::mousePressEvent(e);
}

void QImageDialog::mouseReleaseEvent(QMouseEvent* e)
{
    // Releasing whichever button ends the drag, though only the left one starts it.
    m_bPressed = false;
    QWidget::mouseReleaseEvent(e);
}

void QImageDialog::mouseMoveEvent(QMouseEvent* e)
{
    // The top row itself does not drag.
    if (m_bPressed && m_bMoveEnabled && m_pressOffset.y() >= 1 && m_pressOffset.y() <= 49)
        move(e->globalPos() - m_pressOffset);
    QWidget::mouseMoveEvent(e);
}

void QImageDialog::paintEvent(QPaintEvent*)
{
    if (!m_bgImage)
        return;
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), *m_bgImage);
}

void QImageDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Tab follows the dialog as it reads.
    if (!e->spontaneous())
        KitAccess::tabInReadingOrder(this);
}
