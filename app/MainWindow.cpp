/*
 * Runs the main window: a frameless frame with the job list in the middle, import buttons above
 * it, and the format, output folder and convert controls below. The constructor builds the form,
 * and init() then creates the list, reads the stored choices and makes the menus. Most commands
 * are passed to m_mainDlg, which reports back through signals that switch the buttons. The output
 * folder, format and close choice are kept in the settings store, which the dialogs opened here
 * also use. The destructor stops running work before it deletes the list.
 */
#include "MainWindow.h"

#include "AppLog.h"
#include "DVDCheckedInfo.h"
#include "FormatWidget.h"
#include "KitAccess.h"
#include "OutputSettingModel.h"
#include "PlatformUpdater.h"
#include "QAboutDlg.h"
#include "QBaseEvent.h"
#include "QConvertedDlg.h"
#include "QConverterOperate.h"
#include "QDialogColseAnimation.h"
#include "QDriverClass.h"
#include "QIAnyUtil.h"
#include "QInfoHelpClass.h"
#include "QInitCtrlStyle.h"
#include "QInitProject.h"
#include "QMainDlg.h"
#include "QPreferencesDlg.h"
#include "QSettingDlg.h"
#include "QShowCloseDlg.h"
#include "QVideoSettingXml.h"
#include "QZQBaseButton.h"
#include "QZQCheckBox.h"
#include "QZQMenu.h"
#include "QZQMessageBox.h"
#include "QZQProjectPlatform.h"
#include "ResourcePaths.h"
#include "SettingKey.h"
#include "SettingsStoreEvents.h"
#include "ThemeColours.h"
#include "UiMake.h"
#include "WebAddresses.h"
#include "ZqCommonInterface.h"
#include "ZqVideoConvertItem.h"
#include "ZqVideoConvertManager.h"
#include "wycodec.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QThreadPool>
#include <QTimer>
#include <QTranslator>
#include <QUrlQuery>

#include <functional>

