/*
 * Expands the resource registry into a run-time list of image paths and builds the path of a
 * format icon.
 */
#include "ResourcePaths.h"

namespace ResPath
{

QString formatIcon(const QString& icon)
{
    return QStringLiteral("/image/Format/icon_%1.png").arg(icon);
}

const QStringList& allImages()
{
    static const QStringList list{
#define VC_RESOURCE(group, name, path) QStringLiteral(path),
#include "ResourcePathList.h"
#undef VC_RESOURCE
    };
    return list;
}

} // namespace ResPath
