/*
 * Supplies the media files that the player tests open, and turns grey levels in a picture back
 * into numbers. The clip functions pass a file name with ffmpeg arguments, or ready bytes, to
 * TestMedia and return a path; some build on secondsClip or otherClip and put their own files in
 * the same folder. secondsClip paints the time into the picture as two grey fields, and secondIn
 * and frameIn read one pixel from each and decode it through indexForGrey. The luma formula in the
 * ffmpeg filter and the one in indexForGrey must therefore change together.
 */
#include "PlayerFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cmath>

#include "TestMedia.h"

namespace PlayerFixtures
{

// Frame 37, shown at 3.7 s, gets luma 20 + 20 x 3 = 80 on the left and 20 + 20 x 7 = 160 on the
// right. The highest value, 200, stays inside limited range, and chroma 128 keeps both halves
// grey. The single quotes stop the commas of the expression from splitting the filter chain. With
// -g 10 key frames are at most one second apart.
QString secondsClip()
{
    return TestMedia::fixture(
        "player_seconds.mp4",
        {"-f", "lavfi", "-i", "color=c=black:s=320x180:r=10:d=10", "-f", "lavfi", "-i",
         "sine=frequency=440:sample_rate=44100:duration=10", "-vf",
         "format=yuv420p,geq=lum='if(lt(X,W/2),20+20*floor(T),20+20*mod(N,10))':cb=128:cr=128",
         "-c:v", "libx264", "-preset", "ultrafast", "-g", "10", "-c:a", "aac", "-shortest"});
}

QString otherClip()
{
    return TestMedia::fixture("player_other.mkv",
                              {"-f", "lavfi", "-i", "testsrc2=size=256x144:rate=25:duration=2",
                               "-f", "lavfi", "-i", "sine=frequency=660:duration=2", "-c:v",
                               "libx264", "-preset", "ultrafast", "-shortest"});
}

namespace
{

// Packs a 33-bit time stamp into the five bytes of an MPEG PES header, split into 3, 8, 7, 8 and 7
// bits. The lowest bit of the first, third and fifth byte is a marker that must be 1. For 45000
// the result is 21 00 03 5F 91 in hex.
QByteArray pts(quint64 p)
{
    QByteArray b(5, 0);
    b[0] = char(0x21 | ((p >> 29) & 0x0E));
    b[1] = char((p >> 22) & 0xFF);
    b[2] = char(0x01 | ((p >> 14) & 0xFE));
    b[3] = char((p >> 7) & 0xFF);
    b[4] = char(0x01 | ((p << 1) & 0xFE));
    return b;
}

// A VobSub pair with one tiny picture: ffmpeg copies it into a dvd_subtitle track.
bool writeVobSub(const QString& base)
{
    const unsigned char ctrl[] = {0,    0,    0,    8,    0x01, 0x05, 0x00, 0x00, 0x0F,
                                  0x00, 0x00, 0x01, 0x06, 0x00, 0x04, 0x00, 0x06, 0xFF};
    // Four zero bytes stand before the control block, so with the four-byte header in front the
    // block begins at offset 8, the second number written below. The first number is the size of
    // the whole packet: 4 + 4 + 18 = 26.
    QByteArray body(4, 0);
    body.append(reinterpret_cast<const char*>(ctrl), sizeof(ctrl));
    QByteArray spu(4, 0);
    qToBigEndian<quint16>(quint16(4 + body.size()), spu.data());
    qToBigEndian<quint16>(8, spu.data() + 2);
    spu += body;
    QByteArray payload(1, char(0x20));
    payload += spu;
    QByteArray header;
    // The 0x05 counts the header bytes still to come, the five from pts(). 45000 ticks of the 90
    // kHz clock are 0.5 s, which has to agree with the timestamp in the index.
    header.append(char(0x81)).append(char(0x80)).append(char(0x05)).append(pts(45000));
    // The explicit length is needed because the start code begins with zero bytes, which would end
    // a plain C string at once.
    QByteArray pes("\x00\x00\x01\xBD", 4);
    QByteArray len(2, 0);
    // Counts what follows the length field itself: 8 header bytes and 27 of payload, so 35.
    qToBigEndian<quint16>(quint16(header.size() + payload.size()), len.data());
    pes += len + header + payload;
    const unsigned char pack[] = {0, 0, 1, 0xBA, 0x44, 0, 4, 0, 4, 1, 0x01, 0x89, 0xC3, 0xF8};
    QFile sub(base + ".sub");
    if (!sub.open(QIODevice::WriteOnly))
        return false;
    sub.write(reinterpret_cast<const char*>(pack), sizeof(pack));
    sub.write(pes);
    sub.close();
    QFile idx(base + ".idx");
    if (!idx.open(QIODevice::WriteOnly))
        return false;
    QString palette;
    for (int i = 0; i < 16; ++i)
        palette += QString(i ? ", " : "") + (i % 2 ? "ffffff" : "000000");
    // filepos 0 points at the pack header, the first thing written to the .sub file.
    idx.write(
        QStringLiteral(
            "# VobSub index file, v7 (do not modify this line!)\nsize: 320x240\npalette: %1\n\n"
            "id: fr, index: 0\ntimestamp: 00:00:00:500, filepos: 000000000\n")
            .arg(palette)
            .toUtf8());
    return true;
}

} // namespace

QString subtitleFolder()
{
    const QString base = QFileInfo(secondsClip()).absolutePath();
    return TestMedia::placeAside(base + "/player_subtitles", [](const QString& work) {
        QDir().mkpath(work);
        bool built = writeVobSub(work + "/vob");
        // If the VobSub pair could not be written, ffmpeg is skipped and an empty result stands
        // in; built is already false then.
        const auto r = !built
                           ? TestMedia::RunResult()
                           : TestMedia::run("ffmpeg", {"-nostdin",
                                                       "-loglevel",
                                                       "error",
                                                       "-y",
                                                       "-f",
                                                       "lavfi",
                                                       "-i",
                                                       "testsrc2=size=320x240:rate=25:duration=2",
                                                       "-f",
                                                       "lavfi",
                                                       "-i",
                                                       "sine=frequency=440:duration=2",
                                                       "-f",
                                                       "lavfi",
                                                       "-i",
                                                       "sine=frequency=880:duration=2",
                                                       "-i",
                                                       work + "/vob.idx",
                                                       "-map",
                                                       "0:v",
                                                       "-map",
                                                       "1:a",
                                                       "-map",
                                                       "2:a",
                                                       "-map",
                                                       "3:s",
                                                       "-c:v",
                                                       "libx264",
                                                       "-preset",
                                                       "ultrafast",
                                                       "-c:a",
                                                       "aac",
                                                       "-c:s",
                                                       "copy",
                                                       "-metadata:s:a:0",
                                                       "language=eng",
                                                       "-metadata:s:a:1",
                                                       "language=jpn",
                                                       "-metadata:s:a:1",
                                                       "title=Commentary",
                                                       "-metadata:s:s:0",
                                                       "language=fre",
                                                       work + "/clip.mkv"});
        built = built && r.exitCode == 0;
        if (!built && !r.err.isEmpty())
            qWarning("ffmpeg: %s", r.err.constData());
        // The pair was only input for ffmpeg, whose copy is now inside clip.mkv. The && chain
        // stops at the first failure, so after a failed run nothing is removed.
        built = built && QFile::remove(work + "/vob.idx") && QFile::remove(work + "/vob.sub");
        for (const char* ext : {"ass", "srt"}) {
            QFile f(work + "/clip." + ext);
            // Going through QByteArray compares the text of the extension, not two pointers.
            built = built && f.open(QIODevice::WriteOnly) &&
                    f.write(QByteArray(ext) == "srt" ? "1\n00:00:00,000 --> 00:00:01,000\nHello\n"
                                                     : "[Script Info]\nScriptType: v4.00+\n") > 0;
        }
        return built;
    });
}

QString noSubtitleClip()
{
    const QString clip = otherClip();
    const QFileInfo info(clip);
    // Gives player_other.srt, next to the clip that otherClip() returns, so once this has run that
    // clip has the same neighbour.
    const QString srt = info.absolutePath() + "/" + info.completeBaseName() + ".srt";
    return TestMedia::placeFile(srt, "1\n00:00:00,000 --> 00:00:01,000\nHello\n").isEmpty()
               ? QString()
               : clip;
}

QString twoTrackAudio()
{
    // Both tracks hold the same 440 Hz tone, so only the level tells them apart: 8 / 0.002 is a
    // factor of 4000. PCM keeps the levels free of codec loss.
    return TestMedia::fixture("player_two_tracks.mka",
                              {"-f", "lavfi", "-i", "sine=frequency=440:duration=20", "-f", "lavfi",
                               "-i", "sine=frequency=440:duration=20", "-map", "0:a", "-map", "1:a",
                               "-filter:a:0", "volume=0.002", "-filter:a:1", "volume=8", "-c:a",
                               "pcm_s16le"});
}

QString truncatedClip()
{
    const QString path = QFileInfo(secondsClip()).absolutePath() + "/player_truncated.mp4";
    if (QFileInfo::exists(path))
        return path;
    QFile src(secondsClip());
    // ffmpeg puts the index of an MP4 at the end unless told otherwise, so the first 3000 bytes
    // lack it.
    return src.open(QIODevice::ReadOnly) ? TestMedia::placeFile(path, src.read(3000)) : QString();
}

// Picks the nearest of ten levels about 23.3 apart, so an error of up to about 11 does no harm.
// Grey 75 gives 3, because 1.164 x (80 - 16) = 74.5. Nothing is rejected: 0 gives 0 and 255 gives
// 9.
int indexForGrey(int grey)
{
    // The surface converts limited-range YUV: grey = 1.164 x (Y - 16), Y = 20 + 20 x index.
    int best = 0;
    double bestDistance = 1e9;
    for (int i = 0; i < 10; ++i) {
        const double d = std::abs(grey - 1.164 * (20 + 20 * i - 16));
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

int secondIn(const QImage& picture)
{
    // Samples the middle of the left half, far from the border where scaling or compression may
    // mix the two greys. The picture must not be empty.
    return indexForGrey(qGray(picture.pixel(picture.width() / 4, picture.height() / 2)));
}

int frameIn(const QImage& picture)
{
    return indexForGrey(qGray(picture.pixel(picture.width() * 3 / 4, picture.height() / 2)));
}

} // namespace PlayerFixtures