namespace
{
const char kProductTitle[] = "Quorvel Video Converter";
const char kProductId[] = "520";
const char kRedirectPath[] = "/api/product/redirect";
const QColor kDisabledText(105, 104, 119);

QString res(const char* path)
{
    return QIAnyUtil::getResourcePath() + path;
}

// Runs a job once, after the watched window's first paint has been drawn and flushed, or
// after `latestMs` if the window is never painted (started hidden).
class AfterFirstPaint : public QObject
{
public:
    // The window is the parent and so owns this object; a window destroyed early takes the job
    // with it. The filter and the timer both lead to run(), and whichever comes first does the
    // job.
    AfterFirstPaint(QWidget* window, int latestMs, std::function<void()> job)
        : QObject(window), job_(std::move(job))
    {
        window->installEventFilter(this);
        QTimer::singleShot(latestMs, this, [this] { run(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) {
            // One paint is enough; without this each later paint would post another call.
            watched->removeEventFilter(this);
            // Posted: it runs once this paint and its flush are done.
            QTimer::singleShot(0, this, [this] { run(); });
        }
        // The event is only watched: false lets the window go on to paint itself.
        return false;
    }

private:
    void run()
    {
        // The second of the two triggers finds the job gone and does nothing.
        if (!job_)
            return;
        // Taken out and cleared before the call, so a job that lets events run cannot be started a
        // second time. A moved-from std::function need not be empty, hence the explicit null.
        const std::function<void()> job = std::move(job_);
        job_ = nullptr;
        job();
    }
    std::function<void()> job_;
};

// The inclusive right edge, as in QRect::right(): x 100 and width 90 give 189. A widget placed at
// this value overlaps by one column.
int right(const QWidget* w)
{
    return w->x() + w->width() - 1;
}

// Where the disc chooser and the ISO chooser start: the user's home.
QString discStartFolder()
{
    return QDir::homePath();
}

// Each skinned button's sprite, in the order the window is drawn.
struct ButtonSprite {
    // A pointer to member, so one constant table can exist before there is a window;
    // InitControls() applies it to its own object with ->*.
    QZQBaseButton* Ui_MainWindow::*button;
    const char* path;
};
// Read twice: firstImages() lists the paths for decoding ahead, and InitControls() sets the
// images. A button added here gets both.
const ButtonSprite kButtonSprites[] = {
    {&Ui_MainWindow::m_btnClose, ResPath::Image::btn_close},
    {&Ui_MainWindow::m_btnMin, ResPath::Image::btn_min},
    {&Ui_MainWindow::m_btnMax, ResPath::Image::btn_max},
    {&Ui_MainWindow::m_btnRestore, ResPath::Image::btn_restore},
    {&Ui_MainWindow::m_btnMenu, ResPath::Image::btn_meun},
    {&Ui_MainWindow::m_btnLoadDvd, ResPath::Image::btn_dvd},
    {&Ui_MainWindow::m_btnLoadMenu, ResPath::Image::btn_loadmenu},
    {&Ui_MainWindow::m_btnAddFile, ResPath::Image::btn_add_files},
    {&Ui_MainWindow::m_btnConverted, ResPath::Image::btn_converted},
    {&Ui_MainWindow::m_btnFromt, ResPath::CommonBg::btn_common2},
    {&Ui_MainWindow::m_btnOutPath, ResPath::CommonBg::btn_common2},
    {&Ui_MainWindow::m_btnOpen, ResPath::Image::btn_open},
    {&Ui_MainWindow::m_btnConvert, ResPath::Image::btn_convert},
    {&Ui_MainWindow::m_btnCancel, ResPath::Image::btn_stop},
};
} // namespace

// ---- form ----------------------------------------------------------------------------------

void Ui_MainWindow::setupUi(QMainWindow* window)
{
    if (window->objectName().isEmpty())
        window->setObjectName("MainWindow");
    // The sizes and positions in this method are starting values. initWindow() resizes the window
    // to 918 by 648, and resetControlLocation() places the controls from the window's real size.
    window->resize(1037, 692);
    centralwidget = new QWidget(window);
    centralwidget->setObjectName("centralwidget");

    const auto button = [this](const char* name, QRect r, bool hand = false) {
        auto* b = uiMake<QZQBaseButton>(centralwidget, name, r);
        if (hand)
            b->setCursor(Qt::PointingHandCursor);
        return b;
    };
    QFont tahoma;
    tahoma.setFamily("Tahoma");
    QFont label = tahoma;
    label.setPointSize(11);
    label.setWeight(QFont::Normal);
    const auto grey = [](QWidget* w) {
        QPalette p = w->palette();
        p.setColor(QPalette::All, QPalette::WindowText, QColor(120, 120, 120));
        w->setPalette(p);
    };

    m_btnAddFile = button("m_btnAddFile", QRect(380, 40, 90, 40));
    m_btnLoadDvd = button("m_btnLoadDvd", QRect(260, 40, 90, 40));
    m_editOutPaht = uiMake<QLineEdit>(centralwidget, "m_editOutPaht", QRect(200, 620, 211, 21));
    m_editOutPaht->setFont(tahoma);
    QPalette edit = m_editOutPaht->palette();
    edit.setColor(QPalette::Text, QColor(172, 170, 171));
    edit.setColor(QPalette::Base, QColor(31, 29, 30));
    m_editOutPaht->setPalette(edit);
    m_btnMenu = button("m_btnMenu", QRect(91, 13, 20, 20), true);
    m_btnConvert = button("m_btnConvert", QRect(900, 610, 120, 40));
    m_btnClose = button("m_btnClose", QRect(16, 13, 20, 20), true);
    m_btnFromt = button("m_btnFromt", QRect(80, 620, 150, 25));
    m_btnFromt->setFont(tahoma);
    // The same rectangle as m_btnConvert: the two share one place, and bConvertState() shows one
    // of them at a time.
    m_btnCancel = button("m_btnCancel", QRect(900, 610, 120, 40));
    m_labFormat = uiMake<QLabel>(centralwidget, "m_labFormat", QRect(20, 620, 60, 21));
    m_labFormat->setFont(label);
    grey(m_labFormat);
    m_btnConverted = button("m_btnConverted", QRect(500, 40, 90, 40));
    m_labOutput = uiMake<QLabel>(centralwidget, "m_labOutput", QRect(250, 620, 60, 21));
    m_labOutput->setFont(label);
    grey(m_labOutput);
    m_btnMax = button("m_btnMax", QRect(56, 13, 20, 20), true);
    // Shares its place with m_btnMax; syncMaxButtons() decides which of them is shown.
    m_btnRestore = button("m_btnRestore", QRect(56, 13, 20, 20), true);
    m_btnMerge = uiMake<QZQCheckBox>(centralwidget, "m_btnMerge", QRect(700, 620, 151, 16));
    m_btnMerge->setFont(tahoma);
    m_btnMin = button("m_btnMin", QRect(36, 13, 20, 20), true);
    m_btnOpen = button("m_btnOpen", QRect(640, 620, 30, 25));
    m_btnOutPath = button("m_btnOutPath", QRect(420, 620, 180, 25));
    m_btnOutPath->setFont(tahoma);
    m_btnLoadMenu = button("m_btnLoadMenu", QRect(350, 40, 20, 40));

    window->setCentralWidget(centralwidget);
    retranslateUi(window);
}

void Ui_MainWindow::retranslateUi(QMainWindow* window)
{
    window->setWindowTitle("MainWindow");
    for (QZQBaseButton* b :
         {m_btnAddFile, m_btnLoadDvd, m_btnMenu, m_btnConvert, m_btnClose, m_btnFromt, m_btnCancel,
          m_btnConverted, m_btnMax, m_btnRestore, m_btnMin, m_btnOpen, m_btnOutPath, m_btnLoadMenu})
        b->setText(QString());
    // Untranslated texts that stand until MainWindow::retranslateUi() replaces them at the end of
    // init().
    m_labFormat->setText("Format:");
    m_labOutput->setText("Output:");
    m_btnMerge->setText("Merge all into one file");
}

// ---- construction --------------------------------------------------------------------------

MainWindow::MainWindow(QWidget* parent) : QZQMainWindow(parent)
{
    // Before the first reads, which store defaults. Queued: the store reports from inside a
    // save, on the saving thread.
    connect(SettingsStoreEvents::instance(), &SettingsStoreEvents::savesKeptInMemory, this,
            &MainWindow::showSavesKeptNotice, Qt::QueuedConnection);
    setupUi(this);
    init();
}

MainWindow::~MainWindow()
{
    QInitProject::releseProject();
    // Needs the list, so it runs before the list is deleted.
    stopWork();
    // Deleted by hand because Qt would delete child widgets only in the base class destructor,
    // when this class's own members are already gone.
    delete m_mainDlg;
    m_mainDlg = nullptr;
    // Still null if the format dialog was never opened, and deleting null does nothing.
    delete m_formatWidget;
    m_formatWidget = nullptr;
    // The actions are children of this window and are deleted with it; only the pointers are
    // dropped here.
    m_dvdActList.clear();
}

void MainWindow::init()
{
    // Start-up time per step, for QT_LOGGING_RULES="vc.app.debug=true".
    QElapsedTimer clock;
    clock.start();
    // restart() returns the time since the previous call and starts again from zero, so each line
    // shows the cost of its own step and not a running total.
    const auto step = [&clock](const char* name) {
        qCDebug(lcApp) << "start-up:" << name << clock.restart() << "ms";
    };
    // Only arranges the library's load for after the first paint, so the time logged here does not
    // include the load itself.
    setGlobalFunction();
    step("codec library");
    initWindow();
    step("window");
    InitControls();
    step("list and controls");
    initFormat();
    step("output setting");
    InitMenu();
    InitDVDMenu();
    InitDirverData();
    step("menus and drive list");
    InitLogInfo();
    InitAppInfo();
    // Comes after the controls and menus have been made, since it skips those that do not exist
    // yet.
    retranslateUi();
    QInitProject::InitProject(this);
    step("texts and product");
}

// The codec library's start-up calls; their results do not stop the program. In the program
// the first call loads the library and the couple of hundred libraries it brings, so they run
// on a pool thread, started once the window has been painted: while the dynamic loader works
// it holds a lock that creating a thread or loading a plug-in also takes, and the first paint
// loads the image plug-ins, so a load started before it made the window wait for the whole
// load (started on showing, the window was painted 0.21 s after start instead of 0.10 s).
QStringList MainWindow::firstImages()
{
    // AppStartup::run() asks for these paths before it creates the window, so this uses only
    // constant tables and no member. A picture that InitControls() starts to use should be listed
    // here too, or it gets no head start.
    QStringList paths{res(ResPath::Image::background)};
    for (const ButtonSprite& sprite : kButtonSprites)
        paths << res(sprite.path);
    paths << res(ResPath::CommonBg::ico_folder);
    // btn_common2 serves both the format and the folder button and would otherwise be listed
    // twice.
    paths.removeDuplicates();
    return paths;
}

// Returns at once. After the first paint, or after 2000 ms without one, a pool thread makes the
// library calls. They share one task so that they keep their order, and AppStartup::run() waits
// for the pool before it returns.
void MainWindow::setGlobalFunction()
{
    // The start-up gave the library the temporary folder before any disc work; named again
    // here for a window built without it.
    const QByteArray temp = QIAnyUtil::getTempSavePath().toUtf8();
    // `temp` is captured by value in both lambdas, because they run after this function has
    // returned.
    new AfterFirstPaint(this, 2000, [temp] {
        QThreadPool::globalInstance()->start([temp] {
            wyc_global_init(1, 1);
            wyc_global_set_temp_dir(temp.constData());
            const int formats[2] = {0, 30};
            wyc_global_set_frame_formats(formats, 2);
        });
    });
}

void MainWindow::initWindow()
{
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint);
    // Lets the parts of the window that the background picture leaves transparent show what lies
    // behind.
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_MouseTracking);
    // The central widget covers the window and would receive the mouse moves itself. It needs
    // tracking as well, since a widget without it gets moves only while a button is held down.
    centralwidget->setAttribute(Qt::WA_MouseTracking);
    setBackgroundImage(res(ResPath::Image::background), true);
    QFont font = this->font();
    font.setFamily("Tahoma");
    setAlignment(Qt::AlignCenter);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps, true);
    setLogoImage(QString());
    ZqCommonInterface::InitInfoToFile(ZqCommonInterface::getAppInfoFile().toStdString());
    setMoveTopHeight(30);
    font.setPixelSize(15);
    setFont(font);
    setTransparentW(6, 6, 6, 6);
    setStretchWidth(2);
    setWindowTitle(kProductTitle);
    setDlgTitle(kProductTitle);
    QPalette pal = palette();
    pal.setColor(QPalette::All, QPalette::WindowText, QColor(255, 255, 255));
    setPalette(pal);
    setWindowTitle(kProductTitle);
    resize(918, 648);
    // The smallest size is also the opening size, so the user can only enlarge the window. The row
    // of controls at the bottom is laid out from fixed widths and gaps and relies on having this
    // much room.
    setMinimumSize(918, 648);
    QInitProject::InitProject(this);
    // A queued connection stores copies of its arguments and needs their type registered by name.
    // InitDirverData() connects a signal carrying a DriverInfo in that way, so this has to come
    // before it.
    qRegisterMetaType<DriverInfo>("DriverInfo");
}

