// Tagging cost against file size: each case tags a large file in place and reports the
// time and the bytes the library moved, next to ffmpeg copying the file with new tags.
#include "CAudioTagFile.h"
#include "CTagFileStream.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <cstdio>
#include <string>
#include <vector>

namespace
{

// Counts the bytes read and written through it: what a save moved.
class CountingStream : public IAudioTagStream
{
public:
    // Borrows inner and does not delete it, so the wrapped stream has to outlive this object.
    // tag() declares the file stream first for that reason.
    explicit CountingStream(IAudioTagStream* inner) : m_inner(inner) {}
    int32_t read(void* b, int32_t n) override { return count(m_inner->read(b, n), readBytes); }
    int32_t write(const void* b, int32_t n) override
    {
        return count(m_inner->write(b, n), writtenBytes);
    }
    int64_t size() override { return m_inner->size(); }
    int64_t truncate(int64_t n) override { return m_inner->truncate(n); }
    int64_t tell() override { return m_inner->tell(); }
    int64_t seek(int64_t p) override { return m_inner->seek(p); }
    int64_t readBytes = 0;
    int64_t writtenBytes = 0;

private:
    // Adds only positive results to the total. Zero and negative results reach the caller
    // unchanged but must not lower the sum.
    static int32_t count(int32_t r, int64_t& total)
    {
        if (r > 0)
            total += r;
        return r;
    }
    IAudioTagStream* m_inner;
};

// Waits without a time limit. A program that cannot start, crashes or exits with a nonzero code
// gives false.
bool run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A big mp3: the frames of a short ffmpeg encode repeated up to the size.
bool makeMp3(const QString& dir, const QString& path, qint64 bytes)
{
    // The seed is written without a Xing frame and without an ID3v2 tag, so it can be repeated end
    // to end and the first mp3 case starts from a file with no tag in front.
    const QString seed = dir + "/seed.mp3";
    if (!run("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "sine=duration=20", "-b:a",
                        "320k", "-write_xing", "0", "-id3v2_version", "0", seed}))
        return false;
    QFile in(seed), out(path);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray frames = in.readAll();
    while (out.size() < bytes)
        out.write(frames);
    return true;
}

bool makeWav(const QString& path, qint64 bytes)
{
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const quint32 data = quint32(bytes);
    // The length is given because the header holds zero bytes, where a plain C string would end.
    // The two runs of dots keep room for the sizes filled in below.
    QByteArray h(
        "RIFF....WAVEfmt \x10\0\0\0\x01\0\x02\0\x44\xac\0\0\x10\xb1\x02\0\x04\0\x10\0data....", 44);
    // A RIFF size leaves out the first eight bytes of the file, so it is the other 36 header bytes
    // plus the data. For 200 MB that is 209715200 + 36 = 209715236, stored low byte first.
    const quint32 riff = data + 36;
    for (int i = 0; i < 4; ++i) {
        h[4 + i] = char(riff >> (8 * i));
        h[40 + i] = char(data >> (8 * i));
    }
    out.write(h);
    QByteArray block(1 << 20, 0);
    for (int i = 0; i < block.size(); ++i)
        block[i] = char((i * 31) & 0xFF);
    // The last block is cut to what remains, so the samples end exactly where the data size in the
    // header says.
    for (qint64 done = 0; done < bytes; done += block.size())
        out.write(block.constData(), int(std::min<qint64>(block.size(), bytes - done)));
    return true;
}

struct Result {
    double ms = 0;
    int64_t moved = 0;
    int rc = -1;
};

