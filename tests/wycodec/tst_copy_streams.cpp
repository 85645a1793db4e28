// Lossless copies keep the streams beside the picture and sound that the output's container
// can hold (attachments, cover pictures, data tracks), name those it cannot, and write the
// container's own flavour; read back by ffprobe and ffmpeg and compared with ffmpeg's copy.
#include <QtTest>

#include "ConvJobRun.h"
#include "TestMedia.h"
#include "WycFixtures.h"
#include "wycodec.h"

using namespace WycFixtures;

namespace
{

QString streamsScratch()
{
    return TestMedia::scratchDir("copystreams");
}

// ffmpeg's inputs of a test picture (160x120) and a tone, and the codecs of a phone clip
// (H.264, AAC), with `more` between them.
QStringList clipArgs(int rate, int seconds, const QStringList& more = {})
{
    const QString pictures =
        QString("testsrc2=size=160x120:rate=%1:duration=%2").arg(rate).arg(seconds);
    return QStringList{"-f", "lavfi", "-i", pictures,
                       "-f", "lavfi", "-i", "sine=duration=" + QString::number(seconds)} +
           more + QString("-c:v libx264 -preset ultrafast -c:a aac").split(' ');
}

// A file that stands for a font: the copy carries its bytes, never reads them.
QByteArray fontBytes()
{
    QByteArray bytes("\0\1\0\0", 4);
    for (int i = 0; i < 3000; ++i)
        bytes.append(char(i * 7 % 251));
    return bytes;
}

// Matroska as a subtitle author leaves it: H.264, AAC, an ASS track, the font it is styled
// with and a PNG cover picture as attachments; 2 s.
QString attachedMkv()
{
    const QByteArray ass =
        "[Script Info]\nScriptType: v4.00+\n\n[V4+ Styles]\nFormat: Name, Fontname, Fontsize, "
        "PrimaryColour, SecondaryColour, OutlineColour, BackColour, Bold, Italic, Underline, "
        "StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, Shadow, Alignment, "
        "MarginL, MarginR, MarginV, Encoding\nStyle: Default,Styled,20,&H00FFFFFF,&H000000FF,"
        "&H00000000,&H00000000,0,0,0,0,100,100,0,0,1,1,0,2,10,10,10,1\n\n[Events]\nFormat: "
        "Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\nDialogue: "
        "0,0:00:00.50,0:00:01.50,Default,,0,0,0,,Styled words\n";
    const QString assFile = TestMedia::placeFile(streamsScratch() + "/styled.ass", ass);
    const QString font = TestMedia::placeFile(streamsScratch() + "/Styled.ttf", fontBytes());
    return TestMedia::fixture(
        "copystreams_attached.mkv",
        clipArgs(25, 2, {"-i", assFile, "-map", "0", "-map", "1", "-map", "2"}) +
            QStringList{"-c:s", "ass", "-attach", font, "-metadata:s:t:0",
                        "mimetype=application/x-truetype-font", "-attach", stillPng(),
                        "-metadata:s:t:1", "mimetype=image/png", "-metadata:s:t:1",
                        "filename=cover.png"});
}

// Matroska with two video tracks (a second angle) beside the sound.
QString twoVideoMkv()
{
    return TestMedia::fixture(
        "copystreams_twovideo.mkv",
        clipArgs(25, 2,
                 {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=2", "-map", "0",
                  "-map", "2", "-map", "1"}));
}

// MOV with a timecode track (starting at 01:00:00:00) beside H.264 and AAC; 2 s.
QString timecodeMov()
{
    return TestMedia::fixture("copystreams_tmcd.mov",
                              clipArgs(25, 2) + QStringList{"-timecode", "01:00:00:00"});
}

// The timecode track's sample description renamed to a phone's timed metadata (mebx): a data
// track whose codec FFmpeg does not know.
QString timedMetadataMov()
{
    QFile f(timecodeMov());
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    QByteArray bytes = f.readAll();
    for (int at = 0; (at = bytes.indexOf("stsd", at + 1)) > 0;)
        if (bytes.mid(at + 16, 4) == "tmcd") {
            bytes.replace(at + 16, 4, "mebx");
            return TestMedia::placeFile(streamsScratch() + "/mebx.mov", bytes);
        }
    return QString();
}

// MP4 with two chapters, which its muxer writes as a chapter text track.
QString chapteredMp4()
{
    const QString meta = TestMedia::placeFile(
        streamsScratch() + "/chapters.txt",
        ";FFMETADATA1\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=1000\ntitle=One\n[CHAPTER]\n"
        "TIMEBASE=1/1000\nSTART=1000\nEND=2000\ntitle=Two\n");
    return TestMedia::fixture(
        "copystreams_chapters.mp4",
        clipArgs(25, 2, {"-i", meta, "-map", "0", "-map", "1", "-map_metadata", "2"}));
}

// Matroska with a WebVTT track under the codec id FFmpeg 5.1 does not know (S_TEXT/WEBVTT):
// written by ffmpeg under its older id, renamed in place, a void element filling the rest.
QString webvttMkv()
{
    const QString vtt = TestMedia::placeFile(streamsScratch() + "/cues.vtt",
                                             "WEBVTT\n\n00:00.500 --> 00:01.500\nHello\n");
    QFile f(TestMedia::fixture("copystreams_webvtt_old.mkv",
                               clipArgs(25, 2, {"-i", vtt, "-map", "0", "-map", "1", "-map", "2"}) +
                                   QStringList{"-c:s", "webvtt"}));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    QByteArray bytes = f.readAll();
    const QByteArray old("\x86\x92"
                         "D_WEBVTT/SUBTITLES");
    const QByteArray renamed("\x86\x8d"
                             "S_TEXT/WEBVTT"
                             "\xec\x83\0\0\0",
                             20);
    const int at = bytes.indexOf(old);
    if (at < 0 || old.size() != renamed.size())
        return QString();
    bytes.replace(at, old.size(), renamed);
    return TestMedia::placeFile(streamsScratch() + "/webvtt.mkv", bytes);
}

// Runs a lossless job over the whole source: true when it completed; its notice (empty when
// none) or its error in *text.
bool copyWhole(const QString& src, const QString& out, const QString& format, void* cfg,
               QString* text)
{
    const JobEnd end = runJobToEnd(true, src, out, format, cfg);
    *text = end.completed ? end.notice : end.error;
    return end.completed;
}

bool ffmpegMapCopy(const QString& src, const QString& out, const QStringList& before = {})
{
    return TestMedia::run("ffmpeg", QStringList{"-nostdin", "-v", "error", "-y"} + before +
                                        QStringList{"-i", src, "-map", "0", "-c", "copy", out})
               .exitCode == 0;
}

// ffprobe's streams, one line each: "<type>[ cover][ <tag>]".
QStringList streamList(const QString& path)
{
    QStringList list;
    for (const QJsonValue& v : probe(path).value("streams").toArray()) {
        const QJsonObject s = v.toObject();
        QString line = s.value("codec_type").toString();
        if (s.value("disposition").toObject().value("attached_pic").toInt())
            line += " cover";
        if (line == "data")
            line += " " + s.value("codec_tag_string").toString();
        list << line;
    }
    return list;
}

QJsonObject streamOf(const QString& path, const QString& type, int n = 0)
{
    return probeStreams(path, type).at(n).toObject();
}

// The bytes of the single packet of stream `index` (a cover picture).
QByteArray packetBytes(const QString& path, int index)
{
    return TestMedia::run("ffmpeg",
                          {"-nostdin", "-v", "error", "-i", path, "-map",
                           "0:" + QString::number(index), "-c", "copy", "-f", "data", "-"})
        .out;
}

// The MD5 of each attachment's bytes, by file name.
QMap<QString, QString> attachmentHashes(const QString& path)
{
    const auto r =
        TestMedia::run("ffprobe", {"-v", "error", "-show_data_hash", "MD5", "-show_entries",
                                   "stream=codec_type,extradata_hash:"
                                   "stream_tags=filename,mimetype",
                                   "-of", "json", path});
    QMap<QString, QString> hashes;
    for (const QJsonValue& v : QJsonDocument::fromJson(r.out).object().value("streams").toArray()) {
        const QJsonObject s = v.toObject();
        if (s.value("codec_type").toString() == "attachment") {
            const QJsonObject tags = s.value("tags").toObject();
            hashes.insert(tags.value("filename").toString() + " " +
                              tags.value("mimetype").toString(),
                          s.value("extradata_hash").toString());
        }
    }
    return hashes;
}

QString md5Of(const QByteArray& bytes)
{
    return "MD5:" + QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex();
}

QByteArray bytesOfFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int indexOfCover(const QString& path)
{
    for (const QJsonValue& v : probe(path).value("streams").toArray())
        if (v.toObject().value("disposition").toObject().value("attached_pic").toInt())
            return v.toObject().value("index").toInt();
    return -1;
}

// ffprobe's count of the packets or frames of the first stream of a kind ("v", "a").
int countOf(const QString& path, const QString& kind, const QString& what)
{
    const auto r = TestMedia::run(
        "ffprobe", {"-v", "error", "-select_streams", kind + ":0", "-count_" + what + "s",
                    "-show_entries", "stream=nb_read_" + what + "s", "-of", "csv=p=0", path});
    return r.out.trimmed().isEmpty() ? -1 : r.out.trimmed().toInt();
}

// The times ffprobe gives for `entry` ("frame=best_effort_timestamp_time") of the first
// stream of a kind, sorted.
QList<double> shownTimes(const QString& path, const QString& kind, const QString& entry)
{
    const auto r = TestMedia::run("ffprobe", {"-v", "error", "-select_streams", kind + ":0",
                                              "-show_entries", entry, "-of", "csv=p=0", path});
    QList<double> times;
    for (const QByteArray& line : r.out.split('\n'))
        if (!line.trimmed().isEmpty())
            times << line.split(',').value(0).trimmed().toDouble();
    std::sort(times.begin(), times.end());
    return times;
}

// A phone clip trimmed by a stream copy: H.264 (30 fps, a key frame every 2 s, B-pictures) and
// AAC cut at 1.4 s for 2.3 s; its edit list hides the 42 pictures from the key frame at 0 s
// that the first shown one needs.
QString trimmedClip()
{
    const QString whole = TestMedia::fixture("copystreams_clip6.mp4",
                                             clipArgs(30, 6) + QString("-g 60 -bf 2").split(' '));
    return TestMedia::fixture("copystreams_trimmed.mp4",
                              {"-ss", "1.4", "-i", whole, "-c", "copy", "-t", "2.3"});
}

// A Blu-ray style transport stream (192-byte packets: a 4-byte arrival time before each).
QString m2tsSource()
{
    return TestMedia::fixture("copystreams_source.m2ts", clipArgs(25, 2));
}

// The size of the packets of a transport stream file: 188 or 192 when every packet of one
// size starts with its sync byte, 0 otherwise.
int transportPacketSize(const QString& path)
{
    const QByteArray bytes = bytesOfFile(path);
    for (const int size : {188, 192}) {
        const int sync = size - 188;
        bool all = !bytes.isEmpty() && bytes.size() % size == 0;
        for (int at = sync; all && at < bytes.size(); at += size)
            all = bytes[at] == 0x47;
        if (all)
            return size;
    }
    return 0;
}

} // namespace

class CopyStreamsTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { wyc_global_init(1, 1); }

    // The font an ASS track is styled with and the cover picture come along into Matroska as
    // attachments, byte for byte; MP4 keeps the cover as its cover and cannot hold the font,
    // which the notice names.
    void attachmentsCopy_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QStringList>("streams");
        QTest::addColumn<QString>("notice");
        QTest::newRow("matroska") << "matroska"
                                  << QStringList{"video", "audio", "subtitle", "attachment",
                                                 "video cover"}
                                  << QString();
        QTest::newRow("mp4") << "mp4" << QStringList{"video", "audio", "video cover"}
                             << "left out: attachment \"Styled.ttf\" (mp4 cannot hold it)";
    }
    void attachmentsCopy()
    {
        QFETCH(QString, format);
        QFETCH(QStringList, streams);
        QFETCH(QString, notice);
        const QString src = attachedMkv();
        QVERIFY(!src.isEmpty());
        QCOMPARE(streamList(src),
                 (QStringList{"video", "audio", "subtitle", "attachment", "video cover"}));
        void* cfg = wyc_cfg_create();
        if (format == "matroska")
            wyc_cfg_set_subtitle_track_mask(cfg, 0x1);
        const QString out = streamsScratch() + "/attached." + (format == "mp4" ? "mp4" : "mkv");
        QString text;
        const bool done = copyWhole(src, out, format, cfg, &text);
        wyc_cfg_release(cfg);
        QVERIFY2(done, qPrintable(text));
        QCOMPARE(text, notice);
        QStringList got = streamList(out);
        std::sort(got.begin(), got.end());
        std::sort(streams.begin(), streams.end());
        QCOMPARE(got, streams);
        // The cover's bytes, shown as the cover.
        QCOMPARE(packetBytes(out, indexOfCover(out)), bytesOfFile(stillPng()));
        if (format == "matroska") {
            const QMap<QString, QString> expected{
                {"Styled.ttf application/x-truetype-font", md5Of(fontBytes())},
                {"cover.png image/png", md5Of(bytesOfFile(stillPng()))}};
            // ffprobe lists the cover as a picture; its attachment is read from the file.
            QMap<QString, QString> found = attachmentHashes(out);
            QCOMPARE(found.value("Styled.ttf application/x-truetype-font"),
                     expected.value("Styled.ttf application/x-truetype-font"));
            const QJsonObject cover =
                probe(out).value("streams").toArray().at(indexOfCover(out)).toObject();
            QCOMPARE(cover.value("tags").toObject().value("filename").toString(),
                     QString("cover.png"));
            // The subtitles keep their cue.
            QCOMPARE(frameHashes({"-i", out, "-map", "0:s", "-c", "copy"}),
                     frameHashes({"-i", src, "-map", "0:s", "-c", "copy"}));
            // ffmpeg's copy keeps the font too, but writes the cover as a video track of one
            // picture.
            const QString peer = streamsScratch() + "/attached_ffmpeg.mkv";
            QVERIFY(ffmpegMapCopy(src, peer));
            QCOMPARE(attachmentHashes(peer).value("Styled.ttf application/x-truetype-font"),
                     md5Of(fontBytes()));
            QCOMPARE(indexOfCover(peer), -1);
        }
        QCOMPARE(frameHashes({"-i", out, "-map", "0:v:0"}).size(), 50);
    }

    // A sound file's cover picture stays its cover, as in ffmpeg's copy.
    void soundCoverCopies_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("format");
        QTest::newRow("mp3") << mp3WithCover() << "mp3";
        QTest::newRow("m4a") << m4aWithCover() << "ipod";
    }
    void soundCoverCopies()
    {
        QFETCH(QString, source);
        QFETCH(QString, format);
        QVERIFY(indexOfCover(source) >= 0);
        const QString ext = format == "ipod" ? "m4a" : format;
        const QString out = streamsScratch() + "/cover." + ext;
        QString text;
        QVERIFY2(copyWhole(source, out, format, nullptr, &text), qPrintable(text));
        QCOMPARE(text, QString());
        QCOMPARE(streamList(out), streamList(source));
        const QByteArray cover = packetBytes(source, indexOfCover(source));
        QVERIFY(!cover.isEmpty());
        QCOMPARE(packetBytes(out, indexOfCover(out)), cover);
        const QString peer = streamsScratch() + "/cover_ffmpeg." + ext;
        QVERIFY(ffmpegMapCopy(source, peer));
        QCOMPARE(packetBytes(peer, indexOfCover(peer)), cover);
    }

    // Data tracks: a timecode track stays in MOV; a container that cannot hold it (Matroska,
    // MP4) leaves it out and says so, where ffmpeg's copy fails. A phone's timed metadata
    // (mebx) cannot be written again (the muxer has no description for it: ffmpeg's copy
    // writes a track without one, which reads back as "stts"): left out and named. An MP4's
    // chapter text track is its chapters: they come along, written once, without a notice.
    void dataTracksCopy_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QStringList>("streams");
        QTest::addColumn<QString>("notice");
        QTest::newRow("tmcd into mov")
            << "tmcd"
            << "mov" << QStringList{"video", "audio", "data tmcd"} << QString();
        QTest::newRow("tmcd into matroska")
            << "tmcd"
            << "matroska" << QStringList{"video", "audio"}
            << "left out: data track 3 (tmcd) (matroska cannot hold it)";
        // MP4 cannot hold the track as it is, and writes its own from the pictures' timecode.
        QTest::newRow("tmcd into mp4")
            << "tmcd"
            << "mp4" << QStringList{"video", "audio", "data tmcd"} << QString();
        QTest::newRow("mebx into mov") << "mebx"
                                       << "mov" << QStringList{"video", "audio"}
                                       << "left out: data track 3 (mebx) (mov cannot hold it)";
        QTest::newRow("chapters into mp4")
            << "chapters"
            << "mp4" << QStringList{"video", "audio", "data text"} << QString();
    }
    void dataTracksCopy()
    {
        QFETCH(QString, source);
        QFETCH(QString, format);
        QFETCH(QStringList, streams);
        QFETCH(QString, notice);
        const QString src = source == "tmcd"   ? timecodeMov()
                            : source == "mebx" ? timedMetadataMov()
                                               : chapteredMp4();
        QVERIFY(!src.isEmpty());
        QCOMPARE(streamList(src).size(), 3);
        const QString ext = format == "matroska" ? "mkv" : format;
        const QString out = streamsScratch() + "/data_" + source + "." + ext;
        QString text;
        QVERIFY2(copyWhole(src, out, format, nullptr, &text), qPrintable(text));
        QCOMPARE(text, notice);
        QCOMPARE(streamList(out), streams);
        QVERIFY(qAbs(durationSeconds(out) - durationSeconds(src)) < 0.05);
        if (source == "tmcd" && format != "matroska") {
            QCOMPARE(streamOf(out, "data").value("tags").toObject().value("timecode").toString(),
                     QString("01:00:00:00"));
            // ffmpeg's copy keeps it in MOV and fails in MP4.
            const QString peer = streamsScratch() + "/data_tmcd_ffmpeg." + ext;
            QCOMPARE(ffmpegMapCopy(src, peer), format == "mov");
        }
        if (source == "chapters")
            QCOMPARE(probe(out).value("chapters").toArray().size(), 2);
    }

    // A WebVTT track in Matroska under the codec id FFmpeg 5.1 does not know cannot be
    // copied: the rest is, and the notice names the track (ffmpeg's copy fails).
    void unknownSubtitleIsNamed()
    {
        const QString src = webvttMkv();
        QVERIFY(!src.isEmpty());
        QCOMPARE(streamList(src), (QStringList{"video", "audio", "subtitle"}));
        QVERIFY(!streamOf(src, "subtitle").contains("codec_name"));
        void* cfg = wyc_cfg_create();
        wyc_cfg_set_subtitle_track_mask(cfg, 0x1);
        const QString out = streamsScratch() + "/webvtt_out.mkv";
        QString text;
        const bool done = copyWhole(src, out, "matroska", cfg, &text);
        wyc_cfg_release(cfg);
        QVERIFY2(done, qPrintable(text));
        QCOMPARE(text, QString("left out: subtitle track 3 (its codec is unknown)"));
        QCOMPARE(streamList(out), (QStringList{"video", "audio"}));
        QCOMPARE(frameHashes({"-i", out, "-map", "0:v"}), frameHashes({"-i", src, "-map", "0:v"}));
    }
    // A copy carries the first video track; the second is named at the end, not lost unsaid.
    void secondVideoTrackIsNamed()
    {
        const QString src = twoVideoMkv();
        QVERIFY(!src.isEmpty());
        QCOMPARE(streamList(src), (QStringList{"video", "video", "audio"}));
        const QString out = streamsScratch() + "/twovideo_out.mkv";
        QString text;
        QVERIFY2(copyWhole(src, out, "matroska", nullptr, &text), qPrintable(text));
        QCOMPARE(text, QString("left out: video track 2 (only the first video track is copied)"));
        QCOMPARE(streamList(out), (QStringList{"video", "audio"}));
        QCOMPARE(frameHashes({"-i", out, "-map", "0:v"}),
                 frameHashes({"-i", src, "-map", "0:v:0"}));
    }
    // Matroska has no edit lists: a clip whose edit list starts between key frames goes in
    // with the pictures it hides for decoding shown, from its key frame on (as a range copy
    // from a picture between key frames does), its sound beside the same pictures as in the
    // source. It was refused: the muxer moved everything later behind the copy's back, and the
    // check found the output longer than the copy.
    void trimmedClipIntoMatroska()
    {
        const QString src = trimmedClip();
        QVERIFY(!src.isEmpty());
        const QString out = streamsScratch() + "/trimmed.mkv";
        QString text;
        QVERIFY2(copyWhole(src, out, "matroska", nullptr, &text), qPrintable(text));
        QCOMPARE(text, QString());
        // Every picture kept, those the source shows last and unchanged.
        const QStringList shown = frameHashes({"-i", src, "-map", "0:v"});
        const QStringList all = frameHashes({"-i", out, "-map", "0:v"});
        QCOMPARE(all.size(), countOf(src, "v", "packet"));
        QVERIFY(all.size() > shown.size() && shown.size() > 60);
        QCOMPARE(all.mid(all.size() - shown.size()), shown);
        // The sound moved as far as the pictures: the source's first shown picture (its time 0)
        // is where the output's picture of the same number is.
        const QList<double> times = shownTimes(out, "v", "frame=best_effort_timestamp_time");
        const double pictureShift = times.value(all.size() - shown.size());
        const double soundShift = shownTimes(out, "a", "packet=pts_time").value(0) -
                                  shownTimes(src, "a", "packet=pts_time").value(0);
        QVERIFY2(
            pictureShift > 1.3 && qAbs(pictureShift - soundShift) < 0.002,
            qPrintable(QString("pictures %1 s, sound %2 s").arg(pictureShift).arg(soundShift)));
        // As long as ffmpeg's copy, which keeps the same pictures.
        const QString peer = streamsScratch() + "/trimmed_ffmpeg.mkv";
        QVERIFY(ffmpegMapCopy(src, peer));
        QCOMPARE(frameHashes({"-i", peer, "-map", "0:v"}), all);
        QVERIFY(qAbs(durationSeconds(out) - durationSeconds(peer)) < 0.1);
    }

    // A Blu-ray transport stream copied under its own .m2ts name keeps its 192-byte packets,
    // as ffmpeg's copy does; under .ts it is a plain transport stream.
    void m2tsKeepsItsPackets_data()
    {
        QTest::addColumn<QString>("ext");
        QTest::addColumn<int>("size");
        QTest::newRow("m2ts") << "m2ts" << 192;
        QTest::newRow("ts") << "ts" << 188;
    }
    void m2tsKeepsItsPackets()
    {
        QFETCH(QString, ext);
        QFETCH(int, size);
        const QString src = m2tsSource();
        QCOMPARE(transportPacketSize(src), 192);
        const QString out = streamsScratch() + "/copied." + ext;
        QString text;
        QVERIFY2(copyWhole(src, out, "mpegts", nullptr, &text), qPrintable(text));
        QCOMPARE(transportPacketSize(out), size);
        QCOMPARE(streamList(out), (QStringList{"video", "audio"}));
        QCOMPARE(frameHashes({"-i", out, "-map", "0:v"}), frameHashes({"-i", src, "-map", "0:v"}));
        QVERIFY(qAbs(durationSeconds(out) - durationSeconds(src)) < 0.05);
        const QString peer = streamsScratch() + "/copied_ffmpeg." + ext;
        QVERIFY(ffmpegMapCopy(src, peer));
        QCOMPARE(transportPacketSize(peer), size);
    }
};

QTEST_GUILESS_MAIN(CopyStreamsTest)
#include "tst_copy_streams.moc"
