/*
 * Translates between a time field and microsecond counts: setCurrentTime() fills the field, and
 * edits come back through onTextEdited().
 */
#include "QEditTimeEx.h"

#include "ClassicLog.h"
#include "ClassicTime.h"

#include <QLineEdit>

QEditTimeEx::QEditTimeEx(QWidget* parent) : QZQTimeEdit(parent)
{
    lineEdit()->setTextMargins(3, 0, 0, 0);
    connect(this, &QZQDateTimeEdit::emitTimeEdited, this, &QEditTimeEx::onTextEdited);
}

void QEditTimeEx::setCurrentTime(uint64_t us)
{
    // Typing does not change this value: getCurrentTime() returns the last one set here, and edits
    // travel only in the signal.
    m_currentTime = us;
    m_time = ClassicTime::fromMicroseconds(us);
    setTime(m_time);
}

uint64_t QEditTimeEx::timeConvertToInt(QTime time) const
{
    return ClassicTime::toMicroseconds(time);
}

void QEditTimeEx::onTextEdited(QString text)
{
    qCDebug(lcClassic) << "time edited" << text;
    const QTime time = ClassicTime::parse(text);
    // Fields that form no time of day have no microsecond value to report.
    if (time.isValid())
        emit emitTextEdited(timeConvertToInt(time));
}
