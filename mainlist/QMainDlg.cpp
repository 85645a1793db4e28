/*
 * Runs the conversion list: imports files into rows, starts and ends conversion and merge runs,
 * and opens the edit and preview dialogs on a row's item. An import begins in
 * StartTraversalThread; the worker's reports fill a queue that a timer empties into rows in short
 * batches, and the import's end waits for the last row. A run is shared between a parallel and a
 * sequential driver, tracked as bits in m_runningDrivers, and its closing steps wait until no bit
 * is left. Items are held by the shared convert manager, so the row queue and the edit dialog
 * check a pointer against the manager's list after waiting.
 */
#include "QMainDlg.h"

#include "DecoderPlugin.h"
#include "EditPreviewFace.h"
#include "MainListLog.h"
#include "OutputSetting.h"
#include "QCheckedDVDDlg.h"
#include "QConvertBarManager.h"
#include "QConverterOperate.h"
#include "QDVDLoadSettingDlg.h"
#include "QDVDPluginsTipDlg.h"
#include "QEditTipDlg.h"
#include "QFailurePromptedDlg.h"
#include "QIAnyUtil.h"
#include "QInitCtrlStyle.h"
#include "QLoadingDlg.h"
#include "QMultiConvertController.h"
#include "QNewConvertObject.h"
#include "QSaveFileDlg.h"
#include "QScrollAreaFrameSelection.h"
#include "QShowIsLosslassDlg.h"
#include "QVideoSettingXml.h"
#include "QZQMenu.h"
#include "QZQMessageBox.h"
#include "QZQProjectPath.h"
#include "QZQScrollBar.h"
#include "TimeText.h"
#include "UiMake.h"
#include "VideoConvertBar.h"
#include "ZqCommonInterface.h"
#include "ZqVideoConvertItem.h"
#include "ZqVideoConvertManager.h"

#include <wycodec.h>

#include <QAction>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>

namespace
{

ZqVideoConvertManager* itemManager()
{
    return ZqVideoConvertManager::getConvertManagerObject(nullptr);
}

// Settings come back as text: callers compare flags with "Y" and convert numbers themselves, and
// each passes the default it wants for its entry.
QString setting(const char* element, const char* attribute, const char* defaultValue)
{
    return QVideoSettingXml::GetItemValue(element, attribute, defaultValue);
}

// Raw H.264 files are named ".h264" or ".264": the pattern "*.h.264" alone matches neither.
const char* const kFileFilter =
    "All Supported Formats(%1);;Apple Video files(*.m4v);;AVI Video files(*.avi);;High-definition "
    "files(*.mts "
    "*.ts *.m2ts *.m2t *.tp *.trp);; MPEG4 files(*.mp4 *.m4v);;MPEG files(*.mpg *.mpeg);;3GP "
    "files(*.3gp "
    "*.3g2);;Windows Media Video(*.wmv *.asf);; Real Media files(*.rm *.rmvb);;audio "
    "files(*.wav *.mp3 *.aac *.m4a *.wma *.ogg *.ape *.flac);;Video CD files(*.dat);; Quick Time "
    "files(*.mov);; Flash Video files(*.flv *.f4v);;MKV files(*.mkv);; Digital Video "
    "files(*.dv);;Microsoft Digital Video Recorder(*.dvr-ms);; Raw h.264 Video files(*.h.264 "
    "*.h264 *.264);; "
    "Nullsoft "
    "Stream Video(*.nsv);;Unprotected VOB Files(*.vob);;WEBM Files(*.webm);;OGV Files(*.ogv);;All "
    "files(*.*)";
// Takes the place of %1 in kFileFilter, so it decides what the first filter of the file dialog
// shows. It is separate from the per-format entries there: a new extension has to be added to both
// to show under both.
const char* const kSupported =
    "*.m4v *.avi *.mts *.ts *.m2ts *.m2t *.tp *.trp *.mp4 *.mpg *.mpeg *.3gp *.3g2 *.wmv *.asf "
    "*.rm *.rmvb *.dat "
    "*.mov *.flv *.f4v *.mkv *.dv *.dvr-ms *.h.264 *.h264 *.264 *.nsv *.vob *.webm *.ogv";

} // namespace

// Builds the nesting that the rows live in: m_verticalLayout holds scrollArea, which holds
// m_scrollAreaWidget; m_ConvertLayout stacks m_listLayout, where the rows go, above a spacer. The
// geometries are starting values, since InitLayout later moves both outer layouts to the widgets
// they finally manage.
void Ui::QMainDlg::setupUi(QWidget* form)
{
    form->resize(680, 482);
    form->setWindowTitle("Form");
    verticalLayoutWidget = uiMake<QWidget>(form, "verticalLayoutWidget", QRect(60, 120, 561, 181));
    m_verticalLayout = new QVBoxLayout(verticalLayoutWidget);
    m_verticalLayout->setObjectName("m_verticalLayout");
    m_verticalLayout->setSpacing(0);
    m_verticalLayout->setContentsMargins(0, 0, 0, 0);
    scrollArea = new QScrollAreaFrameSelection(verticalLayoutWidget);
    scrollArea->setObjectName("scrollArea");
    scrollArea->setMouseTracking(true);
    scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollArea->setWidgetResizable(true);
    scrollArea->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_scrollAreaWidget = new QWidget();
    m_scrollAreaWidget->setObjectName("m_scrollAreaWidget");
    m_scrollAreaWidget->setGeometry(0, 0, 557, 177);
    m_scrollAreaWidget->setMouseTracking(true);
    verticalLayoutWidget_2 =
        uiMake<QWidget>(m_scrollAreaWidget, "verticalLayoutWidget_2", QRect(90, 40, 301, 81));
    m_ConvertLayout = new QVBoxLayout(verticalLayoutWidget_2);
    m_ConvertLayout->setObjectName("m_ConvertLayout");
    m_ConvertLayout->setSpacing(0);
    m_ConvertLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout = new QVBoxLayout();
    m_listLayout->setObjectName("m_listLayout");
    m_listLayout->setSpacing(2);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_ConvertLayout->addLayout(m_listLayout);
    // The expanding spacer takes the height the rows leave free, so a few rows stay at the top at
    // their own height instead of being spread over the view.
    m_ConvertLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    scrollArea->setWidget(m_scrollAreaWidget);
    m_verticalLayout->addWidget(scrollArea);
    m_labDrag = uiMake<QLabel>(form, "m_labDrag", QRect(210, 310, 291, 31));
    m_labDrag->setAlignment(Qt::AlignCenter);
    m_labDrag->setText("Drag media files here to start");
}

// The order of the steps matters: setupUi makes the widgets the others use, InitMenu makes the
// actions that InitBarManager connects, and InitBarManager hands m_listLayout to the row manager.
QMainDlg::QMainDlg(QWidget* parent) : QDropWidget(parent)
{
    setupUi(this);
    Init();
    initDVDSettingData();
    InitLayout();
    InitMenu();
    InitConnect();
    InitBarManager();
    InitConvertObj();
    InitConvertController();
    // Registered by name so that these types can be arguments of queued signals, which Qt has to
    // copy and store until the receiver's event loop runs.
    qRegisterMetaType<ZqVideoConvertItem*>("ZqVideoConvertItem*");
    qRegisterMetaType<QPoint>("QPoint");
    qRegisterMetaType<DriverInfo>("DriverInfo");
}

