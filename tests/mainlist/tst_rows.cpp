// The list's rows, their track choices and thumbnail, the row manager and the scroll area,
// on items made by hand.
#include <QtTest>

#include "ListFixtures.h"
#include "QConvertBarManager.h"
#include "QIAnyUtil.h"
#include "QScrollAreaFrameSelection.h"
#include "TestMedia.h"
#include "TrackEntry.h"
#include "VideoConvertBar.h"

#include <QLineEdit>
#include <QPainter>

#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

using namespace ListFixtures;

namespace
{

// Builds the payload of a row drag. The custom format marks it as a row and the text holds the
// source row's index in decimal, so row 3 gives "3". dropHalves shows that text without the format
// is not taken as a row. The caller owns the result, because the hand-made drag events don't take
// it over.
QMimeData* rowDrag(int fromIndex)
{
    auto* mime = new QMimeData;
    mime->setData("application/x-dnditemdata", QByteArray("x"));
    mime->setText(QString::number(fromIndex));
    return mime;
}

// A left press on the area's empty part, as the pointer gives it.
void leftPress(QScrollAreaFrameSelection& area, QPoint at)
{
    // The position counts from the viewport's top left, not from the content's, so on a scrolled
    // list the two differ by the scroll bar's value. sendEvent delivers at once and leaves
    // ownership here, so the event can live on the stack.
    QMouseEvent press(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(area.viewport(), &press);
}

// A move has no button of its own, so the event's button is NoButton and the buttons still down go
// in held. That lets a test pretend the left button is held without a press before it.
void moveTo(QScrollAreaFrameSelection& area, QPoint at, Qt::MouseButtons held)
{
    QMouseEvent move(QEvent::MouseMove, at, Qt::NoButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(area.viewport(), &move);
}

} // namespace

// Not the anonymous namespace: lambdas of the test class, which has linkage, capture one.
namespace mainlist_rows_detail
{
// A list as the controller lays it out: rows stacked in a scroll area.
struct RowList {
    // Member order matters here: content must exist before outer is laid on it, and rows before
    // manager receives it, as members are built in the order of declaration. At the end they go in
    // reverse, so the manager is destroyed before the widgets.
    QScrollAreaFrameSelection area;
    QWidget content;
    QVBoxLayout* outer;
    // Gets its owner through addLayout, which puts it under outer and so under content. The
    // manager fills this inner layout alone, which keeps the stretch in outer below the last row.
    QVBoxLayout* rows;
    QConvertBarManager manager;
    // Every value the area reports for its scroll bar, in order, so that a test can see repeated
    // reports as well as the last state.
    QList<bool> scrollBarReports;

    RowList() : outer(new QVBoxLayout(&content)), rows(new QVBoxLayout), manager(rows)
    {
        // With no spacing and no margins, row i starts at content y = i * 71. Tests work out their
        // pointer positions from that: row 2 covers 142 to 212. Any gap added here would shift
        // them all.
        outer->setSpacing(0);
        outer->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(0);
        rows->setContentsMargins(0, 0, 0, 0);
        outer->addLayout(rows);
        // The stretch takes the height left under the rows, so that a short list isn't pulled
        // apart to fill the area. It also leaves the empty part where the band tests press.
        outer->addStretch();
        area.setWidgetResizable(true);
        area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area.setWidget(&content);
        // Without a frame the viewport begins at the area's own corner and has its full height, so
        // y = 290 in an area 300 high lies 10 pixels from the edge.
        area.setFrameStyle(0);
        area.resize(700, 300);
        // The same link between the area's band and the rows' selection that mouse events go
        // through. Without it a band would be reported but would select nothing.
        QObject::connect(&area, &QScrollAreaFrameSelection::emitSelectPtChange, &manager,
                         &QConvertBarManager::selectPtChange);
        QObject::connect(&area, &QScrollAreaFrameSelection::emitScrollBarShow,
                         [this](bool shown) { scrollBarReports << shown; });
    }
    // setWidget gave the area ownership of content, but content is a member of this struct. Taking
    // it back before the members are destroyed leaves it with one owner.
    ~RowList() { area.takeWidget(); }
    // Gives the row its item before the manager gets the row. Rows must be added in the order
    // their items were made, or row i no longer stands for item i and consistent() fails. The bar
    // is a child of content and is freed with it unless the manager deletes it first.
    VideoConvertBar* add(ZqVideoConvertItem* item)
    {
        auto* bar = new VideoConvertBar(&content);
        bar->setVideoItemInfo(item);
        manager.addConvertItem(bar);
        return bar;
    }
    // Rows of the items /media/<from>.mp4 to /media/<to - 1>.mp4.
    QList<VideoConvertBar*> addNumbered(int from, int to)
    {
        // The upper bound is left out: addNumbered(3, 6) makes 3.mp4, 4.mp4 and 5.mp4. An empty
        // range gives an empty list.
        QList<VideoConvertBar*> added;
        for (int i = from; i < to; ++i)
            added << add(makeItem(QString("/media/%1.mp4").arg(i), QString("%1.mp4").arg(i)));
        return added;
    }
    // Makes the area 600 high instead of the constructor's 300. Eight rows take 568 pixels and fit
    // without a scroll bar; twelve take 852 and don't.
    void showSettled()
    {
        area.resize(700, 600);
        area.show();
        settle();
    }
    void settle()
    {
        // Layout requests are posted events; deliver them without waiting.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // With no type given, this pass delivers posted events of the other types too, such as
        // queued signal calls. Timers are not part of it, so tests that step the scrolling by hand
        // still count exact steps.
        QCoreApplication::sendPostedEvents();
    }
    // Names as the rows give them, in row order and with their ending ("6.mp4"). The name label's
    // getName() leaves the ending out.
    QStringList names() const
    {
        QStringList out;
        for (VideoConvertBar* b : manager.bars())
            out << b->getVideoName();
        return out;
    }
    // Row indices in rising order, whatever order the rows were selected in, so a test can compare
    // them with a plain list.
    QList<int> selected() const
    {
        QList<int> out;
        for (int i = 0; i < manager.bars().size(); ++i)
            if (manager.bars()[i]->getMouseState() == VideoConvertBar::MOUSE_SELECTED)
                out << i;
        return out;
    }
    // Row i shows item i, by pointer and by index.
    bool consistent() const
    {
        // The qualified name is needed: inside this struct plain manager is the row manager
        // member, which hides the function returning the item manager.
        const QList<ZqVideoConvertItem*> items = ListFixtures::manager()->GetItemList();
        // Different lengths already mean a mismatch. Returning here also keeps the loops below,
        // which use one index for both lists, within bounds.
        if (items.size() != manager.bars().size())
            return false;
        // The item's own Index() is checked besides the pointer because drags carry that number as
        // text. A stale index would move the wrong row even while every row still showed the right
        // item.
        for (int i = 0; i < items.size(); ++i)
            if (manager.bars()[i]->getVideoItemInfo() != items[i] || items[i]->Index() != i)
                return false;
        // And the rows stand on screen in that order.
        for (int i = 0; i < items.size(); ++i)
            if (rows->indexOf(manager.bars()[i]) != i)
                return false;
        return true;
    }
};
} // namespace mainlist_rows_detail

namespace
{
using namespace mainlist_rows_detail;

// Makes a real one-byte file, for tests that look at the disk; most items here have /media paths
// that are just text. The file is closed when f goes out of scope, so the caller can remove or
// rename it at once. The path is returned even if the file can't be opened.
QString sourceFile(const QString& name)
{
    const QString path = TestMedia::scratchDir("sources") + "/" + name;
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write("x");
    return path;
}

} // namespace

// Tests share two things outside themselves: the output setting and the item manager. init and
// cleanup put both back around each test function and each of its data rows. Items are made by
// hand and most events are sent directly, so few tests have to wait for the event loop.
class TestRows : public QObject
{
    Q_OBJECT

private slots:
    // Sets normal MP4 output again, so that a test which ended in lossless mode doesn't change the
    // defaults of the rows in the next one.
    void init() { setOutput(mp4Setting()); }
    // Runs after the test function has returned, also after a failed check, so rows held as locals
    // are gone before the items they point to are cleared.
    void cleanup() { manager()->ClearItems(); }

    // Times are in microseconds and the hundredths are cut, not rounded: 59,999,000 gives 59.99,
    // not 60.00. 3,723,450,000 is 3600 + 120 + 3.45 seconds. Hours are not wrapped at a day and
    // may take three digits.
    void durationText_data()
    {
        QTest::addColumn<qulonglong>("us");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0ULL << "00:00:00.00";
        QTest::newRow("59.999 s") << 59999000ULL << "00:00:59.99";
        QTest::newRow("1 h 2 min 3.45 s") << 3723450000ULL << "01:02:03.45";
        QTest::newRow("100 h") << 360000000000ULL << "100:00:00.00";
    }
    void durationText()
    {
        QFETCH(qulonglong, us);
        QFETCH(QString, text);
        QCOMPARE(VideoConvertBar::timeToQString(us), text);
    }

    // The name is cut at its last dot, so "a.b.c" shows as "a.b" and a name without a dot stays
    // whole. Audio-only output gives 0x0 although the setting holds a size, and lossless output
    // names MKV although the setting is made for MP4.
    void texts_data()
    {
        QTest::addColumn<QString>("display");
        QTest::addColumn<bool>("lossless");
        QTest::addColumn<bool>("audioOnly");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("resolution");
        QTest::newRow("two dots") << "a.b.c" << false << false << "a.b"
                                  << "MP4"
                                  << "1920x1080";
        QTest::newRow("no dot") << "clip" << false << false << "clip"
                                << "MP4"
                                << "1920x1080";
        QTest::newRow("lossless") << "clip.mov" << true << false << "clip"
                                  << "MKV (Lossless)"
                                  << "1280x720";
        QTest::newRow("audio only") << "song.mov" << false << true << "song"
                                    << "MP4"
                                    << "0x0";
    }
    void texts()
    {
        QFETCH(QString, display);
        QFETCH(bool, lossless);
        QFETCH(bool, audioOnly);
        AttributeSetting s = mp4Setting(lossless);
        s.bOnlyAudio = audioOnly;
        // The setting's own size wins outside lossless mode; lossless shows the source's.
        s.VWidth = 1920;
        s.VHeight = 1080;
        setOutput(s);
        // The source size differs from the setting's 1920x1080, so the text shows which of the two
        // the row took.
        ZqVideoConvertItem* item = makeItem("/media/clip.mov", display, 1280, 720);
        VideoConvertBar bar;
        bar.setVideoItemInfo(item);
        // QTEST compares with the data column named in the string, which is why the expected
        // columns are not fetched above.
        QTEST(bar.m_labVideoName->getName(), "shown");
        QTEST(bar.formatText(), "format");
        QTEST(bar.resolutionText(), "resolution");
        // No duration is passed to makeItem here, so this is its default of five seconds.
        QCOMPARE(bar.durationText(), QString("00:00:05.00"));
    }

    // A format or lossless change repaints a shown row at once, not when the pointer next
    // passes over it.
    void formatChangeRepaints()
    {
        ZqVideoConvertItem* item = makeItem("/media/clip.mov", "clip.mov", 1280, 720);
        VideoConvertBar bar;
        bar.setVideoItemInfo(item);
        bar.show();
        // A window that isn't on screen yet gets no paint events, so counting before this would
        // prove nothing.
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        // Counts paint events and returns false, so the row still receives each event and paints
        // as usual.
        struct PaintCount : QObject {
            int paints = 0;
            bool eventFilter(QObject*, QEvent* e) override
            {
                paints += e->type() == QEvent::Paint;
                return false;
            }
        } counter;
        bar.installEventFilter(&counter);
        // Lets paints left over from showing the window happen first. With the count reset after
        // them, a later paint can come only after the format change.
        QCoreApplication::processEvents();
        counter.paints = 0;
        setOutput(mp4Setting(true));
        bar.updateBar();
        QCOMPARE(bar.formatText(), QString("MKV (Lossless)"));
        // A repaint request is served when the event loop next runs, so the check polls instead of
        // looking once.
        QTRY_VERIFY(counter.paints > 0);
    }

    // One cache file per source path, named by the MD5 of its UTF-8 bytes, written once.
    void thumbnailCache()
    {
        QImage cover(64, 36, QImage::Format_RGB32);
        cover.fill(Qt::green);
        // The umlaut makes the encoding count: its UTF-8 form has two bytes and its Latin-1 form
        // one, so hashing the wrong one gives another file name. The space checks that the path is
        // taken whole.
        const QString path = QString::fromUtf8("/media/Überfahrt clip.mp4");
        ZqVideoConvertItem* a = makeItem(path, "a.mp4", 64, 36, 1000000, Tracks(), &cover);
        // The expected hash comes from Python and not from Qt, so the test doesn't repeat the
        // calculation it checks.
        const TestMedia::RunResult md5 = TestMedia::run(
            "/usr/bin/python3",
            {"-c", "import hashlib,sys;print(hashlib.md5(sys.argv[1].encode()).hexdigest())",
             path});
        const QString expected = QIAnyUtil::getAppDataPath() + "/Temp/" +
                                 QString::fromLatin1(md5.out.trimmed()) + ".JPG";
        // A file left by an earlier run would satisfy the check below without anything being
        // written.
        QFile::remove(expected);
        {
            VideoConvertBar bar;
            bar.setVideoItemInfo(a);
            // The path is known as soon as the row has its item, even though the file itself may
            // not exist yet.
            QCOMPARE(bar.thumbnailPath(), expected);
        }
        // QImage has width 0 while the file is missing or can't be read yet, so polling for 64,
        // the cover's width, also waits out a half-written file.
        QTRY_COMPARE(QImage(expected).width(), 64); // written by a worker thread
        // A second row of the same source keeps the file as it is.
        QFile f(expected);
        // Swaps the picture for a short text that a rewrite would destroy. A second picture with
        // the same look would not tell a kept file from a new one.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("kept");
        f.close();
        ZqVideoConvertItem* b = makeItem(path, "b.mp4", 64, 36, 1000000, Tracks(), &cover);
        VideoConvertBar second;
        second.setVideoItemInfo(b);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("kept"));
        // No picture, no cache file.
        ZqVideoConvertItem* none = makeItem("/media/none.mp4", "none.mp4");
        VideoConvertBar third;
        third.setVideoItemInfo(none);
        // An empty path is how a row says it has no cached picture, so callers must expect it.
        QVERIFY(third.thumbnailPath().isEmpty());
    }

    // Waiting locks the controls like converting but shows no progress overlay. A failure gives
    // the controls back but leaves the thumbnail disabled. "stopped" has the same state number as
    // "idle"; the item's stopped flag alone sets them apart, so the state by itself doesn't tell
    // how a run ended.
    void convertState_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("overlay");
        QTest::addColumn<bool>("controls");
        QTest::addColumn<bool>("thumbnail");
        QTest::addColumn<bool>("stopped");
        QTest::addColumn<QString>("mark"); // the run's end beside the name, and its tool tip
        QTest::addColumn<QString>("tip");
        QTest::newRow("idle") << 0 << false << true << true << false << ""
                              << "";
        QTest::newRow("converting") << 1 << true << false << false << false << ""
                                    << "";
        QTest::newRow("waiting") << 2 << false << false << false << false << ""
                                 << "";
        QTest::newRow("done") << 4 << false << true << true << false << ""
                              << "";
        QTest::newRow("failed") << 5 << false << true << false << false
                                << "Failed: subtitle file: Invalid data"
                                << "The conversion failed: subtitle file: Invalid data";
        QTest::newRow("stopped") << 0 << false << true << true << true << "Stopped"
                                 << "The conversion was stopped";
    }
    void convertState()
    {
        QFETCH(int, state);
        QFETCH(bool, stopped);
        QFETCH(QString, mark);
        QFETCH(QString, tip);
        ZqVideoConvertItem* item = makeItem("/media/a.mp4", "a.mp4");
        QWidget host;
        // The row is a child of host and is freed with it. isVisibleTo(bar) below asks whether a
        // part would show if the row did, so the results don't depend on the window being exposed.
        auto* bar = new VideoConvertBar(&host);
        bar->setVideoItemInfo(item);
        host.show();
        // From the opposite look first, so that every field must change; a run clears how
        // the last one ended, the drivers set it before the state they report.
        item->setConvertState(state == 1 ? QCONVERT_IDLE : QCONVERT_CONVERTING);
        bar->setConvertState(item->getConvertState());
        // The reason is set for every data row, also those that must not show it. Only the failed
        // state may turn it into a mark. Reason and flag are both set before the row hears of the
        // state, because the row reads them from the item at that moment.
        item->m_failReason = QStringLiteral("subtitle file: Invalid data");
        item->m_bStoppedByUser = stopped;
        item->setConvertState(QConvertState(state));
        bar->setConvertState(QConvertState(state));
        QTEST(bar->m_progressBar->isVisibleTo(bar), "overlay");
        // These six must change together. One left enabled during a run would let the user rename,
        // edit or close an item that is being converted.
        for (QWidget* w :
             {static_cast<QWidget*>(bar->m_btnClose), static_cast<QWidget*>(bar->m_btnPlayer),
              static_cast<QWidget*>(bar->m_btnEditName), static_cast<QWidget*>(bar->m_btnEdit),
              static_cast<QWidget*>(bar->m_cmbAudio), static_cast<QWidget*>(bar->m_cmbSubtitle)})
            QTEST(w->isEnabled(), "controls");
        QTEST(bar->m_videoIconWidget->isEnabled(), "thumbnail");
        QCOMPARE(bar->m_converterState->isVisibleTo(bar), !mark.isEmpty());
        if (!mark.isEmpty()) {
            // The label may shorten its text with an ellipsis (U+2026). Without that character the
            // rest must be the beginning of the full mark, so "Failed: sub" passes for "Failed:
            // subtitle file: Invalid data". text() returns a copy, so the label itself isn't
            // changed.
            QVERIFY2(mark.startsWith(bar->m_converterState->text().remove(QChar(0x2026))),
                     qPrintable(bar->m_converterState->text()));
            // The mark belongs in the strip of the top 35 pixels, beside the name, and must not
            // cover the audio box, whatever length its text has.
            QVERIFY(bar->m_converterState->geometry().intersects(QRect(0, 0, bar->width(), 35)));
            QVERIFY(!bar->m_converterState->geometry().intersects(bar->m_cmbAudio->geometry()));
            QVERIFY2(bar->toolTip().startsWith(tip), qPrintable(bar->toolTip()));
            // Label and row carry the same tip, so the full reason can be read from either when
            // the label is shortened.
            QCOMPARE(bar->m_converterState->toolTip(), bar->toolTip());
            const QString shots = qEnvironmentVariable("VC_BUILD_DIR") + "/screenshots";
            QDir().mkpath(shots);
            // Shrinks the host to the row, so the saved picture holds the row alone. The pictures
            // are for looking at; no check depends on them.
            host.resize(bar->size());
            host.grab().save(shots + "/row_state_" + QTest::currentDataTag() + ".png");
        } else {
            QVERIFY(bar->toolTip().isEmpty());
        }
        // An unknown state changes nothing.
        const bool overlay = bar->m_progressBar->isVisibleTo(bar);
        // State 3 is not among the data rows above, so it stands for a value the row doesn't
        // handle. The overlay must stay as the last known state left it.
        bar->setConvertState(QConvertState(3));
        QCOMPARE(bar->m_progressBar->isVisibleTo(bar), overlay);
    }

