#pragma once
#include <QString>

// Media made by ffmpeg for the conversion-core suites (cached by TestMedia).
namespace EngineFixtures
{

QString coverPng();
// H.264 + two AAC tracks (English "Director", untagged) + an English subtitle titled
// "Forced" + chapters Intro 0-1.5 s and Main 1.5-4 s; 4 s long, 320x240.
QString movieMkv();
// The same streams in MP4 (mov_text subtitles).
QString movieMp4();
// Three programs: "News" and "Sport" with video and audio, a third with audio only.
QString threeProgramTs();
// Two seconds of tone with title/artist/album/genre/date/track/comment and a PNG cover.
QString taggedMp3();
QString taggedM4a();
// A copy of `path` cut to `bytes` bytes, in the scratch folder.
QString truncatedCopy(const QString& path, qint64 bytes, const QString& name);

} // namespace EngineFixtures
