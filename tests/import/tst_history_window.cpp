// The History window on a history written by the history writer over real clips: rows,
// search, sort, reveal, play with previous and next over the rows shown, the context
// menu, and removal through the delete question; the question dialog itself.
#include <QtTest>

#include <QDomDocument>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>

#include "AskMessageDlg.h"
#include "DialogTesting.h"
#include "HistoryPlayer.h"
#include "PlatformServices.h"
#include "QConvertedDlg.h"
#include "QConverterOperate.h"
#include "QVideoSettingXml.h"
#include "QZQBaseButton.h"
#include "QZQBaseSortModel.h"
#include "QZQBaseStyleDelegate.h"
#include "QZQMenu.h"
#include "QZQMessageBox.h"
#include "QZQTableView.h"
#include "TestMedia.h"

// Not the anonymous namespace: the test class, which has linkage, holds them.
namespace import_history_window_detail
{
// Stands in for the desktop while the tests run: a reveal is only noted in `revealed`, and the
// suspend and power-off overrides are empty, so no test can put the machine to sleep or turn it
// off.
struct FakeServices : PlatformServices {
    void revealFile(const QString& path) override { revealed << path; }
    void suspend() override {}
    void powerOff() override {}
    QStringList revealed;
};

// What the player was asked, and the buttons it presses while it runs ('p', 'n').
struct PlayerLog {
    // `titles` and `files` are appended separately by the player, and previousNext compares titles
    // by position with the rows played, so both lists must grow in play order.
    QStringList titles;
    QStringList files;
    int runs = 0;
    // Read one character at a time by FakePlayer::exec: 'n' is next, and any other character
    // counts as previous. "npp" is therefore one step forward and two back.
    QString script;
};
} // namespace import_history_window_detail

namespace
{
using namespace import_history_window_detail;

// Writes to a log it does not own. The factory makes a new player whenever the window asks for
// one, so what a test wants to check afterwards has to live in the log, not in the player.
class FakePlayer : public HistoryPlayer
{
public:
    FakePlayer(PlayerLog* log, Step previous, Step next)
        : m_log(log), m_previous(previous), m_next(next)
    {
    }
    void setPlayFileName(const QString& title) override { m_log->titles << title; }
    void setPlayFile(const QString& path) override { m_log->files << path; }
    // Runs the whole script at once and returns, with no event loop, so PlayFile comes back to the
    // test by itself. Each step calls into the window, which hands this same player its next file;
    // that is why `files` grows while `runs` goes up by one. The script must not be changed by a
    // step, as the loop is walking over it.
    int exec() override
    {
        ++m_log->runs;
        for (QChar c : m_log->script)
            c == 'n' ? m_next() : m_previous();
        return 0;
    }

private:
    PlayerLog* m_log;
    Step m_previous;
    Step m_next;
};

// Answers the delete question: a button's object name, or "" for Esc.
void answer(const QString& way)
{
    // Must be armed before the call that opens the question, since that call does not return until
    // the question is closed. `way` is captured by value because the handler runs after answer()
    // has returned. A test that expects two questions arms it twice, as deleteCancelled does.
    onModal("AskMessageDlg", [way](QWidget* w) {
        if (way.isEmpty())
            QTest::keyClick(w, Qt::Key_Escape);
        else
            QTest::mouseClick(w->findChild<QZQBaseButton*>(way), Qt::LeftButton);
    });
}

// Gives the converted paths in file order. An absent or unparsable file yields the same empty list
// as a history without entries, so a test that expects entries fails on it.
QStringList historyPathsRead()
{
    QDomDocument doc;
    QFile f(QVideoSettingXml::historyFilePath());
    if (!f.open(QIODevice::ReadOnly) || !doc.setContent(&f))
        return {};
    // Read back with an independent tool as well.
    const auto r = TestMedia::run(
        "xmllint", {"--xpath", "count(//Path_item)", QVideoSettingXml::historyFilePath()});
    QStringList paths;
    for (QDomElement e = doc.documentElement().firstChildElement(); !e.isNull();
         e = e.nextSiblingElement())
        paths << e.attribute("Converted_path_");
    // The odd list is there to make the caller's comparison fail with a readable text. If xmllint
    // gives no number, toInt() yields 0, which differs from the count as soon as there is one
    // entry.
    if (QString::fromUtf8(r.out).trimmed().toInt() != paths.size())
        return {"xmllint disagrees"};
    return paths;
}

// Edits the saved history directly, for details the tests do not pass through convertedInfo. The
// attribute goes on the first child element of each entry with that path, not on the entry itself.
// A failed QVERIFY in here leaves only this helper; the test is marked as failed but its caller
// runs on.
void setDetail(const QString& path, const QString& attribute, const QString& value)
{
    QDomDocument doc;
    QFile f(QVideoSettingXml::historyFilePath());
    QVERIFY(f.open(QIODevice::ReadOnly) && doc.setContent(&f));
    // QFile refuses to open a file that is already open, so the reading handle has to be closed
    // before the write below.
    f.close();
    for (QDomElement e = doc.documentElement().firstChildElement(); !e.isNull();
         e = e.nextSiblingElement()) {
        if (e.attribute("Converted_path_") == path)
            e.firstChildElement().setAttribute(attribute, value);
    }
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(doc.toByteArray());
}

} // namespace

