// Every profile converted by the program's own codec library: each sample becomes the
// program-wide output setting, the converter's own getEncodeParam and SetConvertConfig
// turn it into the library's settings, and ffprobe checks the output. One test function
// per profile group, a row per profile and a source of five frames keep each well inside
// the test runner's time limit.
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QThread>
#include <QtTest>

#include "AttributeSetting.h"
#include "CAVConverter.h"
#include "CAVEncodeParam.h"
#include "ProfileSamples.h"
#include "QSettingDlg.h"
#include "SourceItems.h"
#include "TestMedia.h"
#include "ZQAVCodecAnalysis.h"
#include "ZqVideoConvertItem.h"
#include "ZqVideoConvertManager.h"
#include "wycodec.h"

using namespace ProfileSamples;

namespace
{

struct Conversion {
    QString name, output;
    Sample expect;
    AttributeSetting setting;
    void* job = nullptr;
};

// The program-wide output setting the format panel builds for one sample.
AttributeSetting settingOf(const Sample& s)
{
    AttributeSetting a;
    a.bOnlyAudio = s.video.isEmpty();
    a.nQuality = 50;
    a.fileExtend = s.ext();
    a.fileFormat = QString::fromStdString(ZQAVCodecAnalysis::formatOfFourCC(s.ext().toStdString()));
    a.VCodecs = s.videoCode();
    a.VCodecsId =
        a.bOnlyAudio ? -1 : ZQAVCodecAnalysis::codecIDOfFourcc(s.videoCode().toStdString());
    if (!a.bOnlyAudio) {
        if (s.video["resolution"].toString().contains('*')) {
            a.VWidth = s.width();
            a.VHeight = s.height();
        }
        if (s.fps() != "0")
            ZQAVCodecAnalysis::GetVideoFrameRate(s.fps().toDouble(), a.VFrameRate_fps,
                                                 a.VFrameRate_scale);
        a.VBitRate = s.videoKbps();
    }
    a.AEncoder = s.audioCode();
    a.ACodecsId = ZQAVCodecAnalysis::codecIDOfFourcc(s.audioCode().toStdString());
    a.AChannel = s.channels();
    a.ASampleRate = s.sampleRate();
    a.ABitRate = s.audioKbps();
    return a;
}

// The converter's own path from the setting to the library: the item's encode
// parameters, then SetConvertConfig. Returns the settings object and the container.
void* convertSettings(const Conversion& c, const QString& input, QString* format)
{
    AttributeSetting setting = c.setting;
    QSettingDlg::m_attributeSetting = &setting;
    CAVEncodeParam param;
    SourceItems::probedOnce(input)->getEncodeParam(&param);
    QSettingDlg::m_attributeSetting = nullptr;
    *format = QString::fromUtf8(param.m_formatName ? param.m_formatName : "");
    void* cfg = wyc_cfg_create();
    CAVConverter converter;
    converter.SetConvertConfig(cfg, &param);
    return cfg;
}

// Runs the conversions a few at a time; returns the failures.
QStringList runAll(const QString& input, QList<Conversion> list,
                   const std::function<void*(const Conversion&)>& create)
{
    QStringList failures;
    QList<Conversion*> running;
    int next = 0;
    QElapsedTimer t;
    t.start();
    while ((next < list.size() || !running.isEmpty()) && t.elapsed() < 240000) {
        while (next < list.size() && running.size() < 3) {
            Conversion& c = list[next++];
            c.job = create(c);
            QString format;
            void* cfg = convertSettings(c, input, &format);
            const bool opened =
                wyc_conv_open(c.job, input.toUtf8().constData(), c.output.toUtf8().constData(),
                              format.toUtf8().constData(), cfg) == 1;
            wyc_cfg_release(cfg);
            if (!opened || wyc_conv_set_range(c.job, 0, 0) != 1 || wyc_conv_start(c.job) != 1) {
                failures << c.name + ": cannot open or start: " +
                                QString::fromUtf8(wyc_conv_get_error(c.job));
                wyc_conv_close(c.job);
                wyc_conv_destroy(c.job);
                continue;
            }
            running << &c;
        }
        for (int i = 0; i < running.size(); ++i) {
            Conversion* c = running[i];
            const bool done = wyc_conv_is_completed(c->job);
            const bool stopped = !done && wyc_conv_is_stopped(c->job);
            if (!done && !stopped)
                continue;
            if (stopped)
                failures << c->name + ": stopped: " + QString::fromUtf8(wyc_conv_get_error(c->job));
            wyc_conv_close(c->job);
            wyc_conv_destroy(c->job);
            if (done) {
                if (const QString f = probeSample(c->output, c->expect); !f.isEmpty())
                    failures << c->name + ": " + f;
            }
            running.removeAt(i--);
        }
        QThread::msleep(20);
    }
    if (!running.isEmpty())
        failures << "conversions still running after four minutes";
    return failures;
}

// A short source: a few frames are enough to prove the codecs, sizes and containers.
QString shortSource()
{
    return TestMedia::fixture(
        "codeclib_source_0.2s.mp4",
        {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=0.2", "-f", "lavfi", "-i",
         "sine=frequency=440:sample_rate=44100:duration=0.2", "-c:v", "libx264", "-preset",
         "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-ac", "1"});
}

// The samples of profiles [from, to) of one category of the normal catalogue (all of
// them with to = -1; only the sample-th of each with sample >= 0), converted and checked.
QStringList convertCategory(const QString& category, int from = 0, int to = -1, int sample = -1)
{
    const QString input = shortSource();
    if (input.isEmpty() || !SourceItems::probedOnce(input))
        return {"no source"};
    const QString dir = TestMedia::scratchDir("codeclib");
    const QJsonArray profiles = catalogues()["normal"].toObject()[category].toArray();
    if (to < 0)
        to = profiles.size();
    QList<Conversion> list;
    for (int k = from; k < to && k < profiles.size(); ++k) {
        const QJsonValue p = profiles[k];
        const QList<Sample> samples = samplesOf(p.toObject());
        for (int j = 0; j < samples.size(); ++j) {
            if (sample >= 0 && j != sample)
                continue;
            const Sample& s = samples[j];
            Conversion c;
            c.name = s.name;
            c.output = QString("%1/%2.%3")
                           .arg(dir, QString(s.name).replace(' ', '_').replace('*', 'x'), s.ext());
            c.expect = s;
            c.setting = settingOf(s);
            list << c;
        }
    }
    if (list.isEmpty())
        return {"no profiles in " + category};
    return runAll(input, list, [](const Conversion&) { return wyc_conv_create(-1); });
}

} // namespace

