#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class QProcess;

// Media fixtures made by ffmpeg when a test first needs them, cached in the build
// tree, and small helpers to run the independent readers (ffprobe, python3).
namespace TestMedia
{

// Returns the path of fixture `name` (a file name with its extension), creating it
// with `ffmpeg -y <args> <path>` when missing. Suites share the cache: one name must always
// stand for the same media, or the suite that runs first decides what the others read.
// Empty on failure.
QString fixture(const QString& name, const QStringList& ffmpegArgs);

// Returns `path` (a file or a folder), made first when it is missing: `build` makes it under
// the unique path it is given, beside `path`, and says whether it succeeded; the result is then
// renamed into place, so that a suite running at the same time never sees it half-made. When
// another suite placed it first, theirs is kept; in the shared fixture cache, a suite that
// needs one another suite is making waits for it rather than making its own. Empty on failure.
QString placeAside(const QString& path, const std::function<bool(const QString& aside)>& build);

// placeAside for a file of `bytes`.
QString placeFile(const QString& path, const QByteArray& bytes);

// Common fixtures: a few seconds of test picture and tone.
QString videoWithAudio(const QString& ext = "mp4", int seconds = 2);
QString audioOnly(const QString& ext = "mp3", int seconds = 2);
// An FLV of H.264 pictures cut short before its AAC sound began: a sound track declared,
// with its configuration, and no sound packet in it.
QString soundCutOff();
// Cover pictures: a JPEG for the front and a PNG for the back.
QString frontCover();
QString backCover();
// Fixture `name`: two seconds of tone with the front and the back cover as attached pictures
// of those types, the back one described as "Back" when asked (ffmpeg's picture titles),
// encoded with the ffmpeg arguments `audio`.
QString withCovers(const QString& name, const QStringList& audio, bool backTitle = true);

// A filter chain for a yuv420p picture of at least 8 x `block` pixels that writes its frame number
// in binary along the top: eight `block` x `block` squares from the left, white (luma 235) for
// a 1, black (16) for a 0, both with neutral colour. One box per bit, switched on per frame:
// an expression evaluated per pixel costs more than the encoding of the clip.
QString frameIndexBoxes(int block);

struct RunResult {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};
// How long to wait for a child process: `ms`, or the test entry's own limit when that is
// longer. A loaded machine makes slow but correct children; the entry's limit stays the
// hang detector, so a fixed wait must never fail them first.
int childWaitMs(int ms);

// Starts openbox in `wm` on the test's display and waits until it says it manages it; false
// when it is not installed or never gets there. The caller ends it.
bool startWindowManager(QProcess& wm);

// Runs a program with an argument list (never a shell) and waits for it (childWaitMs).
RunResult run(const QString& program, const QStringList& args, int timeoutMs = 120000);

// ffprobe -show_format -show_streams -show_chapters as JSON text; a file that has not changed
// since it was last read is not read again.
QByteArray ffprobeJson(const QString& path);

// The MD5 of the data of every packet of the file's first stream of a kind ("v", "a"),
// in order, copied out undecoded by ffmpeg. Side data has hashes of its own, left out
// here: the samples a priming packet asks to skip are a note that a container may or may
// not carry, not part of the packet. Both kinds come from one run, kept while the file is
// unchanged.
QStringList packetHashes(const QString& path, const QString& kind);

// A folder of disc fixtures made by tests/common/make_disc_fixtures.py (`kind` "dvd",
// "bluray" or "cd"), built once and cached like the media fixtures. Empty on failure.
QString discFixtures(const QString& kind);

// The test's private scratch folder (inside its own HOME), created on demand.
QString scratchDir(const QString& sub = QString());

// The GL driver is unloaded at exit together with the libraries it pulled in,
// which leaves their one-time allocations without a module name; keeping every
// loaded library mapped lets the leak check name (and skip) them.
void pinLoadedLibraries();

} // namespace TestMedia
