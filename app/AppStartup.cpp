#include "AppStartup.h"

#include "AppFonts.h"
#include "EditPreviewAdapter.h"
#include "HistoryPlayerAdapter.h"
#include "KitImages.h"
#include "MainWindow.h"
#include "NativeWindow.h"
#include "QBaseEvent.h"
#include "QIAnyUtil.h"
#include "QInitCtrlStyle.h"
#include "QSettingDlg.h"
#include "QUiAnyUtiliy.h"
#include "QVideoSettingXml.h"
#include "QZQProjectPlatform.h"
#include "ResourcePaths.h"
#include "SettingKey.h"

#include "AppLog.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>
#include <QPixmap>
#include <QThreadPool>
#include <QTimer>

#include <wycodec.h>

void AppStartup::installServices()
{
    // Creating the disc watch starts following the mount table; installed before the
    // window exists, so no disc event of the first loop pass is missed.
    QCoreApplication::instance()->installNativeEventFilter(QBaseEvent::getInstance());
    NativeWindow::quietVanishedForeignWindows();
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

QStringList AppStartup::programIconFiles()
{
    // Known paths rather than a search of the icon themes, which costs more than the window
    // itself: the icons installed with the program beside its bin/ folder (the system's
    // hicolor theme for a system install), else the logo of the Resources.
    static const char kName[] = "quorvel-video-converter";
    QStringList files;
    const QDir hicolor(QIAnyUtil::contentsFolder() + "share/icons/hicolor");
    for (const QString& size : hicolor.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString png = hicolor.filePath(size + "/apps/" + kName + ".png");
        if (QFileInfo(png).isFile())
            files << png;
    }
    if (files.isEmpty())
        files << QIAnyUtil::getResourcePath() + ResPath::Image::main_logo;
    return files;
}

QIcon AppStartup::programIcon()
{
    QIcon icon;
    for (const QString& file : programIconFiles()) {
        const QImage image = KitImages::sharedImage(file);
        if (!image.isNull())
            icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

QString AppStartup::missingResources()
{
    const QString folder = QIAnyUtil::getResourcePath();
    return QFileInfo(folder).isDir() ? QString() : folder;
}

void AppStartup::showMainWindow(MainWindow& window)
{
    // The main window holds no video surface (those live in dialogs of their own), so it is
    // made a plain raster window: one able to hold GL children loads the GL driver before it
    // can map, a third of the start-up. Windows made later keep GL for their video surfaces.
    const bool forced = QCoreApplication::testAttribute(Qt::AA_ForceRasterWidgets);
    QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets, true);
    window.show();
    QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets, forced);
    QTimer::singleShot(0, &window, [&window] { window.showStoreNotices(); });
}

int AppStartup::run(int& argc, char** argv, void (*nameTempDir)(const char*))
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
    // Before any disc work (a disc event of the first loop pass, an import): a disc's
    // temporary files go in the program's folder, whose leftovers the next start clears.
    const QByteArray temp = QIAnyUtil::getTempSavePath().toUtf8();
    if (!temp.isEmpty() && nameTempDir)
        nameTempDir(temp.constData());
    else if (!temp.isEmpty())
        wyc_global_set_temp_dir(temp.constData());
    // The icon's and the main window's pictures decode on threads of their own meanwhile.
    KitImages::decodeAhead(programIconFiles(), 1);
    KitImages::decodeAhead(MainWindow::firstImages());
    // Ties the windows to the menu entry and gives them its icon, for docks and task bars.
    QGuiApplication::setDesktopFileName(QStringLiteral("quorvel-video-converter"));
    // The main window's output setting needs the catalogue: read it beside the start-up.
    QSettingDlg::readCatalogueAhead();
    // A first run stores each setting's default as the window reads it: written once the
    // window shows, one write per file instead of a synced write per value before it maps.
    QVideoSettingXml::holdWrites();
    installServices();
    // Before the window: docks and task bars read the icon when it maps.
    QApplication::setWindowIcon(programIcon());
    int result = 0;
    {
        MainWindow window;
        showMainWindow(window);
        QTimer::singleShot(0, [] { QVideoSettingXml::writeHeld(); });
        result = app.exec();
    }
    // Pool threads (the codec library's load, picture checks, thumbnails) end here, while Qt
    // can still free what each thread holds; left to the pool's static destruction, a thread
    // woken to end there keeps it for good.
    QThreadPool::globalInstance()->waitForDone();
    return result;
}
