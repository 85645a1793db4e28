#pragma once
// A conversion of the program-wide output setting through the engine's converter, the
// way the conversion driver makes one: the item's encode parameters, then StartConvert,
// waited for on the converter's own final report.
#include "AttributeSetting.h"
#include "CAVConverter.h"
#include "CAVEncodeParam.h"
#include "ProfileSamples.h"
#include "SourceItems.h"
#include "TestMedia.h"
#include "ZqVideoConvertItem.h"
#include "ZqVideoConvertManager.h"
#include "wycodec.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace FormatConvert
{
struct Final {
    std::mutex lock;
    std::condition_variable changed;
    int state = 0;
    static void callback(unsigned int, void* user, convertState state)
    {
        auto* f = static_cast<Final*>(user);
        if (state != CONVERT_STATE_FINISHED && state != CONVERT_STATE_FAILED &&
            state != CONVERT_STATE_STOPPED)
            return;
        std::lock_guard<std::mutex> l(f->lock);
        f->state = state;
        f->changed.notify_all();
    }
};

// A short source (five frames) that encoders cannot squeeze below their targets: a few
// frames prove codecs, sizes, rates and containers, and keep each row quick under load.
inline QString source()
{
    return TestMedia::fixture(
        "format_source_0.2s.mp4",
        {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=0.2,noise=alls=60:allf=t",
         "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=0.2", "-c:v",
         "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-ac", "2"});
}

// Converts the source with the current program-wide setting into `dir`/`name`.<ext>;
// the output path, or an error text starting with "!".
inline QString convert(const QString& input, const QString& dir, const QString& name)
{
    ZqVideoConvertItem* item = SourceItems::probedOnce(input);
    if (!item)
        return "!no item for the source";
    // What the main list does with an item before it is converted.
    SourceItems::prepare(item);
    CAVEncodeParam param;
    item->getEncodeParam(&param);
    const QString output = QString("%1/%2.%3").arg(dir, name, item->getOutExtentName());
    QFile::remove(output);
    Final final;
    IAVConverter* converter = CreateAVConverter();
    if (!converter)
        return "!no converter";
    if (!converter->StartConvert(input.toUtf8().constData(), output.toUtf8().constData(), &param,
                                 &final, &Final::callback, true)) {
        DestroyAVConverter(converter);
        return "!not started";
    }
    std::unique_lock<std::mutex> l(final.lock);
    // A safety bound only: the final report is what is awaited.
    final.changed.wait_for(l, std::chrono::seconds(240), [&] { return final.state != 0; });
    const int state = final.state;
    l.unlock();
    converter->StopConvert();
    DestroyAVConverter(converter);
    if (state != CONVERT_STATE_FINISHED)
        return QString("!conversion ended in state %1").arg(state);
    return output;
}

inline QJsonObject probe(const QString& path)
{
    return QJsonDocument::fromJson(TestMedia::ffprobeJson(path)).object();
}

inline QJsonObject streamOf(const QJsonObject& info, const QString& type)
{
    for (const auto& s : info["streams"].toArray())
        if (s.toObject()["codec_type"] == type)
            return s.toObject();
    return {};
}

// What ffprobe must find for an encoding setting: the sample the setting describes.
inline ProfileSamples::Sample sampleOf(const AttributeSetting& a)
{
    ProfileSamples::Sample s;
    s.profile = QJsonObject{{"baseinfo", QJsonObject{{"ext", a.fileExtend}}}};
    if (!a.bOnlyAudio)
        s.video =
            QJsonObject{{"fourcc", a.VCodecs},
                        {"resolution", a.VWidth > 0 ? QString("%1*%2").arg(a.VWidth).arg(a.VHeight)
                                                    : QString("Original")}};
    s.audio = QJsonObject{{"fourcc", a.AEncoder},
                          {"channel", QString::number(a.AChannel)},
                          {"samplerate", QJsonObject{{"default", QString::number(a.ASampleRate)}}}};
    return s;
}

// Container, codecs, size, channels, sample rate and frame rate of an encoded output.
inline QString checkEncoded(const QString& output, const AttributeSetting& a)
{
    QStringList faults;
    if (const QString f = ProfileSamples::probeSample(output, sampleOf(a)); !f.isEmpty())
        faults << f;
    const QJsonObject info = probe(output);
    // ffprobe names the reader, not the writer: ADTS reads as "aac", MPEG audio of any
    // layer as "mp3".
    QString container = ProfileSamples::containerOf(a.fileExtend);
    if (container == "adts")
        container = "aac";
    else if (container == "mp2")
        container = "mp3";
    if (!info["format"].toObject()["format_name"].toString().split(',').contains(container))
        faults << "container " + info["format"].toObject()["format_name"].toString();
    if (!a.bOnlyAudio && a.VFrameRate_fps > 0) {
        const QStringList rate = streamOf(info, "video")["avg_frame_rate"].toString().split('/');
        const double got = rate.size() == 2 && rate[1].toDouble() > 0
                               ? rate[0].toDouble() / rate[1].toDouble()
                               : 0;
        const double want = double(a.VFrameRate_fps) / a.VFrameRate_scale;
        if (qAbs(got - want) > want * 0.02)
            faults << QString("frame rate %1, not %2").arg(got).arg(want);
    }
    return faults.join(", ");
}

// The MD5 of one kind of stream decoded ("v" or "a"), to compare copies with their source.
inline QByteArray decodedHash(const QString& path, const char* kind)
{
    const auto r =
        TestMedia::run("ffmpeg", {"-v", "error", "-i", path, "-map", QString("0:%1:0").arg(kind),
                                  "-f", "hash", "-hash", "md5", "-"});
    return r.exitCode == 0 ? r.out.trimmed() : QByteArray();
}
} // namespace FormatConvert
