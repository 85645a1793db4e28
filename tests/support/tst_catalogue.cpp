/*
 * Checks how QPlistRead turns a catalogue of output formats into category lists, codec names and
 * the choices offered for one format. A small JSON catalogue is converted to a property list by
 * Python, read ahead and then taken by the shared reader that most tests query. initTestCase must
 * make the first getPlistRead call of the process, because that reader keeps its first catalogue
 * for good. Tests that need another file or a fresh read construct a QPlistRead of their own,
 * which leaves the shared reader alone. The expected values follow from the catalogue text, so
 * changing an entry there can change the results of several tests.
 */
#include "QPlistRead.h"
#include "TestMedia.h"

#include <QFile>
#include <QtTest>

using Strings = std::vector<std::string>;

namespace
{
// A small catalogue, written by Python's plistlib from this JSON.
const char kCatalogue[] = R"({
 "Categories": ["General Video", "Audio", "Empty"],
 "Codecs": {"H264": "H.264", "MPG ": "MPEG-1", "AAC ": "AAC Audio"},
 "Empty": [],
 "General Video": [
  {"baseinfo": {"title": "MP4", "id": "4000", "ext": "mp4", "icon": "mp4.png", "auto": "1"},
   "videoencoders": {"supports": "H264, H265,VP9", "default": " H264 ",
                     "filter": "H264:AAC, MP3|H265:AAC"},
   "resolution": {"default": "1280*720"},
   "videoparams": [
    {"fourcc": "H264", "resolution": "1920*1080",
     "framerate": {"default": "25", "supports": "0,24,25"},
     "videobitrate": {"default": "2000", "low": "1000", "high": "4000", "supports": "0, 1000 ,,2000"}},
    {"fourcc": "H264", "resolution": "1280*720",
     "framerate": {"default": "30", "supports": "30"},
     "videobitrate": {"default": "1500", "supports": "1500"}},
    {"fourcc": " H265", "resolution": "3840*2160",
     "framerate": {"default": "60", "supports": "60"},
     "videobitrate": {"default": "8000", "supports": "8000"}}],
   "audioencoders": {"supports": "AAC,MP3,AC3", "default": "AAC"},
   "channels": {"default": "2"},
   "audioparams": [
    {"fourcc": "AAC", "channel": "2",
     "samplerate": {"default": "44100", "supports": "44100,48000"},
     "audiobitrate": {"default": "128", "low": "", "high": "320", "supports": "0,128,320"}},
    {"fourcc": "AAC", "channel": "6",
     "samplerate": {"default": "48000", "supports": "48000"},
     "audiobitrate": {"default": "384", "supports": "384"}},
    {"fourcc": "MP3", "channel": "2",
     "samplerate": {"default": "44100", "supports": "44100"},
     "audiobitrate": {"default": "192", "supports": "192"}}]},
  {"baseinfo": {"title": "MPEG-1", "id": "4001", "ext": "mpg", "icon": "mpg.png", "auto": "0"},
   "videoencoders": {"supports": "MPG", "default": "MPG"},
   "resolution": {"default": "352*288"},
   "videoparams": [{"fourcc": "MPG", "resolution": "352*288",
                    "framerate": {"default": "25", "supports": "25"},
                    "videobitrate": {"default": "1150", "supports": "1150"}}],
   "audioencoders": {"supports": "MP2", "default": "MP2"},
   "channels": {"default": "2"},
   "audioparams": [{"fourcc": "MP2", "channel": "2",
                    "samplerate": {"default": "44100", "supports": "44100"},
                    "audiobitrate": {"default": "192", "supports": "192"}}]},
  {"baseinfo": {"id": 4002, "auto": true},
   "videoencoders": "not a dictionary",
   "videoparams": [{"resolution": 5}, "junk"],
   "audioencoders": {"supports": ["AAC"], "default": {"x": 1}},
   "audioparams": [{"fourcc": "AAC"}]},
  {"nothing": "here"}
 ],
 "Audio": [
  {"baseinfo": {"title": "MP3", "id": "5000", "ext": "mp3", "icon": "mp3.png", "auto": "1"},
   "audioencoders": {"supports": "MP3,AAC", "default": "MP3"},
   "channels": {"default": "2"},
   "audioparams": [{"fourcc": "MP3", "channel": "2",
                    "samplerate": {"default": "44100", "supports": "44100"},
                    "audiobitrate": {"default": "192", "high": "320", "supports": "128,192,320"}}]}
 ]
})";

