#include "AppStartup.h"

#include "AppFonts.h"
#include "EditPreviewAdapter.h"
#include "HistoryPlayerAdapter.h"
#include "MainWindow.h"
#include "QBaseEvent.h"
#include "QIAnyUtil.h"
#include "QInitCtrlStyle.h"
#include "QSettingDlg.h"
#include "QUiAnyUtiliy.h"
#include "QVideoSettingXml.h"
#include "QZQProjectPlatform.h"
#include "SettingKey.h"

#include "AppLog.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>
#include <QTimer>

void AppStartup::installServices()
{
    // Creating the disc watch starts following the mount table; installed before the
    // window exists, so no disc event of the first loop pass is missed.
    QCoreApplication::instance()->installNativeEventFilter(QBaseEvent::getInstance());
    // Damaged stored files are set aside before anything reads a value from them.
    QVideoSettingXml::checkStoredFiles();
    AppFonts::install(QIAnyUtil::getResourcePath());
    QInitCtrlStyle::themeStandardWindows();
    installHistoryPlayer();
    installEditPreview();
    // The updater keeps no choice of its own across runs.
    QZQProjectPlatform::setAutoCheckUpdate(
        QVideoSettingXml::GetItemValue(SettingKeys::IsAutoUpdate) == "Y");
}

QIcon AppStartup::programIcon()
{
    // The icons installed with the program (the theme's, or those beside its bin/ folder in
    // another prefix), else the logo of the Resources.
    static const char kName[] = "quorvel-video-converter";
    QIcon icon = QIcon::fromTheme(kName);
    if (!icon.isNull())
        return icon;
    const QDir hicolor(QIAnyUtil::contentsFolder() + "share/icons/hicolor");
    for (const QString& size : hicolor.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString png = hicolor.filePath(size + "/apps/" + kName + ".png");
        if (QFileInfo(png).isFile())
            icon.addFile(png);
    }
    if (icon.isNull())
        icon.addFile(QIAnyUtil::getResourcePath() + "/image/main_logo.png");
    return icon;
}

QString AppStartup::missingResources()
{
    const QString folder = QIAnyUtil::getResourcePath();
    return QFileInfo(folder).isDir() ? QString() : folder;
}

void AppStartup::showMainWindow(MainWindow& window)
{
    window.show();
    QTimer::singleShot(0, &window, [&window] { window.showStoreNotices(); });
}

int AppStartup::run(int& argc, char** argv)
{
    QUiAnyUtiliy::QDpiScaleInit();
    QApplication app(argc, argv);
    const QString missing = missingResources();
    if (!missing.isEmpty()) {
        // Without its pictures every window would be blank buttons: say why and stop.
        const QString text = QApplication::translate(
                                 "AppStartup", "The program's Resources folder is missing:\n%1\n\n"
                                               "Install the program again.")
                                 .arg(QDir::toNativeSeparators(missing));
        qCCritical(lcApp).noquote() << text;
        QMessageBox::critical(nullptr, QString(QIAnyUtil::kProductFolder), text);
        return 1;
    }
    // Ties the windows to the menu entry and gives them its icon, for docks and task bars.
    QGuiApplication::setDesktopFileName(QStringLiteral("quorvel-video-converter"));
    // The main window's output setting needs the catalogue: read it beside the start-up.
    QSettingDlg::readCatalogueAhead();
    // Before the window: docks and task bars read the icon when it maps.
    QApplication::setWindowIcon(programIcon());
    installServices();
    int result = 0;
    {
        MainWindow window;
        showMainWindow(window);
        result = app.exec();
    }
    return result;
}
