/*
 * Builds the program's web links from one setting: the pages put their path on the checked host,
 * and the results can be opened or shown as label text.
 */
#include "WebAddresses.h"

#include "PlatformWebPage.h"
#include "QVideoSettingXml.h"
#include "SettingKey.h"

namespace WebAddresses
{
QUrl webHost()
{
    QUrl url(QVideoSettingXml::GetItemValue(SettingKeys::WebHost).trimmed(), QUrl::StrictMode);
    // Strict parsing makes a malformed value invalid; that, plain http or an empty host selects
    // the default.
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
        url = QUrl(QString::fromLatin1(SettingKeys::WebHost.defaultValue));
    // Only scheme, host and port come from the setting.
    url.setPath(QString());
    url.setQuery(QString());
    url.setFragment(QString());
    url.setUserInfo(QString());
    return url;
}

QUrl homePage()
{
    QUrl url = webHost();
    url.setPath(QStringLiteral("/"));
    return url;
}

QUrl downloadPage()
{
    QUrl url = webHost();
    url.setPath(QStringLiteral("/download.html"));
    return url;
}

bool open(const QUrl& url)
{
    return PlatformWebPage::instance()->openWebPage(url);
}

QString linkText(const QUrl& url, const QString& colour)
{
    // The address and colour go in with one arg call, so a percent sequence in the address, such
    // as %20, is not taken for a place marker.
    const QString address = url.toString().toHtmlEscaped();
    return QStringLiteral(
               "<style> a {text-decoration: 1} </style> <a style='color: %1;' href=\"%2\"> %3</a>")
        .arg(colour, address, address);
}
} // namespace WebAddresses
