#include "ChosenFile.h"

#include "QZQMessageBox.h"
#include "ZQInfoClass.h"

#include <QFileDialog>
#include <QObject>
#include <QtConcurrent/QtConcurrentRun>

QString ChosenFile::problem(const QString& path, Kind kind)
{
    return kind == Kind::Subtitles ? ZQInfoClass::subtitleFileProblem(path)
                                   : ZQInfoClass::pictureFileProblem(path);
}

namespace
{
bool reportProblem(QWidget* parent, const QString& path, ChosenFile::Kind kind,
                   const QString& problem)
{
    if (problem.isEmpty())
        return true;
    const QString what = kind == ChosenFile::Kind::Subtitles
                             ? QObject::tr("This subtitle file cannot be used:")
                             : QObject::tr("This picture cannot be used:");
    QZQMessageBox::ShowMessage(parent, what + "\n" + path + "\n" + problem, QString(),
                               QZQMessageBox::Warning, QZQMessageBox::OkStyle);
    return false;
}
} // namespace

bool ChosenFile::usable(QWidget* parent, const QString& path, Kind kind)
{
    return reportProblem(parent, path, kind, problem(path, kind));
}

QString ChosenFile::Checked::open(QWidget* parent, const QString& caption, const QString& dir,
                                  const QString& filter)
{
    QFileDialog dialog(parent, caption, dir, filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Emitted as the chooser is accepted, before it closes. A check still running when this
    // object goes is left to finish on its own: it holds nothing of ours.
    QObject::connect(&dialog, &QFileDialog::fileSelected, &dialog, [this](const QString& f) {
        m_checked = f;
        m_problem = QtConcurrent::run(ChosenFile::problem, f, m_kind);
    });
    m_path = dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    return m_path;
}

bool ChosenFile::Checked::usable(QWidget* parent)
{
    // A chooser that gave another file than it announced is checked here.
    const QString why =
        !m_checked.isEmpty() && m_checked == m_path ? m_problem.result() : problem(m_path, m_kind);
    return reportProblem(parent, m_path, m_kind, why);
}
