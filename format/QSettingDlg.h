#pragma once
#include "AttributeSetting.h"

// The format dialog. So far only the program-wide output setting it owns.
class QSettingDlg
{
public:
    // Created when the dialog first builds the setting; kept for the whole process.
    // The pointer itself is stored below the dialog (ProgramOutputSetting), so that the
    // code under the format dialog reads it without including this header.
    inline static AttributeSetting*& m_attributeSetting = ProgramOutputSetting::current;
};
