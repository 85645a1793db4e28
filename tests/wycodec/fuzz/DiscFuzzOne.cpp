#include "DiscFuzzOne.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "FuzzFiles.h"
#include "wycodec.h"

namespace
{

const char* const kDvdFiles[] = {
    "VIDEO_TS/VIDEO_TS.IFO", "VIDEO_TS/VIDEO_TS.BUP", "VIDEO_TS/VTS_01_0.IFO",
    "VIDEO_TS/VTS_01_0.BUP", "VIDEO_TS/VTS_01_1.VOB", "VIDEO_TS/VTS_02_0.IFO",
    "VIDEO_TS/VTS_02_1.VOB",
};
const char* const kBdFiles[] = {
    "BDMV/index.bdmv",          "BDMV/MovieObject.bdmv",   "BDMV/PLAYLIST/00001.mpls",
    "BDMV/PLAYLIST/00002.mpls", "BDMV/CLIPINF/00001.clpi", "BDMV/STREAM/00001.m2ts",
    "BDMV/CLIPINF/00002.clpi",  "BDMV/STREAM/00002.m2ts",
};

// The bytes: a kind (even: DVD, odd: Blu-ray), then records [file number][length, two
// bytes little-endian][bytes], appended to the file of that number (modulo the count).
bool writeDisc(const std::string& root, const uint8_t* data, size_t size)
{
    if (size < 1)
        return false;
    const bool dvd = data[0] % 2 == 0;
    const char* const* files = dvd ? kDvdFiles : kBdFiles;
    const size_t count =
        dvd ? sizeof kDvdFiles / sizeof *kDvdFiles : sizeof kBdFiles / sizeof *kBdFiles;
    static const char* const kDvdDirs[] = {"", "/VIDEO_TS", nullptr};
    static const char* const kBdDirs[] = {
        "", "/BDMV", "/BDMV/PLAYLIST", "/BDMV/CLIPINF", "/BDMV/STREAM", nullptr};
    for (const char* const* sub = dvd ? kDvdDirs : kBdDirs; *sub; ++sub)
        if (::mkdir((root + *sub).c_str(), 0700) != 0)
            return false;
    size_t at = 1;
    while (at + 3 <= size) {
        const size_t file = data[at] % count;
        size_t length = size_t(data[at + 1]) | size_t(data[at + 2]) << 8;
        at += 3;
        if (length > size - at)
            length = size - at;
        FILE* f = std::fopen((root + "/" + files[file]).c_str(), "ab");
        if (!f)
            return false;
        const bool ok = std::fwrite(data + at, 1, length, f) == length;
        if (std::fclose(f) != 0 || !ok)
            return false;
        at += length;
    }
    return true;
}

// The probe survives a crash of the disc libraries, but a disc that crashes them is damage
// the library's own checks missed: a fault, reported as the fuzzer's own crash.
void checkProbe(const char* error)
{
    if (!error)
        return;
    for (const char* death :
         {"the disc probe stopped on signal", "the disc probe failed", "the disc probe died"})
        if (std::strstr(error, death)) {
            std::fprintf(stderr, "the disc probe died: %s\n", error);
            std::abort();
        }
}

// Reads title `title` in this process as the converter and the list do: a copy of its first
// second, a conversion of a second from its middle (a seek) and a picture a third into it.
void readTitle(wyc_info* h, const std::string& root, int title)
{
    const wyc_time duration = wyc_info_get_duration(h);
    if (unsigned char* picture = wyc_info_get_video_image(h, duration / 3, 1, 0, 0, 0))
        wyc_info_free_video_image(h, picture);
    const std::string output = scratchPath("wyc_disc_fuzz_out") + ".mkv";
    for (const bool lossless : {true, false}) {
        wyc_conv* job = lossless ? wyc_conv_create_lossless(-1) : wyc_conv_create(-1);
        wyc_cfg* cfg = fuzzSettings(lossless);
        wyc_cfg_set_program_index(cfg, title);
        if (wyc_conv_open_dvd(job, root.c_str(), output.c_str(), "matroska", cfg) == 1 &&
            wyc_conv_set_range(job, lossless ? 0 : duration / 2, 1000000) == 1 &&
            wyc_conv_start(job) == 1) {
            waitForEnd(job);
            wyc_conv_get_position(job);
        }
        checkProbe(wyc_conv_get_error(job));
        wyc_cfg_release(cfg);
        wyc_conv_close(job);
        wyc_conv_destroy(job);
    }
    std::remove(output.c_str());
}

} // namespace

void DiscFuzzOne(const uint8_t* data, size_t size)
{
    wyc_global_init(1, 0);
    // The library's disc folders (the probe's) go in the scratch folder, which the next run
    // clears when this one is killed.
    static const bool named = wyc_global_set_temp_dir(scratchDir().c_str()) == 1;
    (void)named;
    // A new folder each time: the library knows a disc it probed by its path and files.
    static unsigned serial = 0;
    const std::string root = scratchPath("wyc_disc_fuzz") + "_" + std::to_string(serial++);
    if (writeDisc(root, data, size)) {
        wyc_info* h = wyc_info_create(-1);
        if (wyc_info_check_dvd(h, root.c_str()) == 1) {
            wyc_info_get_format_name(h);
            wyc_info_get_metadata(h, WYC_KEY_DISC_SCRAMBLE);
        }
        const int opened = wyc_info_open_dvd(h, root.c_str());
        // The open's error, or its note on the titles left out.
        checkProbe(wyc_info_get_error(h));
        if (opened == 1) {
            const unsigned programs = wyc_info_get_program_count(h);
            for (unsigned n = 0; n < programs && n < 8; ++n) {
                if (wyc_info_set_program_index(h, int(n)) != 1)
                    continue;
                wyc_info_get_duration(h);
                wyc_info_get_program_name(h);
                wyc_info_has_video(h);
                wyc_info_get_audio_count(h);
                wyc_info_get_subtitle_count(h);
                wyc_info_get_chapter_count(h);
                // The titles (never the empty placeholders after them) are read.
                if (n < 2 && n + 6 < programs)
                    readTitle(h, root, int(n));
            }
        }
        wyc_info_close(h);
        wyc_info_destroy(h);
    }
    removeTree(root);
}
