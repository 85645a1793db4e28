#include "QSettingDlg.h"
