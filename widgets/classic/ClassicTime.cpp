/*
 * Converts between microsecond counts, times of day and typed text. QUiAnyUtiliy does the
 * microsecond arithmetic; the range check and the text parsing are done here.
 */
#include "ClassicTime.h"

#include "QUiAnyUtiliy.h"

namespace ClassicTime
{

namespace
{
const uint64_t kDay = 24ULL * 3600 * 1000000;
}

QTime fromMicroseconds(uint64_t us)
{
    if (us >= kDay)
        return QTime();
    return QUiAnyUtiliy::intConvertToTime((long long)us);
}

uint64_t toMicroseconds(const QTime& time)
{
    return uint64_t(QUiAnyUtiliy::timeConvertToInt(time));
}

QTime parse(const QString& text)
{
    int fields[4] = {0, 0, 0, 0};
    QString rest = text;
    // Each pass cuts one field off the front: "1:02:03.045" gives 1, then 2, and leaves "03.045"
    // for seconds 3 and milliseconds 45.
    for (int i = 0; i < 2; ++i) {
        const int colon = rest.indexOf(':');
        if (colon < 0)
            continue;
        fields[i] = rest.left(colon).toInt();
        rest = rest.mid(colon + 1);
    }
    const int dot = rest.indexOf('.');
    if (dot >= 0) {
        fields[2] = rest.left(dot).toInt();
        fields[3] = rest.mid(dot + 1).toInt();
    }
    return QTime(fields[0], fields[1], fields[2], fields[3]);
}

} // namespace ClassicTime
