#pragma once
#include "QDropWidget.h"
#include "convertedInfo.h"

#include <QList>
#include <QStringList>

class QAction;
class QLabel;
class QVBoxLayout;
class QConvertBarManager;
class QLoadingDlg;
class QMultiConvertController;
class QNewConvertObject;
class QSaveFileDlg;
class QTimer;
class QScrollAreaFrameSelection;
class QZQMenu;
class QZQScrollBar;
class IVEPlayerDlg;
class VideoConvertBar;
#include "DriverInfo.h"

namespace Ui
{
class QMainDlg
{
public:
    QWidget* verticalLayoutWidget = nullptr;
    QVBoxLayout* m_verticalLayout = nullptr;
    QScrollAreaFrameSelection* scrollArea = nullptr;
    QWidget* m_scrollAreaWidget = nullptr;
    QWidget* verticalLayoutWidget_2 = nullptr;
    QVBoxLayout* m_ConvertLayout = nullptr;
    QVBoxLayout* m_listLayout = nullptr;
    QLabel* m_labDrag = nullptr;
    void setupUi(QWidget* form);
};
} // namespace Ui

// The central list of the main window: one row per item, the empty-list picture and hint,
// the context menu, the import hand-off (its own base is the import worker) and the driving
// of both conversion drivers. Everything here runs on the user-interface thread; the import
// worker and the converters reach it only through queued signals.
class QMainDlg : public QDropWidget, public Ui::QMainDlg
{
    Q_OBJECT
public:
    explicit QMainDlg(QWidget* parent = nullptr);
    ~QMainDlg() override;

    void retranslateUi();
    static void CenterDlg(QWidget* parent, QWidget* dialog);

    void StartTraversalThread(QStringList paths) override;

    bool createSaveDir();
    void showIsLosslassDlg(QWidget* parent, bool lossless, bool losslessMerger);
    void startMeger();
    void startConvert();
    void SaveConvertedInfo(convertedInfo* info);
    // The history's "hh:mm:ss" play time of a duration.
    static QString playTime(long long microseconds);
    void initDVDSettingData();

    // State, for the main window and tests.
    bool isConverting() const { return m_bConverting; }
    bool isImportRunning() const { return m_bImporting; }
    QConvertBarManager* barManager() const { return m_convertBarManager; }
    QNewConvertObject* sequentialDriver() const { return m_newConvertObject; }
    QMultiConvertController* parallelDriver() const { return m_multiConvertController; }
    QZQMenu* menu() const { return m_menu; }
    QLoadingDlg* loadingDlg() const { return m_loadingDlg; }
    QSaveFileDlg* saveFileDlg() const { return m_saveFileDlg; }
    const QList<ZqVideoConvertItem*>& pendingItems() const { return m_pendingItems; }
    ZqVideoConvertItem* previewItem() const { return m_previewItem; }
    QAction* actConvert() const { return m_actConvert; }
    QAction* actRename() const { return m_actRename; }
    QAction* actDelete() const { return m_actDelete; }
    QAction* actDeleteAll() const { return m_actDeleteAll; }
    QAction* actOpenFile() const { return m_actOpenFile; }
    QAction* actImport() const { return m_actImport; }
    QAction* actClearInvalid() const { return m_actClearInvalid; }
    // The challenge constant the decoder plug-in shares (a setting with its default).
    static uint32_t pluginConstant();

signals:
    void sendConvertItem(VideoConvertBar* convertBar);
    void sendSelectAllItem();
    void sendMainListIsEmpty(bool hasRows);
    void sendFormatChanged();
    void sendLosslessChanged();
    void emitIsStartConverter(bool started);
    void sendConvertedCount();

public slots:
    void addImportFile();
    void addImportFile(QStringList fileNames);
    void addImportROM(DriverInfo driverInfo);
    void setIsMeger(bool bMeger);
    void OnConvert();
    void OnConvert(bool bMerger);
    void OnStopConvert();
    void addConvertItem(ZqVideoConvertItem* item);
    void ScrollBarShow(bool flag);
    void loadingExecuteState(LoadingData data);
    void executeFinished(QStringList failurePath);
    void recheckFileFinished(bool bIncludeDVD, bool bEncryptDVD);
    bool recheckDecodeTool();
    void stopAddFile();
    void containerIsEmpty(bool hasRows);
    void respondEditEmit();
    void respondPlayerEmit();
    void playerNextFile();
    void playerPreFile();
    void respondShowTreeMenu();
    void OnACtionConvert();
    void OnACtionImport();
    void StartConverter();
    void StopConverter();
    void ConverterPro(float progress);
    void MergerFinished(bool success);
    void MergerTotalFinished();
    void ConvertOnePro(float progress);
    void ConvertedFinished(bool success);
    void ConvertTotalFinished();
    void OnStopSave();
    void ConverterFinishedOne(ZqVideoConvertItem* item, bool success);
    void ConverterFinishedOneItemTrim(ZqVideoConvertItem* item, bool success);
    void ConverterFinishedAll();
    void ConverterOneProgress(ZqVideoConvertItem* item, qint32 oneProgress);
    void ConverterSumProgress(int sumProgress);
    void ConvertStateChanged(ZqVideoConvertItem* item);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

