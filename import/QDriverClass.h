#pragma once
#include "DriverInfo.h"

#include <QList>

// The mounted volumes, and the optical ones among them for the disc menu.
class QDriverClass
{
public:
    static QList<DriverInfo> getDriverInfos();
    static bool isDVD(DriverInfo info);
    static QList<DriverInfo> getDVDDriverInfos();
};