// Drives the real window and dialogs against a history file on disk; only the player and the
// platform services are replaced. Every test starts from the five entries made by makeHistory, and
// checks the table, the history file and the clips separately, because an entry can leave one of
// them and stay in another.
class TestHistoryWindow : public QObject
{
    Q_OBJECT

    QString m_out;
    // While nothing is searched, sorted or removed, table row r shows m_files[r] for r from 0 to
    // 3, and the tests use the same number for both.
    QStringList m_files; // in history order; the last one is missing
    PlayerLog m_log;
    FakeServices m_services;

    // Looks up by type and object name, so renaming an object in a dialog breaks the tests here.
    // qFatal ends the whole run with the missing name, where a null pointer would crash later
    // without saying which child was absent.
    template <class T> static T* child(QWidget& w, const char* name)
    {
        T* c = w.findChild<T*>(name);
        if (!c)
            qFatal("no %s", name);
        return c;
    }
    static QZQTableView* table(QConvertedDlg& dlg)
    {
        return child<QZQTableView>(dlg, "m_tableView");
    }
    // The model as the view holds it, so row numbers follow the current search and sort. An index
    // taken before a removal or a new filter must not be used after it.
    static QAbstractItemModel* rows(QConvertedDlg& dlg) { return table(dlg)->model(); }
    static QStringList column(QConvertedDlg& dlg, int c)
    {
        QStringList texts;
        for (int r = 0; r < rows(dlg)->rowCount(); ++r)
            texts << rows(dlg)->index(r, c).data().toString();
        return texts;
    }

