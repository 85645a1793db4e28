// The import worker against a recording stand-in of the codec library: title rules,
// progress, the disc question, stops in each phase and destruction while it works.
#include <QtTest>

#include <QDragEnterEvent>
#include <QMimeData>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "FakeCodec.h"
#include "ImportReceiver.h"
#include "QDropWidget.h"

namespace
{

struct Title {
    quint64 duration = 5000000;
    bool audio = true;
    bool video = true;
    bool selectable = true;
};

struct Source {
    bool disc = false;
    QByteArray format;   // empty: no name
    QByteArray scramble; // empty: no value
    unsigned programs = 1;
    QVector<Title> titles; // by program index
    bool opens = true;
};

std::mutex g_modelLock;
QMap<QString, Source> g_sources;
QString g_current;
int g_program = 0;
QByteArray g_text; // the last returned text stays valid until the next call

QString lastPath(const std::string& function)
{
    const std::vector<std::string> c = FakeCodec::calls(function + "(");
    const std::string& line = c.back();
    const size_t a = line.find('"');
    const size_t b = line.rfind('"');
    return QString::fromStdString(line.substr(a + 1, b - a - 1));
}

long long lastNumber(const std::string& function)
{
    const std::string line = FakeCodec::calls(function + "(").back();
    return std::stoll(line.substr(line.rfind(',') + 1));
}

Title currentTitle()
{
    const Source& s = g_sources[g_current];
    return g_program < s.titles.size() ? s.titles[g_program] : Title();
}

void installModel()
{
    using namespace FakeCodec;
    hook("wyc_info_check_dvd", [] {
        std::lock_guard<std::mutex> l(g_modelLock);
        g_current = lastPath("wyc_info_check_dvd");
        return g_sources.value(g_current).disc ? 1LL : 0LL;
    });
    for (const char* open : {"wyc_info_open", "wyc_info_open_dvd"}) {
        const std::string name = open;
        hook(name, [name] {
            std::lock_guard<std::mutex> l(g_modelLock);
            g_current = lastPath(name);
            g_program = 0;
            return g_sources.contains(g_current) && g_sources[g_current].opens ? 1LL : 0LL;
        });
    }
    hook("wyc_info_get_format_name", [] {
        std::lock_guard<std::mutex> l(g_modelLock);
        g_text = g_sources[g_current].format;
        return g_text.isEmpty() ? 0LL : (long long)(intptr_t)g_text.constData();
    });
    hook("wyc_info_get_metadata", [] {
        std::lock_guard<std::mutex> l(g_modelLock);
        g_text = g_sources[g_current].scramble;
        return g_text.isEmpty() ? 0LL : (long long)(intptr_t)g_text.constData();
    });
    hook("wyc_info_get_program_count", [] {
        std::lock_guard<std::mutex> l(g_modelLock);
        return (long long)g_sources[g_current].programs;
    });
    hook("wyc_info_set_program_index", [] {
        std::lock_guard<std::mutex> l(g_modelLock);
        g_program = int(lastNumber("wyc_info_set_program_index"));
        return currentTitle().selectable ? 1LL : 0LL;
    });
    hook("wyc_info_has_audio", [] {
        std::lock_guard<std::mutex> l(g_modelLock);
        return currentTitle().audio ? 1LL : 0LL;
    });
    hook("wyc_info_has_video", [] {
        std::lock_guard<std::mutex> l(g_modelLock);
        return currentTitle().video ? 1LL : 0LL;
    });
    hook("wyc_info_get_duration", [] {
        std::lock_guard<std::mutex> l(g_modelLock);
        return (long long)currentTitle().duration;
    });
}

Source disc(const QByteArray& format, unsigned programs, QVector<Title> titles = {})
{
    Source s;
    s.disc = true;
    s.format = format;
    s.programs = programs;
    s.titles = titles;
    return s;
}

Source file(unsigned programs, bool opens = true)
{
    Source s;
    s.programs = programs;
    s.opens = opens;
    return s;
}

} // namespace

// Not the anonymous namespace: lambdas of the test class, which has linkage, capture one.
namespace import_worker_fake_detail
{
// Records the items asked for instead of making them; hands out marker pointers.
class RecordingDrop : public QDropWidget
{
public:
    bool nullItems = false;
    QStringList requests() const
    {
        std::lock_guard<std::mutex> l(m_lock);
        return m_requests;
    }

protected:
    ZqVideoConvertItem* createItem(QString path, void*, int programIndex, bool isDisc) override
    {
        std::lock_guard<std::mutex> l(m_lock);
        m_requests << QString("%1#%2%3").arg(path).arg(programIndex).arg(isDisc ? "d" : "");
        return nullItems ? nullptr
                         : reinterpret_cast<ZqVideoConvertItem*>(
                               quintptr(0x1000 + 8 * m_requests.size()));
    }

private:
    mutable std::mutex m_lock;
    QStringList m_requests;
};
} // namespace import_worker_fake_detail

