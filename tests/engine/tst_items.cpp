// Items probed from real media, their output naming and encode parameters, the manager.
#include <QtTest>

#include <wycodec.h>

#include "AttributeSetting.h"
#include "CAVEncodeParam.h"
#include "EngineFixtures.h"
#include "QConverterOperate.h"
#include "QSettingDlg.h"
#include "TestMedia.h"
#include "ZqVideoConvertItem.h"
#include "ZqVideoConvertManager.h"
#include "convertedInfo.h"

namespace
{

// Probes `path` the way the import worker does: its own handle, kept by the caller.
std::unique_ptr<ZqVideoConvertItem> probe(const QString& path, int program = 0)
{
    // A handle is created and opened first. If the open returns anything but 1, the handle is
    // destroyed without a close and the caller gets null, so a test must check the pointer before
    // using the item.
    void* info = wyc_info_create(-1);
    if (wyc_info_open(info, path.toUtf8().constData()) != 1) {
        wyc_info_destroy(info);
        return nullptr;
    }
    auto item = std::make_unique<ZqVideoConvertItem>();
    // The item reads the media through the open handle, so this has to come before the close.
    // Afterwards the handle is gone, and whatever the tests look at must be held by the item
    // itself.
    const bool ok = item->setVideoPathAndInfo(path, info, program, false);
    wyc_info_close(info);
    wyc_info_destroy(info);
    return ok ? std::move(item) : nullptr;
}

// Flattens the subtitle entries to their names, so one comparison checks the texts, their number
// and their order together.
QStringList names(const QList<subltItemInfo*>& list)
{
    QStringList out;
    for (const subltItemInfo* s : list)
        out << QString::fromStdString(s->m_name);
    return out;
}

// The baseline that init() restores before each test. Its video codec number 28 is the one
// probesMovie expects on the h264 track and encodeParameters expects in the encode parameters.
AttributeSetting mp4Setting()
{
    AttributeSetting s;
    s.fileFormat = "mp4";
    s.fileExtend = "mp4";
    s.VCodecsId = 28;
    s.ACodecsId = 0x15002;
    s.nQuality = 50;
    return s;
}

} // namespace

// Tests items and their manager against shared state: the settings reached through a static
// pointer, the output folder, the list of output names already given out, and a single manager
// object. init() resets the first three, while the tests that need an empty manager list clear it
// themselves.
class TestItems : public QObject
{
    Q_OBJECT
    AttributeSetting m_setting;
    // Ends with a slash, so expected paths are formed by appending a file name directly.
    QString m_out;

private slots:
    void initTestCase()
    {
        wyc_global_init(1, 1);
        // Items read their settings through this static pointer. It is set once to the member, so
        // a test that changes m_setting changes what the items see at their next call.
        QSettingDlg::m_attributeSetting = &m_setting;
    }

    // Qt Test runs this before each test function and before each data row, so a setting changed
    // by one row does not reach the next.
    void init()
    {
        // Assigns into the existing member instead of replacing it, which keeps the static pointer
        // set in initTestCase valid.
        m_setting = mp4Setting();
        // The folder is named after the test function, so tests do not meet each other's files,
        // but the rows of one data-driven test share a folder.
        m_out = TestMedia::scratchDir(QString("out_%1").arg(QTest::currentTestFunction())) + "/";
        QConverterOperate::setConverterPath(m_out);
        // Names handed out earlier count as taken even when no file exists. Without this, the
        // numbers in names such as clip(1) would depend on which tests ran before.
        ZqVideoConvertItem::clearOutputFileList();
    }