    // Five entries over real clips: a name with two dots, an mkv with a title, a
    // non-ASCII name, a "\" in a name, and one whose file is gone.
    void makeHistory()
    {
        m_out = TestMedia::scratchDir("out");
        QDir(m_out).removeRecursively();
        QVERIFY(QDir().mkpath(m_out));
        // canonicalFilePath() returns an empty string for a path that does not exist, so the
        // folder is created first. The resolved form is kept because paths are later compared as
        // plain strings.
        m_out = QFileInfo(m_out).canonicalFilePath();
        // SaveConvertedInfo adds to what is there, so entries from the previous test have to go
        // first.
        QFile::remove(QVideoSettingXml::historyFilePath());
        QConverterOperate::setConverterPath(m_out + "/");
        const QString mp4 = TestMedia::videoWithAudio("mp4", 1);
        const QString mkv = TestMedia::videoWithAudio("mkv", 1);
        QVERIFY(!mp4.isEmpty() && !mkv.isEmpty());
        m_files = QStringList{m_out + "/movie.final.mp4", m_out + "/sub/clip.mkv",
                              m_out + QString::fromUtf8("/Vidéo ü 名.mp4"), m_out + "/a\\b.mp4",
                              m_out + "/gone.mp4"};
        // Chosen so that text order and real size order differ: as text "1 MB" comes before "200
        // KB", "30 KB" and "9 KB", though it is the largest. sortByHeader relies on this.
        const char* sizes[] = {"30 KB", "9 KB", "200 KB", "1 MB", "5 KB"};
        for (int i = 0; i < m_files.size(); ++i) {
            // The fifth entry gets no file, which makes it the one that is in the history but not
            // in the table. QFile::copy does not overwrite, so the copies depend on the output
            // folder having been emptied above.
            if (i < 4) {
                QDir().mkpath(QFileInfo(m_files[i]).path());
                QVERIFY(QFile::copy(i == 1 ? mkv : mp4, m_files[i]));
            }
            convertedInfo info;
            info.convertedPath = m_files[i];
            info.extend = i == 1 ? "mkv" : "mp4";
            info.resolution = "320*240";
            info.time = QString("00:00:0%1").arg(i + 1);
            info.size = sizes[i];
            QVideoSettingXml::SaveConvertedInfo(&info);
        }
        // With a title set, the table shows "Concert Live" for sub/clip.mkv instead of its file
        // name, so searches and name checks for this row use the title.
        setDetail(m_files[1], "Title_", "Concert Live");
        // Confirms the starting point for the other tests: entries are stored in the order they
        // were saved, with the non-ASCII and backslash paths unchanged. When init() fails, Qt Test
        // skips the test function that would have followed.
        QCOMPARE(historyPathsRead(), m_files);
    }

private slots:
    void initTestCase()
    {
        PlatformServices::setInstance(&m_services);
        // The window gets ownership of each player through the unique_ptr; the log stays with this
        // object. Both the factory and the services point into the test object, so cleanupTestCase
        // takes them back before it is destroyed.
        HistoryPlayer::setFactory(
            [this](QWidget*, HistoryPlayer::Step previous, HistoryPlayer::Step next) {
                return std::unique_ptr<HistoryPlayer>(new FakePlayer(&m_log, previous, next));
            });
    }
    void cleanupTestCase()
    {
        HistoryPlayer::setFactory(nullptr);
        PlatformServices::setInstance(nullptr);
    }
    // Runs before each data row too, not just once per test function, so a row that deletes files
    // does not affect the next one. Replacing the whole log also clears the script.
    void init()
    {
        makeHistory();
        m_log = PlayerLog();
        m_services.revealed.clear();
    }

    void rowsAndLayout()
    {
        QConvertedDlg dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QCOMPARE(dlg.windowTitle(), QString("History"));
        QCOMPARE(dlg.size(), QSize(726, 472));
        QCOMPARE(table(dlg)->geometry(), QRect(8, 30, 710, 384));
        QCOMPARE(child<QWidget>(dlg, "m_btnDelete")->geometry(), QRect(618, 427, 80, 24));
        QCOMPARE(child<QWidget>(dlg, "m_editSearch")->geometry(), QRect(28, 426, 175, 25));
        QCOMPARE(child<QWidget>(dlg, "m_btnClose")->pos(), QPoint(18, 13));
        QVERIFY(!child<QWidget>(dlg, "m_btnCancel")->isVisible());
        QVERIFY(table(dlg)->isVisible());
        // Only the last suffix is dropped, so "movie.final.mp4" becomes "movie.final"; the title
        // replaces the second file name, and the backslash stays part of a name instead of
        // splitting it.
        QCOMPARE(column(dlg, 0), (QStringList{"movie.final", "Concert Live",
                                              QString::fromUtf8("Vidéo ü 名"), "a\\b"}));
        QCOMPARE(column(dlg, 1), (QStringList{"00:00:01", "00:00:02", "00:00:03", "00:00:04"}));
        QCOMPARE(column(dlg, 2), (QStringList{"320*240", "320*240", "320*240", "320*240"}));
        // The entries were saved with "mp4" and "mkv"; the table shows them in capitals.
        QCOMPARE(column(dlg, 3), (QStringList{"MP4", "MKV", "MP4", "MP4"}));
        QCOMPARE(column(dlg, 4), (QStringList{"30 KB", "9 KB", "200 KB", "1 MB"}));
        QCOMPARE(rows(dlg)->headerData(0, Qt::Horizontal).toString(), QString("Name"));
        // Opening the window makes the first row current and selected. Tests that build their own
        // selection therefore clear it first.
        QCOMPARE(table(dlg)->currentIndex().row(), 0);
        QVERIFY(table(dlg)->selectionModel()->isRowSelected(0, QModelIndex()));
        // No sort arrow: the indicator stands past the last column.
        QCOMPARE(table(dlg)->horizontalHeader()->sortIndicatorSection(), 6);
        // The missing file is left out but stays in the history.
        QCOMPARE(historyPathsRead().size(), 5);
        saveShot(dlg, "history-filled");
    }

