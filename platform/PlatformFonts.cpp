/*
 * Adds two font files from a fixed folder to Qt's application fonts, at most once per run.
 */
#include "PlatformFonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QStringList>

namespace PlatformFonts
{

bool registerFonts()
{
    // -1 means not tried yet; 0 is a remembered failure, which is not tried again.
    static int registered = -1;
    if (registered >= 0)
        return registered > 0;
    registered = 0;
    const QString folder = QStringLiteral("/usr/share/wine/fonts/");
    for (const QString& name : {QStringLiteral("tahoma.ttf"), QStringLiteral("tahomabd.ttf")}) {
        if (QFile::exists(folder + name) && QFontDatabase::addApplicationFont(folder + name) >= 0)
            ++registered;
    }
    return registered > 0;
}

} // namespace PlatformFonts