void MainWindow::InitControls()
{
    // Made first, because the connections below, the focus and the commands of most buttons need
    // it. The destructor deletes it by hand.
    m_mainDlg = new QMainDlg(this);
    connect(m_mainDlg, &QMainDlg::sendMainListIsEmpty, this, &MainWindow::mainListIsEmpty);
    connect(m_mainDlg, &QMainDlg::emitIsStartConverter, this, &MainWindow::isStartConverter);
    connect(this, &MainWindow::emitFormatChange, m_mainDlg, &QMainDlg::sendFormatChanged);
    connect(this, &MainWindow::emitLosslessChange, m_mainDlg, &QMainDlg::sendLosslessChanged);
    connect(m_mainDlg, &QMainDlg::sendConvertedCount, m_btnConverted, &QZQBaseButton::addItemCount);

    // Stays hidden but holds the full output path: OnSelFolder() and OnOpenConverterPath() read it
    // back from here. The folder button shows only the last part of the path.
    m_editOutPaht->hide();
    // The window opens with the keys on the list (its rows or, while empty, its drop area),
    // its content, rather than on the first tool button.
    m_mainDlg->setFocus(Qt::OtherFocusReason);

    // The documents folder is made by getDocumentPath; its "Converted" is one level more.
    const QString outDefault = QIAnyUtil::getDocumentPath() + "/Converted/";
    // mkdir() makes one level only, so the documents folder has to exist by now. A failure is
    // logged and start-up goes on with the same path.
    if (!QDir(outDefault).exists() && !QDir().mkdir(outDefault))
        qCWarning(lcApp) << "cannot create the default output folder" << outDefault;
    // SetOutPath() brings the hidden edit, the converter, the settings and the button to the same
    // folder in one step.
    SetOutPath(QVideoSettingXml::GetItemValue(SettingKeys::OutPutPath.element,
                                              SettingKeys::OutPutPath.attribute, outDefault));

    connect(m_btnAddFile, &QAbstractButton::clicked, this, &MainWindow::onAddFile);
    connect(m_btnLoadDvd, &QAbstractButton::clicked, this, &MainWindow::onLoadDVD);
    connect(m_btnLoadMenu, &QAbstractButton::clicked, this, &MainWindow::OnLoadMenu);
    connect(m_btnConverted, &QAbstractButton::clicked, this, &MainWindow::onConverted);
    connect(m_btnMenu, &QAbstractButton::clicked, this, &MainWindow::OnMenu);
    connect(m_btnClose, &QAbstractButton::clicked, this, &MainWindow::OnClose);
    connect(m_btnMax, &QAbstractButton::clicked, this, &MainWindow::OnMaxSize);
    connect(m_btnRestore, &QAbstractButton::clicked, this, &MainWindow::OnRestoreSize);
    connect(m_btnMin, &QAbstractButton::clicked, this, &QWidget::showMinimized);

    for (const ButtonSprite& sprite : kButtonSprites)
        (this->*sprite.button)->setButtonImage(res(sprite.path), true);
    for (QWidget* b : {m_btnClose, m_btnMin, m_btnMax, m_btnRestore, m_btnMenu})
        KitAccess::markTitleButton(b);
    // The window opens at its normal size, so only the maximize button is wanted until
    // syncMaxButtons() swaps the two.
    m_btnRestore->hide();
    // The menu bar cannot be drawn over this frameless window's title band, so the title
    // bar's menu button opens the same commands.
    m_btnMenu->show();

    m_btnConverted->setTagRect(QRect(18, 2, 14, 14));
    m_btnConverted->setTagBgAlternateColor(QColor(255, 0, 0), QColor(255, 0, 0));
    m_btnConverted->setTagPixelSize(10);

    m_btnOutPath->setBtnIcon(res(ResPath::CommonBg::ico_folder));
    m_btnOutPath->setIconRect(QRect(5, 6, 0, 0));
    m_btnOutPath->setTextRect(QRect(30, 0, 0, 0));
    m_btnOutPath->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // resetControlLocation() moves the buttons but does not resize them, so this width also fixes
    // where the open button lands.
    m_btnOutPath->resize(180, 25);
    m_btnOutPath->setTextColor(Theme::kText, Theme::kText, Theme::kText, kDisabledText);

    m_btnFromt->setIconRect(QRect(3, 3, 0, 0));
    m_btnFromt->setTextRect(QRect(25, 0, 0, 0));
    m_btnFromt->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_btnFromt->resize(150, 25);
    m_btnFromt->setTextColor(Theme::kText, Theme::kText, Theme::kText, kDisabledText);
    QInitCtrlStyle::InitFont(m_btnFromt, 13);

    // Stays disabled until the list reports through mainListIsEmpty().
    m_btnConvert->setEnabled(false);
    // Shown by bConvertState() in place of the convert button while a conversion runs.
    m_btnCancel->hide();
    m_btnConvert->setTextColor(Theme::kText, Theme::kText, Theme::kText, kDisabledText);
    m_btnCancel->setTextColor(Theme::kText, Theme::kText, Theme::kText, kDisabledText);

    m_btnMerge->setCheckImage(res(ResPath::CommonBg::btn_check_on1),
                              res(ResPath::CommonBg::btn_check_off1), QString(), false);
    QInitCtrlStyle::InitFont(m_btnMerge, 13);
    QPalette merge = m_btnMerge->palette();
    merge.setColor(QPalette::All, QPalette::WindowText, QColor(171, 170, 172));
    // Greyed while converting, like every other disabled control.
    merge.setColor(QPalette::Disabled, QPalette::WindowText, kDisabledText);
    m_btnMerge->setPalette(merge);

    QInitCtrlStyle::InitPalette(m_btnFromt, QPalette::WindowText, Theme::kText);
    QInitCtrlStyle::InitPalette(m_labFormat, QPalette::WindowText, Theme::kText);
    QInitCtrlStyle::InitPalette(m_btnOutPath, QPalette::WindowText, Theme::kText);
    QInitCtrlStyle::InitPalette(m_labOutput, QPalette::WindowText, Theme::kText);
    QInitCtrlStyle::InitFont(m_btnOutPath, 13);
    QInitCtrlStyle::InitFont(m_labFormat, 13);
    QInitCtrlStyle::InitFont(m_labOutput, 13);
    QInitCtrlStyle::InitFont(m_btnConvert, 16);
    QInitCtrlStyle::InitFont(m_btnCancel, 16);

    connect(m_btnConvert, &QAbstractButton::clicked, this, &MainWindow::OnConvert);
    connect(m_btnCancel, &QAbstractButton::clicked, this, &MainWindow::OnStopConvert);
    connect(m_btnOutPath, &QAbstractButton::clicked, this, &MainWindow::OnSelFolder);
    connect(m_btnOpen, &QAbstractButton::clicked, this, &MainWindow::OnOpenConverterPath);
    connect(m_btnFromt, &QAbstractButton::clicked, this, &MainWindow::OnFormat);
    connect(m_btnMerge, &QAbstractButton::clicked, this, &MainWindow::OnMerge);
}