    void emptyHistory()
    {
        QFile::remove(QVideoSettingXml::historyFilePath());
        QConvertedDlg dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QVERIFY(!table(dlg)->isVisible());
        auto* nothing = child<QLabel>(dlg, "m_labNothing");
        QVERIFY(nothing->isVisible());
        QCOMPARE(nothing->text(), QString("Nothing here yet!"));
        // Centred in the 726 by 472 window and then moved 60 down. The division is in whole
        // pixels, so a label 100 wide starts at x = 313.
        QCOMPARE(nothing->pos(),
                 QPoint((726 - nothing->width()) / 2, (472 - nothing->height()) / 2 + 60));
        // A lone "(" is not a valid pattern. With no entries to search, typing it must leave the
        // filter empty.
        QTest::keyClicks(child<QLineEdit>(dlg, "m_editSearch"), "(");
        QVERIFY(child<QZQBaseSortModel>(dlg, "m_sortModel")->filterRegExp().isEmpty());
        // Delete All asks nothing: were a question shown, this call would not return.
        bool asked = false;
        // Queued before the click on purpose. A question would run its own event loop, where this
        // timer would fire and find a modal widget. Without one, it fires in processEvents()
        // below, which also makes sure it has run before `asked`, captured by reference, goes out
        // of scope.
        QTimer::singleShot(0, qApp, [&] { asked = QApplication::activeModalWidget() != nullptr; });
        QTest::mouseClick(child<QZQBaseButton>(dlg, "m_btnDelete"), Qt::LeftButton);
        QCoreApplication::processEvents();
        QVERIFY(!asked);
        saveShot(dlg, "history-empty");
    }

