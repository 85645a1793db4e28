#pragma once
#include <QString>
#include <string>

class QWidget;

// Calls into the operating system that the rest of the program needs.
class ZqCommonInterface
{
public:
    static void showFileInFolder(std::string path);
    static void shutdownComputer();
    static void sleepComputer();
    static QString charToQString(std::string& text);
    static QString SystemVersionInfo();
    static bool SystemVersionInfoValue(unsigned int& major, unsigned int& minor,
                                       unsigned int& patch);
    static bool isWritableDir(QString dir);
    static void Sleep(long long microseconds);

    // The per-user copy of the program's property list.
    static QString getAppInfoFile();
    static bool isNeedInitInfoFile();
    static void InitInfoToFile(std::string path);
    static QString getAppVersion();

    static std::u32string ConvertCharToUtft32(const char* text);
    static unsigned long long getSystemTime();
    static unsigned long long getDateTime();
    static void setWindowTopHint(QWidget* widget);

    // The update service's address for this version.
    static QString updateFeedUrl();
    static const char* const kUpdateHost;
    static const char* const kFeedUrlKey;
    static const char* const kPublicKeyFileKey;
    static const char* const kPublicKeyFile;
};
