#pragma once
#include "DriverInfo.h"
#include "QZQMainWindow.h"
#include "Ui_MainWindow.h"

#include <QList>
#include <QSystemTrayIcon>

class FormatWidget;
class QAction;
class QMainDlg;
class QMenu;
class QMenuBar;
class QTranslator;
class QZQMenu;

// The frameless main window: title bar, toolbar (Add Files, Load DVD and its disc menu,
// History, Convert / Cancel), the bottom bar (format, output folder, Open, merge) and the
// central list. It shows state and hands every piece of work to the list, the format
// dialog or a modal dialog. Everything here, every member included, belongs to the UI
// thread; the disc watch reaches it only through queued signals.
class MainWindow : public QZQMainWindow, public Ui_MainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    void retranslateUi();

    // What the window holds, for the program's own tools and the tests.
    QMainDlg* mainDlg() const { return m_mainDlg; }
    QZQMenu* mainMenu() const { return m_mainMenu; }
    QMenuBar* menuBarOfWindow() const { return m_menuBar; }
    QMenu* helpMenu() const { return m_helpMenu; }
    QZQMenu* dvdMenu() const { return m_dvdMenu; }
    const QList<QAction*>& dvdActList() const { return m_dvdActList; }
    QAction* actHome() const { return m_actHome; }
    QAction* actHelp() const { return m_actHelp; }
    QAction* actAbout() const { return m_actAbout; }
    QAction* actPreferences() const { return m_actPreferences; }
    QAction* actUpdates() const { return m_actUpdates; }
    QAction* actIsoFiles() const { return m_actIsoFiles; }
    bool lastLossless() const { return m_bLossless; }
    // The address of the maker's page of `pageType` ("home", "help").
    static QUrl productPageUrl(const QString& pageType);
    // The skin images the window shows when it first maps, at pixel ratio 2, in drawing order.
    static QStringList firstImages();

    // Says once what start-up found wrong with the stored files: settings or history reset
    // (and where the damaged copy is), or a settings folder that cannot be used.
    void showStoreNotices();
    // Says that a save into `folder` failed once the program ran (the store reports it once a
    // run) and that the settings are kept in memory until the program closes.
    void showSavesKeptNotice(const QString& folder);

    // Nothing in the program calls these; kept for the tray and the language hooks.
    void InitSystemTray();
    void resizeShow();
    void deleteActList();
    void InitDirverData();
    void initGlobalPath() {}
    void InitLanguge() {}
    bool setLanguge(QString) { return true; }

signals:
    void emitFormatChange();
    void emitLosslessChange();

public slots:
    void OnMaxSize();
    void OnRestoreSize();
    void OnMenu();
    void OnClose();
    void iconActivated(QSystemTrayIcon::ActivationReason reason);
    void ActOnPreferDlg();
    void setAutoUpdate(bool bUpdate);
    void LangugeChangeSet(bool bChange);
    void ActOnHome();
    void ActOnHelp();
    void ActOnUpdates();
    void ActShowLog();
    void ActOnAbout();
    void onAddFile();
    void onConverted();
    void mainListIsEmpty(bool bEmpty);
    void isStartConverter(bool bConvert);
    void OnConvert();
    void OnMerge();
    void OnStopConvert();
    void OnSelFolder();
    void OnOpenConverterPath();
    void OnFormat();
    void onLoadDVD();
    void OnLoadMenu();
    void dvdFloder();
    void isoFiles();
    void dvdAction();
    void VolumeChanged();
    void VolumeArrivedPath(DriverInfo driverInfo);

public:
    void SetOutPath(QString path);

protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void resetControlLocation() override;

private:
    void init();
    void setGlobalFunction();
    void initWindow();
    void InitControls();
    void initFormat();
    void InitMenu();
    void InitDVDMenu();
    void getDvdActList(QList<QAction*>& list);
    void InitLogInfo();
    void InitAppInfo();
    void changeFormatSetting();
    void bConvertState(bool converting);
    void syncMaxButtons();
    // Reads the format choice of the stored mode into the dialog; true when lossless.
    bool loadStoredFormat();
    // Stops a running conversion and import before the list goes, so that nothing is left
    // half-written and no worker reports into freed objects.
    void stopWork();

    QZQMenu* m_mainMenu = nullptr;
    QMenuBar* m_menuBar = nullptr;
    QAction* m_actHome = nullptr;
    QAction* m_actHelp = nullptr;
    QAction* m_actAbout = nullptr;
    QAction* m_actPreferences = nullptr;
    QAction* m_actUpdates = nullptr;
    QMenu* m_helpMenu = nullptr;
    QZQMenu* m_dvdMenu = nullptr;
    QAction* m_actDvdFolder = nullptr;
    QAction* m_actIsoFiles = nullptr;
    QList<QAction*> m_dvdActList;
    QAction* m_actTrayHide = nullptr;
    QSystemTrayIcon* m_trayIcon = nullptr;
    QAction* m_actTrayShow = nullptr;
    QAction* m_actTrayQuit = nullptr;
    QZQMenu* m_trayMenu = nullptr;
    QTranslator* m_translator = nullptr;
    QMainDlg* m_mainDlg = nullptr;
    bool m_bLossless = false;
    FormatWidget* m_formatWidget = nullptr;
};