    void probesMovie()
    {
        // The movie is copied into a folder of its own because subtitle files are about to be
        // placed beside it. QFile::copy does not overwrite, so a copy left there must be removed
        // first.
        const QString src = TestMedia::scratchDir("movie") + "/movie.mkv";
        QFile::remove(src);
        QVERIFY(QFile::copy(EngineFixtures::movieMkv(), src));
        // The two files stay empty: they are picked up by sharing the movie's base name, and their
        // extensions alone decide the labels, srt giving SRT and idx giving VOBSUB.
        for (const char* ext : {"srt", "idx"}) {
            QFile f(TestMedia::scratchDir("movie") + "/movie." + ext);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        auto item = probe(src);
        QVERIFY(item);
        QCOMPARE(item->m_displayName, QString("movie.mkv"));
        QCOMPARE(item->m_sourceExt, QString("mkv"));
        QCOMPARE(item->m_containerName, QString("matroska"));
        QCOMPARE(item->m_width, 320);
        QCOMPARE(item->m_height, 240);
        // Durations are in microseconds, so this is 4 seconds give or take a tenth. The cast keeps
        // the difference signed, so a slightly shorter file gives a small negative number and not
        // a huge one.
        QVERIFY(qAbs(qint64(item->m_duration) - 4000000) < 100000);
        QCOMPARE(item->m_nChapterCount, 2);
        QVERIFY(item->m_bHasVideo && item->m_bHasAudio);
        // No cover in the file: the frame at a third of the duration.
        QVERIFY(item->m_pCoverImage && !item->m_pCoverImage->isNull());
        QCOMPARE(item->m_audioList.size(), 2);
        // A track with a language and a title shows both. The second track has no language, and
        // its entry falls back to the codec name in brackets.
        QCOMPARE(item->m_audioList[0], QString("English(Director)"));
        QCOMPARE(item->m_audioList[1], QString("(aac)"));
        // The order matters, since entries are addressed by position: the "no subtitle" choice,
        // the embedded track, the internal captions entry, then the files beside the source. That
        // puts the srt file at index 3, which the next check relies on.
        QCOMPARE(names(item->m_subltList),
                 (QStringList{"No Subtitle", "English (Forced)(subrip)", "Video Internal CC",
                              "(movie)[SRT]", "(movie)[VOBSUB]"}));
        QCOMPARE(item->m_subltList[3]->m_path,
                 (TestMedia::scratchDir("movie") + "/movie.srt").toStdString());

        QCOMPARE(item->m_videoTracks.size(), 1);
        QCOMPARE(item->m_videoTracks[0].m_codecName, std::string("h264"));
        QCOMPARE(item->m_videoTracks[0].m_attr1, 28);
        QVERIFY(item->m_videoTracks[0].m_configSize > 0);
        QCOMPARE(item->m_audioTracks.size(), 2);
        // The label carries a trailing space, which the comparison includes. The language is kept
        // in its own field here, while the display list above joins the two.
        QCOMPARE(item->m_audioTracks[0].m_label, std::string("Director "));
        QCOMPARE(item->m_audioTracks[0].m_language, std::string("English"));
        QCOMPARE(item->m_audioTracks[1].m_language, std::string(""));
        QCOMPARE(item->m_subtitleTracks.size(), 1);
        QCOMPARE(item->m_subtitleTracks[0].m_language, std::string("English"));
        QCOMPARE(item->m_subtitleTracks[0].m_label, std::string("English (Forced)(subrip)"));

        const VEEditConfig& cfg = item->m_editConfig;
        // These counts differ on purpose. The items are the five display entries, the two
        // m_subtitleCount fields count only the one embedded track, and m_subtitleTracks below
        // holds the embedded track plus both files.
        QCOMPARE(cfg.m_subtitleItems.size(), 5);
        QCOMPARE(cfg.m_subtitleValue.m_subtitleCount, 1);
        QCOMPARE(cfg.m_programValue.m_subtitleCount, 1);
        QCOMPARE(cfg.m_audioTracks.size(), 2);
        // Embedded track, then the two files beside the source numbered after it.
        QCOMPARE(cfg.m_subtitleTracks.size(), 3);
        QCOMPARE(cfg.m_subtitleTracks[1].m_track.m_kind, 1);
        QCOMPARE(cfg.m_subtitleTracks[1].m_track.m_index, 1);
        QCOMPARE(cfg.m_subtitleTracks[1].m_track.m_label, std::string("movie(SRT)"));
        QCOMPARE(cfg.m_subtitleTracks[2].m_track.m_label, std::string("movie(VOBSUB)"));
        QCOMPARE(cfg.m_subtitleTracks[2].m_track.m_index, 2);
        QCOMPARE(cfg.m_audioTag.m_title, std::string("Movie"));
        // Probing alone selects no audio track; the selection is made by resetTrackData below.
        for (const EVAudioTrack& a : cfg.m_audioTracks)
            QVERIFY(!a.m_selected);

        // Applies the default choice for a normal conversion: subtitles off (-1), the first audio
        // track selected, and the other tracks left out.
        item->resetTrackData();
        QCOMPARE(item->m_editConfig.m_programValue.subtlType, -1);
        QVERIFY(item->m_editConfig.m_audioTracks[0].m_selected);
        QVERIFY(!item->m_editConfig.m_audioTracks[1].m_selected);
        for (const EVSubtitleTrack& s : item->m_editConfig.m_subtitleTracks)
            QVERIFY(!s.m_selected);
        // The flag has to be set before the reset, which reads it. In lossless mode the default
        // turns round for subtitles: type 0, with embedded and external tracks all selected.
        item->m_editConfig.m_bLossless = true;
        item->resetTrackData();
        QCOMPARE(item->m_editConfig.m_programValue.subtlType, 0);
        for (const EVSubtitleTrack& s : item->m_editConfig.m_subtitleTracks)
            QVERIFY(s.m_selected);
    }

    void threeProgramsGiveThreeItems()
    {
        const QString ts = EngineFixtures::threeProgramTs();
        QStringList got;
        // Each program is probed through a fresh handle, and the index alone decides which one the
        // item describes. The first two have video and the third does not.
        for (int p = 0; p < 3; ++p) {
            auto item = probe(ts, p);
            QVERIFY2(item, qPrintable(QString::number(p)));
            QCOMPARE(item->m_nProgramIndex, p);
            got << item->m_displayName;
            QCOMPARE(item->m_bHasVideo, p < 2);
        }
        QCOMPARE(got[0], QString("News"));
        QCOMPARE(got[1], QString("Sport"));
        // Only the presence of some name is required for the third program, not its text.
        QVERIFY(!got[2].isEmpty());
        // An index past the three programs must fail the probe, not fall back to another program.
        QCOMPARE(probe(ts, 7), nullptr);
    }

    void audioTagsAndCover_data()
    {
        // Both rows go through the same checks, so the two tag formats must end up as identical
        // field values.
        QTest::addColumn<QString>("path");
        QTest::newRow("mp3") << EngineFixtures::taggedMp3();
        QTest::newRow("m4a") << EngineFixtures::taggedM4a();
    }
    void audioTagsAndCover()
    {
        QFETCH(QString, path);
        auto item = probe(path);
        QVERIFY(item);
        // The embedded cover must not be taken for a video track: the file counts as audio only
        // and has no frame size.
        QVERIFY(!item->m_bHasVideo);
        QCOMPARE(item->m_width, 0);
        const VEAudioTagInfo& t = item->m_editConfig.m_audioTag;
        QCOMPARE(t.m_title, std::string("Song Title"));
        QCOMPARE(t.m_artist, std::string("The Artist"));
        QCOMPARE(t.m_album, std::string("An Album"));
        QCOMPARE(t.m_genre, std::string("Jazz"));
        QCOMPARE(t.m_comment, std::string("Nice"));
        QVERIFY(t.m_coverSize > 0);
        QCOMPARE(size_t(t.m_coverSize), t.m_cover.size());
        // Decoding the bytes shows that the stored cover is a complete picture. The length is
        // passed explicitly because image data may contain zero bytes.
        QVERIFY(QImage::fromData(reinterpret_cast<const uchar*>(t.m_cover.data()),
                                 int(t.m_cover.size()))
                    .width() == 64);
        QVERIFY(item->m_pCoverImage && item->m_pCoverImage->width() == 64);
    }

    // The item keeps its picture at the list row's size, not a whole frame or cover.
    void coverAtRowSize_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QSize>("size");
        // The expected sizes agree with a box of 200 by 150 that keeps the aspect ratio. A
        // 1920x1080 frame is limited by width: 1080 * 200 / 1920 = 112.5, rounded to 113. The
        // 640x640 cover is limited by height and becomes 150x150, and the 96x72 frame already fits
        // and is not enlarged.
        QTest::newRow("1080p frame")
            << TestMedia::fixture("cover_1080p.mp4", {"-f", "lavfi", "-i",
                                                      "testsrc2=size=1920x1080:rate=25:duration=1",
                                                      "-c:v", "libx264", "-preset", "ultrafast"})
            << QSize(200, 113);
        QTest::newRow("small frame kept")
            << TestMedia::fixture("cover_96x72.mp4",
                                  {"-f", "lavfi", "-i", "testsrc2=size=96x72:rate=25:duration=1",
                                   "-c:v", "libx264", "-preset", "ultrafast"})
            << QSize(96, 72);
        // Builds an audio file with a single PNG frame marked as an attached picture, so this row
        // covers the path that takes a cover and not a video frame.
        QTest::newRow("large square cover")
            << TestMedia::fixture("cover_large.mp3", {"-f",
                                                      "lavfi",
                                                      "-i",
                                                      "sine=frequency=440:duration=1",
                                                      "-f",
                                                      "lavfi",
                                                      "-i",
                                                      "color=red:size=640x640:duration=1",
                                                      "-map",
                                                      "0",
                                                      "-map",
                                                      "1",
                                                      "-frames:v",
                                                      "1",
                                                      "-c:a",
                                                      "libmp3lame",
                                                      "-c:v",
                                                      "png",
                                                      "-disposition:v",
                                                      "attached_pic",
                                                      "-id3v2_version",
                                                      "3"})
            << QSize(150, 150);
    }
    void coverAtRowSize()
    {
        QFETCH(QString, path);
        auto item = probe(path);
        QVERIFY(item);
        QVERIFY(item->m_pCoverImage);
        // QTEST compares with the "size" column of the current row, which is why that column is
        // not fetched above.
        QTEST(item->m_pCoverImage->size(), "size");
    }

