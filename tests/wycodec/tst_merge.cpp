// Merged outputs: sources one after another on one timeline, read back by ffprobe.
#include <QtTest>

#include <cmath>
#include <cstring>

#include "TestMedia.h"
#include "WycFixtures.h"
#include "wycodec.h"

using namespace WycFixtures;

namespace
{

int toneOf(int index)
{
    return 300 + 200 * index;
}
int greyOf(int index)
{
    return 0x30 + 0x38 * (index % 4);
}

QString part(const QString& name, int seconds, int freq)
{
    const QString d = QString::number(seconds);
    return TestMedia::fixture(
        name,
        {"-f",       "lavfi",
         "-i",       "testsrc2=size=320x240:rate=25:duration=" + d,
         "-f",       "lavfi",
         "-i",       QString("sine=frequency=%1:sample_rate=44100:duration=%2").arg(freq).arg(d),
         "-c:v",     "libx264",
         "-preset",  "ultrafast",
         "-g",       "25",
         "-pix_fmt", "yuv420p",
         "-c:a",     "aac",
         "-b:a",     "96k"});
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

double mergeDurationOf(const QString& path)
{
    return probe(path).value("format").toObject().value("duration").toString().toDouble();
}

void decodesCleanly(const QString& path)
{
    auto r = TestMedia::run("ffmpeg", {"-v", "error", "-i", path, "-f", "null", "-"});
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.err.trimmed().isEmpty(), r.err.constData());
}

constexpr double kFrame = 1.0 / 25;

// A clip of one flat grey and one tone, H.264 and AAC made with one set of settings as
// a camera would, so clips of one container can be copied into one file. The AAC
// encoder's priming and padding make its sound run past the pictures, which an MP4 edit
// list cuts off and a Matroska file keeps.
QString toneClip(const QString& ext, int seconds, int index)
{
    const QString grey = QString::number(greyOf(index), 16).repeated(3);
    const QString picture =
        QString("color=c=0x%1:size=160x120:rate=25:duration=%2").arg(grey).arg(seconds);
    const QString tone =
        QString("sine=frequency=%1:sample_rate=44100:duration=%2").arg(toneOf(index)).arg(seconds);
    return TestMedia::fixture(QString("wyc_tone_%1_%2s.%3").arg(index).arg(seconds).arg(ext),
                              {"-f",   "lavfi", "-i",       picture,   "-f",      "lavfi",
                               "-i",   tone,    "-c:v",     "libx264", "-preset", "ultrafast",
                               "-g",   "25",    "-pix_fmt", "yuv420p", "-c:a",    "aac",
                               "-b:a", "96k",   "-shortest"});
}

struct Packet {
    double pts = 0, duration = 0;
};

// The packets of the file's first stream of a kind ("v" or "a"), in file order.
QVector<Packet> packets(const QString& path, const QString& kind)
{
    const auto r =
        TestMedia::run("ffprobe", {"-v", "error", "-select_streams", kind + ":0", "-show_entries",
                                   "packet=pts_time,duration_time", "-of", "csv=p=0", path});
    QVector<Packet> list;
    for (const QByteArray& line : r.out.split('\n')) {
        const QList<QByteArray> f = line.trimmed().split(',');
        if (f.size() >= 2)
            list.push_back({f[0].toDouble(), f[1].toDouble()});
    }
    return list;
}

double startOf(const QString& path)
{
    return probe(path).value("format").toObject().value("start_time").toString().toDouble();
}

// Where a file's pictures start and end and where its sound ends, from the file's start:
// the ends of their last packets.
struct Span {
    double videoStart = 1e9, videoEnd = 0, audioEnd = 0;
    // A source plays until its longer stream ends.
    double played() const { return qMax(videoEnd, audioEnd); }
};

Span spanOf(const QString& path)
{
    const auto r = TestMedia::run(
        "ffprobe", {"-v", "error", "-show_entries",
                    "format=start_time:stream=index,codec_type:packet=stream_index,pts_time,"
                    "duration_time",
                    "-of", "json", path});
    const QJsonObject o = QJsonDocument::fromJson(r.out).object();
    const double start = o.value("format").toObject().value("start_time").toString().toDouble();
    QHash<int, QString> types;
    for (const QJsonValue& v : o.value("streams").toArray())
        types.insert(v.toObject().value("index").toInt(),
                     v.toObject().value("codec_type").toString());
    Span span;
    for (const QJsonValue& v : o.value("packets").toArray()) {
        const QJsonObject p = v.toObject();
        const double t = p.value("pts_time").toString().toDouble() - start;
        const double end = t + p.value("duration_time").toString().toDouble();
        const QString type = types.value(p.value("stream_index").toInt());
        if (type == "video") {
            span.videoStart = qMin(span.videoStart, t);
            span.videoEnd = qMax(span.videoEnd, end);
        } else if (type == "audio") {
            span.audioEnd = qMax(span.audioEnd, end);
        }
    }
    return span;
}

// The mean grey of each decoded picture, with its time from the file's start.
QVector<QPair<double, double>> greys(const QString& path)
{
    const auto r =
        TestMedia::run("ffmpeg", {"-v", "error", "-i", path, "-map", "0:v:0", "-vf",
                                  "signalstats,metadata=print:key=lavfi.signalstats.YAVG:file=-",
                                  "-f", "null", "-"});
    QVector<QPair<double, double>> list;
    double t = 0;
    const double start = startOf(path);
    for (const QByteArray& line : r.out.split('\n')) {
        const int at = line.indexOf("pts_time:");
        if (at >= 0)
            t = line.mid(at + 9).trimmed().toDouble() - start;
        if (line.startsWith("lavfi.signalstats.YAVG="))
            list.push_back({t, line.mid(23).toDouble()});
    }
    return list;
}

// The decoded sound as mono samples at 44.1 kHz, and the time of its first sample.
QVector<float> samples(const QString& path, double* firstAt)
{
    const auto r = TestMedia::run("ffmpeg", {"-v", "error", "-i", path, "-map", "0:a:0", "-ac", "1",
                                             "-ar", "44100", "-f", "f32le", "-"});
    QVector<float> s(r.out.size() / int(sizeof(float)));
    std::memcpy(s.data(), r.out.constData(), size_t(s.size()) * sizeof(float));
    double audioStart = 0;
    for (const QJsonValue& v : probeStreams(path, "audio"))
        audioStart = v.toObject().value("start_time").toString().toDouble();
    *firstAt = audioStart - startOf(path);
    return s;
}

// The power of one frequency in the samples [from, from + n).
double goertzel(const QVector<float>& s, int from, int n, double freq)
{
    const double w = 2 * M_PI * freq / 44100, c = 2 * std::cos(w);
    double a = 0, b = 0;
    for (int i = qMax(0, from); i < qMin(s.size(), from + n); ++i) {
        const double x = s[i] + c * a - b;
        b = a;
        a = x;
    }
    return a * a + b * b - c * a * b;
}

// H.264 with B-pictures and a key frame every 2 s, and AAC; 4 s. The sources made from it
// by a stream copy keep its streams' parameters, so they merge without conversion.
QString bPictureClip()
{
    const QString args = "-f lavfi -i testsrc2=size=320x240:rate=25:duration=4 -f lavfi -i "
                         "sine=sample_rate=44100:duration=4 -c:v libx264 -preset ultrafast -bf 3 "
                         "-g 50 -sc_threshold 0 -c:a aac -b:a 96k";
    return TestMedia::fixture("wyc_merge_b.mov", args.split(' '));
}

// bPictureClip with an edit list that hides pictures from its key frame on: cut at 0.7 s by
// a stream copy ("cut", 1.5 s), or moved 0.4 s earlier on its timeline ("early"); or one
// that shows nothing for its first 0.3 s ("late").
QString editListClip(const QString& kind, const QString& ext)
{
    const QString offset = kind == "late" ? "0.3" : "-0.4";
    const QStringList args = kind == "cut"
                                 ? QStringList{"-ss", "0.7", "-i", bPictureClip(), "-t", "1.5"}
                                 : QStringList{"-i", bPictureClip(), "-output_ts_offset", offset};
    return TestMedia::fixture("wyc_merge_" + kind + "." + ext,
                              args + QStringList{"-map", "0", "-c", "copy"});
}

// A recording as a receiver or a camera writes it: an MPEG transport stream, H.264 with
// B-pictures and a key frame every 3 s, and AAC; 6 s. The second is mirrored, so that
// the pictures of the two have other packets.
QString transportClip(int index)
{
    const QString args =
        QString("-f lavfi -i testsrc2=size=320x240:rate=25:duration=6 -f lavfi -i "
                "sine=frequency=%1:sample_rate=48000:duration=6 -vf %2 -c:v libx264 -preset "
                "ultrafast -bf 2 -g 75 -keyint_min 75 -sc_threshold 0 -pix_fmt yuv420p -c:a aac "
                "-b:a 96k -f mpegts")
            .arg(toneOf(index))
            .arg(index ? "hflip" : "null");
    return TestMedia::fixture(QString("wyc_merge_group_%1.ts").arg(index), args.split(' '));
}

// Runs a lossless merge of `sources` (whole, or from `starts` / for `lengths` in µs where
// given) into `out`; false with the merger's error when an add or a task fails.
bool mergeLosslessly(const QString& out, const QString& format, const QStringList& sources,
                     QString* error, const QVector<wyc_time>& starts = {},
                     const QVector<wyc_time>& lengths = {})
{
    QFile::remove(out);
    void* m = wyc_merge_create_lossless(-1);
    bool ok =
        wyc_merge_open(m, out.toUtf8().constData(), format.toUtf8().constData(), nullptr) == 1 &&
        wyc_merge_start(m) == 1;
    for (int i = 0; ok && i < sources.size(); ++i)
        ok = !sources[i].isEmpty() &&
             wyc_merge_add_file(m, sources[i].toUtf8().constData(), starts.value(i),
                                lengths.value(i), nullptr) == 1 &&
             waitTask(m) == 1;
    if (!ok && wyc_merge_get_error(m))
        *error = QString::fromUtf8(wyc_merge_get_error(m));
    ok = wyc_merge_close(m) == 1 && ok;
    wyc_merge_destroy(m);
    return ok;
}

// The same range (seconds) of each source merged losslessly into `out`; true when every
// part completed.
bool mergeRanges(const QString& out, const QString& format, const QStringList& sources,
                 double start, double span)
{
    QString error;
    return mergeLosslessly(out, format, sources, &error,
                           QVector<wyc_time>(sources.size(), wyc_time(start * 1e6)),
                           QVector<wyc_time>(sources.size(), wyc_time(span * 1e6)));
}

struct HashedPacket {
    double pts = 0, dts = 0, duration = 0;
    bool key = false;
    QString hash;
};

// The packets of the file's first stream of a kind ("v" or "a"), in file order, with the
// hashes of their data.
QVector<HashedPacket> hashedPackets(const QString& path, const QString& kind)
{
    const auto r = TestMedia::run(
        "ffprobe",
        {"-v", "error", "-select_streams", kind + ":0", "-show_data_hash", "MD5", "-show_entries",
         "packet=pts_time,dts_time,duration_time,flags,data_hash", "-of", "json", path});
    QVector<HashedPacket> list;
    for (const QJsonValue& v : QJsonDocument::fromJson(r.out).object().value("packets").toArray()) {
        const QJsonObject o = v.toObject();
        HashedPacket p;
        p.pts = o.value("pts_time").toString().toDouble();
        p.dts = o.value("dts_time").toString(o.value("pts_time").toString()).toDouble();
        p.duration = o.value("duration_time").toString().toDouble();
        p.key = o.value("flags").toString().startsWith('K');
        p.hash = o.value("data_hash").toString();
        list.push_back(p);
    }
    return list;
}

// The rows of a test run into both containers a lossless merge writes most.
void intoMp4AndMatroska()
{
    QTest::addColumn<QString>("format");
    QTest::newRow("into mp4") << "mp4";
    QTest::newRow("into matroska") << "matroska";
}

// ffmpeg's concat demuxer copying `sources` into `out` (the model of a lossless merge).
bool concatByFfmpeg(const QString& out, const QStringList& sources)
{
    const QString list = out + ".txt";
    QFile f(list);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    for (const QString& src : sources)
        f.write("file '" + src.toUtf8() + "'\n");
    f.close();
    return TestMedia::run("ffmpeg", {"-nostdin", "-v", "error", "-y", "-f", "concat", "-safe", "0",
                                     "-i", list, "-map", "0", "-c", "copy", out})
               .exitCode == 0;
}

// The largest distance of the packets of a part of `merged` (from packet `from` on) to the
// packets of `source` moved by `shift` seconds; `shift` is taken from their first packets.
double partDrift(const QVector<Packet>& merged, int from, const QVector<Packet>& source,
                 double* shift)
{
    *shift = merged.value(from).pts - source.value(0).pts;
    double worst = from + source.size() > merged.size() ? 1e9 : 0;
    for (int i = 0; i < source.size() && from + i < merged.size(); ++i)
        worst = qMax(worst, qAbs(merged[from + i].pts - source[i].pts - *shift));
    return worst;
}

// Settings of an encoded merge: H.264 and AAC, pictures of w x h (0 x 0: no size set).
void* h264AacSettings(int w, int h)
{
    void* cfg = wyc_cfg_create();
    wyc_cfg_set_video_codec(cfg, 28);
    wyc_cfg_set_audio_codec(cfg, 0x15002);
    if (w && h)
        wyc_cfg_set_video_size(cfg, w, h);
    return cfg;
}

// One part of an encoded merge: its source, and the index of its grey picture and tone
// (-1: it has none, and the merge shows black or stays silent there).
struct Part {
    QString path;
    int grey = -1, tone = -1;
};

// Merges the parts, encoded into a 160x120 H.264 + AAC MP4, and checks the output: it lasts
// as long as the parts played one after another, each part's picture (black where it has
// none) and tone start together where the part before ended: the sound to the sample, the
// pictures at the frame nearest their time; no picture is black where a part has pictures
// (the sound running past them holds the last one) and a part without sound is silent.
void checkEncodedMerge(const QString& tag, const QVector<Part>& parts)
{
    QVector<double> joints; // where each part's picture and tone start in the output
    QVector<double> grey;   // each part's picture, as the mean of its limited-range luma
    double sum = 0;
    for (const Part& part : parts) {
        QVERIFY(!part.path.isEmpty());
        const Span span = spanOf(part.path);
        // Made together, the tone and the picture start at the clip's first picture.
        joints << sum + (part.grey >= 0 ? span.videoStart : 0);
        sum += span.played();
        grey << (part.grey >= 0 ? 16 + 219.0 * greyOf(part.grey) / 255 : 16);
    }
    const QString out = TestMedia::scratchDir("merge") + "/joints_" + tag + ".mp4";
    QFile::remove(out);
    void* m = wyc_merge_create(-1);
    void* cfg = h264AacSettings(160, 120);
    QCOMPARE(wyc_merge_open(m, out.toUtf8().constData(), "mp4", cfg), 1);
    QCOMPARE(wyc_merge_start(m), 1);
    for (const Part& part : parts) {
        QCOMPARE(wyc_merge_add_file(m, part.path.toUtf8().constData(), 0, 0, cfg), 1);
        QCOMPARE(waitTask(m), 1);
    }
    wyc_cfg_release(cfg);
    QCOMPARE(wyc_merge_close(m), 1);
    QCOMPARE(wyc_merge_destroy(m), 1);
    decodesCleanly(out);
    QCOMPARE(probeStreams(out, "video").size(), 1);
    QCOMPARE(probeStreams(out, "audio").size(), 1);

    const Span span = spanOf(out);
    const double videoEnd = span.videoEnd, audioEnd = span.audioEnd;
    qInfo("sum %.4f s, video %.4f s, sound %.4f s", sum, videoEnd, audioEnd);
    QVERIFY2(qAbs(videoEnd - sum) <= kFrame / 2 + 0.002,
             qPrintable(QString("video %1 s").arg(videoEnd)));
    QVERIFY2(qAbs(audioEnd - sum) <= 0.002, qPrintable(QString("sound %1 s").arg(audioEnd)));

    // Pictures: each part's first one at the frame nearest its joint.
    const auto pictures = greys(out);
    int at = 0;
    for (const auto& p : pictures) {
        const bool next = at + 1 < grey.size() && qAbs(p.second - grey[at + 1]) < 6 &&
                          qAbs(grey[at + 1] - grey[at]) >= 6;
        QVERIFY2(next || qAbs(p.second - grey[at]) < 6,
                 qPrintable(QString("picture at %1 s has grey %2").arg(p.first).arg(p.second)));
        if (next) {
            ++at;
            QVERIFY2(qAbs(p.first - joints[at]) <= kFrame / 2 + 0.002,
                     qPrintable(QString("part %1 shows at %2 s, starts at %3 s")
                                    .arg(at)
                                    .arg(p.first)
                                    .arg(joints[at])));
        }
    }
    QCOMPARE(at, parts.size() - 1);

    // Sound: each part's tone sets in where its part starts. A 10 ms window reaches half the
    // tone's steady power when it is half inside the tone. A part without sound is silent.
    double firstAt = 0;
    const QVector<float> s = samples(out, &firstAt);
    const int window = 441;
    auto power = [&](int k, double t) {
        return goertzel(s, int(std::lround((t - firstAt) * 44100)) - window / 2, window, k);
    };
    for (int k = 0; k < joints.size(); ++k) {
        const int tone = parts[k].tone;
        if (tone < 0) {
            double loudest = 0;
            for (int i = int((joints[k] - firstAt + 0.03) * 44100);
                 i < int((joints[k] + 0.9 - firstAt) * 44100) && i < s.size(); ++i)
                loudest = qMax(loudest, double(qAbs(s[i])));
            QVERIFY2(loudest < 0.01, qPrintable(QString("part %1 is not silent").arg(k)));
            continue;
        }
        if (k == 0)
            continue;
        const double steady = power(toneOf(tone), joints[k] + 0.2);
        double onset = -1;
        for (double t = joints[k] - 0.06; t < joints[k] + 0.06 && onset < 0; t += 0.001)
            if (power(toneOf(tone), t) >= steady / 2)
                onset = t;
        QVERIFY2(onset >= 0 && qAbs(onset - joints[k]) <= 0.006,
                 qPrintable(QString("tone %1 sets in at %2 s, its part at %3 s")
                                .arg(k)
                                .arg(onset)
                                .arg(joints[k])));
    }
}

} // namespace

class MergeTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { wyc_global_init(1, 1); }

    void transcodedMergeLastsTheSum()
    {
        const QString out = TestMedia::scratchDir("merge") + "/all.mp4";
        const QStringList sources{richMp4(), part("wyc_part_a.mp4", 2, 300), mp3WithCover()};
        void* m = wyc_merge_create(-1);
        void* cfg = h264AacSettings(320, 240);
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
        QCOMPARE(wyc_merge_stop(m), 1); // after the last source: finish the file
        QCOMPARE(wyc_merge_close(m), 1);
        QCOMPARE(wyc_merge_destroy(m), 1);
        const double length = mergeDurationOf(out);
        QVERIFY2(qAbs(length - total / 1e6) < 0.2,
                 qPrintable(QString("%1 vs %2").arg(length).arg(total / 1e6)));
        QVERIFY(qAbs(length - 7.0) < 0.2);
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
        QCOMPARE(wyc_merge_add_file(m, a.toUtf8().constData(), 0, 0, nullptr), 0); // not started
        QCOMPARE(wyc_merge_open(m, out.toUtf8().constData(), "matroska", nullptr), 1);
        QCOMPARE(wyc_merge_start(m), 1);
        for (const QString& src : {a, b, a}) {
            QCOMPARE(wyc_merge_add_file(m, src.toUtf8().constData(), 0, 0, nullptr), 1);
            QCOMPARE(waitTask(m), 1);
        }
        // Another picture size cannot be copied into the same track.
        QCOMPARE(wyc_merge_add_file(m, longClip(8).toUtf8().constData(), 0, 0, nullptr), 0);
        QVERIFY(wyc_merge_get_error(m));
        QCOMPARE(wyc_merge_is_completed(m), 1); // the last good task stays completed
        // A retry re-opens: the output written so far stays.
        QCOMPARE(wyc_merge_open(m, out.toUtf8().constData(), "matroska", nullptr), 1);
        QCOMPARE(wyc_merge_start(m), 1);
        QCOMPARE(wyc_merge_add_file(m, b.toUtf8().constData(), 1000000, 1000000, nullptr), 1);
        QCOMPARE(waitTask(m), 1);
        QCOMPARE(wyc_merge_close(m), 1);
        QCOMPARE(wyc_merge_destroy(m), 1);
        const double d = mergeDurationOf(out);
        QVERIFY2(d > 7.9 && d < 8.2, qPrintable(QString::number(d)));
        decodesCleanly(out);
    }

    // Compatible clips in the lossless mode: every packet of both streams comes out
    // unchanged and in order, the sound's priming packets included; the second clip's
    // sound follows the first clip's without overlapping it and keeps its own distance
    // to its pictures.
    void losslessMergeKeepsEveryPacket_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("ext");
        QTest::newRow("mp4") << "mp4"
                             << "mp4";
        QTest::newRow("matroska") << "matroska"
                                  << "mkv";
    }

    void losslessMergeKeepsEveryPacket()
    {
        QFETCH(QString, format);
        QFETCH(QString, ext);
        const QStringList sources{toneClip("mp4", 2, 0), toneClip("mp4", 2, 1)};
        const QString out = TestMedia::scratchDir("merge") + "/every_packet." + ext;
        QFile::remove(out);
        void* m = wyc_merge_create_lossless(-1);
        QCOMPARE(wyc_merge_open(m, out.toUtf8().constData(), format.toUtf8().constData(), nullptr),
                 1);
        QCOMPARE(wyc_merge_start(m), 1);
        for (const QString& src : sources) {
            QCOMPARE(wyc_merge_add_file(m, src.toUtf8().constData(), 0, 0, nullptr), 1);
            QCOMPARE(waitTask(m), 1);
        }
        QCOMPARE(wyc_merge_close(m), 1);
        QCOMPARE(wyc_merge_destroy(m), 1);
        int firstCount[2] = {0, 0};
        for (int k = 0; k < 2; ++k) {
            const QString kind = k ? "a" : "v";
            const QStringList first = TestMedia::packetHashes(sources[0], kind);
            const QStringList second = TestMedia::packetHashes(sources[1], kind);
            QVERIFY(first.size() > 40 && second.size() > 40);
            firstCount[k] = first.size();
            const QStringList merged = TestMedia::packetHashes(out, kind);
            QCOMPARE(merged.size(), first.size() + second.size());
            QCOMPARE(merged, first + second);
        }
        const QVector<Packet> a = packets(out, "a"), v = packets(out, "v");
        for (int i = 1; i < a.size(); ++i)
            QVERIFY2(a[i].pts - a[i - 1].pts > 0.0015,
                     qPrintable(
                         QString("sound packets at %1 and %2 s").arg(a[i - 1].pts).arg(a[i].pts)));
        auto earliest = [](const QVector<Packet>& list, int from) {
            double t = 1e9;
            for (int i = from; i < list.size(); ++i)
                t = qMin(t, list[i].pts);
            return t;
        };
        const QVector<Packet> srcA = packets(sources[1], "a"), srcV = packets(sources[1], "v");
        QVERIFY(!srcA.isEmpty() && !srcV.isEmpty() && a.size() > firstCount[1] &&
                v.size() > firstCount[0]);
        const double lead = earliest(srcV, 0) - srcA[0].pts;
        const double leadOut = earliest(v, firstCount[0]) - a[firstCount[1]].pts;
        QVERIFY2(lead > 0.02 && qAbs(leadOut - lead) <= 0.0015,
                 qPrintable(
                     QString("sound leads by %1 s, in the source by %2 s").arg(leadOut).arg(lead)));
        decodesCleanly(out);
    }

    // Matroska keeps no decoding times: with B-pictures the demuxer gives the first video
    // packets none. A lossless merge of such sources copies every packet of both, each part
    // in its own order and spacing, the second one right after the first, as long as ffmpeg's
    // concat makes it.
    void losslessMergeOfPacketsWithoutDecodingTimes_data() { intoMp4AndMatroska(); }

    void losslessMergeOfPacketsWithoutDecodingTimes()
    {
        QFETCH(QString, format);
        const QString src = TestMedia::fixture("wyc_merge_b_nodts.mkv",
                                               {"-i", bPictureClip(), "-map", "0", "-c", "copy"});
        QVERIFY(!src.isEmpty());
        const auto dts = TestMedia::run("ffprobe", {"-v", "error", "-select_streams", "v:0",
                                                    "-read_intervals", "%+#1", "-show_entries",
                                                    "packet=dts", "-of", "csv=p=0", src});
        QCOMPARE(dts.out.trimmed(), QByteArray("N/A")); // the fixture shows the case
        const QString dir = TestMedia::scratchDir("merge");
        const QString ext = format == "mp4" ? "mp4" : "mkv";
        const QString out = dir + "/nodts." + ext, model = dir + "/nodts_ffmpeg." + ext;
        QString error;
        QVERIFY2(mergeLosslessly(out, format, {src, src}, &error), qPrintable(error));
        QVERIFY(concatByFfmpeg(model, {src, src}));
        decodesCleanly(out);
        for (const QString kind : {"v", "a"}) {
            const QStringList one = TestMedia::packetHashes(src, kind);
            QVERIFY(one.size() > 40);
            QCOMPARE(TestMedia::packetHashes(out, kind), one + one);
            const QVector<Packet> merged = packets(out, kind), part = packets(src, kind);
            double shift0 = 0, shift1 = 0;
            QVERIFY2(partDrift(merged, 0, part, &shift0) <= 0.0015, qPrintable(kind));
            QVERIFY2(partDrift(merged, part.size(), part, &shift1) <= 0.0015, qPrintable(kind));
            const Span alone = spanOf(src);
            // The second part starts where the first one ended (its longer stream's end).
            qInfo("%s: second part %.4f s after the first, the source plays %.4f s",
                  qPrintable(kind), shift1 - shift0, alone.played());
            QVERIFY2(qAbs(shift1 - shift0 - alone.played()) <= kFrame + 0.002,
                     qPrintable(QString("%1: second part %2 s after the first")
                                    .arg(kind)
                                    .arg(shift1 - shift0)));
        }
        const double length = mergeDurationOf(out) - startOf(out);
        const double byFfmpeg = mergeDurationOf(model) - startOf(model);
        qInfo("merged %.4f s, ffmpeg's concat %.4f s", length, byFfmpeg);
        QVERIFY2(qAbs(length - byFfmpeg) <= kFrame,
                 qPrintable(QString("%1 s, ffmpeg %2 s").arg(length).arg(byFfmpeg)));
    }

    // A part whose range ends inside its source: the pictures decoded before the end show a
    // little past it (B-pictures), and the next part starts after them. The sound runs on
    // with the pictures, packet after packet, so a player that plays the samples back to back
    // keeps the next part in step; every packet is the source's, each part in its own order.
    void losslessMergeAfterAnEndTrimmedPart_data() { intoMp4AndMatroska(); }

    void losslessMergeAfterAnEndTrimmedPart()
    {
        QFETCH(QString, format);
        const QString src = bPictureClip();
        QVERIFY(!src.isEmpty());
        const QString dir = TestMedia::scratchDir("merge");
        const QString ext = format == "mp4" ? "mp4" : "mkv";
        const QString out = dir + "/end_trimmed." + ext;
        QString error;
        QVERIFY2(mergeLosslessly(out, format, {src, src}, &error, {0, 0}, {1300000, 0}),
                 qPrintable(error));
        decodesCleanly(out);

        const QVector<Packet> a = packets(out, "a"), v = packets(out, "v");
        const QVector<Packet> srcA = packets(src, "a"), srcV = packets(src, "v");
        const double audioFrame = 1024.0 / 44100;
        // Where the second part begins: its first packets are the source's.
        const QStringList hashA = TestMedia::packetHashes(out, "a");
        const QStringList hashV = TestMedia::packetHashes(out, "v");
        const QStringList oneA = TestMedia::packetHashes(src, "a");
        const QStringList oneV = TestMedia::packetHashes(src, "v");
        const int firstA = hashA.size() - oneA.size(), firstV = hashV.size() - oneV.size();
        QVERIFY(firstA > 0 && firstV > 0);
        QCOMPARE(hashA.mid(firstA), oneA);
        QCOMPARE(hashV.mid(firstV), oneV);
        QCOMPARE(hashA.mid(0, firstA), oneA.mid(0, firstA));
        QCOMPARE(hashV.mid(0, firstV), oneV.mid(0, firstV));

        // The sound is one run of whole packets: no gap, no packet longer than its samples.
        for (int i = 0; i + 1 < a.size(); ++i)
            QVERIFY2(qAbs(a[i + 1].pts - a[i].pts - audioFrame) <= 0.0015 &&
                         a[i].duration <= audioFrame + 0.0015,
                     qPrintable(QString("sound packet %1 at %2 s lasts %3 s, the next at %4 s")
                                    .arg(i)
                                    .arg(a[i].pts)
                                    .arg(a[i].duration)
                                    .arg(a[i + 1].pts)));
        // The first part's sound ends with its pictures, within one packet of sound.
        double videoEnd = 0;
        for (int i = 0; i < firstV; ++i)
            videoEnd = qMax(videoEnd, v[i].pts + v[i].duration);
        const double soundEnd = a[firstA - 1].pts + a[firstA - 1].duration;
        qInfo("first part: pictures end at %.4f s, sound at %.4f s", videoEnd, soundEnd);
        QVERIFY2(
            soundEnd >= videoEnd - 0.0015 && soundEnd <= videoEnd + audioFrame + 0.0015,
            qPrintable(QString("pictures end at %1 s, sound at %2 s").arg(videoEnd).arg(soundEnd)));
        // The second part keeps its sound's distance to its pictures.
        double earliestV = 1e9, earliestSrcV = 1e9;
        for (int i = firstV; i < v.size(); ++i)
            earliestV = qMin(earliestV, v[i].pts);
        for (const Packet& p : srcV)
            earliestSrcV = qMin(earliestSrcV, p.pts);
        QVERIFY2(qAbs((earliestV - a[firstA].pts) - (earliestSrcV - srcA[0].pts)) <= 0.0015,
                 "the second part's sound moved against its pictures");

        // As long as ffmpeg's concat of its own copy of the range and the whole source (whose
        // sound stops short of the first part's pictures and leaves a gap there instead): the
        // second part starts where ffmpeg's does, within one frame.
        const QString range = dir + "/end_trimmed_range." + ext;
        const QString whole = dir + "/end_trimmed_whole." + ext;
        for (const QString& part : {range, whole})
            QVERIFY(TestMedia::run("ffmpeg",
                                   QStringList{"-nostdin", "-v", "error", "-y", "-i", src} +
                                       (part == range ? QStringList{"-t", "1.3"} : QStringList()) +
                                       QStringList{"-map", "0", "-c", "copy", part})
                        .exitCode == 0);
        const QString model = dir + "/end_trimmed_ffmpeg." + ext;
        QVERIFY(concatByFfmpeg(model, {range, whole}));
        const double length = mergeDurationOf(out) - startOf(out);
        const double byFfmpeg = mergeDurationOf(model) - startOf(model);
        qInfo("merged %.4f s, ffmpeg's concat %.4f s", length, byFfmpeg);
        QVERIFY2(qAbs(length - byFfmpeg) <= kFrame,
                 qPrintable(QString("%1 s, ffmpeg %2 s").arg(length).arg(byFfmpeg)));
    }

    // A lossless merge into a container with edit lists shows each source as it shows
    // alone: what a later source keeps only to decode its first pictures (before its own
    // edit list's start or before its range) stays hidden in the middle of the file, as it
    // is at the start. Parts: "source" whole, or "source@start+length" in seconds, whose
    // pictures are those of ffmpeg's copy of that range.
    void losslessMergeShowsWhatEachSourceShows_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QStringList>("parts");
        QTest::newRow("mp4: plain, cut, early")
            << "mp4" << QStringList{"plain.mov", "cut.mov", "early.mov"};
        QTest::newRow("mov: cut, plain, cut")
            << "mov" << QStringList{"cut.mp4", "plain.mov", "cut.mp4"};
        QTest::newRow("mp4: late, cut") << "mp4" << QStringList{"late.mov", "cut.mov"};
        QTest::newRow("mp4: plain, plain from 1 s for 0.8 s")
            << "mp4" << QStringList{"plain.mov", "plain.mov@1+0.8"};
    }

    void losslessMergeShowsWhatEachSourceShows()
    {
        QFETCH(QString, format);
        QFETCH(QStringList, parts);
        const QString tag =
            QString(QTest::currentDataTag()).replace(QRegularExpression("\\W+"), "_");
        const QString out = TestMedia::scratchDir("merge") + "/shows_" + tag + "." + format;
        QFile::remove(out);
        void* m = wyc_merge_create_lossless(-1);
        QCOMPARE(wyc_merge_open(m, out.toUtf8().constData(), format.toUtf8().constData(), nullptr),
                 1);
        QCOMPARE(wyc_merge_start(m), 1);
        QStringList expected;
        double length = 0;
        for (const QString& part : parts) {
            const QStringList name = part.split('@');
            const QString kind = name[0].section('.', 0, 0);
            const QString src =
                kind == "plain" ? bPictureClip() : editListClip(kind, name[0].section('.', 1));
            QVERIFY(!src.isEmpty());
            double start = 0, span = 0;
            QString alone = src;
            if (name.size() > 1) {
                start = name[1].section('+', 0, 0).toDouble();
                span = name[1].section('+', 1).toDouble();
                alone = TestMedia::scratchDir("merge") + "/shows_part_" + tag + ".mp4";
                QVERIFY(TestMedia::run("ffmpeg",
                                       {"-nostdin", "-v", "error", "-y", "-ss",
                                        QString::number(start), "-i", src, "-t",
                                        QString::number(span), "-map", "0", "-c", "copy", alone})
                            .exitCode == 0);
            }
            const QStringList shown = frameHashes({"-i", alone, "-map", "0:v:0"});
            QVERIFY(shown.size() > 10);
            expected += shown;
            length += mergeDurationOf(alone) - startOf(alone); // a merge starts each at its start
            QCOMPARE(wyc_merge_add_file(m, src.toUtf8().constData(), wyc_time(start * 1e6),
                                        wyc_time(span * 1e6), nullptr),
                     1);
            QCOMPARE(waitTask(m), 1);
        }
        QCOMPARE(wyc_merge_close(m), 1);
        QCOMPARE(wyc_merge_destroy(m), 1);
        decodesCleanly(out);
        const QStringList shown = frameHashes({"-i", out, "-map", "0:v:0"});
        QCOMPARE(shown.size(), expected.size());
        QCOMPARE(shown, expected);
        const double merged = mergeDurationOf(out) - startOf(out);
        QVERIFY2(qAbs(merged - length) <= 0.1,
                 qPrintable(QString("%1 s, the parts %2 s").arg(merged).arg(length)));
    }

    // A lossless merge of ranges of a program stream whose P-pictures have no presentation
    // time shows every picture of each range, as ffmpeg's copy of the range shows them where
    // it reads on for the times (-fflags +genpts); it once lost such a picture at each start.
    void losslessMergeOfPicturesWithoutTimes_data() { intoMp4AndMatroska(); }
    void losslessMergeOfPicturesWithoutTimes()
    {
        QFETCH(QString, format);
        const QString src = programStreamWithBPictures();
        const QString ext = format == "mp4" ? "mp4" : "mkv";
        const QString dir = TestMedia::scratchDir("merge");
        const QString out = dir + "/untimed." + ext, range = dir + "/untimed_range_ffmpeg." + ext;
        QString error;
        QVERIFY2(mergeLosslessly(out, format, {src, src}, &error, {1500000, 1500000},
                                 {3000000, 3000000}),
                 qPrintable(error));
        QVERIFY(TestMedia::run("ffmpeg",
                               {"-nostdin", "-v", "error", "-y", "-fflags", "+genpts", "-ss", "1.5",
                                "-i", src, "-t", "3", "-map", "0:v", "-c", "copy", range})
                    .exitCode == 0);
        decodesCleanly(out);
        // The pictures alone: ffmpeg's copy cuts the sound's first frame, which then does not
        // decode.
        const QStringList part = frameHashes({"-i", range, "-map", "0:v:0"});
        QVERIFY(part.size() >= 75);
        const QStringList shown = frameHashes({"-i", out, "-map", "0:v:0"});
        QCOMPARE(shown.size(), 2 * part.size());
        QCOMPARE(shown, part + part);
    }

    // Ranges from inside a group of pictures of transport streams (whose demuxer seeks by
    // decoding time, landing past the key frame the range needs) merged losslessly: each
    // part is its source's packets from the key frame before the range start to the range
    // end, by decoding time as ffmpeg's copy cuts, the sound's from the key frame's time;
    // each part starts where the one before ends, with its sound as far from its pictures
    // as in its source; the file lasts as long as the parts.
    void losslessTransportRangesKeepTheirPackets()
    {
        const double start = 1.5, span = 2.5; // the key frames are at 0 s and 3 s
        const QStringList sources{transportClip(0), transportClip(1)};
        const QString out = TestMedia::scratchDir("merge") + "/transport_ranges.ts";
        QFile::remove(out);
        QVERIFY(mergeRanges(out, "mpegts", sources, start, span));
        decodesCleanly(out);

        // Each part from its source: its packets, where it starts and ends, the sound's lead.
        QStringList expected[2]; // video, sound
        QVector<int> sizes[2];
        QVector<double> lengths, leads;
        for (const QString& src : sources) {
            const double origin = startOf(src), end = origin + start + span;
            const QVector<HashedPacket> v = hashedPackets(src, "v"), a = hashedPackets(src, "a");
            int first = -1; // the key frame before the start
            for (int i = 0; i < v.size(); ++i)
                if (v[i].key && v[i].pts <= origin + start)
                    first = i;
            QVERIFY(first >= 0);
            const double from = v[first].pts;
            double begin = 1e9, until = 0;
            int shown = 0; // pictures of the range
            sizes[0] << 0;
            for (int i = first; i < v.size() && v[i].dts < end; ++i) {
                expected[0] << v[i].hash;
                ++sizes[0].last();
                begin = qMin(begin, v[i].pts);
                until = qMax(until, v[i].pts + v[i].duration);
                shown += v[i].pts >= origin + start && v[i].pts < end;
            }
            QCOMPARE(shown, int(span * 25 + 0.5));
            const double pictureAt = begin;
            // In a merge the sound runs on to the part's last picture's end.
            const double soundEnd = qMax(end, until);
            sizes[1] << 0;
            double soundAt = 1e9;
            for (const HashedPacket& p : a)
                if (p.pts >= from && p.pts < soundEnd) {
                    expected[1] << p.hash;
                    ++sizes[1].last();
                    soundAt = qMin(soundAt, p.pts);
                    begin = qMin(begin, p.pts);
                    until = qMax(until, p.pts + p.duration);
                }
            lengths << until - begin;
            leads << pictureAt - soundAt;
        }
        const QVector<HashedPacket> v = hashedPackets(out, "v"), a = hashedPackets(out, "a");
        QStringList got[2];
        for (const HashedPacket& p : v)
            got[0] << p.hash;
        for (const HashedPacket& p : a)
            got[1] << p.hash;
        for (int k = 0; k < 2; ++k) {
            QVERIFY2(got[k].size() == expected[k].size(), qPrintable(QString("%1 %2 packets of %3")
                                                                         .arg(got[k].size())
                                                                         .arg(k ? "sound" : "video")
                                                                         .arg(expected[k].size())));
            QCOMPARE(got[k], expected[k]);
        }
        // Part 2 follows part 1 (to a frame) with its own lead of sound to pictures.
        const auto earliest = [](const QVector<HashedPacket>& list, int from, int n) {
            double t = 1e9;
            for (int i = from; i < from + n && i < list.size(); ++i)
                t = qMin(t, list[i].pts);
            return t;
        };
        const double outStart = qMin(earliest(v, 0, sizes[0][0]), earliest(a, 0, sizes[1][0]));
        const double pictureAt = earliest(v, sizes[0][0], sizes[0][1]);
        const double soundAt = earliest(a, sizes[1][0], sizes[1][1]);
        const double joint = qMin(pictureAt, soundAt) - outStart;
        qInfo("parts %.3f s and %.3f s, part 2 at %.3f s, its sound %.3f s ahead (%.3f s alone)",
              lengths[0], lengths[1], joint, pictureAt - soundAt, leads[1]);
        QVERIFY2(
            joint >= lengths[0] - 0.002 && joint <= lengths[0] + kFrame,
            qPrintable(QString("part 2 at %1 s, part 1 lasts %2 s").arg(joint).arg(lengths[0])));
        QVERIFY2(qAbs(pictureAt - soundAt - leads[1]) <= 0.002,
                 qPrintable(QString("pictures %1 s after the sound, in the source %2 s")
                                .arg(pictureAt - soundAt)
                                .arg(leads[1])));
        const double length = mergeDurationOf(out);
        QVERIFY2(qAbs(length - lengths[0] - lengths[1]) <= kFrame,
                 qPrintable(QString("%1 s, the parts %2 s and %3 s")
                                .arg(length)
                                .arg(lengths[0])
                                .arg(lengths[1])));
    }

    // Encoded merges last as long as their sources played one after another, and each
    // clip's sound and pictures start together where the clip before ended: the sound to
    // the sample, the pictures at the frame nearest their time. No picture is black: the
    // sound running past a clip's pictures holds its last one.
    void encodedMergeKeepsLengthAndJoints_data()
    {
        QTest::addColumn<QString>("ext"); // the sources' container
        QTest::addColumn<QList<int>>("lengths");
        QTest::newRow("2 s, 2 s, 3 s MP4") << "mp4" << QList<int>{2, 2, 3};
        // The sound's priming is not marked: it runs 23 ms before the pictures and past them.
        QTest::newRow("1 s, 3 s Matroska") << "mkv" << QList<int>{1, 3};
        QTest::newRow("five of 1 s MP4") << "mp4" << QList<int>{1, 1, 1, 1, 1};
    }

    void encodedMergeKeepsLengthAndJoints()
    {
        QFETCH(QString, ext);
        QFETCH(QList<int>, lengths);
        QVector<Part> parts;
        for (int i = 0; i < lengths.size(); ++i)
            parts.push_back({toneClip(ext, lengths[i], i), i, i});
        checkEncodedMerge(QString(QTest::currentDataTag()).left(2).trimmed(), parts);
    }

    // An encoded merge has every kind of stream any of its sources has, whichever comes
    // first: a part without pictures shows black, one without sound is silent, and the parts
    // stay in step at every joint. Pictures the first source lacks take the settings' size.
    void encodedMergeHasEveryKindOfItsSources_data()
    {
        QTest::addColumn<QStringList>("kinds"); // per part: "both", "sound" or "picture"
        QTest::newRow("sound, then both") << QStringList{"sound", "both"};
        QTest::newRow("pictures, then both") << QStringList{"picture", "both"};
        QTest::newRow("pictures, sound, both") << QStringList{"picture", "sound", "both"};
    }

    void encodedMergeHasEveryKindOfItsSources()
    {
        QFETCH(QStringList, kinds);
        QVector<Part> parts;
        for (int i = 0; i < kinds.size(); ++i) {
            const QString& kind = kinds[i];
            QString path = toneClip("mp4", 1 + i % 2, i);
            if (kind != "both")
                path =
                    TestMedia::fixture(QString("wyc_%1_only_%2.mp4").arg(kind).arg(i),
                                       {"-i", path, kind == "sound" ? "-vn" : "-an", "-c", "copy"});
            parts.push_back({path, kind == "sound" ? -1 : i, kind == "picture" ? -1 : i});
        }
        checkEncodedMerge("kinds_" + QString::number(kinds.size()) + kinds.first(), parts);
    }

    // Pictures the output cannot have (its first source had none, and no size was set) are
    // refused with the reason, never dropped without a word; the parts written stay.
    void encodedMergeRefusesPicturesItCannotHave()
    {
        const QString sound = TestMedia::fixture(
            "wyc_sound_only_0.mp4", {"-i", toneClip("mp4", 1, 0), "-vn", "-c", "copy"});
        const QString out = TestMedia::scratchDir("merge") + "/no_size.mp4";
        QFile::remove(out);
        void* m = wyc_merge_create(-1);
        void* cfg = h264AacSettings(0, 0);
        QCOMPARE(wyc_merge_open(m, out.toUtf8().constData(), "mp4", cfg), 1);
        QCOMPARE(wyc_merge_start(m), 1);
        QCOMPARE(wyc_merge_add_file(m, sound.toUtf8().constData(), 0, 0, cfg), 1);
        QCOMPARE(waitTask(m), 1);
        QCOMPARE(wyc_merge_add_file(m, toneClip("mp4", 2, 1).toUtf8().constData(), 0, 0, cfg), 0);
        QVERIFY(wyc_merge_get_error(m));
        QVERIFY2(QString(wyc_merge_get_error(m)).contains("no video"), wyc_merge_get_error(m));
        wyc_cfg_release(cfg);
        QCOMPARE(wyc_merge_close(m), 1);
        QCOMPARE(wyc_merge_destroy(m), 1);
        QCOMPARE(probeStreams(out, "video").size(), 0);
        QVERIFY(qAbs(mergeDurationOf(out) - spanOf(sound).played()) < 0.05);
    }

    // A stop at any moment leaves a file that decodes cleanly, or no file. Each moment is
    // reached by the merger's own state, never by waiting a while.
    void stopAtAnyMomentLeavesAValidFileOrNone_data()
    {
        QTest::addColumn<int>("moment");
        QTest::addColumn<int>("expect"); // 0 no file, 1 a file that decodes, 2 either
        QTest::newRow("opened, not started") << 0 << 0;
        QTest::newRow("started, no source") << 1 << 0;
        QTest::newRow("source with nothing in its range") << 2 << 0;
        QTest::newRow("right after adding a source") << 3 << 2;
        QTest::newRow("mid-write") << 4 << 1;
        QTest::newRow("between sources") << 5 << 1;
        // The sound's first packets are out while the video encoder still holds its
        // first pictures: a file kept then must have packets in every stream.
        QTest::newRow("first pictures given") << 6 << 2;
        QTest::newRow("0.3 s given") << 7 << 2;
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
        QCOMPARE(wyc_merge_stop(m), 0); // nothing open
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
            while (wyc_merge_get_position(m) < 3000000 && !wyc_merge_is_completed(m) &&
                   !wyc_merge_is_stopped(m)) {
            }
            QVERIFY(wyc_merge_get_position(m) >= 3000000);
            break;
        }
        case 5:
            QCOMPARE(wyc_merge_add_file(m, shortPart.constData(), 0, 0, nullptr), 1);
            QCOMPARE(waitTask(m), 1);
            break;
        case 6:
        case 7: {
            const wyc_time reached = moment == 6 ? 1 : 300000;
            QCOMPARE(wyc_merge_add_file(m, clip.constData(), 0, 0, nullptr), 1);
            while (wyc_merge_get_position(m) < reached && !wyc_merge_is_completed(m) &&
                   !wyc_merge_is_stopped(m)) {
            }
            QVERIFY(wyc_merge_get_position(m) >= reached);
            break;
        }
        default:
            break;
        }
        QCOMPARE(wyc_merge_stop(m), 1);
        if (moment == 3 || moment == 4 || moment >= 6) {
            const int end = waitTask(m);
            QVERIFY(end >= 0);
            if (moment == 4)
                QCOMPARE(end, 0); // the task was stopped, not completed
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
            QVERIFY2(!packets(out, "v").isEmpty(),
                     "a kept file has a video stream without packets");
            QVERIFY2(!packets(out, "a").isEmpty(),
                     "a kept file has a sound stream without packets");
            decodesCleanly(out); // the trailer was written at close
            if (moment == 5)
                QVERIFY(qAbs(mergeDurationOf(out) - 2.0) < 0.2);
        }
    }
};

QTEST_GUILESS_MAIN(MergeTest)
#include "tst_merge.moc"
