#pragma once
#include <string>

// One subtitle track of a source (kind 0) or a subtitle file beside it (kind 1).
struct SubtitleTrackInfo {
    SubtitleTrackInfo() = default;
    SubtitleTrackInfo(const SubtitleTrackInfo& other);
    SubtitleTrackInfo& operator=(const SubtitleTrackInfo& other);
    ~SubtitleTrackInfo();
    void reset();
    void setConfigBytes(const unsigned char* data, unsigned int size);

    int m_kind = 0;
    int m_index = -1;
    std::string m_label;
    std::string m_title;
    std::string m_codecName;
    unsigned int m_codecTag = 0; // 0x43432020 marks closed captions
    std::string m_filePath;
    std::string m_language;
    long long m_attribute = 0;
    unsigned int m_configSize = 0;
    unsigned char* m_configData = nullptr;
};
