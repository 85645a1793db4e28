/*
 * Copies and frees a subtitle track record that owns its configuration bytes through a raw
 * pointer, so copying, assignment and reset all end in setConfigBytes, which replaces the buffer.
 */
#include "SubtitleTrackInfo.h"

#include "TrackBytes.h"

SubtitleTrackInfo::SubtitleTrackInfo(const SubtitleTrackInfo& other)
{
    *this = other;
}

SubtitleTrackInfo& SubtitleTrackInfo::operator=(const SubtitleTrackInfo& other)
{
    if (this == &other)
        return *this;
    m_kind = other.m_kind;
    m_index = other.m_index;
    m_label = other.m_label;
    m_title = other.m_title;
    m_codecName = other.m_codecName;
    m_codecTag = other.m_codecTag;
    m_filePath = other.m_filePath;
    m_language = other.m_language;
    m_attribute = other.m_attribute;
    setConfigBytes(other.m_configData, other.m_configSize);
    return *this;
}

SubtitleTrackInfo::~SubtitleTrackInfo()
{
    delete[] m_configData;
}

// Assigning a fresh record also frees the old bytes, since its null data reaches setConfigBytes.
void SubtitleTrackInfo::reset()
{
    *this = SubtitleTrackInfo();
}

void SubtitleTrackInfo::setConfigBytes(const unsigned char* data, unsigned int size)
{
    TrackBytes::assign(m_configData, m_configSize, data, size);
}
