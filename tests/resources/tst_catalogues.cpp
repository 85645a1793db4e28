// The profile catalogues: the rules the program relies on (checked with plistlib), the
// program's own catalogue reader, and every profile's codecs, sizes and container
// against FFmpeg: encoders opened for every listed setting, and a one-second clip
// converted per profile with the ffmpeg command line and probed.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <algorithm>
#include <string>

#include "ProfileSamples.h"
#include "QPlistRead.h"
#include "QVideoSettingXml.h"
#include "TestMedia.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
}

namespace
{

using namespace ProfileSamples;

AVRational rateOf(const QString& fps)
{
    if (fps == "23.976")
        return {24000, 1001};
    if (fps == "29.97")
        return {30000, 1001};
    if (fps == "59.94")
        return {60000, 1001};
    return {fps == "0" ? 25 : fps.toInt(), 1};
}

// Opens the encoder with the given settings; empty on success, FFmpeg's reason otherwise.
QString openVideo(const QString& code, int w, int h, AVRational fps, int kbps)
{
    const AVCodec* codec = avcodec_find_encoder_by_name(encoders().value(code).ffmpegName);
    if (!codec)
        return "no encoder";
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    ctx->width = w;
    ctx->height = h;
    ctx->time_base = av_inv_q(fps);
    ctx->framerate = fps;
    ctx->bit_rate = int64_t(kbps) * 1000;
    ctx->pix_fmt = codec->pix_fmts ? codec->pix_fmts[0] : AV_PIX_FMT_YUV420P;
    ctx->gop_size = 12;
    // One thread: the setting is what is checked, and a pool of encoder threads per open
    // only slows a busy machine.
    ctx->thread_count = 1;
    av_log_set_level(AV_LOG_QUIET);
    AVDictionary* opts = nullptr;
    if (code == "H265")
        av_dict_set(&opts, "x265-params", "log-level=none:pools=1:frame-threads=1", 0);
    const int rc = avcodec_open2(ctx, codec, &opts);
    av_dict_free(&opts);
    avcodec_free_context(&ctx);
    if (rc >= 0)
        return {};
    char buf[128];
    av_strerror(rc, buf, sizeof buf);
    return QString::fromLatin1(buf);
}

QString openAudio(const QString& code, int channels, int rate, int kbps)
{
    const AVCodec* codec = avcodec_find_encoder_by_name(encoders().value(code).ffmpegName);
    if (!codec)
        return "no encoder";
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    av_channel_layout_default(&ctx->ch_layout, channels);
    ctx->sample_rate = rate;
    ctx->bit_rate = int64_t(kbps) * 1000;
    ctx->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
    ctx->time_base = {1, rate};
    ctx->thread_count = 1;
    av_log_set_level(AV_LOG_QUIET);
    const int rc = avcodec_open2(ctx, codec, nullptr);
    avcodec_free_context(&ctx);
    if (rc >= 0)
        return {};
    char buf[128];
    av_strerror(rc, buf, sizeof buf);
    return QString::fromLatin1(buf);
}

// One conversion of the test clip: ffmpeg arguments after the input, and the sample
// its output must match.
struct Job {
    QString name;
    QStringList args;
    QString output;
    Sample expect;
};

Job encodeJob(const Sample& s, const QString& dir)
{
    Job j;
    j.name = s.name;
    j.expect = s;
    j.output =
        QString("%1/%2.%3").arg(dir, QString(s.name).replace(' ', '_').replace('*', 'x'), s.ext());
    if (!s.video.isEmpty()) {
        const Encoder enc = encoders().value(s.videoCode());
        j.args << "-map"
               << "0:v:0"
               << "-c:v" << enc.ffmpegName;
        if (enc.tag)
            j.args << "-tag:v" << enc.tag;
        if (s.videoCode() == "H264" || s.videoCode() == "H265")
            j.args << "-preset"
                   << "ultrafast";
        if (s.videoCode() == "H265")
            j.args << "-x265-params"
                   << "log-level=none";
        if (s.videoCode() == "VP8" || s.videoCode() == "VP9")
            j.args << "-deadline"
                   << "realtime"
                   << "-cpu-used"
                   << "8";
        if (s.video["resolution"].toString().contains('*'))
            j.args << "-s" << QString("%1x%2").arg(s.width()).arg(s.height());
        if (s.fps() != "0")
            j.args << "-r" << s.fps();
        j.args << "-b:v" << QString::number(s.videoKbps()) + "k";
    } else {
        j.args << "-vn";
    }
    j.args << "-map"
           << "0:a:0"
           << "-c:a" << encoders().value(s.audioCode()).ffmpegName << "-ac"
           << QString::number(s.channels()) << "-ar" << QString::number(s.sampleRate());
    if (s.audioKbps())
        j.args << "-b:a" << QString::number(s.audioKbps()) + "k";
    j.args << "-f" << containerOf(s.ext()) << j.output;
    return j;
}

// Runs the jobs; returns the failures. One ffmpeg writes every output (a process start costs
// more than a fifth of a second of a small clip); a failure of that run is a failure of the
// row, whatever each job would do alone.
QStringList runJobs(const QString& input, const QList<Job>& jobs)
{
    // A fifth of a second: what is checked (codecs, size, tag, channels, rate) does not
    // depend on the length, and some samples are encoded at 1080p and above.
    // Two jobs writing one file would each read back what the other left.
    QSet<QString> outputs;
    for (const Job& j : jobs)
        outputs << j.output;
    if (outputs.size() != jobs.size())
        return {"two samples share an output file"};
    QStringList args{"-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-i", input};
    for (const Job& j : jobs)
        args << "-t"
             << "0.2" << j.args;
    const TestMedia::RunResult r = TestMedia::run("ffmpeg", args, 600000);
    if (r.exitCode != 0)
        return {QString("ffmpeg failed (exit %1) writing %2: %3")
                    .arg(r.exitCode)
                    .arg(jobs.size())
                    .arg(QString::fromUtf8(r.err).left(800))};
    QStringList failures;
    for (const Job& j : jobs)
        if (const QString f = probeSample(j.output, j.expect, Reader::Libavformat); !f.isEmpty())
            failures << j.name + ": " + f;
    return failures;
}

} // namespace

