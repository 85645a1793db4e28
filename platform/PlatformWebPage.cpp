/*
 * Passes pages to the installed opener or, without one, to a desktop opener that checks the
 * address before QDesktopServices gets it.
 */
#include "PlatformWebPage.h"

#include <QDesktopServices>

namespace
{
PlatformWebPage* g_installedOpener = nullptr;

class DesktopWebPage : public PlatformWebPage
{
public:
    bool openWebPage(const QUrl& url) override
    {
        if (!isWebAddress(url))
            return false;
        return QDesktopServices::openUrl(url);
    }
};
} // namespace

PlatformWebPage* PlatformWebPage::instance()
{
    if (g_installedOpener)
        return g_installedOpener;
    static DesktopWebPage desktop;
    return &desktop;
}

void PlatformWebPage::setInstance(PlatformWebPage* opener)
{
    g_installedOpener = opener;
}

bool PlatformWebPage::isWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}
