// Lossless copies of sources whose timestamps need care (pictures an edit list hides,
// a picture shown before it is decoded), each compared with ffmpeg's own stream copy of
// the same source and read back by ffprobe and ffmpeg.
#include <QtTest>

#include <cmath>

#include "ConvJobRun.h"
#include "TestMedia.h"
#include "WycFixtures.h"
#include "wycodec.h"

using namespace WycFixtures;

namespace
{

// HEVC with B-pictures and a key frame every 2 s, and AAC; 4 s at 25 fps.
QString hevcSource()
{
    return TestMedia::fixture("copy_hevc_b.mov",
                              {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=4",
                               "-f", "lavfi", "-i", "sine=duration=4", "-c:v", "libx265", "-preset",
                               "ultrafast", "-x265-params",
                               "bframes=3:keyint=50:min-keyint=50:scenecut=0:log-level=error",
                               "-tag:v", "hvc1", "-c:a", "aac"});
}

// H.264 with three B-pictures between references and a key frame every 2 s, and AAC; 4 s
// at 25 fps.
QString h264Source()
{
    const QString args =
        "-f lavfi -i testsrc2=size=320x240:rate=25:duration=4 -f lavfi -i sine=duration=4 -c:v "
        "libx264 -preset ultrafast -bf 3 -g 50 -sc_threshold 0 -c:a aac";
    return TestMedia::fixture("copy_h264_b.mp4", args.split(' '));
}

// The source cut at 0.5 s by a stream copy: the pictures from the key frame at 0 s are
// kept for decoding, and an edit list hides those before 0.5 s.
QString editListSource(const QString& ext)
{
    return TestMedia::fixture("copy_hevc_elst." + ext, {"-ss", "0.5", "-i", hevcSource(), "-map",
                                                        "0", "-c", "copy", "-t", "3"});
}

// The source moved by `seconds` on its timeline: later, it starts with an empty edit;
// earlier, an edit list hides its first pictures and sound.
QString shiftedSource(const QString& seconds)
{
    return TestMedia::fixture(
        "copy_hevc_shift" + seconds + ".mov",
        {"-i", hevcSource(), "-map", "0", "-c", "copy", "-output_ts_offset", seconds});
}

// The source with its last picture's composition offset stored negative: the demuxer gives
// that picture a presentation time before its decoding time.
QString ptsBeforeDtsSource()
{
    QFile f(hevcSource());
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    QByteArray bytes = f.readAll();
    const int ctts = bytes.indexOf("ctts");
    if (ctts < 0 || ctts + 16 > bytes.size())
        return QString();
    const auto word = [&](int at) {
        return quint32(quint8(bytes[at])) << 24 | quint32(quint8(bytes[at + 1])) << 16 |
               quint32(quint8(bytes[at + 2])) << 8 | quint32(quint8(bytes[at + 3]));
    };
    const int last = ctts + 12 + 8 * (int(word(ctts + 8)) - 1) + 4;
    if (last + 4 > bytes.size())
        return QString();
    const quint32 offset = quint32(-1024); // two pictures before its decoding time
    for (int i = 0; i < 4; ++i)
        bytes[last + i] = char(offset >> (24 - 8 * i));
    return TestMedia::placeFile(TestMedia::scratchDir("copy") + "/pts_before_dts.mov", bytes);
}

// Packets whose presentation time comes before their decoding time.
int ptsBeforeDts(const QString& path)
{
    const auto r =
        TestMedia::run("ffprobe", {"-v", "error", "-select_streams", "v", "-show_entries",
                                   "packet=pts,dts", "-of", "csv=p=0", path});
    int n = 0;
    for (const QByteArray& line : r.out.split('\n')) {
        const QList<QByteArray> f = line.trimmed().split(',');
        n += f.size() == 2 && f[0] != "N/A" && f[1] != "N/A" &&
             f[0].toLongLong() < f[1].toLongLong();
    }
    return n;
}

// The pictures a player shows, in order: every one decoded.
QStringList shownPictures(const QString& path)
{
    return frameHashes({"-i", path, "-map", "0:v:0"});
}

// The pictures of [start, start + length) of `path` (seconds), decoded exactly.
QStringList picturesBetween(const QString& path, double start, double length)
{
    return frameHashes({"-ss", QString::number(start), "-i", path, "-t", QString::number(length),
                        "-map", "0:v:0"});
}

// Where a data row's output and ffmpeg's copy of the same go, in the scratch folder:
// <prefix><row>.<ext> and <prefix><row>_ffmpeg.<ext>.
QPair<QString, QString> rowOutputs(const QString& prefix, const QString& ext)
{
    const QString tag = QString(QTest::currentDataTag()).replace(QRegularExpression("\\W+"), "_");
    const QString base = TestMedia::scratchDir("copy") + "/" + prefix + tag;
    return {base + "." + ext, base + "_ffmpeg." + ext};
}

// ffmpeg's own copy of `source` into `peer`: `options` before the input (a seek), `maps` (and any
// other output option) after it.
bool ffmpegCopy(const QString& source, const QString& format, const QString& peer,
                const QStringList& maps = {}, const QStringList& options = {})
{
    return TestMedia::run("ffmpeg", QStringList{"-nostdin", "-v", "error", "-y"} + options +
                                        QStringList{"-i", source} + maps +
                                        QStringList{"-c", "copy", "-f", format, peer})
               .exitCode == 0;
}

// Runs a lossless job over [start, start + length) µs of the source (0: to the end):
// 1 completed, 0 stopped (reason in *error).
int copyRange(const QString& src, const QString& out, const QString& format, void* cfg,
              quint64 start, quint64 length, QString* error)
{
    const JobEnd end = runJobToEnd(true, src, out, format, cfg, start, length);
    if (!end.completed)
        *error = end.error;
    return end.completed ? 1 : 0;
}

// The program stream whose last video packet lost its times (the header says it has none).
QString damagedEndSource()
{
    QFile f(programStreamWithBPictures());
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    QByteArray bytes = f.readAll();
    for (int at = bytes.size(); (at = bytes.lastIndexOf(QByteArray("\0\0\1\xe0", 4), at - 1)) >= 0;)
        if (at + 8 < bytes.size() && (quint8(bytes[at + 7]) & 0xC0)) {
            bytes[at + 7] = char(quint8(bytes[at + 7]) & 0x3F);
            return TestMedia::placeFile(TestMedia::scratchDir("copy") + "/damaged_end.mpg", bytes);
        }
    return QString();
}

// Video packets without a presentation time.
int packetsWithoutTime(const QString& path)
{
    const auto r =
        TestMedia::run("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries",
                                   "packet=pts", "-of", "csv=p=0", path});
    return r.out.count("N/A");
}

