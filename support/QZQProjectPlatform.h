#pragma once

// The user interface's two requests to the updater.
class QZQProjectPlatform
{
public:
    static void checkForUpdate();
    static void setAutoCheckUpdate(bool on);
};