// ---- format and output folder ----------------------------------------------------------------

bool MainWindow::loadStoredFormat()
{
    // Lossless and ordinary conversion have separate category and id keys, so changing from one to
    // the other keeps both choices. Needs m_formatWidget, which OnFormat() sets just before the
    // call.
    const bool lossless = QVideoSettingXml::GetItemValue(SettingKeys::LosslessConvert) == "Y";
    if (!lossless) {
        const QString category = QVideoSettingXml::GetItemValue(SettingKeys::FormatCate);
        const QString id = QVideoSettingXml::GetItemValue(SettingKeys::FormatId);
        m_formatWidget->setFormatId(category, id, true);
    } else {
        const QString category = QVideoSettingXml::GetItemValue(SettingKeys::FormatCateLossless);
        const QString id = QVideoSettingXml::GetItemValue(SettingKeys::FormatIdLossless);
        m_formatWidget->setFormatIdLossLess(category, id, true);
    }
    return lossless;
}

namespace
{
QualityItem storedQuality()
{
    // Text that is empty or not a number clears `ok` and gives quality 0, while "75" gives 75.
    bool ok = false;
    const int q = QVideoSettingXml::GetItemValue(SettingKeys::QualityValue).toInt(&ok);
    return QualityItem(ok ? q : 0);
}
} // namespace

// The format dialog is built when first opened; the setting it would build is derived
// from what is stored without it.
void MainWindow::initFormat()
{
    OutputSettingModel::buildStoredSetting();
    changeFormatSetting();
    // Remembered so that OnFormat() can tell whether the mode has changed. While there is no
    // setting object, the mode counts as not lossless.
    m_bLossless = QSettingDlg::m_attributeSetting && QSettingDlg::m_attributeSetting->bLossless;
}

void MainWindow::OnFormat()
{
    // Kept in the member because loadStoredFormat() works on it and the destructor deletes it.
    m_formatWidget = FormatWidget::getFormatWidget(this);
    // Read from the store at each opening, so the dialog starts from the saved choice and not from
    // what was last clicked in it.
    const bool lossless = loadStoredFormat();
    m_formatWidget->setDefaultSet();
    m_formatWidget->OnShowSettingDlg(false);
    if (lossless)
        m_formatWidget->OnClickLossless();
    else
        m_formatWidget->OnClickCustomizeFormat();
    m_formatWidget->setDefaultQuality(storedQuality());

    const QPoint p = mapToGlobal(QPoint(0, 0));
    // Centred on the window: with the window at x 100 and 918 wide, a dialog 700 wide goes to 100
    // + 218 / 2 = 209. If the window hangs over the left or top edge of the desktop, the result
    // can be 0 or less and is then set to 50, which keeps the dialog's title in reach.
    int x = p.x() + (width() - m_formatWidget->width()) / 2;
    int y = p.y() + (height() - m_formatWidget->height()) / 2;
    if (x <= 0)
        x = 50;
    if (y <= 0)
        y = 50;
    m_formatWidget->move(x, y);
    m_formatWidget->exec();

    // Done whatever exec() returned: the button and the list are brought in line with the setting
    // as it now is.
    changeFormatSetting();
    emit emitFormatChange();
    const bool now = QSettingDlg::m_attributeSetting && QSettingDlg::m_attributeSetting->bLossless;
    // The format signal goes out after each visit to the dialog, but this one only when the mode
    // has really flipped between lossless and ordinary.
    if (now != m_bLossless) {
        m_bLossless = now;
        emit emitLosslessChange();
    }
}

