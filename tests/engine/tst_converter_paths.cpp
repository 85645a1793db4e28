// Converter, merger and edit-applier paths that a real media file cannot reach, against a
// recording stand-in for the codec library.
#include <QtTest>

#include <atomic>
#include <mutex>
#include <thread>

#include "CAVConverter.h"
#include "CAVEncodeParam.h"
#include "FakeCodec.h"
#include "QConverterOperate.h"
#include "QNewConvertObject.h"
#include "TestMedia.h"
#include "ZQConfigManager.h"
#include "ZQFrameClass.h"
#include "ZQInfoClass.h"
#include "ZQPlayerClass.h"
#include "ZqVideoConvertItem.h"

namespace
{

// One progress callback as it arrived. In these tests state 3 opens a conversion at 1 %, 5 carries
// progress, and 2, 4 and 1 end a job as finished, failed and stopped.
struct Report {
    unsigned percent;
    int state;
};

// Collects the reports of one job. The callback can run on the converter's thread while the test
// polls from its own, so both sides take the lock. The converter is handed just the address, so a
// recorder has to outlive the job that reports to it.
struct Recorder {
    std::mutex lock;
    std::vector<Report> reports;
    static void callback(unsigned int percent, void* user, convertState state)
    {
        auto* r = static_cast<Recorder*>(user);
        std::lock_guard<std::mutex> l(r->lock);
        r->reports.push_back({percent, int(state)});
    }
    // Returns a copy, so a test can walk the list without the lock while more reports arrive.
    std::vector<Report> take()
    {
        std::lock_guard<std::mutex> l(lock);
        return reports;
    }
    // Counts the reports that end a job, so a result of 1 also shows that the end was not reported
    // twice. take does the locking; holding the lock here as well would deadlock, as std::mutex is
    // not recursive.
    int finals()
    {
        int n = 0;
        for (const Report& r : take())
            n += r.state == 1 || r.state == 2 || r.state == 4;
        return n;
    }
};

// Writes a run as percent/state pairs, so a job that starts and finishes without progress reads
// "1/3 100/2" and a whole sequence can be compared in one check.
QString describe(const std::vector<Report>& reports)
{
    QStringList parts;
    for (const Report& r : reports)
        parts << QString("%1/%2").arg(r.percent).arg(r.state);
    return parts.join(' ');
}

// The audio id 0x15002 is 86018 in decimal, the form in which it shows up in the call log (see the
// lossless row of encodeSettings).
CAVEncodeParam param(const char* format, bool lossless = false)
{
    CAVEncodeParam p;
    p.setFormatName(format);
    p.m_bLossless = lossless;
    p.m_videoCodecId = 28;
    p.m_audioCodecId = 0x15002;
    return p;
}

// A hook that says it was entered, then holds the calling thread until released.
std::function<long long()> holdUntil(std::shared_ptr<std::atomic<bool>> entered,
                                     std::shared_ptr<std::atomic<bool>> release, long long result)
{
    return [entered, release, result] {
        *entered = true;
        while (!*release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return result;
    };
}

// A job whose position advances on each poll and which completes after `polls` polls.
void scriptRunningJob(int polls, long long duration = 1000)
{
    // Shared by the position and completion hooks, which keep it alive after this function
    // returns. Atomic because the hooks run on the converter's thread.
    auto n = std::make_shared<std::atomic<int>>(0);
    FakeCodec::hook("wyc_conv_get_duration", [duration] { return duration; });
    // Dividing by polls + 1 keeps the position below the duration up to the last poll. With 200
    // polls and a duration of 1000 it gives 4, 9, 14 and so on, up to 995.
    FakeCodec::hook("wyc_conv_get_position",
                    [n, duration, polls] { return duration * (++*n) / (polls + 1); });
    // The count moves on when the position is read, not here, so a job that does not ask for its
    // position would not complete.
    FakeCodec::hook("wyc_conv_is_completed", [n, polls] { return *n >= polls ? 1LL : 0LL; });
}

// Polls every 2 ms, for up to two minutes by default. The reports are counted once more after the
// loop, so one that arrives just as time runs out still counts.
bool waitFinal(Recorder& r, int ms = 120000)
{
    QElapsedTimer t;
    t.start();
    while (r.finals() == 0 && t.elapsed() < ms)
        QThread::msleep(2);
    return r.finals() > 0;
}

// The format is the fourth argument of wyc_conv_open, field 3 when the logged line is split at ",
// ". Test paths must not contain that separator, or the fields would shift. The bracket in the
// prefix leaves out wyc_conv_open_dvd.
QStringList formatsOpened()
{
    QStringList out;
    for (const std::string& c : FakeCodec::calls("wyc_conv_open("))
        out << QString::fromStdString(c).section(", ", 3, 3).remove('"');
    return out;
}

} // namespace

class TestConverterPaths : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this before each test function and each data row, so the scripts, hooks and
    // call log of one row do not reach the next.
    void init() { FakeCodec::reset(); }

    void successReportsRiseAndEndOnce()
    {
        scriptRunningJob(200);
        Recorder rec;
        CAVEncodeParam p = param("mp4");
        IAVConverter* c = CreateAVConverter();
        QVERIFY(c->StartConvert("/in.mp4", "/out.mp4", &p, &rec, &Recorder::callback, true));
        QVERIFY(waitFinal(rec));
        // The reports are read after the converter is gone, so a second final report sent during
        // its teardown would be counted too.
        DestroyAVConverter(c);
        const auto reports = rec.take();
        QCOMPARE(reports.front().state, 3);
        QCOMPARE(reports.front().percent, 1u);
        QCOMPARE(reports.back().state, 2);
        QCOMPARE(reports.back().percent, 100u);
        QCOMPARE(rec.finals(), 1);
        unsigned last = 0;
        // The first and last reports are checked above. Those between have to rise strictly: 200
        // polls share at most 99 values, so many polls give a percentage already reported, and
        // such repeats must be dropped.
        for (size_t i = 1; i + 1 < reports.size(); ++i) {
            QCOMPARE(reports[i].state, 5);
            QVERIFY2(reports[i].percent > last && reports[i].percent <= 99,
                     qPrintable(describe(reports)));
            last = reports[i].percent;
        }
        // The scripted position reaches 995 of 1000, so a last value below 90 would mean that
        // progress had stopped coming through.
        QVERIFY(last >= 90);
        QCOMPARE(FakeCodec::count("wyc_conv_destroy"), 1);
        QCOMPARE(FakeCodec::count("wyc_global_set_interrupt"), 0);
    }

    // The output is complete either way; a tag write that fails is kept for the driver.
    void tagWriteFailureIsKept_data()
    {
        QTest::addColumn<int>("riffSize"); // -1: the file as written; -2: no file at all
        QTest::addColumn<bool>("failed");
        QTest::newRow("tagged") << -1 << false;
        QTest::newRow("not a tag file") << -2 << false;
        // The row sets the size field in the RIFF header to zero, so the header no longer agrees
        // with the data, and expects the tag save to be refused.
        QTest::newRow("save refused") << 0 << true;
    }

