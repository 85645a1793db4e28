#pragma once
#include <QString>

// The translation file and language type of one entry of the language list.
struct LanguageFileInfo {
    QString fileName;
    QString typeName;
};
