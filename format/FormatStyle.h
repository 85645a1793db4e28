#pragma once

// The popup menu of the format dialog's combos (quality and the panel's eight).
inline constexpr const char kFormatComboMenuStyle[] =
    "QMenu{background-color:rgb(25,17,45);margin:1px;} "
    "QMenu:item{background-color:rgb(44,36,64);color:rgb(214,214,214);font-weight:1px;"
    "margin:0px;height:18px;width:98;padding-left :5px;} "
    "QMenu:item:selected{background-color:rgb(255,132,65);color:rgb(44,36,64);} "
    "QMenu:icon{left:20px;height:20px;} "
    "QMenu:item:!enabled{background-color:rgb(105,104,119);} "
    "QMenu::separator{height:1px;background-color:rgb(25,17,45);margin:1px 0px 1px 0px;}";
