#include "ChosenFile.h"

#include "QZQMessageBox.h"
#include "ZQInfoClass.h"

#include <QObject>

bool ChosenFile::usable(QWidget* parent, const QString& path, Kind kind)
{
    const bool subtitles = kind == Kind::Subtitles;
    const QString problem =
        subtitles ? ZQInfoClass::subtitleFileProblem(path) : ZQInfoClass::pictureFileProblem(path);
    if (problem.isEmpty())
        return true;
    const QString what = subtitles ? QObject::tr("This subtitle file cannot be used:")
                                   : QObject::tr("This picture cannot be used:");
    QZQMessageBox::ShowMessage(parent, what + "\n" + path + "\n" + problem, QString(),
                               QZQMessageBox::Warning, QZQMessageBox::OkStyle);
    return false;
}