QMainDlg::~QMainDlg()
{
    // No report of the import worker or of a driver reaches this object from here on; the
    // base's destructor then stops the worker, releases its question and joins it.
    QObject::disconnect(this, nullptr, this, nullptr);
    StopTraversalThread();
    // Both drivers are cut off before they are deleted below, so none of their reports enters a
    // slot here while the members that slot uses are going away.
    if (m_newConvertObject)
        m_newConvertObject->disconnect(this);
    if (m_multiConvertController)
        m_multiConvertController->disconnect(this);

    VideoConvertBar::ReleaseResources();
    delete m_scrollBar;
    m_scrollBar = nullptr;
    // This object, m_loadingDlg and m_saveFileDlg are children of the dialog; deleting a child
    // takes it out of its parent's list, so the base destructor does not delete it a second time.
    // m_multiConvertController was made without a parent, so its delete below is what frees it.
    delete m_newConvertObject;
    m_newConvertObject = nullptr;
    delete m_loadingDlg;
    m_loadingDlg = nullptr;
    delete m_saveFileDlg;
    m_saveFileDlg = nullptr;
    delete m_multiConvertController;
    m_multiConvertController = nullptr;
    delete m_convertBarManager;
    m_convertBarManager = nullptr;
    m_ROMName.clear();
    m_rowQueue.clear();
    m_pendingItems.clear();
    m_mergeInfo = convertedInfo();
}

// ---- construction -----------------------------------------------------------------------

void QMainDlg::Init()
{
    QFont font = m_labDrag->font();
    font.setWeight(75);
    m_labDrag->setFont(font);
    QInitCtrlStyle::InitFont(m_labDrag, 15);
    // The font is read back after InitFont and the weight set on that result, so the weight holds
    // whatever InitFont put on the label.
    font = m_labDrag->font();
    font.setWeight(75);
    m_labDrag->setFont(font);
    // Muted, but readable on the list's background (contrast above 4.5:1).
    QInitCtrlStyle::InitPalette(m_labDrag, QPalette::WindowText, QColor(176, 168, 204));
    m_labDrag->adjustSize();
}

void QMainDlg::InitLayout()
{
    // setLayout takes the layout away from verticalLayoutWidget and reparents the widgets in it,
    // so the scroll area now fills this dialog instead of the helper widget from setupUi.
    setLayout(m_verticalLayout);
    m_verticalLayout->setContentsMargins(0, 0, 0, 0);
    setMouseTracking(true);
    scrollArea->setFrameStyle(0);
    QPalette pal = m_scrollAreaWidget->palette();
    pal.setColor(QPalette::All, QPalette::Window, QColor(31, 24, 48));
    m_scrollAreaWidget->setPalette(pal);
    m_scrollAreaWidget->setAutoFillBackground(true);
    // Rows stack from the top: when the list grows only the new part is painted, instead of
    // every row on screen again at each batch of added rows.
    m_scrollAreaWidget->setAttribute(Qt::WA_StaticContents);
    m_scrollBar = new QZQScrollBar(Qt::Vertical);
    QInitCtrlStyle::InitZqScrollBar(m_scrollBar);
    scrollArea->setVerticalScrollBar(m_scrollBar);
    // The same move for the rows' layout: it leaves verticalLayoutWidget_2 and manages the
    // scrolled widget itself, so that widget grows with its rows.
    m_scrollAreaWidget->setLayout(m_ConvertLayout);
    scrollArea->setMouseTracking(true);
    m_listLayout->setSpacing(0);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    // Hidden until containerIsEmpty reports rows. While it is hidden, paintEvent draws the
    // empty-list picture and the drag hint can be seen.
    scrollArea->hide();
    connect(scrollArea, &QScrollAreaFrameSelection::emitScrollBarShow, this,
            &QMainDlg::ScrollBarShow);
}

void QMainDlg::InitMenu()
{
    // The actions have the dialog as parent, not the menu: popupMenu clears the menu at each
    // opening, and QMenu::clear deletes the actions the menu itself owns. The separators do belong
    // to the menu, so fillMenu adds new ones each time.
    m_actConvert = new QAction(QObject::tr("Convert"), this);
    m_actRename = new QAction(QObject::tr("Rename"), this);
    m_actOpenFile = new QAction(QObject::tr("Open File"), this);
    m_actDelete = new QAction(QObject::tr("&Delete"), this);
    m_actDeleteAll = new QAction(QObject::tr("Delete ALL"), this);
    m_actImport = new QAction(QObject::tr("Import"), this);
    m_actClearInvalid = new QAction(QObject::tr("Clear invalid files"), this);
    m_menu = new QZQMenu(this);
    QInitCtrlStyle::InitZqMenu(m_menu);
    fillMenu(true);
}

// Fills an empty menu and is called again after every clear() in popupMenu, so the order of the
// entries is set in this one place.
void QMainDlg::fillMenu(bool withConvert)
{
    if (withConvert)
        m_menu->addAction(m_actConvert);
    m_menu->addAction(m_actRename);
    m_menu->addSeparator();
    m_menu->addAction(m_actOpenFile);
    m_menu->addAction(m_actDelete);
    m_menu->addAction(m_actDeleteAll);
    m_menu->addSeparator();
    m_menu->addAction(m_actImport);
    m_menu->addAction(m_actClearInvalid);
}

void QMainDlg::InitConnect()
{
    connect(this, &QDropWidget::emitExecuteState, this, &QMainDlg::loadingExecuteState);
    connect(this, &QDropWidget::emitExecuteFinished, this, &QMainDlg::executeFinished);
    // Queued: the worker waits on its own wait object until answerRecheckFile().
    connect(this, &QDropWidget::emitRecheckFileFinished, this, &QMainDlg::recheckFileFinished,
            Qt::QueuedConnection);
    // New items wait in a queue and get their rows a few at a time, so that a large import
    // leaves the event loop turning between batches.
    connect(this, &QDropWidget::emitConvertItem, this, &QMainDlg::queueConvertItem);
    // A single shot of zero length fires once the pending window events are handled.
    // createQueuedRows starts it again while entries are left, which gives one batch of rows per
    // turn of the event loop.
    m_rowTimer = new QTimer(this);
    m_rowTimer->setSingleShot(true);
    m_rowTimer->setInterval(0);
    connect(m_rowTimer, &QTimer::timeout, this, &QMainDlg::createQueuedRows);
}

