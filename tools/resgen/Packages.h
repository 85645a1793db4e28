#pragma once
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

// The effect, frame and sound-effect packages and the language list.
namespace Packages
{

// One file of a package, relative to Resources/: a picture or a config.xml text.
struct File {
    QString path;
    QImage image;
    QByteArray text;
};

// Every file of the shipped packages.
QList<File> packageFiles();

// Writes VideoEffects/, VideoFrames/ and AudioEffects/ under `resources`.
bool writePackages(const QString& resources, QString* error);

// Writes Language/Language.xml under `resources`.
bool writeLanguageList(const QString& resources, QString* error);

} // namespace Packages
