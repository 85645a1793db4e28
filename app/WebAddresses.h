#pragma once
#include <QUrl>

// The maker's web pages. The host is the "WEB_ITEM"/"Web_host" setting; a stored value that
// is not an https address with a host falls back to the default, so the setting can never
// point a link at a local file or a program.
namespace WebAddresses
{
QUrl webHost();
// The maker's home page, the root of the web host.
QUrl homePage();
// The download page, "/download.html" on the web host.
QUrl downloadPage();
// Hands `url` to the installed web-page opener; false when it was not opened.
bool open(const QUrl& url);
// The rich text of a label that shows `url` as an underlined link drawn in `colour`;
// the address is escaped, so a host with "<", quotes or "&" stays one link.
QString linkText(const QUrl& url, const QString& colour);
} // namespace WebAddresses
