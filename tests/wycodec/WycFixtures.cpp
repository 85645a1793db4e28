/*
 * Builds test media by running ffmpeg on synthetic sources, and reads finished files back for
 * comparison. Argument lists shared by two containers stay open at the end, so each caller appends
 * its own codec and muxer options. Clips that need a second step are first made as a raw file, and
 * an empty path from that step is passed on as an empty result. The readers reduce ffprobe or
 * ffmpeg output to JSON, a duration or frame hashes, and give empty or zero values when there is
 * nothing to read.
 */
#include "WycFixtures.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include "TestMedia.h"

namespace WycFixtures
{
namespace
{

QString writeSideFile(const QString& name, const QByteArray& text)
{
    return TestMedia::placeFile(QStringLiteral(VC_FIXTURE_DIR) + "/" + name, text);
}

// The first line marks the text as ffmpeg metadata, which lets it be an input without a format
// option. With a time base of 1/1000 the chapter bounds are milliseconds: 0 to 1 s, 1 to 2 s and 2
// to 3 s, covering the 3 s clip without gaps.
QString chaptersFile()
{
    return writeSideFile(
        "wyc_chapters.txt",
        ";FFMETADATA1\ntitle=Rich Title\nartist=Some Artist\nalbum=An Album\ndate=2019-05-04\n"
        "genre=Rock\ncomment=A comment\n"
        "[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=1000\ntitle=Opening\n"
        "[CHAPTER]\nTIMEBASE=1/1000\nSTART=1000\nEND=2000\ntitle=Middle\n"
        "[CHAPTER]\nTIMEBASE=1/1000\nSTART=2000\nEND=3000\ntitle=End\n");
}

// Both cues end before the 3 s clip does, with half a second between them that shows no text.
QString subtitleFile()
{
    return writeSideFile("wyc_subs.srt", "1\n00:00:00,200 --> 00:00:01,000\nFirst line\n\n"
                                         "2\n00:00:01,500 --> 00:00:02,500\nSecond line\n\n");
}

// The maps count inputs in the order given: 0 is the picture, 1 and 2 the tones, 3 the subtitles,
// 4 the chapters and tags. Adding an input before the end means renumbering the maps. The audio
// tracks differ on purpose in pitch, sample rate, channel count, language and title, so a mix-up
// of tracks can be noticed. The subtitle codec is left to the caller because MP4 and Matroska need
// different ones.
QStringList richInputs()
{
    return {"-f",
            "lavfi",
            "-i",
            "testsrc2=size=320x240:rate=25:duration=3",
            "-f",
            "lavfi",
            "-i",
            "sine=frequency=440:sample_rate=44100:duration=3",
            "-f",
            "lavfi",
            "-i",
            "sine=frequency=660:sample_rate=48000:duration=3",
            "-i",
            subtitleFile(),
            "-i",
            chaptersFile(),
            "-map",
            "0:v",
            "-map",
            "1:a",
            "-map",
            "2:a",
            "-map",
            "3:s",
            "-map_metadata",
            "4",
            "-map_chapters",
            "4",
            "-c:v",
            "libx264",
            "-preset",
            "ultrafast",
            "-g",
            "25",
            "-pix_fmt",
            "yuv420p",
            "-c:a",
            "aac",
            "-b:a",
            "96k",
            "-ac:a:1",
            "1",
            "-metadata:s:a:0",
            "language=eng",
            "-metadata:s:a:0",
            "title=Main",
            "-metadata:s:a:1",
            "language=fra",
            "-metadata:s:a:1",
            "title=Director",
            "-metadata:s:s:0",
            "language=spa"};
}

} // namespace

QString richMp4()
{
    return TestMedia::fixture("wyc_rich.mp4", richInputs() << "-c:s"
                                                           << "mov_text");
}

QString richMkv()
{
    return TestMedia::fixture("wyc_rich.mkv", richInputs() << "-c:s"
                                                           << "subrip");
}

// The pictures are alike, so the programs are told apart by their titles and by their tones of
// 300, 500 and 700 Hz.
QString threeProgramTs()
{
    QStringList a;
    const char* freqs[] = {"300", "500", "700"};
    for (int i = 0; i < 3; ++i)
        a << "-f"
          << "lavfi"
          << "-i" << QString("testsrc=size=160x120:rate=25:duration=2");
    for (int i = 0; i < 3; ++i)
        a << "-f"
          << "lavfi"
          << "-i" << QString("sine=frequency=%1:duration=2").arg(freqs[i]);
    // Inputs 0 to 2 are pictures and 3 to 5 tones. Mapping them in pairs puts the streams in the
    // order picture, tone, picture, tone, which the program numbers below rely on.
    for (int i = 0; i < 3; ++i)
        a << "-map" << QString("%1:v").arg(i) << "-map" << QString("%1:a").arg(i + 3);
    a << "-c:v"
      << "libx264"
      << "-preset"
      << "ultrafast"
      << "-pix_fmt"
      << "yuv420p"
      << "-c:a"
      << "mp2";
    const char* names[] = {"Alpha", "Beta", "Gamma"};
    // Program i owns output streams 2i and 2i + 1. For i = 1 that is program number 2, "Beta",
    // with streams 2 and 3, made from inputs 1 and 4.
    for (int i = 0; i < 3; ++i)
        a << "-program"
          << QString("program_num=%1:title=%2:st=%3:st=%4")
                 .arg(i + 1)
                 .arg(names[i])
                 .arg(2 * i)
                 .arg(2 * i + 1);
    a << "-f"
      << "mpegts";
    return TestMedia::fixture("wyc_three_programs.ts", a);
}

namespace
{
// The single red PNG picture is marked as attached, so it counts as cover art and not as a video
// track. The audio codec is left to the caller.
QStringList coverInputs()
{
    return {"-f",
            "lavfi",
            "-i",
            "sine=frequency=440:sample_rate=44100:duration=2",
            "-f",
            "lavfi",
            "-i",
            "color=c=red:size=64x48:duration=1",
            "-map",
            "0:a",
            "-map",
            "1:v",
            "-frames:v",
            "1",
            "-c:v",
            "png",
            "-disposition:v:0",
            "attached_pic",
            "-metadata",
            "title=Song",
            "-metadata",
            "artist=Singer",
            "-metadata",
            "album=Record",
            "-metadata",
            "date=2021",
            "-metadata",
            "track=3"};
}
} // namespace

QString mp3WithCover()
{
    return TestMedia::fixture("wyc_cover.mp3", coverInputs() << "-c:a"
                                                             << "libmp3lame"
                                                             << "-id3v2_version"
                                                             << "3");
}

QString m4aWithCover()
{
    return TestMedia::fixture("wyc_cover.m4a", coverInputs() << "-c:a"
                                                             << "aac"
                                                             << "-f"
                                                             << "ipod");
}

QString stillPng()
{
    return TestMedia::fixture(
        "wyc_still.png", {"-f", "lavfi", "-i", "testsrc2=size=96x64:duration=1", "-frames:v", "1"});
}

QString turnedClip()
{
    // Drawn upright (red top band, blue bottom band), stored turned a quarter clockwise.
    const QString stored = TestMedia::fixture(
        "wyc_turned_raw.mp4",
        {"-f", "lavfi", "-i",
         "color=c=black:s=120x160:r=25:d=2,drawbox=x=0:y=0:w=iw:h=20:c=red:t=fill,"
         "drawbox=x=0:y=140:w=iw:h=20:c=blue:t=fill,transpose=clock",
         "-c:v", "mpeg4", "-q:v", "4"});
    // The second pass copies the packets, so the coded pictures stay 160x120 and only the
    // container's description of how to show them changes.
    return stored.isEmpty()
               ? QString()
               : TestMedia::fixture("wyc_turned.mp4",
                                    {"-i", stored, "-c", "copy", "-metadata:s:v:0", "rotate=90"});
}

QString mirroredClip(bool turned)
{
    // Drawn upright (red band on top, green band on the left), stored mirrored (and turned);
    // the display matrix is written into the track header, since this ffmpeg cannot set a
    // flipping one.
    const QString name = turned ? "wyc_turned_mirrored" : "wyc_mirrored";
    // The green band starts at y = 20, below the red one, so the top stays red right into the
    // corner. Its height runs past the picture and is clipped.
    const QString stored = TestMedia::fixture(
        name + "_raw.mp4",
        {"-f", "lavfi", "-i",
         QString("color=c=black:s=120x160:r=25:d=2,drawbox=x=0:y=0:w=iw:h=20:c=red:t=fill,"
                 "drawbox=x=0:y=20:w=20:h=ih:c=green:t=fill,%1")
             .arg(turned ? "transpose=cclock_flip" : "hflip"),
         "-c:v", "mpeg4", "-q:v", "4"});
    QFile f(stored);
    if (stored.isEmpty() || !f.open(QIODevice::ReadOnly))
        return QString();
    QByteArray bytes = f.readAll();
    // Finds the first track header by its box name; the clip has a single track. The four bytes
    // before the name are the box size, so a match nearer the start than that cannot be a real
    // box.
    const int at = bytes.indexOf("tkhd");
    if (at < 4)
        return QString();
    // 16.16 except the last column (2.30); a mirror left to right, or the transposition.
    const qint32 one = 1 << 16;
    // Row by row, the mirror negates x and keeps y, while the transposition swaps x and y. Each
    // undoes itself, so the same operation that stored the picture also restores it. The offsets
    // stay 0.
    const qint32 matrix[9] = {turned ? 0 : -one,
                              turned ? one : 0,
                              0,
                              turned ? one : 0,
                              turned ? 0 : one,
                              0,
                              0,
                              0,
                              1 << 30};
    const int version = quint8(bytes[at + 4]);
    // Skips the name and the version with its flags, 4 bytes each, then the times, track number
    // and duration, which take 32 bytes in version 1 with its 64-bit times and 20 otherwise, then
    // 16 bytes up to the matrix. In version 0 the matrix starts 44 bytes after the name's first
    // byte.
    int pos = at + 4 + 4 + (version == 1 ? 32 : 20) + 16;
    // MP4 stores integers big-endian, so the highest byte goes first. The values overwrite the old
    // matrix in place, which keeps the box sizes and all later offsets valid.
    for (qint32 v : matrix)
        for (int k = 3; k >= 0; --k)
            bytes[pos++] = char(quint32(v) >> (8 * k));
    return TestMedia::placeFile(QStringLiteral(VC_FIXTURE_DIR) + "/" + name + ".mp4", bytes);
}

QString mirrorFault(const std::function<QColor(int x, int y)>& at, int w, int h)
{
    // The points scale with the picture. At 120x160 they are (60, 10) in the red band, (10, 80) in
    // the green band and (109, 80) on black. A picture still mirrored has left and right exchanged
    // and fails.
    const QColor top = at(w / 2, h / 16), left = at(w / 12, h / 2),
                 right = at(w - 1 - w / 12, h / 2);
    // The limits leave room for lossy coding and colour conversion. ffmpeg's "green" is only 128
    // bright, hence the lower bound of 90.
    const bool ok = top.red() > 180 && top.green() < 80 && left.green() > 90 && left.red() < 80 &&
                    right.red() < 60 && right.green() < 60;
    return ok ? QString()
              : QString("top %1, left %2, right %3").arg(top.name(), left.name(), right.name());
}

QString longClip(int seconds)
{
    const QString d = QString::number(seconds);
    // The length is part of the name, so clips of different lengths do not share a cached file. A
    // group of 50 puts key frames at most 2 s apart.
    return TestMedia::fixture(
        QString("wyc_long_%1s.mp4").arg(d),
        {"-f", "lavfi", "-i", "testsrc2=size=640x360:rate=25:duration=" + d, "-f", "lavfi", "-i",
         "sine=frequency=440:sample_rate=44100:duration=" + d, "-c:v", "libx264", "-preset",
         "ultrafast", "-g", "50", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest"});
}

QString programStreamWithBPictures()
{
    return TestMedia::fixture("wyc_ps_b.mpg",
                              {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=6",
                               "-f", "lavfi", "-i", "sine=duration=6", "-c:v", "mpeg2video", "-bf",
                               "2", "-g", "12", "-c:a", "mp2", "-f", "vob"});
}

// Block b, 16 pixels wide, shows bit b of frame number N. Frame 5 is binary 101, so blocks 0 and 2
// are white (235) and the others black (16). Eight bits reach 255, enough for the 75 frames here.
// Disabling scene cuts and fixing both key frame limits at 12 keeps the groups regular. No input
// is mapped here, so callers with more inputs choose their own maps.
QStringList indexedVideo(const QStringList& moreInputs)
{
    return QStringList{"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=3"} +
           moreInputs +
           QStringList{"-vf",
                       "format=yuv420p,geq=lum='if(lt(Y,16)*lt(X,128),if(mod(floor(N/pow(2,floor(X/"
                       "16))),2),235,16),"
                       "lum(X,Y))':cb='cb(X,Y)':cr='cr(X,Y)'",
                       "-c:v",
                       "libx264",
                       "-preset",
                       "ultrafast",
                       "-g",
                       "12",
                       "-keyint_min",
                       "12",
                       "-sc_threshold",
                       "0",
                       "-bf",
                       "2",
                       "-pix_fmt",
                       "yuv420p"};
}

QJsonObject probe(const QString& path)
{
    return QJsonDocument::fromJson(TestMedia::ffprobeJson(path)).object();
}

// A data line holds stream, dts, pts, duration, size and hash, so the hash is field 5; lines
// starting with # are headers. As only errors are logged, any text on stderr discards the whole
// list, even with exit code 0, so a partly decoded file cannot pass as a shorter one.
QStringList frameHashes(const QStringList& args)
{
    const auto r = TestMedia::run("ffmpeg", QStringList{"-nostdin", "-v", "error"} + args +
                                                QStringList{"-f", "framemd5", "-"});
    QStringList hashes;
    for (const QByteArray& line : r.out.split('\n')) {
        const QList<QByteArray> fields = line.split(',');
        if (!line.startsWith('#') && fields.size() >= 6)
            hashes << QString::fromLatin1(fields[5].trimmed());
    }
    return r.exitCode == 0 && r.err.trimmed().isEmpty() ? hashes : QStringList();
}

double durationSeconds(const QString& path)
{
    // ffprobe writes the duration as a JSON string, so it is parsed from text; a missing value
    // ends as 0.
    return probe(path).value("format").toObject().value("duration").toString().toDouble();
}

QJsonArray probeStreams(const QString& path, const QString& type)
{
    QJsonArray out;
    // Attached pictures are left out, so asking for "video" in an MP3 with a cover gives an empty
    // array.
    for (const auto& s : probe(path).value("streams").toArray())
        if (s.toObject().value("codec_type").toString() == type &&
            s.toObject().value("disposition").toObject().value("attached_pic").toInt() == 0)
            out.append(s);
    return out;
}

} // namespace WycFixtures
