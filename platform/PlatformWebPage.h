#pragma once
#include <QUrl>

// Opens a web page in the user's browser. Only http and https addresses are handed on, so
// a link can never start a local program or open a file. Tests install a fake so that
// nothing real opens.
class PlatformWebPage
{
public:
    virtual ~PlatformWebPage() = default;

    // True when the page was handed to the browser.
    virtual bool openWebPage(const QUrl& url) = 0;

    // The installed opener, or the desktop's own when none was installed.
    static PlatformWebPage* instance();
    // Installs `opener` (not owned); null goes back to the desktop's own.
    static void setInstance(PlatformWebPage* opener);
    // Whether the desktop opener would hand `url` on.
    static bool isWebAddress(const QUrl& url);
};
