#pragma once
#include <QFuture>
#include <QString>

class QWidget;

// Files the forms take from the user: a subtitle file or a watermark picture is checked
// when it is chosen, since one the codec library cannot read would only fail the
// conversion later.
namespace ChosenFile
{
enum class Kind { Subtitles, Picture };

// Why the library cannot use the file, in words; empty when it can. Any thread.
QString problem(const QString& path, Kind kind);

// True when the library can use the file; otherwise a message says why, and false.
bool usable(QWidget* parent, const QString& path, Kind kind);

// A chooser of one existing file whose choice is checked on a pool thread from the moment
// the user makes it: a large picture's check then runs while the chooser closes and the
// windows beneath it are drawn again, not after. User-interface thread.
class Checked
{
public:
    explicit Checked(Kind kind) : m_kind(kind) {}

    // Runs the chooser (as QFileDialog::getOpenFileName does); the file chosen, empty when
    // the user cancelled.
    QString open(QWidget* parent, const QString& caption, const QString& dir,
                 const QString& filter);
    // As ChosenFile::usable for the file open gave, waiting for its check if need be.
    bool usable(QWidget* parent);

private:
    Kind m_kind;
    QString m_path;    // what open gave
    QString m_checked; // the file whose check m_problem holds
    QFuture<QString> m_problem;
};
} // namespace ChosenFile
