#include "OutputSetting.h"

#include "QSettingDlg.h"

AttributeSetting* mainListOutputSetting()
{
    static AttributeSetting fallback;
    return QSettingDlg::m_attributeSetting ? QSettingDlg::m_attributeSetting : &fallback;
}