void MainWindow::changeFormatSetting()
{
    const FormatSettingInfo info = FormatWidget::getFormatSetting();
    m_btnFromt->setText(info.title);
    // A missing or unreadable icon gives a null image; it is not scaled and is set as it is.
    // Others are fitted into 36 by 36 with their proportions kept, so 72 by 48 becomes 36 by 24.
    QImage icon(ResPath::formatIcon(info.icon).prepend(QIAnyUtil::getResourcePath()));
    if (!icon.isNull())
        icon = icon.scaled(36, 36, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    m_btnFromt->setBtnIcon(icon);
}

// The one place that changes the output folder for the window, the converter and the settings
// together. Setting only one of them would let the shown folder differ from the one written to.
void MainWindow::SetOutPath(QString path)
{
    // OnSelFolder() adds a "/" to whatever was chosen, so the root arrives as "//" and is turned
    // back into "/" here.
    path.replace("//", "/");
    m_editOutPaht->setText(path);
    QConverterOperate::setConverterPath(path);
    QVideoSettingXml::SetItemValue(SettingKeys::OutPutPath.element,
                                   SettingKeys::OutPutPath.attribute, path);
    // "/data/Videos/" shows as "Videos". The root has no name of its own, so the first two
    // characters of the path are shown instead, which for "/" is just "/". The tool tip carries
    // the full path in both cases.
    QString name = QDir(path).dirName();
    if (name.isEmpty())
        name = path.left(2);
    m_btnOutPath->setToolTip(path);
    m_btnOutPath->setText(name);
}

void MainWindow::OnSelFolder()
{
    const QString folder = QFileDialog::getExistingDirectory(
        this, tr("Save to"), m_editOutPaht->text(), QFileDialog::ShowDirsOnly);
    // Cancelled: without this test the added "/" would make the root the output folder.
    if (folder.isEmpty())
        return;
    SetOutPath(folder + "/");
}

void MainWindow::OnOpenConverterPath()
{
    const QString path = m_editOutPaht->text();
    // The folder may have been removed or unmounted since it was chosen; the message is then shown
    // instead of opening it.
    if (QDir(path).exists()) {
        // A file URL made from the path itself: "#", "?" and "%" are part of the name.
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
        return;
    }
    QZQMessageBox::ShowMessage(this, tr("Invalid path"), QString(), QZQMessageBox::NoIcon,
                               QZQMessageBox::OkStyle);
}

// ---- menus and commands -------------------------------------------------------------------

void MainWindow::InitMenu()
{
    // The actions belong to the window and are put into both menus below, so a new text or state
    // set on one of them shows in both places.
    m_actHome = new QAction(tr("Home"), this);
    m_actHelp = new QAction(tr("Help"), this);
    m_actAbout = new QAction(tr("About"), this);
    m_actPreferences = new QAction(tr("Preferences"), this);
    m_actUpdates = new QAction(tr("Check for Updates"), this);

    m_mainMenu = new QZQMenu(this);
    QInitCtrlStyle::InitZqMenu(m_mainMenu);
    QFont font = m_mainMenu->font();
    font.setFamily("Tahoma");
    font.setPointSize(12);
    m_mainMenu->setFont(font);
    m_mainMenu->addAction(m_actPreferences);
    m_mainMenu->addAction(m_actAbout);
    // The menu bar is not installed on this system (see below), so the title bar's menu
    // button carries the Help menu's other commands too.
    m_mainMenu->addSeparator();
    m_mainMenu->addAction(m_actHelp);
    m_mainMenu->addAction(m_actHome);
    m_mainMenu->addAction(m_actUpdates);
    m_mainMenu->setAutoFillBackground(true);

    m_menuBar = new QMenuBar(this);
    m_helpMenu = m_menuBar->addMenu(tr("Help"));
    m_helpMenu->addAction(m_actPreferences);
    m_helpMenu->addAction(m_actAbout);
    m_helpMenu->addAction(m_actHelp);
    m_helpMenu->addAction(m_actHome);
    m_helpMenu->addAction(m_actUpdates);
    m_menuBar->addMenu(m_mainMenu);
    // Installed, a menu bar would be drawn inside the frameless window over its title band.
    m_menuBar->hide();

    connect(m_actHome, &QAction::triggered, this, &MainWindow::ActOnHome);
    connect(m_actHelp, &QAction::triggered, this, &MainWindow::ActOnHelp);
    connect(m_actAbout, &QAction::triggered, this, &MainWindow::ActOnAbout);
    connect(m_actPreferences, &QAction::triggered, this, &MainWindow::ActOnPreferDlg);
    connect(m_actUpdates, &QAction::triggered, this, &MainWindow::ActOnUpdates);
}

void MainWindow::retranslateUi()
{
    // Each block checks a pointer first, so a part that has not been built is passed over.
    if (m_mainMenu) {
        m_actHome->setText(tr("Home"));
        m_actHelp->setText(tr("Help"));
        m_actUpdates->setText(tr("Check for Updates"));
    }
    if (m_helpMenu) {
        m_helpMenu->setTitle(tr("Help"));
        m_actHome->setText(tr("Home"));
        m_actHelp->setText(tr("Help"));
        m_actUpdates->setText(tr("Check for Updates"));
    }
    if (m_btnAddFile) {
        m_btnClose->setToolTip(tr("Close"));
        m_btnMax->setToolTip(tr("Maximization"));
        m_btnRestore->setToolTip(tr("Restore"));
        m_btnMenu->setToolTip(tr("Menu"));
        m_btnMin->setToolTip(tr("Minimize"));
        m_btnAddFile->setToolTip(tr("Add Files"));
        m_btnConverted->setToolTip(tr("Converted"));
        m_btnLoadDvd->setToolTip(tr("Load DVD"));
        m_btnConvert->setText(tr("Convert"));
        m_btnCancel->setText(tr("Cancel"));
        m_labFormat->setText(tr("Format:"));
        // The label's width follows its text, and resetControlLocation() places the format button
        // from the label's right edge. Without this a longer translation would be cut off.
        m_labFormat->adjustSize();
        m_btnOpen->setToolTip(tr("Open"));
        m_labOutput->setText(tr("Output:"));
        m_labOutput->adjustSize();
    }
    if (m_mainDlg)
        m_mainDlg->retranslateUi();
}

void MainWindow::InitLogInfo()
{
    QConverterOperate::setLogFilePath(QIAnyUtil::getAppDataPath() + "/" + "log.txt");
}

void MainWindow::InitAppInfo()
{
    ZqCommonInterface::InitInfoToFile(ZqCommonInterface::getAppInfoFile().toStdString());
}

void MainWindow::ActOnPreferDlg()
{
    {
        // The inner block destroys the dialog and its pages before the folder is taken over below.
        // Its signals arrive while exec() is still running.
        QPreferencesDlg dialog(this);
        connect(&dialog, &QPreferencesDlg::emitAutoUpdate, this, &MainWindow::setAutoUpdate);
        connect(&dialog, &QPreferencesDlg::emitLangugeChangeSet, this,
                &MainWindow::LangugeChangeSet);
        CenterDlg(dialog);
        dialog.exec();
    }
    // Whatever the result: a folder chosen on the Convert page reaches the button and the file.
    SetOutPath(QConverterOperate::getConverterPath());
}

void MainWindow::setAutoUpdate(bool bUpdate)
{
    QZQProjectPlatform::setAutoCheckUpdate(bUpdate);
}

void MainWindow::LangugeChangeSet(bool)
{
    // Installing a translator makes Qt send a language change event to the windows. The flag the
    // signal carries is not looked at.
    if (m_translator)
        QCoreApplication::installTranslator(m_translator);
}

QUrl MainWindow::productPageUrl(const QString& pageType)
{
    // Only the host is taken from WebAddresses; the path and query are set here. The page type
    // "home" gives the query pid=520&page_type=home.
    QUrl url = WebAddresses::webHost();
    url.setPath(kRedirectPath);
    QUrlQuery query;
    query.addQueryItem("pid", kProductId);
    query.addQueryItem("page_type", pageType);
    url.setQuery(query);
    return url;
}

void MainWindow::ActOnHome()
{
    WebAddresses::open(productPageUrl("home"));
}

void MainWindow::ActOnHelp()
{
    WebAddresses::open(productPageUrl("help"));
}

void MainWindow::showStoreNotices()
{
    // Start-up posts this call to the event loop after showing the window, so the message opens
    // over a window that is already there. The findings are gathered into one box instead of one
    // box each.
    QStringList lines;
    // At most one of these two is reported. In the first case the stored settings could still be
    // read, while in the second the program runs on the defaults.
    if (QVideoSettingXml::filesUnwritable())
        lines << tr("The settings files in \"%1\" cannot be written (a folder is in the place of "
                    "one, or the folder is read-only). The program goes on with the settings it "
                    "could read and saves nothing there.")
                     .arg(QDir::toNativeSeparators(QIAnyUtil::getAppDataPath()));
    else if (QVideoSettingXml::inMemoryOnly())
        lines << tr("The settings folder \"%1\" cannot be used (a file is in its place, or it "
                    "cannot be made). The program goes on with the default settings and saves "
                    "nothing there.")
                     .arg(QDir::toNativeSeparators(QIAnyUtil::getAppDataPath()));
    for (const QVideoSettingXml::DamagedFile& f : QVideoSettingXml::takeDamagedFiles()) {
        const QString copy = QDir::toNativeSeparators(f.copy);
        // The history is a file of its own, so damage to it is told apart from lost settings: the
        // first costs the list of past conversions, the second the user's choices.
        if (f.path == QVideoSettingXml::historyFilePath())
            lines << tr("The history of converted files could not be read and was started "
                        "afresh. The damaged file is kept as \"%1\".")
                         .arg(copy);
        else
            lines << tr("The settings could not be read and were reset to the defaults. The "
                        "damaged file is kept as \"%1\".")
                         .arg(copy);
    }
    if (lines.isEmpty())
        return;
    // Logged before the box opens, one entry per finding, so the log has them even while the box
    // waits for an answer.
    for (const QString& line : lines)
        qCWarning(lcApp) << line;
    QZQMessageBox::ShowMessage(this, lines.join("\n\n"), QString(), QZQMessageBox::Warning,
                               QZQMessageBox::OkStyle);
}

void MainWindow::showSavesKeptNotice(const QString& folder)
{
    const QString text = tr("The settings could not be saved in \"%1\" (the disk may be full, or "
                            "the folder is read-only). Until it closes, the program keeps its "
                            "settings and history in memory and saves nothing more there.")
                             .arg(QDir::toNativeSeparators(folder));
    qCWarning(lcApp) << text;
    QZQMessageBox::ShowMessage(this, text, QString(), QZQMessageBox::Warning,
                               QZQMessageBox::OkStyle);
}

void MainWindow::ActOnUpdates()
{
    // No update feed is configured on this system: the check says so in a message box.
    const QString message = PlatformUpdater::sharedUpdater()->checkForUpdates();
    QZQMessageBox::ShowMessage(this, message, QString(), QZQMessageBox::NoIcon,
                               QZQMessageBox::OkStyle);
}

void MainWindow::ActShowLog()
{
    ZqCommonInterface::showFileInFolder(QConverterOperate::getLogFilePath().toStdString());
}

void MainWindow::ActOnAbout()
{
    QAboutDlg dialog(this);
    CenterDlg(dialog);
    dialog.exec();
}

void MainWindow::onAddFile()
{
    m_mainDlg->addImportFile();
}

void MainWindow::onConverted()
{
    // sendConvertedCount adds to the number on the button while files are finished; opening the
    // history counts as having seen them.
    m_btnConverted->resetCount();
    // The button keeps state 2 while the dialog is open, since exec() returns only when it closes.
    // The inner block also destroys the dialog before the state goes back to 0.
    m_btnConverted->setBtnState(2);
    {
        QConvertedDlg dialog(this);
        CenterDlg(dialog);
        dialog.exec();
    }
    m_btnConverted->setBtnState(0);
}

// The buttons switch before the list is told to start. If the list reports during the call that it
// is not converting, isStartConverter(false) then has the last word and Convert comes back.
void MainWindow::OnConvert()
{
    bConvertState(true);
    m_mainDlg->OnConvert();
}

// Leaves the buttons as they are: they change back only when the list reports it through
// isStartConverter().
void MainWindow::OnStopConvert()
{
    m_mainDlg->OnStopConvert();
}

void MainWindow::OnMerge()
{
    // The box has already changed its state when clicked() arrives, so this passes the new choice.
    m_mainDlg->setIsMeger(m_btnMerge->isChecked());
}

// The argument is used directly as the button's state: true enables Convert and false greys it. Go
// by this use and not by the parameter's name.
void MainWindow::mainListIsEmpty(bool bEmpty)
{
    m_btnConvert->setEnabled(bEmpty);
}

void MainWindow::isStartConverter(bool bConvert)
{
    bConvertState(bConvert);
}

// Switches between the idle and the converting look, for the user's click as well as for the
// list's own report. Calling it twice with the same value changes nothing.
void MainWindow::bConvertState(bool converting)
{
    const bool idle = !converting;
    m_btnConvert->setHidden(converting);
    m_btnCancel->setHidden(idle);
    // These would change the running job's input, format or folder. The history, open-folder and
    // window buttons are left out and stay usable. With the menu button greyed, the preferences
    // cannot be opened from the title bar to change the folder. The list's type is spelled out
    // because the pointers are of different classes.
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_btnAddFile, m_btnLoadDvd, m_btnLoadMenu, m_btnFromt,
                                         m_editOutPaht, m_btnOutPath, m_btnMerge, m_btnMenu})
        w->setEnabled(idle);
}