    void audioWithoutCoverHasNone()
    {
        auto item = probe(TestMedia::audioOnly("wav", 1));
        QVERIFY(item);
        // Both a null pointer and a null image count as having no cover, so code that shows the
        // picture has to check for each.
        QVERIFY(!item->m_pCoverImage || item->m_pCoverImage->isNull());
        QCOMPARE(item->m_sourceExt, QString("wav"));
    }

    void unreadableSourcesGiveNoItem()
    {
        ZqVideoConvertManager* m = ZqVideoConvertManager::getConvertManagerObject(nullptr);
        // The manager is shared by the whole run and is not cleared here, so the count is compared
        // with its starting value and not with zero.
        const int before = m->GetItemCount();
        const QString bad =
            EngineFixtures::truncatedCopy(EngineFixtures::movieMp4(), 64, "cut.mp4");
        QString path = bad;
        void* info = wyc_info_create(-1);
        // The result is deliberately not checked: the handle is passed on in whatever state the
        // open left it, and the manager must refuse it.
        wyc_info_open(info, bad.toUtf8().constData());
        QCOMPARE(m->CreateConvertItemInfoEx(&path, info, 0, false), nullptr);
        QCOMPARE(m->CreateConvertItemInfoEx(&path, nullptr, 0, false), nullptr);
        wyc_info_close(info);
        wyc_info_destroy(info);
        QString missing = m_out + "nothing.mp4";
        QCOMPARE(m->CreateConvertItemInfo(&missing, 0, false), nullptr);
        // A refused source must not leave a half-built item in the list.
        QCOMPARE(m->GetItemCount(), before);
    }

