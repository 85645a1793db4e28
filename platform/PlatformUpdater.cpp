/*
 * Holds the automatic-check choice in one shared object and answers an update check at once with a
 * fixed message.
 */
#include "PlatformUpdater.h"

PlatformUpdater* PlatformUpdater::sharedUpdater()
{
    static PlatformUpdater updater;
    return &updater;
}

void PlatformUpdater::setAutomaticallyChecksForUpdates(bool on)
{
    // Setting the same value again emits nothing.
    if (m_automatic == on)
        return;
    m_automatic = on;
    emit automaticChecksChanged(on);
}

QString PlatformUpdater::noFeedMessage()
{
    return QStringLiteral("No update feed is configured.");
}

QString PlatformUpdater::checkForUpdates()
{
    const QString message = noFeedMessage();
    emit updateCheckFinished(message);
    return message;
}