    // Seams of the modal steps, so that the list can be driven without a person.
    virtual int runModal(QDialog* dialog);
    virtual int showMessage(const QString& text, int icon);
    virtual QStringList chooseFiles(const QString& startFolder, const QString& filter);
    virtual QString pluginFolder() const;
    // The disc questions, each a modal dialog of import/ run through runModal: the load
    // mode (true when confirmed), the protected-disc notice, and the personal-use notice
    // (true when its "don't show again" box was ticked).
    virtual bool askDiscLoadMode(const QString& question);
    virtual void showEncryptedDiscNotice();
    virtual bool showPluginNotice();

private:
    enum Driver { SequentialDriver = 1, ParallelDriver = 2 };

    void Init();
    void InitLayout();
    void InitMenu();
    void InitConnect();
    void InitBarManager();
    void InitConvertObj();
    void InitConvertController();
    void placeHint();
    void popupMenu(bool rowMenu);
    // Adds the actions to the emptied menu; Convert only when `withConvert`.
    void fillMenu(bool withConvert);
    // The item of the row that sent the signal, or null.
    ZqVideoConvertItem* senderRowItem() const;
    // The run is over: no driver runs, the progress dialog goes, the window is told.
    void endRun();
    void itemEnded(ZqVideoConvertItem* item, bool success);
    void driverEnded(int driver);
    void runFinishAction();
    // `heading` over `lines`, one a line, in a message box; `lines` emptied. Nothing when empty.
    void showListed(QStringList& lines, const QString& heading, int icon);
    void showPreviewOf(ZqVideoConvertItem* item);
    void navigatePreview(bool next);
    void queueConvertItem(ZqVideoConvertItem* item);
    void createQueuedRows();
    // The progress dialog shows the import's rows, not only the worker's probing.
    void showImportProgress();

    QZQScrollBar* m_scrollBar = nullptr;
    QZQMenu* m_menu = nullptr;
    QAction* m_actConvert = nullptr;
    QAction* m_actRename = nullptr;
    QAction* m_actDelete = nullptr;
    QAction* m_actDeleteAll = nullptr;
    QAction* m_actOpenFile = nullptr;
    QAction* m_actImport = nullptr;
    QAction* m_actClearInvalid = nullptr;
    QConvertBarManager* m_convertBarManager = nullptr;
    QLoadingDlg* m_loadingDlg = nullptr;
    ZqVideoConvertItem* m_previewItem = nullptr;
    bool m_bMeger = false;
    QNewConvertObject* m_newConvertObject = nullptr;
    convertedInfo m_mergeInfo;
    QSaveFileDlg* m_saveFileDlg = nullptr;
    bool m_bStopSave = false;
    QMultiConvertController* m_multiConvertController = nullptr;
    bool m_bConverting = false;
    QList<ZqVideoConvertItem*> m_pendingItems;
    bool m_bROMPending = false;
    QString m_ROMName;

    // The drivers started by the current run that have not reported their end yet.
    int m_runningDrivers = 0;
    // All the drivers the current run started: only their stop flags speak for this run (a
    // driver keeps its flag from an earlier stopped run until it is started again).
    int m_runDrivers = 0;
    bool m_bRunStopped = false;       // the user stopped the current run
    bool m_bImporting = false;        // from StartTraversalThread to executeFinished
    QStringList m_tagWriteFailures;   // outputs of this run whose tags could not be written
    QStringList m_convertNotices;     // outputs of this run that lack what their source declared
    QStringList m_convertFailures;    // "name: reason" of each item of this run that failed
    IVEPlayerDlg* m_player = nullptr; // the preview player while it runs
    // Items reported by the import worker that have no row yet, in creation order, each with
    // the file it came from; the worker's end waits for them (m_bFinishDeferred, with its
    // failures).
    struct QueuedRow {
        ZqVideoConvertItem* item;
        QString path;
    };
    QList<QueuedRow> m_rowQueue;
    QTimer* m_rowTimer = nullptr;
    qint64 m_rowCostNs = 0; // what the last row took to make, for the next batch's budget
    bool m_bFinishDeferred = false;
    QStringList m_deferredFailures;
    // The current import: the worker's last report, the items it found and how many of them
    // have their row (or left the list before they got one), and the file of the last of those.
    LoadingData m_workerState;
    int m_importItems = 0;
    int m_importRows = 0;
    QString m_lastRowPath;
};