    void outputPaths()
    {
        // getValidOutputName chooses the name, getConverOutputDir gives the folder, and
        // getConverPath joins them; the tests call them in that order.
        ZqVideoConvertItem a, b, c;
        for (ZqVideoConvertItem* i : {&a, &b, &c})
            i->m_displayName = "clip.mov";
        // With clip.mp4 on disk the first item gets clip(1).mp4. No file of that name is ever
        // written, yet the second item gets clip(2).mp4, because names already given out are
        // remembered as well.
        QFile existing(m_out + "clip.mp4");
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.close();
        QStringList got;
        for (ZqVideoConvertItem* i : {&a, &b, &c}) {
            i->getValidOutputName();
            QCOMPARE(i->getConverOutputDir(), m_out);
            got << i->getConverPath();
        }
        QCOMPARE(got, (QStringList{m_out + "clip(1).mp4", m_out + "clip(2).mp4",
                                   m_out + "clip(3).mp4"}));
        QCOMPARE(c.getOutputPath(), m_out + "clip(3).mp4");

        ZqVideoConvertItem disc;
        // There is no extension to strip, so the whole name is kept and the output extension is
        // appended.
        disc.m_displayName = "MYDISC_title_002";
        disc.getValidOutputName();
        disc.getConverOutputDir();
        QCOMPARE(disc.getConverPath(), m_out + "MYDISC_title_002.mp4");

        // Names from media metadata stay inside the output folder.
        ZqVideoConvertItem evil;
        evil.m_displayName = "../../etc/passwd";
        evil.getValidOutputName();
        evil.getConverOutputDir();
        const QString p = evil.getConverPath();
        // Only the folder is compared; the exact file name made from such input is left open. As
        // m_out ends with a slash, absolutePath() of it is the output folder itself and not its
        // parent.
        QCOMPARE(QFileInfo(p).absolutePath(), QFileInfo(m_out).absolutePath());

        ZqVideoConvertItem unnamed;
        // Without a prior getValidOutputName the folder comes back empty.
        QCOMPARE(unnamed.getConverOutputDir(), QString());

        // No usable display name: the source's own name, inside the output folder.
        const struct {
            const char* display;
            const char* source;
            const char* expected;
        } fallbacks[] = {
            {"", "/media/in/Holiday.mov", "Holiday.mp4"},
            {".mkv", "/media/in/Holiday.mov", "Holiday.mp4"},
            {"..", "/media/in/.hidden.mov", "hidden.mp4"},
            {"", "/media/DISC/", "DISC.mp4"},
            {"", "", "Untitled.mp4"},
        };
        for (const auto& f : fallbacks) {
            // Two cases lead to Holiday.mp4. Without clearing the list, the second would be given
            // a numbered name.
            ZqVideoConvertItem::clearOutputFileList();
            ZqVideoConvertItem item;
            item.m_displayName = f.display;
            item.m_filePath = f.source;
            item.getValidOutputName();
            item.getConverOutputDir();
            QCOMPARE(item.getConverPath(), m_out + f.expected);
        }
    }

