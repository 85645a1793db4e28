#pragma once
#include "PlatformServices.h"

// The real services: the file manager and the login manager over D-Bus, with plain
// fall-backs started from argument lists.
class DesktopPlatformServices : public PlatformServices
{
public:
    void revealFile(const QString& path) override;
    void suspend() override;
    void powerOff() override;
};