// Returns the path of the property list, or an empty string when the Python run fails. JSON types
// carry over, so the numeric id, the boolean and the misplaced lists of the broken profile reach
// the reader as they are.
QString writeCatalogue(const QString& name, const char* json)
{
    const QString dir = TestMedia::scratchDir("catalogue");
    QFile f(dir + "/" + name + ".json");
    f.open(QIODevice::WriteOnly);
    f.write(json);
    // Closing flushes the JSON to disk before the Python process opens it.
    f.close();
    const QString path = dir + "/" + name + ".plist";
    // With "-c" Python puts its own option in sys.argv[0], so the two paths arrive as argv[1] and
    // argv[2].
    const auto r = TestMedia::run(
        "python3", {"-c",
                    "import json,plistlib,sys; plistlib.dump(json.load(open(sys.argv[1])),"
                    " open(sys.argv[2], 'wb'))",
                    f.fileName(), path});
    return r.exitCode == 0 ? path : QString();
}
} // namespace

// Qt Test runs initTestCase before the other slots and skips them all if it fails, so they use
// m_reader without a null check.
class TestCatalogue : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void categoriesAndBaseInfo();
    void defaultsWithAuto();
    void autoChoicesEqualEmpty();
    void requestedChoices_data();
    void requestedChoices();
    void withoutAuto();
    void audioOnly();
    void unknownAndEmpty();
    void brokenProfilesDoNotCrash();
    void codecNames_data();
    void codecNames();
    void listSyntax();
    void missingCatalogueAndSingletons();
    void readAheadEqualsReadingAgain();

private:
    // Borrowed from QPlistRead::getPlistRead and not deleted here. The same object is handed out
    // again to later callers.
    QPlistRead* m_reader = nullptr;
    // Kept so that later tests can open the same catalogue with separate readers.
    QString m_path;
};

void TestCatalogue::initTestCase()
{
    m_path = writeCatalogue("profiles", kCatalogue);
    // Stops the whole run when Python is missing or the conversion fails, instead of letting every
    // test fail on an empty catalogue.
    QVERIFY(!m_path.isEmpty());
    // As the program does: the catalogue read on a thread of its own, taken by the reader.
    QPlistRead::readAhead(m_path.toStdString());
    // Must name the same path as the read-ahead above, and must be the first such call in the
    // process: a later path would be ignored.
    m_reader = QPlistRead::getPlistRead(m_path.toStdString());
    QVERIFY(m_reader->isLoaded());
}

void TestCatalogue::categoriesAndBaseInfo()
{
    // The extra parentheses around a list of several items are needed because the preprocessor
    // would otherwise split the macro arguments at the commas inside the braces.
    QCOMPARE(m_reader->getCategories(), (Strings{"General Video", "Audio", "Empty"}));
    QCOMPARE(m_reader->getCategories().size(), size_t(3)); // refilled, not appended

    std::list<FormatBaseInfo*>* list = m_reader->getCategoriesInfoList("General Video");
    QVERIFY(list);
    // Four entries, although the last profile has no "baseinfo" at all: profiles are listed as
    // they stand and not filtered out.
    QCOMPARE(list->size(), size_t(4));
    const FormatBaseInfo* first = list->front();
    QCOMPARE(first->title, std::string("MP4"));
    QCOMPARE(first->id, std::string("4000"));
    QCOMPARE(first->ext, std::string("mp4"));
    QCOMPARE(first->icon, std::string("mp4.png"));
    QCOMPARE(first->category, std::string("General Video"));
    // A profile missing its texts lists with empty texts; a numeric id reads as text.
    QCOMPARE((*std::next(list->begin(), 2))->id, std::string("4002"));
    QCOMPARE((*std::next(list->begin(), 2))->title, std::string());

    // An empty category keeps the previous list.
    QVERIFY(!m_reader->getCategoriesInfoList(""));
    // The pointer from the first call is read again here to show that a refused request leaves its
    // contents untouched.
    QCOMPARE(list->front()->title, std::string("MP4"));
    QVERIFY(!m_reader->getCategoriesInfoList("Empty"));
    QVERIFY(!m_reader->getCategoriesInfoList("Nope"));
    QCOMPARE(m_reader->getCategoriesInfoList("Audio")->front()->id, std::string("5000"));

    // Looks up a single text of one profile. An unknown key, an unknown id or an empty category
    // all give an empty string, so the caller cannot tell these cases apart.
    QCOMPARE(m_reader->getFormatInfoForKey("General Video", "4001", "title"),
             std::string("MPEG-1"));
    QCOMPARE(m_reader->getFormatInfoForKey("General Video", "4001", "nokey"), std::string());
    QCOMPARE(m_reader->getFormatInfoForKey("General Video", "9999", "title"), std::string());
    QCOMPARE(m_reader->getFormatInfoForKey("", "4001", "title"), std::string());
}

