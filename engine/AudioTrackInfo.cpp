/*
 * Copies, resets and frees an audio track record; copying and resetting both go through operator=,
 * which passes the config bytes to setConfigBytes.
 */
#include "AudioTrackInfo.h"

#include "TrackBytes.h"

AudioTrackInfo::AudioTrackInfo(const AudioTrackInfo& other)
{
    *this = other;
}

AudioTrackInfo& AudioTrackInfo::operator=(const AudioTrackInfo& other)
{
    // Without this check setConfigBytes would be handed the object's own buffer as its source.
    if (this == &other)
        return *this;
    m_index = other.m_index;
    m_reserved1 = other.m_reserved1;
    m_label = other.m_label;
    m_title = other.m_title;
    m_codecName = other.m_codecName;
    m_reserved2 = other.m_reserved2;
    m_attr2 = other.m_attr2;
    m_attr3 = other.m_attr3;
    m_attr4 = other.m_attr4;
    m_attr5 = other.m_attr5;
    m_attr6 = other.m_attr6;
    m_attr7 = other.m_attr7;
    m_language = other.m_language;
    setConfigBytes(other.m_configData, other.m_configSize);
    return *this;
}

AudioTrackInfo::~AudioTrackInfo()
{
    // The buffer must therefore come from new[]; null is fine.
    delete[] m_configData;
}

void AudioTrackInfo::reset()
{
    *this = AudioTrackInfo();
}

void AudioTrackInfo::setConfigBytes(const unsigned char* data, unsigned int size)
{
    TrackBytes::assign(m_configData, m_configSize, data, size);
}
