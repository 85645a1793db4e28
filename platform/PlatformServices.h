#pragma once
#include <QString>

// The desktop services the program asks of the system: reveal a file, suspend, power
// off. Tests install a fake so that nothing real happens.
class PlatformServices
{
public:
    virtual ~PlatformServices() = default;

    virtual void revealFile(const QString& path) = 0;
    virtual void suspend() = 0;
    virtual void powerOff() = 0;

    // The installed services, or the desktop's own when none was installed.
    static PlatformServices* instance();
    // Installs `services` (not owned); null goes back to the desktop's own.
    static void setInstance(PlatformServices* services);
};
