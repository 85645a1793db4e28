/*
 * Points the shared package scan at the sound-effect folder and runs it during construction.
 */
#include "QAudioEffectManager.h"

#include "VECommonClass.h"

QAudioEffectManager::QAudioEffectManager(QObject* parent)
    : PackageManagerBase(VECommonClass::getAudioEffectsPath(), parent)
{
    readData();
}
