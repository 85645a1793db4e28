/*
 * Presets the date-time editor to times of day, starting at midnight unless given a time.
 */
#include "QZQTimeEdit.h"

QZQTimeEdit::QZQTimeEdit(QWidget* parent) : QZQTimeEdit(QTime(0, 0, 0, 0), parent) {}

QZQTimeEdit::QZQTimeEdit(const QTime& time, QWidget* parent)
    : QZQDateTimeEdit(QVariant(time), QVariant::Time, parent)
{
    setAcceptDrops(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);
}
