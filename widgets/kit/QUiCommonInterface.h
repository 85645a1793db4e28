#pragma once

#include <QString>

#include <string>

// Clocks, sleeping, revealing a file, the finish actions, the system version text and
// emptying a folder.
class QUiCommonInterface
{
public:
    QUiCommonInterface() {}

    // Monotonic microseconds (the wall clock when no monotonic clock answers; 0 when neither).
    static unsigned long long getSystemTime();
    // Wall-clock microseconds since the epoch; 0 on failure.
    static unsigned long long getDateTime();
    // Sleeps for that many microseconds; 0 on success, -1 when interrupted or refused.
    static int Sleep(long long microseconds);
    // Opens the file manager with the file selected; the path is UTF-8.
    static void showFileInFolder(std::string path);
    static void shutdownComputer();
    static void sleepComputer();
    static QString SystemVersionInfo();
    // Deletes everything inside the folder (and the folder itself with removeSelf).
    // Links are removed, never followed; an entry that cannot be deleted is left.
    static void clearFolder(const QString& path, bool removeSelf);
};
