// Outputs that play like their sources: a white flash and a beep made at the same
// instant must come out together, whatever the source's timeline looks like (late or
// early sound, gaps, clock jumps, rate and layout switches, variable frame rate,
// frames without times, turned phone pictures, ranges from inside a group of pictures of
// files whose demuxer seeks by decoding time). Read back with ffmpeg.
#include <QtTest>

#include <cstring>
#include <sys/stat.h>

#include "TestMedia.h"
#include "WycFixtures.h"
#include "wycodec.h"

namespace
{

constexpr double kSyncFrame = 1.0 / 25;

const QString kBeep = "if(between(t,%1,%2),sin(2*PI*1000*t),0)";

// A black 25 fps picture with one white frame at frame `flash` (-1: none).
QString picture(double seconds, int flash, const QString& size = "160x120")
{
    QString v = QString("color=c=black:s=%1:r=25:d=%2").arg(size).arg(seconds);
    if (flash >= 0)
        v += QString(",drawbox=c=white:t=fill:enable='eq(n,%1)'").arg(flash);
    return v;
}

// Sound: silence with a 0.1 s beep at `at` (< 0: none).
QString sound(double seconds, double at, int rate = 48000, const QString& layout = "stereo")
{
    const QString beep = at >= 0 ? kBeep.arg(at).arg(at + 0.1) : QString("0");
    const QString expr = layout == "mono" ? beep : beep + "|" + beep;
    return QString("aevalsrc='%1':s=%2:d=%3:n=1024").arg(expr).arg(rate).arg(seconds);
}

// Two transport streams joined byte for byte, the second at `offset` seconds; each made
// from its lavfi picture and sound with `codecs`.
QString joinedTs(const QString& name, const QStringList& partA, const QStringList& partB,
                 double offset, const QStringList& codecs)
{
    const auto inputs = [](const QStringList& part) {
        return QStringList{"-f", "lavfi", "-i", part.value(0), "-f", "lavfi", "-i", part.value(1)};
    };
    const QString a = TestMedia::fixture(name + "_a.ts", inputs(partA) + codecs);
    const QString b = TestMedia::fixture(
        name + "_b.ts",
        inputs(partB) + QStringList{"-output_ts_offset", QString::number(offset)} + codecs);
    const QString joined = QFileInfo(a).dir().filePath(name + ".ts");
    if (!QFile::exists(joined) && !a.isEmpty() && !b.isEmpty()) {
        QFile fa(a), fb(b), out(joined + ".part");
        if (fa.open(QIODevice::ReadOnly) && fb.open(QIODevice::ReadOnly) &&
            out.open(QIODevice::WriteOnly)) {
            out.write(fa.readAll());
            out.write(fb.readAll());
            out.close();
            QFile::rename(joined + ".part", joined);
        }
    }
    return joined;
}

// Two seconds each, a flash and a beep in the second at 0.8 s (MPEG-2 video and sound).
QString joinedTs(const QString& name, const QString& audioA, const QString& audioB, double offset)
{
    return joinedTs(name, {picture(2, -1), audioA}, {picture(2, 20), audioB}, offset,
                    {"-c:v", "mpeg2video", "-c:a", "mp2", "-f", "mpegts"});
}

struct Source {
    QString path;
    QString container; // lossless format; empty = no lossless copy
    double event = 0;  // flash and beep, media time
    double length = 3; // seconds
    bool sound = true;
    bool turned = false;
};

Source syncSource(const QString& kind)
{
    const QStringList mkv{"-c:v", "mpeg4", "-q:v", "4", "-g", "25", "-c:a", "pcm_s16le"};
    Source s;
    s.event = 1.6;
    s.container = "matroska";
    if (kind == "late sound") {
        s.path = TestMedia::fixture("sync_late.mkv",
                                    QStringList{"-f", "lavfi", "-i", picture(3, 40), "-itsoffset",
                                                "0.977", "-f", "lavfi", "-i", sound(2.023, 0.623)} +
                                        mkv);
    } else if (kind == "early sound") {
        s.path = TestMedia::fixture(
            "sync_early.mkv", QStringList{"-itsoffset", "0.5", "-f", "lavfi", "-i",
                                          picture(2.5, 27), "-f", "lavfi", "-i", sound(3, 1.6)} +
                                  mkv);
        s.length = 3.04; // the pictures start at 0.52 s and end at 3.04 s
    } else if (kind == "sound gap") {
        s.path = TestMedia::fixture(
            "sync_gap.mkv", QStringList{"-f", "lavfi", "-i", picture(3, 40), "-f", "lavfi", "-i",
                                        sound(3, 1.6), "-af", "aselect='not(between(t,0.8,1.2))'"} +
                                mkv);
    } else if (kind == "clock jump") {
        s.path = joinedTs("sync_jump", "anullsrc=r=48000:cl=stereo:d=2", sound(2, 0.8), 600);
        s.container = "mpegts";
        s.event = 2.8;
        s.length = 4;
    } else if (kind == "rate switch") {
        s.path = joinedTs("sync_rate", "anullsrc=r=44100:cl=stereo:d=2", sound(2, 0.8), 2);
        s.container = "mpegts";
        s.event = 2.8;
        s.length = 4;
    } else if (kind == "layout switch") {
        s.path = joinedTs("sync_layout", "anullsrc=r=48000:cl=stereo:d=2",
                          sound(2, 0.8, 48000, "mono"), 2);
        s.container = "mpegts";
        s.event = 2.8;
        s.length = 4;
    } else if (kind == "transport group") {
        // Two recorded segments of 3 s, each one group of pictures with B-pictures: the
        // demuxer seeks by decoding time, and a range from inside the first group lands
        // past its key frame.
        s.path = joinedTs("sync_group", {picture(3, 55), sound(3, 2.2)},
                          {picture(3, -1), "anullsrc=r=48000:cl=stereo:d=3"}, 3,
                          {"-c:v", "libx264", "-preset", "ultrafast", "-bf", "2", "-g", "75",
                           "-keyint_min", "75", "-sc_threshold", "0", "-pix_fmt", "yuv420p", "-c:a",
                           "aac", "-f", "mpegts"});
        s.container = "mpegts";
        s.event = 2.2;
        s.length = 5.95; // the pictures from 0.02 s to 5.94 s, the sound to 5.95 s
    } else if (kind == "program stream group" || kind == "flash video group") {
        // The other demuxers that seek by decoding time: one file of two groups of 3 s.
        const bool ps = kind.startsWith("program");
        const QString video = ps ? "-c:v mpeg2video -q:v 4"
                                 : "-c:v libx264 -preset ultrafast -keyint_min 75 -sc_threshold "
                                   "0 -pix_fmt yuv420p";
        s.path = TestMedia::fixture(
            ps ? "sync_group.mpg" : "sync_group.flv",
            QStringList{"-f", "lavfi", "-i", picture(6, 55), "-f", "lavfi", "-i", sound(6, 2.2)} +
                video.split(' ') +
                QStringList{"-bf", "2", "-g", "75", "-c:a", ps ? "mp2" : "aac", "-f",
                            ps ? "mpeg" : "flv"});
        // Matroska takes no picture without a presentation time, as a program stream has
        // (ffmpeg's copy fails there): the copy gives them theirs.
        s.container = "matroska";
        s.event = 2.2;
        s.length = 6;
    } else if (kind == "data first") {
        // A broadcast recording whose data stream (cue messages) starts 0.7 s before its
        // pictures and sound: the data is muxed on its own, then moved 0.7 s earlier.
        const QString av =
            TestMedia::fixture("sync_data_av.ts", {"-f", "lavfi", "-i", picture(3, 40), "-f",
                                                   "lavfi", "-i", sound(3, 1.6), "-c:v",
                                                   "mpeg2video", "-c:a", "mp2", "-f", "mpegts"});
        const QString bytes = TestMedia::placeFile(QFileInfo(av).dir().filePath("sync_data.bin"),
                                                   QByteArray(184, '\x5a'));
        const QString cues =
            TestMedia::fixture("sync_data_cues.ts", {"-f", "data", "-i", bytes, "-map", "0", "-c",
                                                     "copy", "-f", "mpegts"});
        s.path = TestMedia::fixture("sync_data_first.ts",
                                    {"-i", av, "-itsoffset", "-0.7", "-i", cues, "-map", "0",
                                     "-map", "1", "-c", "copy", "-copyts", "-f", "mpegts"});
        s.container = "mpegts";
    } else if (kind == "variable rate") {
        s.path = TestMedia::fixture("sync_vfr.mkv",
                                    QStringList{"-f", "lavfi", "-i", picture(3, 40), "-f", "lavfi",
                                                "-i", sound(3, 1.6), "-vf",
                                                "select='lt(t\\,1)*not(mod(n\\,3))+gte(t\\,1)'",
                                                "-fps_mode", "vfr"} +
                                        mkv);
    } else if (kind == "no times") {
        s.path = TestMedia::fixture("sync_bare.h264",
                                    {"-f", "lavfi", "-i", picture(3, 40), "-c:v", "libx264",
                                     "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-f", "h264"});
        s.container.clear();
        s.sound = false;
    } else if (kind == "turned") {
        // Stored turned a quarter, with a display matrix that turns it back; red on top.
        const QString upright =
            QString("color=c=black:s=120x160:r=25:d=3,drawbox=x=0:y=0:w=iw:h=20:c=red:t=fill,"
                    "drawbox=x=0:y=40:w=iw:h=120:c=white:t=fill:enable='eq(n,40)',"
                    "transpose=clock");
        const QString stored = TestMedia::fixture(
            "sync_turned_raw.mp4", {"-f", "lavfi", "-i", upright, "-f", "lavfi", "-i",
                                    sound(3, 1.6), "-c:v", "mpeg4", "-q:v", "4", "-c:a", "aac"});
        s.path = TestMedia::fixture("sync_turned.mp4",
                                    {"-i", stored, "-c", "copy", "-metadata:s:v:0", "rotate=90"});
        s.container = "mp4";
        s.turned = true;
    }
    return s;
}

// Start times of the white pictures (a run of white frames counts once).
QList<double> flashes(const QString& path)
{
    const auto r =
        TestMedia::run("ffmpeg", {"-v", "error", "-i", path, "-map", "0:v:0", "-vf",
                                  "signalstats,metadata=print:key=lavfi.signalstats.YAVG:file=-",
                                  "-f", "null", "-"});
    QList<double> out;
    double t = 0;
    bool white = false;
    for (const QByteArray& line : r.out.split('\n')) {
        const int at = line.indexOf("pts_time:");
        if (at >= 0)
            t = line.mid(at + 9).trimmed().toDouble();
        if (line.startsWith("lavfi.signalstats.YAVG=")) {
            const bool now = line.mid(23).toDouble() > 128;
            if (now && !white)
                out << t;
            white = now;
        }
    }
    return out;
}

// Start times of the beeps, to 10 ms, at the times the sound carries (a player's
// view). Frames are measured one by one, so rate and layout switches do not matter.
QList<double> beeps(const QString& path)
{
    const auto r =
        TestMedia::run("ffmpeg", {"-v", "error", "-i", path, "-map", "0:a:0", "-af",
                                  "aresample=8000,asetnsamples=n=80:p=0,astats=metadata=1:reset=1,"
                                  "ametadata=print:key=lavfi.astats.Overall.Peak_level:file=-",
                                  "-f", "null", "-"});
    QList<double> out;
    double t = 0, quietSince = -1;
    bool loud = false;
    for (const QByteArray& line : r.out.split('\n')) {
        const int at = line.indexOf("pts_time:");
        if (at >= 0)
            t = line.mid(at + 9).trimmed().toDouble();
        const int key = line.indexOf("Peak_level=");
        if (key < 0)
            continue;
        const QByteArray v = line.mid(key + 11).trimmed();
        const bool now = v != "-inf" && v.toDouble() > -20;
        if (now && !loud && (quietSince < 0 || t - quietSince >= 0.2 || out.isEmpty()))
            out << t;
        if (!now && loud)
            quietSince = t;
        loud = now;
    }
    return out;
}

double syncDurationOf(const QString& path)
{
    return WycFixtures::probe(path)
        .value("format")
        .toObject()
        .value("duration")
        .toString()
        .toDouble();
}

// The status calls of jobs or of merges.
struct Status {
    int (*completed)(void*);
    int (*stopped)(void*);
    const char* (*error)(void*);
};
const Status kJob{wyc_conv_is_completed, wyc_conv_is_stopped, wyc_conv_get_error};
const Status kMerge{wyc_merge_is_completed, wyc_merge_is_stopped, wyc_merge_get_error};

// Polls like the converter: 1 completed, 0 stopped (error text in *error), -1 still
// running after two minutes.
int waitFor(const Status& status, void* h, QString* error)
{
    QElapsedTimer t;
    t.start();
    int result = -1;
    while (result < 0 && t.elapsed() < 120000) {
        if (status.completed(h))
            result = 1;
        else if (status.stopped(h))
            result = 0;
    }
    if (result == 0)
        *error = QString::fromUtf8(status.error(h));
    return result;
}

void* transcodeSettings()
{
    void* cfg = wyc_cfg_create();
    wyc_cfg_op1(cfg, 1);
    wyc_cfg_op2(cfg, 1);
    wyc_cfg_set_video_codec(cfg, 13);      // MPEG-4 part 2
    wyc_cfg_set_audio_codec(cfg, 0x15002); // AAC
    wyc_cfg_set_audio_sample_rate(cfg, 44100);
    wyc_cfg_set_audio_channels(cfg, 2);
    return cfg;
}

// Converts `path` (range in seconds; length 0 = whole) into `out`; true when completed.
bool convert(const QString& path, const QString& out, const QString& format, bool lossless,
             double from, double length, QString* error)
{
    void* job = lossless ? wyc_conv_create_lossless(-1) : wyc_conv_create(-1);
    void* cfg = lossless ? wyc_cfg_create() : transcodeSettings();
    int ended = -1;
    if (wyc_conv_open(job, path.toUtf8().constData(), out.toUtf8().constData(),
                      format.toUtf8().constData(), cfg) == 1 &&
        wyc_conv_set_range(job, wyc_time(from * 1e6 + 0.5), wyc_time(length * 1e6 + 0.5)) == 1 &&
        wyc_conv_start(job) == 1)
        ended = waitFor(kJob, job, error);
    else
        *error = QString::fromUtf8(wyc_conv_get_error(job));
    wyc_cfg_release(cfg);
    wyc_conv_close(job);
    wyc_conv_destroy(job);
    return ended == 1;
}

// The source's range (seconds; length 0 = whole) twice, one after the other.
bool merge(const QString& path, const QString& out, const QString& format, bool lossless,
           double from, double length, QString* error)
{
    void* m = lossless ? wyc_merge_create_lossless(-1) : wyc_merge_create(-1);
    void* cfg = lossless ? wyc_cfg_create() : transcodeSettings();
    bool ok = wyc_merge_open(m, out.toUtf8().constData(), format.toUtf8().constData(), cfg) == 1 &&
              wyc_merge_start(m) == 1;
    for (int i = 0; ok && i < 2; ++i)
        ok = wyc_merge_add_file(m, path.toUtf8().constData(), wyc_time(from * 1e6 + 0.5),
                                wyc_time(length * 1e6 + 0.5), cfg) == 1 &&
             waitFor(kMerge, m, error) == 1;
    if (!ok && error->isEmpty())
        *error = QString::fromUtf8(wyc_merge_get_error(m));
    wyc_merge_stop(m);
    wyc_merge_close(m);
    wyc_merge_destroy(m);
    wyc_cfg_release(cfg);
    return ok;
}

// The time of the first decoded frame of the file's first stream of a type, from the
// file's start.
double firstFrameAt(const QString& path, const QString& type)
{
    const auto r =
        TestMedia::run("ffprobe", {"-v", "error", "-select_streams", type.left(1) + ":0",
                                   "-read_intervals", "%+#1", "-show_entries",
                                   "frame=best_effort_timestamp_time", "-of", "csv=p=0", path});
    const double start = WycFixtures::probe(path)
                             .value("format")
                             .toObject()
                             .value("start_time")
                             .toString()
                             .toDouble();
    return r.out.trimmed().split('\n').value(0).toDouble() - start;
}

QString list(const QList<double>& l)
{
    QStringList s;
    for (double v : l)
        s << QString::number(v, 'f', 3);
    return s.join(' ');
}

// The top strip of the first picture is red, and the picture stands upright.
void checkUpright(const QString& path)
{
    const QJsonArray streams = WycFixtures::probeStreams(path, "video");
    QCOMPARE(streams.size(), 1);
    const QJsonObject v = streams.at(0).toObject();
    int w = v.value("width").toInt(), h = v.value("height").toInt();
    int rotation = 0;
    for (const QJsonValue& sd : v.value("side_data_list").toArray())
        rotation = sd.toObject().value("rotation").toInt(rotation);
    if (rotation % 180)
        std::swap(w, h);
    QVERIFY2(h > w, qPrintable(QString("shown %1x%2").arg(w).arg(h)));
    // ffmpeg turns by the display matrix itself, as players do.
    const auto r = TestMedia::run(
        "ffmpeg", {"-v", "error", "-i", path, "-frames:v", "1", "-vf",
                   "crop=iw:ih/10:0:0,signalstats,metadata=print:key=lavfi.signalstats.VAVG:file=-",
                   "-f", "null", "-"});
    const int at = r.out.indexOf("VAVG=");
    QVERIFY(at >= 0);
    const int eol = r.out.indexOf('\n', at);
    QVERIFY2(r.out.mid(at + 5, eol - at - 5).toDouble() > 200, r.out.constData());
}

// Converts one source in one mode and checks the flashes, beeps, length and turn.
void checkSync(const QString& kind, const QString& mode)
{
    qInfo("%s", qPrintable(kind + ", " + mode));
    const Source s = syncSource(kind);
    QVERIFY2(QFile::exists(s.path), qPrintable(s.path));
    const bool lossless = mode.startsWith("copy");
    if (lossless && s.container.isEmpty())
        return; // the container takes no lossless copy
    const bool merged = mode.endsWith("merge");
    const bool ranged = mode.contains("range");
    const QString ext = !lossless                   ? "mp4"
                        : s.container == "matroska" ? "mkv"
                        : s.container == "mpegts"   ? "ts"
                                                    : "mp4";
    const QString format = lossless ? s.container : "mp4";
    const QString out = TestMedia::scratchDir("sync") + "/" +
                        QString(kind + " " + mode).replace(' ', '_') + "." + ext;
    QFile::remove(out);
    const double from = ranged ? s.event - 0.7 : 0, length = ranged ? 2.0 : 0;
    QString error;
    const bool ok = merged ? merge(s.path, out, format, lossless, from, length, &error)
                           : convert(s.path, out, format, lossless, from, length, &error);
    QVERIFY2(ok, qPrintable(error));
    // A converted range starts with the pictures and the sound of its start: the picture
    // on screen at the start opens it, however long ago it began; the sound within a frame.
    if (!lossless && ranged)
        for (const char* type : {"video", "audio"}) {
            const double first = firstFrameAt(out, type);
            const double slack = std::strcmp(type, "video") ? kSyncFrame : 0.0;
            QVERIFY2(std::fabs(first) <= slack + 0.002,
                     qPrintable(QString("%1 starts at %2 s").arg(type).arg(first)));
        }

    const QList<double> f = flashes(out);
    const int events = merged ? 2 : 1;
    QVERIFY2(f.size() == events, qPrintable("flashes at " + list(f)));
    // A copy cuts at the key frame before the range start.
    const double partLength = ranged ? std::min(length, s.length - from) : s.length;
    if (!lossless || !ranged)
        for (int i = 0; i < (ranged ? events : 1); ++i) {
            const double at = i * partLength + s.event - from;
            QVERIFY2(std::fabs(f[i] - at) <= kSyncFrame + 0.002,
                     qPrintable(QString("flash at %1, expected %2").arg(f[i]).arg(at)));
        }
    // Each part within one frame of its source's length.
    const double expected = events * partLength;
    const double slack = events * kSyncFrame + 0.002;
    if (!lossless || !ranged)
        QVERIFY2(
            std::fabs(syncDurationOf(out) - expected) <= slack,
            qPrintable(QString("lasts %1 s, expected %2").arg(syncDurationOf(out)).arg(expected)));
    if (s.sound) {
        const QList<double> b = beeps(out);
        QVERIFY2(b.size() == events, qPrintable("beeps at " + list(b)));
        for (int i = 0; i < events; ++i)
            QVERIFY2(std::fabs(f[i] - b[i]) <= kSyncFrame + 0.002,
                     qPrintable(QString("flashes %1, beeps %2").arg(list(f), list(b))));
    }
    if (s.turned)
        checkUpright(out);
}

// The fault is in the fixture: its data stream starts the file 0.7 s before the pictures.
void dataStreamIsFirst()
{
    const QString path = syncSource("data first").path;
    const QJsonObject o = WycFixtures::probe(path);
    double data = 1e9, video = 1e9;
    for (const QJsonValue& v : o.value("streams").toArray()) {
        const QString type = v.toObject().value("codec_type").toString();
        const double start = v.toObject().value("start_time").toString().toDouble();
        if (type == "data")
            data = start;
        else if (type == "video")
            video = start;
    }
    const double file = o.value("format").toObject().value("start_time").toString().toDouble();
    QVERIFY2(
        video - data > 0.6 && file == data,
        qPrintable(
            QString("data at %1 s, video at %2 s, file at %3 s").arg(data).arg(video).arg(file)));
}

// The three modes of one source, transcoded or copied; stops at the first failure.
void modes(const QString& kind, bool lossless)
{
    for (const char* m : {"whole", "range", "merge"}) {
        checkSync(kind, (lossless ? QString("copy ") : QString()) + m);
        if (QTest::currentTestFailed())
            return;
    }
}

} // namespace

class SyncTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { wyc_global_init(1, 1); }

    // Each source whole, as a range and merged twice; transcoded and copied. The range
    // from inside a transport stream's group of pictures is merged twice as well.
    void lateSoundTranscoded() { modes("late sound", false); }
    void lateSoundCopied() { modes("late sound", true); }
    void earlySoundTranscoded() { modes("early sound", false); }
    void earlySoundCopied() { modes("early sound", true); }
    void soundGapTranscoded() { modes("sound gap", false); }
    void soundGapCopied() { modes("sound gap", true); }
    void clockJumpTranscoded() { modes("clock jump", false); }
    void clockJumpCopied() { modes("clock jump", true); }
    void rateSwitchTranscoded() { modes("rate switch", false); }
    void rateSwitchCopied() { modes("rate switch", true); }
    void layoutSwitchTranscoded() { modes("layout switch", false); }
    void layoutSwitchCopied() { modes("layout switch", true); }
    void variableRateTranscoded() { modes("variable rate", false); }
    void variableRateCopied() { modes("variable rate", true); }
    void noTimesTranscoded() { modes("no times", false); }
    void turnedTranscoded() { modes("turned", false); }
    void turnedCopied() { modes("turned", true); }
    void transportGroupTranscoded()
    {
        modes("transport group", false);
        if (!QTest::currentTestFailed())
            checkSync("transport group", "range merge");
    }
    void transportGroupCopied()
    {
        modes("transport group", true);
        if (!QTest::currentTestFailed())
            checkSync("transport group", "copy range merge");
    }
    // A data stream that starts before the pictures and the sound is no part of what plays:
    // the output starts with them, as ffmpeg's does.
    void dataFirstTranscoded()
    {
        dataStreamIsFirst();
        modes("data first", false);
    }
    void dataFirstCopied()
    {
        dataStreamIsFirst();
        modes("data first", true);
    }
    void programStreamGroupTranscoded() { modes("program stream group", false); }
    void programStreamGroupCopied() { modes("program stream group", true); }
    void flashVideoGroupTranscoded() { modes("flash video group", false); }
    void flashVideoGroupCopied() { modes("flash video group", true); }

    // The probe reports the size a turned picture is shown at.
    void probeShowsTurnedSize()
    {
        void* h = wyc_info_create(-1);
        QCOMPARE(wyc_info_open(h, syncSource("turned").path.toUtf8().constData()), 1);
        QCOMPARE(wyc_info_get_video_width(h), 120);
        QCOMPARE(wyc_info_get_video_height(h), 160);
        wyc_info_close(h);
        wyc_info_destroy(h);
    }

    // Damaged sources end stopped with an error text, and leave no file behind.
    void damagedSourcesEndWithoutOutput_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("lossless");
        const QStringList in{"-f",   "lavfi", "-i",   "testsrc=s=160x120:r=25:d=2",
                             "-f",   "lavfi", "-i",   "sine=d=2",
                             "-c:v", "mpeg4", "-c:a", "aac"};
        const QString badVideo =
            TestMedia::fixture("damaged_video.mkv", in + QStringList{"-bsf:v", "noise=amount=1"});
        const QString badSound =
            TestMedia::fixture("damaged_sound.mkv", in + QStringList{"-bsf:a", "noise=amount=1"});
        QTest::newRow("pictures garbled") << badVideo << false;
        QTest::newRow("sound garbled") << badSound << false;
    }

    void damagedSourcesEndWithoutOutput()
    {
        QFETCH(QString, source);
        QFETCH(bool, lossless);
        const QString out = TestMedia::scratchDir("damaged") + "/" +
                            QString(QTest::currentDataTag()).replace(' ', '_') + ".mp4";
        QString error;
        QVERIFY(!convert(source, out, "mp4", lossless, 0, 0, &error));
        QVERIFY2(!error.isEmpty(), "no error text");
        QVERIFY2(!QFile::exists(out), qPrintable(error));
    }

    // An output named through a link to a device is written to, and never removed
    // when the job fails.
    void failedOutputOnDeviceIsKept()
    {
        const QString link = TestMedia::scratchDir("device") + "/out.mkv";
        QFile::remove(link);
        QVERIFY(QFile::link("/dev/null", link));
        const QStringList in{"-f",   "lavfi", "-i",     "testsrc=s=160x120:r=25:d=2",
                             "-c:v", "mpeg4", "-bsf:v", "noise=amount=1"};
        const QString bad = TestMedia::fixture("damaged_video_only.mkv", in);
        QString error;
        QVERIFY(!convert(bad, link, "matroska", false, 0, 0, &error));
        QVERIFY2(QFileInfo(link).isSymLink(), qPrintable(error));
        struct stat info;
        QVERIFY(::stat("/dev/null", &info) == 0 && S_ISCHR(info.st_mode));
    }

    // A start the output refuses leaves no empty file; a subtitle the source lacks is
    // refused at the start.
    void failedStartsLeaveNoFile()
    {
        const QString src = syncSource("late sound").path;
        const QString dir = TestMedia::scratchDir("failed");
        QString error;
        // No subtitles in the source.
        {
            void* job = wyc_conv_create(-1);
            void* cfg = transcodeSettings();
            wyc_cfg_set_subtitle_index(cfg, 0);
            const QString out = dir + "/nosub.mp4";
            QCOMPARE(
                wyc_conv_open(job, src.toUtf8().constData(), out.toUtf8().constData(), "mp4", cfg),
                1);
            QCOMPARE(wyc_conv_start(job), 0);
            QVERIFY(wyc_conv_get_error(job));
            QVERIFY(!QFile::exists(out));
            wyc_cfg_release(cfg);
            wyc_conv_destroy(job);
        }
        // A codec the container cannot hold.
        {
            void* job = wyc_conv_create(-1);
            void* cfg = transcodeSettings();
            wyc_cfg_set_video_codec(cfg, 28);
            const QString out = dir + "/refused.mp3";
            QCOMPARE(
                wyc_conv_open(job, src.toUtf8().constData(), out.toUtf8().constData(), "mp3", cfg),
                1);
            QCOMPARE(wyc_conv_start(job), 0);
            QVERIFY(!QFile::exists(out));
            wyc_cfg_release(cfg);
            wyc_conv_destroy(job);
        }
    }

    // Only regular files are opened: a named pipe would block for good.
    void namedPipeIsRefused()
    {
        const QString fifo = TestMedia::scratchDir("fifo") + "/pipe";
        QFile::remove(fifo);
        QCOMPARE(::mkfifo(fifo.toUtf8().constData(), 0600), 0);
        void* h = wyc_info_create(-1);
        QCOMPARE(wyc_info_open(h, fifo.toUtf8().constData()), 0);
        wyc_info_destroy(h);
        void* job = wyc_conv_create(-1);
        const QString out = TestMedia::scratchDir("fifo") + "/out.mp4";
        QCOMPARE(
            wyc_conv_open(job, fifo.toUtf8().constData(), out.toUtf8().constData(), "mp4", nullptr),
            0);
        QVERIFY(!QFile::exists(out));
        wyc_conv_destroy(job);
    }

    // A small file claiming a video picture larger than a video may have (9000 x 9000) fails
    // cleanly instead of decoding it. (Still pictures may be larger: tst_conv.)
    void hugePictureFailsCleanly()
    {
        const QString huge = TestMedia::fixture(
            "huge_ffv1.mkv", {"-f", "lavfi", "-i", "color=c=black:s=9000x9000:d=1", "-frames:v",
                              "1", "-pix_fmt", "gray", "-c:v", "ffv1"});
        QVERIFY(QFile::exists(huge));
        void* h = wyc_info_create(-1);
        if (wyc_info_open(h, huge.toUtf8().constData()) == 1) {
            unsigned char* bmp = wyc_info_get_video_image(h, 0, 1, 64, 64, 0);
            QVERIFY(!bmp);
            wyc_info_free_video_image(h, bmp);
        }
        wyc_info_destroy(h);
        const QString out = TestMedia::scratchDir("huge") + "/out.mp4";
        QString error;
        QVERIFY(!convert(huge, out, "mp4", false, 0, 0, &error));
        QVERIFY(!QFile::exists(out));
    }

    // A thumbnail in the middle of a long group of pictures decodes on from the key
    // frame before it.
    void thumbnailInsideLongGroupOfPictures()
    {
        const QString ts =
            TestMedia::fixture("long_gop.ts", {"-f", "lavfi", "-i", "testsrc=s=160x120:r=25:d=10",
                                               "-c:v", "libx264", "-preset", "ultrafast", "-g",
                                               "250", "-keyint_min", "250", "-sc_threshold", "0"});
        void* h = wyc_info_create(-1);
        QCOMPARE(wyc_info_open(h, ts.toUtf8().constData()), 1);
        for (unsigned kind : {0u, 1u}) {
            for (wyc_time t : {3000000ull, 9000000ull}) {
                unsigned char* bmp = wyc_info_get_video_image(h, t, kind, 64, 64, 0);
                QVERIFY2(bmp, qPrintable(QString("kind %1 at %2 µs").arg(kind).arg(t)));
                wyc_info_free_video_image(h, bmp);
            }
        }
        wyc_info_close(h);
        wyc_info_destroy(h);
    }

    // Absurd crop fractions stay inside the picture.
    void cropClamps()
    {
        const double huge = 1e300;
        for (double v : {huge, -huge, 1e18, -1e18}) {
            void* c = wyc_crop_create(1920, 1080, v, v, v, v);
            QVERIFY(c);
            QVERIFY(wyc_crop_get_width(c) <= 1920);
            QVERIFY(wyc_crop_get_height(c) <= 1080);
            wyc_crop_free(c);
        }
    }
};

QTEST_GUILESS_MAIN(SyncTest)
#include "tst_sync.moc"
