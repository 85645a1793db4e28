#pragma once
#include <QString>

class QWidget;

// Files the forms take from the user: a subtitle file or a watermark picture is checked
// when it is chosen, since one the codec library cannot read would only fail the
// conversion later.
namespace ChosenFile
{
enum class Kind { Subtitles, Picture };

// True when the library can use the file; otherwise a message says why, and false.
bool usable(QWidget* parent, const QString& path, Kind kind);
} // namespace ChosenFile
