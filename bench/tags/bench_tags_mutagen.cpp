// bench_tags_mutagen [work folder] [rounds]: reads and rewrites the tags of 56 small files
// (seven containers, eight variants each) with the tag library and with mutagen
// (python3-mutagen). The two sides run interleaved after a warm-up; it prints medians per
// container and in all, the ratio library / mutagen (below 1.0: the library is faster)
// and one line per goal. mutagen's own time is measured inside python, so the
// interpreter's start is not counted against it.
#include "../common/BenchUtil.h"
#include "CAudioTagFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

// Returns the standard output even after a failure, so a caller that depends on the result has to
// pass ok. The program's error text goes to stderr.
QByteArray run(const QString& program, const QStringList& args, bool* ok = nullptr)
{
    QProcess p;
    p.start(program, args);
    const bool done =
        p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (ok)
        *ok = done;
    if (!done)
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program),
                     p.readAllStandardError().constData());
    return p.readAllStandardOutput();
}

// A file that cannot be opened gives an empty array, which main checks for the cover before it
// measures anything.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Seven containers, each plain, with tags, with a cover, and longer, made by ffmpeg.
QStringList makeFiles(const QString& dir)
{
    // Made before the clips because some of them embed it. Both rewriting sides later use the same
    // picture.
    const QString cover = dir + "/cover.jpg";
    run("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=320x240:duration=1",
                   "-frames:v", "1", cover});
    const char* exts[] = {"mp3", "m4a", "ogg", "flac", "wav", "wma", "aac"};
    QStringList files;
    for (const char* ext : exts) {
        // The variant number chooses the content: odd ones get a cover where the container is on
        // the list below, those from 2 up get text tags, and those from 4 up last 10 s instead of
        // 3. So f5 of the mp3 set is a 550 Hz tone of 10 s with tags and a cover.
        for (int v = 0; v < 8; ++v) {
            const QString path = QString("%1/f%2_%3.%4").arg(dir).arg(v).arg(ext).arg(ext);
            QStringList args{
                "-v",
                "error",
                "-y",
                "-f",
                "lavfi",
                "-i",
                QString("sine=frequency=%1:duration=%2").arg(300 + 50 * v).arg(v < 4 ? 3 : 10)};
            const bool withCover =
                (v % 2 == 1) &&
                (QString(ext) == "mp3" || QString(ext) == "m4a" || QString(ext) == "flac");
            // With a second input the streams are mapped by hand: sound from the tone, picture
            // from the cover. The attached_pic disposition marks the picture as cover art instead
            // of an ordinary video track.
            if (withCover)
                args << "-i" << cover << "-map"
                     << "0:a"
                     << "-map"
                     << "1:v"
                     << "-c:v"
                     << "mjpeg"
                     << "-disposition:v"
                     << "attached_pic";
            if (v >= 2)
                args << "-metadata"
                     << "title=Bench title"
                     << "-metadata"
                     << "artist=Bench artist"
                     << "-metadata"
                     << "album=Bench album";
            args << path;
            bool ok = false;
            run("ffmpeg", args, &ok);
            // A failed encode is left out of the list, so main notices it by the count.
            if (ok)
                files << path;
        }
    }
    return files;
}

