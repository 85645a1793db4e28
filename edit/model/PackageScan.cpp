/*
 * Walks a folder tree for package descriptions, then loads them in the order they were found.
 */
#include "PackageScan.h"

#include <QDir>
#include <QFileInfo>

#include "QFrameChunk.h"
#include "QReadFrameXML.h"

namespace PackageScan
{

void addConfigFilePath(QStringList& paths, const QString& folder)
{
    QDir dir(folder);
    if (!dir.exists())
        return;
    const QFileInfoList entries = dir.entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot,
                                                    QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& entry : entries) {
        const QString path = entry.absoluteFilePath();
        // The test covers the whole path, so a folder with "config.xml" in its name brings in
        // every file beneath it.
        if (entry.isDir())
            addConfigFilePath(paths, path);
        else if (path.contains("config.xml"))
            paths.append(path);
    }
}

void readAll(const QStringList& paths, QList<QFrameChunk*>& packages)
{
    for (const QString& p : paths) {
        QFrameChunk* chunk = QReadFrameXML::readFrameChunk(p);
        if (!chunk)
            continue;
        const QString path = p; // "\" is a file-name character here, never a separator
        // "/res/Glow/config.xml" gives "/res/Glow", the base that getThumbnailImage needs; the XML
        // reader leaves it empty.
        chunk->folder = path.left(path.lastIndexOf('/'));
        packages.append(chunk);
    }
}

} // namespace PackageScan
