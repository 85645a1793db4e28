#pragma once
#include <string>

// The image layer of one watermark slot; no image layer while the file is empty.
struct VEWatermarkImagePart {
    std::string m_imageFile;
    unsigned int m_loop = 1;
    int m_angle = 0;
    unsigned int m_alpha = 255;
    unsigned int m_scaleX = 100, m_scaleY = 100;
    double m_posX = 0, m_posY = 0;
    unsigned int m_border = 1;
    std::string m_maskFile;
    unsigned int m_mirror = 0;
    unsigned int m_reserved[5] = {0, 0, 100, 100, 0};
    unsigned int m_mixMode = 0;
    unsigned long long m_showStart = 0, m_showEnd = 0, m_splitStart = 0, m_splitEnd = 0;
    double m_cropX = 0, m_cropY = 0, m_cropW = 1, m_cropH = 1;
    double m_sizeW = 0, m_sizeH = 0;
    double m_drawnWidth = 0, m_drawnHeight = 0; // as the editing player last drew the image
};