// ---- frame and layout ---------------------------------------------------------------------------

void MainWindow::resetControlLocation()
{
    // No buttons yet means that the form has not been built, so there is nothing to place.
    if (!m_btnClose)
        return;
    const int W = width();
    const int H = height();
    m_btnClose->move(16, 13);
    m_btnMax->move(56, 13);
    m_btnRestore->move(56, 13);
    m_btnMin->move(36, 13);
    m_btnMenu->move(91, 13);

    const int A = m_btnAddFile->width();
    // Centres a widget in a band 50 high that starts at `top`: a button 40 high in the band at 30
    // goes to 30 + 5 = 35.
    const auto band = [](QWidget* w, int top) { return top + (50 - w->height()) / 2; };
    // isHidden() asks whether the button itself was hidden. isVisible() would also be false before
    // the window is shown and would pick the wrong layout. With the window 918 wide and buttons 90
    // wide, Add goes to x 414, Load DVD to 264 and Converted to 564, which leaves gaps of 60.
    if (!m_btnLoadDvd->isHidden()) {
        m_btnAddFile->move(W / 2 - A / 2, band(m_btnAddFile, 30));
        m_btnLoadDvd->move(m_btnAddFile->x() - 60 - m_btnLoadDvd->width(), band(m_btnLoadDvd, 30));
        // right() is inclusive, so the arrow button covers the last column of the disc button and
        // the two appear as one.
        m_btnLoadMenu->move(right(m_btnLoadDvd), band(m_btnLoadMenu, 30));
        m_btnConverted->move(W / 2 + A / 2 + 60, band(m_btnConverted, 26));
    } else {
        // Without the disc button the remaining two stand on either side of the middle: at width
        // 918, Add covers 369 to 458 and Converted starts at 489.
        m_btnAddFile->move(W / 2 - A, band(m_btnAddFile, 30));
        m_btnConverted->move(W / 2 + 30, band(m_btnConverted, 26));
    }

    // Centres a widget in the band 60 high that starts 68 above the lower edge. At height 648 a
    // button 25 high goes to 17 + 580 = 597.
    const auto bottom = [H](QWidget* w) { return (60 - w->height()) / 2 + H - 68; };
    m_labFormat->move(28, bottom(m_labFormat));
    // From here to the open button each place is taken from the right edge of the widget before
    // it, so these moves have to stay in this order.
    m_btnFromt->move(right(m_labFormat) + 6, bottom(m_btnFromt));
    m_labOutput->move(right(m_btnFromt) + 30, bottom(m_labOutput));
    // The hidden edit lies under the folder button, so only one of the two may be shown.
    m_editOutPaht->move(right(m_labOutput) + 6, bottom(m_editOutPaht));
    m_btnOutPath->move(right(m_labOutput) + 6, bottom(m_btnOutPath));
    m_btnOpen->move(right(m_btnOutPath) + 6, bottom(m_btnOpen));
    m_btnConvert->move(W - 28 - m_btnConvert->width(), bottom(m_btnConvert));
    // Placed on the convert button, whose x was set just above.
    m_btnCancel->move(m_btnConvert->x(), bottom(m_btnCancel));
    m_btnMerge->move(m_btnConvert->x() - 3 - m_btnMerge->width(), bottom(m_btnMerge));

    // Corner points are inclusive: at 918 by 648 the list covers x 8 to 909 and y 80 to 579, which
    // is 902 by 500. The band with the format and convert controls begins at the next row, 580.
    if (m_mainDlg)
        m_mainDlg->setGeometry(QRect(QPoint(8, 80), QPoint(W - 9, H - 69)));
}