void TestCatalogue::defaultsWithAuto()
{
    // After category and id come the wanted video codec, resolution, audio codec and channel. Left
    // empty, each one falls back to the default the profile names.
    const FormatAllInfo* f =
        m_reader->GetFormatInfoForPlist("General Video", "4000", "", "", "", "");
    QVERIFY(f);
    QVERIFY(f->offerAuto);
    QVERIFY(!f->noVideo);
    QCOMPARE(f->ext, std::string("mp4"));
    QCOMPARE(f->category, std::string("General Video"));
    QCOMPARE(f->id, std::string("4000"));
    // The supports text "H264, H265,VP9" is split at commas and trimmed. "Auto" is put in front
    // because the profile's "auto" is "1".
    QCOMPARE(f->videoCodecs, (Strings{"Auto", "H264", "H265", "VP9"}));
    QCOMPARE(f->videoCodec, std::string("H264")); // default trimmed
    // Collected from the "videoparams" entries whose fourcc matches the chosen codec, in file
    // order. The 3840*2160 entry belongs to H265 and is left out.
    QCOMPARE(f->resolutions, (Strings{"Auto", "1920*1080", "1280*720"}));
    QCOMPARE(f->resolution, std::string("1280*720"));
    // Taken from the entry matching both codec and resolution. H264 at 1280*720 is the second
    // entry, hence 1500 and not the 2000 of the first.
    QCOMPARE(f->vbrDefault, std::string("1500 kbps"));
    // That entry has no "low" or "high", and the unit is still appended to the empty text. Video
    // limits do not fall back to the default, while the lower audio limit further down does.
    QCOMPARE(f->vbrLow, std::string(" kbps"));
    QCOMPARE(f->vbrHigh, std::string(" kbps"));
    QCOMPARE(f->videoBitrates, (Strings{"Auto", "1500 kbps"}));
    QCOMPARE(f->fpsDefault, std::string("30 fps"));
    QCOMPARE(f->frameRates, (Strings{"Auto", "30 fps"}));
    // The filter's group for H264, without "Auto".
    QCOMPARE(f->audioCodecs, (Strings{"AAC", "MP3"}));
    QCOMPARE(f->audioCodec, std::string("AAC"));
    // One item for each AAC entry in "audioparams", which has one for 2 channels and one for 6,
    // with "Auto" in front.
    QCOMPARE(f->channels, (Strings{"Auto", "2", "6"}));
    QCOMPARE(f->channel, std::string("2"));
    QCOMPARE(f->abrLow, std::string("128 kbps")); // empty "low" falls back to the default
    QCOMPARE(f->abrHigh, std::string("320 kbps"));
    QCOMPARE(f->abrDefault, std::string("128 kbps"));
    // "Auto" appears twice: once because the profile offers it, and once because the "0" in
    // "0,128,320" is itself turned into "Auto".
    QCOMPARE(f->audioBitrates, (Strings{"Auto", "Auto", "128 kbps", "320 kbps"}));
    QCOMPARE(f->rateDefault, std::string("44100 HZ"));
    QCOMPARE(f->sampleRates, (Strings{"Auto", "44100 HZ", "48000 HZ"}));
}

