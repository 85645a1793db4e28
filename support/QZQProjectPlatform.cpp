/*
 * Passes both update requests straight to the shared PlatformUpdater and keeps no state itself.
 */
#include "QZQProjectPlatform.h"

#include "PlatformUpdater.h"

void QZQProjectPlatform::checkForUpdate()
{
    PlatformUpdater::sharedUpdater()->checkForUpdates();
}

void QZQProjectPlatform::setAutoCheckUpdate(bool on)
{
    PlatformUpdater::sharedUpdater()->setAutomaticallyChecksForUpdates(on);
}