class TestResourceCatalogues : public QObject
{
    Q_OBJECT

    // Carried from row to row: settings already opened, and their count over the whole catalogue.
    QSet<QString> m_tried;
    int m_opened = 0;

    // One row per profile of the normal catalogue (or, with settings, per video setting of
    // the profile and one for its audio), so that each row stays well inside the test
    // function time limit on a busy machine. With share 0 or 1, every other profile.
    static void profileRows(bool settings, int share = -1)
    {
        QTest::addColumn<QJsonObject>("profile");
        QTest::addColumn<int>("entry");
        QTest::addColumn<bool>("last");
        const QJsonObject normal = catalogues()["normal"].toObject();
        const QJsonArray categories = normal["Categories"].toArray();
        int n = 0;
        for (const auto& c : categories) {
            const QJsonArray profiles = normal[c.toString()].toArray();
            for (int i = 0; i < profiles.size(); ++i) {
                const QJsonObject p = profiles[i].toObject();
                const QJsonObject base = p["baseinfo"].toObject();
                const QString name =
                    c.toString() + " " + base["id"].toString() + " " + base["title"].toString();
                const bool lastProfile = c == categories.last() && i == profiles.size() - 1;
                if (!settings) {
                    if (share < 0 || n % 2 == share)
                        QTest::newRow(qPrintable(name)) << p << -1 << lastProfile;
                    ++n;
                    continue;
                }
                const QJsonArray video = p["videoparams"].toArray();
                for (int k = 0; k < video.size(); ++k) {
                    const QJsonObject e = video[k].toObject();
                    const QString row =
                        QString("%1 %2 %3 #%4")
                            .arg(name, e["fourcc"].toString(), e["resolution"].toString())
                            .arg(k);
                    QTest::newRow(qPrintable(row)) << p << k << false;
                }
                QTest::newRow(qPrintable(name + " audio")) << p << -1 << lastProfile;
            }
        }
    }

private slots:
    void rulesHoldUnderPlistlib()
    {
        const auto r = TestMedia::run("python3", {checker(), normalPath(), losslessPath()});
        QVERIFY2(r.exitCode == 0, r.err.constData());
        QCOMPARE(catalogues()["normal"].toObject()["Categories"].toArray().size(), 5);
        QCOMPARE(catalogues()["lossless"].toObject()["Categories"].toArray().size(), 2);
    }