    void search_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("names");
        // None of the expected names contains "mp4": the rows are found through the type column,
        // which holds "MP4", so this checks both the other columns and the case.
        QTest::newRow("mp4 in any column, any case")
            << "mp4" << QStringList{"movie.final", QString::fromUtf8("Vidéo ü 名"), "a\\b"};
        // Of the four names only "movie.final" has a period, yet every row is expected to stay.
        QTest::newRow("period") << "."
                                << QStringList{"movie.final", "Concert Live",
                                               QString::fromUtf8("Vidéo ü 名"), "a\\b"};
        QTest::newRow("open parenthesis") << "(" << QStringList{};
        QTest::newRow("title") << "CONCERT" << QStringList{"Concert Live"};
        QTest::newRow("non-ASCII")
            << QString::fromUtf8("ü 名") << QStringList{QString::fromUtf8("Vidéo ü 名")};
        // Leaves out the fourth row, whose size is "1 MB".
        QTest::newRow("size column")
            << "KB" << QStringList{"movie.final", "Concert Live", QString::fromUtf8("Vidéo ü 名")};
    }
    void search()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, names);
        QConvertedDlg dlg;
        dlg.show();
        child<QLineEdit>(dlg, "m_editSearch")->setText(text); // keyClicks types ASCII only
        QCOMPARE(column(dlg, 0), names);
        child<QLineEdit>(dlg, "m_editSearch")->clear();
        QCOMPARE(rows(dlg)->rowCount(), 4);
    }

    // Header clicks sort by the column's text: ascending, then descending.
    void sortByHeader()
    {
        QConvertedDlg dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QHeaderView* header = table(dlg)->horizontalHeader();
        // 20 pixels into the section keeps the click away from its edge, where a press on the
        // header would start a resize instead of a sort.
        const QPoint name(header->sectionViewportPosition(0) + 20, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, name);
        // Capitals sort before small letters here: C, V, a, m. A comparison that ignored case
        // would put "a\b" first.
        QCOMPARE(column(dlg, 0), (QStringList{"Concert Live", QString::fromUtf8("Vidéo ü 名"),
                                              "a\\b", "movie.final"}));
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, name);
        QCOMPARE(column(dlg, 0), (QStringList{"movie.final", "a\\b",
                                              QString::fromUtf8("Vidéo ü 名"), "Concert Live"}));
        const QPoint size(header->sectionViewportPosition(4) + 20, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, size);
        QCOMPARE(column(dlg, 4), (QStringList{"1 MB", "200 KB", "30 KB", "9 KB"})); // as text
    }

    void reveal()
    {
        QConvertedDlg dlg;
        // The path with a backslash in it must arrive unchanged. The invalid index that follows
        // must add nothing, so exactly one path is recorded.
        dlg.OpenFile(rows(dlg)->index(3, 5));
        dlg.OpenFile(QModelIndex());
        QCOMPARE(m_services.revealed, QStringList{m_files[3]});
    }

    // Previous and next wrap over the rows the table shows; a one-row table never
    // restarts its file.
    void previousNext_data()
    {
        // `start` and `last` are rows of the table as filtered, while `played` holds indexes into
        // m_files; the two differ as soon as a filter hides a row.
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QList<int>>("played");
        QTest::addColumn<int>("last");
        QTest::newRow("next on the last row") << "" << 3 << "n" << QList<int>{3, 0} << 0;
        QTest::newRow("previous on the first row") << "" << 0 << "p" << QList<int>{0, 3} << 3;
        QTest::newRow("next then previous") << "" << 1 << "np" << QList<int>{1, 2, 1} << 1;
        // "mp4" leaves files 0, 2 and 3 as rows 0, 1 and 2. Start on row 2 plays file 3; next
        // wraps to row 0, file 0; previous wraps back to row 2, file 3; previous again gives row
        // 1, file 2, so the last row is 1.
        QTest::newRow("filtered: wraps over visible rows")
            << "mp4" << 2 << "npp" << QList<int>{3, 0, 3, 2} << 1;
        // The filter leaves file 1 alone as row 0. Three steps add no further play, so the file
        // appears once.
        QTest::newRow("one row") << "concert" << 0 << "npn" << QList<int>{1} << 0;
    }
    void previousNext()
    {
        QFETCH(QString, filter);
        QFETCH(int, start);
        QFETCH(QString, script);
        QFETCH(QList<int>, played);
        QFETCH(int, last);
        QConvertedDlg dlg;
        dlg.show();
        QTest::keyClicks(child<QLineEdit>(dlg, "m_editSearch"), filter);
        m_log.script = script;
        dlg.PlayFile(rows(dlg)->index(start, 5));
        QStringList files;
        for (int i : played)
            files << m_files[i];
        QCOMPARE(m_log.files, files);
        // Previous and next change the file inside the running player; they must not open a second
        // one on top of it.
        QCOMPARE(m_log.runs, 1);
        QCOMPARE(dlg.currentPlayIndex(), last);
        const QStringList names{"movie.final", "Concert Live", QString::fromUtf8("Vidéo ü 名"),
                                "a\\b"};
        for (int i = 0; i < played.size(); ++i)
            QCOMPARE(m_log.titles[i], names[played[i]]);
        // Each play after the first run makes a new player.
        m_log.script.clear();
        dlg.PlayFile(rows(dlg)->index(0, 0));
        QCOMPARE(m_log.runs, 2);
    }

    // A double click and the menu's "Play" play a row; a right click away from a row
    // disables the row actions.
    void playAndMenu()
    {
        QConvertedDlg dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        const QRect row2 = table(dlg)->visualRect(rows(dlg)->index(2, 1));
        // As a real double click arrives: press and release, then the double click.
        QTest::mouseClick(table(dlg)->viewport(), Qt::LeftButton, Qt::NoModifier, row2.center());
        QTest::mouseDClick(table(dlg)->viewport(), Qt::LeftButton, Qt::NoModifier, row2.center());
        // One file in the log shows that the single click before the double click did not play
        // anything, and that the double click played just once.
        QCOMPARE(m_log.files, QStringList{m_files[2]});
        table(dlg)->selectRow(1);
        dlg.ActPlayFile();
        QCOMPARE(m_log.files.last(), m_files[1]);

        auto* menu = child<QZQMenu>(dlg, "m_menu");
        const QList<QAction*> acts = menu->actions();
        QCOMPARE(acts.size(), 3);
        QCOMPARE(acts[0]->text(), QString("Play"));
        QCOMPARE(acts[2]->text(), QString("Delete ALL"));
        dlg.ClickItemView(QModelIndex()); // a press below the last row
        // The same empty point is passed in all three calls, yet the actions differ: the row comes
        // from the press reported through ClickItemView, not from the position. The call returns
        // with the menu still open, which is why it can be checked and then hidden.
        dlg.showTableMenu(QPoint());
        QVERIFY(menu->isVisible());
        QVERIFY(!acts[0]->isEnabled() && !acts[1]->isEnabled() && acts[2]->isEnabled());
        menu->hide();
        dlg.ClickItemView(rows(dlg)->index(1, 0)); // the right button went down on a row
        dlg.showTableMenu(QPoint());
        QVERIFY(acts[0]->isEnabled() && acts[1]->isEnabled() && acts[2]->isEnabled());
        menu->hide();
        dlg.showTableMenu(QPoint()); // the press was used up
        QVERIFY(!acts[0]->isEnabled());
        menu->hide();
    }

    // Cancel, the close button and Esc change nothing.
    void deleteCancelled_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("Cancel") << "m_btnCancel";
        QTest::newRow("close") << "m_btnClose";
        QTest::newRow("Esc") << "";
    }
    void deleteCancelled()
    {
        QFETCH(QString, way);
        QConvertedDlg dlg;
        dlg.show();
        answer(way);
        dlg.DeleteItemFile(rows(dlg)->index(0, 5));
        answer(way);
        dlg.OnBtnAllDelete();
        QCOMPARE(rows(dlg)->rowCount(), 4);
        // All five entries are compared, including the one without a file. The loop below stops at
        // four because the fifth file was not there to begin with.
        QCOMPARE(historyPathsRead(), m_files);
        for (int i = 0; i < 4; ++i)
            QVERIFY(QFile::exists(m_files[i]));
    }

    // "Move files" on one row: out of the table and the history, the file stays, and the
    // next showing does not list it.
    void moveOne()
    {
        {
            // The inner scope destroys this window before the second one is built, so the second
            // has to take its rows from the saved history.
            QConvertedDlg dlg;
            dlg.show();
            answer("m_btnMove");
            dlg.DeleteItemFile(rows(dlg)->index(3, 5));
            QCOMPARE(column(dlg, 0),
                     (QStringList{"movie.final", "Concert Live", QString::fromUtf8("Vidéo ü 名")}));
            QVERIFY(QFile::exists(m_files[3]));
            QCOMPARE(historyPathsRead(),
                     (QStringList{m_files[0], m_files[1], m_files[2], m_files[4]}));
        }
        QConvertedDlg again;
        QCOMPARE(rows(again)->rowCount(), 3);
    }

    // The row's own trash button: the question's answer resets the table inside the click,
    // and the window goes on with the rows that are left (it once repainted the gone row).
    void rowTrashButton_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<int>("left");
        QTest::newRow("move") << "m_btnMove" << 3;
        QTest::newRow("delete") << "m_btnDelete" << 3;
        QTest::newRow("cancel") << "" << 4;
    }
    void rowTrashButton()
    {
        QFETCH(QString, way);
        QConvertedDlg dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QZQTableView* view = table(dlg);
        auto* delegate = qobject_cast<QZQBaseStyleDelegate*>(view->itemDelegate());
        QVERIFY(delegate);
        const QRect cell = view->visualRect(rows(dlg)->index(1, 5));
        // Taken before the click, since after a removal row 1 belongs to another entry.
        const QString name = rows(dlg)->index(1, 0).data().toString();
        // The trash is the last button of the cell: the first point from the right that is
        // on a button, a little further in.
        QPoint trash;
        // Sends pointer moves from the right edge leftwards until the delegate reports a button.
        // sendEvent delivers at once, so its state is current on the next line. A hit at x = 700
        // gives 697. A null QPoint means "not found yet"; a hit cannot look like that, because the
        // centre of row 1 lies below y = 0.
        for (int x = cell.right(); x > cell.left() && trash.isNull(); --x) {
            const QPoint p(x, cell.center().y());
            QMouseEvent move(QEvent::MouseMove, p, view->viewport()->mapToGlobal(p), Qt::NoButton,
                             Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(view->viewport(), &move);
            if (delegate->mouseInCtrlRect())
                trash = p - QPoint(3, 0);
        }
        QVERIFY(!trash.isNull());
        answer(way);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, trash);
        // QTEST compares with the data column "left": three rows after a move or delete, four
        // after Esc.
        QTEST(rows(dlg)->rowCount(), "left");
        QCOMPARE(column(dlg, 0).contains(name), way.isEmpty());
        // Paint and move over what is left, as the user's pointer does.
        view->viewport()->repaint();
        QTest::mouseMove(view->viewport(), trash);
        QCoreApplication::processEvents();
        // One more than the rows left, as the entry with the missing file is still counted in the
        // history.
        QCOMPARE(historyPathsRead().size(), way.isEmpty() ? 5 : 4);
        QCOMPARE(QFile::exists(m_files[1]), way != "m_btnDelete");
    }

    // "Delete files" with three rows selected: one question, three files and the folder
    // one leaves empty; the output folder and the rest stay.
    void deleteSelected()
    {
        QConvertedDlg dlg;
        dlg.show();
        QItemSelectionModel* sel = table(dlg)->selectionModel();
        // Without this, the selection made on opening would add to the rows chosen below.
        sel->clearSelection();
        for (int r : {0, 1, 3})
            sel->select(rows(dlg)->index(r, 0),
                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
        int questions = 0;
        onModal("AskMessageDlg", [&](QWidget* w) {
            ++questions;
            QTest::mouseClick(w->findChild<QZQBaseButton*>("m_btnDelete"), Qt::LeftButton);
        });
        dlg.ActDeleteFile();
        // Three rows must not bring three questions; the handler counts each one it is called for.
        QCOMPARE(questions, 1);
        QCOMPARE(column(dlg, 0), QStringList{QString::fromUtf8("Vidéo ü 名")});
        for (int i : {0, 1, 3})
            QVERIFY2(!QFile::exists(m_files[i]), qPrintable(m_files[i]));
        // clip.mkv was the only file in this folder, so deleting it empties the folder.
        QVERIFY(!QFileInfo::exists(m_out + "/sub"));
        QVERIFY(QFile::exists(m_files[2]));
        QVERIFY(QFileInfo(m_out).isDir());
        QCOMPARE(historyPathsRead(), (QStringList{m_files[2], m_files[4]}));
    }

    // Delete All while the search hides rows still removes every entry of the file.
    void deleteAllUnderFilter()
    {
        QConvertedDlg dlg;
        dlg.show();
        QTest::keyClicks(child<QLineEdit>(dlg, "m_editSearch"), "concert");
        QCOMPARE(rows(dlg)->rowCount(), 1);
        answer("m_btnMove");
        QTest::mouseClick(child<QZQBaseButton>(dlg, "m_btnDelete"), Qt::LeftButton);
        QVERIFY(!table(dlg)->isVisible());
        // The hidden rows go, and so does the entry whose file is missing, which deleting selected
        // rows leaves in place. The table is hidden even though the search text is still there.
        QCOMPARE(historyPathsRead(), QStringList{});
        for (int i = 0; i < 4; ++i)
            QVERIFY(QFile::exists(m_files[i]));
    }

    // A row whose file is a link, or lies outside its output folder: the entry goes, the
    // file stays, and one message names what was kept.
    void keptFilesReported()
    {
        const QString elsewhere = TestMedia::scratchDir("elsewhere");
        QVERIFY(QDir().mkpath(elsewhere));
        const QString outside = QFileInfo(elsewhere).canonicalFilePath() + "/keep.mp4";
        // makeHistory clears only the output folder, so a copy from an earlier run could still be
        // here and QFile::copy would refuse to replace it.
        QFile::remove(outside);
        QVERIFY(QFile::copy(m_files[0], outside));
        const QString link = m_out + "/link.mp4";
        QVERIFY(QFile::link(m_files[2], link));
        for (const QString& p : {outside, link}) {
            convertedInfo info;
            info.convertedPath = p;
            info.preferencePath = m_out + "/";
            info.extend = "mp4";
            QVideoSettingXml::SaveConvertedInfo(&info);
        }
        QConvertedDlg dlg;
        dlg.show();
        // The four usual rows plus the two just saved, which come last as rows 4 and 5; the
        // missing file still has no row.
        QCOMPARE(rows(dlg)->rowCount(), 6);
        QItemSelectionModel* sel = table(dlg)->selectionModel();
        sel->clearSelection();
        for (int r : {0, 4, 5})
            sel->select(rows(dlg)->index(r, 0),
                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QString message;
        int messages = 0;
        onModal("AskMessageDlg", [&](QWidget* w) {
            // Armed from inside the first handler, before the click that leads to the message. The
            // text has to be read before Esc closes the box.
            onModal("QZQMessageBox", [&](QWidget* box) {
                ++messages;
                message = static_cast<QZQMessageBox*>(box)->getMessage();
                saveShot(*box, "history-kept-message");
                QTest::keyClick(box, Qt::Key_Escape);
            });
            QTest::mouseClick(w->findChild<QZQBaseButton*>("m_btnDelete"), Qt::LeftButton);
        });
        dlg.ActDeleteFile();
        QCOMPARE(messages, 1);
        QVERIFY2(message.contains(outside) && message.contains(link) &&
                     !message.contains(m_files[0]),
                 qPrintable(message));
        QVERIFY(!QFile::exists(m_files[0]));
        QVERIFY(QFile::exists(outside));
        // Asks about the link itself, so a link replaced by a plain file would fail here. The next
        // line checks that its target was not deleted through it.
        QVERIFY(QFileInfo(link).isSymLink());
        QVERIFY(QFile::exists(m_files[2]));
        QCOMPARE(historyPathsRead(), (QStringList{m_files[1], m_files[2], m_files[3], m_files[4]}));
    }

    // The question itself: its results and its layout in the languages with wider buttons.
    void askResults_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<int>("result");
        QTest::newRow("Cancel") << "m_btnCancel" << 0;
        QTest::newRow("close") << "m_btnClose" << 0;
        QTest::newRow("Esc") << "" << 0;
        QTest::newRow("Move files") << "m_btnMove" << 1;
        QTest::newRow("Delete files") << "m_btnDelete" << 2;
    }
    void askResults()
    {
        QFETCH(QString, way);
        QFETCH(int, result);
        AskMessageDlg ask;
        answer(way);
        // All three ways of backing out give 0, so a caller can treat them alike; 1 means remove
        // from the list only, and 2 means delete the files as well.
        QCOMPARE(ask.exec(), result);
    }

    void askLayout_data()
    {
        // `width` applies to the Move and Delete buttons, and `font` is a pixel size read from
        // Move. Cancel keeps its 81 pixels in every language.
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("font");
        QTest::newRow("English") << "English" << 80 << 12;
        QTest::newRow("German") << "German" << 110 << 10;
        QTest::newRow("French") << "French" << 110 << 10;
        QTest::newRow("Japanese") << "Japanese" << 110 << 10;
        QTest::newRow("Chinese") << "Chinese" << 80 << 12;
    }
    void askLayout()
    {
        QFETCH(QString, language);
        QFETCH(int, width);
        QFETCH(int, font);
        // Set before the dialog is constructed. The setting outlives the dialog, so it is put back
        // to English at the end.
        QConverterOperate::setLanguageType(language);
        AskMessageDlg ask;
        ask.setMsgText(
            "Do you want to delete the seleted files or just move the \nfiles from the list?");
        ask.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ask));
        QCOMPARE(ask.size(), QSize(390, 175));
        auto* label = child<QLabel>(ask, "m_labMsg");
        QCOMPARE(label->y(), 60);
        QCOMPARE(label->x(), (390 - label->width()) / 2);
        // Both lines shown whole: the label is as big as its text asks.
        QVERIFY(label->height() > label->fontMetrics().height());
        QCOMPARE(label->size(), label->sizeHint());
        QCOMPARE(child<QWidget>(ask, "m_btnCancel")->geometry(), QRect(28, 130, 81, 24));
        const QRect move = child<QWidget>(ask, "m_btnMove")->geometry();
        const QRect del = child<QWidget>(ask, "m_btnDelete")->geometry();
        // Laid out from the right edge. With width 80, Move starts at 282 and Delete at 186; with
        // 110 they start at 252 and 126. The check below keeps Delete clear of Cancel, which ends
        // at 28 + 81 = 109, so the wider layout has 17 pixels to spare.
        QCOMPARE(move, QRect(390 - 28 - width, 130, width, 24));
        QCOMPARE(del, QRect(move.x() - 16 - width, 130, width, 24));
        QVERIFY(del.left() > 28 + 81);
        QCOMPARE(child<QWidget>(ask, "m_btnMove")->font().pixelSize(), font);
        QCOMPARE(child<QWidget>(ask, "m_btnClose")->pos(), QPoint(18, 13));
        if (language == "English")
            saveShot(ask, "history-delete-question");
        QConverterOperate::setLanguageType("English");
    }
};

// Creates the application object and runs the private slots in the order they are declared. The
// .moc include below is needed because the Q_OBJECT class is defined in a source file, not a
// header.
QTEST_MAIN(TestHistoryWindow)
#include "tst_history_window.moc"