// Joins the list's input to the row manager: presses and selection pass between the rows, the
// scroll area and the manager, new rows arrive through sendConvertItem, and the menu's actions go
// straight to the manager, except Convert and Import, which this dialog handles. InitMenu must
// have run, or the actions would still be missing.
void QMainDlg::InitBarManager()
{
    m_convertBarManager = new QConvertBarManager(m_listLayout, this);
    QConvertBarManager* m = m_convertBarManager;
    connect(scrollArea, &QScrollAreaFrameSelection::emitSelectPtChange, m,
            &QConvertBarManager::selectPtChange);
    connect(this, &QMainDlg::sendSelectAllItem, m, &QConvertBarManager::SelectAllItem);
    connect(this, &QMainDlg::sendConvertItem, m, &QConvertBarManager::addConvertItem);
    connect(m, &QConvertBarManager::seedContainerIsEmpty, this, &QMainDlg::containerIsEmpty);
    connect(m, &QConvertBarManager::emitPressItem, scrollArea,
            &QScrollAreaFrameSelection::itemPressStart);
    connect(m, &QConvertBarManager::emitReleaseItem, scrollArea,
            &QScrollAreaFrameSelection::itemRelease);
    connect(m_actOpenFile, &QAction::triggered, m, &QConvertBarManager::OnOpenFile);
    // The menu's Convert starts a run, as the toolbar's does.
    connect(m_actConvert, &QAction::triggered, this, &QMainDlg::OnACtionConvert);
    connect(m_actRename, &QAction::triggered, m, &QConvertBarManager::OnRename);
    connect(m_actDelete, &QAction::triggered, m, &QConvertBarManager::deleteSelectedBar);
    connect(m_actDeleteAll, &QAction::triggered, m, &QConvertBarManager::deleteAllBar);
    connect(m_actImport, &QAction::triggered, this, &QMainDlg::OnACtionImport);
    connect(m_actClearInvalid, &QAction::triggered, m, &QConvertBarManager::OnClearInvalidFile);
}

// Sets up the sequential driver, which takes disc items and all merges. Its merge reports and
// total progress have slots of their own; its start, stop and state reports share slots with the
// parallel driver.
void QMainDlg::InitConvertObj()
{
    m_newConvertObject = new QNewConvertObject(this);
    QNewConvertObject* d = m_newConvertObject;
    connect(d, &QNewConvertObject::emitStartConverter, this, &QMainDlg::StartConverter);
    connect(d, &QNewConvertObject::emitStopConverter, this, &QMainDlg::StopConverter);
    connect(d, &QNewConvertObject::emitConvertStateChanged, this, &QMainDlg::ConvertStateChanged);
    connect(d, &QNewConvertObject::emitConvertTotalPro, this, &QMainDlg::ConverterPro);
    connect(d, &QNewConvertObject::emitMergerFinished, this, &QMainDlg::MergerFinished);
    connect(d, &QNewConvertObject::emitMergerTotalFinished, this, &QMainDlg::MergerTotalFinished);
    connect(d, &QNewConvertObject::emitConvertOnePro, this, &QMainDlg::ConvertOnePro);
    connect(d, &QNewConvertObject::emitConvertedFinished, this, &QMainDlg::ConvertedFinished);
    connect(d, &QNewConvertObject::emitConvertTotalFinished, this, &QMainDlg::ConvertTotalFinished);
}

// Sets up the parallel driver for items that are not discs. Its reports carry the item they
// concern, while for the sequential driver the slots ask GetCurrentItem().
void QMainDlg::InitConvertController()
{
    m_multiConvertController = new QMultiConvertController(nullptr);
    QMultiConvertController* d = m_multiConvertController;
    connect(d, &QMultiConvertController::emitConverterFinishedOne, this,
            &QMainDlg::ConverterFinishedOne);
    connect(d, &QMultiConvertController::emitConverterFinishedOneItemTrim, this,
            &QMainDlg::ConverterFinishedOneItemTrim);
    connect(d, &QMultiConvertController::emitConverterFinishedAll, this,
            &QMainDlg::ConverterFinishedAll);
    connect(d, &QMultiConvertController::emitOneProgress, this, &QMainDlg::ConverterOneProgress);
    connect(d, &QMultiConvertController::emitConvertStateChanged, this,
            &QMainDlg::ConvertStateChanged);
    connect(d, &QMultiConvertController::emitStartConverter, this, &QMainDlg::StartConverter);
    connect(d, &QMultiConvertController::emitStopConverter, this, &QMainDlg::StopConverter);
}

// ---- look, layout, menu, keys -----------------------------------------------------------

void QMainDlg::placeHint()
{
    m_labDrag->adjustSize();
    // Centred, then moved 70 down, clear of the picture that paintEvent draws 50 above the centre.
    // For a 300x20 label in a 680x482 dialog, x is (680 - 300) / 2 = 190 and y is (482 - 20) / 2 +
    // 70 = 301.
    m_labDrag->move((width() - m_labDrag->width()) / 2, (height() - m_labDrag->height()) / 2 + 70);
}

void QMainDlg::retranslateUi()
{
    m_labDrag->setText(QObject::tr("Drag media files here to start"));
    // The translated text has another width, so the label is measured and centred again.
    placeHint();
    m_convertBarManager->retranslateUi();
}

// Works in screen coordinates and puts 50 in place of any coordinate at 0 or below. With the
// parent at x 100 and 680 wide, a 400 wide dialog goes to 100 + 140 = 240; with the parent at x
// -200 and 300 wide, the result would be -250, so it goes to 50.
void QMainDlg::CenterDlg(QWidget* parent, QWidget* dialog)
{
    if (!parent || !dialog)
        return;
    const QPoint g = parent->mapToGlobal(QPoint(0, 0));
    int x = g.x() + (parent->width() - dialog->width()) / 2;
    int y = g.y() + (parent->height() - dialog->height()) / 2;
    if (x <= 0)
        x = 50;
    if (y <= 0)
        y = 50;
    dialog->move(x, y);
}

void QMainDlg::ScrollBarShow(bool flag)
{
    const int bar = scrollArea->verticalScrollBar()->width();
    // The horizontal bar is switched off, so rows wider than the view would be cut off at the
    // right. The limit leaves room for the vertical bar: a 680 wide dialog with a 10 wide bar
    // gives rows at most 670. It depends on width(), which is why resizeEvent calls this again.
    m_scrollAreaWidget->setMaximumWidth(flag ? width() - bar : width());
}

// The argument is true when there are rows, the reverse of what the signal names suggest. False
// hides the list and so brings back the picture and the drag hint.
void QMainDlg::containerIsEmpty(bool hasRows)
{
    scrollArea->setVisible(hasRows);
    emit sendMainListIsEmpty(hasRows);
}

void QMainDlg::paintEvent(QPaintEvent* e)
{
    QDropWidget::paintEvent(e);
    setCursor(Qt::ArrowCursor);
    // Loaded at the first paint and kept for all later ones. The file has two pixels per logical
    // unit, so a 400x300 pixel image is drawn as 200x150, which is why the width and height are
    // halved below.
    static const QPixmap picture = [] {
        QPixmap p(QIAnyUtil::getResourcePath() + "/image/bg_noFile.png");
        p.setDevicePixelRatio(2);
        return p;
    }();
    if (picture.isNull() || scrollArea->isVisible())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    const int w = picture.width() / 2;
    const int h = picture.height() / 2;
    painter.drawPixmap(QRect((width() - w) / 2, (height() - h) / 2 - 50, w, h), picture);
}

void QMainDlg::resizeEvent(QResizeEvent* e)
{
    QDropWidget::resizeEvent(e);
    placeHint();
    ScrollBarShow(scrollArea->verticalScrollBar()->isVisible());
}

void QMainDlg::showEvent(QShowEvent* e)
{
    QDropWidget::showEvent(e);
    placeHint();
}

