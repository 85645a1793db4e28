#pragma once

// Crop, rotation, mirror, padding and output aspect of one item.
struct VECropSettings {
    unsigned int m_aspectMode = 0; // 2: keep the source ratio, no padding
    unsigned int m_cropMode = 0;   // 1 with padding: pan and scan
    unsigned int m_ratioX = 0;
    unsigned int m_ratioY = 0;
    unsigned int m_reserved1 = 0;
    unsigned int m_reserved2 = 1;
    int m_rotation = 0; // degrees
    unsigned int m_mirror = 0;
    unsigned int m_pad = 1;
    unsigned int m_padColor = 0xFF000000u;
    double m_cropX = 0, m_cropY = 0, m_cropW = 1, m_cropH = 1;
    double m_panX = 0, m_panY = 0, m_panW = 1, m_panH = 1;
};