void TestCatalogue::autoChoicesEqualEmpty()
{
    // Both results are copied by value, so the comparison still means something if the second call
    // refills the object returned by the first.
    const FormatAllInfo a =
        *m_reader->GetFormatInfoForPlist("General Video", "4000", "", "", "", "");
    const FormatAllInfo b =
        *m_reader->GetFormatInfoForPlist("General Video", "4000", "Auto", "Auto", "Auto", "Auto");
    QCOMPARE(a.videoCodec, b.videoCodec);
    QCOMPARE(a.resolution, b.resolution);
    QCOMPARE(a.resolutions, b.resolutions);
    QCOMPARE(a.audioCodecs, b.audioCodecs);
    QCOMPARE(a.channel, b.channel);
    QCOMPARE(a.audioBitrates, b.audioBitrates);
    QCOMPARE(a.vbrDefault, b.vbrDefault);
}

// The first four columns are the request and the rest are the expected result. Lists are written
// as one text joined by '|', which keeps order and repeated items visible.
void TestCatalogue::requestedChoices_data()
{
    QTest::addColumn<QString>("vcodec");
    QTest::addColumn<QString>("res");
    QTest::addColumn<QString>("acodec");
    QTest::addColumn<QString>("channel");
    QTest::addColumn<QString>("wantRes");
    QTest::addColumn<QString>("wantVbr");
    QTest::addColumn<QString>("wantFps");
    QTest::addColumn<QString>("wantAudioCodecs");
    QTest::addColumn<QString>("wantChannel");
    QTest::addColumn<QString>("wantAbr");
    // The bitrate and frame rates switch to the 1920*1080 entry. Its "0,24,25" yields a second
    // "Auto" after the one the profile adds.
    QTest::newRow("listed resolution") << "H264"
                                       << "1920*1080"
                                       << ""
                                       << ""
                                       << "1920*1080"
                                       << "2000 kbps"
                                       << "Auto|Auto|24 fps|25 fps"
                                       << "AAC|MP3"
                                       << "2"
                                       << "128 kbps";
    // 1*1 matches no H264 entry, so the first one in file order is used, not the profile's default
    // of 1280*720.
    QTest::newRow("unlisted resolution takes the first") << "H264"
                                                         << "1*1"
                                                         << ""
                                                         << ""
                                                         << "1920*1080"
                                                         << "2000 kbps"
                                                         << "Auto|Auto|24 fps|25 fps"
                                                         << "AAC|MP3"
                                                         << "2"
                                                         << "128 kbps";
    // The entry is written " H265" and matches only after trimming. The default 1280*720 does not
    // exist for H265, so its first entry is taken, and the filter group "H265:AAC" leaves AAC as
    // the only audio codec.
    QTest::newRow("trimmed fourcc, filter group") << "H265"
                                                  << ""
                                                  << ""
                                                  << ""
                                                  << "3840*2160"
                                                  << "8000 kbps"
                                                  << "Auto|60 fps"
                                                  << "AAC"
                                                  << "2"
                                                  << "128 kbps";
    // VP9 has neither a "videoparams" entry nor a filter group. The requested resolution is
    // returned unchanged, bitrate and frame rates stay empty, and the audio list is the full
    // supported one, this time with "Auto" in front.
    QTest::newRow("codec without params keeps the request") << "VP9"
                                                            << "640*480"
                                                            << ""
                                                            << ""
                                                            << "640*480"
                                                            << ""
                                                            << ""
                                                            << "Auto|AAC|MP3|AC3"
                                                            << "2"
                                                            << "128 kbps";
    // Channel 6 selects the second AAC entry, whose default bitrate is 384 rather than 128.
    QTest::newRow("chosen channel") << "H264"
                                    << ""
                                    << "AAC"
                                    << "6"
                                    << "1280*720"
                                    << "1500 kbps"
                                    << "Auto|30 fps"
                                    << "AAC|MP3"
                                    << "6"
                                    << "384 kbps";
    // AC3 is supported but has no "audioparams" entry. Unlike the resolution above, the requested
    // channel is not kept: it comes back empty, as does the bitrate.
    QTest::newRow("audio codec without params") << "H264"
                                                << ""
                                                << "AC3"
                                                << "2"
                                                << "1280*720"
                                                << "1500 kbps"
                                                << "Auto|30 fps"
                                                << "AAC|MP3"
                                                << ""
                                                << "";
}