// Opens the menu at the cursor in one of two forms. From a row, Open File, Delete and Rename are
// enabled and Convert is left out; from the empty area, those three are greyed and Convert is
// offered. During a run no menu opens, as its entries would change the list the drivers are
// working through.
void QMainDlg::popupMenu(bool rowMenu)
{
    if (m_bConverting)
        return;
    m_actOpenFile->setEnabled(rowMenu);
    m_actDelete->setEnabled(rowMenu);
    m_actRename->setEnabled(rowMenu);
    m_menu->clear();
    fillMenu(!rowMenu);
    m_menu->popup(QCursor::pos());
}

void QMainDlg::respondShowTreeMenu()
{
    popupMenu(true);
}

void QMainDlg::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::RightButton)
        popupMenu(false);
}

void QMainDlg::keyPressEvent(QKeyEvent* e)
{
    QWidget::keyPressEvent(e);
    // The comparison is exact: Ctrl+A selects all, while Ctrl+Shift+A does not.
    if (e->key() == Qt::Key_A && e->modifiers() == Qt::ControlModifier)
        emit sendSelectAllItem();
}

void QMainDlg::OnACtionConvert()
{
    OnConvert();
}

// ---- modal seams ------------------------------------------------------------------------

int QMainDlg::runModal(QDialog* dialog)
{
    return dialog->exec();
}

int QMainDlg::showMessage(const QString& text, int icon)
{
    return QZQMessageBox::ShowMessage(this, text, QString(), QZQMessageBox::Icon(icon),
                                      QZQMessageBox::OkStyle);
}

QStringList QMainDlg::chooseFiles(const QString& startFolder, const QString& filter)
{
    return QFileDialog::getOpenFileNames(this, QString(), startFolder, filter);
}

QString QMainDlg::pluginFolder() const
{
    return QZQProjectPath::getAppDataPath(QString(), QString()) + "/Plugins/";
}

// True means the user accepted. By then the dialog has stored the filter values, so the caller
// must run initDVDSettingData() for them to reach the import.
bool QMainDlg::askDiscLoadMode(const QString& question)
{
    QDVDLoadSettingDlg dialog(this);
    dialog.setMsgContent(question);
    // OK stores the four title-filter values before it accepts.
    return runModal(&dialog) == QDialog::Accepted;
}

void QMainDlg::showEncryptedDiscNotice()
{
    QCheckedDVDDlg dialog(this);
    runModal(&dialog);
}

bool QMainDlg::showPluginNotice()
{
    QDVDPluginsTipDlg dialog(this);
    runModal(&dialog);
    // However the notice was closed, only its box counts.
    return dialog.isNoShowThisDlg();
}

// ---- import hand-off --------------------------------------------------------------------

void QMainDlg::StartTraversalThread(QStringList paths)
{
    // Of the two flags, isImporting() speaks for the worker, while m_bImporting lasts until
    // executeFinished has run after the last row. Without the second, a new import could start
    // while rows of the previous one are still queued and reset their counters.
    if (paths.isEmpty() || m_bImporting || isImporting())
        return;
    m_bImporting = true;
    m_workerState = LoadingData();
    m_importItems = m_importRows = 0;
    m_lastRowPath.clear();
    QDropWidget::StartTraversalThread(paths);
    if (!isImporting()) {
        m_bImporting = false; // the worker could not start
        return;
    }
    // While the worker opens the first file, a row is made and dropped: the first row
    // loads the rows' pictures, fonts and styles, which made it several times dearer than
    // the others and the longest wait of the whole import. Rows on show have loaded them.
    if (m_convertBarManager && m_convertBarManager->bars().isEmpty())
        QTimer::singleShot(0, this, [] { delete new VideoConvertBar(); });
}

void QMainDlg::addImportFile()
{
    const QString start = setting("Open_path", "Open_path_value", ".");
    const QStringList files = chooseFiles(start, QObject::tr(kFileFilter).arg(kSupported));
    // The folder is remembered only when something was chosen; a cancelled dialog gives an empty
    // list, which would leave no first file to take it from. The empty list is still passed on,
    // and StartTraversalThread returns at once on it.
    if (!files.isEmpty())
        QVideoSettingXml::SetItemValue("Open_path", "Open_path_value",
                                       QFileInfo(files.first()).absolutePath());
    addImportFile(files);
}

void QMainDlg::addImportFile(QStringList fileNames)
{
    scrollArea->itemRelease();
    StartTraversalThread(fileNames);
}

void QMainDlg::OnACtionImport()
{
    addImportFile();
}

void QMainDlg::addImportROM(DriverInfo driverInfo)
{
    if (m_loadingDlg || m_bImporting || isImporting())
        return;
    // Marks the next disc question as one about a disc picked by name. recheckFileFinished adds
    // m_ROMName to its text and clears the mark, so later questions go without it.
    m_bROMPending = true;
    m_ROMName = driverInfo.name;
    const QStringList paths{driverInfo.path};
    ZqCommonInterface::Sleep(200000);
    initDVDSettingData();
    scrollArea->itemRelease();
    StartTraversalThread(paths);
}

// Copies the stored disc settings into the base's filter. It runs at construction, before a disc
// import and after the disc question is accepted, so each import uses the values stored last.
// Flags count only when they are exactly "Y", and a length that is not a number becomes 0.
void QMainDlg::initDVDSettingData()
{
    DVDFilter filter;
    filter.allMovie = setting("DVD_Setting_Item", "IsAllMovie", "Y") == "Y";
    filter.timeFilter = setting("DVD_Setting_Item", "IsTimeFilter", "N") == "Y";
    filter.timeLength = setting("DVD_Setting_Item", "TimeLength", "3000000").toULongLong();
    filter.muteFilter = setting("DVD_Setting_Item", "IsMuteFilter", "Y") == "Y";
    setDVDFilterInfo(filter);
}

void QMainDlg::loadingExecuteState(LoadingData data)
{
    // The dialog is made at the first report and deleted in executeFinished, so each import gets a
    // new one. It is modal but shown without exec(), so the event loop goes on turning and the row
    // timer keeps firing behind it.
    if (!m_loadingDlg) {
        m_loadingDlg = new QLoadingDlg(this);
        connect(m_loadingDlg, &QLoadingDlg::seedStopAddFile, this, &QMainDlg::stopAddFile);
        m_loadingDlg->setModal(true);
    }
    m_workerState = data;
    showImportProgress();
    m_loadingDlg->show();
}

void QMainDlg::showImportProgress()
{
    if (!m_loadingDlg)
        return;
    // The worker counts the files it has probed ("i/n"); a row for each item it found is made
    // later, on this thread, and took most of a large import. The count says the rows there,
    // and the bar reaches its end once the probing and the rows are both done.
    // The file named is the one of the last row counted, not the one the worker has reached,
    // which runs ahead; before the first row, the next one to come.
    const int expected = qMax(m_workerState.total, m_importItems);
    // The worker's own values stand until something is expected. With 10 files, 3 rows made and
    // the worker at 50, the dialog shows "3/10" and min(50, 30) = 30. An entry may give several
    // items: with a total of 1, 5 items and 2 rows, it shows "2/5" and at most 40.
    QString count = m_workerState.count;
    double progress = m_workerState.progress;
    QString path = m_workerState.path;
    if (expected > 0) {
        count = QString("%1/%2").arg(m_importRows).arg(expected);
        progress = qMin(progress, 100.0 * m_importRows / expected);
        if (m_importRows > 0)
            path = m_lastRowPath;
        else if (!m_rowQueue.isEmpty())
            path = m_rowQueue.first().path;
    }
    m_loadingDlg->setAddFilePath(path);
    m_loadingDlg->setAddCount(count);
    m_loadingDlg->setProgressVale(float(progress));
}

