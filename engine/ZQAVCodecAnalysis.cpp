/*
 * Translates codec names, file extensions, frame rates and probed format names into the codec
 * library's terms by fixed tables and comparisons. The functions are static and share no state;
 * the tables are built on first use and then only read. Unknown input is treated differently by
 * each: a codec name gives 0, an extension or format name comes back unchanged, and a codec id
 * falls back to mp3.
 */
#include "ZQAVCodecAnalysis.h"

#include <map>

// Several names may lead to one id, as HMP2 and mp2v both give 2.
int ZQAVCodecAnalysis::codecIDOfFourcc(std::string name)
{
    static const std::map<std::string, int> table = {
        {"AC3", 0x15003},  {"MJPG", 8},       {"HMP2", 2},          {"caf", 0x11000},
        {"in24", 0x1000D}, {"MP4V", 13},      {"mp2v", 2},          {"DV60", 25},
        {"mp43", 17},      {"OGG", 0x15005},  {"mp1v", 1},          {"flac", 0x1500C},
        {"wma3", 0x15026}, {"WMV1", 18},      {"H263", 5},          {"AMRN", 0x12000},
        {"wma2", 0x15008}, {"WMV2", 19},      {"H264", 28},         {"flv1", 22},
        {"wma1", 0x15007}, {"VBIS", 0x15005}, {"H265", 0x48323635}, {"fmp3", 0x1100D},
        {"MP3", 0x15001},  {"mpg1", 1},       {"Xvid", 0x44495658}, {"DV50", 25},
        {"VP8", 141},      {"MP2A", 0x15000}, {"DIVX", 0x30355844}, {"WMV3", 72},
        {"VP9", 169},      {"PCM", 0x10000},  {"APE", 0x10000},     {"vc-1", 71},
        {"AAC", 0x15002},  {"alac", 0x15010}, {"OGV", 31},          {"pcmb", 0x10001},
    };
    const auto it = table.find(name);
    return it == table.end() ? 0 : it->second;
}

std::string ZQAVCodecAnalysis::formatOfFourCC(std::string extension)
{
    static const std::map<std::string, std::string> table = {
        {"m4v", "mp4"},   {"m4a", "mp4"},   {"m4b", "mp4"},      {"m4r", "mp4"},
        {"wmv", "asf"},   {"wma", "asf"},   {"mkv", "matroska"}, {"mka", "matroska"},
        {"mpg", "mpeg"},  {"ts", "mpegts"}, {"trp", "mpegts"},   {"ogv", "ogg"},
        {"WebM", "webm"}, {"aac", "adts"},  {"DivX", "avi"},     {"alac", "mov"},
    };
    const auto it = table.find(extension);
    return it == table.end() ? extension : it->second;
}

// Rates near 23.976, 29.97 and 59.94 become fractions over 1001, so 23.976 gives 24000/1001. Other
// positive rates are cut to a whole number after adding 0.01, which lifts 24.995 to 25 but turns
// 12.5 into 12; zero or less gives 0/1.
void ZQAVCodecAnalysis::GetVideoFrameRate(double fps, unsigned& numerator, unsigned& denominator)
{
    numerator = 0;
    denominator = 1;
    if (fps > 23.5 && fps < 23.99) {
        numerator = 24000;
        denominator = 1001;
    } else if (fps > 29.5 && fps < 29.99) {
        numerator = 30000;
        denominator = 1001;
    } else if (fps > 59.5 && fps < 59.99) {
        numerator = 60000;
        denominator = 1001;
    } else if (fps > 0) {
        numerator = static_cast<unsigned>(fps + 0.01);
    }
}

std::string ZQAVCodecAnalysis::formatForFormatName(std::string formatName, std::string brand)
{
    // One format name covers this whole family of containers, so the brand decides; qt and f4v
    // must match with their trailing blank padding.
    if (formatName == "mov,mp4,m4a,3gp,3g2,mj2") {
        if (brand == "qt  ")
            return "mov";
        if (brand == "f4v ")
            return "f4v";
        if (brand.size() >= 3 && brand.compare(0, 3, "3gp") == 0)
            return "3gp";
        if (brand.size() >= 3 && brand.compare(0, 3, "3g2") == 0)
            return "3g2";
        return "mp4";
    }
    // Matroska's brand is its document type; WebM is the one kind that is not "matroska".
    if (formatName == "matroska,webm")
        return brand == "webm" ? "webm" : "matroska";
    if (formatName == "DVD")
        return "vob";
    if (formatName == "Bluray")
        return "mpegts";
    if (formatName == "ACD")
        return "wav";
    return formatName;
}

// 0x15002 is the id that codecIDOfFourcc gives for AAC; there the container, mp4, and the file
// extension, m4a, differ.
std::string ZQAVCodecAnalysis::formatOfCodecID(unsigned codecId, std::string& extension)
{
    if (codecId == 0x15002) {
        extension = "m4a";
        return "mp4";
    }
    if (codecId == 0x1502A) {
        extension = "asf";
        return "asf";
    }
    extension = "mp3";
    return "mp3";
}
