#pragma once
#include <QString>

// The program's folders: its Contents and Resources folders, and the product folders
// under the user's temporary, documents and application-data locations.
class QIAnyUtil
{
public:
    static QString getApplicationDirPath();
    static QString getResourcePath();
    static QString getTempSavePath();
    static QString getDocumentPath();
    // Made when missing; the same path when that fails (a file in its place, no rights).
    static QString getAppDataPath();
    static QString size2String(unsigned long long bytes);
    static QString dndTmpPath() { return QString(); }

    static const char* const kProductFolder;

    // The executable's folder cut after its last "/" (the Contents folder).
    static QString contentsFolder();
    // The Resources folder of a Contents folder: "Resources" in a build tree, or the
    // installed share folder (kInstalledResources) beside bin/ when only that exists.
    static QString resourcePathFor(const QString& contents);

    // Where `cmake --install` puts the Resources, relative to the prefix.
    static const char* const kInstalledResources;
    // base + "/" + name, created with its parents when missing; base when that fails.
    static QString productFolder(const QString& base, const QString& name);

private:
    static QString s_appPath;
    static QString s_resourcePath;
};
