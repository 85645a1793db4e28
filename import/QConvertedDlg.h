#pragma once
#include "QMusicModel.h"
#include "QZQDialog.h"

#include <QModelIndex>
#include <QPoint>
#include <QStringList>

#include <memory>
#include <vector>

class HistoryPlayer;
class QCheckHeaderView;
class IBaseChunk;
class QAction;
class QDelegateControl;
class QLabel;
class QMusicChunk;
class QZQBaseButton;
class QZQBaseSortModel;
class QZQBaseStyleDelegate;
class QZQLineEdit;
class QZQMenu;
class QZQScrollBar;
class QZQStyleButton;
class QZQTableView;

// The History window: the converted files of "VideoConverted.xml" whose file still
// exists, read once when the window is built. Search, sort, play (previous and next
// wrap over the rows shown), reveal, and removal after a question: from the history
// only, or with the file and the folders it leaves empty inside its output folder.
// A modal run for one showing; everything on the UI thread.
class QConvertedDlg : public QZQDialog
{
    Q_OBJECT
public:
    explicit QConvertedDlg(QWidget* parent = nullptr);
    ~QConvertedDlg() override;

    void playModeView(QModelIndex index);
    void playModeViewEx(QModelIndex index);
    void playIndex(int row);
    void removeChunk(void* chunk);
    void deleteMusicData();

    // Removes the entries of `paths` from the history; in mode 2 first deletes each
    // file that is a regular file (never a symbolic link) whose real path lies inside
    // the entry's own output folder (the recorded one, else the current output folder),
    // then each folder it leaves without visible entries, up to and never including
    // that folder. Returns the paths whose file was left where it is.
    static QStringList disposeFile(QStringList paths, int mode);
    static QStringList getHeaderData();

    // The table row last played (table order); -1 before the first play.
    int currentPlayIndex() const { return m_curPlayIndex; }

public slots:
    void OnSearchString(QString text);
    void OnBtnClose();
    void OnBtnAllDelete();
    void clickSort(int column, Qt::SortOrder order);
    void PlayFile(QModelIndex index);
    void OpenFile(QModelIndex index);
    void ClickItemView(QModelIndex index);
    void doubleClickItemView(QModelIndex index);
    void showTableMenu(const QPoint& pos);
    void DeleteItemFile(QModelIndex index);
    void ActPlayFile();
    void ActDeleteFile();
    void ActDeleteAll();
    void OnBtnPrevious();
    void OnBtnNext();

protected:
    void resetControlLocation() override;
    void paintEvent(QPaintEvent* event) override;

private:
    void initWindow();
    void initControls();
    void initScrollBar();
    void initHeaderView();
    void initSortModel();
    void initStyleDelegate();
    void initData();
    void initTableView();
    void InitMenu();

    QMusicChunk* chunkAt(const QModelIndex& index) const;
    // The delete question; 0 nothing, 1 history only, 2 also the files.
    int askDelete(const QString& question);
    void dispose(const QStringList& paths, int mode);
    void afterRemoval();
    void playChunk(QMusicChunk* chunk);

    QZQTableView* m_tableView;
    QZQBaseButton* m_btnMin;
    QZQBaseButton* m_btnMax;
    QZQBaseButton* m_btnClose;
    QZQLineEdit* m_editSearch;
    QZQBaseButton* m_btnCancel;
    QZQBaseButton* m_btnDelete;
    QLabel* m_labNothing;
    QZQScrollBar* m_vScrollBar = nullptr;
    QZQScrollBar* m_hScrollBar = nullptr;
    QCheckHeaderView* m_headerView = nullptr; // owned by the table
    QMusicModel m_musicModel;
    QZQBaseSortModel* m_sortModel = nullptr;
    QZQBaseStyleDelegate* m_styleDelegate = nullptr;
    QDelegateControl* m_delegateControl = nullptr;
    QZQStyleButton* m_btnPlay = nullptr;
    QZQStyleButton* m_btnSreach = nullptr;
    QZQStyleButton* m_btnDelItem = nullptr;
    std::vector<IBaseChunk*>* m_musicData = nullptr; // owned, with its records
    QMusicChunk* m_curChunk = nullptr;
    QPoint m_pressPos{-1, -1};
    std::unique_ptr<HistoryPlayer> m_playDlg;
    int m_curPlayIndex = -1;
    QZQMenu* m_menu = nullptr;
    QAction* m_actPlay = nullptr;
    QAction* m_actDelete = nullptr;
    QAction* m_actDeleteAll = nullptr;
};