// Tells just the worker to stop. Items already queued still get their rows, and the dialog and
// m_bImporting are put back by executeFinished.
void QMainDlg::stopAddFile()
{
    StopTraversalThread();
}

// Settles what to do with a disc the worker found while that worker waits for an answer. Every
// path has to reach answerRecheckFile() at the end: an early return would leave the worker
// waiting. The progress dialog is hidden meanwhile so that it does not compete with the questions.
void QMainDlg::recheckFileFinished(bool bIncludeDVD, bool bEncryptDVD)
{
    if (m_loadingDlg)
        m_loadingDlg->hide();
    if (bIncludeDVD) {
        QString question;
        if (m_bROMPending) {
            question = QObject::tr("Are you sure you want to load the following DVD? \nName: ") +
                       m_ROMName;
            m_bROMPending = false;
        }
        if (!askDiscLoadMode(question)) {
            // Declining the question does not end the import: the discs are filtered out and the
            // worker goes on with the rest.
            setFilterDVD(true);
        } else {
            initDVDSettingData();
            if (bEncryptDVD) {
                bool present = recheckDecodeTool();
                if (!present) {
                    showEncryptedDiscNotice();
                    // Checked a second time because the plugin may have been put in its folder
                    // while the notice was open. Only if it is still missing are encrypted discs
                    // filtered out.
                    present = recheckDecodeTool();
                }
                if (present) {
                    // The setting is tested first, so the notice does not open at all once the
                    // user has ticked its box; the tick is then stored as "Y".
                    if (setting("DVD_Setting_Item", "IsPluginTip", "N") != "Y" &&
                        showPluginNotice())
                        QVideoSettingXml::SetItemValue("DVD_Setting_Item", "IsPluginTip", "Y");
                } else {
                    setFilterEncryptDVD(true);
                }
            }
        }
    }
    if (m_loadingDlg)
        m_loadingDlg->show();
    // Comes last because it lets the worker go on, and the filters set above have to be in place
    // by then.
    answerRecheckFile();
}

// The setting is read as hexadecimal text. Text that is not hexadecimal or does not fit 32 bits
// clears ok, and the built-in value is used instead of the 0 that toUInt returns on failure.
uint32_t QMainDlg::pluginConstant()
{
    bool ok = false;
    const uint32_t value = setting("DVD_Setting_Item", "PluginKey", "5A17C0DE").toUInt(&ok, 16);
    return ok ? value : 0x5A17C0DEu;
}

// Nothing is cached: folder and plugin are looked at on each call, which is what lets
// recheckFileFinished notice a plugin added between its two calls.
bool QMainDlg::recheckDecodeTool()
{
    const QString folder = pluginFolder();
    if (!QDir(folder).exists())
        return false;
    return DecoderPlugin::check(folder, pluginConstant());
}

// Reached twice when rows are still due: first from the worker's end, which only stores the
// failures, then from createQueuedRows once the queue is empty.
void QMainDlg::executeFinished(QStringList failurePath)
{
    // The end is taken once the last queued item has its row: the import counts as running
    // and its progress dialog stays until then.
    if (!m_rowQueue.isEmpty()) {
        m_bFinishDeferred = true;
        m_deferredFailures = failurePath;
        return;
    }
    m_bFinishDeferred = false;
    // The argument may be this same list, passed from createQueuedRows. It was taken by value, so
    // clearing the member leaves failurePath whole for the dialog below.
    m_deferredFailures.clear();
    m_bImporting = false;
    // The modal progress dialog goes before the failure list opens, so the two are not on screen
    // together.
    delete m_loadingDlg;
    m_loadingDlg = nullptr;
    if (failurePath.isEmpty())
        return;
    QFailurePromptedDlg dialog(this);
    dialog.setContentTitle(QObject::tr("Failed to import the following file(s)."));
    dialog.setContent(failurePath);
    runModal(&dialog);
}

void QMainDlg::queueConvertItem(ZqVideoConvertItem* item)
{
    if (!item)
        return;
    // The worker reports an entry's path before the items it gives, so its last report names
    // the item's file; the item itself may be gone by the time its row is due.
    m_rowQueue.append({item, m_workerState.path});
    ++m_importItems;
    // A running timer is left alone, since starting it again would put off the batch that is
    // already due.
    if (!m_rowTimer->isActive())
        m_rowTimer->start();
}

void QMainDlg::createQueuedRows()
{
    // Rows for as long as the budget lasts (at least one), then back to the event loop,
    // which lays out and paints what was added before the next batch. A row costs several
    // milliseconds, so one is begun only when the time the last one took still fits: a row
    // started at the end of the budget ran the batch past it by a whole row.
    constexpr qint64 kBudgetNs = 18 * 1000 * 1000;
    QElapsedTimer clock;
    clock.start();
    // An item may have left the manager (and been freed) while it waited: a row is made only
    // for an item the manager still holds, looked up without touching the item.
    const QList<ZqVideoConvertItem*> listed = itemManager()->GetItemList();
    // A set, because each queued row needs one lookup, and searching the list every time would
    // cost more as a large import grows.
    const QSet<ZqVideoConvertItem*> held(listed.begin(), listed.end());
    // beginAdding() and endAdding() enclose the whole batch, so nothing between them may return
    // early; the loop ends with break or continue instead.
    m_convertBarManager->beginAdding();
    bool made = false;
    while (!m_rowQueue.isEmpty()) {
        // Worked example with 5 ms rows and the 18 ms budget: rows start at 0, 5 and 10 ms; at 15
        // ms the next would end at 20, so the batch stops at three. The first row is not held to
        // this test, so a row dearer than the budget still gets made and the queue cannot stall.
        const qint64 start = clock.nsecsElapsed();
        if (made && start + m_rowCostNs > kBudgetNs)
            break;
        const QueuedRow row = m_rowQueue.takeFirst();
        ZqVideoConvertItem* item = row.item;
        // Counted before the item is looked up, so that entries dropped because their item is gone
        // still move the "i/n" count forward. Otherwise it would stay short of its total.
        ++m_importRows;
        m_lastRowPath = row.path;
        if (!held.contains(item))
            continue;
        addConvertItem(item);
        m_rowCostNs = clock.nsecsElapsed() - start;
        made = true;
    }
    m_convertBarManager->endAdding();
    showImportProgress();
    // Either the next batch is asked for or, with the queue empty and the worker's end already
    // reported, the import is closed. If the worker is still running, its own end report does that
    // later.
    if (!m_rowQueue.isEmpty())
        m_rowTimer->start();
    else if (m_bFinishDeferred)
        executeFinished(m_deferredFailures);
}