    void losslessOriginalKeepsSource()
    {
        ZqVideoConvertItem item;
        item.m_containerName = "matroska";
        item.m_sourceExt = "mkv";
        m_setting.bLossless = true;
        // "Original" together with lossless takes the format from the source's container and not
        // from the settings.
        m_setting.fileFormat = "Original";
        QCOMPARE(item.getOutFormat(), QString("matroska"));
        QCOMPARE(item.getOutExtentName(), QString("mkv"));
        item.setEditConfigFormat();
        QCOMPARE(item.m_editConfig.m_fileFormat, QString("matroska"));
        m_setting.fileFormat = "MP4";
        QCOMPARE(item.getOutFormat(), QString("MP4"));
        QCOMPARE(item.getOutExtentName(), QString("mp4"));
        // The edit configuration stores the format in lower case, while getOutFormat returns it as
        // set, here "MP4".
        item.setEditConfigFormat();
        QCOMPARE(item.m_editConfig.m_fileFormat, QString("mp4"));

        // The extension follows the container written: a program of a transport stream
        // is named after the program, yet holds MPEG-TS.
        m_setting.fileFormat = "Original";
        // A source extension that suits the container is kept with its spelling, as m2ts, m4v and
        // MOV show. One that does not is replaced by the container's usual one: mpegts with "mp4"
        // gives ts, and avi with "mp4" gives avi.
        const struct {
            const char* container;
            const char* sourceExt;
            const char* expected;
        } cases[] = {
            {"mpegts", "mp4", "ts"},    {"mpegts", "m2ts", "m2ts"}, {"mpegts", "5", "ts"},
            {"matroska", "mkv", "mkv"}, {"webm", "webm", "webm"},   {"mov", "MOV", "MOV"},
            {"mp4", "m4v", "m4v"},      {"avi", "mp4", "avi"},
        };
        for (const auto& c : cases) {
            item.m_containerName = c.container;
            item.m_sourceExt = c.sourceExt;
            QCOMPARE(item.getOutExtentName(), QString(c.expected));
        }
    }

