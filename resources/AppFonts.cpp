/*
 * Registers the font files in the Resources folder, then fills gaps: the system's own Tahoma when
 * that family is still unknown, and a substitute list for "Helvetica Neue". Each family test comes
 * after the registration that could satisfy it, so that order has to stay.
 */
#include "AppFonts.h"
#include "ResourcesLog.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QStringList>

#include "PlatformFonts.h"

namespace
{

bool hasFamily(const QString& family)
{
    return QFontDatabase().families().contains(family, Qt::CaseInsensitive);
}

// Returns how many files Qt accepted. A missing folder yields an empty list and so 0, and a file
// that fails to load is logged and skipped without stopping the rest.
int registerFiles(const QString& folder, const QStringList& patterns)
{
    int count = 0;
    const QDir dir(folder);
    const QStringList files = dir.entryList(patterns, QDir::Files | QDir::Readable, QDir::Name);
    for (const QString& f : files) {
        if (QFontDatabase::addApplicationFont(dir.filePath(f)) >= 0)
            ++count;
        else
            qCDebug(lcResources, "font not loaded: %s", qPrintable(dir.filePath(f)));
    }
    return count;
}

} // namespace

int AppFonts::install(const QString& resourcePath)
{
    int count = 0;
    if (!resourcePath.isEmpty())
        count += registerFiles(resourcePath + QStringLiteral("/fonts"),
                               {QStringLiteral("*.ttf"), QStringLiteral("*.otf")});
    // Says where the program took its Resources from (a build tree or an installed prefix).
    qCDebug(lcResources, "Resources %s: %s, %d font files registered",
            QFileInfo(resourcePath + QStringLiteral("/profile")).isDir() ? "found" : "missing",
            qPrintable(resourcePath), count);
    // A bare build tree without the copies: the system's own files.
    if (!hasFamily(QStringLiteral("Tahoma")) && PlatformFonts::registerFonts())
        ++count;
    // Order is preference, since Qt tries substitutes from first to last. With none of the three
    // installed, no substitution is added.
    if (!hasFamily(QStringLiteral("Helvetica Neue"))) {
        QStringList candidates;
        for (const QString& f : {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans"),
                                 QStringLiteral("Tahoma")})
            if (hasFamily(f))
                candidates << f;
        if (!candidates.isEmpty())
            QFont::insertSubstitutions(QStringLiteral("Helvetica Neue"), candidates);
    }
    return count;
}
