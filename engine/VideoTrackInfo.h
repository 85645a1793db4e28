#pragma once
#include <string>

// One video track of a source as probed.
struct VideoTrackInfo {
    VideoTrackInfo() = default;
    VideoTrackInfo(const VideoTrackInfo& other);
    VideoTrackInfo& operator=(const VideoTrackInfo& other);
    ~VideoTrackInfo();
    void reset();
    void setConfigBytes(const unsigned char* data, unsigned int size);

    int m_index = -1;
    std::string m_label;
    std::string m_title;
    std::string m_reserved;
    std::string m_codecName;
    int m_attr1 = 0; // codec id
    int m_width = 0;
    int m_height = 0;
    int m_attr2 = 0;       // pixel format
    int m_attr3 = 0;       // profile
    long long m_attr4 = 0; // bit rate
    int m_aspectX = 0;
    int m_aspectY = 0;
    int m_attr5 = 0; // codec tag
    int m_frameRateNum = 0;
    int m_frameRateDen = 0;
    std::string m_language;
    unsigned int m_configSize = 0;
    unsigned char* m_configData = nullptr;
};
