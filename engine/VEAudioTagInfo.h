#pragma once
#include <string>

// Metadata tags written into a finished output; m_cover holds the encoded picture bytes.
struct VEAudioTagInfo {
    VEAudioTagInfo() { clear(); }
    void clear();

    // Fills the text tags from `lookup(key)`, a codec library metadata value or nullptr;
    // `probe` reads only the tags a new item's probe takes (see kAudioTagTexts).
    template <class Lookup> void readTexts(Lookup lookup, bool probe = false);

    std::string m_title, m_artist, m_albumArtist, m_composer, m_album, m_genre, m_track, m_year,
        m_date, m_grouping, m_comment, m_disc, m_copyright, m_cover;
    unsigned int m_coverSize = 0;
    unsigned char m_reserved = 0;
};

// A text tag and the codec library's metadata key for it.
struct VEAudioTagText {
    const char* key;
    std::string VEAudioTagInfo::*field;
    // A new item's probe leaves grouping and disc empty; the editing dialog reads them.
    bool probed;
};

// Every text tag, in the order the output settings receive them.
inline constexpr VEAudioTagText kAudioTagTexts[] = {
    {"title", &VEAudioTagInfo::m_title, true},
    {"artist", &VEAudioTagInfo::m_artist, true},
    {"album_artist", &VEAudioTagInfo::m_albumArtist, true},
    {"composer", &VEAudioTagInfo::m_composer, true},
    {"album", &VEAudioTagInfo::m_album, true},
    {"genre", &VEAudioTagInfo::m_genre, true},
    {"track", &VEAudioTagInfo::m_track, true},
    {"year", &VEAudioTagInfo::m_year, true},
    {"date", &VEAudioTagInfo::m_date, true},
    {"grouping", &VEAudioTagInfo::m_grouping, false},
    {"comment", &VEAudioTagInfo::m_comment, true},
    {"disc", &VEAudioTagInfo::m_disc, false},
    {"copyright", &VEAudioTagInfo::m_copyright, true},
};

template <class Lookup> void VEAudioTagInfo::readTexts(Lookup lookup, bool probe)
{
    for (const VEAudioTagText& t : kAudioTagTexts)
        if (!probe || t.probed)
            if (const char* v = lookup(t.key))
                this->*t.field = v;
}