    void encodeParameters_data()
    {
        QTest::addColumn<QString>("encoder");
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("kbps");
        QTest::addColumn<int>("expected");
        // A rate of 22050 or of 0 (not set) limits OGG to 160 kbps, while 44100 leaves 192 alone.
        // The encoder name is matched with its case, so "ogg" is not capped.
        QTest::newRow("ogg 22050 capped") << "OGG" << 22050 << 192 << 160;
        QTest::newRow("ogg rate 0 capped") << "OGG" << 0 << 192 << 160;
        QTest::newRow("ogg 44100 kept") << "OGG" << 44100 << 192 << 192;
        QTest::newRow("lower-case ogg kept") << "ogg" << 22050 << 192 << 192;
        QTest::newRow("aac kept") << "AAC" << 22050 << 192 << 192;
    }
    void encodeParameters()
    {
        QFETCH(QString, encoder);
        QFETCH(int, rate);
        QFETCH(int, kbps);
        QFETCH(int, expected);
        ZqVideoConvertItem item;
        item.m_width = 1920;
        item.m_height = 1080;
        item.m_trimStart = 10000000;
        item.m_bDisc = true;
        m_setting.AEncoder = encoder;
        m_setting.ASampleRate = rate;
        m_setting.ABitRate = kbps;
        // Only the width is set, so the height comes from the source and the result is 640x1080;
        // the aspect ratio is not applied here.
        m_setting.VWidth = 640;
        m_setting.fileFormat = "MPEGTS";
        CAVEncodeParam p;
        item.getEncodeParam(&p);
        QCOMPARE(p.m_audioKbps, expected);
        QCOMPARE(QByteArray(p.m_formatName), QByteArray("mpegts"));
        QCOMPARE(p.m_containerFlag, 1);
        QCOMPARE(p.m_width, 640);
        QCOMPARE(p.m_height, 1080);
        QCOMPARE(p.m_videoCodecId, 28);
        QCOMPARE(p.m_rangeStart, 10000000ULL);
        // A start without an end gives a range duration of 0.
        QCOMPARE(p.m_rangeDuration, 0ULL);
        QVERIFY(p.m_bDiscSource);
        QCOMPARE(p.m_videoQuality, 50);
        item.m_trimEnd = 70000000;
        m_setting.bOnlyAudio = true;
        // The same parameter object is filled again, so values from the first call must be
        // overwritten. The range is now 70 s - 10 s = 60 s, and audio-only output clears the video
        // codec to -1 and the size to 0x0.
        item.getEncodeParam(&p);
        QCOMPARE(p.m_rangeDuration, 60000000ULL);
        QCOMPARE(p.m_videoCodecId, -1);
        QCOMPARE(p.m_width, 0);
        QCOMPARE(p.m_height, 0);
    }

    void historyRecord()
    {
        ZqVideoConvertItem item;
        item.m_displayName = "song.mp3";
        item.m_width = 640;
        item.m_height = 480;
        // More than a day, to show that the hours run on past 24 instead of wrapping.
        item.m_duration = 90ULL * 3600 * 1000000; // 90 h
        m_setting.bOnlyAudio = true;
        m_setting.fileFormat = "mp3";
        m_setting.fileExtend = "mp3";
        item.getValidOutputName();
        item.getConverOutputDir();
        // The record takes its size from the file on disk, so the output path must be settled and
        // the file written first. 2048 bytes are shown as "2.00 KB".
        QFile f(item.getConverPath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(2048, 'x'));
        f.close();
        convertedInfo info;
        info.title = "kept";
        item.m_editConfig.m_audioSettings.m_rate = 0; // not a valid speed: ignored
        item.getConvertedInfo(info);
        QCOMPARE(info.convertedPath, m_out + "song.mp3");
        // The item has a size of 640x480, but audio-only output is recorded as "0*0".
        QCOMPARE(info.resolution, QString("0*0"));
        QCOMPARE(info.extend, QString("mp3"));
        QCOMPARE(info.format, QString("mp3"));
        QCOMPARE(info.time, QString("90:00:00"));
        QCOMPARE(info.size, QString("2.00 KB"));
        QCOMPARE(info.title, QString("kept"));
        item.m_trimStart = 10 * 1000000ULL;
        item.m_trimEnd = 70 * 1000000ULL;
        // The rate is a percentage: the trimmed length is 70 s - 10 s = 60 s, and at 200 it plays
        // in 30 s.
        item.m_editConfig.m_audioSettings.m_rate = 200;
        QCOMPARE(item.getConvertedTime(), QString("00:00:30"));
        QCOMPARE(ZqVideoConvertItem::converterTimer(3723000000ULL), QString("01:02:03"));
        QCOMPARE(ZqVideoConvertItem::converterTimer(0), QString("00:00:00"));
    }

