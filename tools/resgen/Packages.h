#pragma once
#include <QString>

// The effect, frame and sound-effect packages, the language list and the
// application's first property list.
namespace Packages {

// Writes VideoEffects/, VideoFrames/ and AudioEffects/ under `resources`.
bool writePackages(const QString& resources, QString* error);

// Writes Language/Language.xml under `resources`.
bool writeLanguageList(const QString& resources, QString* error);

// Writes `contents`/Info.plist when it does not exist yet; the program completes it at
// its first start, so an existing file is left alone.
bool writeInfoPlist(const QString& contents, QString* error);

}  // namespace Packages
