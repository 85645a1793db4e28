// Both conversion drivers end to end on generated media, with the outputs read back by
// independent tools (ffprobe, mutagen).
#include <QtTest>

#include <wycodec.h>

#include "AttributeSetting.h"
#include "EngineFixtures.h"
#include "EngineItems.h"
#include "QConverterOperate.h"
#include "QMultiConvertController.h"
#include "QMultiConvertItem.h"
#include "QNewConvertObject.h"
#include "QSettingDlg.h"
#include "SourceItems.h"
#include "TestMedia.h"
#include "ZqVideoConvertItem.h"
#include "ZqVideoConvertManager.h"

namespace
{

// An upper bound, not a delay: the QTRY macros and QSignalSpy::wait return as soon as their
// condition holds, so only a run that hangs takes the full two minutes.
const int kDriverRunTimeoutMs = 120000;

using EngineItems::durationOf;
using EngineItems::probeJson;

// `program` counts from 0 within the source: 1 picks the second program of the transport stream,
// the one named "Sport". The tests check the result for null before they touch the item or hand it
// to a driver.
ZqVideoConvertItem* probeItem(const QString& path, int program = 0)
{
    return SourceItems::listed(path, program);
}

// One entry per stream in ffprobe's order, and an empty string for a stream without a codec name.
// A comparison with the whole list therefore also catches a stream too many, while a probe that
// read nothing gives an empty list.
QStringList codecsOf(const QJsonObject& probe)
{
    QStringList out;
    for (const QJsonValue& s : probe.value("streams").toArray())
        out << s.toObject().value("codec_name").toString();
    return out;
}

// Maps each tag key to an array of its values. Text stays text, but a picture or raw bytes become
// their length, so a cover of 5000 bytes reads as [5000]. When the script fails its output is not
// JSON, and the result is an empty object, which callers can test for.
QJsonObject mutagenTags(const QString& path)
{
    // The full path picks the system's interpreter whatever PATH holds, so mutagen must be
    // installed for that one.
    const TestMedia::RunResult r = TestMedia::run(
        "/usr/bin/python3",
        {"-c",
         "import sys,json,mutagen\n"
         "f=mutagen.File(sys.argv[1])\n"
         "out={}\n"
         "for k,v in (f.tags or {}).items():\n"
         "    out[str(k)]=[len(x.data) if hasattr(x,'data') else (len(x) if isinstance(x,bytes) "
         "else str(x)) for x in (v if isinstance(v,list) else [v])]\n"
         "print(json.dumps(out))\n",
         path});
    return QJsonDocument::fromJson(r.out).object();
}

// A longer source, so that a stop lands in the middle of its conversion.
QString longSource()
{
    // 40 s at 25 frames a second make 1000 frames, so the progress from 2 to 49 percent that
    // stopMidRun waits for covers several hundred frames, enough for a stop to arrive before the
    // end.
    return TestMedia::fixture("long_640x480_40s.mp4",
                              {"-f", "lavfi", "-i", "testsrc2=size=640x480:rate=25:duration=40",
                               "-f", "lavfi", "-i", "sine=frequency=440:duration=40", "-c:v",
                               "libx264", "-preset", "ultrafast", "-c:a", "aac", "-shortest"});
}

// Matroska without a file title: H.264 in English, and two AC-3 tracks whose names say what
// they are ("English AC3", "Deutsch AC3").
QString titledTracksMkv()
{
    // Both sound tracks come from the same sine input, mapped twice. The specifiers a:0 and a:1
    // count the output's sound streams, which is how each gets its own language and name; no
    // option sets a title for the file as a whole.
    return TestMedia::fixture("titled_tracks.mkv", {"-f",
                                                    "lavfi",
                                                    "-i",
                                                    "testsrc2=size=320x240:rate=25:duration=1",
                                                    "-f",
                                                    "lavfi",
                                                    "-i",
                                                    "sine=frequency=440:duration=1",
                                                    "-map",
                                                    "0:v",
                                                    "-map",
                                                    "1:a",
                                                    "-map",
                                                    "1:a",
                                                    "-c:v",
                                                    "libx264",
                                                    "-preset",
                                                    "ultrafast",
                                                    "-c:a",
                                                    "ac3",
                                                    "-metadata:s:v:0",
                                                    "language=eng",
                                                    "-metadata:s:a:0",
                                                    "language=eng",
                                                    "-metadata:s:a:0",
                                                    "title=English AC3",
                                                    "-metadata:s:a:1",
                                                    "language=ger",
                                                    "-metadata:s:a:1",
                                                    "title=Deutsch AC3"});
}

// One second of picture and tone (either may be left out) in the container `name` names.
QString clipIn(const QString& name, const QStringList& codecs, bool video = true, bool audio = true)
{
    QStringList a;
    // The order of the inputs matters to callers that map streams: with both kinds the picture is
    // input 0 and the sound input 1, as remuxedMkv relies on with "0:v" and "1:a". Without a
    // picture the sound becomes input 0.
    if (video)
        a << "-f"
          << "lavfi"
          << "-i"
          << "testsrc=size=160x120:rate=25:duration=1";
    if (audio)
        a << "-f"
          << "lavfi"
          << "-i"
          << "sine=frequency=440:duration=1";
    // The caller's options follow the inputs, so ffmpeg applies them to the output. An empty list
    // leaves the codec to ffmpeg's default for the extension, as the flac and wav clips do.
    return TestMedia::fixture(name, a + codecs);
}

// The tags an MP4 made by ffmpeg carries, which a remux into another container keeps.
const QStringList kMp4BrandTags{"-metadata", "major_brand=isom",
                                "-metadata", "minor_version=512",
                                "-metadata", "compatible_brands=isomiso2avc1mp41"};

// Matroska remuxed from an MP4, as download tools merge it: the MP4's brand as a tag,
// two sound tracks and two ASS subtitle tracks, each with its name.
QString remuxedMkv()
{
    // The MP4 is made first because ffmpeg puts the brand in when it writes that container, and
    // the remux below then carries it along as ordinary tags. The one tone is mapped twice,
    // encoded as AC-3 for the first track and as AAC for the second.
    const QString base =
        clipIn("remux_base.mp4", {"-map", "0:v", "-map", "1:a", "-map", "1:a", "-c:v", "libx264",
                                  "-preset", "ultrafast", "-c:a:0", "ac3", "-c:a:1", "aac"});
    // The single cue runs from 0.10 to 0.90 s, inside the one second that the picture lasts.
    const QString ass = TestMedia::placeFile(
        TestMedia::scratchDir("sources") + "/cues.ass",
        "[Script Info]\nScriptType: v4.00+\n\n[V4+ Styles]\nFormat: Name, Fontname, Fontsize, "
        "PrimaryColour, SecondaryColour, OutlineColour, BackColour, Bold, Italic, Underline, "
        "StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, Shadow, Alignment, "
        "MarginL, MarginR, MarginV, Encoding\nStyle: Default,Sans,20,&H00FFFFFF,&H000000FF,"
        "&H00000000,&H00000000,0,0,0,0,100,100,0,0,1,1,0,2,10,10,10,1\n\n[Events]\nFormat: "
        "Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\nDialogue: "
        "0,0:00:00.10,0:00:00.90,Default,,0,0,0,,Hello\n");
    // An empty path makes the row fail at the test's own check of its source, instead of handing
    // ffmpeg an input without a name.
    if (base.isEmpty() || ass.isEmpty())
        return {};
    // The same subtitle file is given twice, as inputs 1 and 2, so that mapping all three inputs
    // gives five streams: the picture, two sound tracks and two subtitle tracks.
    QStringList args{"-i", base, "-i", ass, "-i", ass};
    args << QString("-map 0 -map 1 -map 2 -c copy").split(' ');
    // Stream specifier, title and language. The number counts within its own kind in the output,
    // so s:0 is the first subtitle track although it is the fourth stream of the file.
    const char* const names[][3] = {{"a:0", "English AC3", "eng"},
                                    {"a:1", "Deutsch AAC", "ger"},
                                    {"s:0", "English", "eng"},
                                    {"s:1", "Deutsch", "ger"}};
    // The first round adds -metadata:s:a:0 "title=English AC3" -metadata:s:a:0 "language=eng".
    // Each part is a list entry of its own, so the space in the title needs no quoting; splitting
    // one string at spaces, as for the map options, would tear it apart.
    for (const auto& n : names)
        args << QString("-metadata:s:%1").arg(n[0]) << QString("title=%1").arg(n[1])
             << QString("-metadata:s:%1").arg(n[0]) << QString("language=%1").arg(n[2]);
    return TestMedia::fixture("remuxed_from_mp4.mkv", args);
}

// Each stream's codec and title, as ffprobe reads them.
QStringList tracksOf(const QJsonObject& probe)
{
    // An entry looks like "ac3 English AC3". A track without a title keeps the space after its
    // codec ("h264 "), which does no harm as long as both sides of a comparison come from this
    // function.
    QStringList out;
    for (const QJsonValue& v : probe.value("streams").toArray()) {
        const QJsonObject s = v.toObject();
        out << s.value("codec_name").toString() + " " +
                   s.value("tags").toObject().value("title").toString();
    }
    return out;
}

// Converts `item` alone with the sequential driver: its output, empty when it failed.
QString convertAlone(ZqVideoConvertItem* item)
{
    QMultiConvertController driver;
    QSignalSpy finishedOne(&driver, &QMultiConvertController::emitConverterFinishedOne);
    QSignalSpy all(&driver, &QMultiConvertController::emitConverterFinishedAll);
    driver.startConvertList({item});
    // The spy is looked at before waiting because the final signal may already have come during
    // startConvertList; wait() counts only new emissions and would then sit out the whole timeout.
    const bool ended = !all.isEmpty() || all.wait(kDriverRunTimeoutMs);
    // Success needs exactly one report for the item, one end of the run and a true result. A
    // second report of either kind also gives the empty string, so callers notice duplicates as
    // failures.
    return ended && all.count() == 1 && finishedOne.count() == 1 && finishedOne[0][1].toBool()
               ? item->getOutputPath()
               : QString();
}

// QFile::copy does not overwrite, so a copy from an earlier run has to go first. Tests that
// truncate or delete their source work on such a copy, which keeps the shared fixture whole for
// the tests after them. A failed copy gives an empty path.
QString copyTo(const QString& from, const QString& name)
{
    const QString to = TestMedia::scratchDir("sources") + "/" + name;
    QFile::remove(to);
    return QFile::copy(from, to) ? to : QString();
}

} // namespace