    void managerOrder()
    {
        ZqVideoConvertManager* m = ZqVideoConvertManager::getConvertManagerObject(nullptr);
        QCOMPARE(ZqVideoConvertManager::getConvertManagerObject(nullptr), m);
        m->ClearItems();
        QList<ZqVideoConvertItem*> items;
        for (int i = 0; i < 4; ++i) {
            items << new ZqVideoConvertItem;
            items.last()->m_displayName = QString::number(i);
            // Position -1 appends, and the call returns the index the item received.
            QCOMPARE(m->addConverItem(items.last(), -1), i);
        }
        QCOMPARE(m->GetItem(-1), nullptr);
        QCOMPARE(m->GetItem(4), nullptr);
        // Moves the item, not swaps it: 0 1 2 3 becomes 1 2 3 0. The target must be an existing
        // position, so 4 is refused.
        QVERIFY(m->OrginalItemInsert(0, 3));
        QVERIFY(!m->OrginalItemInsert(0, 4));
        QCOMPARE(m->GetItem(3), items[0]);
        m->RemoveOne(m->GetItem(1)); // "2"
        m->RemoveOne(nullptr);
        QCOMPARE(m->GetItemCount(), 3);
        QStringList order;
        for (int i = 0; i < m->GetItemCount(); ++i) {
            // Each item stores its own position, which has to be renumbered after every change to
            // the list.
            QCOMPARE(m->GetItem(i)->Index(), i);
            order << m->GetItem(i)->m_displayName;
        }
        QCOMPARE(order, (QStringList{"1", "3", "0"}));
        // Swapping the ends turns 1 3 0 into 0 3 1, so deleting position 0 drops "0" and leaves
        // "3" first with index 0.
        QVERIFY(m->swapItem(0, 2));
        QVERIFY(!m->swapItem(0, 3));
        m->DeleteItemAt(0);
        QCOMPARE(m->GetItem(0)->m_displayName, QString("3"));
        QCOMPARE(m->GetItem(0)->Index(), 0);
        m->ClearItems();
        QVERIFY(m->IsEmpty());
    }

    // Removing several items at once keeps the others in order and renumbers them; items the
    // list does not hold, nulls and repeats are passed over.
    void managerRemovesMany_data()
    {
        QTest::addColumn<QList<int>>("remove"); // positions in a list of six; -1 a stranger
        QTest::addColumn<QStringList>("left");
        QTest::newRow("none") << QList<int>{} << QStringList{"0", "1", "2", "3", "4", "5"};
        QTest::newRow("first and last") << QList<int>{5, 0} << QStringList{"1", "2", "3", "4"};
        QTest::newRow("middle, repeated, stranger")
            << QList<int>{2, 3, 2, -1} << QStringList{"0", "1", "4", "5"};
        QTest::newRow("all") << QList<int>{0, 1, 2, 3, 4, 5} << QStringList{};
    }
    void managerRemovesMany()
    {
        QFETCH(QList<int>, remove);
        QFETCH(QStringList, left);
        ZqVideoConvertManager* m = ZqVideoConvertManager::getConvertManagerObject(nullptr);
        m->ClearItems();
        QList<ZqVideoConvertItem*> items;
        for (int i = 0; i < 6; ++i) {
            items << new ZqVideoConvertItem;
            items.last()->m_displayName = QString::number(i);
            m->addConverItem(items.last(), -1);
        }
        // Lives on the stack and is never added to the manager, so RemoveItems must not delete it.
        ZqVideoConvertItem stranger;
        // The list starts with a null, so every row, even "none", also checks that nulls are
        // passed over.
        QList<ZqVideoConvertItem*> gone{nullptr};
        // Positions refer to the test's own list, which does not shift, so {2, 3, 2, -1} names
        // items 2 and 3, item 2 again, and the stranger.
        for (int at : remove)
            gone << (at < 0 ? &stranger : items[at]);
        m->RemoveItems(gone);
        QStringList order;
        for (int i = 0; i < m->GetItemCount(); ++i) {
            QCOMPARE(m->GetItem(i)->Index(), i);
            order << m->GetItem(i)->m_displayName;
        }
        QCOMPARE(order, left);
        m->ClearItems();
    }

