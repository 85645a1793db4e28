#pragma once

#include <QString>

// A length or position as "hh:mm:ss" text: hours are not wrapped at a day, so a long
// recording still reads right. fractionDigits 2 adds hundredths ("hh:mm:ss.cc"), 3
// milliseconds ("hh:mm:ss.mmm"); the time is cut down, never rounded up.
namespace TimeText
{
QString hms(unsigned long long microseconds, int fractionDigits = 0);
}
