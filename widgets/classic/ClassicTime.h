#pragma once

#include <QString>
#include <QTime>

#include <cstdint>

// Times of the first set's time edits: unsigned microseconds and times of day.
namespace ClassicTime
{

// An invalid time for 24 hours or more.
QTime fromMicroseconds(uint64_t us);
uint64_t toMicroseconds(const QTime& time);
// "h:m:s.z" with each field's integer value (0 when missing or not a number); the
// result is invalid when the fields form no time of day.
QTime parse(const QString& text);

} // namespace ClassicTime
