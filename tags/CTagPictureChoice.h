#pragma once
#include "CTagFieldList.h"
#include "TagIo.h"

#include <cstddef>

// Which picture of a tag a handler's list carries: the front cover (picture type 3), the
// first of an image type the writers know; in a tag without any front cover, the first
// picture of such a type. The handler replaces that one picture on a save and keeps every
// other picture in the file as it is. A reader asks `pick` for each picture, in file
// order; when the tag's end shows that another picture was the one to take (a front cover
// behind it), `readAgain` says so and the reader reads the tag once more.
class CTagPictureChoice
{
public:
    // `type`: the picture's ID3 picture type, -1 where the format has none.
    bool pick(int type, const void* image, size_t len)
    {
        const int i = m_next++;
        if (m_decided)
            return i == m_chosen;
        const bool front = type == 3;
        m_sawFront = m_sawFront || front;
        if (len == 0 || len > TagIo::kMaxValue ||
            TagSniffImage(image, int32_t(len)) == TagImageNone)
            return false;
        if (front && m_firstFront < 0)
            m_firstFront = i;
        if (m_firstKnown < 0)
            m_firstKnown = i;
        if (m_taken >= 0 || chosen() != i)
            return false;
        m_taken = i;
        return true;
    }

    bool readAgain()
    {
        if (m_decided || chosen() == m_taken)
            return false;
        m_chosen = chosen();
        m_decided = true;
        m_next = 0;
        return true;
    }

private:
    int chosen() const { return m_firstFront >= 0 ? m_firstFront : m_sawFront ? -1 : m_firstKnown; }

    int m_next = 0;
    int m_firstFront = -1; // of a known image type
    int m_firstKnown = -1;
    bool m_sawFront = false;
    int m_taken = -1;
    int m_chosen = -1;
    bool m_decided = false;
};
