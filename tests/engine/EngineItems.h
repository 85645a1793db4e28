#pragma once
// The output setting and ffprobe's reading of outputs, for the suites that run real conversions
// through the engine (their items: SourceItems.h).
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include "AttributeSetting.h"
#include "TestMedia.h"

namespace EngineItems
{

// MP4 with H.264 and 128 kb/s stereo AAC at 44.1 kHz, quality 50.
inline AttributeSetting mp4Setting()
{
    AttributeSetting s = AttributeSetting();
    s.fileFormat = "mp4";
    s.fileExtend = "mp4";
    s.VCodecsId = 28;
    s.ACodecsId = 0x15002;
    s.AEncoder = "AAC";
    s.ABitRate = 128;
    s.ASampleRate = 44100;
    s.AChannel = 2;
    s.nQuality = 50;
    return s;
}

inline QJsonObject probeJson(const QString& path)
{
    return QJsonDocument::fromJson(TestMedia::ffprobeJson(path)).object();
}

inline double durationOf(const QJsonObject& probe)
{
    return probe.value("format").toObject().value("duration").toString().toDouble();
}

} // namespace EngineItems
