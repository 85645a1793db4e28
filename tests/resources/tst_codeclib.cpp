// Every profile converted by the program's own codec library, with the codec ids and
// containers the program derives from the catalogue, and probed with ffprobe.
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QThread>
#include <QtTest>

#include "ProfileSamples.h"
#include "TestMedia.h"
#include "ZQAVCodecAnalysis.h"
#include "wycodec.h"

using namespace ProfileSamples;

namespace {

struct Conversion {
    QString name, output;
    Sample expect;
    void* job = nullptr;
};

// Fills the settings the way the converter does for one sample (not lossless).
void* settingsFor(const Sample& s)
{
    void* cfg = wyc_cfg_create();
    const int video = s.video.isEmpty() ? -1 : ZQAVCodecAnalysis::codecIDOfFourcc(s.videoCode().toStdString());
    wyc_cfg_op1(cfg, 1);
    wyc_cfg_op2(cfg, 1);
    wyc_cfg_set_video_codec(cfg, video);
    wyc_cfg_set_audio_codec(cfg, ZQAVCodecAnalysis::codecIDOfFourcc(s.audioCode().toStdString()));
    if (video == 0x48323635) {
        wyc_cfg_op3(cfg, 2);
        wyc_cfg_set_video_profile(cfg, 1);
    } else if (video == 28) {
        wyc_cfg_op3(cfg, 2);
        wyc_cfg_set_video_profile(cfg, 66);
    }
    if (!s.video.isEmpty()) {
        if (s.video["resolution"].toString().contains('*'))
            wyc_cfg_set_video_size(cfg, s.width(), s.height());
        if (s.fps() != "0") {
            unsigned num = 0, den = 0;
            ZQAVCodecAnalysis::GetVideoFrameRate(s.fps().toDouble(), num, den);
            wyc_cfg_set_frame_rate(cfg, num, den);
        }
        wyc_cfg_set_video_bitrate(cfg, s.videoKbps() * 1000);
    }
    wyc_cfg_set_audio_channels(cfg, s.channels());
    wyc_cfg_set_audio_sample_rate(cfg, s.sampleRate());
    if (s.audioKbps())
        wyc_cfg_set_audio_bitrate(cfg, s.audioKbps() * 1000);
    wyc_cfg_set_video_quality(cfg, 50);
    wyc_cfg_set_audio_quality(cfg, 50);
    return cfg;
}

// Runs the conversions a few at a time; returns the failures.
QStringList runAll(const QString& input, QList<Conversion> list, const std::function<void*(const Conversion&)>& create,
                   const std::function<void*(const Conversion&)>& settings, const std::function<QString(const Conversion&)>& format)
{
    QStringList failures;
    QList<Conversion*> running;
    int next = 0;
    QElapsedTimer t;
    t.start();
    while ((next < list.size() || !running.isEmpty()) && t.elapsed() < 600000) {
        while (next < list.size() && running.size() < 3) {
            Conversion& c = list[next++];
            c.job = create(c);
            void* cfg = settings(c);
            const bool opened = wyc_conv_open(c.job, input.toUtf8().constData(), c.output.toUtf8().constData(),
                                              format(c).toUtf8().constData(), cfg) == 1;
            wyc_cfg_release(cfg);
            if (!opened || wyc_conv_set_range(c.job, 0, 0) != 1 || wyc_conv_start(c.job) != 1) {
                failures << c.name + ": cannot open or start: " + QString::fromUtf8(wyc_conv_get_error(c.job));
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
        failures << "conversions still running after ten minutes";
    return failures;
}

}  // namespace

class TestResourceCodecLib : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QCOMPARE(wyc_global_init(1, 1), 1); }

    void everyProfileConverts()
    {
        const QString input = TestMedia::videoWithAudio("mp4", 1);
        QVERIFY(!input.isEmpty());
        const QString dir = TestMedia::scratchDir("codeclib");
        QList<Conversion> list;
        for (const Sample& s : normalSamples())
            list << Conversion{s.name, QString("%1/%2.%3").arg(dir, QString(s.name).replace(' ', '_').replace('*', 'x'), s.ext()), s};
        QVERIFY(list.size() > 40);
        const QStringList failures = runAll(
            input, list, [](const Conversion&) { return wyc_conv_create(-1); },
            [](const Conversion& c) { return settingsFor(c.expect); },
            [](const Conversion& c) { return QString::fromStdString(ZQAVCodecAnalysis::formatOfFourCC(c.expect.ext().toStdString())); });
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
    }

    void everyLosslessProfileCopies()
    {
        const QString input = TestMedia::videoWithAudio("mp4", 1);
        const QString dir = TestMedia::scratchDir("codeclib-lossless");
        const QJsonObject lossless = catalogues()["lossless"].toObject();
        QList<Conversion> list;
        for (const auto& c : lossless["Categories"].toArray()) {
            for (const auto& pv : lossless[c.toString()].toArray()) {
                const QJsonObject base = pv.toObject()["baseinfo"].toObject();
                // "Original" keeps the source's container and extension.
                const QString ext = base["title"].toString() == "Original" ? QFileInfo(input).suffix() : base["ext"].toString();
                Conversion conv;
                conv.name = base["id"].toString();
                conv.output = QString("%1/%2.%3").arg(dir, conv.name, ext);
                conv.expect.profile = QJsonObject{{"baseinfo", QJsonObject{{"ext", ext}}}};
                if (pv.toObject().contains("videoencoders"))
                    conv.expect.video = QJsonObject{{"fourcc", "H264"}, {"resolution", "Original"}};
                conv.expect.audio = QJsonObject{{"fourcc", "AAC"}, {"channel", "1"},
                                                {"samplerate", QJsonObject{{"default", "44100"}}}};
                list << conv;
            }
        }
        QCOMPARE(list.size(), 7);
        const QStringList failures = runAll(
            input, list, [](const Conversion&) { return wyc_conv_create_lossless(-1); },
            [](const Conversion& c) {
                void* cfg = wyc_cfg_create();
                // "Original" is no codec of the table: id 0 copies the source's stream.
                const int id = ZQAVCodecAnalysis::codecIDOfFourcc("Original");
                wyc_cfg_set_video_codec(cfg, c.expect.video.isEmpty() ? -1 : id);
                wyc_cfg_set_audio_codec(cfg, id);
                return cfg;
            },
            [](const Conversion& c) { return QString::fromStdString(ZQAVCodecAnalysis::formatOfFourCC(c.expect.ext().toStdString())); });
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
    }
};

QTEST_GUILESS_MAIN(TestResourceCodecLib)
#include "tst_codeclib.moc"
