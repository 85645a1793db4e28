#pragma once
#include <string>

#include "VEEditConfig.h"

// The parameters of one conversion, filled from an item and the program-wide output setting.
// Copies are independent: each holds its own format name text.
struct CAVEncodeParam {
    CAVEncodeParam() = default;
    CAVEncodeParam(const CAVEncodeParam& other);
    CAVEncodeParam& operator=(const CAVEncodeParam& other);
    ~CAVEncodeParam();

    void setFormatName(const char* name);

    char* m_formatName = nullptr; // lower-case container name, UTF-8 (malloc)
    int m_videoCodecId = 0;       // -1: no video
    int m_width = 0;
    int m_height = 0;
    int m_frameRate100 = 0;  // frames per second x 100; 0 = not given
    int m_containerFlag = 0; // 1 for AVI, MPEG-TS and MPEG-1 video
    unsigned int m_frameRateNum = 0;
    unsigned int m_frameRateDen = 0;
    int m_videoKbps = 0;
    int m_videoQuality = 0;
    int m_audioCodecId = 0;
    int m_sampleRate = 0; // 0: 44100
    int m_channels = 0;   // 0: 2
    int m_audioKbps = 0;
    int m_audioQuality = 0;
    int m_titleIndex = 0;
    std::string m_reservedText;
    unsigned long long m_rangeStart = 0;
    unsigned long long m_rangeEnd = 0;
    unsigned long long m_rangeDuration = 0; // 0 = to the end
    std::string m_optionText;
    bool m_bDiscSource = false;
    bool m_bLossless = false;
    const unsigned char* m_overlayData = nullptr; // not owned
    unsigned int m_overlayLength = 0;
    unsigned int m_streamOption = 0;
    VEEditConfig m_editConfig;
};
