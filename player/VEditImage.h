#pragma once
#include <QString>

#include <cstring>

#include "ResourcePaths.h"
#include "VECommonClass.h"

// A registry path under the editing image folder ("/VEditSource/..."), found below the
// editing image root in force (VECommonClass::getCustomResPath()).
inline QString editImage(const char* registryPath)
{
    const std::size_t prefix = std::strlen(ResPath::EditImageFolder);
    return VECommonClass::getCustomResPath() + QString::fromUtf8(registryPath + prefix);
}