void TestCatalogue::requestedChoices()
{
    QFETCH(QString, vcodec);
    QFETCH(QString, res);
    QFETCH(QString, acodec);
    QFETCH(QString, channel);
    QFETCH(QString, wantRes);
    QFETCH(QString, wantVbr);
    QFETCH(QString, wantFps);
    QFETCH(QString, wantAudioCodecs);
    QFETCH(QString, wantChannel);
    QFETCH(QString, wantAbr);
    const FormatAllInfo* f = m_reader->GetFormatInfoForPlist(
        "General Video", "4000", vcodec.toStdString(), res.toStdString(), acodec.toStdString(),
        channel.toStdString());
    // Flattens a list into the '|' form used by the data rows.
    auto join = [](const Strings& v) {
        QStringList l;
        for (const auto& s : v)
            l << QString::fromStdString(s);
        return l.join('|');
    };
    QCOMPARE(QString::fromStdString(f->resolution), wantRes);
    QCOMPARE(QString::fromStdString(f->vbrDefault), wantVbr);
    QCOMPARE(join(f->frameRates), wantFps);
    QCOMPARE(join(f->audioCodecs), wantAudioCodecs);
    QCOMPARE(QString::fromStdString(f->channel), wantChannel);
    QCOMPARE(QString::fromStdString(f->abrDefault), wantAbr);
    // An empty expected bitrate marks a codec without parameters, so the other values from the
    // same entry must be empty as well.
    if (wantVbr.isEmpty())
        QVERIFY(f->videoBitrates.empty() && f->fpsDefault.empty());
    // The same rule on the audio side: with no matching entry there are no bitrates and no sample
    // rates.
    if (wantChannel.isEmpty())
        QVERIFY(f->audioBitrates.empty() && f->sampleRates.empty());
}

// This profile has "auto" set to "0" and no filter, so each list holds just what the catalogue
// names, with no "Auto" in front.
void TestCatalogue::withoutAuto()
{
    const FormatAllInfo* f =
        m_reader->GetFormatInfoForPlist("General Video", "4001", "", "", "", "");
    QVERIFY(!f->offerAuto);
    QCOMPARE(f->videoCodecs, Strings{"MPG"});
    QCOMPARE(f->resolutions, Strings{"352*288"});
    QCOMPARE(f->audioCodecs, Strings{"MP2"});
    QCOMPARE(f->channels, Strings{"2"});
    QCOMPARE(f->audioBitrates, Strings{"192 kbps"});
}

void TestCatalogue::audioOnly()
{
    const FormatAllInfo* f = m_reader->GetFormatInfoForPlist("Audio", "5000", "", "", "", "");
    // Set because the profile has no "videoencoders". The video fields then stay empty instead of
    // taking defaults.
    QVERIFY(f->noVideo);
    QVERIFY(f->videoCodecs.empty() && f->resolutions.empty() && f->frameRates.empty());
    QCOMPARE(f->videoCodec, std::string());
    QCOMPARE(f->resolution, std::string());
    // Without a filter the supported list is used, and it does get the "Auto" entry.
    QCOMPARE(f->audioCodecs, (Strings{"Auto", "MP3", "AAC"}));
    QCOMPARE(f->audioCodec, std::string("MP3"));
    // "low" is absent here and not merely empty, and the default of 192 is used in its place,
    // while "high" is read from the entry.
    QCOMPARE(f->abrLow, std::string("192 kbps"));
    QCOMPARE(f->abrHigh, std::string("320 kbps"));
    QCOMPARE(f->audioBitrates, (Strings{"Auto", "128 kbps", "192 kbps", "320 kbps"}));
}

