#pragma once
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QStringList>

#include <cstdint>

#include "EditMetaTypes.h"
#include "PanScanMode.h"
#include "VEEditConfig.h"

class ZQPlayerManager;

// The edit model: the one holder of the configuration being edited. Forms read a section by
// value, change it and hand it back; the model stores it and pushes it to the attached
// editing player. Changes the user makes in the preview (trim, crop and watermark drags)
// come back from the player and are stored without a push.
//
// Threads: the held configuration and the player belong to the model's thread (the
// user-interface thread). setEditConfig called from another thread (the editing dialog's
// loading thread) runs there through a blocking call, which the wait dialog's event loop
// serves, so the replay never races the player's timers.
class QVideoEditingSettings : public QObject
{
    Q_OBJECT
public:
    explicit QVideoEditingSettings(QObject* parent = nullptr);
    ~QVideoEditingSettings() override;

    void setPlayerManager(ZQPlayerManager* player);
    ZQPlayerManager* getPlayerManager() const;

    void setEditConfig(VEEditConfig& config);
    void setConfigSettings(VEEditConfig& config);
    void getEditConfig(VEEditConfig& out) const { out = m_config; }
    void getConfigSettings(VEEditConfig& out) const { out = m_config; }
    VEEditConfig& getEditConfig() { return m_config; }

    void setIsWatermarkAudioStartTime(bool on) { m_startFollowsTrim = on; }
    bool getIsWatermarkAudioStartTime() const { return m_startFollowsTrim; }

    // Section setters: store, then push to the player.
    void setTrimTimeNoSeekPlayer(uint64_t start, uint64_t end);
    void setEffectSettings(VEVideoEffectSettings& settings);
    void setVideoEffectWkSettings(VEWatermarkSettings& settings);
    void setFrameWkSettings(VEWatermarkSettings& settings);
    void setCropSettings(VECropSettings& settings);
    void setPanScanMode(PanScanMode mode);
    void setWatermarkSettings(VEWatermarkSettings& settings, bool refresh, bool reloadSource);
    void setSubtitleSettings(VESubtitleSettings& settings);
    void setSubtitleInfo(VESubtitleValue_Info& info);
    void setProgramValueInfo(VEProgramValueInfo& info);
    void setAudioBackgroundSettings(VEAudioBackgroundSettings& settings, bool reloadSource);
    void setAudioSettings(VEAudioSettings& settings);
    void setSubltItemInfoList(QList<VESubltItemInfo>& list);
    void setSubtitleTrackList(QList<EVSubtitleTrack>& list);
    void setAudiolist(QStringList list);
    void setAudioTagInfo(VEAudioTagInfo& tags);
    void setResolutionSize(int width, int height);

    // Section getters, each a copy.
    uint64_t getTrimStartTime() const { return m_config.m_trimStart; }
    uint64_t getTrimEndTime() const { return m_config.m_trimEnd; }
    void getEffectSettings(VEVideoEffectSettings& out) const { out = m_config.m_videoEffect; }
    void getVideoEffectWkSettings(VEWatermarkSettings& out) const
    {
        out = m_config.m_effectOverlay;
    }
    void getFrameWkSettings(VEWatermarkSettings& out) const { out = m_config.m_frameOverlay; }
    void getCropSettings(VECropSettings& out) const { out = m_config.m_cropSettings; }
    void getWatermarkSettings(VEWatermarkSettings& out) const { out = m_config.m_watermark; }
    void getSubtitleSettings(VESubtitleSettings& out) const { out = m_config.m_subtitleSettings; }
    void getSubtitleInfo(VESubtitleValue_Info& out) const { out = m_config.m_subtitleValue; }
    void getProgramValueInfo(VEProgramValueInfo& out) const { out = m_config.m_programValue; }
    void getAudioBackgroundSettings(VEAudioBackgroundSettings& out) const
    {
        out = m_config.m_audioBackground;
    }
    void getAudioSettings(VEAudioSettings& out) const { out = m_config.m_audioSettings; }
    void getSubltItemInfoList(QList<VESubltItemInfo>& out) const { out = m_config.m_subtitleItems; }
    void getSubtitleTrackList(QList<EVSubtitleTrack>& out) const
    {
        out = m_config.m_subtitleTracks;
    }
    void getAudiolist(QStringList& out) const { out = m_config.m_audioList; }
    void getAudioTagInfo(VEAudioTagInfo& out) const { out = m_config.m_audioTag; }
    QPair<int, int> getResolutionSize() const
    {
        return qMakePair(m_config.m_outputWidth, m_config.m_outputHeight);
    }

    // Section resets to the construction defaults; nothing is pushed.
    void setDefaultEffectSettings();
    void setDefaultCropSettings();
    void setVideoEffectWkSettings();
    void setFrameWkSettings();
    void setDefaultWatermarkSettings();
    void setDefaultSubtitleSettings();
    void setDefaultSubtitleInfo();
    void setDefaultAudioBackgroundSettings();
    void setDefaultAudioSettings();

    // Player queries; 0 while no player is attached.
    unsigned long long getVideoSize() const;
    unsigned long long getCropMinSize() const;
    unsigned long long getDuration() const;
    unsigned long long getPlaylength() const;
    unsigned long long getTrimTimeLength() const;

    // The slot-1 and slot-2 defaults differ from a plain slot's.
    static VEWatermarkSettings defaultEffectOverlay();
    static VEWatermarkSettings defaultFrameOverlay();

signals:
    void emitWatermarkSettingsChange(VEWatermarkSettings settings);

public slots:
    void trimTimeChange(uint64_t startTime, uint64_t endTime);
    void playerChange() {}
    void cropAreaChange(VECropSettings settings);
    void watermarkRectChange(VEWatermarkSettings settings, int index);

private:
    void setPlayerManagerSettings();

    // Guarded: the editing dialog deletes the player before the model once OK has run.
    QPointer<ZQPlayerManager> m_player;
    VEEditConfig m_config;
    bool m_startFollowsTrim = false;
};
