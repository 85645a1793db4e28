#pragma once
#include "PackageManagerBase.h"

// The picture frame packages ("VideoFrames"), scanned once at construction.
class QFrameChunkManager : public PackageManagerBase
{
    Q_OBJECT
public:
    explicit QFrameChunkManager(QObject* parent = nullptr);

    // A copy of the list; the packages stay owned here.
    QList<QFrameChunk*> getFrameChunklist() const { return m_packages; }
};
