#pragma once
#include "VEWatermarkImagePart.h"
#include "VEWatermarkTextPart.h"

// One watermark layer: the user's watermark, an effect overlay or a frame overlay.
struct VEWatermarkSettings {
    VEWatermarkSettings() = default;
    VEWatermarkSettings(const VEWatermarkSettings&) = default;
    VEWatermarkSettings& operator=(const VEWatermarkSettings&) = default;

    VEWatermarkTextPart m_textPart;
    VEWatermarkImagePart m_imagePart;
    int m_reserved1 = 0;
    int m_listIndex = 0; // chosen entry of the effect or frame package list
};
