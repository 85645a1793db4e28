#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include "EVAudioTrack.h"
#include "EVSubtitleTrack.h"
#include "VEAudioBackgroundSettings.h"
#include "VEAudioSettings.h"
#include "VEAudioTagInfo.h"
#include "VEChapterInfo.h"
#include "VECropSettings.h"
#include "VEProgramValueInfo.h"
#include "VESubltItemInfo.h"
#include "VESubtitleSettings.h"
#include "VESubtitleValue_Info.h"
#include "VEVideoEffectSettings.h"
#include "VEWatermarkSettings.h"

// Every edit of one item. A plain value: copies are deep and independent.
struct VEEditConfig {
    VEEditConfig();
    void setDefaults();
    // Where the added subtitle files start in m_subtitleTracks (they follow the source's
    // own tracks); the count when there is none.
    int firstSubtitleFile() const;

    unsigned long long m_trimStart = 0;
    unsigned long long m_trimEnd = 0; // 0: to the end
    bool m_bReserved = false;
    VECropSettings m_cropSettings;
    VEVideoEffectSettings m_videoEffect;
    VEWatermarkSettings m_effectOverlay; // library slot 1
    VEWatermarkSettings m_frameOverlay;  // library slot 2
    VEWatermarkSettings m_watermark;     // library slot 0
    VESubtitleValue_Info m_subtitleValue;
    QList<VESubltItemInfo> m_subtitleItems;
    QList<VEChapterInfo> m_chapters;
    VESubtitleSettings m_subtitleSettings;
    VEAudioBackgroundSettings m_audioBackground;
    VEAudioSettings m_audioSettings;
    QStringList m_audioList;
    VEAudioTagInfo m_audioTag;
    int m_outputWidth = 0;
    int m_outputHeight = 0;
    bool m_bTrackChoiceLock = false;
    bool m_bLossless = false;
    QString m_fileFormat;
    bool m_bDVDSource = false;
    VEProgramValueInfo m_programValue;
    QList<EVSubtitleTrack> m_subtitleTracks;
    QList<EVAudioTrack> m_audioTracks;
    bool m_bOverlay = false; // while false the conversion declares three watermark layers
    int m_overlaySlot = 3;
};
