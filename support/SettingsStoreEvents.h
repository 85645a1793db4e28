#pragma once
#include <QObject>
#include <QString>

// What the settings store has to tell the windows while the program runs (the store itself
// shows nothing).
class SettingsStoreEvents : public QObject
{
    Q_OBJECT
public:
    static SettingsStoreEvents* instance();

signals:
    // A save into `folder` failed (a full disk, a folder made read-only while the program
    // runs): its files are kept in memory for the rest of the run. Sent once per folder, not for
    // what the start-up check finds; from the saving thread, which may hold the store: connect
    // it queued.
    void savesKeptInMemory(const QString& folder);

private:
    SettingsStoreEvents() = default;
};
