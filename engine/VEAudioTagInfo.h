#pragma once
#include <string>

// Metadata tags written into a finished output; m_cover holds the encoded picture bytes.
struct VEAudioTagInfo {
    VEAudioTagInfo() { clear(); }
    void clear();

    std::string m_title, m_artist, m_albumArtist, m_composer, m_album, m_genre, m_track, m_year,
        m_date, m_grouping, m_comment, m_disc, m_copyright, m_cover;
    unsigned int m_coverSize = 0;
    unsigned char m_reserved = 0;
};
