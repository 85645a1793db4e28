#pragma once
#include <QString>

// Paths built from the product configuration's name instead of a constant; every
// path it returns is normalised with formatPath.
class QZQProjectPath
{
public:
    static void formatPath(QString& path);
    static QString getApplicationDirPath();
    static QString getResourcePath(const QString& sub = QString());
    static QString getDocumentPath(const QString& name = QString(),
                                   const QString& version = QString());
    static QString getAppDataPath(const QString& name = QString(),
                                  const QString& version = QString());
    static QString getTempSavePath(const QString& name = QString(),
                                   const QString& version = QString());
    static QString getLogFilePath();

    static void setResourcePathPrefix(const QString& prefix);
    static QString resourcePathPrefix();
    static void setCommonPathPrefix(const QString& prefix);
    static QString commonPathPrefix();

private:
    static QString folderName(const QString& name, const QString& version);
    // base/folder, made when missing; base when that fails and `orBase`, else the same path.
    static QString productPath(const QString& base, const QString& name, const QString& version,
                               bool orBase);

    static QString m_resPrefix;
    static QString m_comPathPrefix;
};
