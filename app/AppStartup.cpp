#include "AppStartup.h"

#include "AppFonts.h"
#include "EditPreviewAdapter.h"
#include "HistoryPlayerAdapter.h"
#include "MainWindow.h"
#include "QBaseEvent.h"
#include "QIAnyUtil.h"
#include "QUiAnyUtiliy.h"
#include "QVideoSettingXml.h"
#include "QZQProjectPlatform.h"
#include "SettingKey.h"

#include <QApplication>

void AppStartup::installServices()
{
    // Creating the disc watch starts following the mount table; installed before the
    // window exists, so no disc event of the first loop pass is missed.
    QCoreApplication::instance()->installNativeEventFilter(QBaseEvent::getInstance());
    AppFonts::install(QIAnyUtil::getResourcePath());
    installHistoryPlayer();
    installEditPreview();
    // The updater keeps no choice of its own across runs.
    QZQProjectPlatform::setAutoCheckUpdate(
        QVideoSettingXml::GetItemValue(SettingKeys::IsAutoUpdate) == "Y");
}

int AppStartup::run(int& argc, char** argv)
{
    QUiAnyUtiliy::QDpiScaleInit();
    QApplication app(argc, argv);
    installServices();
    int result = 0;
    {
        MainWindow window;
        window.show();
        result = app.exec();
    }
    return result;
}
