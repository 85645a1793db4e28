// Disc titles: the probe, the title model and conversions and merges of titles, on
// discs authored by the tests and read back by ffprobe and ffmpeg.
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>

#include "TestMedia.h"
#include "WycFixtures.h"
#include "wycodec.h"

using namespace WycFixtures;

namespace
{

QString dvdDir()
{
    static const QString dir = TestMedia::discFixtures("dvd");
    return dir;
}

QString bdDir()
{
    static const QString dir = TestMedia::discFixtures("bluray");
    return dir;
}

QString lateDvd()
{
    static const QString dir = TestMedia::discFixtures("dvd-late");
    return dir.isEmpty() ? dir : dir + "/LATEAUDIODVD";
}

QString cdImages()
{
    static const QString dir = TestMedia::discFixtures("cd-images");
    return dir.isEmpty() ? dir : dir + "/IMAGES";
}

QString cdDir()
{
    static const QString dir = TestMedia::discFixtures("cd");
    return dir;
}

// Discs as damage leaves them (make_disc_fixtures.py damaged).
QString damagedDir()
{
    static const QString dir = TestMedia::discFixtures("damaged");
    return dir;
}

QByteArray utf8(const QString& s)
{
    return s.toUtf8();
}

QString text(const char* s)
{
    return s ? QString::fromUtf8(s) : QString();
}

// Runs a job to its end the way the converter polls it; 1 completed, 0 stopped.
int runJob(void* job, QString* error)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 240000) {
        if (wyc_conv_is_completed(job))
            return 1;
        if (wyc_conv_is_stopped(job)) {
            *error = text(wyc_conv_get_error(job));
            return 0;
        }
    }
    return -1;
}

int waitMerge(void* m)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 240000) {
        if (wyc_merge_is_completed(m))
            return 1;
        if (wyc_merge_is_stopped(m))
            return 0;
    }
    return -1;
}

// Merges the titles (disc, title) one after another, encoded, into `out`, and closes the merge;
// the number of titles written whole, the error of the first that was not in *error.
int mergeTitles(const QList<QPair<QString, int>>& titles, const QString& out, QString* error)
{
    void* m = wyc_merge_create(-1);
    void* cfg = wyc_cfg_create();
    wyc_cfg_set_video_codec(cfg, WYC_CODEC_H264);
    wyc_cfg_set_audio_codec(cfg, WYC_CODEC_AAC);
    wyc_cfg_set_video_size(cfg, 320, 256);
    int whole = 0;
    if (wyc_merge_open(m, utf8(out).constData(), "mp4", cfg) == 1 && wyc_merge_start(m) == 1)
        for (const auto& title : titles) {
            wyc_cfg_set_program_index(cfg, title.second);
            if (wyc_merge_add_dvd(m, utf8(title.first).constData(), 0, 0, cfg) != 1 ||
                waitMerge(m) != 1)
                break;
            ++whole;
        }
    *error = text(wyc_merge_get_error(m));
    wyc_cfg_release(cfg);
    wyc_merge_stop(m);
    wyc_merge_close(m);
    wyc_merge_destroy(m);
    return whole;
}

double durationOf(const QString& path)
{
    return probe(path).value("format").toObject().value("duration").toString().toDouble();
}

// Converts title `title` of a disc; 1 completed, 0 failed (error in *error), -1 open failed.
int convertTitle(const QString& disc, int title, const QString& out, const QString& format,
                 bool lossless, QString* error, int audioIndex = 0)
{
    void* job = lossless ? wyc_conv_create_lossless(-1) : wyc_conv_create(-1);
    void* cfg = wyc_cfg_create();
    wyc_cfg_set_program_index(cfg, title);
    wyc_cfg_set_audio_index(cfg, audioIndex);
    if (!lossless) {
        wyc_cfg_set_video_codec(cfg, WYC_CODEC_H264);
        wyc_cfg_set_audio_codec(cfg, WYC_CODEC_AAC);
        wyc_cfg_set_video_size(cfg, 320, 256);
    }
    int result = -1;
    if (wyc_conv_open_dvd(job, utf8(disc).constData(), utf8(out).constData(),
                          utf8(format).constData(), cfg) == 1 &&
        wyc_conv_set_range(job, 0, 0) == 1 && wyc_conv_start(job) == 1)
        result = runJob(job, error);
    else
        *error = text(wyc_conv_get_error(job));
    wyc_cfg_release(cfg);
    wyc_conv_close(job);
    wyc_conv_destroy(job);
    return result;
}