    void tagWriteFailureIsKept()
    {
        QFETCH(int, riffSize);
        QFETCH(bool, failed);
        const QString out = TestMedia::scratchDir("tagfail") + "/out.wav";
        // The rows share one path, so the file the first row wrote has to go before the row that
        // needs no file there.
        QFile::remove(out);
        QByteArray wav;
        if (riffSize != -2) {
            // The fixture is cached for reuse, so its bytes are copied to a separate output and
            // the tag is written to that copy.
            QFile plain(
                TestMedia::fixture("tagfail_plain.wav", {"-f", "lavfi", "-i", "sine=duration=1",
                                                         "-fflags", "+bitexact"}));
            QVERIFY(plain.open(QIODevice::ReadOnly));
            wav = plain.readAll();
            // Bytes 4 to 7 of a RIFF file hold its size. The same byte fills all four, so riffSize
            // 0 gives a size of zero.
            if (riffSize >= 0)
                wav.replace(4, 4, QByteArray(4, char(riffSize)));
            // Scoped to this block, so the data is flushed and the file closed before the job
            // comes to tag it.
            QFile f(out);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(wav);
        }
        scriptRunningJob(3);
        Recorder rec;
        CAVEncodeParam p = param("wav");
        p.m_editConfig.m_audioTag.m_title = "Tagged";
        // Cast to the concrete class because TagWriteFailed is asked of it below.
        CAVConverter* c = static_cast<CAVConverter*>(CreateAVConverter());
        QVERIFY(c->StartConvert("/in.mp4", out.toUtf8().constData(), &p, &rec, &Recorder::callback,
                                true));
        QVERIFY(waitFinal(rec));
        QCOMPARE(rec.take().back().state, 2); // finished: the file itself is valid
        QCOMPARE(c->TagWriteFailed(), failed);
        DestroyAVConverter(c);
        QFile f(out);
        // The row without a file has no content to check.
        if (riffSize == 0) {
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), wav); // the refused save left it alone
        } else if (riffSize == -1) {
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY(f.readAll().contains("Tagged"));
        }
    }

    void quickJobAndZeroDurationGiveNoProgress()
    {
        // Three polls find the job running and the fourth finds it done. The duration getter is
        // not scripted and answers 0, so there is nothing to work out a percentage from, and the
        // start and end reports have to be all there is.
        FakeCodec::script("wyc_conv_is_completed", {0, 0, 0, 1}); // duration stays 0
        Recorder rec;
        CAVEncodeParam p = param("mp4");
        IAVConverter* c = CreateAVConverter();
        QVERIFY(c->StartConvert("/in.mp4", "/out.mp4", &p, &rec, &Recorder::callback, true));
        QVERIFY(waitFinal(rec));
        DestroyAVConverter(c);
        QCOMPARE(describe(rec.take()), QString("1/3 100/2"));
    }

    void failedOpenIsReportedAndForgotten()
    {
        // One scripted 0 refuses the open. A second open would get the default 1, so a retry would
        // not go unnoticed.
        FakeCodec::script("wyc_conv_open", {0});
        Recorder rec;
        CAVEncodeParam p = param("mp4");
        IAVConverter* c = CreateAVConverter();
        QVERIFY(c->StartConvert("/in.mp4", "/out.mp4", &p, &rec, &Recorder::callback, true));
        QVERIFY(waitFinal(rec));
        // The failed job has already been let go. This stop must not reach the library, and
        // neither it nor the destroy below may free the job again, hence one wyc_conv_destroy and
        // no wyc_conv_stop.
        c->StopConvert();
        DestroyAVConverter(c);
        QCOMPARE(describe(rec.take()), QString("1/3 0/4"));
        QCOMPARE(FakeCodec::count("wyc_conv_destroy"), 1);
        QCOMPARE(FakeCodec::count("wyc_conv_stop"), 0);
    }

    void libraryEndsJobByItself()
    {
        FakeCodec::hook("wyc_conv_get_duration", [] { return 1000LL; });
        // The position stays at 500 of 1000, so 50 % is to be reported once, however often it is
        // polled.
        FakeCodec::hook("wyc_conv_get_position", [] { return 500LL; });
        // The third poll says the job has stopped although nobody called StopConvert. That has to
        // end as a failure, 0/4, and not as a user's stop, and the library is asked once for its
        // error.
        FakeCodec::script("wyc_conv_is_stopped", {0, 0, 1});
        Recorder rec;
        CAVEncodeParam p = param("mp4");
        IAVConverter* c = CreateAVConverter();
        QVERIFY(c->StartConvert("/in.mp4", "/out.mp4", &p, &rec, &Recorder::callback, true));
        QVERIFY(waitFinal(rec));
        DestroyAVConverter(c);
        QCOMPARE(describe(rec.take()), QString("1/3 50/5 0/4"));
        QCOMPARE(FakeCodec::count("wyc_conv_get_error"), 1);
        QCOMPARE(FakeCodec::count("wyc_conv_destroy"), 1);
    }

    void losslessFallbackChain_data()
    {
        QTest::addColumn<QString>("format");
        // Results of wyc_conv_start in order, one per attempt, so the length of the list is also
        // the number of attempts expected.
        QTest::addColumn<QList<int>>("starts");
        QTest::addColumn<bool>("ok");
        // The format passed to each wyc_conv_open. The middle attempts repeat the format because
        // they change the subtitle settings, not the container.
        QTest::addColumn<QString>("opens");
        QTest::newRow("first try") << "mp4" << QList<int>{1} << true << "mp4";
        QTest::newRow("without subtitle tracks") << "mp4" << QList<int>{0, 1} << true << "mp4 mp4";
        QTest::newRow("without subtitle index")
            << "matroska" << QList<int>{0, 0, 1} << true << "matroska matroska matroska";
        QTest::newRow("as mov") << "mp4" << QList<int>{0, 0, 0, 1} << true << "mp4 mp4 mp4 mov";
        QTest::newRow("m4a as mov") << "m4a" << QList<int>{0, 0, 0, 1} << true << "m4a m4a m4a mov";
        // Matroska gives up after three attempts; the fourth one, as mov, belongs to the mp4, m4a
        // and 3gp rows.
        QTest::newRow("no mov for mkv")
            << "matroska" << QList<int>{0, 0, 0} << false << "matroska matroska matroska";
        QTest::newRow("all fail") << "3gp" << QList<int>{0, 0, 0, 0} << false << "3gp 3gp 3gp mov";
    }
    void losslessFallbackChain()
    {
        QFETCH(QString, format);
        QFETCH(QList<int>, starts);
        QFETCH(bool, ok);
        QFETCH(QString, opens);
        std::vector<long long> s(starts.begin(), starts.end());
        FakeCodec::script("wyc_conv_start", s);
        // A start that succeeds completes on its first poll. The rows where all starts fail never
        // use this value.
        FakeCodec::script("wyc_conv_is_completed", {1});
        Recorder rec;
        CAVEncodeParam p = param(format.toUtf8().constData(), true);
        IAVConverter* c = CreateAVConverter();
        QVERIFY(c->StartConvert("/in.mkv", "/out.x", &p, &rec, &Recorder::callback, true));
        QVERIFY(waitFinal(rec));
        DestroyAVConverter(c);
        QCOMPARE(rec.take().back().state, ok ? 2 : 4);
        QCOMPARE(formatsOpened().join(' '), opens);
        // All attempts reuse one job handle: it is opened again for each, not created again.
        QCOMPARE(FakeCodec::count("wyc_conv_create_lossless"), 1);
        // Any row with a retry has to clear the subtitle track mask, and just once, however many
        // attempts follow.
        if (starts.size() > 1) {
            QCOMPARE(FakeCodec::calls("wyc_cfg_set_subtitle_track_mask(p, 0)").size(), size_t(1));
            QVERIFY(FakeCodec::count("wyc_cfg_set_subtitle_file") >= 1);
        }
    }

    void transcodingHasNoFallback()
    {
        // Only the first start is refused. A wrongly added second attempt would get the default 1
        // and then never complete, as is_completed defaults to 0, so waitFinal would time out.
        FakeCodec::script("wyc_conv_start", {0});
        Recorder rec;
        CAVEncodeParam p = param("mp4", false);
        IAVConverter* c = CreateAVConverter();
        QVERIFY(c->StartConvert("/in.mkv", "/out.mp4", &p, &rec, &Recorder::callback, true));
        QVERIFY(waitFinal(rec));
        DestroyAVConverter(c);
        QCOMPARE(formatsOpened(), QStringList{"mp4"});
        QCOMPARE(rec.take().back().state, 4);
    }

    // A stop while the chapter probe blocks: only the job's own probe handle is closed
    // (never the library-wide switch), the job is never opened, and the stop report is final.
    void stopWhilePreparing()
    {
        auto closed = std::make_shared<std::atomic<bool>>(false);
        auto entered = std::make_shared<std::atomic<bool>>(false);
        // The open blocks until the same job's wyc_info_close is called and then fails, so the
        // worker gets free only if the stop closes the probe.
        FakeCodec::hook("wyc_info_open", holdUntil(entered, closed, 0));
        FakeCodec::hook("wyc_info_close", [closed] {
            *closed = true;
            return 1LL;
        });
        Recorder rec;
        CAVEncodeParam p = param("mp4");
        IAVConverter* c = CreateAVConverter();
        QVERIFY(c->StartConvert("/in.mp4", "/out.mp4", &p, &rec, &Recorder::callback, true));
        // Waits until the worker is inside the open; without this the stop could come before the
        // probe had begun and test another path.
        QTRY_VERIFY(entered->load());
        c->StopConvert();
        // Read before the converter is destroyed: the stop report has to be there when StopConvert
        // returns. It carries 100 %, while a stop met during polling carries 0 %.
        QCOMPARE(describe(rec.take()), QString("1/3 100/1"));
        DestroyAVConverter(c);
        QCOMPARE(FakeCodec::count("wyc_conv_open"), 0);
        QCOMPARE(FakeCodec::count("wyc_global_set_interrupt"), 0);
        // The interrupted probe handle still has to be freed, and once.
        QCOMPARE(FakeCodec::count("wyc_info_destroy"), 1);
    }

    void stopWhilePolling()
    {
        // Links the two hooks below: the library reports the job stopped only after wyc_conv_stop
        // was called, so the job cannot end before the test asks.
        auto stopped = std::make_shared<std::atomic<bool>>(false);
        FakeCodec::hook("wyc_conv_get_duration", [] { return 1000LL; });
        FakeCodec::hook("wyc_conv_get_position", [] { return 300LL; });
        FakeCodec::hook("wyc_conv_stop", [stopped] {
            *stopped = true;
            return 1LL;
        });
        FakeCodec::hook("wyc_conv_is_stopped", [stopped] { return stopped->load() ? 1LL : 0LL; });
        Recorder rec;
        CAVEncodeParam p = param("mp4");
        IAVConverter* c = CreateAVConverter();
        QVERIFY(c->StartConvert("/in.mp4", "/out.mp4", &p, &rec, &Recorder::callback, true));
        // The second report is the 30 % one (300 of 1000), so from here on the stop is sure to
        // meet the job in its polling loop.
        QTRY_VERIFY(rec.take().size() >= 2);
        c->StopConvert();
        // The last report has been made before the stop returns.
        QCOMPARE(describe(rec.take()), QString("1/3 30/5 0/1"));
        DestroyAVConverter(c);
        // The stop and the destroy between them must close and free the job once, not once each.
        QCOMPARE(FakeCodec::count("wyc_conv_close"), 1);
        QCOMPARE(FakeCodec::count("wyc_conv_destroy"), 1);
    }

    // A stop between the job's open and its start finds nothing running (the library answers
    // 0); the job the thread starts next must still be stopped before its close, which would
    // otherwise wait for the whole conversion.
    void stopBetweenOpenAndStart()
    {
        auto inOpen = std::make_shared<std::atomic<bool>>(false);
        auto asked = std::make_shared<std::atomic<bool>>(false);
        auto started = std::make_shared<std::atomic<bool>>(false);
        // Keeps the worker inside the open until the stop below has been asked for, then lets the
        // open succeed.
        FakeCodec::hook("wyc_conv_open", holdUntil(inOpen, asked, 1));
        FakeCodec::hook("wyc_conv_start", [started] {
            *started = true;
            return 1LL;
        });
        // Answers 0 until the job has started, as there is nothing to stop yet. The first call
        // also frees the worker held in the open.
        FakeCodec::hook("wyc_conv_stop", [asked, started] {
            *asked = true;
            return started->load() ? 1LL : 0LL;
        });
        Recorder rec;
        CAVEncodeParam p = param("mp4");
        IAVConverter* c = CreateAVConverter();
        QVERIFY(c->StartConvert("/in.mp4", "/out.mp4", &p, &rec, &Recorder::callback, true));
        QTRY_VERIFY(inOpen->load());
        c->StopConvert();
        // Calls are logged on entry, before their hook runs. The first stop is therefore in the
        // log before it frees the worker, and the order below does not depend on thread timing.
        QStringList order;
        for (const std::string& call : FakeCodec::calls("wyc_conv_")) {
            const QString name = QString::fromStdString(call).section('(', 0, 0);
            if (name == "wyc_conv_start" || name == "wyc_conv_stop" || name == "wyc_conv_close")
                order << name;
        }
        // The first stop comes from StopConvert while the open is held. The second has to follow
        // the start, since the first had no effect on a job that was not yet running.
        QCOMPARE(order, QStringList({"wyc_conv_stop", "wyc_conv_start", "wyc_conv_stop",
                                     "wyc_conv_close"}));
        QCOMPARE(describe(rec.take()), QString("1/3 100/1"));
        DestroyAVConverter(c);
    }

    void chaptersClippedToRange_data()
    {
        QTest::addColumn<qulonglong>("start");
        QTest::addColumn<qulonglong>("duration");
        QTest::addColumn<QStringList>("added");
        // One second in the units of the range and chapter times.
        const qulonglong s = 1000000;
        // The source chapters run 0-15, 5-8, 20-30 and 26-30 s. From 10 s on, the first keeps its
        // last 5 s and moves to 0, the second has ended and is dropped, the third starts at 20 -
        // 10 = 10 s and the fourth at 16 s.
        QTest::newRow("from 10 s to the end")
            << 10 * s << 0ULL
            << QStringList{"0, 5000000, \"Intro\"", "10000000, 10000000, \"Chapter 3\"",
                           "16000000, 4000000, \"Chapter 4\""};
        // The range ends at 25 s, so the third chapter is cut to 20-25 s, which is 5 s long, and
        // the fourth, starting at 26 s, is dropped.
        QTest::newRow("10 s to 25 s")
            << 10 * s << 15 * s
            << QStringList{"0, 5000000, \"Intro\"", "10000000, 5000000, \"Chapter 3\""};
        // A duration of 0 means up to the end of the source, so times pass unchanged and
        // overlapping chapters stay overlapping. Untitled chapters are numbered by their place in
        // the source, which is why "Chapter 3" keeps its number when the second is dropped.
        QTest::newRow("whole") << 0ULL << 0ULL
                               << QStringList{"0, 15000000, \"Intro\"",
                                              "5000000, 3000000, \"Chapter 2\"",
                                              "20000000, 10000000, \"Chapter 3\"",
                                              "26000000, 4000000, \"Chapter 4\""};
    }
    void chaptersClippedToRange()
    {
        QFETCH(qulonglong, start);
        QFETCH(qulonglong, duration);
        QFETCH(QStringList, added);
        const long long s = 1000000;
        FakeCodec::script("wyc_info_get_chapter_count", {4});
        // Values are handed out in call order, not by chapter index. The converter has to read
        // start, duration and title once per chapter, dropped ones included, or later chapters
        // would get the wrong values.
        FakeCodec::script("wyc_info_get_chapter_start_time", {0, 5 * s, 20 * s, 26 * s});
        FakeCodec::script("wyc_info_get_chapter_duration", {15 * s, 3 * s, 10 * s, 4 * s});
        static const char intro[] = "Intro";
        FakeCodec::script("wyc_info_get_chapter_title",
                          {reinterpret_cast<long long>(intro), 0, 0, 0});
        FakeCodec::script("wyc_conv_is_completed", {1});
        Recorder rec;
        CAVEncodeParam p = param("mp4");
        p.m_rangeStart = start;
        p.m_rangeDuration = duration;
        IAVConverter* c = CreateAVConverter();
        QVERIFY(c->StartConvert("/in.mkv", "/out.mp4", &p, &rec, &Recorder::callback, true));
        QVERIFY(waitFinal(rec));
        DestroyAVConverter(c);
        QStringList got;
        // Strips the function name, the handle and the closing bracket, which leaves start,
        // duration and title as the rows write them.
        for (const std::string& call : FakeCodec::calls("wyc_cfg_add_chapter("))
            got << QString::fromStdString(call)
                       .mid(QString("wyc_cfg_add_chapter(p, ").size())
                       .chopped(1);
        QCOMPARE(got, added);
    }

    void discSourceProbesItsTitle()
    {
        FakeCodec::script("wyc_conv_is_completed", {1});
        Recorder rec;
        CAVEncodeParam p = param("mp4");
        p.m_bDiscSource = true;
        // The chosen title has to reach the chapter probe too, or the chapters of another title
        // would be read.
        p.m_editConfig.m_programValue.m_programIndex = 3;
        IAVConverter* c = CreateAVConverter();
        QVERIFY(c->StartConvert("/disc", "/out.mp4", &p, &rec, &Recorder::callback, true));
        QVERIFY(waitFinal(rec));
        DestroyAVConverter(c);
        QCOMPARE(FakeCodec::calls("wyc_info_set_program_index(p, 3)").size(), size_t(1));
        // A disc goes through its own open function, so the plain one must not be called at all.
        QCOMPARE(FakeCodec::count("wyc_conv_open_dvd"), 1);
        QCOMPARE(FakeCodec::count("wyc_conv_open"), 0);
    }

    void startWithoutPathsOrJob()
    {
        Recorder rec;
        CAVEncodeParam p = param("mp4");
        IAVConverter* c = CreateAVConverter();
        // A missing path is refused in the call itself, through the return value.
        QVERIFY(!c->StartConvert(nullptr, "/out.mp4", &p, &rec, &Recorder::callback, true));
        // Overrides the fresh handle that create calls get by default, so the job comes back null.
        FakeCodec::script("wyc_conv_create", {0});
        QVERIFY(!c->StartConvert("/in", "/out.mp4", &p, &rec, &Recorder::callback, true));
        DestroyAVConverter(c);
        // Destroying a null converter has to be accepted without effect.
        DestroyAVConverter(nullptr);
        // A refused start sends no report, so the caller has just the false return to go by.
        QVERIFY(rec.take().empty());
    }

    void encodeSettings_data()
    {
        QTest::addColumn<bool>("lossless");
        QTest::addColumn<int>("video");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("absent");
        // The bit rate is set in kilobits and passed on in bits: 1500 becomes 1500000. The frame
        // rate stays a fraction, 30000/1001. The channel count and sample rate are not set by the
        // test, so the expected 2 and 44100 are defaults.
        QTest::newRow("h264") << false << 28
                              << QStringList{"wyc_cfg_op3(p, 2)",
                                             "wyc_cfg_set_video_profile(p, 66)",
                                             "wyc_cfg_set_video_size(p, 640, 360)",
                                             "wyc_cfg_set_frame_rate(p, 30000, 1001)",
                                             "wyc_cfg_set_video_bitrate(p, 1500000)",
                                             "wyc_cfg_set_audio_channels(p, 2)",
                                             "wyc_cfg_set_audio_sample_rate(p, 44100)",
                                             "wyc_cfg_set_video_quality(p, 90)"}
                              << QStringList{"wyc_cfg_set_audio_bitrate", "wyc_cfg_op4"};
        QTest::newRow("hevc") << false << 0x48323635
                              << QStringList{"wyc_cfg_set_video_profile(p, 1)"} << QStringList{};
        // A lossless job still names both codecs but must not send a picture size or channel
        // count.
        QTest::newRow("lossless") << true << 28
                                  << QStringList{"wyc_cfg_set_video_codec(p, 28)",
                                                 "wyc_cfg_set_audio_codec(p, 86018)"}
                                  << QStringList{"wyc_cfg_op1", "wyc_cfg_set_video_size",
                                                 "wyc_cfg_set_audio_channels"};
    }
    void encodeSettings()
    {
        QFETCH(bool, lossless);
        QFETCH(int, video);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, absent);
        CAVConverter c;
        CAVEncodeParam p = param("mp4", lossless);
        p.m_videoCodecId = video;
        p.m_width = 640;
        p.m_height = 360;
        p.m_frameRateNum = 30000;
        p.m_frameRateDen = 1001;
        p.m_videoKbps = 1500;
        p.m_videoQuality = 90;
        c.SetConvertConfig(reinterpret_cast<void*>(0x10), &p);
        std::vector<std::string> all = FakeCodec::calls();
        QStringList calls;
        for (const std::string& s : all)
            calls << QString::fromStdString(s);
        // Expected entries are compared as whole calls, arguments included.
        for (const QString& e : expected)
            QVERIFY2(calls.contains(e), qPrintable(e + " in " + calls.join(" ")));
        // Names that must be absent are matched with the bracket added, so a longer function name
        // with the same beginning does not count as a hit.
        for (const QString& a : absent)
            QVERIFY2(calls.filter(a + "(").isEmpty(), qPrintable(a));
    }

    void mergeTaskBeforeStartFails()
    {
        Recorder rec;
        CAVEncodeParam p = param("mp4");
        IAVConverter* c = CreateAVConverter();
        // No output has been opened with StartMerger, so the task is refused, and the stop below
        // has no merge to pass on to the library.
        QVERIFY(!c->AddMergerTask("/a.mp4", &p, &rec, &Recorder::callback));
        c->StopMerger(true);
        DestroyAVConverter(c);
        QCOMPARE(FakeCodec::count("wyc_merge_stop"), 0);
        QVERIFY(rec.take().empty());
    }

    void mergeReportsPerTask()
    {
        auto n = std::make_shared<std::atomic<int>>(0);
        FakeCodec::hook("wyc_merge_get_duration", [] { return 1000LL; });
        // Each read moves on by 300 of 1000. The fourth gives 1200 and is held at 100; the fifth
        // gives 1500, is held at 100 as well and so is not reported again before the job
        // completes.
        FakeCodec::hook("wyc_merge_get_position", [n] { return 300LL * ++*n; });
        FakeCodec::hook("wyc_merge_is_completed", [n] { return *n >= 5 ? 1LL : 0LL; });
        Recorder rec;
        CAVEncodeParam p = param("mp4");
        IAVConverter* c = CreateAVConverter();
        QVERIFY(c->StartMerger("/merged.mp4", &p));
        QVERIFY(c->AddMergerTask("/a.mp4", &p, &rec, &Recorder::callback));
        QVERIFY(waitFinal(rec));
        c->StopMerger(false);
        DestroyAVConverter(c);
        // Values above 100 are held at 100; no preparing report in a merge.
        QCOMPARE(describe(rec.take()), QString("30/5 60/5 90/5 100/5 100/2"));
        QCOMPARE(FakeCodec::count("wyc_merge_close"), 1);
    }

    // A stop must wait for the run under way even when earlier runs already ended.
    void mergeStopWaitsForRunningTask()
    {
        auto stopped = std::make_shared<std::atomic<bool>>(false);
        // Scripted values go before hooks, so the first task takes this 1 and later polls reach
        // the hook below.
        FakeCodec::script("wyc_merge_is_completed", {1}); // first task completes at once
        auto secondRuns = std::make_shared<std::atomic<bool>>(false);
        // Being called at all shows that the second task is being polled, since the first used up
        // the scripted answer.
        FakeCodec::hook("wyc_merge_is_completed", [secondRuns] {
            *secondRuns = true;
            return 0LL;
        });
        FakeCodec::hook("wyc_merge_stop", [stopped] {
            *stopped = true;
            return 1LL;
        });
        // The sleep keeps the second task's polling loop from spinning and filling the log while
        // the test waits.
        FakeCodec::hook("wyc_merge_is_stopped", [stopped] {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return stopped->load() ? 1LL : 0LL;
        });
        // One recorder per task, so that the end of the first cannot be taken for the end of the
        // second.
        Recorder first, second;
        CAVEncodeParam p = param("mp4");
        IAVConverter* c = CreateAVConverter();
        QVERIFY(c->StartMerger("/merged.mp4", &p));
        QVERIFY(c->AddMergerTask("/a.mp4", &p, &first, &Recorder::callback));
        QVERIFY(waitFinal(first));
        QVERIFY(c->AddMergerTask("/b.mp4", &p, &second, &Recorder::callback));
        // Stopped once the second task's run is polled, so the stop meets it under way.
        for (int n = 0; n < 60000 && !*secondRuns; ++n)
            QThread::msleep(1);
        // The loop above ends on its limit of 60000 waits as well, so this tells a started run
        // from a timeout.
        QVERIFY(*secondRuns);
        c->StopMerger(true);
        // Read straight after the stop, so the second task's last report has to be in by the time
        // StopMerger returns.
        QCOMPARE(describe(second.take()), QString("0/1"));
        DestroyAVConverter(c);
        // Stopping the second task must add nothing to the reports of the one that had finished.
        QCOMPARE(describe(first.take()), QString("100/2"));
    }

    void mergeLibraryErrorIsAFailure()
    {
        // The second poll says the merge stopped without a StopMerger call, which has to count as
        // a failure. The duration stays 0, so no progress is reported.
        FakeCodec::script("wyc_merge_is_stopped", {0, 1});
        Recorder rec;
        CAVEncodeParam p = param("mp4");
        IAVConverter* c = CreateAVConverter();
        QVERIFY(c->StartMerger("/merged.mp4", &p));
        QVERIFY(c->AddMergerTask("/a.mp4", &p, &rec, &Recorder::callback));
        QVERIFY(waitFinal(rec));
        c->StopMerger(false);
        DestroyAVConverter(c);
        QCOMPARE(describe(rec.take()), QString("0/4"));
    }

    // The lossless retry reopens the merged output, which keeps what is merged: a later
    // source is retried as the first is. One that still does not fit fails with what its
    // first add was refused for, not with what a retry that left things out met.
    void mergeFallbackForEverySource()
    {
        static const char kRefusal[] = "add: the source's video differs";
        // The first four answers are for the first source, refused three times and taken on the
        // fourth attempt. The other four refuse the second source each time.
        FakeCodec::script("wyc_merge_add_file", {0, 0, 0, 1, 0, 0, 0, 0});
        static const char kFirst[] = "add: the first source's subtitles differ";
        // The texts go out in order, so the first source may use up just one of them; the second
        // has to be left for the first refusal of the second source. Later reads get the hook's
        // vaguer text, which must not end up in LastError.
        FakeCodec::script("wyc_merge_get_error", {reinterpret_cast<long long>(kFirst),
                                                  reinterpret_cast<long long>(kRefusal)});
        FakeCodec::hook("wyc_merge_get_error", [] {
            return reinterpret_cast<long long>("add: the source's streams differ");
        });
        FakeCodec::hook("wyc_merge_is_completed", [] { return 1LL; });
        Recorder a, b;
        CAVEncodeParam p = param("mp4", true);
        IAVConverter* c = CreateAVConverter();
        QVERIFY(c->StartMerger("/merged.mp4", &p));
        QVERIFY(c->AddMergerTask("/a.mp4", &p, &a, &Recorder::callback));
        QVERIFY(waitFinal(a));
        // A source that was taken after a retry leaves no error behind, just a notice of what was
        // left out.
        QCOMPARE(QString(c->LastError()), QString());
        QCOMPARE(QString(c->Notice()),
                 QString("its subtitles were left out: the merged file cannot take them"));
        // The add is made within the call, so a source refused on every attempt shows as false
        // here, not as a report.
        QVERIFY(!c->AddMergerTask("/b.mp4", &p, &b, &Recorder::callback));
        QStringList opens;
        // The merge open takes one path, so the format is the third argument here, not the fourth
        // as in formatsOpened.
        for (const std::string& s : FakeCodec::calls("wyc_merge_open("))
            opens << QString::fromStdString(s).section(", ", 2, 2).remove('"');
        // The first open and three retries serve the first source. The second is first tried on
        // the output already open, so it adds just its three retries: eight adds, seven opens.
        QCOMPARE(opens, (QStringList{"mp4", "mp4", "mp4", "mov", "mp4", "mp4", "mov"}));
        QCOMPARE(QString(c->LastError()), QString(kRefusal));
        c->StopMerger(false);
        DestroyAVConverter(c);
        // The refused task was never started, so its recorder stays empty.
        QVERIFY(b.take().empty());
    }

    void applierSubtitleNoneAndAudioNone()
    {
        VEEditConfig cfg;
        // One default track, which counts as not selected, so the audio choice below has to be -1,
        // none, and no track mask is sent.
        cfg.m_audioTracks.append(EVAudioTrack());
        ZQConfigManager::setEditConfig(reinterpret_cast<void*>(0x10), cfg);
        // The prefix has no bracket, so this lists the calls with any argument; exactly one choice
        // may be made.
        const auto subtitleChoice = FakeCodec::calls("wyc_cfg_set_subtitle_index");
        QCOMPARE(subtitleChoice.size(), size_t(1));
        QCOMPARE(QString::fromStdString(subtitleChoice[0]),
                 QString("wyc_cfg_set_subtitle_index(p, -1)"));
        QCOMPARE(FakeCodec::count("wyc_cfg_set_subtitle_file"), 0);
        QCOMPARE(FakeCodec::count("wyc_cfg_enable_closed_caption"), 0);
        QCOMPARE(FakeCodec::calls("wyc_cfg_set_audio_index(p, -1)").size(), size_t(1));
        QCOMPARE(FakeCodec::calls("wyc_cfg_set_watermark_max_count(p, 3)").size(), size_t(1));
        QCOMPARE(FakeCodec::count("wyc_cfg_set_audio_track_mask"), 0);
        // Order: the subtitle choice comes before the style.
        const auto all = FakeCodec::calls();
        // Position of the first call that begins with prefix, or -1 if there is none.
        auto pos = [&](const std::string& prefix) {
            for (size_t i = 0; i < all.size(); ++i)
                if (all[i].compare(0, prefix.size(), prefix) == 0)
                    return int(i);
            return -1;
        };
        // The -1 for a missing call does not let this pass by accident: the subtitle choice was
        // checked above, and a missing alpha call would make the comparison false.
        QVERIFY(pos("wyc_cfg_set_subtitle_index") < pos("wyc_cfg_set_subtitle_alpha"));
        // The picture settings open the sequence and the equalizer closes it; a call added before
        // or after them breaks these two checks.
        QVERIFY(pos("wyc_cfg_set_video_brightness") == 0);
        QVERIFY(pos("wyc_cfg_set_audio_equalize") == int(all.size()) - 1);
    }

    void applierLosslessSubtitles_data()
    {
        QTest::addColumn<QString>("format");
        // Bit i of the mask stands for track i. Captions and text give 1 + 2 = 3, text alone gives
        // 2. The external file is selected, but its bit, 8, is in neither mask, as it is not a
        // stream of the source.
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("codec");
        // Tracks: 0 captions (selected), 1 text (selected), 2 text (not), 3 an external file.
        QTest::newRow("mov keeps captions") << "mov"
                                            << "3"
                                            << "wyc_cfg_set_subtitle_codec(p, 94213)";
        QTest::newRow("mkv drops captions") << "matroska"
                                            << "2"
                                            << "wyc_cfg_set_subtitle_codec(p, 94210)";
    }
    void applierLosslessSubtitles()
    {
        QFETCH(QString, format);
        QFETCH(QString, mask);
        QFETCH(QString, codec);
        VEEditConfig cfg;
        cfg.m_bLossless = true;
        cfg.m_fileFormat = format;
        cfg.m_programValue.subtlType = 0;
        // The tag marks track 0 as captions, a kind of 1 makes track 3 an external file, and track
        // 2 is the one not selected.
        for (int i = 0; i < 4; ++i) {
            EVSubtitleTrack t;
            t.m_selected = i != 2;
            t.m_track.m_codecTag = i == 0 ? 0x43432020u : 0;
            t.m_track.m_kind = i == 3 ? 1 : 0;
            cfg.m_subtitleTracks.append(t);
        }
        // Audio tracks 0 and 2 are selected, so the mask expected below is 1 + 4 = 5.
        for (int i = 0; i < 3; ++i)
            cfg.m_audioTracks.append(EVAudioTrack{i != 1, AudioTrackInfo()});
        ZQConfigManager::setEditConfig(reinterpret_cast<void*>(0x10), cfg);
        QCOMPARE(QString::fromStdString(FakeCodec::calls("wyc_cfg_set_subtitle_track_mask")[0]),
                 "wyc_cfg_set_subtitle_track_mask(p, " + mask + ")");
        QCOMPARE(QString::fromStdString(FakeCodec::calls("wyc_cfg_set_subtitle_codec")[0]), codec);
        // Beside the mask, the index names the first selected track, 0 for both subtitles and
        // audio.
        QCOMPARE(FakeCodec::calls("wyc_cfg_set_subtitle_index(p, 0)").size(), size_t(1));
        QCOMPARE(FakeCodec::calls("wyc_cfg_set_audio_track_mask(p, 5)").size(), size_t(1));
        QCOMPARE(FakeCodec::calls("wyc_cfg_set_audio_index(p, 0)").size(), size_t(1));
        QCOMPARE(FakeCodec::calls("wyc_cfg_op5(p, \"\")").size(), size_t(1));
    }

    void applierCropAndLayers()
    {
        VEEditConfig cfg;
        cfg.m_cropSettings.m_aspectMode = 2;
        // A quarter turn swaps the sides, so the 16:9 set below has to arrive as 9, 16.
        cfg.m_cropSettings.m_rotation = 270;
        cfg.m_cropSettings.m_ratioX = 16;
        cfg.m_cropSettings.m_ratioY = 9;
        cfg.m_watermark.m_textPart.m_text = "Hello";
        // The leading @ is not part of the font name the library gets; both the watermark and the
        // subtitle font have to lose it.
        cfg.m_watermark.m_textPart.m_font = "@Tahoma";
        cfg.m_subtitleSettings.m_font = "@Serif";
        cfg.m_bOverlay = true;
        ZQConfigManager::setEditConfig(reinterpret_cast<void*>(0x10), cfg);
        QCOMPARE(QString::fromStdString(FakeCodec::calls("wyc_cfg_set_video_aspect_ratio")[0]),
                 QString("wyc_cfg_set_video_aspect_ratio(p, 9, 16)"));
        // 4278190080 is 0xFF000000, logged in decimal.
        QCOMPARE(FakeCodec::calls("wyc_cfg_set_video_pad_and_color(p, 0, 4278190080)").size(),
                 size_t(1));
        QCOMPARE(FakeCodec::calls("wyc_cfg_set_watermark_text_font(p, \"Tahoma\")").size(),
                 size_t(1));
        QCOMPARE(FakeCodec::calls("wyc_cfg_set_subtitle_text_font(p, \"Serif\")").size(),
                 size_t(1));
        // With m_bOverlay set and this configuration no maximum count is sent, while the default
        // configuration sends 3.
        QCOMPARE(FakeCodec::count("wyc_cfg_set_watermark_max_count"), 0);
        // Slots without image or text only select their index.
        QCOMPARE(FakeCodec::count("wyc_cfg_set_watermark_index"), 3);
        // One of the three slots has a text and none has a picture.
        QCOMPARE(FakeCodec::count("wyc_cfg_set_watermark_text"), 1);
        QCOMPARE(FakeCodec::count("wyc_cfg_set_watermark_image_file"), 0);
        QCOMPARE(FakeCodec::count("wyc_cfg_set_audio_background_file"), 0);
    }

    // Without a handle the wrappers answer false, 0 or null and never call the library.
    void wrappersWithoutHandle()
    {
        ZQPlayerClass player;
        ZQInfoClass info;
        ZQFrameClass frame;
        QVERIFY(!player.Play_Player());
        QVERIFY(!player.SetSubtlTextBold_Player(1));
        QCOMPARE(player.GetDuration_Player(), 0ULL);
        QCOMPARE(player.GetWatermarkTextWidth_Player(), 0.0);
        QCOMPARE(player.CaptureVideoImage_Player(0, 0, 0), nullptr);
        QCOMPARE(player.GetVideoSize_Player(), 0ULL);
        QVERIFY(!player.HasVideoAndAudio_Player());
        QVERIFY(!player.IsStop_Player());
        QVERIFY(!info.Open_Info("/x"));
        QCOMPARE(info.GetDuration_Info(), 0ULL);
        // Titles and names come back as an empty string instead of null, so callers can build text
        // from them directly.
        QCOMPARE(QByteArray(info.GetChapterTitle_Info(0)), QByteArray(""));
        QCOMPARE(QByteArray(info.GetProgrName_Info()), QByteArray(""));
        // The video format is an exception to 0 as the empty answer: it gives -1.
        QCOMPARE(frame.GetVideoFormat_Frame(), -1);
        QCOMPARE(frame.GetVideoData_Frame(0), nullptr);
        // Covers the constructors as well: creating a wrapper must not call the library.
        QVERIFY(FakeCodec::calls().empty());
    }

    // Every forwarding member calls the library function its name gives:
    // wyc_player_ + the name in lower case with underscores, Subtl → subtitle,
    // Progr → program (IsStop and IsPause are the two named otherwise).
    void playerTableFollowsNamingRule()
    {
        struct Row {
            QString member, call;
        };
        // The table file is included with a macro that turns each entry into a pair of names, so
        // the test reads the same list as the wrapper. Return type, parameters and arguments are
        // ignored here.
        const std::vector<Row> rows = {
#define ZQ_PLAYER_CALL(R, member, call, params, args)                                              \
    {QStringLiteral(#member), QStringLiteral(#call)},
#include "ZQPlayerCalls.def"
#undef ZQ_PLAYER_CALL
        };
        // Guards the loop below, which would pass without checking anything if the table came out
        // empty.
        QVERIFY(rows.size() > 140);
        const QMap<QString, QString> otherwise{{"IsStop", "is_stopped"}, {"IsPause", "is_paused"}};
        for (const Row& r : rows) {
            QString name = r.member;
            name.chop(int(strlen("_Player")));
            QString expected = otherwise.value(name);
            // value gives an empty string for members not in the exception list, and those are
            // built by the rule. SetSubtlTextBold first becomes SetSubtitleTextBold and then
            // set_subtitle_text_bold.
            if (expected.isEmpty()) {
                name.replace("Subtl", "Subtitle").replace("Progr", "Program");
                for (int i = 0; i < name.size(); ++i) {
                    // Each capital after the first letter starts a new word, single letters
                    // included: SetVideoYOffset gives set_video_y_offset.
                    if (name[i].isUpper() && i > 0)
                        expected += '_';
                    expected += name[i].toLower();
                }
            }
            QVERIFY2(r.call == expected, qPrintable(r.member + " calls " + r.call));
        }
        // Each member reaches its function with the handle and its own arguments.
        ZQPlayerClass player;
        player.Create_Player(true);
        // Drops the create calls from the log, so the count of three at the end covers just the
        // members tried here. The player keeps its handle.
        FakeCodec::reset();
        QVERIFY(player.SetWatermarkImageCrop_Player(0.25, 0.5, 0.125, 1));
        QVERIFY(player.Seek_Player(1234567));
        FakeCodec::script("wyc_player_get_play_time", {7654321});
        QCOMPARE(player.GetPlayTime_Player(), 7654321ULL);
        QCOMPARE(FakeCodec::calls("wyc_player_").size(), size_t(3));
    }

    void playerCallShapes()
    {
        ZQPlayerClass player;
        player.Create_Player(true);
        // The flag selects the argument of the create call: true gives -1, and false gives the -3
        // checked below.
        QCOMPARE(FakeCodec::calls("wyc_player_create(-1)").size(), size_t(1));
        FakeCodec::reset();
        player.Create_Player(false); // the held handle is released first
        QStringList order;
        for (const std::string& c : FakeCodec::calls("wyc_player_"))
            order << QString::fromStdString(c).section('(', 0, 0);
        QCOMPARE(order, (QStringList{"wyc_player_stop", "wyc_player_close", "wyc_player_destroy",
                                     "wyc_player_create"}));
        QCOMPARE(FakeCodec::calls("wyc_player_create(-3)").size(), size_t(1));

        FakeCodec::script("wyc_player_get_video_width", {1920});
        FakeCodec::script("wyc_player_get_video_height", {1080});
        // Width and height come packed in one 64-bit value, the width in the low 32 bits and the
        // height in the high 32.
        const unsigned long long size = player.GetVideoSize_Player();
        QCOMPARE(unsigned(size & 0xFFFFFFFFu), 1920u);
        QCOMPARE(unsigned(size >> 32), 1080u);

        // Despite the name, either kind of stream is enough. Audio is asked first, and a yes there
        // means video is not asked at all, which the count of 0 checks.
        FakeCodec::script("wyc_player_has_audio", {1});
        QVERIFY(player.HasVideoAndAudio_Player());
        QCOMPARE(FakeCodec::count("wyc_player_has_video"), 0);
        FakeCodec::script("wyc_player_has_audio", {0});
        // With no audio the answer has to come from the video query.
        FakeCodec::script("wyc_player_has_video", {1});
        QVERIFY(player.HasVideoAndAudio_Player());

        // A negative offset travels through an unsigned parameter, where it wraps around; the call
        // still has to be accepted and passed on once.
        QVERIFY(player.SetVideoYOffset_Player(unsigned(-20)));
        QCOMPARE(FakeCodec::count("wyc_player_set_video_y_offset"), 1);
        QVERIFY(player.SetSubtlTextBold_Player(1));
        QCOMPARE(FakeCodec::count("wyc_player_set_subtitle_text_bold"), 1);
        // The member takes no argument, but the library function needs one and gets 0.
        QVERIFY(player.SetAudioBackgroundReset_Player());
        QCOMPARE(FakeCodec::calls("wyc_player_set_audio_background_reset(p, 0)").size(), size_t(1));

        // A stream open of a path that cannot be read never reaches the player.
        FakeCodec::script("wyc_stream_open_file", {0});
        QVERIFY(!player.OpenEx_Player("/missing", 320, 240, 0, 0, 1));
        QCOMPARE(FakeCodec::count("wyc_player_open_stream"), 0);
        QVERIFY(!player.IsOpenPlayerSuccess());
        // The scripted failure is used up, so the stream open now returns a fresh handle. The
        // stream has to be released once after it was given to the player, and the earlier failure
        // must not linger in IsOpenPlayerSuccess.
        QVERIFY(player.OpenEx_Player("/file", 320, 240, 0, 0, 1));
        QCOMPARE(FakeCodec::count("wyc_stream_release"), 1);
        QVERIFY(player.IsOpenPlayerSuccess());

        FakeCodec::script("wyc_crop_get_width", {640});
        FakeCodec::script("wyc_crop_get_height", {360});
        // Uses the same packing as GetVideoSize_Player. The crop object made for the calculation
        // has to be freed within the call, as the caller gets just the number.
        const unsigned long long crop = ZQPlayerClass::getCropSize(0, 0, 0.5, 0.5, 1280, 720);
        QCOMPARE(unsigned(crop & 0xFFFFFFFFu), 640u);
        QCOMPARE(unsigned(crop >> 32), 360u);
        QCOMPARE(FakeCodec::count("wyc_crop_free"), 1);
    }

    // Whole-run progress of the sequential driver: the second of four items at 50 % is
    // 25 x 0.5 + 1 x 25 = 37.5.
    void sequentialTotalProgress()
    {
        auto complete = std::make_shared<std::atomic<bool>>(false);
        // Position 500 of 1000 keeps whichever item is running at 50 %.
        FakeCodec::hook("wyc_conv_get_duration", [] { return 1000LL; });
        FakeCodec::hook("wyc_conv_get_position", [] { return 500LL; });
        FakeCodec::hook("wyc_conv_is_completed", [complete] {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // exchange clears the flag as it reads it, so setting it once completes just the item
            // running then, and the next one stays at 50 %.
            return complete->exchange(false) ? 1LL : 0LL;
        });
        auto stopped = std::make_shared<std::atomic<bool>>(false);
        FakeCodec::hook("wyc_conv_stop", [stopped] {
            *stopped = true;
            return 1LL;
        });
        // Ties the end of the running job to the stop call, so the driver's stop has something to
        // wait for.
        FakeCodec::hook("wyc_conv_is_stopped", [stopped] { return stopped->load() ? 1LL : 0LL; });
        QConverterOperate::setConverterPath(TestMedia::scratchDir("total") + "/");
        QList<ZqVideoConvertItem*> items;
        for (int i = 0; i < 4; ++i) {
            items << new ZqVideoConvertItem;
            items.last()->m_displayName = QString("item%1.mp4").arg(i);
            items.last()->m_filePath = "/in.mp4";
        }
        QNewConvertObject driver;
        // The spies are attached before the start, so no early signal is missed.
        QSignalSpy total(&driver, &QNewConvertObject::emitConvertTotalPro);
        QSignalSpy done(&driver, &QNewConvertObject::emitConvertedFinished);
        driver.AddConvertItem(items);
        driver.OnStartToConvert();
        // Searches all totals sent so far, since the wanted value may already have been followed
        // by others.
        auto seen = [&](float v) {
            for (const QList<QVariant>& a : total)
                if (qFuzzyCompare(a[0].toFloat(), v))
                    return true;
            return false;
        };
        // The first of four items at half way is 25 x 0.5 = 12.5. It has to be seen before the
        // item is allowed to complete, or that value might not be sent.
        QTRY_VERIFY(seen(12.5f));
        *complete = true;
        // The QTRY macros run the event loop while they wait, which delivers signals queued from
        // the driver's thread.
        QTRY_COMPARE(done.count(), 1);
        QTRY_VERIFY(seen(37.5f));
        // The second item is the one running, so the stop below interrupts it and not the gap
        // between two items.
        QCOMPARE(driver.GetCurrentItem(), items[1]);
        driver.OnStopConvert();
        // The stop ends the run's thread before it returns: whatever it left queued is handed
        // over here, and nothing it sends may change the states after the stop.
        const int finishedBefore = done.count();
        QCoreApplication::sendPostedEvents();
        QCOMPARE(done.count(), finishedBefore);
        // The finished item keeps its state. The interrupted one goes back to idle like the two
        // that were never begun, so none is left marked as running.
        QCOMPARE(items[0]->getConvertState(), QCONVERT_DONE);
        for (int i = 1; i < 4; ++i)
            QCOMPARE(items[i]->getConvertState(), QCONVERT_IDLE);
        qDeleteAll(items);
    }

    void applierPanAndScan()
    {
        VECropSettings crop;
        crop.m_cropMode = 1;
        crop.m_rotation = 90;
        crop.m_panX = 0.25;
        // The last two arguments are the frame size. A turn of 90 degrees swaps them, so the
        // aspect ratio is expected as 720, 1280.
        ZQConfigManager::setConfigCropSettings(reinterpret_cast<void*>(0x10), crop, 1280, 720);
        const auto ratios = FakeCodec::calls("wyc_cfg_set_video_aspect_ratio");
        // The ratio is set twice in this mode, and the second call is the one that carries the
        // frame size.
        QCOMPARE(ratios.size(), size_t(2));
        QCOMPARE(QString::fromStdString(ratios[1]),
                 QString("wyc_cfg_set_video_aspect_ratio(p, 720, 1280)"));
        // The horizontal pan becomes the left edge of the crop, with the top at 0 and both sizes
        // at 1.
        QCOMPARE(FakeCodec::calls("wyc_cfg_set_video_crop(p, 0.25, 0, 1, 1)").size(), size_t(1));
        FakeCodec::reset();
        // Without a handle both entry points have to return before making a single library call,
        // even with settings that would otherwise produce several.
        ZQConfigManager::setEditConfig(nullptr, VEEditConfig());
        ZQConfigManager::setConfigCropSettings(nullptr, crop, 1, 1);
        QVERIFY(FakeCodec::calls().empty());
    }
};

// Supplies a QCoreApplication without needing a display; the driver test relies on it for its
// queued signals.
QTEST_GUILESS_MAIN(TestConverterPaths)
#include "tst_converter_paths.moc"
