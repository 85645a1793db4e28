#pragma once
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>

// The catalogues as the rule checker prints them, and the settings of each profile that
// the conversion tests try, with what the output must then hold.
namespace ProfileSamples
{

QString resourcesDir();
QString normalPath();
QString losslessPath();
QString checker();

// {"normal": ..., "lossless": ...}, read once through the checker (plistlib).
QJsonObject catalogues();

// Entries of a comma list, trimmed, empty ones skipped.
QStringList entries(const QString& list);

struct Encoder {
    const char* ffmpegName; // encoder
    const char* probeName;  // codec name ffprobe reports
    const char* tag;        // stream tag, or null
};
// The codec codes of the catalogues and the FFmpeg encoders behind them.
const QMap<QString, Encoder>& encoders();

// The container an output extension selects.
QString containerOf(const QString& ext);

// One setting of a profile: a videoparams entry (empty for audio only) and an
// audioparams entry.
struct Sample {
    QString name;
    QJsonObject profile, video, audio;
    QString ext() const { return profile["baseinfo"].toObject()["ext"].toString(); }
    QString videoCode() const { return video["fourcc"].toString(); }
    QString audioCode() const { return audio["fourcc"].toString(); }
    int width() const;  // the source's 320 for "Original"
    int height() const; // the source's 240 for "Original"
    QString fps() const { return video["framerate"].toObject()["default"].toString(); }
    int videoKbps() const { return video["videobitrate"].toObject()["default"].toString().toInt(); }
    int channels() const { return audio["channel"].toString().toInt(); }
    int sampleRate() const { return audio["samplerate"].toObject()["default"].toString().toInt(); }
    int audioKbps() const { return audio["audiobitrate"].toObject()["default"].toString().toInt(); }
};

// Default settings first, then every other video codec at its smallest size, then every
// other audio codec (at its largest channel count) with the video codec that offers it.
QList<Sample> samplesOf(const QJsonObject& profile);

// Every sample of every profile of the normal catalogue.
QList<Sample> normalSamples();

// Checks an output's streams against the sample; empty when it holds what was asked. The
// program's outputs are read by ffprobe, a tool of its own; outputs of the ffmpeg command line
// may be read in-process, which costs far less than a process start.
enum class Reader { Ffprobe, Libavformat };
QString probeSample(const QString& output, const Sample& s, Reader reader = Reader::Ffprobe);

} // namespace ProfileSamples
