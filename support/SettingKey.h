#pragma once

// One persistent setting: its group element, its attribute and its one default.
// A null default means a default computed when read (the output folder).
struct SettingKey {
    const char* element;
    const char* attribute;
    const char* defaultValue;
};

// Every setting of "VideoDefaultSetting.xml", each with the one default all readers use.
namespace SettingKeys
{
inline constexpr SettingKey FinishedAllJob{"SHOWDOWN_ITEM", "Finished_All_Job", "0"};
inline constexpr SettingKey IsShowDownComputer{"SHOWDOWN_ITEM", "bIsShowDownComputer", "N"};
inline constexpr SettingKey IsCloseDlg{"CLOSE_ITEM", "bIsCloseDlg", "Y"};
inline constexpr SettingKey IsShowRemind{"REMIND_ITEM", "isShowRemind", "Y"};
inline constexpr SettingKey IsEditRemind{"EDIT_REMIND_ITEM", "isEditRemind", "Y"};
inline constexpr SettingKey IsLosslessRemindShow{"IsLossless_Remind_Item", "IsLossless_Remind_show",
                                                 "Y"};
inline constexpr SettingKey LosslessConvert{"LOSSLESS_ITEM", "Lossless_convert", "N"};
inline constexpr SettingKey LosslessH{"Lossless_H", "Lossless_H_value", "N"};
inline constexpr SettingKey FormatCate{"FormatSet", "Format_cate", "General Video"};
inline constexpr SettingKey FormatId{"FormatSet", "Format_ID", "4000"};
inline constexpr SettingKey FormatCateLossless{"FormatSet", "Format_cate_lossless",
                                               "General Video"};
inline constexpr SettingKey FormatIdLossless{"FormatSet", "Format_ID_lossless", "3000"};
inline constexpr SettingKey QualityValue{"VIDEO_QUALITY_ITEM", "quality_value", "1"};
inline constexpr SettingKey OutPutPath{"OutPut_path", "path_value", nullptr};
inline constexpr SettingKey OpenPath{"Open_path", "Open_path_value", "."};
inline constexpr SettingKey IsAllMovie{"DVD_Setting_Item", "IsAllMovie", "Y"};
inline constexpr SettingKey IsTimeFilter{"DVD_Setting_Item", "IsTimeFilter", "N"};
inline constexpr SettingKey TimeLength{"DVD_Setting_Item", "TimeLength", "3000000"};
inline constexpr SettingKey IsMuteFilter{"DVD_Setting_Item", "IsMuteFilter", "Y"};
inline constexpr SettingKey IsPluginTip{"DVD_Setting_Item", "IsPluginTip", "N"};
// The maker's web service (home, help and plug-in pages); https only.
inline constexpr SettingKey WebHost{"WEB_ITEM", "Web_host", "https://www.quorvel.com"};
inline constexpr SettingKey IsAutoUpdate{"UPDATES_ITEM", "bIsAutoUpdate", "N"};
inline constexpr SettingKey LanguageName{"Language_item", "Language_Name", "English"};
} // namespace SettingKeys
