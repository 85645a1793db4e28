#pragma once
#include <QObject>
#include <QString>

// The program's updater: keeps the "check automatically" choice. No update feed is
// configured on this system, so a check downloads and runs nothing and says so.
class PlatformUpdater : public QObject
{
    Q_OBJECT
public:
    static PlatformUpdater* sharedUpdater();

    bool automaticallyChecksForUpdates() const { return m_automatic; }
    void setAutomaticallyChecksForUpdates(bool on);

    // Emits updateCheckFinished with the outcome and returns it.
    QString checkForUpdates();

    static QString noFeedMessage();

signals:
    void updateCheckFinished(const QString& message);
    void automaticChecksChanged(bool on);

private:
    PlatformUpdater() = default;
    bool m_automatic = false;
};