class TestResourceCodecLib : public QObject
{
    Q_OBJECT

    // One row per sample of each profile of the group: each row runs on its own clock,
    // so that a loaded machine slows a row down without pushing it past the time limit.
    static void profileRows(const QString& category)
    {
        QTest::addColumn<int>("profile");
        QTest::addColumn<int>("sample");
        const QJsonArray profiles = catalogues()["normal"].toObject()[category].toArray();
        for (int k = 0; k < profiles.size(); ++k) {
            const QString title = profiles[k].toObject()["baseinfo"].toObject()["title"].toString();
            const QList<Sample> samples = samplesOf(profiles[k].toObject());
            for (int j = 0; j < samples.size(); ++j)
                QTest::newRow(qPrintable(QString("%1 %2: %3").arg(k).arg(title, samples[j].name)))
                    << k << j;
        }
    }

    static void convertProfile(const QString& category)
    {
        QFETCH(int, profile);
        QFETCH(int, sample);
        const QStringList failures = convertCategory(category, profile, profile + 1, sample);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
    }

private slots:
    void initTestCase()
    {
        QCOMPARE(wyc_global_init(1, 1), 1);
        // Every group of the catalogue has a test function below.
        QStringList groups;
        for (const auto& c : catalogues()["normal"].toObject()["Categories"].toArray())
            groups << c.toString();
        QCOMPARE(groups, (QStringList{"General Video", "HD Video", "Web Video", "Devices",
                                      "General Audio"}));
    }

    void generalVideo_data() { profileRows("General Video"); }
    void generalVideo() { convertProfile("General Video"); }

    void hdVideo_data() { profileRows("HD Video"); }
    void hdVideo() { convertProfile("HD Video"); }

    void webVideo_data() { profileRows("Web Video"); }
    void webVideo() { convertProfile("Web Video"); }

    void devices_data() { profileRows("Devices"); }
    void devices() { convertProfile("Devices"); }

    void generalAudio_data() { profileRows("General Audio"); }
    void generalAudio() { convertProfile("General Audio"); }

    void everyLosslessProfileCopies()
    {
        const QString input = shortSource();
        QVERIFY(SourceItems::probedOnce(input));
        const QString dir = TestMedia::scratchDir("codeclib-lossless");
        const QJsonObject lossless = catalogues()["lossless"].toObject();
        QList<Conversion> list;
        for (const auto& c : lossless["Categories"].toArray()) {
            for (const auto& pv : lossless[c.toString()].toArray()) {
                const QJsonObject base = pv.toObject()["baseinfo"].toObject();
                const bool original = base["title"].toString() == "Original";
                Conversion conv;
                conv.name = base["id"].toString();
                // "Original" keeps the source's container; the item names its extension.
                conv.setting.bLossless = true;
                conv.setting.fileFormat =
                    original ? QString("Original")
                             : QString::fromStdString(ZQAVCodecAnalysis::formatOfFourCC(
                                   base["ext"].toString().toStdString()));
                conv.setting.fileExtend = base["ext"].toString();
                conv.setting.bOnlyAudio = !pv.toObject().contains("videoencoders");
                // "Original" is no codec of the table: id 0 copies the source's stream.
                const int id = ZQAVCodecAnalysis::codecIDOfFourcc("Original");
                conv.setting.VCodecsId = conv.setting.bOnlyAudio ? -1 : id;
                conv.setting.ACodecsId = id;
                AttributeSetting s = conv.setting;
                QSettingDlg::m_attributeSetting = &s;
                const QString ext = SourceItems::probedOnce(input)->getOutExtentName();
                QSettingDlg::m_attributeSetting = nullptr;
                conv.output = QString("%1/%2.%3").arg(dir, conv.name, ext);
                conv.expect.profile = QJsonObject{{"baseinfo", QJsonObject{{"ext", ext}}}};
                if (!conv.setting.bOnlyAudio)
                    conv.expect.video = QJsonObject{{"fourcc", "H264"}, {"resolution", "Original"}};
                conv.expect.audio = QJsonObject{{"fourcc", "AAC"},
                                                {"channel", "1"},
                                                {"samplerate", QJsonObject{{"default", "44100"}}}};
                list << conv;
            }
        }
        QCOMPARE(list.size(), 7);
        const QStringList failures =
            runAll(input, list, [](const Conversion&) { return wyc_conv_create_lossless(-1); });
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
    }
};

QTEST_GUILESS_MAIN(TestResourceCodecLib)
#include "tst_codeclib.moc"
