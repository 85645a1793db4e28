#pragma once
#include <QColor>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <functional>

// Media made by ffmpeg for the codec library's tests (cached in the build tree).
namespace WycFixtures
{

// MP4: H.264 320x240 25 fps, two AAC tracks (eng "Main", fra "Director"), a
// mov_text subtitle, three chapters and container tags; 3 s.
QString richMp4();
// The same streams in Matroska with a subrip subtitle.
QString richMkv();
// MPEG-TS with three programs (services "Alpha", "Beta", "Gamma"), each H.264 + MP2.
QString threeProgramTs();
// MP3 and M4A audio with a PNG cover and tags.
QString mp3WithCover();
QString m4aWithCover();
// A 96x64 PNG still picture.
QString stillPng();
// A phone-style clip: stored 160x120, with a display matrix that shows it 120x160 with a red
// band on top and a blue one at the bottom; 2 s, MPEG-4 Part 2.
QString turnedClip();
// The same drawing (red band on top, green band on the left, 120x160) stored mirrored left
// to right, or transposed (turned a quarter and mirrored), with a display matrix that flips
// it back.
QString mirroredClip(bool turned);
// Empty when a picture of w x h (pixels given by `at`) shows that drawing upright; else what
// is wrong.
QString mirrorFault(const std::function<QColor(int x, int y)>& at, int w, int h);
// A longer clip for stop and timing tests (H.264 + AAC, 640x360, `seconds` long).
QString longClip(int seconds);

// A program stream as a DVD holds: MPEG-2 with B-pictures in groups of 12 and MP2, 6 s at
// 25 fps. Only the pictures that begin a packet have times, so some I- and P-pictures have
// none.
QString programStreamWithBPictures();

// ffmpeg arguments of a 3 s, 25 fps, 320x240 H.264 clip whose pictures carry their frame
// number in binary in the top-left corner (eight 16x16 blocks, white = 1; see
// PlayerTestUtil::frameIndex), groups of 12 with B-pictures; `moreInputs` go after its
// picture source.
QStringList indexedVideo(const QStringList& moreInputs = {});

// The hashes of ffmpeg's framemd5 lines for `args` (input and map options), in order;
// empty when ffmpeg reports any error.
QStringList frameHashes(const QStringList& args);

// ffprobe's view of a file.
QJsonObject probe(const QString& path);
// Its format's duration in seconds, 0 when none.
double durationSeconds(const QString& path);
QJsonArray probeStreams(const QString& path, const QString& type);

} // namespace WycFixtures