// Qt Test runs init and cleanup around each test function and each data row. A test changes
// m_setting, which the engine reads through a static pointer, makes items from generated sources,
// runs a driver that is local to the function, and then checks signals, item states and the files
// written. Waiting is done with macros that keep the event loop turning, since the drivers report
// through it.
class TestDrivers : public QObject
{
    Q_OBJECT
    AttributeSetting m_setting;
    // Ends with a slash, so tests append a file name directly to get the path they expect.
    QString m_out;

    // Assigns the whole structure in place: the address that the engine holds stays valid, and
    // every field an earlier test changed goes back to its MP4 value.
    void useMp4() { m_setting = EngineItems::mp4Setting(); }
    // Sound alone into `format` (the muxer's name) with the extension `ext`.
    void useAudio(const QString& format, const QString& ext, int codec)
    {
        // Changes just the fields that differ for sound and leaves the rest as useMp4 set them.
        // Muxer and extension are separate because they need not match: an .m4a file is written by
        // the muxer called "ipod".
        m_setting.bOnlyAudio = true;
        m_setting.VCodecsId = -1;
        m_setting.fileFormat = format;
        m_setting.fileExtend = ext;
        m_setting.ACodecsId = codec;
    }

private slots:
    // Runs once, before the first test and before any data function, so the library is ready by
    // the time the first item is probed.
    void initTestCase()
    {
        wyc_global_init(1, 1);
        wyc_global_set_temp_dir(TestMedia::scratchDir("tmp").toUtf8().constData());
        // The pointer aims at the member itself, so later assignments to m_setting reach the
        // engine without setting it again.
        QSettingDlg::m_attributeSetting = &m_setting;
        // QSignalSpy keeps signal arguments as QVariants and queued connections copy them by type
        // name; both need the pointer type registered before the first spy or connection uses it.
        qRegisterMetaType<ZqVideoConvertItem*>("ZqVideoConvertItem*");
    }

    // Settings, output folder and the static list of output names all outlive a test, so each is
    // set afresh here. A test may therefore change them freely, as the ones that empty the
    // converter path do.
    void init()
    {
        useMp4();
        // currentTestFunction gives the function's name without the data row, so all rows of one
        // test use the same folder name.
        m_out = TestMedia::scratchDir(QString("out_%1").arg(QTest::currentTestFunction())) + "/";
        QConverterOperate::setConverterPath(m_out);
        ZqVideoConvertItem::clearOutputFileList();
    }

    // Runs after a failed check as well. The drivers are locals of the test functions, so they are
    // already destroyed when the items are cleared.
    void cleanup() { ZqVideoConvertManager::getConvertManagerObject(nullptr)->ClearItems(); }

