/*
 * Joins Qt's check box to the kit's picture drawing: sizing and painting go to the drawing base
 * while custom drawing is on and to Qt otherwise, and both forms of setting the pictures end in
 * that same base.
 */
#include "QZQCheckBox.h"

QZQCheckBox::QZQCheckBox(QWidget* parent) : QCheckBox(parent), QZQBaseBoxDraw(this, CheckBoxType) {}

void QZQCheckBox::setCheckImage(QString checked, QString unchecked, QString partial,
                                bool withDisabledFrame)
{
    QZQBaseBoxDraw::setCheckImage(checked, unchecked, partial, false, withDisabledFrame);
}

void QZQCheckBox::setCheckImage(const QImage* checked, const QImage* unchecked,
                                const QImage* partial, bool withDisabledFrame, bool copy)
{
    QZQBaseBoxDraw::setCheckImage(checked, unchecked, partial, false, withDisabledFrame, copy);
}

void QZQCheckBox::adjustSize()
{
    if (isCustomDraw())
        QZQBaseBoxDraw::adjustSize();
    else
        QWidget::adjustSize();
}

void QZQCheckBox::mousePressEvent(QMouseEvent* e)
{
    QAbstractButton::mousePressEvent(e);
}

void QZQCheckBox::paintEvent(QPaintEvent* e)
{
    if (isCustomDraw())
        QZQBaseBoxDraw::paintEvent(e);
    else
        QCheckBox::paintEvent(e);
}

bool QZQCheckBox::hitButton(const QPoint&) const
{
    // Qt's button code asks this about mouse positions, so points beside the mark and label count
    // too.
    return true;
}