// The times of the decoded pictures, in the order they come out.
QList<double> pictureTimes(const QString& path)
{
    const auto r =
        TestMedia::run("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries",
                                   "frame=best_effort_timestamp_time", "-of", "csv=p=0", path});
    QList<double> times;
    for (const QByteArray& line : r.out.split('\n'))
        if (!line.trimmed().isEmpty())
            times << line.split(',').value(0).trimmed().toDouble();
    return times;
}

} // namespace

class CopyTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { wyc_global_init(1, 1); }

    // The copy keeps every packet ffmpeg's copy keeps and hides what it hides: the same
    // pictures are shown, the output is as long, and it decodes without an error.
    void copiesAsFfmpegCopies_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("ext");
        QTest::newRow("edit list, mov to mp4") << editListSource("mov") << "mp4"
                                               << "mp4";
        QTest::newRow("edit list, mov to mov") << editListSource("mov") << "mov"
                                               << "mov";
        QTest::newRow("edit list, mp4 to mp4") << editListSource("mp4") << "mp4"
                                               << "mp4";
        QTest::newRow("edit list, mov to matroska") << editListSource("mov") << "matroska"
                                                    << "mkv";
        QTest::newRow("shifted later, mov to mp4") << shiftedSource("0.3") << "mp4"
                                                   << "mp4";
        QTest::newRow("shifted earlier, mov to mp4") << shiftedSource("-0.4") << "mp4"
                                                     << "mp4";
        QTest::newRow("pts before dts, mov to mp4") << ptsBeforeDtsSource() << "mp4"
                                                    << "mp4";
        QTest::newRow("pts before dts, mov to matroska") << ptsBeforeDtsSource() << "matroska"
                                                         << "mkv";
    }
    void copiesAsFfmpegCopies()
    {
        QFETCH(QString, source);
        QFETCH(QString, format);
        QFETCH(QString, ext);
        QVERIFY(!source.isEmpty());
        const auto [out, peer] = rowOutputs("", ext);
        QVERIFY(ffmpegCopy(source, format, peer, {"-map", "0:v", "-map", "0:a"}));
        if (source.contains("pts_before_dts"))
            QVERIFY(ptsBeforeDts(source) > 0); // the fault is in the fixture

        QString error;
        QVERIFY2(copyRange(source, out, format, nullptr, 0, 0, &error) == 1, qPrintable(error));

        const QStringList shown = shownPictures(out);
        const QStringList expected = shownPictures(peer);
        QVERIFY(!expected.isEmpty());
        QCOMPARE(shown.size(), expected.size());
        QCOMPARE(shown, expected);
        QCOMPARE(TestMedia::packetHashes(out, "v"), TestMedia::packetHashes(peer, "v"));
        QCOMPARE(TestMedia::packetHashes(out, "a"), TestMedia::packetHashes(peer, "a"));
        const double length = durationSeconds(out);
        QVERIFY2(
            qAbs(length - durationSeconds(peer)) <= 0.04,
            qPrintable(QString("%1 s, ffmpeg's copy %2 s").arg(length).arg(durationSeconds(peer))));
        QCOMPARE(ptsBeforeDts(out), 0);
    }

    // A range copy keeps the pictures from the key frame before the start, which the
    // pictures up to the start need; where the container has edit lists it shows the range
    // from its start, elsewhere from the key frame on. It ends by decoding time as ffmpeg's
    // copy with -t does, so every picture shown before the end is kept although B-pictures
    // are decoded after the reference shown behind them. Compared with that copy: the same
    // pictures, the same length.
    void rangeCopiesAsFfmpegCopies_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("ext");
        QTest::addColumn<double>("keyFrame"); // where the output starts without an edit list
        QTest::newRow("h264, mp4") << h264Source() << "mp4"
                                   << "mp4" << -1.0;
        QTest::newRow("hevc, mp4") << hevcSource() << "mp4"
                                   << "mp4" << -1.0;
        QTest::newRow("hevc edit list source, mov") << editListSource("mov") << "mov"
                                                    << "mov" << -1.0;
        QTest::newRow("h264, matroska") << h264Source() << "matroska"
                                        << "mkv" << 0.0;
        QTest::newRow("hevc, matroska") << hevcSource() << "matroska"
                                        << "mkv" << 0.0;
    }
    void rangeCopiesAsFfmpegCopies()
    {
        QFETCH(QString, source);
        QFETCH(QString, format);
        QFETCH(QString, ext);
        QFETCH(double, keyFrame);
        QVERIFY(!source.isEmpty());
        const auto [out, peer] = rowOutputs("range_", ext);
        QVERIFY(ffmpegCopy(source, format, peer, {"-t", "0.8", "-map", "0:v", "-map", "0:a"},
                           {"-ss", "1"}));
        QString error;
        QVERIFY2(copyRange(source, out, format, nullptr, 1000000, 800000, &error) == 1,
                 qPrintable(error));

        // Every picture of the range, in order, none missing before the end.
        const double from = keyFrame >= 0 ? keyFrame : 1.0;
        const QStringList expected = picturesBetween(source, from, 1.8 - from);
        QCOMPARE(expected.size(), int((1.8 - from) * 25 + 0.5));
        const QStringList shown = shownPictures(out);
        QVERIFY2(shown.size() >= expected.size(),
                 qPrintable(QString("%1 of %2 pictures").arg(shown.size()).arg(expected.size())));
        QCOMPARE(shown.mid(0, expected.size()), expected);
        QCOMPARE(shown, shownPictures(peer));
        QCOMPARE(TestMedia::packetHashes(out, "v"), TestMedia::packetHashes(peer, "v"));
        const double length = durationSeconds(out);
        QVERIFY2(
            qAbs(length - durationSeconds(peer)) <= 0.04,
            qPrintable(QString("%1 s, ffmpeg's copy %2 s").arg(length).arg(durationSeconds(peer))));
    }

    // A range copy starts at the key frame before the range start. Matroska cannot hide
    // the pictures before the start, as ffmpeg's copy cannot: the output starts early, and the
    // job says how much earlier. MOV hides them behind an edit list and says nothing.
    void rangeStartingBeforeItsStartSaysSo_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("ext");
        QTest::addColumn<double>("start");
        QTest::addColumn<QString>("notice"); // empty: none
        auto clip = [](const QString& name, const QString& gop) {
            return TestMedia::fixture(
                name, {"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=30:duration=6", "-f",
                       "lavfi", "-i", "sine=duration=6", "-c:v", "libx264", "-preset", "ultrafast",
                       "-g", gop, "-sc_threshold", "0", "-c:a", "pcm_s16le"});
        };
        // Sound without priming: the key frames lie at 0 s (and every 0.5 s) exactly.
        const QString once = clip("copy_one_key_pcm.mkv", "1000");
        const QString often = clip("copy_key_each_half_second_pcm.mkv", "15");
        const QString said = "the output starts %1 s before the trim, at the key frame before "
                             "it (a lossless copy starts at a key frame)";
        QTest::newRow("one key frame, matroska") << once << "matroska"
                                                 << "mkv" << 1.5 << said.arg("1.5");
        QTest::newRow("key frame each 0.5 s, matroska") << often << "matroska"
                                                        << "mkv" << 1.75 << said.arg("0.25");
        QTest::newRow("range from a key frame, matroska") << often << "matroska"
                                                          << "mkv" << 1.5 << QString();
        QTest::newRow("one key frame, mov") << once << "mov"
                                            << "mov" << 1.5 << QString();
    }
    void rangeStartingBeforeItsStartSaysSo()
    {
        QFETCH(QString, source);
        QFETCH(QString, format);
        QFETCH(QString, ext);
        QFETCH(double, start);
        QFETCH(QString, notice);
        QVERIFY(!source.isEmpty());
        const auto [out, peer] = rowOutputs("early_", ext);
        const double length = 4.49 - start;
        void* job = wyc_conv_create_lossless(-1);
        QCOMPARE(wyc_conv_open(job, source.toUtf8().constData(), out.toUtf8().constData(),
                               format.toUtf8().constData(), nullptr),
                 1);
        QCOMPARE(wyc_conv_set_range(job, quint64(start * 1e6), quint64(length * 1e6)), 1);
        QCOMPARE(wyc_conv_start(job), 1);
        QTRY_VERIFY_WITH_TIMEOUT(wyc_conv_is_completed(job) || wyc_conv_is_stopped(job), 240000);
        QVERIFY2(wyc_conv_is_completed(job), wyc_conv_get_error(job));
        QCOMPARE(QString::fromUtf8(wyc_conv_get_notice(job)), notice);
        wyc_conv_close(job);
        wyc_conv_destroy(job);
        // As long as ffmpeg's copy of the same range; the early start shows as length.
        QVERIFY(ffmpegCopy(source, format, peer,
                           {"-t", QString::number(length), "-map", "0:v", "-map", "0:a"},
                           {"-ss", QString::number(start)}));
        const double got = durationSeconds(out), ffmpeg = durationSeconds(peer);
        QVERIFY2(qAbs(got - ffmpeg) <= 0.05,
                 qPrintable(QString("%1 s, ffmpeg's copy %2 s").arg(got).arg(ffmpeg)));
        const double lead = notice.isEmpty() ? 0 : notice.section(' ', 3, 3).toDouble();
        QVERIFY2(qAbs(got - (length + lead)) < 0.1,
                 qPrintable(QString("%1 s for %2 s asked").arg(got).arg(length)));
    }

    // A container whose pixel aspect differs from the one in the pictures (a phone's H.263
    // 3GP, an H.264 MP4 re-tagged by a bitstream edit): the copy keeps the container's,
    // as ffmpeg's copy does, where the muxer once refused the two values.
    void aspectMismatchCopies_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("ext");
        const QString h264 = TestMedia::fixture(
            "copy_sar_square.mp4", {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=1",
                                    "-c:v", "libx264", "-preset", "ultrafast", "-vf", "setsar=1"});
        // The pictures say 2:1, the container 4:3.
        const QString mp4 = TestMedia::fixture(
            "copy_sar_mismatch.mp4", {"-i", h264, "-c", "copy", "-bsf:v",
                                      "h264_metadata=sample_aspect_ratio=2/1", "-aspect", "16:9"});
        const QString h263 = TestMedia::fixture(
            "copy_sar_h263.3gp",
            {"-f", "lavfi", "-i", "testsrc2=size=176x144:rate=15:duration=1", "-c:v", "h263"});
        // The pictures say 12:11, the container 16:11.
        const QString phone = TestMedia::fixture("copy_sar_mismatch.3gp",
                                                 {"-i", h263, "-c", "copy", "-aspect", "16:9"});
        QTest::newRow("h264 mp4 to mp4") << mp4 << "mp4"
                                         << "mp4";
        QTest::newRow("h264 mp4 to matroska") << mp4 << "matroska"
                                              << "mkv";
        QTest::newRow("h263 3gp to 3gp") << phone << "3gp"
                                         << "3gp";
        QTest::newRow("h263 3gp to mov") << phone << "mov"
                                         << "mov";
    }
    void aspectMismatchCopies()
    {
        QFETCH(QString, source);
        QFETCH(QString, format);
        QFETCH(QString, ext);
        QVERIFY(!source.isEmpty());
        const auto [out, peer] = rowOutputs("sar_", ext);
        QVERIFY(ffmpegCopy(source, format, peer));
        const QString expected =
            probeStreams(peer, "video")[0].toObject().value("sample_aspect_ratio").toString();
        // The fault is in the fixture: the pictures disagree with the container.
        QVERIFY(expected == "4:3" || expected == "16:11");

        QString error;
        QVERIFY2(copyRange(source, out, format, nullptr, 0, 0, &error) == 1, qPrintable(error));
        const QJsonObject v = probeStreams(out, "video")[0].toObject();
        QCOMPARE(v.value("sample_aspect_ratio").toString(), expected);
        QCOMPARE(v.value("display_aspect_ratio").toString(), QString("16:9"));
        QCOMPARE(TestMedia::packetHashes(out, "v"), TestMedia::packetHashes(peer, "v"));
    }

    // A bare H.264 stream has no time stamps: the copy times its pictures by their
    // durations, as ffmpeg's copy does, into a bare stream or a container. A range from
    // inside it cannot find its key frame by time (ffmpeg's copy of one is empty): refused,
    // with the reason.
    void bareStreamCopies_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("ext");
        QTest::newRow("to h264") << "h264"
                                 << "h264";
        QTest::newRow("to mp4") << "mp4"
                                << "mp4";
        QTest::newRow("to matroska") << "matroska"
                                     << "mkv";
    }
    void bareStreamCopies()
    {
        QFETCH(QString, format);
        QFETCH(QString, ext);
        const QString bare = TestMedia::fixture(
            "copy_bare.h264", {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=2",
                               "-c:v", "libx264", "-preset", "ultrafast", "-g", "25"});
        QVERIFY(!bare.isEmpty());
        const auto [out, peer] = rowOutputs("bare_", ext);
        QVERIFY(ffmpegCopy(bare, format, peer));
        QString error;
        QVERIFY2(copyRange(bare, out, format, nullptr, 0, 0, &error) == 1, qPrintable(error));
        QCOMPARE(TestMedia::packetHashes(out, "v"), TestMedia::packetHashes(peer, "v"));
        const QStringList shown = shownPictures(out);
        QCOMPARE(shown.size(), 50);
        QCOMPARE(shown, shownPictures(bare));
        if (format != "h264")
            QVERIFY2(qAbs(durationSeconds(out) - durationSeconds(peer)) <= 0.04,
                     qPrintable(QString("%1 s, ffmpeg's copy %2 s")
                                    .arg(durationSeconds(out))
                                    .arg(durationSeconds(peer))));

        QCOMPARE(copyRange(bare, out, format, nullptr, 1000000, 0, &error), 0);
        QVERIFY2(error.contains("time stamps"), qPrintable(error));
    }

    // Pictures without a presentation time, which Matroska refuses (ffmpeg's copy fails) and
    // a transport stream too: a bare stream whose pictures are reordered, a program stream
    // whose packets give times only to the pictures they begin with, one whose last picture
    // lost its times. Each picture is shown when its order says, as ffmpeg's copy shows them
    // where it reads on for the times (-fflags +genpts): every packet is kept, every picture
    // decoded in order at its time.
    void picturesWithoutTimesCopy_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("ext");
        QTest::addColumn<bool>("byFfmpeg"); // ffmpeg's copy with -fflags +genpts is the model
        const QString picture = "testsrc2=size=320x240:rate=25:duration=2";
        const QString h264 = TestMedia::fixture(
            "copy_bare_b.h264", {"-f", "lavfi", "-i", picture, "-c:v", "libx264", "-preset",
                                 "ultrafast", "-bf", "3", "-g", "25", "-pix_fmt", "yuv420p"});
        const QString hevc =
            TestMedia::fixture("copy_bare_b.hevc", {"-f", "lavfi", "-i", picture, "-c:v", "libx265",
                                                    "-preset", "ultrafast", "-x265-params",
                                                    "bframes=3:keyint=25:log-level=error"});
        QTest::newRow("bare h264, matroska") << h264 << "matroska"
                                             << "mkv" << false;
        QTest::newRow("bare h264, mpegts") << h264 << "mpegts"
                                           << "ts" << false;
        QTest::newRow("bare h264, mp4") << h264 << "mp4"
                                        << "mp4" << false;
        QTest::newRow("bare hevc, matroska") << hevc << "matroska"
                                             << "mkv" << false;
        QTest::newRow("program stream, matroska") << programStreamWithBPictures() << "matroska"
                                                  << "mkv" << true;
        QTest::newRow("program stream, mp4") << programStreamWithBPictures() << "mp4"
                                             << "mp4" << true;
        QTest::newRow("damaged end, matroska") << damagedEndSource() << "matroska"
                                               << "mkv" << true;
    }
    void picturesWithoutTimesCopy()
    {
        QFETCH(QString, source);
        QFETCH(QString, format);
        QFETCH(QString, ext);
        QFETCH(bool, byFfmpeg);
        QVERIFY(!source.isEmpty());
        QVERIFY(packetsWithoutTime(source) > 0); // the fault is in the fixture
        const auto [out, peer] = rowOutputs("untimed_", ext);
        QString error;
        QVERIFY2(copyRange(source, out, format, nullptr, 0, 0, &error) == 1, qPrintable(error));
        QCOMPARE(packetsWithoutTime(out), 0);
        // A bare stream's pictures are stored in the container's own way: as many.
        QCOMPARE(TestMedia::packetHashes(out, "v").size(),
                 TestMedia::packetHashes(source, "v").size());
        QCOMPARE(TestMedia::packetHashes(out, "a"), TestMedia::packetHashes(source, "a"));
        const QStringList shown = shownPictures(out);
        QCOMPARE(shown.size(), shownPictures(source).size());
        QCOMPARE(shown, shownPictures(source));
        // One picture after the other, a frame apart.
        const QList<double> times = pictureTimes(out);
        QCOMPARE(times.size(), shown.size());
        for (int i = 1; i < times.size(); ++i)
            QVERIFY2(qAbs(times[i] - times[i - 1] - 0.04) < 0.002,
                     qPrintable(QString("picture %1 at %2 s, the one before at %3 s")
                                    .arg(i)
                                    .arg(times[i])
                                    .arg(times[i - 1])));
        if (byFfmpeg) {
            QVERIFY(ffmpegCopy(source, format, peer, {"-map", "0:v", "-map", "0:a"},
                               {"-fflags", "+genpts"}));
            QCOMPARE(shown, shownPictures(peer));
            QVERIFY2(qAbs(durationSeconds(out) - durationSeconds(peer)) <= 0.04,
                     qPrintable(QString("%1 s, ffmpeg's copy %2 s")
                                    .arg(durationSeconds(out))
                                    .arg(durationSeconds(peer))));
        } else {
            QVERIFY2(qAbs(durationSeconds(out) - 2.0) <= 0.04,
                     qPrintable(QString("%1 s of 2 s").arg(durationSeconds(out))));
        }
    }

    // A range of a program stream whose P-pictures have no presentation time keeps every
    // picture from its start (or, without edit lists, from the key frame before it) up to
    // its end, as ffmpeg's copy does where it reads on for the times (-fflags +genpts); it
    // once cut such a picture by its decoding time.
    void rangeOfPicturesWithoutTimes_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("ext");
        QTest::addColumn<bool>("fromKeyFrame");
        QTest::newRow("mp4") << "mp4"
                             << "mp4" << false;
        QTest::newRow("matroska") << "matroska"
                                  << "mkv" << true;
        QTest::newRow("mpegts") << "mpegts"
                                << "ts" << true;
    }
    void rangeOfPicturesWithoutTimes()
    {
        QFETCH(QString, format);
        QFETCH(QString, ext);
        QFETCH(bool, fromKeyFrame);
        const QString source = programStreamWithBPictures();
        QVERIFY(packetsWithoutTime(source) > 0);
        const auto [out, peer] = rowOutputs("untimed_range_", ext);
        QString error;
        QVERIFY2(copyRange(source, out, format, nullptr, 1500000, 3000000, &error) == 1,
                 qPrintable(error));
        // Without the sound: ffmpeg's copy cuts its first frame, which then does not decode.
        QVERIFY(ffmpegCopy(source, format, peer, {"-t", "3", "-map", "0:v"},
                           {"-fflags", "+genpts", "-ss", "1.5"}));

        // The source's pictures in [1.5 s, 4.5 s) of its timeline, 25 a second from its first.
        const QStringList all = shownPictures(source);
        const double origin =
            probe(source).value("format").toObject().value("start_time").toString().toDouble();
        const double first =
            probeStreams(source, "video")[0].toObject().value("start_time").toString().toDouble();
        int from = int(std::ceil((origin + 1.5 - first) * 25 - 1e-3));
        const int until = int(std::ceil((origin + 4.5 - first) * 25 - 1e-3));
        if (fromKeyFrame)
            from -= from % 12;
        const QStringList shown = shownPictures(out);
        QVERIFY2(shown.size() >= until - from,
                 qPrintable(QString("%1 of %2 pictures").arg(shown.size()).arg(until - from)));
        QCOMPARE(shown.mid(0, until - from), all.mid(from, until - from));
        QCOMPARE(shown, shownPictures(peer));
    }

    // Codecs Matroska has no name of its own for, which it stores under its generic picture
    // and sound entries with their RIFF tag: each copies as ffmpeg's copy writes it, and
    // reads back and decodes the same. WebM has no such entries: it still refuses them.
    void genericCodecsCopyIntoMatroska_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("codec");
        const QStringList tone{"-f", "lavfi", "-i", "sine=duration=2"};
        QTest::newRow("h263") << TestMedia::fixture("copy_generic_h263.3gp",
                                                    {"-f", "lavfi", "-i",
                                                     "testsrc2=size=176x144:rate=15:duration=2",
                                                     "-c:v", "h263"})
                              << "h263";
        QTest::newRow("png") << TestMedia::fixture("copy_generic_png.mov",
                                                   {"-f", "lavfi", "-i",
                                                    "testsrc2=size=96x64:rate=5:duration=2", "-c:v",
                                                    "png"})
                             << "png";
        QTest::newRow("adpcm_ima_wav")
            << TestMedia::fixture("copy_generic_ima.wav",
                                  tone + QStringList{"-c:a", "adpcm_ima_wav"})
            << "adpcm_ima_wav";
        QTest::newRow("wmav2") << TestMedia::fixture("copy_generic_wmav2.wma",
                                                     tone + QStringList{"-c:a", "wmav2"})
                               << "wmav2";
        QTest::newRow("speex") << TestMedia::fixture("copy_generic_speex.ogg",
                                                     {"-f", "lavfi", "-i",
                                                      "sine=sample_rate=16000:duration=2", "-c:a",
                                                      "libspeex"})
                               << "speex";
    }
    void genericCodecsCopyIntoMatroska()
    {
        QFETCH(QString, source);
        QFETCH(QString, codec);
        QVERIFY(!source.isEmpty());
        const bool video = !probeStreams(source, "video").isEmpty();
        const QString kind = video ? "v" : "a";
        const auto [out, peer] = rowOutputs("generic_", "mkv");
        QVERIFY(ffmpegCopy(source, "matroska", peer));
        QString error;
        QVERIFY2(copyRange(source, out, "matroska", nullptr, 0, 0, &error) == 1, qPrintable(error));
        const QJsonArray streams = probeStreams(out, video ? "video" : "audio");
        QCOMPARE(streams.size(), 1);
        QCOMPARE(streams[0].toObject().value("codec_name").toString(), codec);
        QCOMPARE(streams[0].toObject().value("codec_tag_string").toString(),
                 probeStreams(peer, video ? "video" : "audio")[0]
                     .toObject()
                     .value("codec_tag_string")
                     .toString());
        QCOMPARE(TestMedia::packetHashes(out, kind), TestMedia::packetHashes(source, kind));
        QCOMPARE(TestMedia::packetHashes(out, kind), TestMedia::packetHashes(peer, kind));
        const QStringList decoded = frameHashes({"-i", out, "-map", "0"});
        QVERIFY(!decoded.isEmpty()); // and without an error
        QCOMPARE(decoded, frameHashes({"-i", peer, "-map", "0"}));
        QVERIFY2(qAbs(durationSeconds(out) - durationSeconds(peer)) <= 0.04,
                 qPrintable(QString("%1 s, ffmpeg's copy %2 s")
                                .arg(durationSeconds(out))
                                .arg(durationSeconds(peer))));

        const QString webm = TestMedia::scratchDir("copy") + "/generic_" + codec + ".webm";
        QCOMPARE(copyRange(source, webm, "webm", nullptr, 0, 0, &error), 0);
        QVERIFY2(error.contains("cannot hold " + codec), qPrintable(error));
    }

    // A track in a codec nothing knows cannot go into any container: the copy leaves it
    // out and keeps the others, where it once failed to start.
    void unknownTrackIsLeftOut()
    {
        const QString two = TestMedia::fixture(
            "copy_two_sounds.mov",
            {"-f",      "lavfi",     "-i",   "testsrc2=size=160x120:rate=25:duration=2",
             "-f",      "lavfi",     "-i",   "sine=duration=2",
             "-f",      "lavfi",     "-i",   "sine=frequency=880:duration=2",
             "-map",    "0",         "-map", "1",
             "-map",    "2",         "-c:v", "libx264",
             "-preset", "ultrafast", "-c:a", "aac"});
        QFile f(two);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QByteArray bytes = f.readAll();
        // The first sound's sample entry and its decoder description renamed.
        const int entry = bytes.indexOf("mp4a");
        const int esds = bytes.indexOf("esds", entry);
        QVERIFY(entry > 0 && esds > entry);
        bytes.replace(entry, 4, "qzx1");
        bytes.replace(esds, 4, "qzxd");
        const QString src =
            TestMedia::placeFile(TestMedia::scratchDir("copy") + "/unknown_sound.mov", bytes);
        QCOMPARE(probeStreams(src, "audio").size(), 2);
        QVERIFY(!probeStreams(src, "audio")[0].toObject().contains("codec_name"));

        void* cfg = wyc_cfg_create();
        wyc_cfg_set_audio_track_mask(cfg, 0x3);
        const QString out = TestMedia::scratchDir("copy") + "/unknown_left_out.mp4";
        QString error;
        const int r = copyRange(src, out, "mp4", cfg, 0, 0, &error);
        wyc_cfg_release(cfg);
        QVERIFY2(r == 1, qPrintable(error));
        const QJsonArray sound = probeStreams(out, "audio");
        QCOMPARE(sound.size(), 1);
        QCOMPARE(sound[0].toObject().value("codec_name").toString(), QString("aac"));
        QCOMPARE(frameHashes({"-i", out, "-map", "0:a", "-c", "copy"}),
                 frameHashes({"-i", two, "-map", "0:a:1", "-c", "copy"}));
        QCOMPARE(shownPictures(out).size(), 50);
    }
};

QTEST_GUILESS_MAIN(CopyTest)
#include "tst_copy.moc"
