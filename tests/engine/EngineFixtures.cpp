/*
 * Builds the media files the engine suites convert, by handing ffmpeg argument lists to
 * TestMedia::fixture under a fixed file name. The sources are ffmpeg's synthetic lavfi generators
 * plus two small text files, which movieInputs writes to the scratch folder before it returns the
 * arguments naming them. The two movies share that argument list and differ in subtitle codec and
 * container. The two tagged audio files share tagArgs and embed the picture that coverPng makes
 * first. truncatedCopy stands apart: it cuts an existing file short without running ffmpeg.
 */
#include "EngineFixtures.h"

#include <QFile>

#include "TestMedia.h"

namespace EngineFixtures
{
namespace
{

// WriteOnly truncates, so a file left by an earlier run is replaced. The path is returned whether
// or not the open worked, so the return value tells the caller nothing about the write.
QString writeInput(const QString& name, const QByteArray& content)
{
    const QString path = TestMedia::scratchDir("inputs") + "/" + name;
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(content);
    return path;
}

QStringList movieInputs()
{
    // Both cues end before the 4 s sources do: 0.5 to 2 s and 2.5 to 3.5 s.
    const QString srt = writeInput("movie_in.srt", "1\n00:00:00,500 --> 00:00:02,000\nHello\n\n"
                                                   "2\n00:00:02,500 --> 00:00:03,500\nWorld\n");
    // Times count in units of 1/1000 s, so 1500 is 1.5 s and the second chapter ends with the 4 s
    // sources.
    const QString meta = writeInput(
        "movie_meta.txt", ";FFMETADATA1\ntitle=Movie\n"
                          "[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=1500\ntitle=Intro\n"
                          "[CHAPTER]\nTIMEBASE=1/1000\nSTART=1500\nEND=4000\ntitle=Main\n");
    // Inputs are numbered in the order given: 0 video, 1 and 2 the tones, 3 subtitles, 4 metadata.
    // The -map, -map_metadata and -map_chapters numbers depend on that order. s:a:0 means the
    // first audio stream of the output, so the second tone stays untagged.
    return {"-f",
            "lavfi",
            "-i",
            "testsrc2=size=320x240:rate=25:duration=4",
            "-f",
            "lavfi",
            "-i",
            "sine=frequency=440:sample_rate=44100:duration=4",
            "-f",
            "lavfi",
            "-i",
            "sine=frequency=660:sample_rate=44100:duration=4",
            "-i",
            srt,
            "-i",
            meta,
            "-map",
            "0",
            "-map",
            "1",
            "-map",
            "2",
            "-map",
            "3",
            "-map_metadata",
            "4",
            "-map_chapters",
            "4",
            "-metadata:s:a:0",
            "language=eng",
            "-metadata:s:a:0",
            "title=Director",
            "-metadata:s:s:0",
            "language=eng",
            "-metadata:s:s:0",
            "title=Forced",
            "-c:v",
            "libx264",
            "-preset",
            "ultrafast",
            "-pix_fmt",
            "yuv420p",
            "-c:a",
            "aac",
            "-b:a",
            "96k"};
}

// These are output options, so they have to come after the last -i, which is why callers append
// them.
QStringList tagArgs()
{
    return {"-metadata", "title=Song Title", "-metadata", "artist=The Artist",
            "-metadata", "album=An Album",   "-metadata", "genre=Jazz",
            "-metadata", "date=2021",        "-metadata", "track=3",
            "-metadata", "comment=Nice",     "-metadata", "grouping=The Group",
            "-metadata", "disc=2/3"};
}

} // namespace

QString coverPng()
{
    return TestMedia::fixture("cover_64.png",
                              {"-f", "lavfi", "-i", "color=c=red:s=64x64", "-frames:v", "1"});
}

QString movieMkv()
{
    return TestMedia::fixture("movie_2a_sub_chap.mkv", movieInputs() << "-c:s"
                                                                     << "srt");
}

QString movieMp4()
{
    return TestMedia::fixture("movie_2a_sub_chap.mp4", movieInputs() << "-c:s"
                                                                     << "mov_text");
}

QString threeProgramTs()
{
    // The st numbers count output streams in -map order, not inputs: 0 is 0:v, 1 is 2:a, 2 is 1:v,
    // 3 is 3:a and 4 is 4:a. Reordering the maps would move streams between programs.
    return TestMedia::fixture("three_programs.ts",
                              {"-f",       "lavfi",
                               "-i",       "testsrc2=size=320x240:rate=25:duration=2",
                               "-f",       "lavfi",
                               "-i",       "testsrc=size=320x240:rate=25:duration=2",
                               "-f",       "lavfi",
                               "-i",       "sine=frequency=440:duration=2",
                               "-f",       "lavfi",
                               "-i",       "sine=frequency=880:duration=2",
                               "-f",       "lavfi",
                               "-i",       "sine=frequency=330:duration=2",
                               "-map",     "0:v",
                               "-map",     "2:a",
                               "-map",     "1:v",
                               "-map",     "3:a",
                               "-map",     "4:a",
                               "-c:v",     "mpeg2video",
                               "-c:a",     "mp2",
                               "-program", "title=News:st=0:st=1",
                               "-program", "title=Sport:st=2:st=3",
                               "-program", "st=4",
                               "-f",       "mpegts"});
}

QString taggedMp3()
{
    // The cover is an input here, so it has to exist before ffmpeg runs; attached_pic then marks
    // it as cover art instead of a video track.
    const QString cover = coverPng();
    return TestMedia::fixture("tagged_grouped.mp3",
                              QStringList{"-f", "lavfi", "-i", "sine=frequency=440:duration=2",
                                          "-i", cover, "-map", "0", "-map", "1", "-c:a",
                                          "libmp3lame", "-c:v", "png", "-disposition:v",
                                          "attached_pic", "-id3v2_version", "3"}
                                  << tagArgs());
}

QString taggedM4a()
{
    const QString cover = coverPng();
    return TestMedia::fixture("tagged_grouped.m4a",
                              QStringList{"-f", "lavfi", "-i", "sine=frequency=440:duration=2",
                                          "-i", cover, "-map", "0", "-map", "1", "-c:a", "aac",
                                          "-c:v", "png", "-disposition:v", "attached_pic"}
                                  << tagArgs());
}

// Gives an empty string if either file cannot be opened. read returns at most what the source
// holds, so asking for more bytes than that yields a whole copy.
QString truncatedCopy(const QString& path, qint64 bytes, const QString& name)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    const QString out = TestMedia::scratchDir("inputs") + "/" + name;
    QFile f(out);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(in.read(bytes));
    return out;
}

} // namespace EngineFixtures
