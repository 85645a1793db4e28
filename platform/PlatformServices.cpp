/*
 * Keeps one replaceable pointer to the services and falls back to a desktop object built on first
 * use.
 */
#include "PlatformServices.h"

#include "DesktopPlatformServices.h"

namespace
{
PlatformServices* g_installed = nullptr;
}

PlatformServices* PlatformServices::instance()
{
    if (g_installed)
        return g_installed;
    static DesktopPlatformServices desktop;
    return &desktop;
}

void PlatformServices::setInstance(PlatformServices* services)
{
    g_installed = services;
}
