/*
 * Plain record pairing the options a profile offers with the values chosen from them.
 */
#pragma once
#include <string>
#include <vector>

// One profile's option lists, chosen values and bit-rate bounds for the current choices.
struct FormatAllInfo {
    bool noVideo = false;
    std::vector<std::string> videoCodecs;
    std::vector<std::string> resolutions;
    std::vector<std::string> frameRates;
    std::vector<std::string> videoBitrates;
    std::vector<std::string> audioCodecs;
    std::vector<std::string> channels;
    std::vector<std::string> sampleRates;
    std::vector<std::string> audioBitrates;
    std::string ext;
    std::string category;
    std::string id;
    std::string videoCodec;
    std::string resolution;
    // Bounds and defaults are text like the option lists. They are empty in a new record, so check
    // for that before converting one to a number.
    std::string vbrLow;
    std::string vbrHigh;
    std::string vbrDefault;
    std::string fpsDefault;
    std::string audioCodec;
    std::string channel;
    std::string abrLow;
    std::string abrHigh;
    std::string abrDefault;
    std::string rateDefault;
    bool offerAuto = false;
};
