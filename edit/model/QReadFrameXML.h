#pragma once
#include <QDomDocument>
#include <QString>

class QFrameChunk;

// Reads one package "config.xml". Stateless.
class QReadFrameXML
{
public:
    // A new package owned by the caller; null when the file is missing or cannot be opened.
    static QFrameChunk* readFrameChunk(QString path);
    // False only when the file cannot be opened; broken XML gives an empty "ROOTITEM".
    static bool isValidFile(QString path, QDomDocument& doc);
    static int getVersionId(QString path);
    static int getAPPMinVersion(QString path);

private:
    static int rootNumber(const QString& path, const char* attribute);
};