    void managerCreatesProbedItems()
    {
        ZqVideoConvertManager* m = ZqVideoConvertManager::getConvertManagerObject(nullptr);
        m->ClearItems();
        QString path = EngineFixtures::threeProgramTs();
        void* info = wyc_info_create(-1);
        QCOMPARE(wyc_info_open(info, path.toUtf8().constData()), 1);
        // One open handle serves all three programs. The manager does not take it over, so it is
        // closed here afterwards.
        for (int p = 0; p < 3; ++p)
            QVERIFY(m->CreateConvertItemInfoEx(&path, info, p, false));
        wyc_info_close(info);
        wyc_info_destroy(info);
        QCOMPARE(m->GetItemCount(), 3);
        QCOMPARE(m->GetItem(2)->Index(), 2);
        // This variant needs no handle from the caller, and program -1 ends up as program 0.
        QVERIFY(m->CreateConvertItemInfo(&path, -1, false));
        QCOMPARE(m->GetItem(3)->m_nProgramIndex, 0);
        m->ClearItems();
    }

    void losslessMergeCheck()
    {
        ZqVideoConvertManager* m = ZqVideoConvertManager::getConvertManagerObject(nullptr);
        m->ClearItems();
        // An empty list cannot be merged, while a single item can.
        QVERIFY(!m->IsLosslessMerger());
        const QString mkv = EngineFixtures::movieMkv();
        auto a = probe(mkv);
        auto b = probe(mkv);
        QVERIFY(a && b);
        // The manager takes over the items, so the smart pointers must let go of them. Until here
        // a failed check would still free both.
        ZqVideoConvertItem* first = a.release();
        ZqVideoConvertItem* second = b.release();
        m->addConverItem(first, -1);
        QVERIFY(m->IsLosslessMerger());
        m->addConverItem(second, -1);
        QVERIFY(m->IsLosslessMerger());

        // One byte of the audio configuration differs.
        AudioTrackInfo& audio = second->m_audioTracks[0];
        // Makes sure there is a first byte to alter; otherwise the next step would touch data
        // outside the configuration.
        QVERIFY(audio.m_configSize > 0);
        audio.m_configData[0] ^= 1;
        QVERIFY(!m->IsLosslessMerger());
        second->m_editConfig.m_programValue.audioType = -1; // audio not compared
        QVERIFY(m->IsLosslessMerger());
        second->m_editConfig.m_programValue.audioType = 0;
        // Flipping the same bit again restores the byte. Each change is undone before the next, so
        // every refusal below has a single cause.
        audio.m_configData[0] ^= 1;

        second->m_bHasAudio = false;
        QVERIFY(!m->IsLosslessMerger());
        second->m_bHasAudio = true;

        // The check also looks at the first item's subtitle choice: -3 rules out a merge, although
        // the media still match.
        first->m_editConfig.m_programValue.subtlType = -3;
        QVERIFY(!m->IsLosslessMerger());
        first->m_editConfig.m_programValue.subtlType = -1;

        // Comes last because it is not undone: an item without video tracks cannot be merged with
        // one that has them.
        second->m_videoTracks.clear();
        QVERIFY(!m->IsLosslessMerger());
        m->ClearItems();
    }
};

// Runs without a window system, which is enough because QImage needs no GUI application. The moc
// include that follows is required because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestItems)
#include "tst_items.moc"
