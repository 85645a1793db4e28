/*
 * Builds two property lists of conversion profiles: a normal one with codec, size and rate
 * choices, and a lossless one whose settings are just "Original" or "0". normalProfiles()
 * describes each profile compactly, and profileNode() expands it by looking up bit-rate ladders,
 * frame-rate sets and audio sets. catalogue() serves both lists: it groups the profiles by
 * category, calls the given builder for each and adds the display names of the codecs. The tables
 * are tied together by plain strings, and a key that matches nothing gives empty values, not an
 * error.
 */
#include "ProfileCatalogues.h"

#include <QMap>
#include <QStringList>
#include <functional>

#include "PlistWriter.h"

namespace
{

// supports is a comma-separated list, and low, def and high are each one of its entries. The order
// here differs from bitrateDict(), which takes def, low, high, supports; since all are strings,
// the compiler will not notice a swap.
struct Ladder {
    QString supports, low, def, high;
};

// Video bit-rate ladders (kbps) by picture size and codec family.
const QMap<QString, Ladder>& videoLadders()
{
    // Built once, on the first call, and shared by reference afterwards. Its keys are the names
    // that ladderFor() returns, so a new name there needs a row here.
    static const QMap<QString, Ladder> m{
        {"V176", {"64,96,128,192,256", "96", "128", "192"}},
        {"V288h", {"128,192,256,384,512", "192", "256", "384"}},
        {"V240", {"128,192,256,384,512,768", "256", "384", "512"}},
        {"V360", {"400,600,800,1000,1200,1500", "600", "800", "1200"}},
        {"V480", {"800,1000,1200,1500,2000,2500,3000", "1000", "1500", "2000"}},
        {"V720", {"1500,2000,2500,3000,4000,5000,6000", "2000", "3000", "4000"}},
        {"V1080", {"3000,4000,5000,6000,8000,10000,12000", "4000", "6000", "8000"}},
        {"V1440", {"6000,8000,10000,12000,16000,20000", "8000", "12000", "16000"}},
        {"V2160", {"12000,16000,20000,25000,30000,40000,50000", "16000", "25000", "30000"}},
        {"E480", {"500,700,900,1200,1500,2000", "700", "900", "1200"}},
        {"E720", {"1000,1500,2000,2500,3000,4000", "1500", "2000", "2500"}},
        {"E1080", {"2000,2500,3000,4000,5000,6000,8000", "2500", "4000", "5000"}},
        {"E1440", {"4000,5000,6000,8000,10000,12000", "5000", "8000", "10000"}},
        {"E2160", {"8000,10000,12000,16000,20000,25000,30000", "10000", "16000", "20000"}},
        {"M2SD", {"3000,4000,5000,6000,8000,9000", "4000", "6000", "8000"}},
        {"M2HD", {"8000,10000,12000,15000,20000,25000", "10000", "15000", "20000"}},
        {"M1", {"800,1000,1150,1500,2000", "1000", "1150", "1500"}},
        {"MJ", {"5000,8000,10000,15000,20000,30000", "8000", "15000", "20000"}},
    };
    return m;
}

struct FrameRates {
    QString supports, def;
};

// Maps the fps name of a VideoRow to its list of rates. The default has to be one of the listed
// rates, as in F_LOW with "15". Sets with a single rate leave no choice.
const QMap<QString, FrameRates>& frameRateSets()
{
    static const QMap<QString, FrameRates> m{
        {"F_ALL", {"0,23.976,24,25,29.97,30,50,59.94,60", "0"}},
        {"F_WEB", {"0,24,25,29.97,30,50,59.94,60", "0"}},
        {"F_FLV", {"0,15,24,25,29.97,30", "0"}},
        {"F_LOW", {"0,12,15,20,25,30", "15"}},
        {"F_PAL", {"25", "25"}},
        {"F_NTSC", {"29.97", "29.97"}},
        {"F_HD2", {"25,29.97", "25"}},
    };
    return m;
}

int linesOf(const QString& resolution)
{
    // "Original" keeps the source; its ladder is the 1080-line one.
    if (!resolution.contains('*'))
        return 1080;
    // "1280*720" gives 720. Text after the asterisk that is not a number would give 0 and so the
    // smallest ladder.
    return resolution.section('*', 1).toInt();
}

// Codecs with ladders of their own are handled first, and the rest share the V ladders by line
// count. The limits rise from test to test, so their order matters. For example, H265 at 2560*1440
// gets "E1440", H264 at 1280*720 gets "V720", and "Original" counts as 1080 lines.
QString ladderFor(const QString& codec, const QString& res)
{
    const int lines = linesOf(res);
    if (codec == "MJPG")
        return "MJ";
    if (codec == "mp2v")
        return lines >= 1080 ? "M2HD" : "M2SD";
    if (codec == "mpg1")
        return "M1";
    // Only two steps: 176*144 gets "V176" and anything taller, such as 352*288, gets "V288h".
    if (codec == "H263")
        return lines <= 144 ? "V176" : "V288h";
    if (codec == "H265" || codec == "VP9") {
        if (lines <= 480)
            return "E480";
        if (lines <= 720)
            return "E720";
        if (lines <= 1080)
            return "E1080";
        return lines <= 1440 ? "E1440" : "E2160";
    }
    if (lines <= 144)
        return "V176";
    if (lines <= 240)
        return "V240";
    // Without the exception 640*480 would share "V480" with 854*480. Its 307,200 pixels are closer
    // to the 230,400 of 640*360 than to the 409,920 of 854*480.
    if (lines <= 360 || res == "640*480")
        return "V360";
    // The limit is 576, not 480, so that a 576-line size also stays in this ladder.
    if (lines <= 576)
        return "V480";
    if (lines <= 720)
        return "V720";
    if (lines <= 1080)
        return "V1080";
    return lines <= 1440 ? "V1440" : "V2160";
}

// Audio parameter sets by codec, channel count and the profile's context.
enum AudioContext { Plain = 0, Hd48 = 1, VideoPcm = 2, Mpeg1 = 4, FlvMp3 = 8, Mobile3gp = 16 };

// Filled by position in audioSet(): the sample rates with their default, then the bit rates with
// low, default and high. All fields are strings, so a wrong order compiles.
struct AudioSet {
    QString rates, rateDefault, bitrates, low, def, high;
};

// ctx is a mask of AudioContext bits, and each codec looks only at the bits that concern it.
// Codecs are compared without the trailing space used in the table of display names.
AudioSet audioSet(const QString& codec, int channels, int ctx)
{
    if (codec == "AAC") {
        // Tested before the channel count, so mono and stereo in this context get the same low
        // rates, and Hd48 would have no effect.
        if (ctx & Mobile3gp)
            return {"8000,16000,22050,32000,44100", "22050", "16,24,32,48,64,96", "32", "48", "64"};
        if (channels == 1)
            return {"22050,32000,44100,48000", "44100", "32,48,64,96,128", "64", "96", "128"};
        if (channels == 6)
            return {"44100,48000", "48000", "192,256,320,384,448,512", "256", "384", "448"};
        // Hd48 changes the default only for stereo: mono stays at 44100, and six channels default
        // to 48000 in any case.
        return {"22050,32000,44100,48000",
                (ctx & Hd48) ? "48000" : "44100",
                "64,96,128,160,192,256,320",
                "128",
                "160",
                "192"};
    }
    if (codec == "MP3") {
        // With FlvMp3 the list shrinks to 22050 and 44100. The default of 44100 is in both lists,
        // so it needs no case of its own.
        const QString rates = (ctx & FlvMp3) ? "22050,44100" : "22050,32000,44100,48000";
        if (channels == 1)
            return {rates, "44100", "32,48,64,96,128,160", "64", "96", "128"};
        return {rates, "44100", "64,96,128,160,192,224,256,320", "128", "192", "256"};
    }
    if (codec == "AC3") {
        if (channels == 6)
            return {"32000,44100,48000", "48000", "384,448,512,576,640", "384", "448", "640"};
        return {
            "32000,44100,48000", "48000", "128,160,192,224,256,320,384,448", "192", "224", "256"};
    }
    if (codec == "OGG") {
        if (channels == 1)
            return {"22050,32000,44100,48000", "44100", "48,64,80,96,112,128", "64", "80", "112"};
        return {"22050,32000,44100,48000",
                "44100",
                "64,96,112,128,160,192,224,256,320",
                "112",
                "160",
                "192"};
    }
    if (codec == "MP2A") {
        // The context moves only the default; the list of rates is the same either way.
        const QString def = (ctx & Mpeg1) ? "44100" : "48000";
        if (channels == 1)
            return {"32000,44100,48000", def, "64,96,128,160,192", "96", "128", "160"};
        return {"32000,44100,48000", def, "128,160,192,224,256,320,384", "192", "224", "256"};
    }
    if (codec == "wma1" || codec == "wma2") {
        if (channels == 1)
            return {"22050,32000,44100,48000", "44100", "32,48,64,96,128", "64", "96", "128"};
        return {"22050,32000,44100,48000", "44100", "64,96,128,160,192", "96", "128", "160"};
    }
    // Bit rates are "0" for these codecs and for flac and alac below. VideoPcm raises the default
    // rate to 48000, so PCM in the MOV and AVI profiles starts at 48000 while the WAV profile
    // starts at 44100.
    if (codec == "PCM" || codec == "pcmb" || codec == "in24")
        return {"22050,32000,44100,48000,88200,96000",
                (ctx & VideoPcm) ? "48000" : "44100",
                "0",
                "0",
                "0",
                "0"};
    if (codec == "flac" || codec == "alac")
        return {"44100,48000,88200,96000", "44100", "0", "0", "0", "0"};
    // An unlisted codec gives empty strings, which profileNode() would write out as they are. A
    // new codec therefore needs a branch here.
    return {};
}

// Gives the channel counts that profileNode() writes an audio row for. AAC loses six channels in
// the Mobile3gp and FlvMp3 contexts, so it gets three rows in the MP4 profile but two in FLV. AC3
// has no mono row, and alac falls through to mono and stereo. Each list contains 2, which is the
// usual channelsDefault.
QList<int> defaultChannels(const QString& codec, int ctx)
{
    if (codec == "AAC")
        return (ctx & (Mobile3gp | FlvMp3)) ? QList<int>{1, 2} : QList<int>{1, 2, 6};
    if (codec == "AC3")
        return {2, 6};
    if (codec == "PCM" || codec == "pcmb" || codec == "in24" || codec == "flac")
        return {1, 2, 6};
    return {1, 2};
}

// One codec and size pair, which becomes one entry of "videoparams". fps holds a key of
// frameRateSets() such as "F_ALL", not a rate.
struct VideoRow {
    QString codec, resolution, fps;
};

struct Profile {
    QString category, id, title, ext, icon;
    QStringList videoCodecs;                   // default first; empty for audio only
    QList<QPair<QString, QStringList>> filter; // audio codecs per video codec, preferred first
    QString resolutionDefault;
    QList<VideoRow> video;
    QStringList audioCodecs; // default first
    // An int and not the enum, because bits are combined: Hd48 | VideoPcm is 3.
    int audioContext = Plain;
    QString channelsDefault = "2";
};

// Adds to the rows already there, so repeated calls can give each codec its own sizes and frame
// rates. Rows are written in the order they are added.
void addVideo(Profile& p, const QString& codec, const QStringList& resolutions, const QString& fps)
{
    for (const QString& r : resolutions)
        p.video.append({codec, r, fps});
}

// A profile whose audio codecs follow from its filter.
Profile videoProfile(const QString& cat, const QString& id, const QString& title,
                     const QString& ext, const QString& icon,
                     const QList<QPair<QString, QStringList>>& filter, const QString& resDefault,
                     int audioContext = Plain)
{
    // The video rows stay empty here; the caller adds them before putting the profile into the
    // list.
    Profile p;
    p.category = cat;
    p.id = id;
    p.title = title;
    p.ext = ext;
    p.icon = icon;
    p.filter = filter;
    p.resolutionDefault = resDefault;
    p.audioContext = audioContext;
    // Collects the audio codecs of all groups without repeats, in the order they first appear. For
    // the AVI profile that is MP3 and AC3 from Xvid, then PCM from MP4V. The first one becomes the
    // default, so the order within the filter matters. Video codecs are not checked for repeats.
    for (const auto& group : filter) {
        p.videoCodecs.append(group.first);
        for (const QString& a : group.second)
            if (!p.audioCodecs.contains(a))
                p.audioCodecs.append(a);
    }
    return p;
}

// Leaves videoCodecs empty, which is what makes profileNode() skip the video sections. codecs
// needs at least one entry, because its first one is written as the default.
Profile audioProfile(const QString& id, const QString& title, const QString& ext,
                     const QString& icon, const QStringList& codecs)
{
    Profile p;
    p.category = "General Audio";
    p.id = id;
    p.title = title;
    p.ext = ext;
    p.icon = icon;
    p.audioCodecs = codecs;
    return p;
}

// p is reused: each videoProfile() call replaces it completely, and the list keeps a copy. Changes
// to p must therefore come before its "list << p". The default resolution of a profile is one of
// the sizes in its rows; nothing checks this, so keep them together when editing.
QList<Profile> normalProfiles()
{
    const QStringList r6{"Original", "3840*2160", "1920*1080", "1280*720", "854*480", "640*360"};
    QList<Profile> list;
    Profile p;

    // General Video
    p = videoProfile(
        "General Video", "4000", "MP4 Video", "mp4", "mp4",
        {{"H264", {"AAC", "MP3", "AC3"}}, {"H265", {"AAC", "AC3"}}, {"MP4V", {"AAC", "MP3"}}},
        "Original");
    // Three codecs times six sizes give 18 rows.
    for (const QString& c : p.videoCodecs)
        addVideo(p, c, r6, "F_ALL");
    list << p;

    p = videoProfile("General Video", "4010", "MKV Video", "mkv", "mkv",
                     {{"H264", {"AAC", "AC3", "MP3", "OGG", "flac"}},
                      {"H265", {"AAC", "AC3", "flac"}},
                      {"MP4V", {"AAC", "MP3", "AC3"}},
                      {"VP9", {"OGG", "flac"}}},
                     "Original");
    for (const QString& c : p.videoCodecs)
        addVideo(p, c, {"Original", "3840*2160", "1920*1080", "1280*720", "854*480"}, "F_ALL");
    list << p;

    p = videoProfile(
        "General Video", "4020", "MOV Video", "mov", "mov",
        {{"H264", {"AAC", "PCM", "alac"}}, {"MP4V", {"AAC", "PCM"}}, {"MJPG", {"PCM", "AAC"}}},
        "Original", VideoPcm);
    for (const QString& c : p.videoCodecs)
        addVideo(p, c, {"Original", "1920*1080", "1280*720", "854*480", "640*360"}, "F_ALL");
    list << p;

    p = videoProfile("General Video", "4030", "AVI Video", "avi", "avi",
                     {{"Xvid", {"MP3", "AC3"}},
                      {"DIVX", {"MP3", "AC3"}},
                      {"MP4V", {"MP3", "AC3", "PCM"}},
                      {"H264", {"MP3", "AC3"}},
                      {"mp43", {"MP3"}},
                      {"MJPG", {"PCM", "MP3"}}},
                     "854*480", VideoPcm);
    for (const QString& c : p.videoCodecs)
        addVideo(p, c, {"Original", "1280*720", "854*480", "640*480", "640*360"}, "F_ALL");
    list << p;

    p = videoProfile("General Video", "4040", "WMV Video", "wmv", "wmv",
                     {{"WMV2", {"wma2", "wma1"}}, {"WMV1", {"wma2", "wma1"}}}, "1280*720");
    for (const QString& c : p.videoCodecs)
        addVideo(p, c, {"1280*720", "854*480", "640*480", "320*240"}, "F_ALL");
    list << p;

    // FlvMp3 affects both audio codecs: MP3 gets the shorter list of rates, and AAC loses its
    // six-channel row.
    p = videoProfile("General Video", "4050", "FLV Video", "flv", "flv",
                     {{"H264", {"AAC", "MP3"}}, {"flv1", {"MP3"}}}, "854*480", FlvMp3);
    for (const QString& c : p.videoCodecs)
        addVideo(p, c, {"1280*720", "854*480", "640*360", "320*240"}, "F_FLV");
    list << p;

    p = videoProfile("General Video", "4060", "MPEG-2 Video", "mpg", "mpg",
                     {{"mp2v", {"MP2A", "AC3"}}}, "720*576");
    // Each size has its own frame-rate set, so the rows are given directly: 576 lines only at 25,
    // 480 lines only at 29.97, and 1080 lines at either.
    p.video = {{"mp2v", "720*576", "F_PAL"},
               {"mp2v", "720*480", "F_NTSC"},
               {"mp2v", "1920*1080", "F_HD2"}};
    list << p;

    p = videoProfile("General Video", "4070", "MPEG-1 Video", "mpg", "mpg", {{"mpg1", {"MP2A"}}},
                     "352*288", Mpeg1);
    // The size decides the frame rate: 288 lines go with 25, 240 lines with 29.97.
    p.video = {{"mpg1", "352*288", "F_PAL"}, {"mpg1", "352*240", "F_NTSC"}};
    list << p;

    p = videoProfile(
        "General Video", "4080", "TS Video", "ts", "ts",
        {{"H264", {"AAC", "AC3", "MP2A"}}, {"H265", {"AAC", "AC3"}}, {"mp2v", {"MP2A", "AC3"}}},
        "Original");
    addVideo(p, "H264", {"Original", "1920*1080", "1280*720"}, "F_ALL");
    addVideo(p, "H265", {"Original", "1920*1080", "1280*720"}, "F_ALL");
    // The mp2v rows cannot share the "F_ALL" rows above, as each size has a fixed set of its own.
    // They are appended after them.
    p.video << VideoRow{"mp2v", "1920*1080", "F_HD2"} << VideoRow{"mp2v", "720*576", "F_PAL"}
            << VideoRow{"mp2v", "720*480", "F_NTSC"};
    list << p;

    p = videoProfile("General Video", "4090", "3GP Video", "3gp", "3gp",
                     {{"H264", {"AAC"}}, {"H263", {"AAC"}}}, "320*240", Mobile3gp);
    // The codecs offer different sizes, so each has its own call. The default size 320*240 exists
    // only for H264, which is also the default codec.
    addVideo(p, "H264", {"640*480", "320*240", "176*144"}, "F_LOW");
    addVideo(p, "H263", {"352*288", "176*144"}, "F_LOW");
    list << p;

    // HD Video
    p = videoProfile("HD Video", "4100", "HD MP4", "mp4", "hd", {{"H264", {"AAC", "AC3"}}},
                     "1920*1080", Hd48);
    addVideo(p, "H264", {"1920*1080", "1280*720"}, "F_ALL");
    list << p;

    p = videoProfile("HD Video", "4110", "HEVC MP4", "mp4", "hevc", {{"H265", {"AAC", "AC3"}}},
                     "1920*1080", Hd48);
    addVideo(p, "H265", {"3840*2160", "2560*1440", "1920*1080"}, "F_ALL");
    list << p;

    // AC3 leads both groups and so becomes the default audio codec, unlike in the general MKV
    // profile, where AAC does.
    p = videoProfile("HD Video", "4120", "HD MKV", "mkv", "hd",
                     {{"H264", {"AC3", "AAC", "flac"}}, {"H265", {"AC3", "AAC", "flac"}}},
                     "1920*1080", Hd48);
    for (const QString& c : p.videoCodecs)
        addVideo(p, c, {"3840*2160", "1920*1080", "1280*720"}, "F_ALL");
    list << p;

    // Both bits are needed: Hd48 sets stereo AAC to 48000 and VideoPcm does the same for PCM.
    p = videoProfile("HD Video", "4130", "HD MOV", "mov", "hd", {{"H264", {"AAC", "PCM"}}},
                     "1920*1080", Hd48 | VideoPcm);
    addVideo(p, "H264", {"1920*1080", "1280*720"}, "F_ALL");
    list << p;

    p = videoProfile("HD Video", "4140", "HD TS", "ts", "hd", {{"H264", {"AC3", "AAC"}}},
                     "1920*1080", Hd48);
    addVideo(p, "H264", {"1920*1080", "1280*720"}, "F_ALL");
    list << p;

    // Web Video
    p = videoProfile("Web Video", "4200", "WebM VP9", "webm", "webm", {{"VP9", {"OGG"}}},
                     "1280*720");
    addVideo(p, "VP9", {"1920*1080", "1280*720", "854*480", "640*360"}, "F_WEB");
    list << p;

    p = videoProfile("Web Video", "4210", "WebM VP8", "webm", "webm", {{"VP8", {"OGG"}}},
                     "854*480");
    addVideo(p, "VP8", {"1280*720", "854*480", "640*360"}, "F_WEB");
    list << p;

    p = videoProfile("Web Video", "4220", "OGV Theora", "ogv", "ogv", {{"OGV", {"OGG", "flac"}}},
                     "854*480");
    addVideo(p, "OGV", {"1280*720", "854*480", "640*360"}, "F_WEB");
    list << p;

    // Hd48 makes 48000 the default for stereo AAC; the 720p profile below does without it and gets
    // 44100.
    p = videoProfile("Web Video", "4230", "Web 1080p", "mp4", "web", {{"H264", {"AAC"}}},
                     "1920*1080", Hd48);
    addVideo(p, "H264", {"1920*1080"}, "F_WEB");
    list << p;

    p = videoProfile("Web Video", "4240", "Web 720p", "mp4", "web", {{"H264", {"AAC"}}},
                     "1280*720");
    addVideo(p, "H264", {"1280*720"}, "F_WEB");
    list << p;

    p = videoProfile("Web Video", "4250", "Flash FLV", "flv", "flv", {{"flv1", {"MP3"}}}, "640*360",
                     FlvMp3);
    addVideo(p, "flv1", {"640*360", "320*240"}, "F_FLV");
    list << p;

    // Devices
    p = videoProfile("Devices", "1100", "Phone 720p", "mp4", "phone", {{"H264", {"AAC"}}},
                     "1280*720");
    addVideo(p, "H264", {"1280*720", "854*480"}, "F_ALL");
    list << p;

    p = videoProfile("Devices", "1136", "Phone 1080p", "mp4", "phone",
                     {{"H264", {"AAC"}}, {"H265", {"AAC"}}}, "1920*1080");
    for (const QString& c : p.videoCodecs)
        addVideo(p, c, {"1920*1080", "1280*720"}, "F_ALL");
    list << p;

    p = videoProfile("Devices", "1110", "Tablet", "mp4", "tablet", {{"H264", {"AAC"}}}, "1280*720");
    addVideo(p, "H264", {"1920*1080", "1280*720"}, "F_ALL");
    list << p;

    // H265 comes first in the filter and is therefore the default codec here.
    p = videoProfile("Devices", "1120", "TV 4K", "mp4", "tv",
                     {{"H265", {"AAC", "AC3"}}, {"H264", {"AAC", "AC3"}}}, "3840*2160", Hd48);
    for (const QString& c : p.videoCodecs)
        addVideo(p, c, {"3840*2160", "1920*1080"}, "F_ALL");
    list << p;

    p = videoProfile("Devices", "1130", "Game Console", "mp4", "console",
                     {{"H264", {"AAC", "AC3"}}}, "1920*1080");
    addVideo(p, "H264", {"1920*1080", "1280*720"}, "F_ALL");
    list << p;

    p = videoProfile("Devices", "1140", "Media Player", "mp4", "player",
                     {{"H264", {"AAC"}}, {"MP4V", {"AAC", "MP3"}}}, "640*480");
    for (const QString& c : p.videoCodecs)
        addVideo(p, c, {"640*480", "320*240"}, "F_ALL");
    list << p;

    p = videoProfile("Devices", "1150", "Basic Phone", "3gp", "phone", {{"H263", {"AAC"}}},
                     "176*144", Mobile3gp);
    addVideo(p, "H263", {"176*144", "352*288"}, "F_LOW");
    // Replaces the default of "2" with mono. It is set after videoProfile(), which would otherwise
    // overwrite it.
    p.channelsDefault = "1";
    list << p;

    p = videoProfile("Devices", "1160", "DVD PAL", "mpg", "dvd", {{"mp2v", {"AC3", "MP2A"}}},
                     "720*576");
    addVideo(p, "mp2v", {"720*576"}, "F_PAL");
    list << p;

    p = videoProfile("Devices", "1170", "DVD NTSC", "mpg", "dvd", {{"mp2v", {"AC3", "MP2A"}}},
                     "720*480");
    addVideo(p, "mp2v", {"720*480"}, "F_NTSC");
    list << p;

    // General Audio
    list << audioProfile("5000", "MP3", "mp3", "mp3", {"MP3"})
         << audioProfile("5010", "AAC", "aac", "aac", {"AAC"})
         << audioProfile("5020", "M4A", "m4a", "m4a", {"AAC", "alac"})
         << audioProfile("5030", "AC3", "ac3", "ac3", {"AC3"})
         << audioProfile("5040", "OGG Vorbis", "ogg", "ogg", {"OGG"})
         << audioProfile("5050", "FLAC", "flac", "flac", {"flac"})
         << audioProfile("5060", "WAV", "wav", "wav", {"PCM"})
         << audioProfile("5070", "WMA", "wma", "wma", {"wma2", "wma1"})
         << audioProfile("5080", "AIFF", "aiff", "aiff", {"pcmb", "in24"})
         << audioProfile("5090", "MP2", "mp2", "mp2", {"MP2A"});
    return list;
}

// Takes the default first, while FrameRates and AudioSet store the list first, so callers pass the
// fields by name.
PlistNode rateDict(const QString& def, const QString& supports)
{
    return PlistNode::dict().set("default", def).set("supports", supports);
}

// The arguments follow the order in which the keys are written, not the field order of Ladder or
// AudioSet.
PlistNode bitrateDict(const QString& def, const QString& low, const QString& high,
                      const QString& supports)
{
    return PlistNode::dict()
        .set("default", def)
        .set("low", low)
        .set("high", high)
        .set("supports", supports);
}

// Shared by both catalogues, so a key added here appears in the normal and the lossless profiles
// alike.
PlistNode baseInfo(const Profile& p)
{
    return PlistNode::dict()
        .set("title", p.title)
        .set("id", p.id)
        .set("ext", p.ext)
        .set("icon", p.icon)
        .set("auto", "0");
}

// Expands a profile into its full dictionary. Audio sections are written for each profile, so
// audioCodecs must not be empty: first() on an empty list is not allowed.
PlistNode profileNode(const Profile& p)
{
    PlistNode d = PlistNode::dict();
    d.set("baseinfo", baseInfo(p));
    if (!p.videoCodecs.isEmpty()) {
        QStringList groups;
        // Joins codecs with commas and groups with bars. The MP4 profile gives
        // "H264:AAC,MP3,AC3|H265:AAC,AC3|MP4V:AAC,MP3".
        for (const auto& g : p.filter)
            groups << g.first + ":" + g.second.join(',');
        d.set("videoencoders", PlistNode::dict()
                                   .set("supports", p.videoCodecs.join(','))
                                   .set("default", p.videoCodecs.first())
                                   .set("filter", groups.join('|')));
        d.set("resolution", PlistNode::dict().set("default", p.resolutionDefault));
        PlistNode vp = PlistNode::array();
        for (const VideoRow& row : p.video) {
            // value() returns a Ladder of empty strings for an unknown key, and the frame-rate
            // lookup below behaves the same, so a mistyped name shows up only as blank entries in
            // the XML. H264 at 1280*720 leads to "V720" with a default of 3000.
            const Ladder l = videoLadders().value(ladderFor(row.codec, row.resolution));
            const FrameRates f = frameRateSets().value(row.fps);
            vp.append(PlistNode::dict()
                          .set("fourcc", row.codec)
                          .set("resolution", row.resolution)
                          .set("framerate", rateDict(f.def, f.supports))
                          .set("videobitrate", bitrateDict(l.def, l.low, l.high, l.supports)));
        }
        d.set("videoparams", vp);
    }
    d.set("audioencoders", PlistNode::dict()
                               .set("supports", p.audioCodecs.join(','))
                               .set("default", p.audioCodecs.first()));
    d.set("channels", PlistNode::dict().set("default", p.channelsDefault));
    PlistNode ap = PlistNode::array();
    // One row per codec and channel count. The MP4 profile gets seven: three for AAC, two for MP3
    // and two for AC3.
    for (const QString& codec : p.audioCodecs) {
        for (int ch : defaultChannels(codec, p.audioContext)) {
            const AudioSet a = audioSet(codec, ch, p.audioContext);
            ap.append(PlistNode::dict()
                          .set("fourcc", codec)
                          .set("channel", QString::number(ch))
                          .set("samplerate", rateDict(a.rateDefault, a.rates))
                          .set("audiobitrate", bitrateDict(a.def, a.low, a.high, a.bitrates)));
        }
    }
    d.set("audioparams", ap);
    return d;
}

// categories sets both the contents of "Categories" and the order of the sections. Within a
// section the profiles keep their list order. A profile whose category is not in the list is left
// out without notice, so the strings must match exactly.
QByteArray catalogue(const QStringList& categories, const QList<Profile>& profiles,
                     const QList<QPair<QString, QString>>& codecs,
                     const std::function<PlistNode(const Profile&)>& build)
{
    PlistNode root = PlistNode::dict();
    PlistNode cats = PlistNode::array();
    for (const QString& c : categories)
        cats.append(PlistNode::string(c));
    root.set("Categories", cats);
    for (const QString& c : categories) {
        PlistNode arr = PlistNode::array();
        for (const Profile& p : profiles)
            if (p.category == c)
                arr.append(build(p));
        // The category name is itself a key of the root, beside "Categories" and "Codecs". A
        // category with one of those two names would collide, as set() replaces the value of a
        // known key. A category without profiles still gets an empty array.
        root.set(c, arr);
    }
    PlistNode names = PlistNode::dict();
    for (const auto& kv : codecs)
        names.set(kv.first, kv.second);
    root.set("Codecs", names);
    return root.toXml();
}

} // namespace