    // Three items for two workers: the first two start together and the third waits until a worker
    // is free. One item is trimmed, one is converted whole and one loses its source, so a single
    // run covers success, failure and the order of the closing signals.
    void twoWorkersConvertTrimFailAndTag()
    {
        ZqVideoConvertItem* trimmed = probeItem(EngineFixtures::movieMkv());
        ZqVideoConvertItem* whole = probeItem(EngineFixtures::movieMp4());
        const QString doomedSource = copyTo(EngineFixtures::movieMp4(), "doomed.mp4");
        ZqVideoConvertItem* doomed = probeItem(doomedSource);
        QVERIFY(trimmed && whole && doomed);
        // Trim times are in microseconds: 1000000 to 3000000 is the range from 1 s to 3 s, which
        // gives the 2 s output checked below.
        trimmed->m_trimStart = 1000000;
        trimmed->m_trimEnd = 3000000;
        // The source goes away between import and conversion.
        QFile f(doomedSource);
        // This has to come after probeItem, which needs a readable file to make the item. The file
        // still exists afterwards but holds nine bytes of text, so the failure comes from the
        // conversion.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("not media");
        f.close();

        QMultiConvertController driver;
        QSignalSpy finishedOne(&driver, &QMultiConvertController::emitConverterFinishedOne);
        QSignalSpy all(&driver, &QMultiConvertController::emitConverterFinishedAll);
        QSignalSpy progress(&driver, &QMultiConvertController::emitOneProgress);
        QStringList order;
        connect(&driver, &QMultiConvertController::emitStopConverter, [&] { order << "stop"; });
        connect(&driver, &QMultiConvertController::emitSumProgress,
                [&](int p) { order << QString("sum%1").arg(p); });
        connect(&driver, &QMultiConvertController::emitConverterFinishedAll,
                [&] { order << "all"; });
        QHash<ZqVideoConvertItem*, QList<int>> states;
        // The state is read inside the handler, at the moment of the change; read after the run,
        // it would show just the last one.
        connect(&driver, &QMultiConvertController::emitConvertStateChanged,
                [&](ZqVideoConvertItem* i) { states[i] << int(i->getConvertState()); });

        // Which items had reported progress when the first item ended.
        QSet<ZqVideoConvertItem*> runningAtFirstEnd;
        QSet<ZqVideoConvertItem*> reported;
        connect(&driver, &QMultiConvertController::emitOneProgress,
                [&](ZqVideoConvertItem* i, int) { reported.insert(i); });
        connect(&driver, &QMultiConvertController::emitConverterFinishedOne,
                [&](ZqVideoConvertItem*, bool) {
                    // Takes the snapshot at the first end and leaves it alone once it holds
                    // something. If the items ran one after another, the second would have
                    // reported no progress by then, so finding both in the set shows that they
                    // overlapped.
                    if (runningAtFirstEnd.isEmpty())
                        runningAtFirstEnd = reported;
                });

        // The states are set before startConvertList returns, with no turn of the event loop in
        // between. Two items converting and one waiting is the limit of two workers made visible.
        driver.startConvertList({trimmed, whole, doomed});
        QCOMPARE(trimmed->getConvertState(), QCONVERT_CONVERTING);
        QCOMPARE(whole->getConvertState(), QCONVERT_CONVERTING);
        QCOMPARE(doomed->getConvertState(), QCONVERT_WAITING);
        QTRY_COMPARE_WITH_TIMEOUT(all.count(), 1, kDriverRunTimeoutMs);
        QVERIFY(!driver.isStoppedByUser());

        QCOMPARE(finishedOne.count(), 3);
        QVERIFY(runningAtFirstEnd.contains(trimmed) && runningAtFirstEnd.contains(whole));
        QHash<ZqVideoConvertItem*, bool> ok;
        for (const QList<QVariant>& args : finishedOne)
            ok.insert(args[0].value<ZqVideoConvertItem*>(), args[1].toBool());
        // The hash is keyed by item, so three reports that fill three entries mean one report for
        // each item and none repeated.
        QCOMPARE(ok.size(), 3);
        QVERIFY(ok[trimmed] && ok[whole] && !ok[doomed]);
        // The numbers are the states in the order passed: 2 waiting, 1 converting, then 4 done or
        // 5 failed. The doomed item also goes through converting, since its fault shows only once
        // the work has begun.
        QCOMPARE(states[trimmed], (QList<int>{2, 1, 4}));
        QCOMPARE(states[doomed], (QList<int>{2, 1, 5}));
        // Only the tail is compared, because the number of sum reports before it depends on
        // timing. The total reaches 100 after the stop signal and before the final one.
        QCOMPARE(order.mid(order.size() - 3), (QStringList{"stop", "sum100", "all"}));
        QVERIFY(!QFileInfo::exists(doomed->getOutputPath()));
        QVERIFY(!doomed->getOutputPath().isEmpty());

        // Percentages of one item rise and reach 100 only at its end.
        int lastTrimmed = -1;
        for (const QList<QVariant>& args : progress)
            if (args[0].value<ZqVideoConvertItem*>() == trimmed) {
                // Starting from -1 lets a first report of 0 pass. Equal values in a row are
                // allowed, a step back is not.
                QVERIFY(args[1].toInt() >= lastTrimmed);
                lastTrimmed = args[1].toInt();
            }
        QCOMPARE(lastTrimmed, 100);

        const QJsonObject t = probeJson(trimmed->getOutputPath());
        QCOMPARE(t.value("format").toObject().value("format_name").toString(),
                 QString("mov,mp4,m4a,3gp,3g2,mj2"));
        // Only the first two streams are compared, so a further one after picture and sound does
        // not matter.
        QCOMPARE(codecsOf(t).mid(0, 2), (QStringList{"h264", "aac"}));
        QVERIFY2(qAbs(durationOf(t) - 2.0) < 0.25, qPrintable(QString::number(durationOf(t))));
        // Chapters clipped to the range and moved to its start: Intro 0-0.5 s, Main 0.5-2 s.
        const QJsonArray chapters = t.value("chapters").toArray();
        // The trim starts at 1 s, so the end of Intro at 0.5 s here corresponds to 1.5 s in the
        // source, and Main is cut off at the 2 s where the output ends.
        QCOMPARE(chapters.size(), 2);
        QVERIFY(qAbs(chapters[0].toObject().value("end_time").toString().toDouble() - 0.5) < 0.05);
        QCOMPARE(chapters[1].toObject().value("tags").toObject().value("title").toString(),
                 QString("Main"));

        const QJsonObject w = probeJson(whole->getOutputPath());
        QVERIFY(qAbs(durationOf(w) - 4.0) < 0.25);
        const QJsonObject wv = w.value("streams").toArray()[0].toObject();
        QCOMPARE(wv.value("width").toInt(), 320);
        QCOMPARE(w.value("chapters").toArray().size(), 2);
        // The source's title went into the output through the tag library.
        QCOMPARE(w.value("format").toObject().value("tags").toObject().value("title").toString(),
                 QString("Movie"));
    }