// Asks the window for its real state instead of assuming one, so it gives the right button however
// the size was changed.
void MainWindow::syncMaxButtons()
{
    const bool m = isMaxSize();
    m_btnMax->setHidden(m);
    m_btnRestore->setHidden(!m);
}

void MainWindow::OnMaxSize()
{
    // OnBtnMax() serves both directions, which is why OnRestoreSize() makes the same call. The
    // buttons are matched afterwards, when the new state is known.
    OnBtnMax();
    syncMaxButtons();
}

void MainWindow::OnRestoreSize()
{
    OnBtnMax();
    syncMaxButtons();
}

void MainWindow::resizeShow()
{
    syncMaxButtons();
}

void MainWindow::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() == Qt::RightButton)
        return;
    const QPoint p = e->localPos().toPoint();
    // The rectangle includes row 79, so it covers the 80 rows above the list. A double click
    // further down is not treated as one on the title band.
    if (!QRect(QPoint(0, 0), QPoint(width() - 1, 79)).contains(p))
        return;
    QWidget::mouseDoubleClickEvent(e);
    QBaseDrawWidget::mouseDoubleClickEvent(e);
    // The handlers above may have changed the size without going through the two buttons.
    syncMaxButtons();
}

void MainWindow::OnMenu()
{
    // Opens 50 pixels to the left of the pointer. popup() returns at once and the chosen action
    // arrives as a signal.
    m_mainMenu->popup(QCursor::pos() - QPoint(50, 0));
}

// ---- disc menu and volume events ---------------------------------------------------------------

void MainWindow::InitDVDMenu()
{
    // Left empty here: OnLoadMenu() fills the menu each time it opens, because the discs change
    // while the program runs.
    m_dvdMenu = new QZQMenu(this);
    QInitCtrlStyle::InitZqMenu(m_dvdMenu);
    // Parented to the window and not to the menu, since QMenu::clear() deletes actions that the
    // menu itself owns. These two must outlive each refill.
    m_actDvdFolder = new QAction(tr("Load DVD Folder"), this);
    m_actIsoFiles = new QAction(tr("Load ISO Files"), this);
    connect(m_actDvdFolder, &QAction::triggered, this, &MainWindow::dvdFloder);
    connect(m_actIsoFiles, &QAction::triggered, this, &MainWindow::isoFiles);
}

void MainWindow::getDvdActList(QList<QAction*>& list)
{
    // Appends to the list it is given, so a caller that refreshes has to empty it first, as
    // VolumeChanged() does. Drives whose content fails the DVD check get no entry.
    for (const DriverInfo& drive : QDriverClass::getDVDDriverInfos()) {
        DVDCheckedInfo info;
        if (!QInfoHelpClass::IsDVDCheckedFile(drive.path, &info))
            continue;
        // A root path ends in "/" elsewhere; a mount point here does not and keeps its
        // last character.
        const QString root = drive.path.endsWith('/') ? drive.path.chopped(1) : drive.path;
        // For the path "/media/DISC/" and the name "FILM" the entry reads "/media/DISC FILM". The
        // action's data keeps the path unshortened, and it is this that the import receives.
        auto* act = new QAction(root + " " + drive.name, this);
        connect(act, &QAction::triggered, this, &MainWindow::dvdAction);
        act->setData(drive.path);
        list.append(act);
    }
}

void MainWindow::OnLoadMenu()
{
    // Drops the entries of the last opening. The disc actions survive because the window is their
    // parent.
    m_dvdMenu->clear();
    if (!m_dvdActList.isEmpty()) {
        m_dvdMenu->addActions(m_dvdActList);
        m_dvdMenu->addSeparator();
    }
    m_dvdMenu->addAction(m_actDvdFolder);
    m_dvdMenu->addAction(m_actIsoFiles);
    // Opens below the disc button and not below the small arrow that was clicked, so the menu
    // lines up with the left edge of the pair.
    m_dvdMenu->popup(m_btnLoadDvd->mapToGlobal(QPoint(0, m_btnLoadDvd->height())));
}

void MainWindow::onLoadDVD()
{
    // With no disc present the button falls back to choosing a folder. With several, the first in
    // the list is taken; the others are reached through the arrow's menu.
    if (m_dvdActList.isEmpty()) {
        dvdFloder();
        return;
    }
    m_mainDlg->addImportFile(QStringList{m_dvdActList.first()->data().toString()});
}

void MainWindow::dvdAction()
{
    // The disc actions share this slot, and the path comes from the action that sent the signal. A
    // direct call has no sender and does nothing.
    auto* act = qobject_cast<QAction*>(sender());
    if (!act)
        return;
    m_mainDlg->addImportFile(QStringList{act->data().toString()});
}

