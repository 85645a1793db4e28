#pragma once
#include "PackageManagerBase.h"

// The sound-effect packages ("AudioEffects"), scanned once at construction.
class QAudioEffectManager : public PackageManagerBase
{
    Q_OBJECT
public:
    explicit QAudioEffectManager(QObject* parent = nullptr);

    // A copy of the list; the packages stay owned here.
    QList<QFrameChunk*> getFrameChunklist() const { return m_packages; }
};
