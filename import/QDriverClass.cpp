#include "QDriverClass.h"

#include "MountTable.h"

#include <QFileInfo>

namespace
{
DriverInfo infoOf(const MountEntry& e)
{
    DriverInfo info;
    info.type = e.fsType;
    info.name = e.mountPoint == "/" ? e.mountPoint : QFileInfo(e.mountPoint).fileName();
    info.path = e.mountPoint;
    return info;
}
} // namespace

// Read from the mount table (not QStorageInfo) so that the list and the disc watch agree,
// and so that tests can give both a table of their own.
QList<DriverInfo> QDriverClass::getDriverInfos()
{
    QList<DriverInfo> infos;
    for (const MountEntry& e : MountTable::read())
        infos << infoOf(e);
    return infos;
}

// The disc file systems: "CDFS" and "UDF" as other systems name them, "iso9660" here.
bool QDriverClass::isDVD(DriverInfo info)
{
    const QString type = info.type.toUpper();
    return type == "CDFS" || type == "UDF" || type == "ISO9660";
}

QList<DriverInfo> QDriverClass::getDVDDriverInfos()
{
    QList<DriverInfo> infos;
    for (const MountEntry& e : MountTable::read()) {
        // A disc drive mounted with another file system type counts as well.
        const DriverInfo info = infoOf(e);
        if (isDVD(info) || MountTable::isOptical(e))
            infos << info;
    }
    return infos;
}