// Opening the file stream is outside the timed part; parsing, changing the fields, saving and
// closing are inside. A failed open returns the defaults, with rc still -1.
Result tag(const QString& path, int titleLength, int coverBytes)
{
    Result r;
    const std::wstring w = path.toStdWString();
    int open = -1;
    CTagFileStream file(w.c_str(), TagOpenReadWrite, &open);
    CountingStream counting(&file);
    CAudioTagFile f;
    QElapsedTimer t;
    t.start();
    if (open != 0 || f.open(&counting) != 0)
        return r;
    // Reads up to here belong to parsing. Taking them off later leaves what the save itself had to
    // read; written bytes are not part of moved.
    const int64_t parseRead = counting.readBytes;
    f.clearAll();
    const std::wstring title(size_t(titleLength), L't');
    // The size is in bytes without the terminator, at four bytes per wchar_t: ten characters give
    // 40.
    f.addField(TagField{-1, TagFieldTitle, TagKindText, int32_t(title.size() * 4), title.c_str()});
    std::vector<unsigned char> cover(size_t(coverBytes), 0x55);
    // A cover length of 0 means no picture field at all.
    if (coverBytes > 4) {
        cover[0] = 0xFF, cover[1] = 0xD8;
        f.addField(
            TagField{-1, TagFieldPicture, TagKindBytes, int32_t(cover.size()), cover.data()});
    }
    r.rc = f.save();
    f.close();
    r.ms = double(t.nsecsElapsed()) / 1e6;
    r.moved = counting.readBytes - parseRead;
    return r;
}

// Returns the wall time in ms with the process start included, or -1 when ffmpeg fails.
double ffmpegCopy(const QString& in, const QString& out)
{
    QElapsedTimer t;
    t.start();
    if (!run("ffmpeg", {"-v", "error", "-y", "-i", in, "-map", "0", "-c", "copy", "-metadata",
                        "title=tttt", out}))
        return -1;
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString dir =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath() + "/bench_tags";
    const qint64 mb = argc > 2 ? QString(argv[2]).toLongLong() : 200;
    QDir().mkpath(dir);
    const QString mp3 = dir + "/big.mp3", wav = dir + "/big.wav";
    if (!makeMp3(dir, mp3, mb << 20) || !makeWav(wav, mb << 20)) {
        std::fprintf(stderr, "could not make the test files in %s\n", qPrintable(dir));
        return 1;
    }
    // Timed before any case runs, while both sources are still untagged.
    const double ffMp3 = ffmpegCopy(mp3, dir + "/copy.mp3");
    const double ffWav = ffmpegCopy(wav, dir + "/copy.wav");
    QFile::remove(dir + "/copy.mp3");
    QFile::remove(dir + "/copy.wav");

    // The order matters: each case starts from the tags the one before it left in the same file.
    // The second mp3 case grows the tag because the first left only a title, the third writes the
    // same sizes again, and the fourth drops the cover.
    struct Case {
        const char* name;
        QString path;
        int title, cover;
        double ffmpegMs;
    } cases[] = {
        {"mp3: new ID3v2 at the start (tail moves)", mp3, 10, 0, ffMp3},
        {"mp3: ID3v2 grows by a 100 KB cover (tail moves)", mp3, 10, 100000, ffMp3},
        {"mp3: ID3v2 keeps its size", mp3, 10, 100000, ffMp3},
        {"mp3: ID3v2 shrinks (tail moves)", mp3, 5, 0, ffMp3},
        {"wav: new INFO list at the end", wav, 10, 0, ffWav},
        {"wav: INFO list grows", wav, 5000, 0, ffWav},
        {"wav: INFO list shrinks", wav, 3, 0, ffWav},
    };
    std::printf("PEER ffmpeg -map 0 -c copy -metadata title=tttt into a new file: the command "
                "line's only way to change a tag, so it copies the whole file once; the library "
                "rewrites the tags in place and moves only what follows them\n");
    std::printf("file size %lld MB; ffmpeg -c copy -metadata: mp3 %.0f ms, wav %.0f ms\n", mb,
                ffMp3, ffWav);
    std::printf("%-50s %10s %14s %12s\n", "case", "ms", "bytes moved", "vs ffmpeg");
    for (const Case& c : cases) {
        const Result r = tag(c.path, c.title, c.cover);
        // A ratio below 1 means the library was faster; 0.000 stands for an ffmpeg run that
        // failed.
        std::printf("%-50s %10.1f %14lld %11.3fx%s\n", c.name, r.ms,
                    static_cast<long long>(r.moved), c.ffmpegMs > 0 ? r.ms / c.ffmpegMs : 0.0,
                    r.rc == 0 ? "" : "  (save failed)");
    }
    QFile::remove(mp3);
    QFile::remove(wav);
    QFile::remove(dir + "/seed.mp3");
    return 0;
}
