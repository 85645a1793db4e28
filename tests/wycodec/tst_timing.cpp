// Conversions and lossless copies of sources whose times are sparse (MPEG program streams
// that time only some of their pictures) and of ranges that hold no sound, checked on
// pictures that carry their own number and compared with ffmpeg's command line.
#include <QtTest>

#include <cmath>

#include "ConvJobRun.h"
#include "TestMedia.h"
#include "WycFixtures.h"
#include "wycodec.h"

using namespace WycFixtures;

namespace
{

// ffmpeg arguments of 6 s of 320x240 pictures at 25 fps, each with its number drawn in
// binary along its top (TestMedia::frameIndexBoxes), and a tone.
QStringList numberedSource(int seconds = 6)
{
    const QString d = QString::number(seconds);
    return {"-f",  "lavfi",
            "-i",  "testsrc2=size=320x240:rate=25:duration=" + d,
            "-f",  "lavfi",
            "-i",  "sine=duration=" + d,
            "-vf", TestMedia::frameIndexBoxes(16)};
}

// H.264 with B-pictures at a low bit rate in an MPEG program stream: a packet holds several
// pictures and times only the first that begins in it, so most pictures have no time at all.
QString h264ProgramStream()
{
    return TestMedia::fixture("timing_h264_ps.mpg",
                              numberedSource() + QStringList{"-c:v", "libx264", "-b:v", "150k",
                                                             "-g", "25", "-c:a", "mp2", "-f",
                                                             "mpeg"});
}

// MPEG-2 with three B-pictures in small packets: key frames and other reference pictures
// often begin no packet, and have a decoding time but no presentation time.
QString mpeg2ProgramStream()
{
    return TestMedia::fixture("timing_mpeg2_ps.mpg",
                              numberedSource() + QStringList{"-c:v", "mpeg2video", "-bf", "3", "-g",
                                                             "15", "-c:a", "mp2", "-f", "mpeg",
                                                             "-packet_size", "512"});
}

// The numbers of the pictures ffmpeg decodes from `path`, in the order shown.
QList<int> pictureNumbers(const QString& path)
{
    const auto r = TestMedia::run("ffmpeg", {"-nostdin", "-v", "error", "-i", path, "-map", "0:v:0",
                                             "-vf", "crop=128:16:0:0,scale=8:1:flags=area", "-f",
                                             "rawvideo", "-pix_fmt", "gray", "-"});
    QList<int> numbers;
    for (int at = 0; at + 8 <= r.out.size(); at += 8) {
        int n = 0;
        for (int bit = 0; bit < 8; ++bit)
            n |= quint8(r.out[at + bit]) > 128 ? 1 << bit : 0;
        numbers << n;
    }
    return numbers;
}

QList<int> numbersFrom(int first, int count)
{
    QList<int> n;
    for (int i = 0; i < count; ++i)
        n << first + i;
    return n;
}

// Video packets of `path` with no presentation time, and all of them.
QPair<int, int> untimedPackets(const QString& path)
{
    const auto r =
        TestMedia::run("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries",
                                   "packet=pts", "-of", "csv=p=0", path});
    return {int(r.out.count("N/A")), int(r.out.count('\n'))};
}

// The number of the picture nearest `seconds` into the source's timeline (from its start), or
// with `from`, of the first one shown from then on; 25 a second from the first.
int pictureAt(const QString& source, double seconds, bool from = false)
{
    const double origin =
        probe(source).value("format").toObject().value("start_time").toString().toDouble();
    const auto r = TestMedia::run("ffprobe", {"-v", "error", "-select_streams", "v:0",
                                              "-read_intervals", "%+#1", "-show_entries",
                                              "packet=pts_time", "-of", "csv=p=0", source});
    const double first = r.out.trimmed().split('\n').value(0).split(',').value(0).toDouble();
    const double n = (origin + seconds - first) * 25;
    return int(from ? std::ceil(n - 1e-3) : std::lround(n));
}

JobEnd runJob(bool lossless, const QString& src, const QString& out, const QString& format,
              quint64 start = 0, quint64 length = 0)
{
    return runJobToEnd(lossless, src, out, format, nullptr, start, length);
}

QString outPath(const QString& name)
{
    return TestMedia::scratchDir("timing") + "/" + name;
}

// The row's name made a file name.
QString rowName()
{
    return QString(QTest::currentDataTag()).replace(QRegularExpression("\\W+"), "_");
}

// Rows of the containers a copy goes into: format and extension.
void addContainers(bool withProgramStream)
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("ext");
    QStringList rows{"matroska", "mkv", "mpegts", "ts", "mp4", "mp4"};
    if (withProgramStream)
        rows << "mpeg"
             << "mpg";
    for (int i = 0; i + 1 < rows.size(); i += 2)
        QTest::newRow(qPrintable(rows[i])) << rows[i] << rows[i + 1];
}

