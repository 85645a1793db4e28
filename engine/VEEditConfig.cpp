/*
 * Puts an item's edits back to their starting values and finds where its added subtitle files
 * begin.
 */
#include "VEEditConfig.h"

VEEditConfig::VEEditConfig()
{
    setDefaults();
}

void VEEditConfig::setDefaults()
{
    // The subtitle items, chapters and audio list describe the source and stay.
    m_trimStart = 0;
    m_trimEnd = 0;
    m_bReserved = false;
    m_cropSettings = VECropSettings();
    m_videoEffect = VEVideoEffectSettings();
    m_effectOverlay = VEWatermarkSettings();
    // Unlike the plain watermark, both overlays start with an image size of 1 by 1 instead of 0 by
    // 0, and the effect overlay also with mix mode 1.
    m_effectOverlay.m_imagePart.m_mixMode = 1;
    m_effectOverlay.m_imagePart.m_sizeW = 1;
    m_effectOverlay.m_imagePart.m_sizeH = 1;
    m_frameOverlay = VEWatermarkSettings();
    m_frameOverlay.m_imagePart.m_sizeW = 1;
    m_frameOverlay.m_imagePart.m_sizeH = 1;
    m_watermark = VEWatermarkSettings();
    m_subtitleValue = VESubtitleValue_Info();
    m_subtitleSettings = VESubtitleSettings();
    m_audioBackground = VEAudioBackgroundSettings();
    m_audioSettings.m_volume = 100;
    m_audioSettings.m_speed = 100;
    m_audioSettings.m_rate = 100;
    m_audioSettings.m_equalize.clear();
    m_audioSettings.m_soundEffect = 0;
    m_audioTag.clear();
    m_outputWidth = 0;
    m_outputHeight = 0;
    m_bTrackChoiceLock = false;
    m_bLossless = false;
    m_fileFormat.clear();
    m_bDVDSource = false;
    m_programValue = VEProgramValueInfo();
    m_subtitleTracks.clear();
    m_audioTracks.clear();
    m_bOverlay = false;
    m_overlaySlot = 3;
}

// Counts the leading entries whose kind is not 1: kinds 0, 0, 1 give 2, and 0, 0 also give 2, the
// list's size, so compare the result with the size before indexing.
int VEEditConfig::firstSubtitleFile() const
{
    int i = 0;
    while (i < m_subtitleTracks.size() && m_subtitleTracks[i].m_track.m_kind != 1)
        ++i;
    return i;
}
