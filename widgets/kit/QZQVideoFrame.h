#pragma once
#include <cstddef>

// One frame waiting in a video surface's queue. The planes are malloc'ed copies
// owned by the queue entry; a null first plane marks an empty frame, which clears
// the picture. A frame knows its own kind so that either draw slot can take it.
struct QZQVideoFrame {
    int m_width = 0;
    int m_height = 0;
    unsigned char* m_pPlane0 = nullptr;
    unsigned char* m_pPlane1 = nullptr;
    unsigned char* m_pPlane2 = nullptr;
    int m_lineSize0 = 0;
    int m_lineSize1 = 0;
    int m_lineSize2 = 0;
    // Bytes allocated for each plane, so that a drawn frame's planes can serve the next one.
    size_t m_size0 = 0;
    size_t m_size1 = 0;
    size_t m_size2 = 0;
    bool m_bYUV = false;

    void freePlanes();
};
