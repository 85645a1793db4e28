#pragma once
#include <QString>
#include <QStringList>

// The one registry of resource paths. Every path is relative to the Resources folder
// and begins with "/", so callers write QIAnyUtil::getResourcePath() + ResPath::Pic::btn_close.
// Names are the file names without ".png", letter case and spelling kept exactly
// (ResPath::VEdit::btn_pause and ResPath::VEdit::btn_Pause are two files).
namespace ResPath
{

#define VC_RESOURCE(group, name, path)                                                             \
    namespace group                                                                                \
    {                                                                                              \
    inline constexpr const char name[] = path;                                                     \
    }
#include "ResourcePathList.h"
#undef VC_RESOURCE

// Catalogues, lists and package folders.
inline constexpr const char ProfileCatalogue[] = "/profile/profiles_mac.plist";
inline constexpr const char LosslessProfileCatalogue[] = "/profile/profiles_mac_Lossless.plist";
inline constexpr const char LanguageList[] = "/Language/Language.xml";
inline constexpr const char EditImageFolder[] = "/VEditSource";
inline constexpr const char VideoEffectsFolder[] = "/VideoEffects";
inline constexpr const char VideoFramesFolder[] = "/VideoFrames";
inline constexpr const char AudioEffectsFolder[] = "/AudioEffects";
inline constexpr const char MessagePictureFolder[] = "/pic/";
inline constexpr const char FontFolder[] = "/fonts";

// "/image/Format/icon_<icon>.png" for a profile's "icon" value.
QString formatIcon(const QString& icon);

// Every image path of the registry, in registry order.
const QStringList& allImages();

} // namespace ResPath