namespace
{
using namespace import_worker_fake_detail;

// The search timer's count when the loading phase began (the last "Searching..." record).
double searchCount(const ImportReceiver& rx)
{
    return rx.progressOf("Searching...").last();
}

// The hand-over of onUiThread's calls. Standard locking, at a fixed place: a blocking queued
// call waits on Qt's own semaphore, and the queued call's captures reach the other thread
// through Qt's event queue, neither of which ThreadSanitizer sees (Qt is not built with it).
std::mutex g_handLock;
std::condition_variable g_handDone;

// Runs a function on the user-interface thread and waits for it (from a codec hook).
void onUiThread(QObject* context, std::function<void()> f)
{
    bool done = false;
    std::unique_lock<std::mutex> held(g_handLock);
    QMetaObject::invokeMethod(
        context,
        [&done, &f] {
            // Taken before the captures are read, so the hook's writes come first; not held
            // over f, which may wait for the thread the hook holds up.
            g_handLock.lock();
            g_handLock.unlock();
            f();
            std::lock_guard<std::mutex> l(g_handLock);
            done = true;
            g_handDone.notify_all();
        },
        Qt::QueuedConnection);
    g_handDone.wait(held, [&] { return done; });
}

} // namespace

Q_DECLARE_METATYPE(QVector<Title>)
Q_DECLARE_METATYPE(DVDFilter)

