#pragma once
#include "AttributeSetting.h"

// The format dialog. So far only the program-wide output setting it owns.
class QSettingDlg
{
public:
    // Created when the dialog first builds the setting; kept for the whole process.
    // An inline variable, so that code below the format dialog can read it without
    // linking the dialog.
    inline static AttributeSetting* m_attributeSetting = nullptr;
};