// Makes the row for an item and wires it both ways: edit, play and menu requests come up to this
// dialog, and changes of format or lossless mode go down to the row. The row is given its item
// before sendConvertItem, so the manager receives a filled row.
void QMainDlg::addConvertItem(ZqVideoConvertItem* item)
{
    if (!item)
        return;
    auto* bar = new VideoConvertBar(m_scrollAreaWidget);
    connect(bar, &VideoConvertBar::emitEdit, this, &QMainDlg::respondEditEmit);
    connect(bar, &VideoConvertBar::emitPlayer, this, &QMainDlg::respondPlayerEmit);
    connect(bar, &VideoConvertBar::emitshowTreeMenu, this, &QMainDlg::respondShowTreeMenu);
    connect(this, &QMainDlg::sendFormatChanged, bar, &VideoConvertBar::updateBar);
    connect(this, &QMainDlg::sendLosslessChanged, bar, &VideoConvertBar::UpdateDataCombox);
    bar->setVideoItemInfo(item);
    emit sendConvertItem(bar);
}

// ---- conversion and merge ---------------------------------------------------------------

void QMainDlg::setIsMeger(bool bMeger)
{
    m_bMeger = bMeger;
}

void QMainDlg::OnConvert()
{
    scrollArea->itemRelease();
    OnConvert(m_bMeger);
}

void QMainDlg::OnConvert(bool bMerger)
{
    scrollArea->itemRelease();
    // A run goes on until every driver it started has ended; a second start meanwhile
    // would hand the same items to a driver again.
    if (m_bConverting || m_runningDrivers)
        return;
    if (itemManager()->IsEmpty()) {
        // Also sent when nothing starts, so that whoever asked for the run learns that none is
        // going on. The path where the output folder fails does the same.
        emit emitIsStartConverter(false);
        return;
    }
    if (!createSaveDir()) {
        emit emitIsStartConverter(false);
        return;
    }
    // The stop flag and the three lists belong to one run. Left standing, an old stop would hold
    // back the finish action, and old lines would show up again in the new run's messages.
    m_bRunStopped = false;
    m_tagWriteFailures.clear();
    m_convertFailures.clear();
    m_convertNotices.clear();
    if (bMerger) {
        showIsLosslassDlg(this, mainListOutputSetting()->bLossless,
                          itemManager()->IsLosslessMerger());
        startMeger();
    } else {
        startConvert();
    }
}

bool QMainDlg::createSaveDir()
{
    // An empty path is refused before QDir sees it, because QDir takes an empty path as the
    // current folder, which exists. mkpath also creates the missing parent folders.
    const QString folder = QConverterOperate::getConverterPath();
    if (!folder.isEmpty() && (QDir(folder).exists() || QDir().mkpath(folder)))
        return true;
    showMessage(QObject::tr("The output path is invalid!"), QZQMessageBox::Error);
    return false;
}

// Warns before a merge that lossless output was asked for but the listed items do not allow a
// lossless merge. It only informs: the merge starts whatever the answer. The "do not show again"
// box counts only if the dialog was accepted.
void QMainDlg::showIsLosslassDlg(QWidget* parent, bool lossless, bool losslessMerger)
{
    if (!lossless || losslessMerger)
        return;
    if (setting("IsLossless_Remind_Item", "IsLossless_Remind_show", "Y") != "Y")
        return;
    QShowIsLosslassDlg dialog(parent);
    CenterDlg(parent, &dialog);
    if (dialog.x() < 1 || dialog.y() < 1)
        dialog.move(dialog.x() < 1 ? 50 : dialog.x(), dialog.y() < 1 ? 50 : dialog.y());
    if (runModal(&dialog) == QDialog::Accepted && dialog.isNoShowThisDlg())
        QVideoSettingXml::SetItemValue("IsLossless_Remind_Item", "IsLossless_Remind_show", "N");
}

// Splits the list between the two drivers, disc items to the sequential one and the rest to the
// parallel one. m_pendingItems begins with all of them and loses each item as its end is reported,
// so an empty list later means that every item was dealt with.
void QMainDlg::startConvert()
{
    emit emitIsStartConverter(true);
    m_pendingItems = itemManager()->GetItemList();
    QList<ZqVideoConvertItem*> sequential;
    QList<ZqVideoConvertItem*> parallel;
    for (ZqVideoConvertItem* item : qAsConst(m_pendingItems))
        (item->m_bDisc ? sequential : parallel).append(item);
    // The bits of both drivers are set before either starts. If the parallel driver finished
    // before the sequential bit was set, driverEnded would find no bit left and close the run too
    // early. m_runDrivers keeps a copy, as m_runningDrivers is 0 by the time the closing steps
    // run.
    m_runningDrivers = 0;
    if (!parallel.isEmpty())
        m_runningDrivers |= ParallelDriver;
    if (!sequential.isEmpty())
        m_runningDrivers |= SequentialDriver;
    m_runDrivers = m_runningDrivers;
    if (!parallel.isEmpty())
        m_multiConvertController->startConvertList(parallel);
    if (!sequential.isEmpty()) {
        m_newConvertObject->AddConvertItem(sequential);
        m_newConvertObject->OnStartToConvert();
    }
}

// Merges the whole list into one file named after the first item. The list must not be empty,
// which OnConvert has checked. Only the sequential driver is used here, for disc items and others
// alike.
void QMainDlg::startMeger()
{
    emit emitIsStartConverter(true);
    if (!m_saveFileDlg) {
        m_saveFileDlg = new QSaveFileDlg(this);
        m_saveFileDlg->setModal(true);
        m_saveFileDlg->show();
        connect(m_saveFileDlg, &QSaveFileDlg::emitCancel, this, &QMainDlg::OnStopSave);
    }
    const QList<ZqVideoConvertItem*> list = itemManager()->GetItemList();
    ZqVideoConvertItem* first = list.first();
    first->getValidOutputName();
    first->getConverOutputDir();
    m_mergeInfo = convertedInfo();
    first->getConvertedInfo(m_mergeInfo);
    // Set after getConvertedInfo so that this path is the one that stays. The driver writes to it,
    // and MergerTotalFinished later reads the finished file's size and duration from it.
    m_mergeInfo.convertedPath = first->getConverPath();
    m_runningDrivers = SequentialDriver;
    m_runDrivers = m_runningDrivers;
    m_newConvertObject->setMergerOptputPath(m_mergeInfo.convertedPath);
    m_newConvertObject->AddConvertItem(list);
    m_newConvertObject->OnStartToMerger();
}

void QMainDlg::OnStopConvert()
{
    // Set before the drivers are stopped, because they may report an end from within the stop
    // calls; driverEnded and MergerFinished then see a stop and start no finish action and show no
    // merge error.
    m_bRunStopped = true;
    m_newConvertObject->OnStopConvert();
    if (!m_bMeger)
        m_multiConvertController->stopConvert();
    // Both stops are synchronous: the drivers' converters are gone on return, so the run
    // has ended. A late report of a stopped item only updates its row.
    endRun();
}

// Closes a run after a stop, a failed merge or a finished one; an undisturbed conversion closes in
// driverEnded. With the driver bits cleared here, a late end report changes nothing there.
void QMainDlg::endRun()
{
    m_bConverting = false;
    m_runningDrivers = 0;
    delete m_saveFileDlg;
    m_saveFileDlg = nullptr;
    emit emitIsStartConverter(false);
}

void QMainDlg::StartConverter()
{
    m_bConverting = true;
    // The save dialog is there during a merge only, so this sets its starting count, such as "0/5"
    // for five items; a plain conversion skips it.
    if (m_saveFileDlg) {
        const int total = m_newConvertObject->getTotalConut();
        m_saveFileDlg->setSumCount(total);
        m_saveFileDlg->setSaveCount(QString("%1/%2").arg(0).arg(total));
    }
}

