// bench_tags_mutagen [work folder] [rounds]: reads and rewrites the tags of 56 small files
// (seven containers, eight variants each) with the tag library and with mutagen
// (python3-mutagen), and prints each time and the ratio library / mutagen. A ratio
// below 1.0 means the library is faster. mutagen's own time is measured inside python,
// so the interpreter's start is not counted against it.
#include "CAudioTagFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <cstdio>
#include <string>
#include <vector>

namespace {

QByteArray run(const QString& program, const QStringList& args, bool* ok = nullptr)
{
    QProcess p;
    p.start(program, args);
    const bool done = p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (ok)
        *ok = done;
    if (!done)
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), p.readAllStandardError().constData());
    return p.readAllStandardOutput();
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Seven containers, each plain, with tags, with a cover, and longer, made by ffmpeg.
QStringList makeFiles(const QString& dir)
{
    const QString cover = dir + "/cover.jpg";
    run("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=320x240:duration=1", "-frames:v", "1",
                   cover});
    const char* exts[] = {"mp3", "m4a", "ogg", "flac", "wav", "wma", "aac"};
    QStringList files;
    for (const char* ext : exts) {
        for (int v = 0; v < 8; ++v) {
            const QString path = QString("%1/f%2_%3.%4").arg(dir).arg(v).arg(ext).arg(ext);
            QStringList args{"-v", "error", "-y", "-f", "lavfi", "-i",
                             QString("sine=frequency=%1:duration=%2").arg(300 + 50 * v).arg(v < 4 ? 3 : 10)};
            const bool withCover = (v % 2 == 1) && (QString(ext) == "mp3" || QString(ext) == "m4a" ||
                                                   QString(ext) == "flac");
            if (withCover)
                args << "-i" << cover << "-map" << "0:a" << "-map" << "1:v" << "-c:v" << "mjpeg"
                     << "-disposition:v" << "attached_pic";
            if (v >= 2)
                args << "-metadata" << "title=Bench title" << "-metadata" << "artist=Bench artist"
                     << "-metadata" << "album=Bench album";
            args << path;
            bool ok = false;
            run("ffmpeg", args, &ok);
            if (ok)
                files << path;
        }
    }
    return files;
}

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

double libraryRead(const QStringList& files, int rounds)
{
    QElapsedTimer t;
    t.start();
    for (int r = 0; r < rounds; ++r) {
        for (const QString& path : files) {
            IAudioTagFile* f = CreateAudioTagFile();
            const std::wstring w = path.toStdWString();
            if (f->open(w.c_str()) == 0)
                for (int i = 0; i < f->fieldCount(); ++i)
                    f->getField(i);
            DestroyAudioTagFile(f);
        }
    }
    return double(t.nsecsElapsed()) / 1e6;
}

double libraryRewrite(const QStringList& files, int rounds, const QByteArray& cover, int* failures)
{
    const std::wstring title = L"Rewritten title", artist = L"Rewritten artist";
    QElapsedTimer t;
    t.start();
    for (int r = 0; r < rounds; ++r) {
        for (const QString& path : files) {
            IAudioTagFile* f = CreateAudioTagFile();
            const std::wstring w = path.toStdWString();
            if (f->open(w.c_str()) == 0) {
                f->clearAll();
                f->addField(TagField{-1, TagFieldTitle, TagKindText, int32_t(title.size() * 4), title.c_str()});
                f->addField(TagField{-1, TagFieldArtist, TagKindText, int32_t(artist.size() * 4), artist.c_str()});
                f->addField(TagField{-1, TagFieldPicture, TagKindBytes, int32_t(cover.size()), cover.constData()});
                if (f->save() != 0)
                    ++*failures;
            }
            DestroyAudioTagFile(f);
        }
    }
    return double(t.nsecsElapsed()) / 1e6;
}

// Fresh copies of the originals, so that both rewrite from the same start.
QStringList copies(const QStringList& files, const QString& dir)
{
    QDir().mkpath(dir);
    QStringList out;
    for (const QString& f : files) {
        const QString to = dir + "/" + QFileInfo(f).fileName();
        QFile::remove(to);
        QFile::copy(f, to);
        out << to;
    }
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath() + "/bench_tags_mutagen";
    const int rounds = argc > 2 ? QString(argv[2]).toInt() : 5;
    QDir().mkpath(dir + "/src");
    const QStringList files = makeFiles(dir + "/src");
    const QString coverPath = dir + "/src/cover.jpg";
    const QByteArray cover = readAll(coverPath);
    if (files.size() != 56 || cover.isEmpty()) {
        std::fprintf(stderr, "made %d of 56 files\n", int(files.size()));
        return 1;
    }
    const QString script = dir + "/bench.py";
    {
        QFile s(script);
        s.open(QIODevice::WriteOnly | QIODevice::Truncate);
        s.write(kMutagen);
    }
    auto mutagen = [&](const char* mode, const QStringList& list) {
        // The system interpreter, which has python3-mutagen.
        const QString python = QFile::exists("/usr/bin/python3") ? QString("/usr/bin/python3") : QString("python3");
        return run(python, QStringList{script, mode, QString::number(rounds), coverPath} + list).trimmed().toDouble();
    };

    const double libRead = libraryRead(files, rounds);
    const double mutRead = mutagen("read", files);

    int failures = 0;
    const double libWrite = libraryRewrite(copies(files, dir + "/by_library"), rounds, cover, &failures);
    const double mutWrite = mutagen("rewrite", copies(files, dir + "/by_mutagen"));

    std::printf("%d files x %d rounds\n", int(files.size()), rounds);
    std::printf("%-10s %12s %12s %10s\n", "", "library ms", "mutagen ms", "ratio");
    std::printf("%-10s %12.1f %12.1f %10.2f\n", "read", libRead, mutRead, mutRead > 0 ? libRead / mutRead : 0.0);
    std::printf("%-10s %12.1f %12.1f %10.2f%s\n", "rewrite", libWrite, mutWrite, mutWrite > 0 ? libWrite / mutWrite : 0.0,
                failures ? qPrintable(QString("  (%1 saves failed)").arg(failures)) : "");
    return 0;
}