// An audio CD's title copied to WAV, as ffmpeg decodes it back: s16le stereo samples
// (empty when the copy failed).
QByteArray cdSamples(const QString& cue)
{
    const QString out = TestMedia::scratchDir("disc") + "/cd.wav";
    QFile::remove(out);
    QString error;
    if (convertTitle(cue, 0, out, "wav", true, &error) != 1)
        return QByteArray();
    return TestMedia::run("ffmpeg", {"-v", "error", "-i", out, "-f", "s16le", "-"}).out;
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QList<double> packetTimes(const QString& path, const QString& streams)
{
    auto r = TestMedia::run("ffprobe", {"-v", "error", "-select_streams", streams, "-show_entries",
                                        "packet=pts_time", "-of", "csv=p=0", path});
    QList<double> out;
    for (const QByteArray& line : r.out.split('\n'))
        if (!line.trimmed().isEmpty() && line.trimmed() != "N/A")
            out << line.trimmed().toDouble();
    return out;
}

// Per-stream MD5 of the packets of the video and audio streams.
QByteArray streamHashes(const QStringList& input)
{
    QStringList args{"-v", "error"};
    args << input << QStringList{"-map", "0:v",        "-map",  "0:a", "-c", "copy",
                                 "-f",   "streamhash", "-hash", "md5", "-"};
    return TestMedia::run("ffmpeg", args).out;
}

// Files of the test Blu-ray as damage leaves them, changed in place; offsets from their
// headers.
int u32At(const QByteArray& d, int at)
{
    return int(quint8(d[at])) << 24 | int(quint8(d[at + 1])) << 16 | int(quint8(d[at + 2])) << 8 |
           int(quint8(d[at + 3]));
}

void setU16(QByteArray& d, int at, int value)
{
    d[at] = char(value >> 8);
    d[at + 1] = char(value);
}

void setU32(QByteArray& d, int at, int value)
{
    setU16(d, at, value >> 16);
    setU16(d, at + 2, value);
}

// Playlist 00012: one play item, marks at 0 and 1.5 s.
void markPastItems(QByteArray& d)
{
    setU16(d, u32At(d, 12) + 6 + 14 + 2, 1); // mark 2 names item 2 of 1
}

void noPlayItems(QByteArray& d)
{
    setU16(d, u32At(d, 8) + 6, 0);
}

void cutInMarks(QByteArray& d)
{
    d.truncate(u32At(d, 12) + 6 + 14 + 3);
}

// Clip 00001: one stream's entry point map, one coarse entry (at fine entry 1) over three
// fine ones.
int epMap(const QByteArray& d)
{
    const int cpi = u32At(d, 16);
    return cpi + 6 + u32At(d, cpi + 16);
}

int epCounts(const QByteArray& d) // the coarse count's low bits and the fine count
{
    return u32At(d, 16) + 12;
}

void noFineEntries(QByteArray& d)
{
    setU32(d, epCounts(d), u32At(d, epCounts(d)) & ~0x3FFFF);
}

void coarsePastFine(QByteArray& d)
{
    setU32(d, epMap(d) + 4, 3 << 14); // names fine entry 4 of 3
}

// Adds a coarse entry after the first.
void addCoarse(QByteArray& d, const char* hex)
{
    const int map = epMap(d);
    d.insert(map + 4 + 8, QByteArray::fromHex(hex));
    setU32(d, epCounts(d), u32At(d, epCounts(d)) + (1 << 18));
    setU32(d, map, u32At(d, map) + 8);
    const int cpi = u32At(d, 16);
    setU32(d, cpi, u32At(d, cpi) + 8);
    setU32(d, 20, u32At(d, 20) + 8);
}

// A second coarse entry 128 Ki packets on that also starts at fine entry 1, so the first
// has none of its own.
void coarseWithoutFine(QByteArray& d)
{
    addCoarse(d, "0000000000020003");
}

// The clip's one STC sequence names the first before its own table.
void stcBeforeTable(QByteArray& d)
{
    d[u32At(d, 8) + 6 + 5] = 1;
}

// The same in a clip without an entry point map.
void stcBeforeTableNoMap(QByteArray& d)
{
    stcBeforeTable(d);
    setU32(d, u32At(d, 16), 0);
}

void mapWithoutStreams(QByteArray& d)
{
    d[u32At(d, 16) + 7] = 0;
}

// A sound map with a coarse entry at each of the first two key frames, the clip's STC
// sequence starting just after the first: a time before both is looked up by stepping
// back from the first fine entry.
void stcAfterFirstCoarse(QByteArray& d)
{
    addCoarse(d, "0000400000000580");
    setU32(d, u32At(d, 8) + 6 + 6 + 2, 4);
}

bool editFile(const QString& path, void (*damage)(QByteArray&))
{
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    QByteArray d = f.readAll();
    damage(d);
    return f.resize(0) && f.seek(0) && f.write(d) == d.size() && f.flush();
}

// A copy of the test Blu-ray folder, `name`, its `file` under BDMV (PLAYLIST/00012.mpls,
// CLIPINF/00001.clpi) damaged (when `damage` is set) or, `inBackup`, damaged in its backup
// copy, which the library reads when the first copy does not parse at all.
QString damagedBluray(const QString& name, const QString& file, void (*damage)(QByteArray&),
                      bool inBackup)
{
    const QString root = TestMedia::scratchDir("damaged-bluray") + "/" + name;
    QDir(root).removeRecursively();
    if (TestMedia::run("cp", {"-r", bdDir() + "/TESTBDFOLDER", root}).exitCode != 0)
        return QString();
    const QString first = root + "/BDMV/" + file;
    if (inBackup) {
        const QString backup = root + "/BDMV/BACKUP/" + file;
        if (!QDir().mkpath(QFileInfo(backup).path()) || !QFile::copy(first, backup) ||
            !editFile(backup, damage) ||
            !editFile(first, [](QByteArray& d) { d.replace(0, 4, "XXXX"); }))
            return QString();
    } else if (damage && !editFile(first, damage)) {
        return QString();
    }
    return root;
}

QString damagedPlaylist(const QString& name, void (*damage)(QByteArray&), bool inBackup)
{
    return damagedBluray(name, "PLAYLIST/00012.mpls", damage, inBackup);
}

QString damagedClip(const QString& name, void (*damage)(QByteArray&), bool inBackup)
{
    return damagedBluray(name, "CLIPINF/00001.clpi", damage, inBackup);
}

// Files of the test DVD folder as damage leaves them: VIDEO_TS.IFO holds the first play
// program chain at byte 0x400 and the title table (TT_SRPT) in sector 1; VTS_01_0.IFO its
// part of title table (VTS_PTT_SRPT), program chain table (PGCIT) and VOBU address map
// in sectors 1, 2 and 5. Offsets of the header fields as the DVD format lays them out.
const int kSector = 2048;

// The first play chain's command table gets 1024 pre-commands, past the file's end.
void firstPlayCommandsCut(QByteArray& d)
{
    const int chain = u32At(d, 0x84); // the first play chain's byte
    const int commands = chain + (int(quint8(d[chain + 0xE4])) << 8 | quint8(d[chain + 0xE5]));
    setU16(d, commands, 1024);
}

// A title table whose last byte is 1: its length wraps to nearly 4 GiB.
void titleTableWraps(QByteArray& d)
{
    setU32(d, u32At(d, 0xC4) * kSector + 4, 1); // the title table's sector
}

// A VOBU address map whose last byte is 0: its length wraps to an impossible size.
void vobuMapWraps(QByteArray& d)
{
    setU32(d, u32At(d, 0xE4) * kSector, 0); // the VOBU address map's sector
}

// The one program chain listed twice, both times at a byte past the file's end.
void chainListedTwice(QByteArray& d)
{
    const int table = u32At(d, 0xCC) * kSector; // the program chain table's sector
    setU16(d, table, 2);
    setU32(d, table + 8 + 4, 0x7FFF0000);
    d.replace(table + 16, 8, d.mid(table + 8, 8));
}

// Title 1 of the part of title table starts at the table's own first byte.
void partsInHeader(QByteArray& d)
{
    setU32(d, u32At(d, 0xC8) * kSector + 8, 0); // the part of title table's sector
}

// Menus in a new last sector: one language unit whose program chain table lists 256
// chains, more than the sector holds.
void menuChainsCut(QByteArray& d)
{
    const int sector = d.size() / kSector;
    QByteArray menus(kSector, '\0');
    setU16(menus, 0, 1);       // language units
    setU32(menus, 4, 0x17);    // last byte
    menus.replace(8, 2, "en"); // unit 1: language, its chains at byte 16
    setU32(menus, 12, 16);
    setU16(menus, 16, 256); // program chains
    setU32(menus, 20, 0x7FF);
    d.append(menus);
    setU32(d, 0xC8, sector); // the menus' sector
}

// A copy of the test DVD folder, `name`, its `file` under VIDEO_TS damaged (`backupToo`:
// its backup, the BUP, the same way); `unread` breaks the first copy (the IFO) so that the
// library reads the damaged backup.
QString damagedDvd(const QString& name, const QString& file, void (*damage)(QByteArray&),
                   const QString& unread = QString(), bool backupToo = false)
{
    const QString root = TestMedia::scratchDir("damaged-dvd") + "/" + name;
    QDir(root).removeRecursively();
    if (TestMedia::run("cp", {"-r", dvdDir() + "/MYFOLDERDVD", root}).exitCode != 0)
        return QString();
    if (damage && !editFile(root + "/VIDEO_TS/" + file, damage))
        return QString();
    if (backupToo && !editFile(root + "/VIDEO_TS/" + QString(file).replace(".IFO", ".BUP"), damage))
        return QString();
    if (!unread.isEmpty() &&
        !editFile(root + "/VIDEO_TS/" + unread, [](QByteArray& d) { d.replace(0, 8, "XXXXXXXX"); }))
        return QString();
    return root;
}

// Clip 00001's second fine entry point gets a later time (one bit of its PTS field): the
// library then ends playlist 00012 at the entry point before it, 1 s into its 3 s.
void fineEntryMoved(QByteArray& d)
{
    d[epMap(d) + 4 + 8 + 4] = char(d[epMap(d) + 4 + 8 + 4] ^ 0x08);
}

// Playlist 00012's play item: one bit of its in time's top byte, so that the out time lies
// before it (listed as 26 hours).
void inTimeWraps(QByteArray& d)
{
    const int in = u32At(d, 8) + 10 + 2 + 12;
    d[in] = char(d[in] ^ 0x01);
}

void cutInHalf(QByteArray& d)
{
    d.truncate(d.size() / 2);
}

void cutToAThird(QByteArray& d)
{
    d.truncate(d.size() / 3);
}

// VTS_01_0.IFO: title 1's program chain claims 4 s (its playback time's seconds, BCD),
// twice what its cells and VOB hold.
void titleTimeDoubled(QByteArray& d)
{
    const int table = u32At(d, 0xCC) * kSector; // the program chain table's sector
    const int chain = table + u32At(d, table + 8 + 4);
    if (quint8(d[chain + 4 + 2]) == 0x02)
        d[chain + 4 + 2] = 0x04;
    else
        d.clear();
}

// VTS_01_1.VOB: sector 50 opens with a video packet whose PTS (1.18 s) gets bit 22 set,
// 46.6 s later than its neighbours.
void vobPtsFlipped(QByteArray& d)
{
    const int pes = 50 * kSector + 14;
    if (d.mid(pes, 4) == QByteArray::fromHex("000001e0") && (quint8(d[pes + 7]) >> 6) >= 2)
        d[pes + 9 + 1] = char(d[pes + 9 + 1] ^ 0x01);
    else
        d.clear(); // not the fixture this was written for: the test fails on the empty file
}

// Opens the FIFO `path` for writing, which returns once a reader has opened it: -1 when none
// did within a child's wait (the open is then let go by a reader of our own).
int openWhenRead(const QString& path)
{
    const QByteArray p = path.toLocal8Bit();
    auto opened =
        std::async(std::launch::async, [p] { return ::open(p.constData(), O_WRONLY | O_CLOEXEC); });
    if (opened.wait_for(std::chrono::milliseconds(TestMedia::childWaitMs(60000))) ==
        std::future_status::ready)
        return opened.get();
    const int ours = ::open(p.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    const int fd = opened.get();
    ::close(fd);
    ::close(ours);
    return -1;
}

void zeroed(QByteArray& d)
{
    d.fill('\0');
}

// Zeroes the source packets (192 bytes each) of a stream file from `from` to `to` percent of
// them: the disc library skips such units as broken and reads on after them.
template <int from, int to> void packetsZeroed(QByteArray& d)
{
    const qint64 packets = d.size() / 192;
    const qint64 first = packets * from / 100, last = packets * to / 100;
    d.replace(int(first * 192), int((last - first) * 192),
              QByteArray(int((last - first) * 192), '\0'));
}

// The first byte of the file's identifier ("MPLS", "DVDVIDEO-VTS").
void headerFlipped(QByteArray& d)
{
    d[0] = char(d[0] ^ 0x80);
}

// Playlist 00003's play item: one bit of its out time's second byte, so that it lies 0.9 s
// before its in time (listed as 26 hours, with no data at all).
void outTimeBeforeIn(QByteArray& d)
{
    const int in = u32At(d, 8) + 10 + 2 + 12;
    d[in + 5] = char(d[in + 5] ^ 0x02);
    if (quint32(u32At(d, in + 4)) >= quint32(u32At(d, in)))
        d.clear(); // not the fixture this was written for: the test fails on the empty file
}

// A copy of the test Blu-ray folder whose playlist `playlist` (under BDMV/PLAYLIST) and its
// backup, which the library reads when the first copy does not parse, are damaged alike.
QString damagedBothPlaylists(const QString& name, const QString& playlist,
                             void (*damage)(QByteArray&))
{
    const QString root = damagedBluray(name, "PLAYLIST/" + playlist, damage, false);
    const QString backup = root + "/BDMV/BACKUP/PLAYLIST";
    if (root.isEmpty() || !QDir().mkpath(backup) ||
        !QFile::copy(root + "/BDMV/PLAYLIST/" + playlist, backup + "/" + playlist))
        return QString();
    return root;
}

// A UDF image of the disc folder beside it (the video layout of a DVD image needs sound IFO
// files), empty when it cannot be made.
QString imageOf(const QString& folder)
{
    const QString image = folder + ".iso";
    QFile::remove(image);
    const QStringList args{"-quiet", "-udf", "-V", "DAMAGED", "-o", image, folder};
    return TestMedia::run("genisoimage", args).exitCode == 0 ? image : QString();
}

// The first 1/`parts` of a disc image, as `name` in the scratch folder.
QString cutImage(const QString& image, const QString& name, int parts)
{
    const QByteArray whole = fileBytes(image);
    const QString cut = TestMedia::scratchDir("damaged-images") + "/" + name;
    QFile f(cut);
    if (whole.isEmpty() || !f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        f.write(whole.left(whole.size() / parts)) != whole.size() / parts)
        return QString();
    return cut;
}

// A pattern that matches `text` as a whole.
QString exactly(const QString& text)
{
    return "^" + QRegularExpression::escape(text) + "$";
}

// stcAfterFirstCoarse with playlist 00012's first mark moved to time 0.
QString markBeforeEntryPoints()
{
    const QString root = damagedClip("MARKBEFOREEP", stcAfterFirstCoarse, false);
    if (root.isEmpty() || !editFile(root + "/BDMV/PLAYLIST/00012.mpls",
                                    [](QByteArray& d) { setU32(d, u32At(d, 12) + 6 + 4, 0); }))
        return QString();
    return root;
}

} // namespace

class DiscTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        wyc_global_init(1, 1);
        QVERIFY2(!dvdDir().isEmpty(), "the DVD fixtures could not be authored");
        QVERIFY2(!bdDir().isEmpty(), "the Blu-ray fixtures could not be written");
        QVERIFY2(!cdDir().isEmpty(), "the audio CD fixtures could not be written");
    }

    void checkDvd_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("flags");
        const QString d = dvdDir();
        QTest::newRow("dvd folder") << d + "/MYFOLDERDVD" << 1 << "DVD"
                                    << "0";
        QTest::newRow("its VIDEO_TS") << d + "/MYFOLDERDVD/VIDEO_TS/" << 1 << "DVD"
                                      << "0";
        QTest::newRow("dvd image") << d + "/testdvd.iso" << 1 << "DVD"
                                   << "0";
        QTest::newRow("scrambled title") << d + "/PROTECTEDDVD" << 1 << "DVD"
                                         << "1";
        const QString b = bdDir();
        QTest::newRow("bd folder") << b + "/TESTBDFOLDER" << 1 << "Bluray"
                                   << "0";
        QTest::newRow("its BDMV") << b + "/TESTBDFOLDER/BDMV" << 1 << "Bluray"
                                  << "0";
        QTest::newRow("bd image") << b + "/testbd.iso" << 1 << "Bluray"
                                  << "0";
        QTest::newRow("AACS") << b + "/AACSBD" << 1 << "Bluray"
                              << "2";
        QTest::newRow("AACS and BD+") << b + "/BDPLUSBD" << 1 << "Bluray"
                                      << "6";
        QTest::newRow("cue") << cdDir() + "/MYAUDIOCD/disc.cue" << 1 << "ACD"
                             << "0";
        // A cue sheet may only name files beside it.
        QTest::newRow("cue naming ../") << cdDir() + "/MYAUDIOCD/up.cue" << 0 << ""
                                        << "";
        QTest::newRow("cue naming a full path") << cdDir() + "/MYAUDIOCD/absolute.cue" << 0 << ""
                                                << "";
        QTest::newRow("its bin") << cdDir() + "/MYAUDIOCD/disc.bin" << 0 << ""
                                 << "";

        const QString scratch = TestMedia::scratchDir("check");
        QFile empty(scratch + "/empty.iso");
        empty.open(QIODevice::WriteOnly);
        empty.close();
        QFile fake(scratch + "/fake.iso");
        fake.open(QIODevice::WriteOnly);
        fake.write(QByteArray(40 * 2048, 'x'));
        fake.close();
        QDir().mkpath(scratch + "/named");
        QFile named(scratch + "/named/VIDEO_TS");
        named.open(QIODevice::WriteOnly);
        named.write("VIDEO_TS.IFO");
        named.close();
        QFile::remove(scratch + "/broken");
        QFile::link(scratch + "/nowhere", scratch + "/broken");
        QTest::newRow("mp4") << richMp4() << 0 << ""
                             << "";
        QTest::newRow("empty file") << empty.fileName() << 0 << ""
                                    << "";
        QTest::newRow("fake iso") << fake.fileName() << 0 << ""
                                  << "";
        QTest::newRow("file named VIDEO_TS") << named.fileName() << 0 << ""
                                             << "";
        QTest::newRow("folder holding it") << scratch + "/named" << 0 << ""
                                           << "";
        QTest::newRow("broken link") << scratch + "/broken" << 0 << ""
                                     << "";
        QTest::newRow("missing") << scratch + "/missing" << 0 << ""
                                 << "";
    }

    void checkDvd()
    {
        QFETCH(QString, path);
        QFETCH(int, result);
        QFETCH(QString, format);
        QFETCH(QString, flags);
        void* h = wyc_info_create(-1);
        QCOMPARE(wyc_info_check_dvd(h, utf8(path).constData()), result);
        QCOMPARE(text(wyc_info_get_format_name(h)), format);
        QCOMPARE(text(wyc_info_get_metadata(h, WYC_KEY_DISC_SCRAMBLE)), flags);
        QCOMPARE(wyc_info_close(h), 1);
        QVERIFY(!wyc_info_get_format_name(h));
        QCOMPARE(wyc_info_destroy(h), 1);
    }

    void openDvdTitles_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::newRow("image") << dvdDir() + "/testdvd.iso"
                               << "TESTDVD";
        QTest::newRow("folder") << dvdDir() + "/MYFOLDERDVD"
                                << "MYFOLDERDVD";
        QTest::newRow("VIDEO_TS") << dvdDir() + "/MYFOLDERDVD/VIDEO_TS"
                                  << "MYFOLDERDVD";
    }

    void openDvdTitles()
    {
        QFETCH(QString, path);
        QFETCH(QString, name);
        void* h = wyc_info_create(-1);
        QCOMPARE(wyc_info_open_dvd(h, utf8(path).constData()), 1);
        QCOMPARE(text(wyc_info_get_format_name(h)), QString("DVD"));
        QCOMPARE(text(wyc_info_get_metadata(h, WYC_KEY_FORMAT)), QString("DVD"));
        QVERIFY(!wyc_info_get_metadata(h, WYC_KEY_MAJOR_BRAND));
        QCOMPARE(text(wyc_info_get_metadata(h, WYC_KEY_DISC_SCRAMBLE)), QString("0"));
        QCOMPARE(wyc_info_get_program_count(h), 4u + 6u);

        struct Title {
            double seconds;
            QStringList languages;
            int chapters;
        };
        const Title titles[] = {
            {2, {"eng", "fre"}, 2}, {5, {"ger"}, 3}, {5, {"ita"}, 1}, {5, {"ita"}, 2}};
        for (int t = 0; t < 4; ++t) {
            QCOMPARE(wyc_info_set_program_index(h, t), 1);
            QCOMPARE(text(wyc_info_get_program_name(h)), name);
            QVERIFY(!wyc_info_get_metadata(h, WYC_KEY_DISC_CLIP));
            QVERIFY2(qAbs(wyc_info_get_duration(h) / 1e6 - titles[t].seconds) < 0.05,
                     qPrintable(QString::number(wyc_info_get_duration(h))));
            QCOMPARE(wyc_info_get_video_count(h), 1u);
            QCOMPARE(text(wyc_info_video_get_codec_name(h)), QString("mpeg2video"));
            QCOMPARE(wyc_info_get_video_width(h), 720);
            QStringList langs;
            for (unsigned a = 0; a < wyc_info_get_audio_count(h); ++a) {
                QCOMPARE(wyc_info_set_audio_index(h, int(a)), 1);
                langs << text(wyc_info_audio_get_language(h));
                QCOMPARE(text(wyc_info_audio_get_codec_name(h)), QString("ac3"));
            }
            QCOMPARE(langs, titles[t].languages);
            // Chapters tile the title from 0.
            QCOMPARE(int(wyc_info_get_chapter_count(h)), titles[t].chapters);
            wyc_time end = 0;
            for (unsigned c = 0; c < wyc_info_get_chapter_count(h); ++c) {
                QCOMPARE(wyc_info_get_chapter_start_time(h, c), end);
                QVERIFY(wyc_info_get_chapter_duration(h, c) > 0);
                end += wyc_info_get_chapter_duration(h, c);
            }
            QVERIFY(qAbs(double(end) - double(wyc_info_get_duration(h))) < 50000.0);
            unsigned char* pic =
                wyc_info_get_video_image(h, wyc_info_get_duration(h) / 3, 1, 0, 0, 0);
            QVERIFY(pic);
            QCOMPARE(QByteArray(reinterpret_cast<const char*>(pic), 2), QByteArray("BM"));
            wyc_info_free_video_image(h, pic);
        }
        // The second chapter of title 1 starts near 1 s (a cell boundary).
        QCOMPARE(wyc_info_set_program_index(h, 0), 1);
        QVERIFY(wyc_info_get_chapter_start_time(h, 1) >= 900000 &&
                wyc_info_get_chapter_start_time(h, 1) <= 1300000);
        // Six placeholders: selectable, empty.
        for (int p = 4; p < 10; ++p) {
            QCOMPARE(wyc_info_set_program_index(h, p), 1);
            QCOMPARE(wyc_info_get_duration(h), wyc_time(0));
            QCOMPARE(wyc_info_get_video_count(h) + wyc_info_get_audio_count(h) +
                         wyc_info_get_subtitle_count(h),
                     0u);
            QCOMPARE(wyc_info_get_chapter_count(h), 0u);
            QVERIFY(text(wyc_info_get_program_name(h)).isEmpty());
            QVERIFY(!wyc_info_get_video_image(h, 0, 1, 0, 0, 0));
        }
        QCOMPARE(wyc_info_set_program_index(h, 10), 0);
        QCOMPARE(wyc_info_close(h), 1);
        QCOMPARE(wyc_info_get_program_count(h), 0u);
        QCOMPARE(wyc_info_destroy(h), 1);
    }

    void openBlurayTitles_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        // The image lists its playlists in another order than the folder.
        QTest::newRow("image") << bdDir() + "/testbd.iso"
                               << "TESTBD";
        QTest::newRow("folder") << bdDir() + "/TESTBDFOLDER"
                                << "TESTBD";
        QTest::newRow("folder without disc name") << bdDir() + "/MYBDFOLDER"
                                                  << "MYBDFOLDER";
    }

    void openBlurayTitles()
    {
        QFETCH(QString, path);
        QFETCH(QString, name);
        void* h = wyc_info_create(-1);
        QCOMPARE(wyc_info_open_dvd(h, utf8(path).constData()), 1);
        QCOMPARE(text(wyc_info_get_format_name(h)), QString("Bluray"));
        QCOMPARE(text(wyc_info_get_metadata(h, WYC_KEY_FORMAT)), QString("Bluray"));
        QVERIFY(!wyc_info_get_metadata(h, WYC_KEY_MAJOR_BRAND));
        // Two relevant playlists (the duplicate of 00003 is left out, and not named) + 6.
        QCOMPARE(wyc_info_get_program_count(h), 2u + 6u);
        QVERIFY2(!wyc_info_get_error(h), wyc_info_get_error(h));
        QCOMPARE(wyc_info_set_program_index(h, 0), 1);
        const QString dup = text(wyc_info_get_metadata(h, WYC_KEY_DISC_CLIP));
        QVERIFY2(dup == "2,3" || dup == "2,4", qPrintable(dup));
        QCOMPARE(wyc_info_get_duration(h), wyc_time(2000000));
        QCOMPARE(wyc_info_get_audio_count(h), 1u);
        QCOMPARE(text(wyc_info_audio_get_language(h)), QString("ger"));
        QCOMPARE(wyc_info_set_program_index(h, 1), 1);
        QCOMPARE(text(wyc_info_get_program_name(h)), name);
        QCOMPARE(text(wyc_info_get_metadata(h, WYC_KEY_DISC_CLIP)), QString("1,12"));
        QCOMPARE(wyc_info_get_duration(h), wyc_time(3000000));
        QCOMPARE(text(wyc_info_video_get_codec_name(h)), QString("h264"));
        QCOMPARE(wyc_info_get_audio_count(h), 2u);
        QCOMPARE(wyc_info_set_audio_index(h, 1), 1);
        QCOMPARE(text(wyc_info_audio_get_language(h)), QString("fre"));
        QCOMPARE(wyc_info_get_chapter_count(h), 2u);
        QCOMPARE(wyc_info_get_chapter_start_time(h, 1), wyc_time(1500000));
        unsigned char* pic = wyc_info_get_video_image(h, wyc_info_get_duration(h) / 3, 1, 0, 0, 0);
        QVERIFY(pic);
        wyc_info_free_video_image(h, pic);
        QCOMPARE(wyc_info_set_program_index(h, 2), 1);
        QVERIFY(!wyc_info_get_metadata(h, WYC_KEY_DISC_CLIP));
        QCOMPARE(wyc_info_get_duration(h), wyc_time(0));
        wyc_info_destroy(h);
    }

    // An audio CD is one program whose chapters are the tracks; its copy to WAV is the
    // disc's samples.
    void audioCdTitle()
    {
        const QString cue = cdDir() + "/MYAUDIOCD/disc.cue";
        void* h = wyc_info_create(-1);
        QCOMPARE(wyc_info_open_dvd(h, utf8(cue).constData()), 1);
        QCOMPARE(text(wyc_info_get_format_name(h)), QString("ACD"));
        QCOMPARE(wyc_info_get_program_count(h), 1u);
        QCOMPARE(text(wyc_info_get_program_name(h)), QString("MYAUDIOCD"));
        QCOMPARE(wyc_info_get_duration(h), wyc_time(6000000));
        QCOMPARE(wyc_info_get_video_count(h), 0u);
        QCOMPARE(wyc_info_get_audio_count(h), 1u);
        QCOMPARE(wyc_info_audio_get_attr3(h), 44100);
        QCOMPARE(wyc_info_get_chapter_count(h), 3u);
        for (unsigned c = 0; c < 3; ++c) {
            QCOMPARE(wyc_info_get_chapter_start_time(h, c), wyc_time(2000000) * c);
            QCOMPARE(wyc_info_get_chapter_duration(h, c), wyc_time(2000000));
            QCOMPARE(text(wyc_info_get_chapter_title(h, c)), QString("Track %1").arg(c + 1));
        }
        QVERIFY(!wyc_info_get_metadata(h, WYC_KEY_DISC_CLIP));
        wyc_info_destroy(h);

        const QByteArray samples = cdSamples(cue);
        const QByteArray disc = fileBytes(cdDir() + "/MYAUDIOCD/disc.bin");
        QCOMPARE(samples.size(), disc.size());
        QVERIFY(samples == disc);
    }

    // A cue sheet is read for exactly the files it names, of each kind: the title has the
    // sheet's tracks, and its copy is the disc's samples (an MP3's, as near as it decodes).
    void audioCdImages_data()
    {
        QTest::addColumn<QString>("cue");
        QTest::addColumn<bool>("exact");
        QTest::newRow("bin of another name") << "other.cue" << true;
        QTest::newRow("wav beside a bin of its name") << "whole.cue" << true;
        QTest::newRow("a wav per track") << "tracks.cue" << true;
        QTest::newRow("mp3") << "mp3.cue" << false;
    }

    void audioCdImages()
    {
        QFETCH(QString, cue);
        QFETCH(bool, exact);
        QVERIFY2(!cdImages().isEmpty(), "the cue sheet fixtures could not be written");
        const QString path = cdImages() + "/" + cue;
        void* h = wyc_info_create(-1);
        QCOMPARE(wyc_info_check_dvd(h, utf8(path).constData()), 1);
        QCOMPARE(wyc_info_open_dvd(h, utf8(path).constData()), 1);
        QCOMPARE(text(wyc_info_get_format_name(h)), QString("ACD"));
        QCOMPARE(wyc_info_get_audio_count(h), 1u);
        QVERIFY2(qAbs(wyc_info_get_duration(h) / 1e6 - 6.0) < (exact ? 1e-3 : 0.1),
                 qPrintable(QString::number(wyc_info_get_duration(h))));
        QCOMPARE(wyc_info_get_chapter_count(h), 3u);
        for (unsigned c = 0; c < 3; ++c) {
            QCOMPARE(wyc_info_get_chapter_start_time(h, c), wyc_time(2000000) * c);
            QCOMPARE(text(wyc_info_get_chapter_title(h, c)), QString("Track %1").arg(c + 1));
        }
        wyc_info_destroy(h);

        const QByteArray samples = cdSamples(path);
        const QByteArray disc = fileBytes(cdImages() + "/disc.bin");
        if (exact) {
            QCOMPARE(samples.size(), disc.size());
            QVERIFY(samples == disc);
        } else {
            QVERIFY2(qAbs(samples.size() - disc.size()) < 44100 / 10 * 4,
                     qPrintable(QString::number(samples.size())));
            // Each track's tone is where the sheet puts it: its level in the middle of the track.
            for (int t = 0; t < 3; ++t) {
                const QByteArray middle = samples.mid((t * 2 + 1) * 44100 * 4, 4000);
                qint64 energy = 0;
                for (int k = 0; k + 1 < middle.size(); k += 2)
                    energy += qAbs(qint16(quint8(middle[k]) | (quint8(middle[k + 1]) << 8)));
                QVERIFY2(energy > 1000 * 1000, qPrintable(QString::number(energy)));
            }
        }
    }

    // A sheet naming a link or a data track is no audio CD.
    void audioCdImagesRefused()
    {
        for (const char* cue : {"link.cue", "data.cue"}) {
            void* h = wyc_info_create(-1);
            QCOMPARE(wyc_info_check_dvd(h, utf8(cdImages() + "/" + cue).constData()), 0);
            QCOMPARE(wyc_info_open_dvd(h, utf8(cdImages() + "/" + cue).constData()), 0);
            wyc_info_destroy(h);
        }
    }

    void openDvdRefusesOthers()
    {
        void* h = wyc_info_create(-1);
        QCOMPARE(wyc_info_open_dvd(h, utf8(richMp4()).constData()), 0);
        QCOMPARE(wyc_info_open_dvd(h, utf8(TestMedia::scratchDir("none")).constData()), 0);
        QCOMPARE(wyc_info_open_dvd(h, ""), 0);
        // The library-wide switch fails a disc open too.
        wyc_global_set_interrupt(1);
        QCOMPARE(wyc_info_open_dvd(h, utf8(dvdDir() + "/testdvd.iso").constData()), 0);
        wyc_global_set_interrupt(0);
        QCOMPARE(wyc_info_open_dvd(h, utf8(dvdDir() + "/testdvd.iso").constData()), 1);
        wyc_info_destroy(h);
    }

    // Damage on which the disc libraries crash (a double free, a seek through a null
    // pointer, a read outside their tables) or that leaves nothing to read: the disc is
    // still seen as a disc, every open of it fails with the reason, and this process
    // carries on.
    void damagedDiscsFailWithAReason_data()
    {
        QTest::addColumn<QString>("disc");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("reason");
        const QString d = damagedDir() + "/";
        // IFO damage the DVD library reads past: a title table cut off or first play
        // commands past the file's end are freed twice, lengths that wrap ask for gigabytes
        // and overrun the read buffer, a chain listed again after it failed to read and a
        // menu chain list cut off are taken through null pointers, a part of title in
        // its table's header is read before the buffer.
        QTest::newRow("IFO and BUP cut to a sector")
            << d + "IFOCUT"
            << "DVD"
            << "VIDEO_TS.IFO is damaged: its title table (TT_SRPT) cannot be read";
        struct DvdDamage {
            const char* row;
            const char* folder;
            const char* file; // under VIDEO_TS
            void (*damage)(QByteArray&);
            const char* reason;
        };
        // Both copies of the VMG's tables damaged (with a sound BUP the disc opens from it).
        const DvdDamage dvd[] = {
            {"first play commands past the end", "FPCMDCUT", "VIDEO_TS.IFO", firstPlayCommandsCut,
             "its first play program chain's command lists are cut off"},
            {"title table length wraps", "TTWRAP", "VIDEO_TS.IFO", titleTableWraps,
             "its title table (TT_SRPT) claims 4294967290 bytes"},
            {"menu program chain table cut off", "MENUCUT", "VIDEO_TS.IFO", menuChainsCut,
             "its menu language unit 1 has a program chain table that is cut off"},
        };
        for (const DvdDamage& c : dvd)
            QTest::newRow(c.row) << damagedDvd(c.folder, c.file, c.damage, QString(), true) << "DVD"
                                 << QString("%1 is damaged: %2").arg(c.file, c.reason);
        QTest::newRow("clip files cut short") << d + "CLPICUT"
                                              << "Bluray"
                                              << "whose entry point map cannot be read";
        QTest::newRow("clip files zeroed") << d + "CLPIZERO"
                                           << "Bluray"
                                           << "whose entry point map cannot be read";
        QTest::newRow("VOBs missing") << d + "NOVOBS"
                                      << "DVD"
                                      << "video files";
        // Playlist marks naming a play item the playlist lacks (libbluray looks the item up
        // unchecked whenever the title is opened); the copy read may be the backup.
        QTest::newRow("mark past the play items")
            << damagedPlaylist("MARKPAST", markPastItems, false) << "Bluray"
            << "playlist 00012.mpls is damaged: its mark 2 refers to play item 2 of 1";
        QTest::newRow("marks in a playlist without play items")
            << damagedPlaylist("NOITEMS", noPlayItems, false) << "Bluray"
            << "playlist 00012.mpls is damaged: its mark 1 refers to play item 1 of 0";
        QTest::newRow("mark past the play items in the backup read")
            << damagedPlaylist("BACKUPMARKPAST", markPastItems, true) << "Bluray"
            << "playlist 00012.mpls (its backup copy) is damaged: its mark 2";
        // Entry point maps whose coarse entries name fine entries outside the map (libbluray
        // takes them unchecked when it opens a title and on every seek).
        QTest::newRow("coarse entry points without fine ones")
            << damagedClip("NOFINE", noFineEntries, false) << "Bluray"
            << "clip info 00001.clpi is damaged: its coarse entry point 1 refers to fine entry "
               "point 1 of 0";
        QTest::newRow("coarse entry point past the fine ones")
            << damagedClip("COARSEPAST", coarsePastFine, false) << "Bluray"
            << "clip info 00001.clpi is damaged: its coarse entry point 1 refers to fine entry "
               "point 4 of 3";
        QTest::newRow("coarse entry point before the first fine one")
            << damagedClip("COARSEEMPTY", coarseWithoutFine, false) << "Bluray"
            << "clip info 00001.clpi is damaged: its coarse entry point 1 has no fine entry "
               "points";
        QTest::newRow("coarse entry point past the fine ones in the backup read")
            << damagedClip("BACKUPCOARSEPAST", coarsePastFine, true) << "Bluray"
            << "clip info 00001.clpi (its backup copy) is damaged: its coarse entry point 1";
        // Play items naming an STC sequence before the clip's table of them, and times
        // whose lookup steps back before the first fine entry point.
        QTest::newRow("STC sequence before the clip's table")
            << damagedClip("STCBEFORE", stcBeforeTable, false) << "Bluray"
            << "names STC sequence 0, before the first of clip 00001.clpi";
        QTest::newRow("STC sequence before the table of a clip without a map")
            << damagedClip("STCBEFORENOMAP", stcBeforeTableNoMap, false) << "Bluray"
            << "names STC sequence 0, before the first of clip 00001.clpi";
        QTest::newRow("entry point map without streams")
            << damagedClip("NOSTREAMS", mapWithoutStreams, false) << "Bluray"
            << "plays clip 00001.clpi, whose entry point map lists no streams";
        QTest::newRow("mark looked up before the entry points")
            << markBeforeEntryPoints() << "Bluray"
            << "playlist 00012.mpls is damaged: its mark 1 is looked up before the first entry "
               "point of clip 00001.clpi";
    }

    void damagedDiscsFailWithAReason()
    {
        QFETCH(QString, disc);
        QFETCH(QString, format);
        QFETCH(QString, reason);
        QVERIFY2(!damagedDir().isEmpty(), "the damaged discs could not be made");
        QVERIFY2(QFileInfo(disc).isDir() || QFileInfo(disc).isFile(), qPrintable(disc));
        const QByteArray path = utf8(disc);
        void* h = wyc_info_create(-1);
        QCOMPARE(wyc_info_check_dvd(h, path.constData()), 1);
        QCOMPARE(text(wyc_info_get_format_name(h)), format);
        QCOMPARE(wyc_info_open_dvd(h, path.constData()), 0);
        QVERIFY2(text(wyc_info_get_error(h)).contains(reason), wyc_info_get_error(h));
        QCOMPARE(wyc_info_close(h), 1);
        QVERIFY(!wyc_info_get_error(h));
        wyc_info_destroy(h);

        void* player = wyc_player_create(-1);
        QCOMPARE(wyc_player_open_dvd(player, path.constData(), 0, 0, 0, 0), 0);
        wyc_player_destroy(player);

        const QString out =
            TestMedia::scratchDir("damaged") + "/" + QFileInfo(disc).fileName() + ".mp4";
        QString error;
        QCOMPARE(convertTitle(disc, 0, out, "mp4", false, &error), -1);
        QVERIFY2(error.contains(reason), qPrintable(error));
        QVERIFY(!QFileInfo::exists(out));
    }

    // Both copies of title set 1's tables damaged: its title is left out with the damage as
    // its reason, the disc's other three titles open.
    void damagedTitleSetLeavesTheOthers_data()
    {
        QTest::addColumn<QString>("disc");
        QTest::addColumn<QString>("reason");
        const QString ifo = "VTS_01_0.IFO is damaged: ";
        QTest::newRow("VOBU address map length wraps")
            << damagedDvd("VOBUWRAP", "VTS_01_0.IFO", vobuMapWraps, QString(), true)
            << ifo + "its VOBU address map (VOBU_ADMAP) claims 4294967293 bytes";
        QTest::newRow("program chain listed twice, unreadable")
            << damagedDvd("PGCTWICE", "VTS_01_0.IFO", chainListedTwice, QString(), true)
            << ifo + "its program chain table (PGCIT) lists program chain 1, which cannot be read, "
                     "again as chain 2";
        QTest::newRow("part of title inside the table's header")
            << damagedDvd("PTTHEADER", "VTS_01_0.IFO", partsInHeader, QString(), true)
            << ifo + "its part of title table (VTS_PTT_SRPT) places title 1 inside the table's "
                     "header";
        // The backup is read where the first copy does not parse.
        QTest::newRow("damaged backup read")
            << damagedDvd("BUPREAD", "VTS_01_0.BUP", vobuMapWraps, "VTS_01_0.IFO")
            << "VTS_01_0.BUP is damaged: its VOBU address map (VOBU_ADMAP) claims 4294967293 bytes";
    }

    void damagedTitleSetLeavesTheOthers()
    {
        QFETCH(QString, disc);
        QFETCH(QString, reason);
        void* h = wyc_info_create(-1);
        QCOMPARE(wyc_info_check_dvd(h, utf8(disc).constData()), 1);
        QCOMPARE(text(wyc_info_get_format_name(h)), QString("DVD"));
        QCOMPARE(wyc_info_open_dvd(h, utf8(disc).constData()), 1);
        QCOMPARE(text(wyc_info_get_error(h)), "title 1: open: the DVD's " + reason);
        QCOMPARE(wyc_info_get_program_count(h), 3u + 6u);
        QCOMPARE(wyc_info_set_program_index(h, 0), 1);
        QCOMPARE(wyc_info_get_duration(h), wyc_time(5000000));
        wyc_info_destroy(h);
    }

    // Titles left out by the disc's open and by the probe are named by their numbers on
    // the disc: title set 1 damaged in both copies, title 2's VOB missing.
    void leftOutTitlesKeepTheirNumbers()
    {
        const QString disc = damagedDvd("SETANDVOB", "VTS_01_0.IFO", vobuMapWraps, QString(), true);
        QVERIFY(QFile::remove(disc + "/VIDEO_TS/VTS_02_1.VOB"));
        void* h = wyc_info_create(-1);
        QCOMPARE(wyc_info_open_dvd(h, utf8(disc).constData()), 1);
        QCOMPARE(wyc_info_get_program_count(h), 2u + 6u);
        const QString note = text(wyc_info_get_error(h));
        QVERIFY2(note.startsWith("title 1: open: the DVD's VTS_01_0.IFO is damaged: ") &&
                     note.contains("; title 2: open: cannot read the title's video files"),
                 qPrintable(note));
        wyc_info_destroy(h);
    }

    // Titles the disc lists that cannot be opened are left out and named, each with its own
    // reason; the others open. The first title's length tells which one it is.
    void titlesLeftOutAreNamed_data()
    {
        QTest::addColumn<QString>("disc");
        QTest::addColumn<int>("titles");
        QTest::addColumn<QString>("note"); // a pattern of the whole note
        QTest::addColumn<int>("firstUs");
        // A playlist the library cannot parse in either copy is named with what is wrong with
        // each copy, not taken as damage that refuses the disc. Unread, it may have been no
        // title at all (a duplicate the library lists none for): it is named as a playlist,
        // and the titles are numbered among those the library lists: 00003, (00004, its
        // duplicate, only when 00003 is lost), 00012.
        const QString last = "playlist 00012.mpls could not be read: it ";
        QTest::newRow("playlist marks cut, no backup")
            << damagedPlaylist("MARKSCUT", cutInMarks, false) << 1
            << exactly(last + "has its marks run past its end (189 bytes)") << 2000000;
        const QString cut = "has its play item table (byte 58) run past its end (66 bytes)";
        QTest::newRow("playlist cut to a third with its backup")
            << damagedBothPlaylists("PLTHIRD", "00012.mpls", cutToAThird) << 1
            << exactly(last + cut + ", and its backup copy " + cut) << 2000000;
        const QString header = "has no playlist header (MPLS)";
        QTest::newRow("playlist header flipped with its backup")
            << damagedBothPlaylists("PLFLIPPED", "00012.mpls", headerFlipped) << 1
            << exactly(last + header + ", and its backup copy " + header) << 2000000;
        const QString zeroedPlaylists = damagedBothPlaylists("PLZEROED", "00012.mpls", zeroed);
        const QString playlistZeros =
            exactly(last + "holds only zeros, and its backup copy holds only zeros");
        QTest::newRow("playlist zeroed with its backup")
            << zeroedPlaylists << 1 << playlistZeros << 2000000;
        QTest::newRow("Blu-ray image of it")
            << imageOf(zeroedPlaylists) << 1 << playlistZeros << 2000000;
        const QString first = "playlist 00003.mpls could not be read: it holds only zeros, "
                              "and its backup copy holds only zeros";
        QTest::newRow("first playlist zeroed with its backup")
            << damagedBothPlaylists("PLFIRSTZEROED", "00003.mpls", zeroed) << 2 << exactly(first)
            << 2000000;
        // The duplicate the library lists no title for: both titles stay, none is missing.
        QTest::newRow("duplicate playlist zeroed with its backup")
            << damagedBothPlaylists("PLDUPZEROED", "00004.mpls", zeroed) << 2
            << exactly("playlist 00004.mpls could not be read: it holds only zeros, and its "
                       "backup copy holds only zeros")
            << 2000000;
        // The probe's titles left out are numbered among the listed ones: 00004, 00012.
        const QString both = damagedBothPlaylists("PLANDCLIP", "00003.mpls", zeroed);
        QVERIFY(editFile(both + "/BDMV/CLIPINF/00001.clpi", cutInHalf));
        QTest::newRow("first playlist zeroed, last one's clip cut")
            << both << 1
            << exactly("title 2: open: the title's play item 1 plays clip 00001.clpi, whose entry "
                       "point map cannot be read; " +
                       first)
            << 2000000;
        // Both copies of a title set's tables that the DVD library opens neither of, with no
        // damage it would not survive: its titles are named with what is wrong with each copy;
        // in a folder and an image, and in an image cut through its title sets.
        QTest::newRow("IFO and BUP cut to a third")
            << damagedDvd("SETTHIRD", "VTS_02_0.IFO", cutToAThird, QString(), true) << 3
            << exactly("title 2: open: the DVD's VTS_02_0.IFO is cut off after 2 of its 6 "
                       "sectors, and its backup VTS_02_0.BUP is cut off after 2 of its 6 sectors")
            << 2000000;
        const QString zeroedSet = damagedDvd("SETZEROED", "VTS_03_0.IFO", zeroed, QString(), true);
        const QString setZeros = exactly(
            "titles 3, 4: open: the DVD's VTS_03_0.IFO holds only zeros where its header belongs, "
            "and its backup VTS_03_0.BUP holds only zeros where its header belongs");
        QTest::newRow("IFO and BUP zeroed") << zeroedSet << 2 << setZeros << 2000000;
        QTest::newRow("DVD image of it") << imageOf(zeroedSet) << 2 << setZeros << 2000000;
        QTest::newRow("IFO and BUP identifier flipped")
            << damagedDvd("SETFLIPPED", "VTS_01_0.IFO", headerFlipped, QString(), true) << 3
            << exactly("title 1: open: the DVD's VTS_01_0.IFO has no title set header "
                       "(DVDVIDEO-VTS), and its backup VTS_01_0.BUP has no title set header "
                       "(DVDVIDEO-VTS)")
            << 5000000;
        QTest::newRow("DVD image cut to a third")
            << cutImage(dvdDir() + "/testdvd.iso", "thirddvd.iso", 3) << 1
            << "^" +
                   QRegularExpression::escape("title 2: the title's data cannot be read at byte ") +
                   "\\d+" +
                   QRegularExpression::escape(
                       "; titles 3, 4: open: the DVD's VTS_03_0.IFO cannot be read, and its "
                       "backup VTS_03_0.BUP cannot be read") +
                   "$"
            << 2000000;
    }

    void titlesLeftOutAreNamed()
    {
        QFETCH(QString, disc);
        QFETCH(int, titles);
        QFETCH(QString, note);
        QFETCH(int, firstUs);
        QVERIFY(!disc.isEmpty());
        void* h = wyc_info_create(-1);
        QCOMPARE(wyc_info_open_dvd(h, utf8(disc).constData()), 1);
        const QString told = text(wyc_info_get_error(h));
        QVERIFY2(QRegularExpression(note).match(told).hasMatch(), qPrintable(told));
        QCOMPARE(int(wyc_info_get_program_count(h)), titles + 6);
        for (int t = 0; t < titles; ++t) {
            QCOMPARE(wyc_info_set_program_index(h, t), 1);
            QVERIFY(wyc_info_get_duration(h) > 0);
        }
        QCOMPARE(wyc_info_set_program_index(h, 0), 1);
        QCOMPARE(wyc_info_get_duration(h), wyc_time(firstUs));
        wyc_info_destroy(h);
    }

    // A Blu-ray image cut in half has lost both titles' clip files: the disc is refused with
    // each title named by its own clip.
    void halfBlurayImageNamesEachTitle()
    {
        const QString image = cutImage(bdDir() + "/testbd.iso", "halfbd.iso", 2);
        QVERIFY(!image.isEmpty());
        void* h = wyc_info_create(-1);
        QCOMPARE(wyc_info_open_dvd(h, utf8(image).constData()), 0);
        QCOMPARE(text(wyc_info_get_error(h)),
                 QString("title 1: open: the title's play item 1 plays clip 00002.clpi, whose "
                         "entry point map cannot be read; title 2: open: the title's play item "
                         "1 plays clip 00001.clpi, whose entry point map cannot be read"));
        wyc_info_destroy(h);
    }

    // A playlist or clip file damaged after the disc's titles were listed: the title's
    // reader refuses it instead of handing it to the library.
    void fileDamagedAfterTheOpen_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("playlist") << "PLAYLIST/00012.mpls";
        QTest::newRow("clip info") << "CLIPINF/00001.clpi";
    }

    void fileDamagedAfterTheOpen()
    {
        QFETCH(QString, file);
        const QString disc = damagedPlaylist("LATEDAMAGE", nullptr, false);
        void* h = wyc_info_create(-1);
        QCOMPARE(wyc_info_open_dvd(h, utf8(disc).constData()), 1);
        QCOMPARE(wyc_info_get_program_count(h), 2u + 6u);
        QVERIFY(editFile(disc + "/BDMV/" + file,
                         file.endsWith(".mpls") ? markPastItems : coarsePastFine));
        QCOMPARE(wyc_info_set_program_index(h, 1), 1);
        QCOMPARE(text(wyc_info_get_metadata(h, WYC_KEY_DISC_CLIP)), QString("1,12"));
        QCOMPARE(wyc_info_has_video(h), 0);
        QCOMPARE(wyc_info_get_audio_count(h), 0u);
        wyc_info_destroy(h);
    }

    // A damaged backup copy (BUP) that the DVD library never reads, its IFO being sound,
    // leaves the disc as it was.
    void unreadDvdBackupIsLeftAlone()
    {
        const QString disc = damagedDvd("BUPUNREAD", "VTS_01_0.BUP", vobuMapWraps);
        void* h = wyc_info_create(-1);
        QCOMPARE(wyc_info_open_dvd(h, utf8(disc).constData()), 1);
        QCOMPARE(wyc_info_get_program_count(h), 4u + 6u);
        QCOMPARE(wyc_info_set_program_index(h, 0), 1);
        QCOMPARE(wyc_info_get_audio_count(h), 2u);
        wyc_info_destroy(h);
    }

    // An IFO file and its backup damaged after the disc's titles were listed: opening the
    // title in this process refuses it with the reason instead of handing it to the library.
    void dvdDamagedAfterTheOpen()
    {
        const QString disc = damagedDvd("DVDLATEDAMAGE", QString(), nullptr);
        void* h = wyc_info_create(-1);
        QCOMPARE(wyc_info_open_dvd(h, utf8(disc).constData()), 1);
        QVERIFY(editFile(disc + "/VIDEO_TS/VTS_02_0.IFO", vobuMapWraps));
        QVERIFY(editFile(disc + "/VIDEO_TS/VTS_02_0.BUP", vobuMapWraps));
        QCOMPARE(wyc_info_set_program_index(h, 1), 1);
        QCOMPARE(wyc_info_has_video(h), 0);
        QCOMPARE(wyc_info_get_audio_count(h), 0u);
        wyc_info_destroy(h);

        // Opened anew, the disc lists its other titles; the player shows the first.
        void* player = wyc_player_create(-1);
        QCOMPARE(wyc_player_open_dvd(player, utf8(disc).constData(), 0, 0, 0, 0), 1);
        wyc_player_destroy(player);
    }

    // An image cut in half: the title in the half that is left stays, the one cut through
    // is named as unreadable, and so are those of the title set wholly lost.
    void halfImageKeepsItsReadableTitles()
    {
        const QByteArray path = utf8(damagedDir() + "/halfdvd.iso");
        void* h = wyc_info_create(-1);
        QCOMPARE(wyc_info_open_dvd(h, path.constData()), 1);
        QCOMPARE(wyc_info_get_program_count(h), 1u + 6u);
        const QString note = text(wyc_info_get_error(h));
        QVERIFY2(note.startsWith("title 2: the title's data cannot be read") &&
                     note.endsWith("; titles 3, 4: open: the DVD's VTS_03_0.IFO cannot be read, "
                                   "and its backup VTS_03_0.BUP cannot be read"),
                 qPrintable(note));
        QCOMPARE(wyc_info_set_program_index(h, 0), 1);
        QVERIFY(qAbs(double(wyc_info_get_duration(h)) / 1e6 - 2.0) < 0.2);
        wyc_info_destroy(h);
        const QString out = TestMedia::scratchDir("damaged") + "/half.mp4";
        QString error;
        QCOMPARE(convertTitle(damagedDir() + "/halfdvd.iso", 0, out, "mp4", false, &error), 1);
        QVERIFY(qAbs(durationOf(out) - 2.0) < 0.2);
    }

    // Every title a damaged disc lists converts to its listed length (within 0.5 s) or fails
    // with a reason, transcoded, copied or merged; never a shorter or longer file that says
    // it is done. A title whose damage the probe sees is left out with its reason.
    void damagedTitlesConvertWholeOrFail_data()
    {
        QTest::addColumn<QString>("disc");
        QTest::addColumn<QString>("leftOut"); // the open's note on titles left out
        QTest::newRow("clip entry point moved") << damagedClip("EPMOVED", fineEntryMoved, false)
                                                << "title 2: its data ends at 1.0 s of its 3.0 s";
        QTest::newRow("stream file cut in half")
            << damagedBluray("STREAMHALF", "STREAM/00001.m2ts", cutInHalf, false)
            << "title 2: the title's data ends before its end";
        QTest::newRow("play item ends before its start")
            << damagedPlaylist("INWRAPS", inTimeWraps, false)
            << "title 2: its data ends at 2.9 s of its 95073.9 s";
        QTest::newRow("play item ends before its start, no data")
            << damagedBluray("OUTBEFOREIN", "PLAYLIST/00003.mpls", outTimeBeforeIn, false)
            << "title 1: open: the title is empty: its data ends at 0.0 s of its 95442.8 s";
        QTest::newRow("VOB time stamp flipped")
            << damagedDvd("VOBPTS", "VTS_01_1.VOB", vobPtsFlipped) << "";
        QTest::newRow("title listed twice as long as its VOB")
            << damagedDvd("TIMEDOUBLED", "VTS_01_0.IFO", titleTimeDoubled) << "";
    }

    void damagedTitlesConvertWholeOrFail()
    {
        QFETCH(QString, disc);
        QFETCH(QString, leftOut);
        QVERIFY(!disc.isEmpty());
        const QByteArray path = utf8(disc);
        void* h = wyc_info_create(-1);
        QCOMPARE(wyc_info_open_dvd(h, path.constData()), 1);
        const QString note = text(wyc_info_get_error(h));
        if (leftOut.isEmpty())
            QVERIFY2(note.isEmpty(), qPrintable(note));
        else
            QVERIFY2(note.startsWith(leftOut), qPrintable(note));
        const int titles = int(wyc_info_get_program_count(h)) - 6;
        QList<double> listed;
        for (int t = 0; t < titles && t < 2; ++t) {
            QCOMPARE(wyc_info_set_program_index(h, t), 1);
            listed << wyc_info_get_duration(h) / 1e6;
        }
        wyc_info_destroy(h);
        const bool dvd = disc.contains("damaged-dvd");
        const QString dir = TestMedia::scratchDir("damaged-titles");
        for (int t = 0; t < listed.size(); ++t) {
            for (const bool lossless : {false, true}) {
                const QString out = QString("%1/%2-%3-%4.%5")
                                        .arg(dir, QFileInfo(disc).fileName())
                                        .arg(t)
                                        .arg(lossless)
                                        .arg(lossless ? (dvd ? "vob" : "ts") : "mp4");
                QFile::remove(out);
                QString error;
                const int r = convertTitle(
                    disc, t, out, lossless ? (dvd ? "vob" : "mpegts") : "mp4", lossless, &error);
                const QString what = QString("title %1 (%2 s listed), %3: ")
                                         .arg(t + 1)
                                         .arg(listed[t])
                                         .arg(lossless ? "copy" : "conversion");
                if (r == 1) {
                    const double length = durationOf(out);
                    QVERIFY2(qAbs(length - listed[t]) <= 0.5,
                             qPrintable(what + QString("%1 s").arg(length)));
                } else {
                    QVERIFY2(!error.isEmpty(), qPrintable(what + "failed without a reason"));
                    QVERIFY2(!QFileInfo::exists(out), qPrintable(what + "left its output"));
                }
            }
            // A merge of the title alone.
            const QString merged =
                QString("%1/%2-%3-merged.mp4").arg(dir, QFileInfo(disc).fileName()).arg(t);
            QString error;
            const bool done = mergeTitles({{disc, t}}, merged, &error) == 1;
            const QString what =
                QString("title %1 (%2 s listed), merge: ").arg(t + 1).arg(listed[t]);
            if (done) {
                const double length = durationOf(merged);
                QVERIFY2(qAbs(length - listed[t]) <= 0.5,
                         qPrintable(what + QString("%1 s").arg(length)));
            } else {
                QVERIFY2(!error.isEmpty(), qPrintable(what + "failed without a reason"));
                QVERIFY2(!QFileInfo::exists(merged), qPrintable(what + "left its output"));
            }
        }
    }

    // Damage a conversion rides over does not cost the title: a stream whose last 4 % is
    // zeroed ends within half a second of its listed end, and one zeroed in its middle reads on
    // after the gap. The title stays and converts and copies whole, as ffmpeg copies the
    // damaged stream file whole.
    void damageAConversionRidesOverKeepsTheTitle_data()
    {
        QTest::addColumn<QString>("disc");
        QTest::addColumn<QString>("leftOut");
        QTest::newRow("last 4 % zeroed")
            << damagedBluray("TAILZEROED", "STREAM/00001.m2ts", packetsZeroed<96, 100>, false)
            << "";
        QTest::newRow("middle fifth zeroed")
            << damagedBluray("MIDDLEZEROED", "STREAM/00001.m2ts", packetsZeroed<40, 60>, false)
            << "";
        // More than half a second lost at the end: a conversion would fail, so the probe
        // leaves the title out.
        QTest::newRow("last fifth zeroed")
            << damagedBluray("TAILFIFTHZEROED", "STREAM/00001.m2ts", packetsZeroed<80, 100>, false)
            << "title 2: its data ends at 2.2 s of its 3.0 s";
    }

    void damageAConversionRidesOverKeepsTheTitle()
    {
        QFETCH(QString, disc);
        QFETCH(QString, leftOut);
        QVERIFY(!disc.isEmpty());
        void* h = wyc_info_create(-1);
        QCOMPARE(wyc_info_open_dvd(h, utf8(disc).constData()), 1);
        QCOMPARE(text(wyc_info_get_error(h)), leftOut);
        QCOMPARE(int(wyc_info_get_program_count(h)), (leftOut.isEmpty() ? 2 : 1) + 6);
        wyc_info_destroy(h);
        if (!leftOut.isEmpty())
            return;
        const QString dir = TestMedia::scratchDir("damaged-titles");
        const QString name = QFileInfo(disc).fileName();
        for (const bool lossless : {false, true}) {
            const QString out =
                QString("%1/%2-%3.%4").arg(dir, name).arg(lossless).arg(lossless ? "ts" : "mp4");
            QFile::remove(out);
            QString error;
            QCOMPARE(convertTitle(disc, 1, out, lossless ? "mpegts" : "mp4", lossless, &error), 1);
            QVERIFY2(qAbs(durationOf(out) - 3.0) <= 0.5,
                     qPrintable(QString::number(durationOf(out))));
        }
        const QString reference = QString("%1/%2-ffmpeg.ts").arg(dir, name);
        QCOMPARE(TestMedia::run("ffmpeg", {"-nostdin", "-v", "error", "-y", "-i",
                                           disc + "/BDMV/STREAM/00001.m2ts", "-map", "0", "-c",
                                           "copy", reference})
                     .exitCode,
                 0);
        QVERIFY(qAbs(durationOf(reference) - 3.0) <= 0.5);
    }

    // A merge whose later source ends on an error leaves no file: what it wrote of the
    // sources before would pass for the whole merge.
    void failedSourceLeavesNoMergedFile()
    {
        const QString disc = damagedDvd("TIMEDOUBLEDMERGE", "VTS_01_0.IFO", titleTimeDoubled);
        QVERIFY(!disc.isEmpty());
        const QString out = TestMedia::scratchDir("damaged-titles") + "/good-then-failed.mp4";
        QFile::remove(out);
        QString error;
        QCOMPARE(mergeTitles({{dvdDir() + "/testdvd.iso", 0}, {disc, 0}}, out, &error), 1);
        QVERIFY2(error.contains("data ends at 2.0 s of its 4.0 s"), qPrintable(error));
        QVERIFY(!QFileInfo::exists(out));
    }

    // A title whose clip file, cut in half, has lost its entry point map (a seek into it
    // crashed the disc library in the probe, and the whole disc was lost, an image of it
    // taken for a DVD) is left out with its reason; the disc's other title opens and
    // converts, in a folder and an image.
    void damagedClipLeavesTheOthers()
    {
        const QString folder = damagedBluray("CLIPHALF", "CLIPINF/00002.clpi", cutInHalf, false);
        QVERIFY(!folder.isEmpty());
        const QString image = folder + ".iso";
        QFile::remove(image);
        QCOMPARE(
            TestMedia::run("genisoimage", {"-quiet", "-udf", "-V", "CLIPHALF", "-o", image, folder})
                .exitCode,
            0);
        for (const QString& disc : {folder, image}) {
            const QByteArray path = utf8(disc);
            void* h = wyc_info_create(-1);
            QCOMPARE(wyc_info_check_dvd(h, path.constData()), 1);
            QCOMPARE(text(wyc_info_get_format_name(h)), QString("Bluray"));
            QCOMPARE(wyc_info_open_dvd(h, path.constData()), 1);
            QCOMPARE(wyc_info_get_program_count(h), 1u + 6u);
            const QString note = text(wyc_info_get_error(h));
            QCOMPARE(note, QString("title 1: open: the title's play item 1 plays clip "
                                   "00002.clpi, whose entry point map cannot be read"));
            QCOMPARE(wyc_info_set_program_index(h, 0), 1);
            QCOMPARE(text(wyc_info_get_metadata(h, WYC_KEY_DISC_CLIP)), QString("1,12"));
            wyc_info_destroy(h);
            const QString out = TestMedia::scratchDir("damaged") + "/cliphalf.mp4";
            QString error;
            QCOMPARE(convertTitle(disc, 0, out, "mp4", false, &error), 1);
            QVERIFY(qAbs(durationOf(out) - 3.0) < 0.2);
        }
    }

    // Only one of IFO and BUP damaged: the disc opens from the good one.
    void dvdOpensFromItsGoodCopy_data()
    {
        QTest::addColumn<QString>("disc");
        QTest::newRow("VIDEO_TS.IFO cut to a third")
            << damagedDvd("VMGTHIRD", "VIDEO_TS.IFO", cutToAThird);
        QTest::newRow("VIDEO_TS.IFO with a title table that wraps")
            << damagedDvd("VMGWRAPS", "VIDEO_TS.IFO", titleTableWraps);
        QTest::newRow("VTS_01_0.IFO with a VOBU map that wraps")
            << damagedDvd("VTSWRAPS", "VTS_01_0.IFO", vobuMapWraps);
    }

    void dvdOpensFromItsGoodCopy()
    {
        QFETCH(QString, disc);
        void* h = wyc_info_create(-1);
        QCOMPARE(wyc_info_open_dvd(h, utf8(disc).constData()), 1);
        QVERIFY2(!wyc_info_get_error(h), wyc_info_get_error(h));
        QCOMPARE(wyc_info_get_program_count(h), 4u + 6u);
        QCOMPARE(wyc_info_set_program_index(h, 0), 1);
        QVERIFY(qAbs(wyc_info_get_duration(h) / 1e6 - 2.0) < 0.05);
        QCOMPARE(wyc_info_get_audio_count(h), 2u);
        wyc_info_destroy(h);
        const QString out = TestMedia::scratchDir("damaged") + "/goodcopy.mp4";
        QString error;
        QCOMPARE(convertTitle(disc, 0, out, "mp4", false, &error), 1);
        QVERIFY(qAbs(durationOf(out) - 2.0) < 0.3);
    }

    // A DVD whose IFO is damaged and its backup sound is read through a folder of links in the
    // temporary folder; a process that dies while it reads the disc leaves that folder. The
    // next start removes it, never what its links point to nor the folder of a process that
    // still runs. The probe program, run by hand with the folder as its TMPDIR, stands for the
    // program: it makes the view as the program does, then opens the title sets' VOBs, here
    // FIFOs. The first one's open tells that the view is made; the second one's never returns.
    void staleBackupViewsGoAtTheNextStart()
    {
        const QString disc = damagedDvd("STALEVIEW", "VTS_01_0.IFO", vobuMapWraps);
        QVERIFY(!disc.isEmpty());
        const QString vob = disc + "/VIDEO_TS/VTS_01_1.VOB";
        for (const QString& fifo : {vob, disc + "/VIDEO_TS/VTS_02_1.VOB"})
            QVERIFY(QFile::remove(fifo) &&
                    ::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        // The disc's files by name and size (the FIFO too).
        auto listing = [&] {
            QStringList out;
            for (const QFileInfo& f :
                 QDir(disc + "/VIDEO_TS").entryInfoList(QDir::Files | QDir::System))
                out << f.fileName() + ":" + QString::number(f.size());
            return out;
        };
        const QStringList before = listing();
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        const QDir dir(tmp.path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TMPDIR", tmp.path());
        // The probe of `dead` is killed while it holds its view; that of `running` is left
        // hanging.
        QProcess dead, running;
        QStringList views;
        for (QProcess* probe : {&dead, &running}) {
            probe->setProcessEnvironment(env);
            probe->start(qEnvironmentVariable("VC_BUILD_DIR") + "/lib/wycodec-disc-probe", {disc});
            QVERIFY(probe->waitForStarted(TestMedia::childWaitMs(60000)));
            const qint64 pid = probe->processId();
            const int writer = openWhenRead(vob);
            QVERIFY2(writer >= 0, probe->readAllStandardOutput().constData());
            ::close(writer);
            const QStringList made = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
            QCOMPARE(made.size(), views.size() + 1);
            for (const QString& name : made)
                if (!views.contains(name))
                    views << name;
            // Named after the process that made it.
            QVERIFY2(views.last().startsWith(QString("wycodec-dvd-%1-").arg(pid)),
                     qPrintable(views.last()));
            QVERIFY(QFileInfo(tmp.filePath(views.last() + "/VIDEO_TS/VTS_01_0.IFO")).isSymLink());
            if (probe == &dead) {
                dead.kill();
                QVERIFY(dead.waitForFinished(TestMedia::childWaitMs(60000)));
            }
        }
        // The next start: the program names its temporary folder.
        QCOMPARE(wyc_global_set_temp_dir(QFile::encodeName(tmp.path()).constData()), 1);
        const QByteArray tmpDir = qgetenv("TMPDIR");
        wyc_global_set_temp_dir(tmpDir.isEmpty() ? "/tmp" : tmpDir.constData());
        const QStringList left =
            dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        running.kill();
        QVERIFY(running.waitForFinished(TestMedia::childWaitMs(60000)));
        QCOMPARE(left, QStringList{views[1]});
        QCOMPARE(listing(), before);
    }

    // Cue sheets that cannot be played say what is wrong with them.
    void cueSheetsSayWhatIsWrong_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("reason");
        const QString tracks = "  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                               "  TRACK 02 AUDIO\n    INDEX 01 %1\n";
        QTest::newRow("INDEX past the data")
            << "FILE \"disc.bin\" BINARY\n" + tracks.arg("00:09:00")
            << "track 2 starts at 00:09:00, after the end of disc.bin (00:06:00)";
        QTest::newRow("INDEX backwards")
            << "FILE \"disc.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:02:00\n"
               "  TRACK 02 AUDIO\n    INDEX 01 00:01:00\n"
            << "track 2 starts at 00:01:00, before track 1 (00:02:00)";
        QTest::newRow("INDEX not a time") << "FILE \"disc.bin\" BINARY\n" + tracks.arg("1:2")
                                          << "track 2 has no time mm:ss:ff in its INDEX line";
        QTest::newRow("text file as BINARY")
            << "FILE \"notes.txt\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
            << "notes.txt is no CD audio: 60 bytes, less than one sector";
    }

    void cueSheetsSayWhatIsWrong()
    {
        QFETCH(QString, sheet);
        QFETCH(QString, reason);
        const QString dir = TestMedia::scratchDir("cues");
        QFile::remove(dir + "/disc.bin");
        QVERIFY(QFile::copy(cdDir() + "/MYAUDIOCD/disc.bin", dir + "/disc.bin"));
        QFile notes(dir + "/notes.txt");
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write(QByteArray("Track list of the disc, written by hand, not audio at all.\n"
                               "\n"));
        notes.close();
        QFile cue(dir + "/sheet.cue");
        QVERIFY(cue.open(QIODevice::WriteOnly | QIODevice::Truncate));
        cue.write(sheet.toUtf8());
        cue.close();
        void* h = wyc_info_create(-1);
        QCOMPARE(wyc_info_open_dvd(h, utf8(cue.fileName()).constData()), 0);
        QVERIFY2(text(wyc_info_get_error(h)).contains(reason), wyc_info_get_error(h));
        wyc_info_destroy(h);
    }

    // Title 4 is two cells whose timestamps both start at 0: the output runs on.
    void twoCellTitleIsContinuous()
    {
        const QString out = TestMedia::scratchDir("disc") + "/twocells.mp4";
        QString error;
        QCOMPARE(convertTitle(dvdDir() + "/testdvd.iso", 3, out, "mp4", false, &error), 1);
        const double length = durationOf(out);
        QVERIFY2(qAbs(length - 5.0) < 0.2, qPrintable(QString::number(length)));
        const QList<double> pts = packetTimes(out, "v");
        QVERIFY(pts.size() >= 120);
        QList<double> sorted = pts;
        std::sort(sorted.begin(), sorted.end());
        for (int i = 1; i < sorted.size(); ++i)
            QVERIFY2(sorted[i] - sorted[i - 1] < 0.1,
                     qPrintable(QString("gap at %1").arg(sorted[i - 1])));
        QVERIFY(sorted.last() > 4.8);
    }

    // A stream copy of a title is the title's own packets, as ffmpeg reads them from a
    // VOB that holds that title alone.
    void losslessTitleMatchesItsVob()
    {
        const QString out = TestMedia::scratchDir("disc") + "/title1.vob";
        QString error;
        void* job = wyc_conv_create_lossless(-1);
        void* cfg = wyc_cfg_create();
        wyc_cfg_set_program_index(cfg, 0);
        wyc_cfg_set_audio_track_mask(cfg, 3);
        QCOMPARE(wyc_conv_open_dvd(job, utf8(dvdDir() + "/MYFOLDERDVD").constData(),
                                   utf8(out).constData(), "vob", cfg),
                 1);
        QCOMPARE(wyc_conv_start(job), 1);
        QCOMPARE(runJob(job, &error), 1);
        wyc_conv_close(job);
        wyc_conv_destroy(job);
        wyc_cfg_release(cfg);
        const QByteArray ours = streamHashes({"-i", out});
        const QByteArray theirs =
            streamHashes({"-f", "mpeg", "-i", dvdDir() + "/MYFOLDERDVD/VIDEO_TS/VTS_01_1.VOB"});
        QCOMPARE(ours.count('\n'), 3);
        QCOMPARE(ours, theirs);
    }

    // The same for a Blu-ray title against libbluray's own splice of it.
    void losslessBlurayTitleMatchesItsSplice()
    {
        const QString out = TestMedia::scratchDir("disc") + "/bd.ts";
        void* job = wyc_conv_create_lossless(-1);
        void* cfg = wyc_cfg_create();
        wyc_cfg_set_program_index(cfg, 1);
        wyc_cfg_set_audio_track_mask(cfg, 3);
        QCOMPARE(wyc_conv_open_dvd(job, utf8(bdDir() + "/testbd.iso").constData(),
                                   utf8(out).constData(), "mpegts", cfg),
                 1);
        QCOMPARE(wyc_conv_start(job), 1);
        QString error;
        QCOMPARE(runJob(job, &error), 1);
        wyc_conv_close(job);
        wyc_conv_destroy(job);
        wyc_cfg_release(cfg);
        const QString splice = TestMedia::scratchDir("disc") + "/splice.m2ts";
        QCOMPARE(
            TestMedia::run("bd_splice", {"-p", "12", bdDir() + "/TESTBDFOLDER", splice}).exitCode,
            0);
        QStringList theirs{"-v",   "error",      "-i",    splice,       "-map", "0:i:0x1011",
                           "-map", "0:i:0x1100", "-map",  "0:i:0x1101", "-c",   "copy",
                           "-f",   "streamhash", "-hash", "md5",        "-"};
        const QByteArray ours = streamHashes({"-i", out});
        QCOMPARE(ours.count('\n'), 3);
        QCOMPARE(ours, TestMedia::run("ffmpeg", theirs).out);
    }

    // The title's only audio starts in its second cell, beyond what the demuxer probes:
    // the title still has its audio, and both modes convert it with its sound.
    void lateAudioTitle_data()
    {
        QTest::addColumn<bool>("lossless");
        QTest::addColumn<QString>("format");
        QTest::newRow("transcode") << false << "mp4";
        QTest::newRow("lossless") << true << "vob";
    }

    void lateAudioTitle()
    {
        QFETCH(bool, lossless);
        QFETCH(QString, format);
        QVERIFY2(!lateDvd().isEmpty(), "the late-audio DVD could not be authored");
        void* h = wyc_info_create(-1);
        QCOMPARE(wyc_info_open_dvd(h, utf8(lateDvd()).constData()), 1);
        QCOMPARE(wyc_info_set_program_index(h, 0), 1);
        QCOMPARE(wyc_info_get_audio_count(h), 1u);
        QCOMPARE(wyc_info_set_audio_index(h, 0), 1);
        QCOMPARE(text(wyc_info_audio_get_codec_name(h)), QString("ac3"));
        QCOMPARE(text(wyc_info_audio_get_language(h)), QString("eng"));
        QCOMPARE(wyc_info_audio_get_attr3(h), 48000);
        wyc_info_destroy(h);

        const QString out = TestMedia::scratchDir("disc") + "/late." + format;
        QString error;
        QCOMPARE(convertTitle(lateDvd(), 0, out, format, lossless, &error), 1);
        const double length = durationOf(out);
        QVERIFY2(qAbs(length - 11.0) < 0.4, qPrintable(QString::number(length)));
        QCOMPARE(probeStreams(out, "audio").size(), 1);
        // Every picture of both cells.
        const QList<double> frames = packetTimes(out, "v");
        QVERIFY2(frames.size() >= 270, qPrintable(QString::number(frames.size())));
        // The sound of the second cell is there, from about 8 s on.
        const QList<double> pts = packetTimes(out, "a");
        QVERIFY(!pts.isEmpty());
        QVERIFY2(pts.last() > 10.5, qPrintable(QString::number(pts.last())));
        const QByteArray level =
            TestMedia::run("ffmpeg", {"-v", "info", "-ss", "9", "-t", "1", "-i", out, "-map", "0:a",
                                      "-af", "volumedetect", "-f", "null", "-"})
                .err;
        QVERIFY2(level.contains("mean_volume") && !level.contains("mean_volume: -91"),
                 level.constData());
    }

    void titlesThatCannotBeConverted()
    {
        const QString out = TestMedia::scratchDir("disc") + "/refused.mp4";
        QString error;
        // A scrambled title: refused before any output exists.
        QFile::remove(out);
        QCOMPARE(convertTitle(dvdDir() + "/PROTECTEDDVD", 1, out, "mp4", false, &error), -1);
        QVERIFY2(error.contains("scrambled"), qPrintable(error));
        QVERIFY(!QFileInfo::exists(out));
        // A placeholder and a path that is no disc.
        QCOMPARE(convertTitle(dvdDir() + "/MYFOLDERDVD", 5, out, "mp4", false, &error), -1);
        QVERIFY(!error.isEmpty());
        QCOMPARE(convertTitle(richMp4(), 0, out, "mp4", false, &error), -1);
        QVERIFY(!QFileInfo::exists(out));
        // Protected Blu-rays are never read.
        QCOMPARE(convertTitle(bdDir() + "/AACSBD", 1, out, "mp4", false, &error), -1);
        QVERIFY2(error.contains("protected"), qPrintable(error));
        QVERIFY(!QFileInfo::exists(out));
        // The unscrambled title of the same disc converts.
        QCOMPARE(convertTitle(dvdDir() + "/PROTECTEDDVD", 0, out, "mp4", false, &error), 1);
    }

    void titlesMergeToTheirSum()
    {
        const QString out = TestMedia::scratchDir("disc") + "/merged.mp4";
        void* m = wyc_merge_create(-1);
        void* cfg = wyc_cfg_create();
        wyc_cfg_set_video_codec(cfg, WYC_CODEC_H264);
        wyc_cfg_set_audio_codec(cfg, WYC_CODEC_AAC);
        wyc_cfg_set_video_size(cfg, 320, 256);
        QCOMPARE(wyc_merge_open(m, utf8(out).constData(), "mp4", cfg), 1);
        QCOMPARE(wyc_merge_start(m), 1);
        const QByteArray disc = utf8(dvdDir() + "/testdvd.iso");
        for (int title : {0, 3}) {
            wyc_cfg_set_program_index(cfg, title);
            QCOMPARE(wyc_merge_add_dvd(m, disc.constData(), 0, 0, cfg), 1);
            QCOMPARE(waitMerge(m), 1);
        }
        wyc_cfg_set_program_index(cfg, 1);
        QCOMPARE(wyc_merge_add_dvd(m, utf8(bdDir() + "/TESTBDFOLDER").constData(), 0, 0, cfg), 1);
        QCOMPARE(waitMerge(m), 1);
        wyc_cfg_set_program_index(cfg, 7);
        QCOMPARE(wyc_merge_add_dvd(m, disc.constData(), 0, 0, cfg), 0); // a placeholder
        QVERIFY(wyc_merge_get_error(m));
        wyc_cfg_release(cfg);
        QCOMPARE(wyc_merge_stop(m), 1);
        QCOMPARE(wyc_merge_close(m), 1);
        wyc_merge_destroy(m);
        const double length = durationOf(out);
        QVERIFY2(qAbs(length - 10.0) < 0.3, qPrintable(QString::number(length)));
    }
};

QTEST_GUILESS_MAIN(DiscTest)
#include "tst_disc.moc"