void TestCatalogue::unknownAndEmpty()
{
    // An empty category or id is refused with a null pointer. An id that is merely unknown is not:
    // it gives a result with category and id filled in and the rest empty, so callers must look at
    // "ext" to see whether a profile was found.
    QVERIFY(!m_reader->GetFormatInfoForPlist("General Video", "", "", "", "", ""));
    QVERIFY(!m_reader->GetFormatInfoForPlist("", "4000", "", "", "", ""));
    const FormatAllInfo* f =
        m_reader->GetFormatInfoForPlist("General Video", "404", "", "", "", "");
    QVERIFY(f);
    QCOMPARE(f->category, std::string("General Video"));
    QCOMPARE(f->id, std::string("404"));
    QVERIFY(f->ext.empty() && f->videoCodecs.empty() && f->audioCodecs.empty() && !f->noVideo);
    // Ids compare exactly.
    QCOMPARE(m_reader->GetFormatInfoForPlist("General Video", "4000 ", "", "", "", "")->ext,
             std::string());
}

void TestCatalogue::brokenProfilesDoNotCrash()
{
    const FormatAllInfo* f =
        m_reader->GetFormatInfoForPlist("General Video", "4002", "", "", "", "");
    QVERIFY(f);
    QVERIFY(f->noVideo); // "videoencoders" is not a dictionary
    // "auto" is the boolean true in this profile, not the text "1", and does not count as offering
    // "Auto".
    QVERIFY(!f->offerAuto);
    // "supports" is an array here instead of a comma-separated text, so it reads as empty, and so
    // does the dictionary given as "default".
    QVERIFY(f->audioCodecs.empty());
    QCOMPARE(f->audioCodec, std::string());
    QVERIFY(!m_reader->GetFormatInfoForPlist("General Video", "4002", "AAC", "", "AAC", "")
                 ->channels.empty()); // the "fourcc"-only entry lists an empty channel
}

void TestCatalogue::codecNames_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::newRow("Auto") << "Auto"
                          << "Auto";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("four letters") << "H264"
                                  << "H.264";
    // The table's keys are four characters long, such as "MPG ", so a three-letter code is padded
    // with a space before the lookup.
    QTest::newRow("three letters padded") << "MPG"
                                          << "MPEG-1";
    QTest::newRow("three letters padded 2") << "AAC"
                                            << "AAC Audio";
    // When the lookup finds nothing, the padded code itself is returned, so the added space is
    // visible to the caller.
    QTest::newRow("unknown three letters keep the space") << "XYZ"
                                                          << "XYZ ";
    QTest::newRow("unknown four letters") << "ZZZZ"
                                          << "ZZZZ";
}

void TestCatalogue::codecNames()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    QCOMPARE(QString::fromStdString(m_reader->getCodecsForKey(code.toStdString())), name);
}

void TestCatalogue::listSyntax()
{
    // Starts with an item in the list to show that parsing appends and does not clear. Callers
    // empty the list themselves.
    Strings list{"kept"};
    // Items are trimmed, blank ones are dropped and "0" becomes "Auto": four pieces give three
    // items.
    QPlistRead::analysisTextInfo("0, 720 ,,1080", list);
    QCOMPARE(list, (Strings{"kept", "Auto", "720", "1080"}));
    list.clear();
    // The unit is added to real values only, so "Auto" stays without " kbps".
    QPlistRead::analysisTextInfo("0, 720 ,,1080", " kbps", list);
    QCOMPARE(list, (Strings{"Auto", "720 kbps", "1080 kbps"}));
    list.clear();
    QPlistRead::analysisTextInfo(" , ,", list);
    QVERIFY(list.empty());

    list.clear();
    // A filter holds groups split by '|', each a video codec, a colon and its audio codecs. Only
    // the group of the given code is added.
    QPlistRead::analysisFilter("H264:AAC,MP3|H265:AAC", "H265", list);
    QCOMPARE(list, Strings{"AAC"});
    list.clear();
    QPlistRead::analysisFilter("H264:AAC|H265", "H265", list); // code last, nothing after
    QVERIFY(list.empty());
    QPlistRead::analysisFilter("H264:AAC", "", list);
    QPlistRead::analysisFilter("", "H264", list);
    QVERIFY(list.empty());

    std::string s = "  a b  ";
    // Spaces inside the text are kept. Only the ends are trimmed.
    QCOMPARE(trim(s), std::string("a b"));
    QCOMPARE(getDictValue(QVariantMap{{"supports", "x"}}, ""), std::string("x"));
    // A value that is a list has no text form and reads as empty, the same as a missing key.
    QCOMPARE(getDictValue(QVariantMap{{"k", QVariantList{}}}, "k"), std::string());
    QCOMPARE(getDictValue(QVariantMap(), "k"), std::string());
}

