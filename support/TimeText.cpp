/*
 * Formats a microsecond count as clock text, using integer division throughout.
 */
#include "TimeText.h"

namespace TimeText
{

QString hms(unsigned long long microseconds, int fractionDigits)
{
    const unsigned long long ms = microseconds / 1000;
    QString text = QString("%1:%2:%3")
                       .arg(ms / 3600000, 2, 10, QChar('0'))
                       .arg((ms / 60000) % 60, 2, 10, QChar('0'))
                       .arg((ms / 1000) % 60, 2, 10, QChar('0'));
    // 3723456789 microseconds give "01:02:03", then ".45" or ".456"; other values of
    // fractionDigits add nothing.
    if (fractionDigits == 2)
        text += QString(".%1").arg((ms % 1000) / 10, 2, 10, QChar('0'));
    else if (fractionDigits == 3)
        text += QString(".%1").arg(ms % 1000, 3, 10, QChar('0'));
    return text;
}

} // namespace TimeText