// Takes the mode, the number of passes, the cover and then the files. The imports and the reading
// of the cover come before the clock starts, and the elapsed milliseconds are the only thing
// printed, because the caller parses the whole output as one number. Rewriting branches on the tag
// type, since each names title, artist and picture in its own way; files that fit none of the
// first three branches get text fields only. A file that cannot be given tags is left without a
// save.
const char kMutagen[] = R"(
import sys, time, shutil, mutagen
from mutagen.id3 import ID3, TIT2, TPE1, APIC
from mutagen.mp4 import MP4, MP4Cover
from mutagen.flac import Picture
mode, rounds, cover = sys.argv[1], int(sys.argv[2]), open(sys.argv[3], 'rb').read()
files = sys.argv[4:]
def rewrite(path):
    f = mutagen.File(path)
    if f is None:
        return
    if f.tags is None:
        try:
            f.add_tags()
        except Exception:
            return
    t = f.tags
    if isinstance(t, ID3):
        t.delall('TIT2'); t.add(TIT2(encoding=1, text='Rewritten title'))
        t.delall('TPE1'); t.add(TPE1(encoding=1, text='Rewritten artist'))
        t.delall('APIC'); t.add(APIC(encoding=1, mime='image/jpeg', type=3, desc='', data=cover))
    elif isinstance(f, MP4):
        t['\xa9nam'] = 'Rewritten title'; t['\xa9ART'] = 'Rewritten artist'
        t['covr'] = [MP4Cover(cover, MP4Cover.FORMAT_JPEG)]
    elif hasattr(f, 'add_picture'):
        t['title'] = 'Rewritten title'; t['artist'] = 'Rewritten artist'
        f.clear_pictures(); p = Picture(); p.type = 3; p.mime = 'image/jpeg'; p.data = cover; f.add_picture(p)
    else:
        try:
            t['title'] = 'Rewritten title'; t['artist'] = 'Rewritten artist'
        except Exception:
            try:
                t['Title'] = 'Rewritten title'; t['Author'] = 'Rewritten artist'
            except Exception:
                return
    f.save()
start = time.perf_counter()
for r in range(rounds):
    for path in files:
        if mode == 'read':
            f = mutagen.File(path)
            if f is not None and f.tags is not None:
                list(f.tags.items())
        else:
            rewrite(path)
print((time.perf_counter() - start) * 1000.0)
)";

// Creating and destroying the tag object is part of the timed work, and a new object per file
// keeps state from passing between files. failures is added to, not reset, so one counter can
// collect several calls.
double libraryRead(const QStringList& files, int rounds, int* failures)
{
    QElapsedTimer t;
    t.start();
    for (int r = 0; r < rounds; ++r) {
        for (const QString& path : files) {
            IAudioTagFile* f = CreateAudioTagFile();
            const std::wstring w = path.toStdWString();
            // The else below pairs with this test, not with the loop: a failed open adds one
            // failure. The fields are fetched only for the work of it, and their values are
            // dropped.
            if (f->open(w.c_str()) == 0)
                for (int i = 0; i < f->fieldCount(); ++i)
                    f->getField(i);
            else
                ++*failures;
            DestroyAudioTagFile(f);
        }
    }
    return double(t.nsecsElapsed()) / 1e6;
}

// Saves into the given paths, so callers must pass copies and not the originals. Title, artist and
// cover are the same values the python script writes.
double libraryRewrite(const QStringList& files, int rounds, const QByteArray& cover, int* failures)
{
    const std::wstring title = L"Rewritten title", artist = L"Rewritten artist";
    QElapsedTimer t;
    t.start();
    for (int r = 0; r < rounds; ++r) {
        for (const QString& path : files) {
            IAudioTagFile* f = CreateAudioTagFile();
            const std::wstring w = path.toStdWString();
            if (f->open(w.c_str()) != 0) {
                ++*failures;
            } else {
                // Clearing first means the save holds just the three fields added below, whatever
                // the variant had before.
                f->clearAll();
                // Sizes are in bytes without the terminator, at four bytes per wchar_t: the 15
                // characters of the title give 60, the 16 of the artist 64.
                f->addField(TagField{-1, TagFieldTitle, TagKindText, int32_t(title.size() * 4),
                                     title.c_str()});
                f->addField(TagField{-1, TagFieldArtist, TagKindText, int32_t(artist.size() * 4),
                                     artist.c_str()});
                f->addField(TagField{-1, TagFieldPicture, TagKindBytes, int32_t(cover.size()),
                                     cover.constData()});
                // A file counts at most one failure per pass, either here or at the open above,
                // and the object is destroyed on both paths.
                if (f->save() != 0)
                    ++*failures;
            }
            DestroyAudioTagFile(f);
        }
    }
    return double(t.nsecsElapsed()) / 1e6;
}

