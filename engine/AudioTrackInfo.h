#pragma once
#include <string>

// One audio track of a source as probed.
struct AudioTrackInfo {
    AudioTrackInfo() = default;
    AudioTrackInfo(const AudioTrackInfo& other);
    AudioTrackInfo& operator=(const AudioTrackInfo& other);
    ~AudioTrackInfo();
    void reset();
    void setConfigBytes(const unsigned char* data, unsigned int size);

    int m_index = -1;
    int m_reserved1 = 0;
    std::string m_label;
    std::string m_title;
    std::string m_codecName;
    int m_reserved2 = 0;
    int m_attr2 = 0;       // codec id
    int m_attr3 = 0;       // sample rate
    int m_attr4 = 0;       // channels
    int m_attr5 = 0;       // sample format
    int m_attr6 = 0;       // bits per coded sample
    long long m_attr7 = 0; // bit rate
    std::string m_language;
    unsigned int m_configSize = 0;
    unsigned char* m_configData = nullptr;
};