    // The cover key is the start of the name under which mutagen lists the picture: ID3 appends
    // the picture's description after "APIC:", while MP4 uses the plain "covr".
    void audioOutputsCarryTagsAndCover_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("ext");
        QTest::addColumn<int>("codec");
        QTest::addColumn<QString>("coverKey");
        QTest::newRow("mp3 to mp3") << EngineFixtures::taggedMp3() << "mp3" << 0x15001 << "APIC:";
        QTest::newRow("m4a to m4a") << EngineFixtures::taggedM4a() << "m4a" << 0x15002 << "covr";
    }
    void audioOutputsCarryTagsAndCover()
    {
        QFETCH(QString, source);
        QFETCH(QString, ext);
        QFETCH(int, codec);
        QFETCH(QString, coverKey);
        useAudio(ext == "m4a" ? "ipod" : "mp3", ext, codec);
        ZqVideoConvertItem* item = probeItem(source);
        QVERIFY(item);
        // These two fields are edited after the probe and the others stay as read from the source,
        // so the output has to combine both. The umlaut shows whether text outside ASCII survives
        // the way into the tag and back.
        item->m_editConfig.m_audioTag.m_composer = "Composer Ü";
        item->m_editConfig.m_audioTag.m_date = "1999-01-01";
        const QString out = convertAlone(item);
        QVERIFY(out.endsWith("." + ext));
        const QJsonObject probe = probeJson(out);
        // Asks whether the codec is among the streams, not whether it is the only one, because
        // ffprobe lists a cover picture as a stream of its own.
        QVERIFY(codecsOf(probe).contains(ext == "mp3" ? "mp3" : "aac"));
        const QJsonObject tags = probe.value("format").toObject().value("tags").toObject();
        QCOMPARE(tags.value("title").toString(), QString("Song Title"));
        QCOMPARE(tags.value("artist").toString(), QString("The Artist"));
        QCOMPARE(tags.value("album").toString(), QString("An Album"));
        // Tags nobody edited come through too.
        QCOMPARE(tags.value("grouping").toString(), QString("The Group"));
        QCOMPARE(tags.value("disc").toString(), QString("2/3"));
        const QJsonObject mutagen = mutagenTags(out);
        QVERIFY2(!mutagen.isEmpty(), "mutagen read nothing");
        bool cover = false;
        bool composer = false;
        // mutagenTags gives a picture as its length, so the cover is checked by comparing that
        // number with the item's cover size. The composer is looked for under every key, since ID3
        // and MP4 name that tag differently.
        for (const QString& key : mutagen.keys()) {
            if (key.startsWith(coverKey))
                cover = mutagen.value(key).toArray().at(0).toInt() ==
                        int(item->m_editConfig.m_audioTag.m_coverSize);
            for (const QJsonValue& v : mutagen.value(key).toArray())
                composer = composer || v.toString() == QString("Composer Ü");
        }
        QVERIFY2(cover, qPrintable(QJsonDocument(mutagen).toJson()));
        QVERIFY(composer);
    }

    // A track's name is not the file's title: a Matroska file with named sound tracks and no
    // title converts without one (read back by ffprobe and mutagen), and a transcode keeps
    // the picture's language as it keeps the sound's.
    void trackNamesAreNotFileTags_data()
    {
        QTest::addColumn<QString>("ext");
        QTest::newRow("mp4") << "mp4";
        QTest::newRow("mp3") << "mp3";
    }
    void trackNamesAreNotFileTags()
    {
        QFETCH(QString, ext);
        const QString source = titledTracksMkv();
        QVERIFY(!source.isEmpty());
        // Makes sure of the premise: if the source itself had a title, a title in the output would
        // prove nothing.
        QVERIFY(!probeJson(source).value("format").toObject().value("tags").toObject().contains(
            "title"));
        if (ext == "mp3")
            useAudio("mp3", "mp3", 0x15001);
        ZqVideoConvertItem* item = probeItem(source);
        QVERIFY(item);
        const QString out = convertAlone(item);
        QVERIFY(out.endsWith("." + ext));

        const QJsonObject probe = probeJson(out);
        QStringList languages; // of each stream, in order
        for (const QJsonValue& st : probe.value("streams").toArray())
            languages << st.toObject().value("tags").toObject().value("language").toString();
        // Two entries mean one picture and one sound track: the English track was taken and the
        // German one left out. Only the MP4 row is held to this list.
        if (ext == "mp4")
            QCOMPARE(languages, QStringList({"eng", "eng"}));
        const QJsonObject tags = probe.value("format").toObject().value("tags").toObject();
        QVERIFY2(!tags.contains("title"), qPrintable(tags.value("title").toString()));
        const QJsonObject mutagen = mutagenTags(out);
        for (const char* key : {"TIT2", "\u00a9nam"})
            QVERIFY2(!mutagen.contains(QString::fromUtf8(key)),
                     qPrintable(QJsonDocument(mutagen).toJson()));
    }

    // A stop in the middle: nothing partial stays, each converting item is reported once,
    // waiting items not at all, and the run is marked as stopped.
    void stopMidRun()
    {
        // All three items read the same long file: two are converting when the stop comes and the
        // third is still waiting.
        const QString src = longSource();
        QList<ZqVideoConvertItem*> items;
        for (int i = 0; i < 3; ++i)
            items << probeItem(src);
        QVERIFY(!items.contains(nullptr));
        QMultiConvertController driver;
        QSignalSpy finishedOne(&driver, &QMultiConvertController::emitConverterFinishedOne);
        QSignalSpy progress(&driver, &QMultiConvertController::emitOneProgress);
        // Every state each item goes through, as it changes.
        QList<QPair<ZqVideoConvertItem*, int>> states;
        connect(&driver, &QMultiConvertController::emitConvertStateChanged, this,
                [&states](ZqVideoConvertItem* item) {
                    states << qMakePair(item, int(item->getConvertState()));
                });
        driver.startConvertList(items);
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                // QTRY evaluates the lambda again on each attempt, and it looks through all
                // reports so far. A report of 1 keeps it waiting and one of 2 to 49 ends the wait;
                // 100 does not qualify, so a run that jumped to its end would time out instead of
                // passing.
                for (const QList<QVariant>& a : progress)
                    if (a[1].toInt() >= 2 && a[1].toInt() < 50)
                        return true;
                return false;
            }(),
            kDriverRunTimeoutMs);
        driver.stopConvert();
        QVERIFY(driver.isStoppedByUser());
        // The waiting item is idle as soon as stopConvert returns, whereas the converting ones
        // report their end through the event loop, which is why the next line waits for them.
        QCOMPARE(items[2]->getConvertState(), QCONVERT_IDLE);
        QTRY_COMPARE_WITH_TIMEOUT(finishedOne.count(), 2, kDriverRunTimeoutMs);
        // Only a started item is ever reported, and the waiting one never started: no third
        // report can follow.
        for (const auto& change : states)
            QVERIFY(change.first != items[2] || change.second != QCONVERT_CONVERTING);
        QCOMPARE(finishedOne.count(), 2);
        for (const QList<QVariant>& a : finishedOne)
            QVERIFY(!a[1].toBool());
        // Together with the count of two, different items in the two reports mean that each
        // started item was reported once.
        QVERIFY(finishedOne[0][0] != finishedOne[1][0]);
        QVERIFY(!items[2]->m_bStoppedByUser); // it never started
        for (int i = 0; i < 2; ++i) {
            QVERIFY(items[i]->m_bStoppedByUser);
            QCOMPARE(items[i]->getConvertState(), QCONVERT_IDLE);
            // The output path stays set after the stop, so the next check looks for a real file
            // name and does not pass merely because the path is empty.
            QVERIFY(!items[i]->getOutputPath().isEmpty());
            QVERIFY(!QFileInfo::exists(items[i]->getOutputPath()));
        }
        // Looks at the whole folder, so a partial file under another name would be found too.
        QVERIFY(QDir(m_out).entryList(QDir::Files).isEmpty());
    }

    // One program of a transport stream, a source cut short, and a lossless copy that keeps
    // the source's own container.
    void programsTruncatedAndLossless()
    {
        ZqVideoConvertItem* sport = probeItem(EngineFixtures::threeProgramTs(), 1);
        // Cut at half its size, the Matroska file keeps its beginning, so it can still be probed
        // and made into an item although its later part is gone.
        const QString cut = EngineFixtures::truncatedCopy(
            EngineFixtures::movieMkv(), QFileInfo(EngineFixtures::movieMkv()).size() / 2,
            "cut.mkv");
        ZqVideoConvertItem* truncated = probeItem(cut);
        QVERIFY(sport && truncated);
        // The program's name becomes the item's display name, and the output is named after it:
        // "Sport" gives Sport.mp4 here and Sport.ts further down.
        QCOMPARE(sport->m_displayName, QString("Sport"));
        QMultiConvertController driver;
        QSignalSpy finishedOne(&driver, &QMultiConvertController::emitConverterFinishedOne);
        QSignalSpy all(&driver, &QMultiConvertController::emitConverterFinishedAll);
        driver.startConvertList({sport, truncated});
        QTRY_COMPARE_WITH_TIMEOUT(all.count(), 1, kDriverRunTimeoutMs);
        QCOMPARE(finishedOne.count(), 2);
        for (const QList<QVariant>& a : finishedOne) {
            auto* item = a[0].value<ZqVideoConvertItem*>();
            // Either outcome is a single report; a failure leaves nothing behind.
            QCOMPARE(QFileInfo::exists(item->getOutputPath()), a[1].toBool());
            QCOMPARE(item->getConvertState(), a[1].toBool() ? QCONVERT_DONE : QCONVERT_FAILED);
        }
        // The cut file may end either way, so one success is all that can be asked of the pair;
        // the checks after this read the output of the Sport program itself.
        QVERIFY(finishedOne[0][1].toBool() || finishedOne[1][1].toBool());
        const QJsonObject s = probeJson(sport->getOutputPath());
        QCOMPARE(sport->getOutputPath(), m_out + "Sport.mp4");
        QVERIFY(qAbs(durationOf(s) - 2.0) < 0.3);
        QVERIFY(codecsOf(s).contains("h264"));

        // The settings are shared with the engine, so they change only after the first driver has
        // ended its run. The copies below use drivers of their own.
        m_setting.bLossless = true;
        m_setting.fileFormat = "Original";
        ZqVideoConvertItem* copy = probeItem(EngineFixtures::movieMkv());
        QVERIFY(copy);
        QCOMPARE(copy->getOutExtentName(), QString("mkv"));
        QMultiConvertController lossless;
        QSignalSpy done(&lossless, &QMultiConvertController::emitConverterFinishedOne);
        lossless.startConvertList({copy});
        QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, kDriverRunTimeoutMs);
        QVERIFY(done[0][1].toBool());
        QVERIFY(copy->getOutputPath().endsWith(".mkv"));
        const QJsonObject c = probeJson(copy->getOutputPath());
        QCOMPARE(c.value("format").toObject().value("format_name").toString(),
                 QString("matroska,webm"));
        // Stream copy: the source's codecs, both audio tracks and the subtitle kept.
        QCOMPARE(codecsOf(c).mid(0, 4), (QStringList{"h264", "aac", "aac", "subrip"}));

        // A program of a transport stream keeps MPEG-TS, and its name says so.
        ZqVideoConvertItem* program = probeItem(EngineFixtures::threeProgramTs(), 1);
        QVERIFY(program);
        QCOMPARE(program->getOutExtentName(), QString("ts"));
        QMultiConvertController programCopy;
        QSignalSpy programDone(&programCopy, &QMultiConvertController::emitConverterFinishedOne);
        programCopy.startConvertList({program});
        QTRY_COMPARE_WITH_TIMEOUT(programDone.count(), 1, kDriverRunTimeoutMs);
        QVERIFY(programDone[0][1].toBool());
        QCOMPARE(program->getOutputPath(), m_out + "Sport.ts");
        QCOMPARE(probeJson(program->getOutputPath())
                     .value("format")
                     .toObject()
                     .value("format_name")
                     .toString(),
                 QString("mpegts"));
    }

    // High-Speed "Original" writes each source's own container, whatever tags it carries,
    // with all of its tracks: as `ffmpeg -i <source> -c copy <same extension>` does.
    void originalKeepsEachSourcesContainer_data()
    {
        // Qt Test calls this once, before the first row runs, so the clips for all rows are made
        // up front. A clip that could not be made leaves an empty path, and only its own row
        // fails.
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("extension");
        const QStringList h264{"-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac"};
        QTest::newRow("mkv remuxed from mp4") << remuxedMkv() << "mkv";
        QTest::newRow("webm tagged isom")
            << clipIn("tagged_isom.webm",
                      kMp4BrandTags + QStringList{"-c:v", "libvpx", "-c:a", "libvorbis"})
            << "webm";
        QTest::newRow("flv tagged isom")
            << clipIn("tagged_isom.flv", kMp4BrandTags + QStringList{"-c:v", "flv1", "-c:a", "mp3"})
            << "flv";
        QTest::newRow("mp4") << clipIn("kind.mp4", h264) << "mp4";
        QTest::newRow("mov") << clipIn("kind.mov", h264) << "mov";
        QTest::newRow("3gp") << clipIn("kind.3gp", h264) << "3gp";
        // The `false` leaves the picture out, so the file holds sound alone; the still pictures
        // further down switch off the sound instead and take a single frame.
        QTest::newRow("m4a") << clipIn("kind.m4a", {"-c:a", "aac"}, false) << "m4a";
        QTest::newRow("ts") << clipIn("kind.ts", h264) << "ts";
        QTest::newRow("avi") << clipIn("kind.avi", {"-c:v", "mpeg4", "-c:a", "mp3"}) << "avi";
        QTest::newRow("mpg") << clipIn("kind.mpg", {"-c:v", "mpeg2video", "-c:a", "mp2"}) << "mpg";
        QTest::newRow("wmv") << clipIn("kind.wmv", {"-c:v", "wmv2", "-c:a", "wmav2"}) << "wmv";
        QTest::newRow("mp3") << clipIn("kind.mp3", {"-c:a", "libmp3lame"}, false) << "mp3";
        QTest::newRow("flac") << clipIn("kind.flac", {}, false) << "flac";
        // Ogg, under the Ogg row's own extension.
        QTest::newRow("opus") << clipIn("kind.opus", {"-c:a", "libopus"}, false) << "ogg";
        QTest::newRow("wav") << clipIn("kind.wav", {}, false) << "wav";
        // A still picture is copied as the same picture.
        QTest::newRow("jpg") << clipIn("kind.jpg", {"-frames:v", "1"}, true, false) << "jpg";
        QTest::newRow("png") << clipIn("kind.png", {"-frames:v", "1"}, true, false) << "png";
    }
    void originalKeepsEachSourcesContainer()
    {
        QFETCH(QString, source);
        QFETCH(QString, extension);
        QVERIFY(!source.isEmpty());
        m_setting.bLossless = true;
        m_setting.fileFormat = "Original";
        ZqVideoConvertItem* item = probeItem(source);
        QVERIFY(item);
        // The extension is known from the item and the settings before anything is converted, and
        // the name of the finished file must agree with it.
        QCOMPARE(item->getOutExtentName(), extension);
        const QString out = convertAlone(item);
        QVERIFY2(!out.isEmpty(), qPrintable(item->m_failReason));
        QCOMPARE(QFileInfo(out).suffix(), extension);
        const QJsonObject in = probeJson(source), got = probeJson(out);
        // ffprobe gives mp4, mov, 3gp and m4a one and the same format name, so this cannot tell
        // those four apart; the brand check at the end does so for mov and 3gp.
        QCOMPARE(got.value("format").toObject().value("format_name").toString(),
                 in.value("format").toObject().value("format_name").toString());
        // Every track, each with its name (the ASS subtitles and the two named sound tracks of
        // the remuxed Matroska file among them).
        QStringList tracks = tracksOf(got), expected = tracksOf(in);
        // FLV lists its streams in the order their first packets come.
        if (extension == "flv") {
            // Sorting both lists drops the order but keeps duplicates, so a missing or doubled
            // track still shows.
            tracks.sort();
            expected.sort();
        }
        QCOMPARE(tracks, expected);
        // A picture is the same picture, byte for byte.
        if (extension == "jpg" || extension == "png") {
            QFile a(source), b(out);
            QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
            QVERIFY(a.readAll() == b.readAll());
        }
        // The MP4 family's own kinds are its brands.
        const QString brand =
            in.value("format").toObject().value("tags").toObject().value("major_brand").toString();
        // Three characters are enough for the kind: a brand such as "3gp4" is cut to "3gp", so a
        // different release digit after it does not fail the row.
        if (extension == "mov" || extension == "3gp")
            QCOMPARE(got.value("format")
                         .toObject()
                         .value("tags")
                         .toObject()
                         .value("major_brand")
                         .toString()
                         .left(3),
                     brand.left(3));
    }

    // A picture wider or taller than the encoder takes is refused with its limit named, as
    // ffmpeg refuses it ("invalid width x height"), never with a bare library error.
    void pictureLargerThanTheEncoderTakes_data()
    {
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("reason");
        // 17000 exceeds the limit of 16384 by 616 while the other side, 2000, stays well below it,
        // so each row can be refused for one side only and the message has to name the right one.
        QTest::newRow("wide") << "17000x2000"
                              << "the picture is 17000 pixels wide; H.264 takes at most 16384";
        QTest::newRow("tall") << "2000x17000"
                              << "the picture is 17000 pixels tall; H.264 takes at most 16384";
    }
    void pictureLargerThanTheEncoderTakes()
    {
        QFETCH(QString, size);
        QFETCH(QString, reason);
        // The size is part of the file name, so the two rows do not share a fixture. JPEG allows
        // sides of up to 65535 pixels, so the source itself is valid.
        const QString source =
            TestMedia::fixture("huge_" + size + ".jpg",
                               {"-f", "lavfi", "-i", "color=c=red:size=" + size, "-frames:v", "1"});
        ZqVideoConvertItem* item = probeItem(source);
        QVERIFY(item);
        QVERIFY(convertAlone(item).isEmpty());
        // Looks for the text within the reason, so words around it are allowed.
        QVERIFY2(item->m_failReason.contains(reason), qPrintable(item->m_failReason));
    }

    // An FLV cut short before its sound began declares a sound track that holds nothing:
    // its pictures are converted and copied as ffmpeg does, and the item says it had no sound.
    void soundDeclaredButMissing_data()
    {
        QTest::addColumn<bool>("lossless");
        QTest::newRow("mp4") << false;
        QTest::newRow("copy") << true;
    }
    void soundDeclaredButMissing()
    {
        QFETCH(bool, lossless);
        const QString cut = TestMedia::soundCutOff();
        QVERIFY(!cut.isEmpty());
        // These two lines check the source before the engine sees it: a sound track without a
        // single packet, and more than 25 picture packets to convert.
        QCOMPARE(TestMedia::packetHashes(cut, "a").size(), 0);
        QVERIFY(TestMedia::packetHashes(cut, "v").size() > 25);
        m_setting.bLossless = lossless;
        m_setting.fileFormat = lossless ? "Original" : "mp4";
        ZqVideoConvertItem* item = probeItem(cut);
        // The probe goes by the declared track and says that there is sound. That it holds nothing
        // comes out only during the conversion, which then leaves a notice on an item that
        // succeeded.
        QVERIFY(item && item->m_bHasAudio);
        const QString out = convertAlone(item);
        QVERIFY2(!out.isEmpty(), qPrintable(item->m_failReason));
        QVERIFY2(item->m_convertNotice.contains("no sound"), qPrintable(item->m_convertNotice));
        QCOMPARE(QFileInfo(out).suffix(), QString(lossless ? "flv" : "mp4"));
        // What ffmpeg makes of the same file: the pictures that decode, no sound in an MP4,
        // an empty sound track declared in a copied FLV.
        const QString reference =
            TestMedia::scratchDir("ffmpeg") + "/cut." + QFileInfo(out).suffix();
        // ffmpeg chooses the container from the extension of the reference file, which follows the
        // engine's output. -y replaces a reference left by an earlier run.
        QStringList args{"-v", "error", "-y", "-i", cut};
        if (lossless)
            args << "-c"
                 << "copy";
        QCOMPARE(TestMedia::run("ffmpeg", args << reference).exitCode, 0);
        QCOMPARE(codecsOf(probeJson(out)), codecsOf(probeJson(reference)));
        QCOMPARE(TestMedia::packetHashes(out, "a").size(), 0);
        // Counts are compared, not hashes: in the MP4 row both sides encode the pictures anew, and
        // two encoders need not produce the same bytes.
        QCOMPARE(TestMedia::packetHashes(out, "v").size(),
                 TestMedia::packetHashes(reference, "v").size());
        // The next run of the item starts without the notice.
        item->setConvertState(QCONVERT_WAITING);
        QVERIFY(item->m_convertNotice.isEmpty());
    }

    // A copy names at its end what the container cannot keep: a phone's timed-metadata track
    // (here a timecode track renamed "mebx") is left out of the MOV it writes, and the item
    // says so, as it says that a sound track held nothing.
    void originalNamesWhatItLeavesOut()
    {
        // The -timecode option makes ffmpeg add a timecode track to the MOV as a third stream
        // after picture and sound.
        QFile f(clipIn("timecoded.mov", {"-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac",
                                         "-timecode", "01:00:00:00"}));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QByteArray bytes = f.readAll();
        int renamed = 0;
        // In a sample description box the type "stsd" is followed by four bytes of version and
        // flags, four of entry count and four of entry size, so the codec code of the first entry
        // sits 16 bytes after the start of "stsd". The new code is as long as the old one, so no
        // box size or offset changes. The search ends when indexOf returns -1.
        for (int at = 0; (at = bytes.indexOf("stsd", at + 1)) > 0;)
            if (bytes.mid(at + 16, 4) == "tmcd" && ++renamed)
                bytes.replace(at + 16, 4, "mebx");
        // Exactly one track may match; "tmcd" also occurs elsewhere in such a file, and those
        // places are left alone.
        QCOMPARE(renamed, 1);
        const QString src =
            TestMedia::placeFile(TestMedia::scratchDir("sources") + "/phone.mov", bytes);
        m_setting.bLossless = true;
        m_setting.fileFormat = "Original";
        ZqVideoConvertItem* item = probeItem(src);
        QVERIFY(item);
        const QString out = convertAlone(item);
        QVERIFY2(!out.isEmpty(), qPrintable(item->m_failReason));
        QCOMPARE(QFileInfo(out).suffix(), QString("mov"));
        // The number counts streams from 1: h264 is 1, aac is 2 and the data track is 3. The
        // conversion still succeeds, so the notice is separate from the fail reason.
        QCOMPARE(item->m_convertNotice,
                 QString("left out: data track 3 (mebx) (mov cannot hold it)"));
        QCOMPARE(codecsOf(probeJson(out)), (QStringList{"h264", "aac"}));
    }

    void emptyListStartsNothing()
    {
        QMultiConvertController driver;
        QSignalSpy start(&driver, &QMultiConvertController::emitStartConverter);
        driver.startConvertList({});
        // Checked directly after the call, without a turn of the event loop, so this covers a
        // start signal sent from within startConvertList.
        QCOMPARE(start.count(), 0);
    }

    void sequentialRunWithAFailure()
    {
        const QString bad = copyTo(EngineFixtures::movieMp4(), "second.mp4");
        QList<ZqVideoConvertItem*> items{probeItem(EngineFixtures::movieMkv()), probeItem(bad),
                                         probeItem(EngineFixtures::movieMp4())};
        QVERIFY(!items.contains(nullptr));
        // The items are made first, as an empty file could not be probed. The file stays in place
        // with no content, so the failure comes when the converter opens it.
        QFile::resize(bad, 0);
        QNewConvertObject driver;
        QHash<ZqVideoConvertItem*, QList<int>> states;
        connect(&driver, &QNewConvertObject::emitConvertStateChanged,
                [&](ZqVideoConvertItem* i) { states[i] << int(i->getConvertState()); });
        QStringList order;
        connect(&driver, &QNewConvertObject::emitConvertedFinished,
                [&](bool ok) { order << (ok ? "ok" : "no"); });
        connect(&driver, &QNewConvertObject::emitStopConverter, [&] { order << "stop"; });
        connect(&driver, &QNewConvertObject::emitConvertTotalFinished, [&] { order << "total"; });
        QSignalSpy total(&driver, &QNewConvertObject::emitConvertTotalPro);
        driver.AddConvertItem(items);
        driver.OnStartToConvert();
        QTRY_VERIFY_WITH_TIMEOUT(order.contains("total"), kDriverRunTimeoutMs);
        // Three items but two "ok" and no "no": the failed item sends no emitConvertedFinished at
        // all, and its failure is seen in its state and its reason. Code that counts these signals
        // must not expect one for each item.
        QCOMPARE(order, (QStringList{"ok", "ok", "stop", "total"}));
        // The state signal for done (4) comes twice for an item that succeeds, while failed (5)
        // comes once. Handlers must cope with the same state arriving again.
        QCOMPARE(states[items[0]], (QList<int>{2, 1, 4, 4}));
        QCOMPARE(states[items[1]], (QList<int>{2, 1, 5}));
        // The library's own words for the empty source, for its row.
        QVERIFY2(items[1]->m_failReason.startsWith("open"), qPrintable(items[1]->m_failReason));
        QVERIFY(items[0]->m_failReason.isEmpty());
        QCOMPARE(states[items[2]], (QList<int>{2, 1, 4, 4}));
        // The first number counts the items converted, the second all items of the run, so the
        // difference of one is the failure.
        QCOMPARE(driver.getConvertConut(), 2);
        QCOMPARE(driver.getTotalConut(), 3);
        for (const QList<QVariant>& a : total)
            QVERIFY(a[0].toFloat() <= 100.0f);
        QVERIFY(QFileInfo::exists(items[2]->getOutputPath()));
        QVERIFY(!driver.isStoppedByUser());
    }

    void mergeThreeSources()
    {
        QList<ZqVideoConvertItem*> items;
        for (int i = 0; i < 3; ++i)
            items << probeItem(EngineFixtures::movieMp4());
        QVERIFY(!items.contains(nullptr));
        // The merger writes to one path set on the driver before the start, not to an output path
        // for each item.
        const QString merged = m_out + "merged.mp4";
        QNewConvertObject driver;
        QStringList order;
        QList<qint64> sizes;
        // Sent once for each source, not once for the merge. The size of the shared file is taken
        // inside the handler, at the moment the source ends, with -1 when there is no file yet.
        connect(&driver, &QNewConvertObject::emitMergerFinished, [&](bool ok) {
            order << (ok ? "merged" : "failed");
            sizes << (QFileInfo::exists(merged) ? QFileInfo(merged).size() : -1);
        });
        bool decodedBeforeTotal = false;
        // Decodes the whole file without writing anything; a clean exit and an empty error output
        // mean that it is complete. Handlers run in the order they were connected, so this one
        // ends before the handler below adds "total", and the flag is set by the time the wait
        // sees that word.
        connect(&driver, &QNewConvertObject::emitMergerTotalFinished, [&] {
            // The merger has finished: only now is the file whole.
            const TestMedia::RunResult r =
                TestMedia::run("ffmpeg", {"-v", "error", "-i", merged, "-f", "null", "-"});
            decodedBeforeTotal = r.exitCode == 0 && r.err.trimmed().isEmpty();
        });
        connect(&driver, &QNewConvertObject::emitStopConverter, [&] { order << "stop"; });
        connect(&driver, &QNewConvertObject::emitMergerTotalFinished, [&] { order << "total"; });
        QSignalSpy one(&driver, &QNewConvertObject::emitConvertOnePro);
        driver.setMergerOptputPath(merged);
        driver.AddConvertItem(items);
        driver.OnStartToMerger();
        // Also ends on "failed", so that a broken merge is shown at once by the comparison below
        // and not after the full timeout.
        QTRY_VERIFY_WITH_TIMEOUT(order.contains("total") || order.contains("failed"),
                                 kDriverRunTimeoutMs);
        QCOMPARE(order, (QStringList{"merged", "merged", "merged", "stop", "total"}));
        // Each source lands in the one file as it is written (buffered, so it grows in
        // steps); the file is whole, and larger, only once the merger has finished.
        QCOMPARE(sizes.size(), 3);
        const QString grown = QString("%1 %2 %3 %4")
                                  .arg(sizes[0])
                                  .arg(sizes[1])
                                  .arg(sizes[2])
                                  .arg(QFileInfo(merged).size());
        // Equal sizes are allowed between sources, since buffered data may not have reached the
        // file yet. The last step must be a real increase: finishing the merger still writes
        // something.
        QVERIFY2(sizes[0] > 0 && sizes[0] <= sizes[1] && sizes[1] <= sizes[2] &&
                     sizes[2] < QFileInfo(merged).size(),
                 qPrintable(grown));
        QVERIFY(decodedBeforeTotal);
        for (const QList<QVariant>& a : one)
            QVERIFY(a[0].toFloat() <= 100.0f);
        const QJsonObject probe = probeJson(merged);
        // Three sources of 4 s each give 12 s.
        QVERIFY2(qAbs(durationOf(probe) - 12.0) < 0.5,
                 qPrintable(QString::number(durationOf(probe))));
        QCOMPARE(codecsOf(probe).mid(0, 2), (QStringList{"h264", "aac"}));
        for (ZqVideoConvertItem* i : items)
            QCOMPARE(i->getConvertState(), QCONVERT_DONE);
    }

    // An encoded merge has every kind of stream any of its items has, whichever item comes
    // first, and none that no item has; each item's part lasts as long as the item.
    void encodedMergeHasEveryKindOfItsItems_data()
    {
        QTest::addColumn<QStringList>("kinds"); // per item: "sound", "pictures" or "both"
        QTest::addColumn<QStringList>("codecs");
        QTest::newRow("sound, then both")
            << QStringList{"sound", "both"} << QStringList{"h264", "aac"};
        QTest::newRow("pictures, then both")
            << QStringList{"pictures", "both"} << QStringList{"h264", "aac"};
        QTest::newRow("pictures only")
            << QStringList{"pictures", "pictures"} << QStringList{"h264"};
    }

    void encodedMergeHasEveryKindOfItsItems()
    {
        QFETCH(QStringList, kinds);
        QFETCH(QStringList, codecs);
        const QString both = TestMedia::videoWithAudio("mp4", 2);
        QList<ZqVideoConvertItem*> items;
        // The item with pictures alone is made from the clip that has both by dropping the sound
        // and copying the pictures, so all kinds last the same 2 s and the expected length is 2 s
        // times the number of items.
        for (const QString& kind : kinds)
            items << probeItem(
                kind == "both" ? both
                : kind == "sound"
                    ? TestMedia::audioOnly("m4a", 2)
                    : TestMedia::fixture("pictures_2s.mp4", {"-i", both, "-an", "-c", "copy"}));
        QVERIFY(!items.contains(nullptr));
        const QString merged = m_out + "every_kind.mp4";
        // The rows share one folder name and this file name, so a merge left by an earlier row
        // must not pass for this one's.
        QFile::remove(merged);
        QNewConvertObject driver;
        QStringList ends; // each item's end, then the merge's
        connect(&driver, &QNewConvertObject::emitMergerFinished,
                [&](bool ok) { ends << (ok ? "merged" : "failed"); });
        connect(&driver, &QNewConvertObject::emitMergerTotalFinished, [&] { ends << "total"; });
        driver.setMergerOptputPath(merged);
        driver.AddConvertItem(items);
        driver.OnStartToMerger();
        QTRY_VERIFY_WITH_TIMEOUT(ends.contains("total") || ends.contains("failed"),
                                 kDriverRunTimeoutMs);
        QVERIFY2(!ends.contains("failed"), qPrintable(ends.join(' ')));
        for (ZqVideoConvertItem* i : items)
            QCOMPARE(i->getConvertState(), QCONVERT_DONE);
        const QJsonObject probe = probeJson(merged);
        // The whole list is compared, so the row with pictures only also fails if a silent sound
        // track was added.
        QCOMPARE(codecsOf(probe), codecs);
        QVERIFY2(qAbs(durationOf(probe) - 2.0 * kinds.size()) < 0.2,
                 qPrintable(QString::number(durationOf(probe))));
        // Each stream has to span all items: with two items, more than 3.8 s. In the row "sound,
        // then both", pictures that merely covered the second item would last 2 s and fail, so the
        // part without pictures has to be filled.
        for (const QJsonValue& v : probe.value("streams").toArray())
            QVERIFY2(v.toObject().value("duration").toString().toDouble() >
                         2.0 * kinds.size() - 0.2,
                     qPrintable(v.toObject().value("codec_name").toString()));
    }

    void mergeWhoseFirstSourceCannotBeAdded()
    {
        const QString bad = copyTo(EngineFixtures::movieMp4(), "gone.mp4");
        QList<ZqVideoConvertItem*> items{probeItem(bad), probeItem(EngineFixtures::movieMp4())};
        QVERIFY(!items.contains(nullptr));
        // Removed after the probe, so the item exists and the merger is the first to find the file
        // missing.
        QFile::remove(bad);
        const QString merged = m_out + "merged.mp4";
        QNewConvertObject driver;
        QSignalSpy finished(&driver, &QNewConvertObject::emitMergerFinished);
        driver.setMergerOptputPath(merged);
        driver.AddConvertItem(items);
        driver.OnStartToMerger();
        // One source that cannot be added ends the whole merge: a single false report, no file,
        // and every item back at idle, not marked as failed. The second source is intact but is
        // not merged on its own.
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kDriverRunTimeoutMs);
        QVERIFY(!finished[0][0].toBool());
        QVERIFY(!QFileInfo::exists(merged));
        for (ZqVideoConvertItem* i : items)
            QCOMPARE(i->getConvertState(), QCONVERT_IDLE);
    }

    // A source's "finished" still queued when the user stops: the merge ends as stopped
    // and its file goes.
    void lateFinishedAfterStopEndsTheMergeAsStopped()
    {
        // A short source and then a long one: once the first has finished, the second is still
        // being converted when the stop comes.
        QList<ZqVideoConvertItem*> items{probeItem(EngineFixtures::movieMp4()),
                                         probeItem(longSource())};
        QVERIFY(!items.contains(nullptr));
        const QString merged = m_out + "merged.mp4";
        QNewConvertObject driver;
        QSignalSpy finished(&driver, &QNewConvertObject::emitMergerFinished);
        QSignalSpy total(&driver, &QNewConvertObject::emitMergerTotalFinished);
        driver.setMergerOptputPath(merged);
        driver.AddConvertItem(items);
        driver.OnStartToMerger();
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kDriverRunTimeoutMs);
        QVERIFY(finished[0][0].toBool());
        // The second source's report is queued before the stop is handled.
        QVERIFY(QMetaObject::invokeMethod(&driver, "UpdataConvertPro", Qt::QueuedConnection,
                                          Q_ARG(unsigned int, 100u),
                                          Q_ARG(convertState, CONVERT_STATE_FINISHED)));
        // The call queued above has not run yet, as the event loop has not turned since. The stop
        // is therefore handled first, and the queued "finished" reaches a driver that is already
        // stopping.
        driver.OnStopConvert();
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, 20000);
        // Delivers whatever is still queued, so that a third report would be counted by the next
        // line.
        QCoreApplication::processEvents();
        QCOMPARE(finished.count(), 2);
        QVERIFY(!finished[1][0].toBool());
        QCOMPARE(total.count(), 0);
        QVERIFY(!QFileInfo::exists(merged));
        QCOMPARE(items[1]->getConvertState(), QCONVERT_IDLE);
    }

    // Items that cannot start fail one after another on later turns of the event loop,
    // never one inside the start of the other.
    void sequentialFailedStartsAreQueued()
    {
        QList<ZqVideoConvertItem*> items;
        for (int i = 0; i < 3; ++i)
            items << probeItem(EngineFixtures::movieMp4());
        QVERIFY(!items.contains(nullptr));
        // init sets the path again before the next test, so nothing has to be restored here.
        QConverterOperate::setConverterPath(QString()); // no output folder: nothing can start
        QNewConvertObject driver;
        QStringList order;
        connect(&driver, &QNewConvertObject::emitConvertedFinished,
                [&](bool ok) { order << (ok ? "ok" : "no"); });
        connect(&driver, &QNewConvertObject::emitConvertTotalFinished, [&] { order << "total"; });
        // With an empty folder an output path could shrink to a bare file name, which would land
        // in the process's current folder. The listing taken here is compared again at the end.
        const QStringList cwdBefore = QDir::current().entryList(QDir::Files | QDir::Hidden);
        driver.AddConvertItem(items);
        driver.OnStartToConvert();
        // Directly after the start the first item has failed, the second is untouched and no
        // signal has been sent. Had the driver started the next item from within the failure, all
        // three would have failed by now.
        QCOMPARE(items[0]->getConvertState(), QCONVERT_FAILED);
        QCOMPARE(items[1]->getConvertState(), QCONVERT_WAITING);
        QVERIFY(order.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(order.contains("total"), kDriverRunTimeoutMs);
        for (ZqVideoConvertItem* i : items) {
            QCOMPARE(i->getConvertState(), QCONVERT_FAILED);
            QVERIFY(i->getOutputPath().isEmpty() || !QFileInfo::exists(i->getOutputPath()));
        }
        // Nothing was written into the process's current folder either.
        QCOMPARE(QDir::current().entryList(QDir::Files | QDir::Hidden), cwdBefore);
    }

    // Row progress: a stop while preparing shows 0, and the preparing count starts over
    // with each item.
    void rowProgressOnStopAndPerItem()
    {
        ZqVideoConvertItem* first = probeItem(EngineFixtures::movieMp4());
        ZqVideoConvertItem* second = probeItem(EngineFixtures::movieMp4());
        QVERIFY(first && second);
        QConverterOperate::setConverterPath(QString()); // the converter never starts
        // The worker is driven by hand: the test calls setConvertProgress and the timer's handler
        // itself, and with no converter started no real report mixes in. The spy's second argument
        // is the percentage shown.
        QMultiConvertItem worker;
        QSignalSpy shown(&worker, &QMultiConvertItem::emitProgress);
        // Five ticks from zero have to show exactly 5. The function is called twice, so a count
        // carried over from the first time would show a higher number the second time.
        auto prepare = [&](ZqVideoConvertItem* item) {
            worker.startConvertItem(item);
            worker.setConvertProgress(0, CONVERT_STATE_PREPARING);
            for (int i = 0; i < 5; ++i)
                worker.analySisProTimer(); // the preparing timer's ticks
            QCOMPARE(shown.last()[1].toInt(), 5);
        };
        prepare(first);
        // The state decides, not the number: 100 together with stopped shows 0, while the same 100
        // together with finished shows 100 below.
        worker.setConvertProgress(100, CONVERT_STATE_STOPPED);
        QCOMPARE(shown.last()[1].toInt(), 0);

        prepare(first);
        worker.setConvertProgress(100, CONVERT_STATE_FINISHED);
        QCOMPARE(shown.last()[1].toInt(), 100);
        // The worker is used again for another item right after one that ended at 100; the next
        // report has to show the new item's own 50.
        worker.startConvertItem(second);
        worker.setConvertProgress(50, CONVERT_STATE_PROGRESS);
        QCOMPARE(shown.last()[1].toInt(), 50);
    }

    void stopMergeAfterFirstSource()
    {
        // One short and two long sources, so that the stop finds one item done, one converting and
        // one not yet begun.
        QList<ZqVideoConvertItem*> items{probeItem(EngineFixtures::movieMp4()),
                                         probeItem(longSource()), probeItem(longSource())};
        QVERIFY(!items.contains(nullptr));
        const QString merged = m_out + "merged.mp4";
        QNewConvertObject driver;
        QSignalSpy finished(&driver, &QNewConvertObject::emitMergerFinished);
        QSignalSpy total(&driver, &QNewConvertObject::emitMergerTotalFinished);
        QSignalSpy one(&driver, &QNewConvertObject::emitConvertOnePro);
        driver.setMergerOptputPath(merged);
        driver.AddConvertItem(items);
        driver.OnStartToMerger();
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kDriverRunTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(one.count() > 0 && one.last()[0].toFloat() > 0,
                                 kDriverRunTimeoutMs);
        driver.OnStopConvert();
        QVERIFY(driver.isStoppedByUser());
        // A source that was already merged keeps its done state although the stop deletes the
        // merged file; the converting and the waiting item both go back to idle before
        // OnStopConvert returns.
        QCOMPARE(items[0]->getConvertState(), QCONVERT_DONE);
        QCOMPARE(items[1]->getConvertState(), QCONVERT_IDLE);
        QCOMPARE(items[2]->getConvertState(), QCONVERT_IDLE);
        // The merge's own end comes later, through the event loop, as one more report with false,
        // and the total signal is not sent at all.
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, 20000);
        QVERIFY(!finished[1][0].toBool());
        QVERIFY(!QFileInfo::exists(merged));
        QCOMPARE(total.count(), 0);
    }
};

// Supplies a main with a QCoreApplication, which gives the queued signals and timed waits an event
// loop without needing a display. The moc include that follows is required because the Q_OBJECT
// class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestDrivers)
#include "tst_drivers.moc"