// What one disk flush of a new small file costs on this disk now: each library save
// makes one (the new file is synced before it replaces the old), mutagen makes none.
double fsyncMs(const QString& dir)
{
    // Up to 15 samples; a probe file that cannot be created adds none.
    std::vector<double> times;
    const QByteArray data(100 * 1024, 'x');
    for (int i = 0; i < 15; ++i) {
        const QByteArray path = (dir + QString("/sync_probe_%1").arg(i)).toLocal8Bit();
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0)
            continue;
        const bool written = ::write(fd, data.constData(), size_t(data.size())) == data.size();
        // The clock starts after the write, so the sample holds the flush alone. A short write or
        // a failed sync gives no sample, but the probe is still closed and deleted.
        QElapsedTimer t;
        t.start();
        if (written && ::fsync(fd) == 0)
            times.push_back(t.nsecsElapsed() / 1e6);
        ::close(fd);
        ::unlink(path.constData());
    }
    return bench::median(times);
}

// Fresh copies of the originals, so that both rewrite from the same start.
QStringList copies(const QStringList& files, const QString& dir)
{
    QDir().mkpath(dir);
    QStringList out;
    for (const QString& f : files) {
        const QString to = dir + "/" + QFileInfo(f).fileName();
        // QFile::copy refuses to overwrite, so the copy an earlier run rewrote has to go first.
        QFile::remove(to);
        QFile::copy(f, to);
        out << to;
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString dir =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath() + "/bench_tags_mutagen";
    const int rounds = argc > 2 ? QString(argv[2]).toInt() : 5;
    QDir().mkpath(dir + "/src");
    bench::printLoad();
    const QStringList files = makeFiles(dir + "/src");
    const QString coverPath = dir + "/src/cover.jpg";
    const QByteArray cover = readAll(coverPath);
    // 56 is seven containers times eight variants. A smaller set would make the totals
    // incomparable, so nothing is measured then.
    if (files.size() != 56 || cover.isEmpty()) {
        std::fprintf(stderr, "made %d of 56 files\n", int(files.size()));
        return 1;
    }
    const QString script = dir + "/bench.py";
    {
        // The block around this closes the file at its end, which flushes the script before python
        // is started on it.
        QFile s(script);
        s.open(QIODevice::WriteOnly | QIODevice::Truncate);
        s.write(kMutagen);
    }
    // Whether every mutagen run ended well: a failed one prints no time.
    bool mutagenRan = true;
    // Runs the script once and returns the time it printed. The arguments must keep the order in
    // which the script reads them, with the files last. Empty output parses as 0 ms, so the time
    // alone does not reveal a failure; mutagenRan does, and once false it stays false for both
    // goals.
    auto mutagen = [&](const char* mode, const QStringList& list, int times) {
        // The system interpreter, which has python3-mutagen.
        const QString python =
            QFile::exists("/usr/bin/python3") ? QString("/usr/bin/python3") : QString("python3");
        bool ok = false;
        const double ms =
            run(python, QStringList{script, mode, QString::number(times), coverPath} + list, &ok)
                .trimmed()
                .toDouble();
        mutagenRan = mutagenRan && ok;
        return ms;
    };

    // Reads: `rounds` passes over every file per measurement; the two sides interleaved,
    // one warm-up each, then three of each.
    std::vector<double> libRead, mutRead;
    // Collects over all four library runs, the warm-up among them.
    int readFailures = 0;
    // Run 0 only warms up and its times are dropped. With the default five passes, each run reads
    // 56 x 5 = 280 files per side.
    for (int i = 0; i < 4; ++i) {
        const double l = libraryRead(files, rounds, &readFailures);
        const double m = mutagen("read", files, rounds);
        if (i > 0) {
            libRead.push_back(l);
            mutRead.push_back(m);
        }
    }

    // Rewrites, per container, each on fresh copies of the originals: library, mutagen,
    // library, mutagen ..., a warm-up first.
    const char* exts[] = {"mp3", "m4a", "ogg", "flac", "wav", "wma", "aac"};
    int failures = 0;
    // One slot per timed round, summed over the containers, so the overall median compares whole
    // sets of 56 files and is not a sum of medians. Round 3 goes to slot 2.
    std::vector<double> libTotal(size_t(rounds), 0.0), mutTotal(size_t(rounds), 0.0);
    std::printf("%d files; rewrite per container, median of %d interleaved runs\n",
                int(files.size()), rounds);
    std::printf("%-10s %12s %12s %10s\n", "", "library ms", "mutagen ms", "ratio");
    for (const char* ext : exts) {
        const QStringList some = files.filter(QString(".") + ext);
        std::vector<double> l, m;
        // One more turn than rounds, because turn 0 is the warm-up.
        for (int i = 0; i <= rounds; ++i) {
            int failed = 0;
            // The copies are made while the arguments are evaluated, before either side starts its
            // clock, so copying is not timed. Each side has its own folder and never meets the
            // other's rewritten files.
            const double lt = libraryRewrite(copies(some, dir + "/by_library"), 1, cover, &failed);
            const double mt = mutagen("rewrite", copies(some, dir + "/by_mutagen"), 1);
            if (i == 0)
                continue;
            failures += failed;
            l.push_back(lt);
            m.push_back(mt);
            libTotal[size_t(i - 1)] += lt;
            mutTotal[size_t(i - 1)] += mt;
        }
        // The lower bound keeps the division defined when the mutagen median is 0, as it is when
        // its runs print no time.
        std::printf("%-10s %12.1f %12.1f %10.2f\n", ext, bench::median(l), bench::median(m),
                    bench::median(l) / std::max(bench::median(m), 1e-9));
    }
    // The read medians cover three runs of several passes each, the rewrite medians one pass over
    // all containers per round. Their milliseconds are therefore not on the same scale, but each
    // ratio compares equal work.
    const double lr = bench::median(libRead), mr = bench::median(mutRead);
    const double lw = bench::median(libTotal), mw = bench::median(mutTotal);
    std::printf("%-10s %12.1f %12.1f %10.2f   (%d passes over the files per run)\n", "read", lr, mr,
                lr / mr, rounds);
    std::printf("%-10s %12.1f %12.1f %10.2f%s\n", "rewrite", lw, mw, lw / mw,
                failures ? qPrintable(QString("  (%1 saves failed)").arg(failures)) : "");
    // Probed after all the timed runs, so its own flushes do not disturb them.
    const double sync = fsyncMs(dir);
    // The total is an estimate, the median times the number of files: at 2 ms a flush, 56 files
    // would come to 112 ms. It shows how much of the library's rewrite time may be the disk.
    std::printf("one fsync of a new 100 KB file here: median %.2f ms; the library's rewrite makes "
                "%d of them "
                "(%.0f ms), mutagen's none\n",
                sync, int(files.size()), sync * files.size());
    bench::peer("mutagen (python3-mutagen) reading and rewriting the same tags of the same files "
                "(fresh copies each run), timed inside python so the interpreter's start is not "
                "counted; it does not fsync, the library does once per file");
    // A file the library could not open or save is work it did not do; the warm-up counts
    // too, being the same work.
    if (readFailures)
        std::printf("library reads that failed: %d\n", readFailures);
    // The ratio counts only together with the last argument: a side that failed on files did less
    // work, and its time would look better than it is.
    bench::goal("tag read (library / mutagen)", lr / mr, 1.0, true,
                bench::sides(lr, mr, "ms", 1, "library", "mutagen"),
                readFailures == 0 && mutagenRan);
    bench::goal("tag rewrite (library / mutagen)", lw / mw, 1.0, true,
                bench::sides(lw, mw, "ms", 1, "library", "mutagen"), failures == 0 && mutagenRan);
    bench::printLoad();
    return bench::exitCode();
}
