/*
 * Manages the copying and freeing of conversion parameters. The copy constructor goes through
 * operator=, which relies on setFormatName to give each object its own text.
 */
#include "CAVEncodeParam.h"

#include <cstdlib>
#include <cstring>

CAVEncodeParam::CAVEncodeParam(const CAVEncodeParam& other)
{
    *this = other;
}

// Fields are copied one by one, so a new field must be added here or copies will lose it.
CAVEncodeParam& CAVEncodeParam::operator=(const CAVEncodeParam& other)
{
    // Assigning to itself would free the name and then read it.
    if (this == &other)
        return *this;
    setFormatName(other.m_formatName);
    m_videoCodecId = other.m_videoCodecId;
    m_width = other.m_width;
    m_height = other.m_height;
    m_frameRate100 = other.m_frameRate100;
    m_containerFlag = other.m_containerFlag;
    m_frameRateNum = other.m_frameRateNum;
    m_frameRateDen = other.m_frameRateDen;
    m_videoKbps = other.m_videoKbps;
    m_videoQuality = other.m_videoQuality;
    m_audioCodecId = other.m_audioCodecId;
    m_sampleRate = other.m_sampleRate;
    m_channels = other.m_channels;
    m_audioKbps = other.m_audioKbps;
    m_audioQuality = other.m_audioQuality;
    m_titleIndex = other.m_titleIndex;
    m_reservedText = other.m_reservedText;
    m_rangeStart = other.m_rangeStart;
    m_rangeEnd = other.m_rangeEnd;
    m_rangeDuration = other.m_rangeDuration;
    m_optionText = other.m_optionText;
    m_bDiscSource = other.m_bDiscSource;
    m_bLossless = other.m_bLossless;
    // Only the pointer is copied; the buffer must outlive each copy that uses it.
    m_overlayData = other.m_overlayData;
    m_overlayLength = other.m_overlayLength;
    m_streamOption = other.m_streamOption;
    m_editConfig = other.m_editConfig;
    return *this;
}

CAVEncodeParam::~CAVEncodeParam()
{
    std::free(m_formatName);
}

void CAVEncodeParam::setFormatName(const char* name)
{
    // The old text goes first, so name must not point into it.
    std::free(m_formatName);
    m_formatName = name ? strdup(name) : nullptr;
}