    // The drop half: lines 0..35 of the 71-pixel row are the upper half, 36..70 the lower.
    void dropHalves()
    {
        ZqVideoConvertItem* a = makeItem("/media/a.mp4", "a.mp4");
        ZqVideoConvertItem* b = makeItem("/media/b.mp4", "b.mp4");
        QWidget host;
        host.resize(700, 200);
        auto* rowA = new VideoConvertBar(&host);
        rowA->setVideoItemInfo(a);
        auto* rowB = new VideoConvertBar(&host);
        rowB->setVideoItemInfo(b);
        rowB->setGeometry(0, 0, 700, 71);
        host.show();
        QCOMPARE(rowB->height(), 71);
        QSignalSpy moved(rowB, &VideoConvertBar::emitFromInsertTo);
        QSignalSpy released(rowB, &VideoConvertBar::emitMouseRelease);
        const struct {
            int y;
            QDragMouseState state;
        } cases[] = {{0, DRAG_UPPER}, {35, DRAG_UPPER}, {36, DRAG_LOWER}, {70, DRAG_LOWER}};
        for (const auto& c : cases) {
            // Drags row 0 onto row 1. A fresh payload is made in each round and freed at its end,
            // after the three events that point to it are done.
            QScopedPointer<QMimeData> mime(rowDrag(a->Index()));
            // The enter makes the row the drag's target; moves and the drop go to it.
            QDragEnterEvent enter(QPoint(10, c.y), Qt::CopyAction | Qt::MoveAction, mime.data(),
                                  Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(rowB, &enter);
            // Qt sends a widget further drag events only if it accepted the enter, so a refusal
            // here would mean no drop at all for the user.
            QVERIFY(enter.isAccepted());
            QDragMoveEvent over(QPoint(10, c.y), Qt::CopyAction | Qt::MoveAction, mime.data(),
                                Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(rowB, &over);
            QVERIFY(over.isAccepted());
            QCOMPARE(rowB->dragState(), c.state);
            QDropEvent drop(QPointF(10, c.y), Qt::CopyAction | Qt::MoveAction, mime.data(),
                            Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(rowB, &drop);
            // The signal carries source index, target index and half, here 0, 1 and the half last
            // shown. The row itself moves nothing; it reports, and the manager's
            // respondFromInsertTo does the reorder.
            QCOMPARE(moved.last().at(2).value<QDragMouseState>(), c.state);
            QCOMPARE(moved.last().at(0).toInt(), 0);
            QCOMPARE(moved.last().at(1).toInt(), 1);
            // The drop must also clear the marker, or the insert line would stay on a row that is
            // no longer a target.
            QCOMPARE(rowB->dragState(), DRAG_NONE);
        }
        // One release for each of the four drops. A drop ends the press that began the drag, and
        // the row has to tell its listeners so.
        QCOMPARE(released.count(), 4);
        // Over its own row, and foreign data: no marker, no move.
        QScopedPointer<QMimeData> own(rowDrag(b->Index()));
        // The payload holds row B's own index, 1, so the row sees itself as the source and shows
        // no marker.
        QDragMoveEvent self(QPoint(10, 5), Qt::MoveAction, own.data(), Qt::LeftButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(rowB, &self);
        QCOMPARE(rowB->dragState(), DRAG_NONE);
        // The text "0" would be a valid row index, so only the absent row format can make the row
        // refuse it.
        QMimeData text;
        text.setText("0");
        QDropEvent foreign(QPointF(10, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(rowB, &foreign);
        QCOMPARE(moved.count(), 4);
    }

    // The typed name stands for the part before the ending, and ".mov" is put back behind it.
    // Spaces around a name are kept, but a name of spaces alone counts as empty and brings the old
    // one back, as a slash does.
    void rename_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("display");
        QTest::newRow("plain") << "holiday"
                               << "holiday"
                               << "holiday.mov";
        QTest::newRow("spaces kept") << " two words "
                                     << " two words "
                                     << " two words .mov";
        QTest::newRow("only spaces restore") << "   "
                                             << "clip"
                                             << "clip.mov";
        QTest::newRow("empty restores") << ""
                                        << "clip"
                                        << "clip.mov";
        QTest::newRow("a slash is refused") << "a/b"
                                            << "clip"
                                            << "clip.mov";
    }
    void rename()
    {
        QFETCH(QString, typed);
        ZqVideoConvertItem* item = makeItem("/media/clip.mov", "clip.mov");
        VideoConvertBar bar;
        bar.setVideoItemInfo(item);
        bar.show();
        bar.OnBtnEditName();
        QLineEdit* editor = bar.m_labVideoName->editor();
        // Without an editor the next lines would use a null pointer, so the test stops here.
        QVERIFY(editor);
        editor->setText(typed);
        // Return commits the edit. Label and item are checked separately, because the label holds
        // the name without its ending and the item holds all of it.
        QTest::keyClick(editor, Qt::Key_Return);
        QTEST(bar.m_labVideoName->getName(), "shown");
        QTEST(item->m_displayName, "display");
    }

    // ---- track choices ------------------------------------------------------------------

    void trackLists_data()
    {
        // The order of the entries is part of the contract, as choices are made by row number.
        // Normal mode ticks one entry: the first audio track, and no subtitle. Lossless mode puts
        // "All" in row 1, so tracks start at row 2, and ticks everything: {1, 2, 3} is "All" and
        // two tracks. Lossless lists leave out the closed-caption and subtitle file entries.
        QTest::addColumn<bool>("lossless");
        QTest::addColumn<int>("audio");
        QTest::addColumn<int>("embedded");
        QTest::addColumn<QStringList>("audioRows");
        QTest::addColumn<QList<int>>("audioChecked");
        QTest::addColumn<QStringList>("subtitleRows");
        QTest::addColumn<QList<int>>("subtitleChecked");
        QTest::newRow("normal") << false << 2 << 2 << QStringList{"No Audio", "Audio 1", "Audio 2"}
                                << QList<int>{1}
                                << QStringList{"No Subtitle", "Sub 1", "Sub 2", "Video Internet CC",
                                               "extra.srt"}
                                << QList<int>{0};
        QTest::newRow("lossless") << true << 2 << 2
                                  << QStringList{"No Audio", "All Audio", "Audio 1", "Audio 2"}
                                  << QList<int>{1, 2, 3}
                                  << QStringList{"No Subtitle", "All Subtitle", "Sub 1", "Sub 2"}
                                  << QList<int>{1, 2, 3};
        QTest::newRow("normal, no audio")
            << false << 0 << 2 << QStringList{"No Audio"} << QList<int>{0}
            << QStringList{"No Subtitle", "Sub 1", "Sub 2", "Video Internet CC", "extra.srt"}
            << QList<int>{0};
        // Without a track to tick the list ticks its "No" entry, and offers no "All".
        QTest::newRow("lossless, no audio")
            << true << 0 << 2 << QStringList{"No Audio"} << QList<int>{0}
            << QStringList{"No Subtitle", "All Subtitle", "Sub 1", "Sub 2"} << QList<int>{1, 2, 3};
        QTest::newRow("lossless, only a subtitle file")
            << true << 1 << 0 << QStringList{"No Audio", "All Audio", "Audio 1"} << QList<int>{1, 2}
            << QStringList{"No Subtitle"} << QList<int>{0};
    }
    void trackLists()
    {
        QFETCH(bool, lossless);
        QFETCH(int, audio);
        QFETCH(int, embedded);
        setOutput(mp4Setting(lossless));
        Tracks t;
        t.audio = audio;
        t.embeddedSubtitles = embedded;
        // Every case has this subtitle file, so the lossless rows show that it is left out and not
        // just missing.
        t.subtitleFiles = QStringList{"/media/extra.srt"};
        ZqVideoConvertItem* item = makeItem("/media/film.mkv", "film.mkv", 1920, 1080, 5000000, t);
        VideoConvertBar bar;
        bar.setVideoItemInfo(item);
        const auto rows = [](QCheckboxCombobox* box) {
            QStringList out;
            for (int i = 0; i < box->count(); ++i)
                out << box->itemText(i);
            return out;
        };
        const auto checked = [](QCheckboxCombobox* box) {
            QList<int> out;
            for (int i = 0; i < box->count(); ++i)
                if (box->itemCheckState(i))
                    out << i;
            return out;
        };
        QTEST(rows(bar.m_cmbAudio), "audioRows");
        QTEST(checked(bar.m_cmbAudio), "audioChecked");
        QTEST(rows(bar.m_cmbSubtitle), "subtitleRows");
        QTEST(checked(bar.m_cmbSubtitle), "subtitleChecked");
        // A rebuild reads the configuration and writes nothing back.
        const VEEditConfig before = item->m_editConfig;
        // Moving the box's current index is what writes a choice into the item, as
        // subtitleChoicesNormal shows. Refilling the box moves that index too, so UpdateCombox
        // must keep these changes from being taken as choices by the user.
        bar.UpdateCombox();
        const VEProgramValueInfo& a = before.m_programValue;
        const VEProgramValueInfo& b = item->m_editConfig.m_programValue;
        QCOMPARE(b.audioType, a.audioType);
        QCOMPARE(b.m_audioTrackPos, a.m_audioTrackPos);
        QCOMPARE(b.subtlType, a.subtlType);
        QCOMPARE(b.m_subtitleTrackPos, a.m_subtitleTrackPos);
        for (int i = 0; i < before.m_audioTracks.size(); ++i)
            QCOMPARE(item->m_editConfig.m_audioTracks[i].m_selected,
                     before.m_audioTracks[i].m_selected);
        for (int i = 0; i < before.m_subtitleTracks.size(); ++i)
            QCOMPARE(item->m_editConfig.m_subtitleTracks[i].m_selected,
                     before.m_subtitleTracks[i].m_selected);
    }

    // Normal mode: the file row gives -3 with its path, the closed-caption row -2, a track 0.
    void subtitleChoicesNormal()
    {
        Tracks t;
        t.embeddedSubtitles = 2;
        t.subtitleFiles = QStringList{"/media/extra.srt"};
        ZqVideoConvertItem* item = makeItem("/media/film.mkv", "film.mkv", 1920, 1080, 5000000, t);
        VideoConvertBar bar;
        bar.setVideoItemInfo(item);
        // A reference into the live item, so each check below reads what the last choice wrote.
        // The rows are 0 none, 1 and 2 the embedded tracks, 3 closed captions, 4 the file.
        VEProgramValueInfo& p = item->m_editConfig.m_programValue;
        bar.m_cmbSubtitle->setCurrentIndex(4);
        QCOMPARE(p.subtlType, -3);
        QCOMPARE(QString::fromStdString(p.m_subtitleFile), QString("/media/extra.srt"));
        bar.m_cmbSubtitle->setCurrentIndex(3);
        QCOMPARE(p.subtlType, -2);
        bar.m_cmbSubtitle->setCurrentIndex(2);
        QCOMPARE(p.subtlType, 0);
        // Track positions count from 0 and leave out the "No" row, so row 2 is position 1. The
        // tracks' selected flags must follow, with the other track cleared.
        QCOMPARE(p.m_subtitleTrackPos, 1);
        QVERIFY(item->m_editConfig.m_subtitleTracks[1].m_selected);
        QVERIFY(!item->m_editConfig.m_subtitleTracks[0].m_selected);
        // The list rebuilt from the item shows the same choice.
        bar.UpdateCombox();
        QCOMPARE(bar.m_cmbSubtitle->currentIndex(), 2);
        // Now the other way round: the configuration is set by hand and the box must find its row.
        // Position 2 comes after the embedded tracks 0 and 1, and the closed-caption entry in row
        // 3 pushes the file to row 4.
        p.subtlType = -3;
        p.m_subtitleTrackPos = 2;
        bar.UpdateCombox();
        QCOMPARE(bar.m_cmbSubtitle->currentIndex(), 4);
        bar.m_cmbAudio->setCurrentIndex(0);
        QCOMPARE(p.audioType, -1);
    }

    // Lossless: All checks every track and clears No; unchecking tracks one by one clears
    // All, and the last one checks No and leaves no audio.
    void losslessCascades()
    {
        setOutput(mp4Setting(true));
        Tracks t;
        t.audio = 2;
        ZqVideoConvertItem* item = makeItem("/media/film.mkv", "film.mkv", 1920, 1080, 5000000, t);
        VideoConvertBar bar;
        bar.setVideoItemInfo(item);
        QCheckboxCombobox* box = bar.m_cmbAudio;
        // tracks and p refer to the live item, so they show each click's effect at once. In the
        // box row 0 is "No Audio", row 1 "All Audio", and rows 2 and 3 are tracks 0 and 1.
        QList<EVAudioTrack>& tracks = item->m_editConfig.m_audioTracks;
        VEProgramValueInfo& p = item->m_editConfig.m_programValue;
        // Does what a click in the open list does, in the same order. The handler works from the
        // box's check states, so sending the signal first would make it act on the old state.
        const auto click = [&](int row, bool checked) {
            box->setCheckState(row, checked); // the box's own state change first
            emit box->emitClickCheckbox(row);
        };
        click(0, true); // "No Audio"
        QCOMPARE(p.audioType, -1);
        QVERIFY(!tracks[0].m_selected && !tracks[1].m_selected);
        QVERIFY(!box->itemCheckState(1));
        click(1, true); // "All Audio"
        QVERIFY(tracks[0].m_selected && tracks[1].m_selected);
        QVERIFY(!box->itemCheckState(0));
        QCOMPARE(p.audioType, 0);
        click(2, false); // uncheck the first track
        QVERIFY(!tracks[0].m_selected && tracks[1].m_selected);
        QVERIFY(!box->itemCheckState(1) && !box->itemCheckState(0));
        QCOMPARE(p.audioType, 0);
        // With track 0 unticked the position moves on to the track that is still selected.
        QCOMPARE(p.m_audioTrackPos, 1);
        click(3, false); // and the last one
        QVERIFY(box->itemCheckState(0));
        QCOMPARE(p.audioType, -1);
        // Ticking a track after "No Audio" has to clear the "No" entry again, which the check
        // after the next click confirms.
        click(2, true);
        click(3, true); // all tracks again: All comes back
        QVERIFY(box->itemCheckState(1) && !box->itemCheckState(0));
        QCOMPARE(TrackEntry::selectState(box), 1);
    }

    // A mode change resets every row's choice to the mode's default.
    void modeChangeResets()
    {
        Tracks t;
        t.audio = 2;
        t.embeddedSubtitles = 1;
        ZqVideoConvertItem* item = makeItem("/media/film.mkv", "film.mkv", 1920, 1080, 5000000, t);
        VideoConvertBar bar;
        bar.setVideoItemInfo(item);
        // Picks the second track, which is the default in neither mode, so that a reset can be
        // told from a choice that was merely kept.
        bar.m_cmbAudio->setCurrentIndex(2);
        QCOMPARE(item->m_editConfig.m_programValue.m_audioTrackPos, 1);
        setOutput(mp4Setting(true));
        // Unlike UpdateCombox, which leaves the item as it is, this call first resets the item's
        // choices to the new mode's defaults and then shows them.
        bar.UpdateDataCombox();
        QVERIFY(item->m_editConfig.m_bLossless);
        QVERIFY(item->m_editConfig.m_audioTracks[0].m_selected &&
                item->m_editConfig.m_audioTracks[1].m_selected);
        QCOMPARE(item->m_editConfig.m_programValue.subtlType, 0);
        QCOMPARE(bar.m_cmbAudio->itemText(1), QString("All Audio"));
        setOutput(mp4Setting(false));
        bar.UpdateDataCombox();
        QVERIFY(item->m_editConfig.m_audioTracks[0].m_selected &&
                !item->m_editConfig.m_audioTracks[1].m_selected);
        // Back in normal mode no subtitle is chosen and audio is on row 1, the first track. The
        // choice of row 2 made before the change is not remembered.
        QCOMPARE(item->m_editConfig.m_programValue.subtlType, -1);
        QCOMPARE(bar.m_cmbAudio->currentIndex(), 1);
    }

    // ---- thumbnail ----------------------------------------------------------------------

    // The picture fills the 76 x 55 widget, cropped around its centre: a 16:9 picture loses
    // its sides, a 3:4 portrait its top and bottom. Read from the painted pixels.
    void thumbnailCrop_data()
    {
        // For 320x180 the crop is about 180 * 76 / 55 = 248 wide and takes some 35 pixels off each
        // side. For 150x200 it is about 150 * 55 / 76 = 108 high and takes some 45 off top and
        // bottom.
        QTest::addColumn<QSize>("size");
        QTest::newRow("16:9") << QSize(320, 180);
        QTest::newRow("3:4 portrait") << QSize(150, 200);
    }
    void thumbnailCrop()
    {
        QFETCH(QSize, size);
        // Red where the crop must cut (the outer sixteenth on the long side), green elsewhere.
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(Qt::green);
        // Compares the two aspect ratios by cross multiplication, without rounding: 320 * 55 =
        // 17600 is more than 180 * 76 = 13680, so that picture is the wide one; 150 * 55 = 8250 is
        // less than 200 * 76 = 15200.
        const bool wide = size.width() * 55 > size.height() * 76;
        QPainter p(&picture);
        if (wide) {
            // The bands are 20 pixels wide, or 12 high for the portrait. That is well inside what
            // the crop removes, so rounding by a pixel can't bring red into view.
            p.fillRect(0, 0, size.width() / 16, size.height(), Qt::red);
            p.fillRect(size.width() - size.width() / 16, 0, size.width() / 16, size.height(),
                       Qt::red);
        } else {
            p.fillRect(0, 0, size.width(), size.height() / 16, Qt::red);
            p.fillRect(0, size.height() - size.height() / 16, size.width(), size.height() / 16,
                       Qt::red);
        }
        // The painter must be finished before the widget reads the picture.
        p.end();
        MouseImageWidget w;
        w.setFixedSize(76, 55);
        w.setAllImage(QIAnyUtil::getResourcePath() + "/image/videodisplay/Video_icon.png", &picture,
                      "");
        // On a scaled display the grabbed picture has more pixels than the widget has units.
        // Scaling it to 76 x 55 lets the loops below use widget coordinates.
        const QImage shot = w.grab().toImage().scaled(76, 55);
        int red = 0;
        for (int y = 0; y < 55; ++y)
            for (int x = 0; x < 76; ++x) {
                const QColor c = shot.pixelColor(x, y);
                QVERIFY2(c.green() > 100 || c.red() > 100, "the widget is not covered");
                // Counts clearly red pixels only, so a slight blend of colours from the scaling is
                // not taken for an uncut edge.
                if (c.red() > 150 && c.green() < 100)
                    ++red;
            }
        QCOMPARE(red, 0);
        // The crop is the expected source rectangle too.
        const QRect crop = MouseImageWidget::cropRect(size.width(), size.height(), 76, 55);
        if (wide)
            QVERIFY(crop.height() == size.height() && crop.width() < size.width());
        else
            QVERIFY(crop.width() == size.width() && crop.height() < size.height());
    }

    // ---- row manager --------------------------------------------------------------------

    void reorder_data()
    {
        // "to" is the row dropped on, and half 1 is its upper part, 2 its lower. Row A taken from
        // 0 and dropped on upper C lands before C, at 1 and not 2, because its own old place has
        // closed up. A drop that leads back to the same place changes nothing; -1 then skips the
        // selection check.
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("half");
        QTest::addColumn<QString>("order");
        QTest::addColumn<int>("selected");
        QTest::newRow("A on upper C") << 0 << 2 << 1 << "BACD" << 1;
        QTest::newRow("A on lower C") << 0 << 2 << 2 << "BCAD" << 2;
        QTest::newRow("D on upper B") << 3 << 1 << 1 << "ADBC" << 1;
        QTest::newRow("D on lower B") << 3 << 1 << 2 << "ABDC" << 2;
        QTest::newRow("B on upper C keeps") << 1 << 2 << 1 << "ABCD" << -1;
        QTest::newRow("C on lower B keeps") << 2 << 1 << 2 << "ABCD" << -1;
        QTest::newRow("on itself") << 2 << 2 << 1 << "ABCD" << -1;
    }
    void reorder()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, half);
        QFETCH(QString, order);
        QFETCH(int, selected);
        RowList list;
        for (QChar c : QString("ABCD"))
            list.add(makeItem("/media/" + QString(c) + ".mp4", QString(c) + ".mp4", 1920, 1080,
                              1000000ULL * (c.unicode() - 'A' + 1)));
        // Row A is selected at first, also where D is dragged. The moved item must end up as the
        // sole selection, so the old one has to be cleared.
        list.manager.bars()[0]->setMouseState(VideoConvertBar::MOUSE_SELECTED);
        ZqVideoConvertItem* dragged = list.manager.bars()[from]->getVideoItemInfo();
        // Makes the dragged row the current one. The rows then get new items instead of changing
        // places, so the manager must also move its current row to the one that now shows the
        // dragged item.
        emit list.manager.bars()[from]->emitMousePress();
        list.manager.respondFromInsertTo(from, to, QDragMouseState(half));
        // The pressed row is still the dragged item's: Open File and Rename act on it.
        QCOMPARE(list.manager.currentBar()->getVideoItemInfo(), dragged);
        QString shown;
        for (const QString& n : list.names())
            shown += n.left(1);
        QCOMPARE(shown, order);
        QVERIFY(list.consistent());
        if (selected >= 0) {
            QCOMPARE(list.selected(), QList<int>{selected});
            // Every row shows its new item's facts.
            for (VideoConvertBar* b : list.manager.bars())
                QCOMPARE(b->durationText(),
                         VideoConvertBar::timeToQString(b->getVideoItemInfo()->m_duration));
        }
    }

    // Seeded random runs of additions, deletions and reorders keep row i on item i.
    void randomRunsKeepRowsOnItems()
    {
        // The fixed seed repeats the same steps on each run, so the step number in a failure
        // message leads back to the same fault.
        QRandomGenerator rng(18);
        RowList list;
        int made = 0;
        for (int step = 0; step < 300; ++step) {
            const int n = list.manager.bars().size();
            // With fewer than two rows the step is an addition, so there is a row to pick for the
            // others. Otherwise two values in five add, and one each deletes the selection,
            // deletes by item, or reorders.
            const int op = n < 2 ? 0 : int(rng.bounded(5));
            if (op == 0 || op == 1) {
                list.add(makeItem(QString("/media/%1.mp4").arg(made), QString("%1.mp4").arg(made)));
                // Counts up even when rows are deleted, so no path comes twice.
                ++made;
            } else if (op == 2) {
                // More than one row may go here: a reorder leaves its moved row selected, and
                // deleteSelectedBar takes every selected row.
                VideoConvertBar* b = list.manager.bars()[int(rng.bounded(n))];
                b->setMouseState(VideoConvertBar::MOUSE_SELECTED);
                list.manager.deleteSelectedBar();
            } else if (op == 3) {
                list.manager.deleteConvertBar(
                    list.manager.bars()[int(rng.bounded(n))]->getVideoItemInfo());
            } else {
                // Source and target may be the same row, and the half is 1 or 2, so drops that
                // change nothing are covered too.
                list.manager.respondFromInsertTo(int(rng.bounded(n)), int(rng.bounded(n)),
                                                 QDragMouseState(1 + rng.bounded(2)));
            }
            QVERIFY2(list.consistent(), qPrintable(QString("step %1").arg(step)));
        }
    }

    void modifierSelection()
    {
        RowList list;
        for (int i = 0; i < 5; ++i)
            list.add(makeItem(QString("/media/%1.mp4").arg(i), QString("%1.mp4").arg(i)));
        // A reference to the manager's own list, so after a deletion the same index means another
        // row.
        const QList<VideoConvertBar*>& bars = list.manager.bars();
        // Shift without an anchor: from the first row to the clicked one.
        emit bars[2]->emitMouseShiftPress();
        QCOMPARE(list.selected(), (QList<int>{0, 1, 2}));
        // A plain press sets the anchor; Shift-clicks extend from it both ways.
        bars[3]->setMouseState(VideoConvertBar::MOUSE_SELECTED);
        // Setting the state alone only colours the row; the press signal is what sets the anchor.
        emit bars[3]->emitMousePress();
        emit bars[1]->emitMouseShiftPress();
        QCOMPARE(list.selected(), (QList<int>{1, 2, 3}));
        emit bars[4]->emitMouseShiftPress();
        // Row 3 is still the anchor, so the range is now 3 to 4. Rows 1 and 2 from the last
        // Shift-click are dropped, not added to.
        QCOMPARE(list.selected(), (QList<int>{3, 4}));
        QCOMPARE(list.manager.anchorBar(), bars[3]);
        // Shift-clicks move the current row but not the anchor. The two must stay apart, or each
        // Shift-click would start the next range from itself.
        QCOMPARE(list.manager.currentBar(), bars[4]);
        // Ctrl toggles one row only, through a real click.
        list.area.show();
        // A real click needs the rows shown and laid out, while the signals sent by hand above do
        // not.
        list.settle();
        QTest::mouseClick(bars[0], Qt::LeftButton, Qt::ControlModifier, QPoint(300, 5));
        QCOMPARE(list.selected(), (QList<int>{0, 3, 4}));
        QTest::mouseClick(bars[4], Qt::LeftButton, Qt::ControlModifier, QPoint(300, 5));
        QCOMPARE(list.selected(), (QList<int>{0, 3}));
        // Delete acts on the selected rows; Open File and Rename on the last pressed row.
        QCOMPARE(list.manager.currentBar(), bars[4]);
        // Removes rows 0 and 3. Row 4 is current but no longer selected, so 4.mp4 has to survive.
        list.manager.deleteSelectedBar();
        QCOMPARE(list.names(), (QStringList{"1.mp4", "2.mp4", "4.mp4"}));
        QVERIFY(list.consistent());
    }

    // Rows added to a shown list in one batch are laid out once, at its end; meanwhile each
    // stands at its place below the last, never over the rows on screen (which would have
    // them all repainted), and the layout then keeps it there.
    void batchOfRowsStartsAtItsPlaces()
    {
        RowList list;
        list.addNumbered(0, 3);
        list.showSettled();
        // Taken before the batch starts, so that the places are worked out from a finished layout.
        const QRect last = list.manager.bars().last()->geometry();
        const QRect first = list.manager.bars().first()->geometry();
        list.manager.beginAdding();
        const QList<VideoConvertBar*> added = list.addNumbered(3, 6);
        // The bottom of a QRect is its last line, so the next row starts one below it. With three
        // rows in place that is 212 + 1 = 213, and the added rows stand at 213, 284 and 355.
        const auto atPlaces = [&] {
            for (int i = 0; i < added.size(); ++i)
                if (added[i]->geometry() !=
                    QRect(last.x(), last.bottom() + 1 + i * 71, last.width(), 71))
                    return false;
            return true;
        };
        for (VideoConvertBar* bar : added) {
            QVERIFY(bar->isVisible());
            QVERIFY(!bar->geometry().intersects(first));
        }
        // The same check runs before the batch ends, after it, and after the layout has run. A row
        // that moves in between would show as a jump on screen.
        QVERIFY(atPlaces());
        list.manager.endAdding();
        QVERIFY(atPlaces());
        QCOMPARE(list.manager.bars().first()->geometry(), first);
        list.settle();
        QVERIFY(atPlaces());
        QVERIFY(list.consistent());
        // An end without a start changes nothing.
        list.manager.endAdding();
        // A layout left disabled would no longer place the rows, so an unpaired end must leave it
        // enabled.
        QVERIFY(list.rows->parentWidget()->layout()->isEnabled());
    }

    // A band from below the last row upwards over three rows selects them; back down it
    // shrinks. The row under the start point is always selected.
    void rubberBand()
    {
        RowList list;
        list.addNumbered(0, 5);
        list.showSettled();
        const int h = 71;
        // The five rows end at y = 355, so the band starts 20 pixels below them and reaches up to
        // 152, inside row 2 (142 to 212). The second band stops at 294 in row 4, and rows 2 and 3
        // must lose their selection.
        list.manager.selectPtChange(QPoint(10, 5 * h + 20), QPoint(10, 2 * h + 10));
        QCOMPARE(list.selected(), (QList<int>{2, 3, 4}));
        list.manager.selectPtChange(QPoint(10, 5 * h + 20), QPoint(10, 4 * h + 10));
        QCOMPARE(list.selected(), (QList<int>{4}));
        // One pixel of height within row 1, at y = 101, is enough to select that row.
        list.manager.selectPtChange(QPoint(10, h + 30), QPoint(10, h + 31));
        QCOMPARE(list.selected(), (QList<int>{1}));
        // Through the area's own mouse events, in content coordinates.
        QSignalSpy band(&list.area, &QScrollAreaFrameSelection::emitSelectPtChange);
        // 580 is under the last row and still inside the area's 600, so the press starts a band.
        // Nothing is scrolled here, so viewport and content y are equal in the checks below.
        leftPress(list.area, QPoint(10, 580));
        QMouseEvent move(QEvent::MouseMove, QPointF(10, 2 * h + 10), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(list.area.viewport(), &move);
        QVERIFY(band.count() >= 1);
        QCOMPARE(band.last().at(1).toPoint().y(), 2 * h + 10);
        // A move that keeps the content y reports nothing.
        const int reports = band.count();
        QMouseEvent same(QEvent::MouseMove, QPointF(40, 2 * h + 10), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(list.area.viewport(), &same);
        QCOMPARE(band.count(), reports);
        // Beyond the edges the end is held at the area's top.
        QMouseEvent above(QEvent::MouseMove, QPointF(10, -40), Qt::NoButton, Qt::LeftButton,
                          Qt::NoModifier);
        // The pointer is 40 pixels above the area, but the reported end is 0.
        QCoreApplication::sendEvent(list.area.viewport(), &above);
        QCOMPARE(band.last().at(1).toPoint().y(), 0);
        list.area.itemRelease();
        QVERIFY(!list.area.isSelecting());
    }

    // A band whose release went elsewhere (to a menu, another window) must end, or every row
    // the free pointer crosses gets selected and the row menu's Delete removes them all.
    void bandEnds_data()
    {
        QTest::addColumn<QString>("how");
        // Each text is both the row's tag and the value the test branches on. The last one has no
        // branch of its own and is handled by the final else, so a new case needs its own branch
        // or it will run as that one.
        for (const char* how :
             {"right press", "row press without left button", "release elsewhere", "popup menu",
              "Escape", "window deactivated", "focus lost", "move without left button"})
            QTest::newRow(how) << QString(how);
    }
    void bandEnds()
    {
        QFETCH(QString, how);
        RowList list;
        for (int i = 0; i < 4; ++i)
            list.add(makeItem(QString("/media/%1.mp4").arg(i), QString("%1.mp4").arg(i)));
        list.area.resize(700, 500);
        list.area.show();
        list.settle();
        // y = 344, below the four rows, which end at 284, and inside the area's 500.
        const QPoint empty(10, 4 * 71 + 60); // under the last row
        QWidget elsewhere;
        QMenu menu;
        menu.addAction("Import");
        if (how == "right press") {
            QMouseEvent press(QEvent::MouseButtonPress, empty, Qt::RightButton, Qt::RightButton,
                              Qt::NoModifier);
            QCoreApplication::sendEvent(list.area.viewport(), &press);
        } else if (how == "row press without left button") {
            // No left press came before this call, so the area must not take a row's report of a
            // press as the start of a band.
            list.area.itemPressStart(); // what a row's right press reports
        } else {
            leftPress(list.area, empty);
            QVERIFY(list.area.isSelecting());
            if (how == "release elsewhere") {
                QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), Qt::LeftButton,
                                    Qt::NoButton, Qt::NoModifier);
                // The event goes to a widget outside the list, so the area can learn of the
                // release only by watching more than its own events.
                QCoreApplication::sendEvent(&elsewhere, &release);
            } else if (how == "popup menu") {
                menu.popup(list.area.mapToGlobal(empty));
                QTRY_VERIFY(menu.isVisible());
                // This Escape goes to the menu, to close it. The band must have ended because the
                // menu opened; the next branch sends Escape to the area itself.
                QTest::keyClick(&menu, Qt::Key_Escape);
                QTRY_VERIFY(!menu.isVisible());
            } else if (how == "Escape") {
                QTest::keyClick(&list.area, Qt::Key_Escape);
            } else if (how == "window deactivated") {
                QEvent off(QEvent::WindowDeactivate);
                QCoreApplication::sendEvent(&list.area, &off);
            } else if (how == "focus lost") {
                QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
                QCoreApplication::sendEvent(&list.area, &out);
            } else {
                // Over a row: rows track the pointer, the bare area does not.
                QMouseEvent move(QEvent::MouseMove, QPointF(10, 10), Qt::NoButton, Qt::NoButton,
                                 Qt::NoModifier);
                QCoreApplication::sendEvent(list.manager.bars().last(), &move);
            }
        }
        QVERIFY(!list.area.isSelecting());
        // The pointer then crosses every row, as if still held: nothing is selected.
        for (int y = 4 * 71; y >= 0; y -= 30)
            moveTo(list.area, QPoint(10, y), Qt::LeftButton);
        // A move with the button held must not start a new band; that takes a press. The y values
        // run from 284 down to 14 and touch all four rows.
        QVERIFY(!list.area.isSelecting());
        QCOMPARE(list.selected(), QList<int>());
    }

    // Near an edge the timer runs; each step scrolls 20 pixels, only with a visible bar.
    void autoScroll()
    {
        RowList list;
        for (int i = 0; i < 3; ++i)
            list.add(makeItem(QString("/media/%1.mp4").arg(i), QString("%1.mp4").arg(i)));
        list.area.resize(700, 300);
        list.area.show();
        list.settle();
        QScrollBar* bar = list.area.verticalScrollBar();
        // Three rows take 213 of the 300 pixels, so there is nothing to scroll yet.
        QVERIFY(!bar->isVisible());
        leftPress(list.area, QPoint(10, 150));
        QMouseEvent bottom(QEvent::MouseMove, QPointF(10, 290), Qt::NoButton, Qt::LeftButton,
                           Qt::NoModifier);
        QCoreApplication::sendEvent(list.area.viewport(), &bottom);
        QVERIFY(list.area.isAutoScrolling());
        QVERIFY(!list.area.scrollsUp());
        // Calls the timer's step by hand. The event loop doesn't run between these steps, so the
        // timer adds none of its own and the values can be checked exactly.
        list.area.mouseChangeSliderTimer();
        QCOMPARE(bar->value(), 0); // no visible bar: nothing scrolls
        // Ten more rows make 13 * 71 = 923 pixels, which brings the scroll bar up while the band
        // is still being drawn.
        for (int i = 0; i < 10; ++i)
            list.add(makeItem(QString("/media/x%1.mp4").arg(i), QString("x%1.mp4").arg(i)));
        list.settle();
        QVERIFY(bar->isVisible());
        QSignalSpy band(&list.area, &QScrollAreaFrameSelection::emitSelectPtChange);
        list.area.mouseChangeSliderTimer();
        list.area.mouseChangeSliderTimer();
        QCOMPARE(bar->value(), 40);
        QCOMPARE(band.count(), 2);
        // The pointer stays at 290, but the content has moved by 40 under it, so the band's end is
        // at 330. Each step must report the band again, or rows scrolled into it would stay
        // unselected.
        QCOMPARE(band.last().at(1).toPoint().y(), 290 + 40);
        QMouseEvent middle(QEvent::MouseMove, QPointF(10, 150), Qt::NoButton, Qt::LeftButton,
                           Qt::NoModifier);
        QCoreApplication::sendEvent(list.area.viewport(), &middle);
        QVERIFY(!list.area.isAutoScrolling());
        QMouseEvent top(QEvent::MouseMove, QPointF(10, 19), Qt::NoButton, Qt::LeftButton,
                        Qt::NoModifier);
        QCoreApplication::sendEvent(list.area.viewport(), &top);
        QVERIFY(list.area.isAutoScrolling() && list.area.scrollsUp());
        list.area.mouseChangeSliderTimer();
        // One step up from 40. Direction is taken from the edge the pointer is near, here the top.
        QCOMPARE(bar->value(), 20);
        list.area.itemRelease();
        QVERIFY(!list.area.isAutoScrolling());
    }

    // The bar's appearance and disappearance are each reported once.
    void scrollBarReportedOncePerChange()
    {
        RowList list;
        list.area.resize(700, 300);
        list.area.show();
        list.settle();
        for (int i = 0; i < 8; ++i) {
            list.add(makeItem(QString("/media/%1.mp4").arg(i), QString("%1.mp4").arg(i)));
            // Settling after each row lets the area report at every size, so a repeated report
            // would show up in the list.
            list.settle();
        }
        // Four rows take 284 pixels and fit, the fifth makes 355 and brings the bar. The three
        // rows after it must not report again.
        QCOMPARE(list.scrollBarReports, QList<bool>{true});
        for (int i = 0; i < 8; ++i) {
            list.manager.bars().last()->setMouseState(VideoConvertBar::MOUSE_SELECTED);
            list.manager.deleteSelectedBar();
            list.settle();
        }
        QCOMPARE(list.scrollBarReports, (QList<bool>{true, false}));
    }

    // Deleted rows leave the list's sight at once, even where the rows left behind move up into
    // their places, take no focus with them, and are all deleted over the next turns of the
    // event loop; rows added meanwhile show as usual.
    void deletedRowsLeaveAtOnce()
    {
        RowList list;
        const QList<VideoConvertBar*> made = list.addNumbered(0, 12);
        list.showSettled();
        // Focus can go to a control only in the active window, and the test needs a focused
        // control inside a row about to be deleted.
        QApplication::setActiveWindow(&list.area);
        made[2]->m_cmbAudio->setFocus();
        QVERIFY(made[2]->isAncestorOf(QApplication::focusWidget()));
        // QPointer turns null when its row is deleted. The plain pointers in made would dangle
        // from then on and must not be used for removed rows.
        QList<QPointer<VideoConvertBar>> removed;
        for (int i = 0; i < 6; ++i) {
            made[i]->setMouseState(VideoConvertBar::MOUSE_SELECTED);
            removed << made[i];
        }
        list.manager.deleteSelectedBar();
        list.settle();
        QCOMPARE(list.names().first(), QString("6.mp4"));
        QVERIFY(list.consistent());
        // A removed row may live on for a while, so it counts as gone from sight if it is hidden
        // or lies outside the content.
        const auto inSight = [&list](VideoConvertBar* bar) {
            return bar->isVisible() && bar->geometry().intersects(list.content.rect());
        };
        for (VideoConvertBar* bar : list.manager.bars())
            QVERIFY(inSight(bar));
        for (const QPointer<VideoConvertBar>& bar : removed)
            QVERIFY(!bar || !inSight(bar));
        // No focused widget at all is also fine: isAncestorOf gives false for null.
        QWidget* focus = QApplication::focusWidget();
        for (const QPointer<VideoConvertBar>& bar : removed)
            QVERIFY(!bar || !bar->isAncestorOf(focus));

        // All of them at once, then new rows before the old ones are gone.
        for (VideoConvertBar* bar : list.manager.bars())
            removed << bar;
        list.manager.deleteAllBar();
        QVERIFY(list.manager.bars().isEmpty());
        // The items are gone at once, although some of the row widgets still wait to be deleted.
        QVERIFY(ListFixtures::manager()->IsEmpty());
        const QList<VideoConvertBar*> again = list.addNumbered(20, 23);
        list.settle();
        QVERIFY(list.consistent());
        for (VideoConvertBar* bar : again)
            QVERIFY(inSight(bar));
        // True when each QPointer is null, that is when the widgets are really destroyed and not
        // merely hidden.
        const auto gone = [&removed] {
            return std::all_of(removed.cbegin(), removed.cend(),
                               [](const QPointer<VideoConvertBar>& bar) { return bar.isNull(); });
        };
        // Each turn deletes at least one row.
        for (int turn = 0; turn < removed.size() && !gone(); ++turn)
            QCoreApplication::processEvents();
        QVERIFY(gone());
        QCOMPARE(list.names(), (QStringList{"20.mp4", "21.mp4", "22.mp4"}));
    }

    // Clear invalid files removes exactly the rows whose source is gone; a disc folder
    // that is still there stays.
    void clearInvalid()
    {
        RowList list;
        const QString kept = sourceFile("kept.mp4");
        const QString gone = sourceFile("gone.mp4");
        const QString renamed = sourceFile("renamed.mp4");
        // This item's source is a folder, so a test for plain files alone would wrongly drop it.
        const QString disc = TestMedia::scratchDir("disc/VIDEO_TS");
        list.add(makeItem(kept, "kept.mp4"));
        list.add(makeItem(gone, "gone.mp4"));
        list.add(makeItem(disc, "Title 1"));
        list.add(makeItem(renamed, "renamed.mp4"));
        QVERIFY(QFile::remove(gone));
        // The renamed file still exists under its new name, but the item keeps the old path, so it
        // counts as gone.
        QVERIFY(QFile::rename(renamed, renamed + ".old"));
        QSignalSpy rows(&list.manager, &QConvertBarManager::seedContainerIsEmpty);
        list.manager.OnClearInvalidFile();
        QCOMPARE(list.names(), (QStringList{"kept.mp4", "Title 1"}));
        QVERIFY(list.consistent());
        // Two rows were removed, but the signal comes once for the whole pass. Its value is true
        // while rows are left and false when the list is empty, the reverse of what its name
        // suggests.
        QCOMPARE(rows.count(), 1);
        QVERIFY(rows.last().at(0).toBool());
        // Delete ALL empties the list and the item manager.
        list.manager.deleteAllBar();
        QVERIFY(list.manager.bars().isEmpty());
        QVERIFY(manager()->IsEmpty());
        QVERIFY(!rows.last().at(0).toBool());
        // Deleting with nothing selected still reports.
        list.manager.deleteSelectedBar();
        // One report each for clearing, for deleting all and for a deletion that found nothing
        // selected, so listeners may be told the same state twice.
        QCOMPARE(rows.count(), 3);
    }
};

// Supplies main() with the application object that the widgets need. The moc file is included
// below because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestRows)
#include "tst_rows.moc"
