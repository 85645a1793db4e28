/*
 * Creates the one event object on first use; all callers share it.
 */
#include "SettingsStoreEvents.h"

SettingsStoreEvents* SettingsStoreEvents::instance()
{
    static SettingsStoreEvents events;
    return &events;
}