void QMainDlg::StopConverter()
{
    // The drivers report a stop also between their own steps; the list's state follows the
    // run's end (driverEnded), not this report.
}

void QMainDlg::ConvertStateChanged(ZqVideoConvertItem* item)
{
    m_convertBarManager->ConvertStateChanged(item);
    // Both drivers report a failure through the state; the run's end names each once.
    if (item && item->getConvertState() == QCONVERT_FAILED) {
        const QString entry = QString("%1: %2").arg(item->m_displayName, item->m_failReason);
        if (!m_convertFailures.contains(entry))
            m_convertFailures << entry;
    }
}

void QMainDlg::ConverterOneProgress(ZqVideoConvertItem* item, qint32 oneProgress)
{
    m_convertBarManager->updateBarProgress(item, oneProgress);
}

void QMainDlg::ConvertOnePro(float progress)
{
    // This driver's progress names no item, so it is asked for the one in hand; between items
    // there may be none, and the report is then dropped.
    if (ZqVideoConvertItem* item = m_newConvertObject->GetCurrentItem())
        m_convertBarManager->updateBarProgress(item, int(progress));
}

void QMainDlg::ConverterPro(float progress)
{
    if (!m_saveFileDlg)
        return;
    m_saveFileDlg->setProgressValue(progress);
    if (ZqVideoConvertItem* item = m_newConvertObject->GetCurrentItem())
        m_saveFileDlg->setSaveFilename(item->getFilePath());
}

void QMainDlg::ConverterSumProgress(int) {}

// Takes an item off the pending list whether it succeeded or failed, so a failure does not hold
// back the finish action. A failed item keeps its row. For a success, the item is read completely
// before deleteConvertBar, because it may be gone after that call.
void QMainDlg::itemEnded(ZqVideoConvertItem* item, bool success)
{
    if (!item)
        return;
    m_pendingItems.removeOne(item);
    if (!success)
        return;
    if (item->m_bTagWriteFailed)
        m_tagWriteFailures << item->getOutputPath();
    if (!item->m_convertNotice.isEmpty())
        m_convertNotices << QString("%1: %2").arg(item->getOutputPath(), item->m_convertNotice);
    convertedInfo info;
    item->getConvertedInfo(info);
    SaveConvertedInfo(&info);
    // The preview must not keep a pointer to an item that is leaving the list. With null,
    // navigatePreview finds no position and goes to the first or last item.
    if (m_previewItem == item)
        m_previewItem = nullptr;
    m_convertBarManager->deleteConvertBar(item);
    emit sendConvertedCount();
}

void QMainDlg::ConverterFinishedOne(ZqVideoConvertItem* item, bool success)
{
    itemEnded(item, success);
}

void QMainDlg::ConvertedFinished(bool success)
{
    itemEnded(m_newConvertObject->GetCurrentItem(), success);
}

// Records and counts one output of an item without ending the item: it stays pending and keeps its
// row until itemEnded is called for it.
void QMainDlg::ConverterFinishedOneItemTrim(ZqVideoConvertItem* item, bool success)
{
    if (!success || !item)
        return;
    convertedInfo info;
    item->getConvertedInfo(info);
    SaveConvertedInfo(&info);
    emit sendConvertedCount();
}

void QMainDlg::ConverterFinishedAll()
{
    driverEnded(ParallelDriver);
}

void QMainDlg::ConvertTotalFinished()
{
    driverEnded(SequentialDriver);
}

void QMainDlg::driverEnded(int driver)
{
    // A report of a driver that this run did not start, or that a stop already ended,
    // changes nothing.
    if (!(m_runningDrivers & driver))
        return;
    // With both drivers in a run, the first end clears one bit and returns; the second clears the
    // last and goes on to close the run. Each driver is then asked about a stop only if it took
    // part.
    m_runningDrivers &= ~driver;
    if (m_runningDrivers)
        return;
    const bool stopped =
        m_bRunStopped ||
        ((m_runDrivers & SequentialDriver) && m_newConvertObject->isStoppedByUser()) ||
        ((m_runDrivers & ParallelDriver) && m_multiConvertController->isStoppedByUser());
    m_bConverting = false;
    emit emitIsStartConverter(false);
    m_convertBarManager->ContainerIsEmpty();
    // The messages are modal, so any finish action below, which may shut the computer down, waits
    // until the user has closed them.
    showListed(m_convertFailures, QObject::tr("These items could not be converted:"),
               QZQMessageBox::Error);
    showListed(m_tagWriteFailures,
               QObject::tr("These files were converted, but their tags could not be written:"),
               QZQMessageBox::Warning);
    showListed(m_convertNotices,
               QObject::tr("These files were converted from what their sources hold:"),
               QZQMessageBox::Warning);
    // Failed items have left the pending list too, so a run with failures still gets its finish
    // action. A stop, or an item that was never reported as ended, prevents it.
    if (m_pendingItems.isEmpty() && !stopped)
        runFinishAction();
}

void QMainDlg::runFinishAction()
{
    // Text that is not a number becomes 0, which like any value other than 1 and 2 does nothing.
    const int action = setting("SHOWDOWN_ITEM", "Finished_All_Job", "0").toInt();
    if (action == 2)
        ZqCommonInterface::shutdownComputer();
    else if (action == 1)
        ZqCommonInterface::sleepComputer();
}

void QMainDlg::showListed(QStringList& lines, const QString& heading, int icon)
{
    if (lines.isEmpty())
        return;
    const QString text = heading + "\n" + lines.join("\n");
    // Emptied before the message opens, since its event loop can deliver further reports: what
    // they add is kept for a later message, and these lines are not shown twice.
    lines.clear();
    showMessage(text, icon);
}

// A success means one more item has gone into the merged file and only moves the count; a failure
// ends the whole merge. The error is left out when the user cancelled or stopped, as the failure
// is then expected.
void QMainDlg::MergerFinished(bool success)
{
    if (success) {
        if (m_saveFileDlg)
            m_saveFileDlg->setSaveCount(QString("%1/%2")
                                            .arg(m_newConvertObject->getConvertConut())
                                            .arg(m_newConvertObject->getTotalConut()));
        return;
    }
    // Closes the save dialog before an error message opens.
    endRun();
    // The driver names the item it could not merge, and why, when it knows.
    if (!m_bStopSave && !m_bRunStopped && !m_convertFailures.isEmpty())
        showListed(m_convertFailures, QObject::tr("These items could not be merged:"),
                   QZQMessageBox::Error);
    else if (!m_bStopSave && !m_bRunStopped)
        showMessage(QObject::tr("File conversion failed, please check whether the output format "
                                "parameters \nand output file "
                                "directory are set correctly."),
                    QZQMessageBox::Error);
    m_bStopSave = false;
}

