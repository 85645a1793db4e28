/*
 * Hands the effects folder to the base and reads it once.
 */
#include "QVideoEffectManager.h"

#include "VECommonClass.h"

QVideoEffectManager::QVideoEffectManager(QObject* parent)
    : PackageManagerBase(VECommonClass::getVideoEffectsPath(), parent)
{
    readData();
}
