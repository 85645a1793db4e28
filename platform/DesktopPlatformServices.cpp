/*
 * Reveals a file, suspends or powers off by asking a D-Bus service first and running a local
 * fallback if that fails. Each method hands a message and a fallback to callOrFallBack. On a
 * connected bus that returns before the reply is in, and the event loop handles the outcome later,
 * so the caller learns nothing of it.
 */
#include "DesktopPlatformServices.h"
#include "PlatformLog.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDebug>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>
#include <functional>

namespace
{
// Sends a D-Bus call without blocking the caller; runs `fallback` when it fails.
void callOrFallBack(const QDBusConnection& bus, const QDBusMessage& message,
                    std::function<void()> fallback)
{
    if (!bus.isConnected()) {
        fallback();
        return;
    }
    // The watcher has no parent, so it deletes itself once finished. It holds the fallback by
    // value, since the caller's frame is gone by then.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(message));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [fallback](QDBusPendingCallWatcher* w) {
                         if (w->isError()) {
                             qCDebug(lcPlatform) << "platform:" << w->error().message();
                             fallback();
                         }
                         w->deleteLater();
                     });
}

void loginManager(const char* method, const char* systemctlVerb)
{
    QDBusMessage m =
        QDBusMessage::createMethodCall("org.freedesktop.login1", "/org/freedesktop/login1",
                                       "org.freedesktop.login1.Manager", method);
    // With false the login manager refuses a call that needs authorisation instead of prompting;
    // the refusal arrives as an error and leads to systemctl.
    m << false; // not interactive
    const QString verb = QString::fromLatin1(systemctlVerb);
    callOrFallBack(QDBusConnection::systemBus(), m,
                   [verb] { QProcess::startDetached("systemctl", {verb}); });
}
} // namespace

void DesktopPlatformServices::revealFile(const QString& path)
{
    const QUrl file = QUrl::fromLocalFile(path);
    QDBusMessage m = QDBusMessage::createMethodCall("org.freedesktop.FileManager1",
                                                    "/org/freedesktop/FileManager1",
                                                    "org.freedesktop.FileManager1", "ShowItems");
    // The service takes URIs, not paths: a name like "a b.mp4" is sent as "a%20b.mp4".
    m << QStringList{file.toString(QUrl::FullyEncoded)} << QString();
    const QFileInfo info(path);
    // For /home/u/a.mp4 the fallback opens /home/u; a folder is opened itself.
    const QUrl folder = QUrl::fromLocalFile(info.isDir() ? path : info.absolutePath());
    callOrFallBack(QDBusConnection::sessionBus(), m,
                   [folder] { QDesktopServices::openUrl(folder); });
}

void DesktopPlatformServices::suspend()
{
    loginManager("Suspend", "suspend");
}

void DesktopPlatformServices::powerOff()
{
    loginManager("PowerOff", "poweroff");
}