// A merge leaves the rows in the list, so the notices are collected here from all items in one go,
// where a conversion collects them as each item ends.
void QMainDlg::MergerTotalFinished()
{
    SaveConvertedInfo(&m_mergeInfo);
    emit sendConvertedCount();
    endRun();
    for (ZqVideoConvertItem* item : itemManager()->GetItemList())
        if (!item->m_convertNotice.isEmpty())
            m_convertNotices << QString("%1: %2").arg(item->m_displayName, item->m_convertNotice);
    showListed(m_convertNotices,
               QObject::tr("These files were merged without some of what they hold:"),
               QZQMessageBox::Warning);
    if (!m_newConvertObject->isStoppedByUser() && !m_bRunStopped)
        runFinishAction();
}

void QMainDlg::OnStopSave()
{
    // Set before the driver is stopped, so that a failure report caused by this cancel shows no
    // error message.
    m_bStopSave = true;
    m_newConvertObject->OnStopConvert();
    m_bConverting = false;
}

QString QMainDlg::playTime(long long microseconds)
{
    // Negative values become 0 before the cast, since -1 as unsigned would be
    // 18446744073709551615.
    return TimeText::hms(microseconds > 0 ? (unsigned long long)microseconds : 0);
}

// Completes the record from the finished file itself before storing it. If the file cannot be
// opened or its duration is negative, info->time stays as it was and the record is saved all the
// same. The handle is destroyed even when opening fails, while close is paired with a successful
// open.
void QMainDlg::SaveConvertedInfo(convertedInfo* info)
{
    if (!info)
        return;
    info->size = QIAnyUtil::size2String(QFileInfo(info->convertedPath).size());
    wyc_info* h = wyc_info_create(-1);
    if (h) {
        if (wyc_info_open(h, info->convertedPath.toUtf8().constData()) == 1) {
            const long long d = (long long)wyc_info_get_duration(h);
            if (d >= 0)
                info->time = playTime(d);
            wyc_info_close(h);
        }
        wyc_info_destroy(h);
    }
    QVideoSettingXml::SaveConvertedInfo(info);
}

// ---- edit and preview -------------------------------------------------------------------

static void copyTrimIn(ZqVideoConvertItem* item)
{
    item->m_editConfig.m_trimStart = item->m_trimStart;
    item->m_editConfig.m_trimEnd = item->m_trimEnd;
}

// "Apply to all" into one item, with its own picture and output size for the ratios that
// follow them.
static void applyTo(IVideoEditingDlg* dialog, ZqVideoConvertItem* item)
{
    // An item without video passes an invalid QSize instead of 0x0 or old numbers, so it can be
    // told apart from one with a real picture.
    const QSize picture = item->m_bHasVideo ? QSize(item->m_width, item->m_height) : QSize();
    dialog->getApplyConfig(item->m_editConfig, picture,
                           QSize(item->getVideoWidth(), item->getVideoHeight()));
}

// Works only within a slot called by a row's signal, as sender() is null otherwise. Callers must
// expect null.
ZqVideoConvertItem* QMainDlg::senderRowItem() const
{
    auto* bar = qobject_cast<VideoConvertBar*>(sender());
    return bar ? bar->getVideoItemInfo() : nullptr;
}

// Opens the edit dialog on the row's item and writes its result back. On OK the edited item gets
// its full settings and every other item gets what getApplyConfig gives; otherwise the edited item
// is treated like the rest. The list is read after exec(), and the item is not touched again
// unless it is still there.
void QMainDlg::respondEditEmit()
{
    ZqVideoConvertItem* item = senderRowItem();
    EditPreviewFace* face = EditPreviewFace::instance();
    if (!item || !face)
        return;
    IVideoEditingDlg* dialog = face->createEditingDlg();
    if (!dialog)
        return;
    copyTrimIn(item);
    dialog->setVideoFile(item->getFilePath(), unsigned(item->getVideoWidth()),
                         unsigned(item->getVideoHeight()));
    dialog->setEditConfig(item->m_editConfig);
    dialog->isHaveVideo(item->m_bHasVideo);
    dialog->setIsWatermarkAudioStartTime(true);
    const int result = dialog->exec();
    // A conversion may have removed items while the dialog ran: only items still listed
    // are written to.
    const QList<ZqVideoConvertItem*> list = itemManager()->GetItemList();
    const bool stillListed = list.contains(item);
    if (result == QDialog::Accepted) {
        dialog->hideMediaForm();
        if (mainListOutputSetting()->bLossless &&
            setting("EDIT_REMIND_ITEM", "isEditRemind", "Y") == "Y") {
            QEditTipDlg tip(this);
            if (runModal(&tip) == QDialog::Accepted && tip.isNoShowThisDlg())
                QVideoSettingXml::SetItemValue("EDIT_REMIND_ITEM", "isEditRemind", "N");
        }
        for (ZqVideoConvertItem* other : list)
            if (other != item)
                applyTo(dialog, other);
        if (stillListed) {
            dialog->getEditConfig(item->m_editConfig);
            // The trim goes back to the item's own fields as well, or the next copyTrimIn would
            // overwrite the new range with the old one.
            item->m_trimStart = item->m_editConfig.m_trimStart;
            item->m_trimEnd = item->m_editConfig.m_trimEnd;
            if (VideoConvertBar* row = m_convertBarManager->getBarFromVideoConvertItem(item))
                row->UpdateCombox();
        }
    } else {
        for (ZqVideoConvertItem* any : list)
            applyTo(dialog, any);
    }
    delete dialog;
}

// Loads an item into the open player, both for the first file and for each step to another.
// m_player must be set, which respondPlayerEmit does just before its call and navigatePreview
// checks.
void QMainDlg::showPreviewOf(ZqVideoConvertItem* item)
{
    m_previewItem = item;
    copyTrimIn(item);
    m_player->setVideoFile(item->getFilePath(), item->m_editConfig, unsigned(item->getVideoWidth()),
                           unsigned(item->getVideoHeight()), 0);
    m_player->setPlayFileName(item->m_displayName);
}

void QMainDlg::respondPlayerEmit()
{
    ZqVideoConvertItem* item = senderRowItem();
    EditPreviewFace* face = EditPreviewFace::instance();
    // A player that is already open blocks a second one, since m_player and m_previewItem can
    // describe only one.
    if (!item || !face || m_player)
        return;
    IVEPlayerDlg* player = face->createPlayerDlg(this);
    if (!player)
        return;
    m_player = player;
    player->setNavigation([this] { playerNextFile(); }, [this] { playerPreFile(); });
    showPreviewOf(item);
    player->exec();
    // Cleared before the delete, so that a navigation call arriving meanwhile finds no player and
    // returns.
    m_player = nullptr;
    delete player;
}

void QMainDlg::navigatePreview(bool next)
{
    if (!m_player)
        return;
    const QList<ZqVideoConvertItem*> list = itemManager()->GetItemList();
    if (list.isEmpty())
        return;
    // The stored pointer is only compared, not followed, so an item that has left the list does no
    // harm here. The steps wrap round: with three items, next from index 2 gives 0 and previous
    // from 0 gives 2; an item not found (-1) gives 0 for next and 2 for previous.
    const int at = list.indexOf(m_previewItem);
    int to;
    if (next)
        to = (at < 0 || at + 1 >= list.size()) ? 0 : at + 1;
    else
        to = (at <= 0) ? list.size() - 1 : at - 1;
    showPreviewOf(list[to]);
}

void QMainDlg::playerNextFile()
{
    navigatePreview(true);
}

void QMainDlg::playerPreFile()
{
    navigatePreview(false);
}
