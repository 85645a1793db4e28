/*
 * Runs the shared package scan over the picture-frame folder during construction.
 */
#include "QFrameChunkManager.h"

#include "VECommonClass.h"

QFrameChunkManager::QFrameChunkManager(QObject* parent)
    : PackageManagerBase(VECommonClass::getVideoFramesPath(), parent)
{
    readData();
}