class TestImportWorkerFake : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        FakeCodec::reset();
        std::lock_guard<std::mutex> l(g_modelLock);
        g_sources.clear();
        g_current.clear();
        installModel();
    }

    // Which titles of one disc are asked for, by format, mode and filters.
    void discTitles_data()
    {
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<int>("programs");
        QTest::addColumn<QVector<Title>>("titles");
        QTest::addColumn<DVDFilter>("filter");
        QTest::addColumn<QString>("expected");

        const DVDFilter all{true, false, 0, false};
        const DVDFilter main{false, true, 9000000, true}; // filters do not apply to the main title
        DVDFilter timed = all;
        timed.timeFilter = true;
        timed.timeLength = 3000000;
        DVDFilter mute = all;
        mute.muteFilter = true;
        const Title t5;
        Title t2;
        t2.duration = 2000000;
        Title exact;
        exact.duration = 3000000;
        Title shorter;
        shorter.duration = 2999999;
        Title unselectable;
        unselectable.selectable = false;
        unselectable.duration = 0;
        unselectable.audio = false;
        Title silent;
        silent.audio = false;
        Title blank;
        blank.video = false;
        Title t7;
        t7.duration = 7000000;

        QTest::newRow("all: count - 6 titles")
            << QByteArray("DVD") << 9 << QVector<Title>{t5, t5, t5} << all << "0,1,2";
        QTest::newRow("all: six programs, no title")
            << QByteArray("DVD") << 6 << QVector<Title>{t5} << all << "";
        QTest::newRow("main: six programs gives title 0")
            << QByteArray("Bluray") << 6 << QVector<Title>{} << main << "0";
        QTest::newRow("time filter at the length and 1 us less")
            << QByteArray("DVD") << 9 << QVector<Title>{exact, shorter, t5} << timed << "0,2";
        QTest::newRow("main: first of two longest")
            << QByteArray("DVD") << 10 << QVector<Title>{t2, t7, t5, t7} << main << "1";
        QTest::newRow("main: unselectable title passed over")
            << QByteArray("DVD") << 8 << QVector<Title>{unselectable, t2} << main << "1";
        QTest::newRow("all: unselectable title taken unfiltered")
            << QByteArray("Bluray") << 8 << QVector<Title>{unselectable, shorter}
            << DVDFilter{true, true, 3000000, true} << "0";
        QTest::newRow("mute filter: no audio, no video")
            << QByteArray("DVD") << 9 << QVector<Title>{silent, blank, t5} << mute << "2";
        QTest::newRow("without mute filter all stay")
            << QByteArray("DVD") << 9 << QVector<Title>{silent, blank, t5} << all << "0,1,2";
        QTest::newRow("audio CD: one item")
            << QByteArray("ACD") << 12 << QVector<Title>{} << all << "0";
        QTest::newRow("other format: nothing")
            << QByteArray("VCD") << 9 << QVector<Title>{} << all << "";
    }
    void discTitles()
    {
        QFETCH(QByteArray, format);
        QFETCH(int, programs);
        QFETCH(QVector<Title>, titles);
        QFETCH(DVDFilter, filter);
        QFETCH(QString, expected);
        {
            std::lock_guard<std::mutex> l(g_modelLock);
            g_sources["/m/DISC"] = disc(format, unsigned(programs), titles);
        }
        RecordingDrop drop;
        ImportReceiver rx(&drop);
        drop.setDVDFilterInfo(filter);
        QVERIFY(rx.run({"/m/DISC"}));

        QStringList want;
        for (const QString& p : expected.split(',', Qt::SkipEmptyParts))
            want << "/m/DISC#" + p + "d";
        QCOMPARE(drop.requests(), want);
        QCOMPARE(rx.items.size(), want.size());
        QCOMPARE(rx.finishes, QList<QStringList>{QStringList()});
        QCOMPARE(rx.questions, (QList<QPair<bool, bool>>{qMakePair(true, false)}));
        // One handle per entry besides the probe's, each closed before it is destroyed.
        QCOMPARE(FakeCodec::count("wyc_info_create"), 2);
        QCOMPARE(FakeCodec::count("wyc_info_destroy"), 2);
    }

    // Files: one item per program, null items, failures in the order found.
    void filesAndFailures()
    {
        {
            std::lock_guard<std::mutex> l(g_modelLock);
            g_sources["/m/three.ts"] = file(3);
            g_sources["/m/one.mp4"] = file(1);
            g_sources["/m/bad.mkv"] = file(1, false);
        }
        RecordingDrop drop;
        ImportReceiver rx(&drop);
        QVERIFY(rx.run({"/m/nodot", "/m/three.ts", "/m/bad.mkv", "/m/one.mp4", "/m.d/x"}));
        QCOMPARE(drop.requests(),
                 (QStringList{"/m/three.ts#0", "/m/three.ts#1", "/m/three.ts#2", "/m/one.mp4#0"}));
        QCOMPARE(rx.finishes.size(), 1);
        // Search-phase failures first, then those of the loading phase; a dot in a folder
        // name passes the suffix test.
        QCOMPARE(rx.finishes[0], (QStringList{"/m/nodot", "/m/bad.mkv", "/m.d/x"}));

        // Null items: emitted for every program, a failure only for a single-program file.
        drop.nullItems = true;
        rx.items.clear();
        QVERIFY(rx.run({"/m/three.ts", "/m/one.mp4"}));
        QCOMPARE(rx.items, (QList<ZqVideoConvertItem*>{nullptr, nullptr, nullptr}));
        QCOMPARE(rx.finishes[1], QStringList{"/m/one.mp4"});
        QCOMPARE(rx.questions.size(), 2);
        QCOMPARE(rx.questions[1], qMakePair(false, false));
    }

    // Progress: the entries' starts spread what the search left over; the search stops at 21.
    void progress()
    {
        QStringList paths;
        for (int i = 0; i < 5; ++i) {
            paths << QString("/m/%1.mp4").arg(i);
            std::lock_guard<std::mutex> l(g_modelLock);
            g_sources[paths.last()] = file(1);
        }
        RecordingDrop drop;
        ImportReceiver rx(&drop);
        QVERIFY(rx.run(paths));
        QCOMPARE(rx.states.first().path, QString("Searching..."));
        QCOMPARE(rx.states.first().progress, 0.0);
        QCOMPARE(rx.states.first().count, QString());
        // 0, 20, 40, 60, 80 unless the busy machine let the 2 s timer tick meanwhile.
        const double c = searchCount(rx);
        QList<double> starts, want;
        for (int i = 0; i < paths.size(); ++i) {
            starts << rx.progressOf(paths[i]).first();
            want << c + double(int((100 - c) * i)) / 5;
        }
        QCOMPARE(starts, want);
        QCOMPARE(rx.states.last().progress, 100.0);
        QCOMPARE(rx.states.last().count, QString("5/5"));

        // Ticks of a long search: 1 .. 21, then the timer stands.
        auto* timer = drop.findChild<QTimer*>();
        QVERIFY(timer);
        rx.states.clear();
        bool activeWhileCounting = true;
        bool stoppedAt21 = false;
        rx.onQuestion = [&](bool, bool) {
            timer->start(3600 * 1000);
            for (int k = int(searchCount(rx)); k < 21; ++k) {
                activeWhileCounting = activeWhileCounting && timer->isActive();
                drop.traversalTimer();
            }
            stoppedAt21 = !timer->isActive();
            return true;
        };
        QVERIFY(rx.run(paths.mid(0, 2)));
        QVERIFY(activeWhileCounting);
        QVERIFY(stoppedAt21);
        QCOMPARE(searchCount(rx), 21.0);
        QCOMPARE(rx.progressOf(paths[0]), (QList<double>{21, 60.5}));
        QCOMPARE(rx.progressOf(paths[1]), (QList<double>{60.5, 100}));
    }

    // Three programs and all titles: progress after each program, before each title.
    void progressWithinAnEntry()
    {
        {
            std::lock_guard<std::mutex> l(g_modelLock);
            g_sources["/m/three.ts"] = file(3);
            g_sources["/m/DISC"] = disc("DVD", 8, {});
        }
        RecordingDrop drop;
        ImportReceiver rx(&drop);
        drop.setDVDFilterInfo({true, false, 0, false});
        QVERIFY(rx.run({"/m/three.ts", "/m/DISC"}));
        const double c = searchCount(rx); // 0 unless the 2 s timer ticked meanwhile
        const double s = (100 - c) / 2;
        const QList<double> a = rx.progressOf("/m/three.ts");
        QCOMPARE(a.size(), 4);
        QCOMPARE(a[0], c);
        QVERIFY(qAbs(a[1] - (c + s / 3)) < 1e-9);
        QVERIFY(qAbs(a[3] - (c + s)) < 1e-9);
        QCOMPARE(rx.progressOf("/m/DISC"),
                 (QList<double>{c + double(int(100 - c)) / 2, c + s + s / 2, c + s + s}));
    }

    // The question: once per import whatever the discs, the answers' flags cleared after.
    void discQuestion()
    {
        {
            std::lock_guard<std::mutex> l(g_modelLock);
            g_sources["/m/A"] = disc("DVD", 7, {});
            g_sources["/m/B"] = disc("Bluray", 7, {});
            g_sources["/m/B"].scramble = "4";
            g_sources["/m/c.mp4"] = file(1);
        }
        RecordingDrop drop;
        ImportReceiver rx(&drop);
        drop.setDVDFilterInfo({true, false, 0, false});

        // Declined: the discs take the file road; a folder that does not open as a file fails.
        rx.onQuestion = [&](bool, bool) {
            drop.setFilterDVD(true);
            return true;
        };
        {
            std::lock_guard<std::mutex> l(g_modelLock);
            g_sources["/m/A"].opens = false;
        }
        QVERIFY(rx.run({"/m/A", "/m/B", "/m/c.mp4"}));
        QCOMPARE(rx.questions, (QList<QPair<bool, bool>>{qMakePair(true, true)}));
        QCOMPARE(FakeCodec::count("wyc_info_open_dvd"), 0);
        QCOMPARE(rx.finishes[0], QStringList{"/m/A"});
        // As a file the second disc shows all its seven programs.
        QCOMPARE(drop.requests(), (QStringList{"/m/B#0", "/m/B#1", "/m/B#2", "/m/B#3", "/m/B#4",
                                               "/m/B#5", "/m/B#6", "/m/c.mp4#0"}));

        // Next import, no answer given: the disc road again (the flag was cleared).
        rx.onQuestion = nullptr;
        {
            std::lock_guard<std::mutex> l(g_modelLock);
            g_sources["/m/A"].opens = true;
        }
        QVERIFY(rx.run({"/m/A", "/m/B"}));
        QCOMPARE(rx.questions.size(), 2);
        QCOMPARE(FakeCodec::count("wyc_info_open_dvd"), 2);
        QCOMPARE(drop.requests().mid(8), (QStringList{"/m/A#0d", "/m/B#0d"}));

        // The protected disc left out silently; the flag is cleared for the next import.
        rx.onQuestion = [&](bool, bool) {
            drop.setFilterEncryptDVD(true);
            return true;
        };
        QVERIFY(rx.run({"/m/A", "/m/B"}));
        QCOMPARE(drop.requests().mid(10), QStringList{"/m/A#0d"});
        QCOMPARE(rx.finishes[2], QStringList());
        rx.onQuestion = nullptr;
        QVERIFY(rx.run({"/m/B"}));
        QCOMPARE(drop.requests().mid(11), QStringList{"/m/B#0d"});
    }

    // A start while one runs does nothing; an empty list starts nothing.
    void oneImportAtATime()
    {
        {
            std::lock_guard<std::mutex> l(g_modelLock);
            g_sources["/m/a.mp4"] = file(1);
            g_sources["/m/b.mp4"] = file(1);
        }
        RecordingDrop drop;
        ImportReceiver rx(&drop);
        drop.StartTraversalThread({});
        QVERIFY(rx.states.isEmpty());
        QVERIFY(!drop.isImporting());

        rx.onQuestion = [&](bool, bool) {
            drop.StartTraversalThread({"/m/b.mp4"}); // refused: the first still runs
            return true;
        };
        QVERIFY(rx.run({"/m/a.mp4"}));
        QCOMPARE(drop.requests(), QStringList{"/m/a.mp4#0"});
        QCOMPARE(rx.questions.size(), 1);
        // A start made by the finish's receiver is taken.
        rx.onQuestion = nullptr;
        QMetaObject::Connection once;
        once = connect(&drop, &QDropWidget::emitExecuteFinished, &rx, [&] {
            disconnect(once);
            drop.StartTraversalThread({"/m/b.mp4"});
        });
        QVERIFY(rx.run({"/m/a.mp4"}));
        QTRY_COMPARE_WITH_TIMEOUT(rx.finishes.size(), 3, 60000);
        QCOMPARE(drop.requests(), (QStringList{"/m/a.mp4#0", "/m/a.mp4#0", "/m/b.mp4#0"}));
    }

    // A stop in each phase: one finish with the failures so far, the question still asked.
    void stopInEachPhase()
    {
        {
            std::lock_guard<std::mutex> l(g_modelLock);
            g_sources["/m/DISC"] = disc("DVD", 10, {});
            g_sources["/m/a.mp4"] = file(1);
            g_sources["/m/b.mp4"] = file(1);
        }
        RecordingDrop drop;
        ImportReceiver rx(&drop);

        // Searching: stopped while the second path is probed.
        FakeCodec::hook("wyc_info_check_dvd", [&] {
            if (lastPath("wyc_info_check_dvd") == "/m/a.mp4")
                onUiThread(&drop, [&] { drop.StopTraversalThread(); });
            return 0LL;
        });
        QVERIFY(rx.run({"/m/nodot", "/m/a.mp4", "/m/b.mp4"}));
        QCOMPARE(rx.questions.size(), 1);
        QCOMPARE(rx.finishes, QList<QStringList>{QStringList{"/m/nodot"}});
        QCOMPARE(FakeCodec::count("wyc_info_open"), 0);
        QCOMPARE(FakeCodec::count("wyc_info_check_dvd"), 2);
        installModel();

        // Asking: the dialog is cancelled while the question is open; nothing is loaded.
        rx.onQuestion = [&](bool, bool) {
            drop.StopTraversalThread();
            return true;
        };
        QVERIFY(rx.run({"/m/a.mp4", "/m/DISC"}));
        QCOMPARE(rx.questions.size(), 2);
        QCOMPARE(rx.finishes.size(), 2);
        QVERIFY(drop.requests().isEmpty());
        rx.onQuestion = nullptr;

        // Loading, inside a disc's titles: the title being handled ends, the next is not.
        drop.setDVDFilterInfo({true, false, 0, false});
        FakeCodec::hook("wyc_info_set_program_index", [&] {
            if (lastNumber("wyc_info_set_program_index") == 1 &&
                FakeCodec::count("wyc_info_set_program_index") == 2)
                onUiThread(&drop, [&] { drop.StopTraversalThread(); });
            return 1LL;
        });
        QVERIFY(rx.run({"/m/DISC", "/m/a.mp4"}));
        QCOMPARE(rx.finishes.size(), 3);
        QCOMPARE(drop.requests(), (QStringList{"/m/DISC#0d", "/m/DISC#1d"}));
        installModel();

        // Loading, in a blocking open: the stop closes the worker's own handle, which fails it.
        FakeCodec::reset();
        installModel();
        std::atomic<int> closesSeen{-1};
        FakeCodec::hook("wyc_info_open", [&] {
            const int before = FakeCodec::count("wyc_info_close");
            onUiThread(&drop, [&] { drop.StopTraversalThread(); });
            closesSeen = FakeCodec::count("wyc_info_close") - before;
            return 0LL;
        });
        QVERIFY(rx.run({"/m/a.mp4", "/m/b.mp4"}));
        QCOMPARE(closesSeen.load(), 1);
        QCOMPARE(rx.finishes.last(), QStringList{"/m/a.mp4"});
        QCOMPARE(FakeCodec::count("wyc_info_open"), 1);
        // Nothing library-wide was switched off.
        QCOMPARE(FakeCodec::count("wyc_global_set_interrupt"), 0);
    }

    // Destroying the widget while the worker walks, waits in the question or blocks in an
    // open: the destructor returns once the thread is gone, and nothing more arrives.
    void destroyWhileWorking_data()
    {
        QTest::addColumn<QString>("phase");
        QTest::newRow("walking") << "wyc_info_check_dvd";
        QTest::newRow("question") << "question";
        QTest::newRow("blocking open") << "wyc_info_open";
    }
    void destroyWhileWorking()
    {
        QFETCH(QString, phase);
        {
            std::lock_guard<std::mutex> l(g_modelLock);
            g_sources["/m/a.mp4"] = file(1);
        }
        // A blocking call that only a close of its handle ends.
        std::mutex m;
        std::condition_variable cv;
        bool closed = false;
        std::atomic<bool> entered{false};
        auto blocking = [&]() -> long long {
            std::unique_lock<std::mutex> l(m);
            closed = false;
            entered = true;
            cv.wait_for(l, std::chrono::seconds(120), [&] { return closed; });
            return 0;
        };
        FakeCodec::hook("wyc_info_close", [&] {
            std::lock_guard<std::mutex> l(m);
            closed = true;
            cv.notify_all();
            return 1LL;
        });
        if (phase != "question")
            FakeCodec::hook(phase.toStdString(), blocking);

        auto* drop = new RecordingDrop;
        ImportReceiver rx(drop);
        rx.onQuestion = [&](bool, bool) {
            if (phase != "question")
                return true;
            entered = true;
            return false; // the dialog stays open
        };
        drop->StartTraversalThread({"/m/a.mp4"});
        QTRY_VERIFY_WITH_TIMEOUT(entered, 60000);
        QElapsedTimer clock;
        clock.start();
        delete drop;
        qInfo() << "destroyed in" << clock.elapsed() << "ms";
        if (phase != "question") {
            std::lock_guard<std::mutex> l(m);
            QVERIFY(closed);
        }
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
        QVERIFY(rx.finishes.isEmpty());
        QVERIFY(rx.items.isEmpty());
    }

    // Dragged "text/uri-list" is accepted; a drop imports its local paths only.
    void dragAndDrop()
    {
        struct Target : QDropWidget {
            QList<QStringList> started;
            void StartTraversalThread(QStringList paths) override { started << paths; }
            using QDropWidget::dragEnterEvent;
            using QDropWidget::dropEvent;
        } target;
        QMimeData uris;
        uris.setUrls({QUrl::fromLocalFile("/m/a b.mp4"), QUrl("https://example.org/x.mp4"),
                      QUrl::fromLocalFile(QString::fromUtf8("/m/\\ü.mkv"))});
        QMimeData text;
        text.setText("/m/a.mp4");
        QDragEnterEvent enterUris(QPoint(1, 1), Qt::CopyAction, &uris, Qt::LeftButton,
                                  Qt::NoModifier);
        QDragEnterEvent enterText(QPoint(1, 1), Qt::CopyAction, &text, Qt::LeftButton,
                                  Qt::NoModifier);
        target.dragEnterEvent(&enterUris);
        target.dragEnterEvent(&enterText);
        QVERIFY(enterUris.isAccepted());
        QVERIFY(!enterText.isAccepted());
        QDropEvent drop(QPointF(1, 1), Qt::CopyAction, &uris, Qt::LeftButton, Qt::NoModifier);
        target.dropEvent(&drop);
        QMimeData web;
        web.setUrls({QUrl("https://example.org/x.mp4")});
        QDropEvent dropWeb(QPointF(1, 1), Qt::CopyAction, &web, Qt::LeftButton, Qt::NoModifier);
        target.dropEvent(&dropWeb);
        QCOMPARE(target.started,
                 (QList<QStringList>{{"/m/a b.mp4", QString::fromUtf8("/m/\\ü.mkv")}}));
        // The dragging side learns whether its files were taken.
        QVERIFY(drop.isAccepted());
        QVERIFY(!dropWeb.isAccepted());
    }
};

QTEST_MAIN(TestImportWorkerFake)
#include "tst_import_worker_fake.moc"
