#pragma once
#include "PackageManagerBase.h"

// The video effect packages ("VideoEffects"), scanned once at construction.
class QVideoEffectManager : public PackageManagerBase
{
    Q_OBJECT
public:
    explicit QVideoEffectManager(QObject* parent = nullptr);

    // A copy of the list; the packages stay owned here.
    QList<QFrameChunk*> getVideoEffectlist() const { return m_packages; }
};
