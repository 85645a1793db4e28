// Merged outputs: sources one after another on one timeline, read back by ffprobe.
#include <QtTest>

#include "TestMedia.h"
#include "WycFixtures.h"
#include "wycodec.h"

using namespace WycFixtures;

namespace {

QString part(const QString& name, int seconds, int freq)
{
    const QString d = QString::number(seconds);
    return TestMedia::fixture(name, {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=" + d,
                                     "-f", "lavfi", "-i", QString("sine=frequency=%1:sample_rate=44100:duration=%2").arg(freq).arg(d),
                                     "-c:v", "libx264", "-preset", "ultrafast", "-g", "25", "-pix_fmt", "yuv420p",
                                     "-c:a", "aac", "-b:a", "96k"});
}

// Polls like the merger: 1 completed, 0 stopped.
int waitTask(void* m)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 240000) {
        if (wyc_merge_is_completed(m))
            return 1;
        if (wyc_merge_is_stopped(m))
            return 0;
    }
    return -1;
}

double durationOf(const QString& path)
{
    return probe(path).value("format").toObject().value("duration").toString().toDouble();
}

void decodesCleanly(const QString& path)
{
    auto r = TestMedia::run("ffmpeg", {"-v", "error", "-i", path, "-f", "null", "-"});
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.err.trimmed().isEmpty(), r.err.constData());
}

}  // namespace

class MergeTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { wyc_global_init(1, 1); }

    void transcodedMergeLastsTheSum()
    {
        const QString out = TestMedia::scratchDir("merge") + "/all.mp4";
        const QStringList sources{richMp4(), part("wyc_part_a.mp4", 2, 300), mp3WithCover()};
        void* m = wyc_merge_create(-1);
        void* cfg = wyc_cfg_create();
        wyc_cfg_set_video_codec(cfg, 28);
        wyc_cfg_set_audio_codec(cfg, 0x15002);
        wyc_cfg_set_video_size(cfg, 320, 240);
        QCOMPARE(wyc_merge_open(m, out.toUtf8().constData(), "mp4", cfg), 1);
        QCOMPARE(wyc_merge_start(m), 1);
        wyc_time total = 0;
        for (const QString& src : sources) {
            // Each task brings its own settings; the third has no video and gets black pictures.
            QCOMPARE(wyc_merge_add_file(m, src.toUtf8().constData(), 0, 0, cfg), 1);
            QCOMPARE(wyc_merge_is_completed(m), waitTask(m));
            QVERIFY(wyc_merge_get_duration(m) > 0);
            QCOMPARE(wyc_merge_get_position(m), wyc_merge_get_duration(m));
            total += wyc_merge_get_duration(m);
        }
        wyc_cfg_release(cfg);
        QCOMPARE(wyc_merge_stop(m), 1);  // after the last source: finish the file
        QCOMPARE(wyc_merge_close(m), 1);
        QCOMPARE(wyc_merge_destroy(m), 1);
        QVERIFY2(qAbs(durationOf(out) - total / 1e6) < 0.2,
                 qPrintable(QString("%1 vs %2").arg(durationOf(out)).arg(total / 1e6)));
        QVERIFY(qAbs(durationOf(out) - 7.0) < 0.2);
        const QJsonArray v = probeStreams(out, "video");
        const QJsonArray a = probeStreams(out, "audio");
        QCOMPARE(v.size(), 1);
        QCOMPARE(a.size(), 1);
        // Audio and video stay aligned over the joins.
        const double vd = v[0].toObject().value("duration").toString().toDouble();
        const double ad = a[0].toObject().value("duration").toString().toDouble();
        QVERIFY2(qAbs(vd - ad) < 0.15, qPrintable(QString("%1 %2").arg(vd).arg(ad)));
        decodesCleanly(out);
    }

    void losslessMergeCopiesAndRefusesMismatches()
    {
        const QString out = TestMedia::scratchDir("merge") + "/copy.mkv";
        const QString a = part("wyc_part_a.mp4", 2, 300);
        const QString b = part("wyc_part_b.mp4", 3, 500);
        void* m = wyc_merge_create_lossless(-1);
        QCOMPARE(wyc_merge_add_file(m, a.toUtf8().constData(), 0, 0, nullptr), 0);  // not started
        QCOMPARE(wyc_merge_open(m, out.toUtf8().constData(), "matroska", nullptr), 1);
        QCOMPARE(wyc_merge_start(m), 1);
        for (const QString& src : {a, b, a}) {
            QCOMPARE(wyc_merge_add_file(m, src.toUtf8().constData(), 0, 0, nullptr), 1);
            QCOMPARE(waitTask(m), 1);
        }
        // Another picture size cannot be copied into the same track.
        QCOMPARE(wyc_merge_add_file(m, longClip(8).toUtf8().constData(), 0, 0, nullptr), 0);
        QVERIFY(wyc_merge_get_error(m));
        QCOMPARE(wyc_merge_is_completed(m), 1);  // the last good task stays completed
        // A retry re-opens: the output written so far stays.
        QCOMPARE(wyc_merge_open(m, out.toUtf8().constData(), "matroska", nullptr), 1);
        QCOMPARE(wyc_merge_start(m), 1);
        QCOMPARE(wyc_merge_add_file(m, b.toUtf8().constData(), 1000000, 1000000, nullptr), 1);
        QCOMPARE(waitTask(m), 1);
        QCOMPARE(wyc_merge_close(m), 1);
        QCOMPARE(wyc_merge_destroy(m), 1);
        const double d = durationOf(out);
        QVERIFY2(d > 7.9 && d < 8.2, qPrintable(QString::number(d)));
        decodesCleanly(out);
    }

    // A stop at any moment leaves a file that decodes cleanly, or no file. Each moment is
    // reached by the merger's own state, never by waiting a while.
    void stopAtAnyMomentLeavesAValidFileOrNone_data()
    {
        QTest::addColumn<int>("moment");
        QTest::addColumn<int>("expect");  // 0 no file, 1 a file that decodes, 2 either
        QTest::newRow("opened, not started") << 0 << 0;
        QTest::newRow("started, no source") << 1 << 0;
        QTest::newRow("source with nothing in its range") << 2 << 0;
        QTest::newRow("right after adding a source") << 3 << 2;
        QTest::newRow("mid-write") << 4 << 1;
        QTest::newRow("between sources") << 5 << 1;
    }

    void stopAtAnyMomentLeavesAValidFileOrNone()
    {
        QFETCH(int, moment);
        QFETCH(int, expect);
        const QString out = TestMedia::scratchDir("merge") + QString("/stopped_%1.mkv").arg(moment);
        QFile::remove(out);
        const QByteArray clip = longClip(20).toUtf8();
        const QByteArray shortPart = part("wyc_part_a.mp4", 2, 300).toUtf8();
        void* m = wyc_merge_create(-1);
        QCOMPARE(wyc_merge_stop(m), 0);  // nothing open
        QCOMPARE(wyc_merge_open(m, out.toUtf8().constData(), "matroska", nullptr), 1);
        if (moment >= 1)
            QCOMPARE(wyc_merge_start(m), 1);
        switch (moment) {
        case 2:
            // Starts behind the end of the source: the task writes no packet.
            QCOMPARE(wyc_merge_add_file(m, shortPart.constData(), 60000000, 0, nullptr), 1);
            QVERIFY(waitTask(m) >= 0);
            break;
        case 3:
            QCOMPARE(wyc_merge_add_file(m, clip.constData(), 0, 0, nullptr), 1);
            break;
        case 4: {
            QCOMPARE(wyc_merge_add_file(m, clip.constData(), 0, 0, nullptr), 1);
            // Three seconds of both kinds have gone to the encoders.
            while (wyc_merge_get_position(m) < 3000000 && !wyc_merge_is_completed(m) && !wyc_merge_is_stopped(m)) {
            }
            QVERIFY(wyc_merge_get_position(m) >= 3000000);
            break;
        }
        case 5:
            QCOMPARE(wyc_merge_add_file(m, shortPart.constData(), 0, 0, nullptr), 1);
            QCOMPARE(waitTask(m), 1);
            break;
        default:
            break;
        }
        QCOMPARE(wyc_merge_stop(m), 1);
        if (moment == 3 || moment == 4) {
            const int end = waitTask(m);
            QVERIFY(end >= 0);
            if (moment == 4)
                QCOMPARE(end, 0);  // the task was stopped, not completed
            QVERIFY(!wyc_merge_get_error(m));
        }
        QCOMPARE(wyc_merge_close(m), 1);
        QCOMPARE(wyc_merge_destroy(m), 1);
        const bool exists = QFileInfo::exists(out);
        if (expect == 0)
            QVERIFY2(!exists, "a merged file without packets is left");
        if (expect == 1)
            QVERIFY(exists);
        if (exists) {
            decodesCleanly(out);  // the trailer was written at close
            if (moment == 5)
                QVERIFY(qAbs(durationOf(out) - 2.0) < 0.2);
        }
    }
};

QTEST_GUILESS_MAIN(MergeTest)
#include "tst_merge.moc"