namespace ProfileCatalogues
{

QByteArray normalCatalogue()
{
    // Three-letter codes are looked up with one trailing space.
    const QList<QPair<QString, QString>> codecs{
        {"H264", "H.264"},         {"H265", "H.265 (HEVC)"}, {"MP4V", "MPEG-4"},
        {"Xvid", "Xvid"},          {"DIVX", "DivX"},         {"mp43", "MPEG-4 v3"},
        {"WMV1", "WMV 7"},         {"WMV2", "WMV 8"},        {"flv1", "Sorenson Spark"},
        {"H263", "H.263"},         {"MJPG", "Motion JPEG"},  {"mpg1", "MPEG-1"},
        {"mp2v", "MPEG-2"},        {"VP8 ", "VP8"},          {"VP9 ", "VP9"},
        {"OGV ", "Theora"},        {"AAC ", "AAC"},          {"MP3 ", "MP3"},
        {"AC3 ", "AC-3"},          {"OGG ", "Vorbis"},       {"flac", "FLAC"},
        {"alac", "ALAC"},          {"PCM ", "PCM 16-bit"},   {"pcmb", "PCM 16-bit BE"},
        {"in24", "PCM 24-bit BE"}, {"wma1", "WMA v1"},       {"wma2", "WMA v2"},
        {"MP2A", "MPEG Layer 2"},
    };
    return catalogue({"General Video", "HD Video", "Web Video", "Devices", "General Audio"},
                     normalProfiles(), codecs, profileNode);
}

QByteArray losslessCatalogue()
{
    // Every value is "Original" or "0": the lossless converter copies the source's streams.
    QList<Profile> profiles;
    // Leaves the codec lists and video rows empty. Such a profile cannot go through profileNode(),
    // which takes the first audio codec, hence the separate builder below.
    auto add = [&](const QString& cat, const QString& id, const QString& title, const QString& ext,
                   const QString& icon) {
        Profile p;
        p.category = cat;
        p.id = id;
        p.title = title;
        p.ext = ext;
        p.icon = icon;
        profiles << p;
    };
    // The only profile with an empty extension.
    add("General Video", "3000", "Original", "", "original");
    add("General Video", "3001", "MP4", "mp4", "mp4");
    add("General Video", "3002", "MKV", "mkv", "mkv");
    add("General Video", "3003", "MOV", "mov", "mov");
    add("General Video", "3004", "TS", "ts", "ts");
    add("General Audio", "3100", "MKA Audio", "mka", "mka");
    add("General Audio", "3101", "M4A Audio", "m4a", "m4a");
    // With no codec list to go by, the category decides whether the video sections are written.
    // The keys are those of profileNode(), except that "videoencoders" has no "filter".
    auto build = [](const Profile& p) {
        PlistNode d = PlistNode::dict();
        d.set("baseinfo", baseInfo(p));
        if (p.category == "General Video") {
            d.set("videoencoders",
                  PlistNode::dict().set("supports", "Original").set("default", "Original"));
            d.set("resolution", PlistNode::dict().set("default", "Original"));
            // A single row stands for the stream whatever its size. It has the same keys as a row
            // of the normal catalogue, so both lists can be read alike.
            d.set("videoparams", PlistNode::array().append(
                                     PlistNode::dict()
                                         .set("fourcc", "Original")
                                         .set("resolution", "Original")
                                         .set("framerate", rateDict("0", "0"))
                                         .set("videobitrate", bitrateDict("0", "0", "0", "0"))));
        }
        d.set("audioencoders",
              PlistNode::dict().set("supports", "Original").set("default", "Original"));
        // "0" is used here and in the row below, so the default matches the one channel entry on
        // offer.
        d.set("channels", PlistNode::dict().set("default", "0"));
        d.set("audioparams",
              PlistNode::array().append(PlistNode::dict()
                                            .set("fourcc", "Original")
                                            .set("channel", "0")
                                            .set("samplerate", rateDict("0", "0"))
                                            .set("audiobitrate", bitrateDict("0", "0", "0", "0"))));
        return d;
    };
    // "Original" is the only codec name the builder writes, so the name table needs just this one
    // row.
    return catalogue({"General Video", "General Audio"}, profiles, {{"Original", "Original"}},
                     build);
}

} // namespace ProfileCatalogues
