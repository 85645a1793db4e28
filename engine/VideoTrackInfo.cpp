/*
 * Copies and frees a video track record that owns its configuration bytes through a raw pointer,
 * giving each copy a buffer of its own.
 */
#include "VideoTrackInfo.h"

#include "TrackBytes.h"

VideoTrackInfo::VideoTrackInfo(const VideoTrackInfo& other)
{
    *this = other;
}

// The copy constructor and reset both go through this operator, so a field missing from the list
// would stay at its default in copies and keep its old value after reset.
VideoTrackInfo& VideoTrackInfo::operator=(const VideoTrackInfo& other)
{
    if (this == &other)
        return *this;
    m_index = other.m_index;
    m_label = other.m_label;
    m_title = other.m_title;
    m_reserved = other.m_reserved;
    m_codecName = other.m_codecName;
    m_attr1 = other.m_attr1;
    m_width = other.m_width;
    m_height = other.m_height;
    m_attr2 = other.m_attr2;
    m_attr3 = other.m_attr3;
    m_attr4 = other.m_attr4;
    m_aspectX = other.m_aspectX;
    m_aspectY = other.m_aspectY;
    m_attr5 = other.m_attr5;
    m_frameRateNum = other.m_frameRateNum;
    m_frameRateDen = other.m_frameRateDen;
    m_language = other.m_language;
    setConfigBytes(other.m_configData, other.m_configSize);
    return *this;
}

VideoTrackInfo::~VideoTrackInfo()
{
    delete[] m_configData;
}

void VideoTrackInfo::reset()
{
    *this = VideoTrackInfo();
}

void VideoTrackInfo::setConfigBytes(const unsigned char* data, unsigned int size)
{
    TrackBytes::assign(m_configData, m_configSize, data, size);
}
