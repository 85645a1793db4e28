#pragma once
#include <QString>

// The stored output choice as the main window reads it to label its Format button.
struct FormatSettingInfo {
    QString category;
    QString formatId;
    QString icon;  // the profile's icon name: "/image/Format/icon_<icon>.png"
    QString title; // in lossless mode followed by " (Lossless)"
    bool lossless = true;
};