void MainWindow::dvdFloder()
{
    const QString folder = QFileDialog::getExistingDirectory(this, QString(), discStartFolder(),
                                                             QFileDialog::ShowDirsOnly);
    if (folder.isEmpty())
        return;
    DVDCheckedInfo info;
    // The same check that getDvdActList() applies to drives, so a folder and a disc have to meet
    // the same conditions. A folder that fails gets the message and does not reach the list.
    if (QInfoHelpClass::IsDVDCheckedFile(folder, &info)) {
        m_mainDlg->addImportFile(QStringList{folder});
        return;
    }
    QZQMessageBox::ShowMessage(this, tr("Invalid DVD folder."), QString(), QZQMessageBox::Warning,
                               QZQMessageBox::OkStyle);
}

void MainWindow::isoFiles()
{
    const QStringList files = QFileDialog::getOpenFileNames(this, QString(), discStartFolder(),
                                                            tr("ISO(*.iso);;All files(*.*)"));
    m_mainDlg->addImportFile(files);
}

// Rebuilds the whole list of discs instead of working out what changed. The old actions have to be
// deleted first, because getDvdActList() only appends.
void MainWindow::VolumeChanged()
{
    deleteActList();
    getDvdActList(m_dvdActList);
}

void MainWindow::VolumeArrivedPath(DriverInfo driverInfo)
{
    m_mainDlg->addImportROM(driverInfo);
}

// Deleting an action also takes it out of a menu that holds it, so an open m_dvdMenu keeps no
// stale entry. qDeleteAll() leaves the old pointers in the list, hence the clear().
void MainWindow::deleteActList()
{
    qDeleteAll(m_dvdActList);
    m_dvdActList.clear();
}

void MainWindow::InitDirverData()
{
    // Both connections are queued, so the handlers run later from this window's event loop and not
    // inside the disc watch's own handling. They delete actions, check drives and start imports,
    // which would hold the watch up.
    QBaseEvent* discs = QBaseEvent::getInstance();
    connect(discs, &QBaseEvent::emitVolumeChanged, this, &MainWindow::VolumeChanged,
            Qt::QueuedConnection);
    connect(discs, &QBaseEvent::emitVolumeArrivedPath, this, &MainWindow::VolumeArrivedPath,
            Qt::QueuedConnection);
    // The signals tell only of changes, so discs already present at start-up are read here once.
    getDvdActList(m_dvdActList);
}

// ---- closing ------------------------------------------------------------------------------------

void MainWindow::OnClose()
{
    // Two settings decide. With IsShowRemind at "Y" the user is asked first. Otherwise IsCloseDlg
    // alone counts: "Y" closes the window and anything else minimizes it.
    const bool ask = QVideoSettingXml::GetItemValue(SettingKeys::IsShowRemind) == "Y";
    if (ask) {
        QShowCloseDlg dialog(this);
        CenterDlg(dialog);
        // A cancelled question leaves the window open and both settings untouched, even if the box
        // for not asking again was ticked.
        if (dialog.exec() != QDialog::Accepted)
            return;
        if (dialog.isNoShowThisDlg())
            QVideoSettingXml::SetItemValue(SettingKeys::IsShowRemind, "N");
        if (dialog.isCloseDlg()) {
            // The answer is stored even if the question will come again. It is the value that the
            // General page of the preferences shows, and the one used without asking once the
            // question is turned off.
            QVideoSettingXml::SetItemValue(SettingKeys::IsCloseDlg, "Y");
            QDialogColseAnimation::ColseTransparentAnimation(*this);
        } else {
            QVideoSettingXml::SetItemValue(SettingKeys::IsCloseDlg, "N");
            showMinimized();
        }
        return;
    }
    if (QVideoSettingXml::GetItemValue(SettingKeys::IsCloseDlg) == "Y")
        QDialogColseAnimation::ColseTransparentAnimation(*this);
    else
        showMinimized();
}

void MainWindow::stopWork()
{
    // Without a list there is no conversion or import to stop.
    if (!m_mainDlg)
        return;
    // The outputs being written now: a stop leaves them partial, so they go with it.
    QStringList partial;
    // The paths are gathered before OnStopConvert(), while the items still show which of them are
    // converting. After the stop their states could no longer be relied on for this.
    if (m_mainDlg->isConverting()) {
        ZqVideoConvertManager* manager = ZqVideoConvertManager::getConvertManagerObject(nullptr);
        const QList<ZqVideoConvertItem*> items =
            manager ? manager->GetItemList() : QList<ZqVideoConvertItem*>();
        for (ZqVideoConvertItem* item : items) {
            // Only items being converted at this moment count, so the finished outputs of the same
            // run are kept.
            if (item && item->getConvertState() == QCONVERT_CONVERTING &&
                !item->getOutputPath().isEmpty())
                partial << item->getOutputPath();
        }
        m_mainDlg->OnStopConvert();
    }
    // Deleting comes after the stop. A file that does not exist makes remove() return false, which
    // is ignored, since there is then nothing left to clear.
    for (const QString& path : qAsConst(partial))
        QFile::remove(path);
    // The import worker is stopped here; the list's destructor then joins it.
    m_mainDlg->StopTraversalThread();
}

void MainWindow::InitSystemTray()
{
    const QIcon icon(res(ResPath::CommonBg::main_logo));
    m_trayIcon = new QSystemTrayIcon(icon, this);
    m_actTrayHide = new QAction(tr("Hidden (&H)"), this);
    m_actTrayShow = new QAction(tr("Show Window (&S)"), this);
    m_actTrayQuit = new QAction(tr("Quit (&Q)"), this);
    // setContextMenu() does not take ownership of the menu, so it has the window as its parent,
    // which deletes it.
    m_trayMenu = new QZQMenu(this);
    QInitCtrlStyle::InitZqMenu(m_trayMenu);
    m_trayMenu->addAction(m_actTrayHide);
    m_trayMenu->addAction(m_actTrayShow);
    m_trayMenu->addSeparator();
    m_trayMenu->addAction(m_actTrayQuit);
    m_trayIcon->setContextMenu(m_trayMenu);
    connect(m_actTrayHide, &QAction::triggered, this, &QWidget::hide);
    connect(m_actTrayShow, &QAction::triggered, this, &QWidget::show);
    // Ends the event loop directly, without the question or the stored choice that OnClose() goes
    // by.
    connect(m_actTrayQuit, &QAction::triggered, qApp, &QCoreApplication::quit);
    m_trayIcon->show();
    connect(m_trayIcon, &QSystemTrayIcon::activated, this, &MainWindow::iconActivated);
}

void MainWindow::iconActivated(QSystemTrayIcon::ActivationReason reason)
{
    // A single or double click brings the window back. Other reasons are left alone; the request
    // for the context menu is answered by the tray icon itself.
    if (reason != QSystemTrayIcon::Trigger && reason != QSystemTrayIcon::DoubleClick)
        return;
    // Brings back a window that was hidden as well as one that was minimized. Showing it need not
    // give it the keyboard, so it is activated afterwards.
    showNormal();
    activateWindow();
}
