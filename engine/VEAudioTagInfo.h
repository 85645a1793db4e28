#pragma once
#include <string>

// Metadata tags written into a finished output; m_cover holds the encoded picture bytes.
struct VEAudioTagInfo {
    VEAudioTagInfo() { clear(); }
    void clear();

    // Fills the text tags from `lookup(key)`, a codec library metadata value or nullptr.
    template <class Lookup> void readTexts(Lookup lookup);

    std::string m_title, m_artist, m_albumArtist, m_composer, m_album, m_genre, m_track, m_year,
        m_date, m_grouping, m_comment, m_disc, m_copyright, m_cover;
    unsigned int m_coverSize = 0;
    unsigned char m_reserved = 0;
};

// A text tag and the codec library's metadata key for it.
struct VEAudioTagText {
    const char* key;
    std::string VEAudioTagInfo::*field;
};

// Every text tag, in the order the output settings receive them. A new item's probe reads
// them all: the output gets every key, and an empty one removes the source's copy.
inline constexpr VEAudioTagText kAudioTagTexts[] = {
    {"title", &VEAudioTagInfo::m_title},
    {"artist", &VEAudioTagInfo::m_artist},
    {"album_artist", &VEAudioTagInfo::m_albumArtist},
    {"composer", &VEAudioTagInfo::m_composer},
    {"album", &VEAudioTagInfo::m_album},
    {"genre", &VEAudioTagInfo::m_genre},
    {"track", &VEAudioTagInfo::m_track},
    {"year", &VEAudioTagInfo::m_year},
    {"date", &VEAudioTagInfo::m_date},
    {"grouping", &VEAudioTagInfo::m_grouping},
    {"comment", &VEAudioTagInfo::m_comment},
    {"disc", &VEAudioTagInfo::m_disc},
    {"copyright", &VEAudioTagInfo::m_copyright},
};

template <class Lookup> void VEAudioTagInfo::readTexts(Lookup lookup)
{
    for (const VEAudioTagText& t : kAudioTagTexts)
        if (const char* v = lookup(t.key))
            this->*t.field = v;
}