    // The checker itself must catch the faults it is there for.
    void checkerRejectsFaults_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("message");
        QTest::newRow("device default missing") << "<string>1136</string>"
                                                << "<string>1137</string>"
                                                << "default profile 1136 missing";
        QTest::newRow("id twice") << "<string>4010</string>"
                                  << "<string>4000</string>"
                                  << "id 4000 used twice";
        QTest::newRow("filter group missing") << "H264:AAC,MP3,AC3|H265:AAC,AC3|MP4V"
                                              << "H264:AAC,MP3,AC3|MP4V"
                                              << "filter has no group for H265";
        QTest::newRow("long title") << "<string>MP4 Video</string>"
                                    << "<string>MP4 Video Container</string>"
                                    << "longer than 15";
        QTest::newRow("not ASCII")
            << "<string>H.264</string>" << QString::fromUtf8("<string>H\u00b7264</string>")
            << "not plain ASCII";
        QTest::newRow("codec without encoder") << "<string>H264,H265,MP4V</string>"
                                               << "<string>H264,H265,WMV3</string>"
                                               << "WMV3 cannot be encoded";
    }
    void checkerRejectsFaults()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, message);
        QFile f(normalPath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(f.readAll());
        const int at = text.indexOf(from);
        QVERIFY(at >= 0);
        text.replace(at, from.size(), to);
        const QString broken = TestMedia::scratchDir() + "/broken.plist";
        QFile out(broken);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(text.toUtf8());
        out.close();
        const auto r = TestMedia::run("python3", {checker(), broken, losslessPath()});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(message.toUtf8()), r.err.constData());
    }

    // The program's own reader sees the same catalogues and finds every profile's defaults.
    void programReaderLoadsBoth()
    {
        QPlistRead* normal = QPlistRead::getPlistRead(normalPath().toStdString());
        QPlistRead* lossless = QPlistRead::getPlistLosslessRead(losslessPath().toStdString());
        QVERIFY(normal->isLoaded());
        QVERIFY(lossless->isLoaded());
        const QList<QPair<QPlistRead*, QJsonObject>> both{
            {normal, catalogues()["normal"].toObject()},
            {lossless, catalogues()["lossless"].toObject()}};
        int profiles = 0;
        for (const auto& [reader, json] : both) {
            const std::vector<std::string> cats = reader->getCategories();
            QCOMPARE(int(cats.size()), json["Categories"].toArray().size());
            for (const std::string& cat : cats) {
                const QJsonArray list = json[QString::fromStdString(cat)].toArray();
                const auto* infos = reader->getCategoriesInfoList(cat);
                QVERIFY(infos);
                QCOMPARE(int(infos->size()), list.size());
                for (const FormatBaseInfo* bi : *infos) {
                    ++profiles;
                    QVERIFY(QFile::exists(resourcesDir() + "/image/Format/icon_" +
                                          QString::fromStdString(bi->icon) + ".png"));
                    const std::string id = bi->id;
                    const FormatAllInfo* fi =
                        reader->GetFormatInfoForPlist(cat, id, "", "", "", "");
                    QVERIFY(fi);
                    const QString where = QString::fromStdString(cat + "/" + id);
                    QVERIFY2(!fi->audioCodecs.empty() && !fi->audioCodec.empty(),
                             qPrintable(where));
                    QVERIFY2(!fi->channel.empty() && !fi->rateDefault.empty(), qPrintable(where));
                    QVERIFY2(std::count(fi->audioBitrates.begin(), fi->audioBitrates.end(),
                                        fi->abrHigh) == 1 ||
                                 fi->abrHigh == "Auto kbps" || fi->abrHigh == "0 kbps",
                             qPrintable(where));
                    QVERIFY2(std::count(fi->sampleRates.begin(), fi->sampleRates.end(),
                                        fi->rateDefault) == 1 ||
                                 fi->rateDefault == "0 HZ",
                             qPrintable(where));
                    QCOMPARE(fi->noVideo, cat == "General Audio");
                    if (fi->noVideo)
                        continue;
                    QVERIFY2(!fi->resolutions.empty() && !fi->frameRates.empty(),
                             qPrintable(where));
                    // High Quality and Small Size select these; they must be offered.
                    if (fi->vbrHigh != "0 kbps") {
                        QVERIFY2(std::count(fi->videoBitrates.begin(), fi->videoBitrates.end(),
                                            fi->vbrHigh) == 1,
                                 qPrintable(where));
                        QVERIFY2(std::count(fi->videoBitrates.begin(), fi->videoBitrates.end(),
                                            fi->vbrLow) == 1,
                                 qPrintable(where));
                    }
                    // Every offered video codec brings its own audio list.
                    const std::vector<std::string> vcodecs = fi->videoCodecs;
                    for (const std::string& v : vcodecs) {
                        const FormatAllInfo* per =
                            reader->GetFormatInfoForPlist(cat, id, v, "", "", "");
                        QVERIFY2(!per->audioCodecs.empty() && !per->resolutions.empty(),
                                 qPrintable(where + " " + QString::fromStdString(v)));
                        QCOMPARE(per->videoCodec, v);
                        for (const std::string& a : per->audioCodecs)
                            QVERIFY2(
                                reader->getCodecsForKey(a) != (a.size() == 3 ? a + " " : a) ||
                                    a == "Original",
                                qPrintable("no display name for " + QString::fromStdString(a)));
                    }
                }
            }
        }
        QCOMPARE(profiles, 47);
        QCOMPARE(normal->getFormatInfoForKey("General Video", "4000", "title"),
                 std::string("MP4 Video"));
        QCOMPARE(normal->getFormatInfoForKey("Devices", "1136", "title"),
                 std::string("Phone 1080p"));
        QCOMPARE(lossless->getFormatInfoForKey("General Video", "3000", "title"),
                 std::string("Original"));
        QCOMPARE(lossless->getFormatInfoForKey("General Video", "3000", "ext"), std::string());
        QCOMPARE(normal->getCodecsForKey("AAC"), std::string("AAC"));
        QCOMPARE(normal->getCodecsForKey("H265"), std::string("H.265 (HEVC)"));
    }

    void languageListReads()
    {
        const QString path = resourcesDir() + "/Language/Language.xml";
        QCOMPARE(QVideoSettingXml::GetLanguage(path), QStringList{"English"});
        const LanguageFileInfo info = QVideoSettingXml::GetLanguageFile(path, "English");
        QCOMPARE(info.fileName, QString("English.qm"));
        QCOMPARE(info.typeName, QString("English"));
    }

    // libavcodec opens an encoder for every listed size, frame rate, channel count,
    // sample rate and bit rate.
    // One row per video setting of a profile (a codec at one size) and one for its audio.
    void everySettingOpensAnEncoder_data() { profileRows(true); }
    void everySettingOpensAnEncoder()
    {
        QFETCH(QJsonObject, profile);
        QFETCH(int, entry);
        QFETCH(bool, last);
        QStringList failures;
        int& opened = m_opened;
        QSet<QString>& tried = m_tried; // many profiles share settings; open each once
        auto firstTime = [&tried](const QStringList& key) {
            const QString k = key.join('|');
            if (tried.contains(k))
                return false;
            tried.insert(k);
            return true;
        };
        const QString id = profile["baseinfo"].toObject()["id"].toString();
        // Opening an encoder costs most at large sizes (VP9 at 4K takes seconds of processor
        // time), so each listed size is opened at its own default rate and bit rate, and each
        // listed rate and bit rate at the smallest size the profile lists for the codec.
        auto sizeOf = [](const QJsonObject& e) {
            const QString res = e["resolution"].toString();
            return res.contains('*')
                       ? QSize(res.section('*', 0, 0).toInt(), res.section('*', 1).toInt())
                       : QSize(1280, 720);
        };
        QHash<QString, QJsonObject> smallest; // codec -> its entry of the smallest size
        for (const auto& ev : profile["videoparams"].toArray()) {
            const QJsonObject e = ev.toObject();
            const QString code = e["fourcc"].toString();
            const QSize size = sizeOf(e);
            if (!smallest.contains(code) ||
                size.width() * size.height() <
                    sizeOf(smallest[code]).width() * sizeOf(smallest[code]).height())
                smallest[code] = e;
        }
        auto tryVideo = [&](const QString& code, const QJsonObject& at, const QString& fps,
                            const QString& kbps, const QString& what) {
            const QString res = at["resolution"].toString();
            if (!firstTime({code, res, fps, kbps}))
                return;
            ++opened;
            const QSize size = sizeOf(at);
            if (const QString why =
                    openVideo(code, size.width(), size.height(), rateOf(fps), kbps.toInt());
                !why.isEmpty())
                failures << QString("%1 %2 %3 %4: %5").arg(id, code, res, what, why);
        };
        if (entry >= 0) {
            const QJsonObject e = profile["videoparams"].toArray()[entry].toObject();
            const QString code = e["fourcc"].toString();
            const QString defaultFps = e["framerate"].toObject()["default"].toString();
            const QJsonObject vb = e["videobitrate"].toObject();
            const QString defaultKbps = vb["default"].toString();
            tryVideo(code, e, defaultFps, defaultKbps, "size");
            for (const QString& fps : entries(e["framerate"].toObject()["supports"].toString()))
                tryVideo(code, smallest[code], fps, defaultKbps, fps + " fps");
            for (const QString& kbps : entries(vb["supports"].toString()))
                tryVideo(code, smallest[code], defaultFps, kbps, kbps + " kbps");
        }
        for (const auto& ev : entry < 0 ? profile["audioparams"].toArray() : QJsonArray()) {
            const QJsonObject e = ev.toObject();
            const QString code = e["fourcc"].toString();
            const int ch = e["channel"].toString().toInt();
            const QJsonObject ab = e["audiobitrate"].toObject();
            const QJsonObject sr = e["samplerate"].toObject();
            for (const QString& rate : entries(sr["supports"].toString())) {
                if (!firstTime({code, QString::number(ch), rate, ab["default"].toString()}))
                    continue;
                ++opened;
                if (const QString why =
                        openAudio(code, ch, rate.toInt(), ab["default"].toString().toInt());
                    !why.isEmpty())
                    failures
                        << QString("%1 %2 %3ch %4 Hz: %5").arg(id, code).arg(ch).arg(rate, why);
            }
            for (const QString& kbps : entries(ab["supports"].toString())) {
                if (!firstTime({code, QString::number(ch), sr["default"].toString(), kbps}))
                    continue;
                ++opened;
                if (const QString why =
                        openAudio(code, ch, sr["default"].toString().toInt(), kbps.toInt());
                    !why.isEmpty())
                    failures
                        << QString("%1 %2 %3ch %4 kbps: %5").arg(id, code).arg(ch).arg(kbps, why);
            }
        }
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
        if (last) // the rows before opened the rest
            QVERIFY2(opened > 1000, qPrintable(QString::number(opened)));
    }

    // A one-second clip converted per profile sample, one profile per row, in two functions
    // of alternate rows, each run in a process of its own.
    void everyProfileConvertsEvenRows_data() { profileRows(false, 0); }
    void everyProfileConvertsEvenRows() { checkProfileConverts(); }
    void everyProfileConvertsOddRows_data() { profileRows(false, 1); }
    void everyProfileConvertsOddRows() { checkProfileConverts(); }

    // The two functions above convert every sample of every profile: more than 40 in all.
    void profilesHaveSamples()
    {
        const QJsonObject normal = catalogues()["normal"].toObject();
        int samples = 0;
        for (const auto& c : normal["Categories"].toArray())
            for (const auto& p : normal[c.toString()].toArray())
                samples += samplesOf(p.toObject()).size();
        QVERIFY2(samples > 40, qPrintable(QString::number(samples)));
    }

    // Lossless profiles copy the source's streams into their container.
    void everyLosslessProfileRemuxes()
    {
        const QString input = TestMedia::videoWithAudio("mp4", 1);
        const QString dir = TestMedia::scratchDir("remux");
        const QJsonObject lossless = catalogues()["lossless"].toObject();
        QList<Job> jobs;
        for (const auto& c : lossless["Categories"].toArray()) {
            for (const auto& pv : lossless[c.toString()].toArray()) {
                const QJsonObject base = pv.toObject()["baseinfo"].toObject();
                const bool audioOnly = !pv.toObject().contains("videoencoders");
                // "Original" keeps the source's container and extension.
                const QString ext = base["title"].toString() == "Original"
                                        ? QFileInfo(input).suffix()
                                        : base["ext"].toString();
                Job j;
                j.name = base["id"].toString();
                j.output = QString("%1/%2.%3").arg(dir, j.name, ext);
                j.args << (audioOnly ? QStringList{"-vn"}
                                     : QStringList{"-map", "0:v:0", "-c:v", "copy"})
                       << "-map"
                       << "0:a:0"
                       << "-c:a"
                       << "copy"
                       << "-f" << containerOf(ext) << j.output;
                // The source's own streams: H.264 320x240 and mono AAC at 44.1 kHz.
                if (!audioOnly)
                    j.expect.video = QJsonObject{{"fourcc", "H264"}, {"resolution", "Original"}};
                j.expect.audio = QJsonObject{{"fourcc", "AAC"},
                                             {"channel", "1"},
                                             {"samplerate", QJsonObject{{"default", "44100"}}}};
                jobs << j;
            }
        }
        QCOMPARE(jobs.size(), 7);
        const QStringList failures = runJobs(input, jobs);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
    }

private:
    void checkProfileConverts()
    {
        QFETCH(QJsonObject, profile);
        const QString input = TestMedia::videoWithAudio("mp4", 1);
        QVERIFY(!input.isEmpty());
        const QString dir = TestMedia::scratchDir("encode");
        QList<Job> jobs;
        for (const Sample& s : samplesOf(profile))
            jobs << encodeJob(s, dir);
        QVERIFY(!jobs.isEmpty());
        const QStringList failures = runJobs(input, jobs);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
    }
};

QTEST_GUILESS_MAIN(TestResourceCatalogues)
#include "tst_catalogues.moc"
