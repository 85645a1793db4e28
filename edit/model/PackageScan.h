#pragma once
#include <QList>
#include <QString>
#include <QStringList>

class QFrameChunk;

// The scan the three package managers share.
namespace PackageScan
{
// Appends every file below `folder` whose path contains "config.xml", depth first, entries by
// name ignoring case.
void addConfigFilePath(QStringList& paths, const QString& folder);
// Reads every path into a package (skipping those that cannot be read) and appends it.
void readAll(const QStringList& paths, QList<QFrameChunk*>& packages);
} // namespace PackageScan
