/*
 * Empties the tag record, the cover bytes and their size together, so neither outlives the other.
 */
#include "VEAudioTagInfo.h"

void VEAudioTagInfo::clear()
{
    for (std::string* s :
         {&m_title, &m_artist, &m_albumArtist, &m_composer, &m_album, &m_genre, &m_track, &m_year,
          &m_date, &m_grouping, &m_comment, &m_disc, &m_copyright, &m_cover})
        s->clear();
    m_coverSize = 0;
    m_reserved = 0;
}