void TestCatalogue::missingCatalogueAndSingletons()
{
    // The normal reader keeps the first catalogue whatever path comes later.
    QCOMPARE(QPlistRead::getPlistRead("/nowhere.plist"), m_reader);
    QCOMPARE(QPlistRead::getPlistRead1(), m_reader);

    // A separate instance with its own path. It also keeps the first path it is given, even one
    // that failed to load, as the last call on it below shows with a good path.
    QPlistRead* lossless = QPlistRead::getPlistLosslessRead("/nowhere/lossless.plist");
    QVERIFY(lossless != m_reader);
    QVERIFY(!lossless->isLoaded());
    QVERIFY(lossless->getCategories().empty());
    QVERIFY(!lossless->getCategoriesInfoList("General Video"));
    const FormatAllInfo* f =
        lossless->GetFormatInfoForPlist("General Video", "3000", "", "", "", "");
    // The requested id is echoed even with no catalogue loaded, so a non-null result does not
    // prove that the format exists.
    QCOMPARE(f->id, std::string("3000"));
    QVERIFY(f->ext.empty());
    QCOMPARE(lossless->getFormatInfoForKey("General Video", "3000", "ext"), std::string());
    // With no codec table to search, the code comes back padded to four characters.
    QCOMPARE(lossless->getCodecsForKey("AAC"), std::string("AAC "));
    QCOMPARE(QPlistRead::getPlistLosslessRead(m_path.toStdString()), lossless);

    // A file that is not a property list is the same as a missing one.
    QFile bad(TestMedia::scratchDir("catalogue") + "/bad.plist");
    bad.open(QIODevice::WriteOnly);
    // The outer elements are never closed, so the XML is cut short and cannot be parsed.
    bad.write("<plist><dict><key>x</key></dict>");
    bad.close();
    // Constructed directly, so neither shared reader is affected by the bad file.
    QPlistRead reader(bad.fileName().toStdString());
    QVERIFY(!reader.isLoaded());
    QVERIFY(reader.getCategories().empty());
}

void TestCatalogue::readAheadEqualsReadingAgain()
{
    // The result read ahead went to the first reader; a second one reads the file itself.
    QPlistRead again(m_path.toStdString());
    QVERIFY(again.isLoaded());
    QCOMPARE(again.getCategories(), m_reader->getCategories());
    // The two results come from different readers, so both pointers can be held at once.
    const FormatAllInfo* a =
        m_reader->GetFormatInfoForPlist("General Video", "4000", "", "", "", "");
    const FormatAllInfo* b = again.GetFormatInfoForPlist("General Video", "4000", "", "", "", "");
    QCOMPARE(b->ext, a->ext);
    QCOMPARE(b->videoCodecs, a->videoCodecs);
    // Guards against a hollow pass: two empty results would also have compared equal.
    QVERIFY(!a->ext.empty());

    // Once per process: a later path is read as before.
    QPlistRead::readAhead("/nowhere/else.plist");
    // The second read-ahead must not leave a result behind that a reader could pick up for the
    // wrong path. The missing file stays unloaded, and the real catalogue still loads from disk.
    QVERIFY(!QPlistRead("/nowhere/else.plist").isLoaded());
    QVERIFY(QPlistRead(m_path.toStdString()).isLoaded());
}

QTEST_GUILESS_MAIN(TestCatalogue)
#include "tst_catalogue.moc"
