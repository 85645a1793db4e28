/*
 * Picks, from the JSON form of the profile catalogues, a small set of settings per profile, and
 * checks that an encoded file holds the streams such a setting asks for. The catalogues come from
 * one run of a Python script, cached for the life of the process. From a profile object, the
 * helpers choose one video and one audio entry for each sample, and the sample's size, channel and
 * rate getters read those entries later. The check reads a file through ffprobe or libavformat
 * into one common struct, then compares it with the sample, using the codec table that also names
 * the encoders.
 */
#include "ProfileSamples.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "TestMedia.h"

extern "C" {
#include <libavcodec/codec_desc.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
}

namespace ProfileSamples
{

// With the variable unset the prefix is empty, so the path becomes "/Resources" at the file system
// root.
QString resourcesDir()
{
    return qEnvironmentVariable("VC_BUILD_DIR") + "/Resources";
}
QString normalPath()
{
    return resourcesDir() + "/profile/profiles_mac.plist";
}
QString losslessPath()
{
    return resourcesDir() + "/profile/profiles_mac_Lossless.plist";
}
QString checker()
{
    return qEnvironmentVariable("VC_SOURCE_DIR") + "/tests/resources/check_catalogues.py";
}

QJsonObject catalogues()
{
    // The static runs the script on first use. A failed run only logs its stderr, and whatever its
    // output parsed to is kept: with no valid JSON that is an empty object, so callers see no
    // categories and a retry needs a new process.
    static const QJsonObject doc = [] {
        const auto r = TestMedia::run("python3", {checker(), normalPath(), losslessPath()});
        if (r.exitCode != 0)
            qWarning("%s", r.err.constData());
        return QJsonDocument::fromJson(r.out).object();
    }();
    return doc;
}

QStringList entries(const QString& list)
{
    QStringList out;
    for (const QString& e : list.split(','))
        if (!e.trimmed().isEmpty())
            out << e.trimmed();
    return out;
}

// Keys are matched exactly, case included. MP4V and DIVX share one encoder and one probed name, so
// only the tag DX50 tells their outputs apart. Looking up an unlisted code with value() gives an
// entry of three null pointers.
const QMap<QString, Encoder>& encoders()
{
    static const QMap<QString, Encoder> m{
        {"H264", {"libx264", "h264", nullptr}},
        {"H265", {"libx265", "hevc", nullptr}},
        {"MP4V", {"mpeg4", "mpeg4", nullptr}},
        {"Xvid", {"libxvid", "mpeg4", "XVID"}},
        {"DIVX", {"mpeg4", "mpeg4", "DX50"}},
        {"mp43", {"msmpeg4", "msmpeg4v3", nullptr}},
        {"WMV1", {"wmv1", "wmv1", nullptr}},
        {"WMV2", {"wmv2", "wmv2", nullptr}},
        {"flv1", {"flv", "flv1", nullptr}},
        {"H263", {"h263", "h263", nullptr}},
        {"MJPG", {"mjpeg", "mjpeg", nullptr}},
        {"mpg1", {"mpeg1video", "mpeg1video", nullptr}},
        {"mp2v", {"mpeg2video", "mpeg2video", nullptr}},
        {"VP8", {"libvpx", "vp8", nullptr}},
        {"VP9", {"libvpx-vp9", "vp9", nullptr}},
        {"OGV", {"libtheora", "theora", nullptr}},
        {"AAC", {"aac", "aac", nullptr}},
        {"MP3", {"libmp3lame", "mp3", nullptr}},
        {"AC3", {"ac3", "ac3", nullptr}},
        {"OGG", {"libvorbis", "vorbis", nullptr}},
        {"flac", {"flac", "flac", nullptr}},
        {"alac", {"alac", "alac", nullptr}},
        {"PCM", {"pcm_s16le", "pcm_s16le", nullptr}},
        {"pcmb", {"pcm_s16be", "pcm_s16be", nullptr}},
        {"in24", {"pcm_s24be", "pcm_s24be", nullptr}},
        {"wma1", {"wmav1", "wmav1", nullptr}},
        {"wma2", {"wmav2", "wmav2", nullptr}},
        {"MP2A", {"mp2", "mp2", nullptr}},
    };
    return m;
}

// An extension missing from the table is returned unchanged, so "mp4" gives "mp4" while "m4v" is
// mapped to it.
QString containerOf(const QString& ext)
{
    static const QMap<QString, QString> m{{"m4v", "mp4"},      {"m4a", "mp4"},      {"m4b", "mp4"},
                                          {"m4r", "mp4"},      {"wmv", "asf"},      {"wma", "asf"},
                                          {"mkv", "matroska"}, {"mka", "matroska"}, {"mpg", "mpeg"},
                                          {"ts", "mpegts"},    {"trp", "mpegts"},   {"ogv", "ogg"},
                                          {"aac", "adts"},     {"alac", "mov"}};
    return m.value(ext, ext);
}

// "1920*1080" gives 1920 here and 1080 from height(). Text without '*' falls back to the source
// size.
int Sample::width() const
{
    const QString r = video["resolution"].toString();
    return r.contains('*') ? r.section('*', 0, 0).toInt() : 320;
}

int Sample::height() const
{
    const QString r = video["resolution"].toString();
    return r.contains('*') ? r.section('*', 1).toInt() : 240;
}

namespace
{

// An exact resolution match wins; otherwise the codec's first entry is used. The result is an
// empty object when the codec has no entry, which later code takes as audio only.
QJsonObject videoEntry(const QJsonObject& profile, const QString& codec, const QString& resolution)
{
    QJsonObject first;
    for (const auto& v : profile["videoparams"].toArray()) {
        const QJsonObject e = v.toObject();
        if (e["fourcc"].toString().trimmed() != codec)
            continue;
        if (first.isEmpty())
            first = e;
        if (e["resolution"].toString() == resolution)
            return e;
    }
    return first;
}

// The entry of `codec` with the fewest pixels ("Original" counts as the 320x240 source).
QJsonObject smallestEntry(const QJsonObject& profile, const QString& codec)
{
    QJsonObject best;
    qint64 bestPixels = 0;
    for (const auto& v : profile["videoparams"].toArray()) {
        const QJsonObject e = v.toObject();
        if (e["fourcc"].toString().trimmed() != codec)
            continue;
        // A temporary Sample lends its width() and height(), so sizes are parsed by the same rules
        // the final check uses.
        Sample s;
        s.video = e;
        const qint64 px = qint64(s.width()) * s.height();
        // Strictly fewer pixels are needed to replace the best, so the earlier of two equal sizes
        // stays.
        if (best.isEmpty() || px < bestPixels) {
            best = e;
            bestPixels = px;
        }
    }
    return best;
}

// A given channel count picks the exact match, or else the codec's first entry. An empty one picks
// the largest count. With entries of 2, 6 and 1 channels, "1" gives the third, "8" the first and
// an empty string the second.
QJsonObject audioEntry(const QJsonObject& profile, const QString& codec, const QString& channel)
{
    QJsonObject first, widest;
    for (const auto& v : profile["audioparams"].toArray()) {
        const QJsonObject e = v.toObject();
        if (e["fourcc"].toString().trimmed() != codec)
            continue;
        if (first.isEmpty())
            first = e;
        if (widest.isEmpty() ||
            e["channel"].toString().toInt() > widest["channel"].toString().toInt())
            widest = e;
        if (!channel.isEmpty() && e["channel"].toString() == channel)
            return e;
    }
    return channel.isEmpty() ? widest : first;
}

// For H265 in "H264:AAC,MP3,AC3|H265:AAC,AC3" the match is at 17; skipping the four letters and
// the colon starts at 22, and the cut at '|' leaves AAC and AC3.
QStringList filterGroup(const QString& filter, const QString& video)
{
    const int at = filter.indexOf(video);
    if (at < 0)
        return {};
    return entries(filter.mid(at + video.size() + 1).section('|', 0, 0));
}

// The test builds the output file name from this name and refuses a run in which two outputs
// coincide, so names must differ within a profile. Audio-only samples leave the two video fields
// blank, which gives three spaces after the id.
Sample sample(const QJsonObject& profile, const QJsonObject& video, const QJsonObject& audio)
{
    Sample s{{}, profile, video, audio};
    s.name = profile["baseinfo"].toObject()["id"].toString() + " " + video["fourcc"].toString() +
             " " + video["resolution"].toString() + " " + audio["fourcc"].toString() + " " +
             audio["channel"].toString() + "ch";
    return s;
}

} // namespace

// Take H264 as default, both codecs supported and the filter "H264:AAC,MP3,AC3|H265:AAC,AC3". The
// result is H264 with AAC, H264 with MP3, H264 with AC3, then H265 with AAC: four samples instead
// of five pairs.
QList<Sample> samplesOf(const QJsonObject& profile)
{
    QList<Sample> out;
    const QJsonObject ve = profile["videoencoders"].toObject();
    const QString filter = ve["filter"].toString();
    const QString channelDefault = profile["channels"].toObject()["default"].toString();
    // Without video encoders there is nothing to combine, so every audio entry becomes a sample.
    if (ve.isEmpty()) {
        for (const auto& v : profile["audioparams"].toArray())
            out << sample(profile, {}, v.toObject());
        return out;
    }
    const QString vdef = ve["default"].toString().trimmed();
    // The first codec of a group acts as its default; value(0) yields an empty string when the
    // group is missing.
    const QString adef = filterGroup(filter, vdef).value(0);
    out << sample(profile,
                  videoEntry(profile, vdef, profile["resolution"].toObject()["default"].toString()),
                  audioEntry(profile, adef, channelDefault));
    QStringList audioDone{adef};
    for (const QString& v : entries(ve["supports"].toString())) {
        const QStringList group = filterGroup(filter, v);
        // The default codec already has its sample, but its group must still go through the loop
        // below to cover its other audio codecs.
        if (v != vdef)
            out << sample(profile, smallestEntry(profile, v),
                          audioEntry(profile, group.value(0), channelDefault));
        for (const QString& a : group) {
            // Audio codecs are tracked across all video codecs, so each is assigned to the first
            // supported video codec that offers it.
            if (audioDone.contains(a))
                continue;
            audioDone << a;
            out << sample(profile, smallestEntry(profile, v), audioEntry(profile, a, QString()));
        }
    }
    return out;
}

QList<Sample> normalSamples()
{
    QList<Sample> out;
    const QJsonObject normal = catalogues()["normal"].toObject();
    // Categories holds the keys under which the profile arrays are stored, so samples follow
    // catalogue order.
    for (const auto& c : normal["Categories"].toArray())
        for (const auto& p : normal[c.toString()].toArray())
            out << samplesOf(p.toObject());
    return out;
}

namespace
{

// What a reader sees of an output's first video and first audio stream.
struct Streams {
    QString error; // set when the file cannot be read
    bool video = false, audio = false;
    QString videoCodec, tag, audioCodec;
    int width = 0, height = 0, channels = 0, sampleRate = 0;
};

Streams ffprobeStreams(const QString& output)
{
    Streams out;
    const QJsonObject info = QJsonDocument::fromJson(TestMedia::ffprobeJson(output)).object();
    if (info.isEmpty()) {
        out.error = "ffprobe cannot read the output";
        return out;
    }
    for (const auto& st : info["streams"].toArray()) {
        const QJsonObject o = st.toObject();
        // Only the first stream of each type counts; later ones are ignored.
        if (o["codec_type"] == "video" && !out.video) {
            out.video = true;
            out.videoCodec = o["codec_name"].toString();
            out.tag = o["codec_tag_string"].toString();
            out.width = o["width"].toInt();
            out.height = o["height"].toInt();
        }
        if (o["codec_type"] == "audio" && !out.audio) {
            out.audio = true;
            out.audioCodec = o["codec_name"].toString();
            out.channels = o["channels"].toInt();
            // ffprobe prints the sample rate as a JSON string but the channel count as a number,
            // hence the different conversions.
            out.sampleRate = o["sample_rate"].toString().toInt();
        }
    }
    return out;
}

// The same fields as ffprobe prints them, read in-process.
Streams libavformatStreams(const QString& output)
{
    Streams out;
    AVFormatContext* fmt = nullptr;
    // On failure avformat_open_input frees the context itself, so returning here leaks nothing.
    if (avformat_open_input(&fmt, output.toUtf8().constData(), nullptr, nullptr) < 0) {
        out.error = "libavformat cannot read the output";
        return out;
    }
    // No return here: the error text stops the stream loop before its first pass, and the context
    // is still closed below.
    if (avformat_find_stream_info(fmt, nullptr) < 0)
        out.error = "libavformat cannot read the output's streams";
    auto codecName = [](const AVCodecParameters* par) {
        // The descriptor gives the codec's name, not a decoder's or encoder's, which is what
        // probeName holds.
        const AVCodecDescriptor* d = avcodec_descriptor_get(par->codec_id);
        return QString::fromLatin1(d ? d->name : "unknown");
    };
    for (unsigned i = 0; i < fmt->nb_streams && out.error.isEmpty(); ++i) {
        const AVCodecParameters* par = fmt->streams[i]->codecpar;
        if (par->codec_type == AVMEDIA_TYPE_VIDEO && !out.video) {
            out.video = true;
            out.videoCodec = codecName(par);
            // av_fourcc_make_string writes into this caller-owned buffer and returns it, so it
            // must live until the QString has copied the text.
            char tag[AV_FOURCC_MAX_STRING_SIZE] = {};
            out.tag = QString::fromLatin1(av_fourcc_make_string(tag, par->codec_tag));
            out.width = par->width;
            out.height = par->height;
        }
        if (par->codec_type == AVMEDIA_TYPE_AUDIO && !out.audio) {
            out.audio = true;
            out.audioCodec = codecName(par);
            out.channels = par->ch_layout.nb_channels;
            out.sampleRate = par->sample_rate;
        }
    }
    avformat_close_input(&fmt);
    return out;
}

} // namespace

// Faults are gathered rather than stopping at the first, so one message shows all mismatches. A
// file that cannot be read returns just the reader's error.
QString probeSample(const QString& output, const Sample& s, Reader reader)
{
    const Streams got =
        reader == Reader::Ffprobe ? ffprobeStreams(output) : libavformatStreams(output);
    if (!got.error.isEmpty())
        return got.error;
    QStringList faults;
    // The two flags have opposite senses, so equal values mean a fault: video wanted but absent,
    // or present but not wanted.
    if (s.video.isEmpty() == got.video)
        faults << "video stream presence";
    if (!s.video.isEmpty() && got.video) {
        const Encoder enc = encoders().value(s.videoCode());
        if (got.videoCodec != enc.probeName)
            faults << "video codec " + got.videoCodec;
        if (got.width != s.width() || got.height != s.height())
            faults << QString("size %1x%2").arg(got.width).arg(got.height);
        // The tag is compared only for codecs whose table entry sets one, such as XVID.
        if (enc.tag && got.tag != enc.tag)
            faults << "tag " + got.tag;
    }
    // Audio is required of every sample, including those with video.
    if (!got.audio) {
        faults << "no audio stream";
    } else {
        if (got.audioCodec != encoders().value(s.audioCode()).probeName)
            faults << "audio codec " + got.audioCodec;
        if (got.channels != s.channels())
            faults << QString("channels %1").arg(got.channels);
        if (got.sampleRate != s.sampleRate())
            faults << QString("sample rate %1").arg(got.sampleRate);
    }
    return faults.join(", ");
}

} // namespace ProfileSamples