bool ffmpegRun(const QStringList& args)
{
    return TestMedia::run("ffmpeg", QStringList{"-nostdin", "-v", "error", "-y"} + args).exitCode ==
           0;
}

} // namespace

class TimingTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { wyc_global_init(1, 1); }

    // Most pictures of an H.264 program stream have no time: each follows the one before,
    // and is shown in its turn. The copy keeps all 150 into every container, as ffmpeg's
    // copy into a transport stream does, where it once kept 20 and said it was done.
    void h264ProgramStreamCopiesWhole_data() { addContainers(true); }
    void h264ProgramStreamCopiesWhole()
    {
        QFETCH(QString, format);
        QFETCH(QString, ext);
        const QString source = h264ProgramStream();
        QVERIFY(!source.isEmpty());
        const auto [untimed, all] = untimedPackets(source);
        QVERIFY2(untimed * 2 > all, qPrintable(QString("%1 of %2 untimed").arg(untimed).arg(all)));
        QCOMPARE(pictureNumbers(source), numbersFrom(0, 150));
        const QString peer = outPath("h264_ps_ffmpeg.ts");
        QVERIFY(ffmpegRun({"-i", source, "-map", "0", "-c", "copy", peer}));
        QCOMPARE(pictureNumbers(peer), numbersFrom(0, 150));

        const QString out = outPath("h264_ps." + ext);
        const JobEnd end = runJob(true, source, out, format);
        QVERIFY2(end.completed, qPrintable(end.error));
        QCOMPARE(pictureNumbers(out), numbersFrom(0, 150));
        QCOMPARE(TestMedia::packetHashes(out, "a"), TestMedia::packetHashes(peer, "a"));
    }

    // A range of it starts with the key frame before its start (or, where the container
    // has edit lists, shows the range from its start) and keeps every picture on.
    void h264ProgramStreamRange_data() { addContainers(false); }
    void h264ProgramStreamRange()
    {
        QFETCH(QString, format);
        QFETCH(QString, ext);
        const QString source = h264ProgramStream();
        QVERIFY(!source.isEmpty());
        const QString out = outPath("h264_ps_range." + ext);
        const JobEnd end = runJob(true, source, out, format, 1500000, 3000000);
        QVERIFY2(end.completed, qPrintable(end.error));
        const QList<int> shown = pictureNumbers(out);
        QVERIFY(!shown.isEmpty());
        // Key frames every 25 pictures; with an edit list the first picture from 1.5 s on.
        const int first = format == "mp4" ? pictureAt(source, 1.5, true) : 25;
        const int until = pictureAt(source, 4.5, true);
        QVERIFY2(shown.size() >= until - first,
                 qPrintable(QString("%1 of %2 pictures").arg(shown.size()).arg(until - first)));
        QCOMPARE(shown.mid(0, until - first), numbersFrom(first, until - first));
    }

    // A picture the copy cannot time (the first of a transport stream lost its times, and
    // nothing comes before it to follow) is not left out of a copy that says it is done:
    // the copy fails with the reason. (ffmpeg's copy puts it at 0, before the others.)
    void untimedPictureFailsTheCopy()
    {
        const QString ts = TestMedia::fixture(
            "timing_h264.ts", numberedSource(2) + QStringList{"-map", "0:v", "-c:v", "libx264",
                                                              "-preset", "ultrafast", "-g", "25"});
        QFile f(ts);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QByteArray bytes = f.readAll();
        // The first video packet header's times taken out.
        const int at = bytes.indexOf(QByteArray("\0\0\1\xe0", 4));
        QVERIFY(at > 0 && at + 8 < bytes.size() && (quint8(bytes[at + 7]) & 0xC0));
        bytes[at + 7] = char(quint8(bytes[at + 7]) & 0x3F);
        const QString source = TestMedia::placeFile(outPath("first_untimed.ts"), bytes);
        QCOMPARE(untimedPackets(source).first, 1);
        QCOMPARE(pictureNumbers(source).size(), 50);

        const JobEnd end = runJob(true, source, outPath("first_untimed.mkv"), "matroska");
        QVERIFY(!end.completed);
        QVERIFY2(end.error.contains("1 of 50 pictures have no time stamp"), qPrintable(end.error));
        QVERIFY(!QFileInfo::exists(outPath("first_untimed.mkv")));
    }

    // A range of a program stream whose key frames have no presentation time starts with
    // the picture at its start, converted or copied; it once started with the key
    // frame after it, whose decoding time came before the start (as ffmpeg's conversion
    // with -ss does).
    void rangeStartsAtItsPicture_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<double>("start");
        for (const double start : {1.0, 1.5, 2.0}) {
            QTest::addRow("converted from %.1f s", start) << QString() << start;
            QTest::addRow("copied into mp4 from %.1f s", start) << QString("mp4") << start;
            QTest::addRow("copied into matroska from %.1f s", start)
                << QString("matroska") << start;
        }
    }
    void rangeStartsAtItsPicture()
    {
        QFETCH(QString, format);
        QFETCH(double, start);
        const QString source = mpeg2ProgramStream();
        QVERIFY(!source.isEmpty());
        QVERIFY(untimedPackets(source).first > 0);
        const bool lossless = !format.isEmpty();
        const QString out = outPath(rowName() + (format == "matroska" ? ".mkv" : ".mp4"));
        const JobEnd end =
            runJob(lossless, source, out, lossless ? format : "mp4", quint64(start * 1e6), 3000000);
        QVERIFY2(end.completed, qPrintable(end.error));
        const QList<int> shown = pictureNumbers(out);
        // The picture nearest the start; a copy's edit list shows the first one from the
        // start on; without edit lists a copy shows every picture from a key frame before.
        int first = pictureAt(source, start, lossless);
        QVERIFY(!shown.isEmpty());
        if (format == "matroska") {
            QVERIFY2(shown[0] <= first,
                     qPrintable(QString("from %1 for %2").arg(shown[0]).arg(first)));
            first = shown[0];
        }
        const int count = pictureAt(source, start + 2.5) - first;
        QVERIFY(shown.size() >= count);
        QCOMPARE(shown.mid(0, count), numbersFrom(first, count));
    }

    // A range that ends before the sound begins, or starts after it ended, has its pictures
    // converted and copied; the job says there is no sound in the range, not that the source
    // has none. (ffmpeg converts the same pictures, and writes a sound track of a packet or
    // two of its encoder's own, without a word.)
    void rangeWithoutSound_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<double>("start");
        QTest::addColumn<bool>("lossless");
        // Numbered pictures with a key frame every second, and a tone from `from` s for
        // `length` s.
        const auto clip = [](const QString& name, int seconds, int from, int length) {
            return TestMedia::fixture(
                name,
                {"-f",         "lavfi",
                 "-i",         "testsrc2=size=160x120:rate=25:duration=" + QString::number(seconds),
                 "-itsoffset", QString::number(from),
                 "-f",         "lavfi",
                 "-i",         "sine=duration=" + QString::number(length),
                 "-map",       "0",
                 "-map",       "1",
                 "-vf",        TestMedia::frameIndexBoxes(16),
                 "-c:v",       "libx264",
                 "-preset",    "ultrafast",
                 "-g",         "25",
                 "-c:a",       "aac"});
        };
        const QString flv = clip("timing_sound_from_4.flv", 8, 4, 4);
        const QString mp4 = clip("timing_sound_from_10.mp4", 12, 10, 2);
        const QString ended = clip("timing_sound_to_2.mp4", 6, 0, 2);
        for (const bool lossless : {false, true}) {
            const char* how = lossless ? "copied" : "converted";
            QTest::addRow("flv, sound from 4 s, %s", how) << flv << 0.0 << lossless;
            QTest::addRow("mp4, sound from 10 s, %s", how) << mp4 << 0.0 << lossless;
            QTest::addRow("mp4, sound to 2 s, %s", how) << ended << 3.0 << lossless;
        }
    }
    void rangeWithoutSound()
    {
        QFETCH(QString, source);
        QFETCH(double, start);
        QFETCH(bool, lossless);
        QVERIFY(!source.isEmpty());
        QVERIFY(!TestMedia::packetHashes(source, "a").isEmpty()); // the source has sound
        const QString ext = lossless ? QFileInfo(source).suffix() : "mp4";
        const QString out = outPath(rowName() + "." + ext);
        const JobEnd end = runJob(lossless, source, out, ext, quint64(start * 1e6), 2000000);
        QVERIFY2(end.completed, qPrintable(end.error));
        QCOMPARE(end.notice, QString("no sound in this range: the output has its pictures only"));
        QCOMPARE(TestMedia::packetHashes(out, "a").size(), 0);

        const QString peer = outPath(rowName() + "_ffmpeg." + ext);
        QStringList args{"-ss", QString::number(start), "-i", source, "-t", "2"};
        if (lossless)
            args << "-c"
                 << "copy";
        QVERIFY(ffmpegRun(args << peer));
        // Every picture of the range (a copy may start at the key frame before it).
        const QList<int> shown = pictureNumbers(out);
        const int first = int(start * 25);
        QVERIFY(shown.size() >= 50);
        QCOMPARE(shown.mid(shown.indexOf(first), 50), numbersFrom(first, 50));
        if (!lossless)
            QCOMPARE(shown, pictureNumbers(peer));

        // A source cut off before its sound began still holds no sound at all.
        const JobEnd cut = runJob(lossless, TestMedia::soundCutOff(),
                                  outPath(rowName() + "_cut." + (lossless ? "flv" : "mp4")),
                                  lossless ? "flv" : "mp4");
        QVERIFY2(cut.completed, qPrintable(cut.error));
        QCOMPARE(cut.notice,
                 QString("the source holds no sound: the output has its pictures only"));
    }
};

QTEST_GUILESS_MAIN(TimingTest)
#include "tst_timing.moc"
