/*
 * Holds the edit configuration and keeps the player in step with it. The section setters copy
 * their argument into m_config and, for the sections the player shows or plays, pass the stored
 * copy on when a player is set. In the other direction the player's signals for trim, crop and
 * watermark are written back into m_config. setPlayerManagerSettings replays the configuration in
 * one batch, which is how a newly set player or a whole new configuration takes effect. The resets
 * change m_config alone, so the player keeps its old settings until the next replay or setter.
 */
#include "QVideoEditingSettings.h"

#include <QThread>

#include "VEAudioEffectSetting.h"
#include "ZQPlayerManager.h"

QVideoEditingSettings::QVideoEditingSettings(QObject* parent) : QObject(parent)
{
    EditMetaTypes::registerAll();
}

QVideoEditingSettings::~QVideoEditingSettings() = default;

// Taken from a fresh configuration, not from a plain VEWatermarkSettings, so that defaults the
// configuration gives to this member are kept.
VEWatermarkSettings QVideoEditingSettings::defaultEffectOverlay()
{
    return VEEditConfig().m_effectOverlay;
}

VEWatermarkSettings QVideoEditingSettings::defaultFrameOverlay()
{
    return VEEditConfig().m_frameOverlay;
}

ZQPlayerManager* QVideoEditingSettings::getPlayerManager() const
{
    return m_player.data();
}

// Null is ignored and leaves the current player in place. The settings already held are not sent
// here; call setPlayerManagerSettings afterwards for that.
void QVideoEditingSettings::setPlayerManager(ZQPlayerManager* player)
{
    if (!player)
        return;
    m_player = player;
    connect(player, &ZQPlayerManager::emitPlayerChange, this, &QVideoEditingSettings::playerChange);
    connect(player, &ZQPlayerManager::emitTrimTimeChange, this,
            &QVideoEditingSettings::trimTimeChange);
    connect(player, &ZQPlayerManager::emitCropAreaChange, this,
            &QVideoEditingSettings::cropAreaChange);
    connect(player, &ZQPlayerManager::emitWatermarkSettingChange, this,
            &QVideoEditingSettings::watermarkRectChange);
}

void QVideoEditingSettings::setEditConfig(VEEditConfig& config)
{
    // Copying the configuration onto itself is skipped, and so is the replay. To send a
    // configuration that was edited in place, call setPlayerManagerSettings.
    if (&config == &m_config)
        return;
    // The lambda holds a reference to the caller's object, which stays valid because the blocking
    // call returns after the copy is made. The owning thread must be running its event loop and
    // must not be waiting for the caller, or both would hang.
    if (QThread::currentThread() != thread()) {
        // The player and its timers live on this object's thread; the replay runs there.
        QMetaObject::invokeMethod(
            this, [this, &config] { setEditConfig(config); }, Qt::BlockingQueuedConnection);
        return;
    }
    m_config = config;
    setPlayerManagerSettings();
}

// Stores the configuration without touching the player, unlike setEditConfig.
void QVideoEditingSettings::setConfigSettings(VEEditConfig& config)
{
    if (&config != &m_config)
        m_config = config;
}

void QVideoEditingSettings::setPlayerManagerSettings()
{
    if (!m_player)
        return;
    VEEditConfig& c = m_config;
    // The calls up to endSettings form one batch, so a new setting belongs between the two, and a
    // return added in between would leave the batch open.
    m_player->beginSettings();
    // One bound is enough to count as trimmed: start 5000 with end 0 means from 5000 to the end of
    // the clip.
    m_player->setIsTrim(c.m_trimStart != 0 || c.m_trimEnd != 0);
    m_player->setTrimTime(c.m_trimStart, c.m_trimEnd);
    m_player->setCropSettings(c.m_cropSettings);
    m_player->setEqualizeSettings(c.m_audioSettings.m_equalize);
    m_player->setAudioEffectSettings(VEAudioEffectSetting{
        c.m_audioSettings.m_volume, c.m_audioSettings.m_speed, c.m_audioSettings.m_rate});
    m_player->setVideoEffectSettings(c.m_videoEffect);
    // Background audio and the overlay images are made to start with the trimmed range. c refers
    // to m_config, so these starts are stored there too and not just sent.
    c.m_audioBackground.m_showStart = c.m_trimStart;
    m_player->setAudioBackgroundSettingsSource(c.m_audioBackground, 0);
    c.m_frameOverlay.m_imagePart.m_showStart = c.m_trimStart;
    // The number tells the player which overlay is meant: 0 is the watermark, 1 the effect overlay
    // and 2 the frame overlay. The single setters and trimTimeChange use the same numbers, so they
    // must stay in step.
    m_player->setWatermarkSettingsSource(c.m_frameOverlay, 2);
    c.m_effectOverlay.m_imagePart.m_showStart = c.m_trimStart;
    m_player->setWatermarkSettingsSource(c.m_effectOverlay, 1);
    c.m_watermark.m_imagePart.m_showStart = c.m_trimStart;
    m_player->setCurrentWatermarkSettings(c.m_watermark, 0, true);
    m_player->setProgramValueInfo(c.m_programValue);
    m_player->setSubtitleSettings(c.m_subtitleSettings);
    m_player->endSettings();
}

// ---- section setters
// -----------------------------------------------------------------------------

void QVideoEditingSettings::setTrimTimeNoSeekPlayer(uint64_t start, uint64_t end)
{
    m_config.m_trimStart = start;
    m_config.m_trimEnd = end;
}

void QVideoEditingSettings::setEffectSettings(VEVideoEffectSettings& s)
{
    // A reference to the stored section itself means there is nothing to copy, and the player is
    // not called either. Edits made in place therefore do not reach it through this setter.
    if (&s == &m_config.m_videoEffect)
        return;
    m_config.m_videoEffect = s;
    if (m_player)
        m_player->setVideoEffectSettings(m_config.m_videoEffect);
}

void QVideoEditingSettings::setVideoEffectWkSettings(VEWatermarkSettings& s)
{
    if (&s == &m_config.m_effectOverlay)
        return;
    m_config.m_effectOverlay = s;
    if (m_player)
        m_player->setWatermarkSettingsSource(m_config.m_effectOverlay, 1);
}

void QVideoEditingSettings::setFrameWkSettings(VEWatermarkSettings& s)
{
    if (&s == &m_config.m_frameOverlay)
        return;
    m_config.m_frameOverlay = s;
    if (m_player)
        m_player->setWatermarkSettingsSource(m_config.m_frameOverlay, 2);
}

void QVideoEditingSettings::setCropSettings(VECropSettings& s)
{
    // Only the copy is skipped for the stored section itself; the player still gets it, so a crop
    // edited in place can be sent this way.
    if (&s != &m_config.m_cropSettings)
        m_config.m_cropSettings = s;
    if (m_player)
        m_player->setCropSettings(m_config.m_cropSettings);
}

void QVideoEditingSettings::setPanScanMode(PanScanMode mode)
{
    // The mode is not kept in m_config, so without a player the call has no effect and a replay
    // does not bring it back.
    if (m_player)
        m_player->setPanScanMode(mode);
}

void QVideoEditingSettings::setWatermarkSettings(VEWatermarkSettings& s, bool refresh,
                                                 bool reloadSource)
{
    // The signal goes out when another object was copied in. Passing the stored watermark itself
    // updates the player quietly.
    if (&s != &m_config.m_watermark) {
        m_config.m_watermark = s;
        emit emitWatermarkSettingsChange(m_config.m_watermark);
    }
    if (!m_player)
        return;
    // The variant without source updates the settings when the watermark's source has not changed.
    if (reloadSource)
        m_player->setCurrentWatermarkSettings(m_config.m_watermark, 0, refresh);
    else
        m_player->setCurrentWatermarkSettingsNotSource(m_config.m_watermark, 0, refresh);
}

void QVideoEditingSettings::setSubtitleSettings(VESubtitleSettings& s)
{
    if (&s == &m_config.m_subtitleSettings)
        return;
    m_config.m_subtitleSettings = s;
    if (m_player)
        m_player->setSubtitleSettings(m_config.m_subtitleSettings);
}

void QVideoEditingSettings::setSubtitleInfo(VESubtitleValue_Info& info)
{
    if (&info == &m_config.m_subtitleValue)
        return;
    m_config.m_subtitleValue = info;
    if (!m_player)
        return;
    // The subtitle settings are sent again after the new value info, so both reach the player in
    // this order.
    m_player->setSubtitleValueInfo(m_config.m_subtitleValue);
    m_player->setSubtitleSettings(m_config.m_subtitleSettings);
}

void QVideoEditingSettings::setProgramValueInfo(VEProgramValueInfo& info)
{
    if (&info == &m_config.m_programValue)
        return;
    m_config.m_programValue = info;
    if (m_player)
        m_player->setProgramValueInfo(m_config.m_programValue);
}

void QVideoEditingSettings::setAudioBackgroundSettings(VEAudioBackgroundSettings& s,
                                                       bool reloadSource)
{
    // The same object returns before the player is called, whatever reloadSource says.
    if (&s == &m_config.m_audioBackground)
        return;
    m_config.m_audioBackground = s;
    if (!m_player)
        return;
    if (reloadSource)
        m_player->setAudioBackgroundSettingsSource(m_config.m_audioBackground, 0);
    else
        m_player->setAudioBackgroundSettingsNotSource(m_config.m_audioBackground, 0);
}

void QVideoEditingSettings::setAudioSettings(VEAudioSettings& s)
{
    if (&s == &m_config.m_audioSettings)
        return;
    m_config.m_audioSettings = s;
    if (!m_player)
        return;
    // The player takes volume, speed and rate as one bundle and the equalizer separately, so both
    // calls are needed to apply the section.
    const VEAudioSettings& a = m_config.m_audioSettings;
    m_player->setAudioEffectSettings(VEAudioEffectSetting{a.m_volume, a.m_speed, a.m_rate});
    m_player->setEqualizeSettings(a.m_equalize);
}

void QVideoEditingSettings::setSubltItemInfoList(QList<VESubltItemInfo>& list)
{
    // Stored for readers of the configuration; the player is not told. The check avoids assigning
    // the list to itself.
    if (&list != &m_config.m_subtitleItems)
        m_config.m_subtitleItems = list;
}

void QVideoEditingSettings::setSubtitleTrackList(QList<EVSubtitleTrack>& list)
{
    if (&list != &m_config.m_subtitleTracks)
        m_config.m_subtitleTracks = list;
}

void QVideoEditingSettings::setAudiolist(QStringList list)
{
    m_config.m_audioList = list;
}

void QVideoEditingSettings::setAudioTagInfo(VEAudioTagInfo& tags)
{
    if (&tags != &m_config.m_audioTag)
        m_config.m_audioTag = tags;
}

void QVideoEditingSettings::setResolutionSize(int width, int height)
{
    m_config.m_outputWidth = width;
    m_config.m_outputHeight = height;
}

// ---- resets -------------------------------------------------------------------------------------

void QVideoEditingSettings::setDefaultEffectSettings()
{
    // Just the stored section is reset. Call setEffectSettings or a full replay to change what the
    // player shows.
    m_config.m_videoEffect = VEVideoEffectSettings();
}

void QVideoEditingSettings::setDefaultCropSettings()
{
    m_config.m_cropSettings = VECropSettings();
}

void QVideoEditingSettings::setVideoEffectWkSettings()
{
    m_config.m_effectOverlay = defaultEffectOverlay();
}

void QVideoEditingSettings::setFrameWkSettings()
{
    m_config.m_frameOverlay = defaultFrameOverlay();
}

void QVideoEditingSettings::setDefaultWatermarkSettings()
{
    m_config.m_watermark = VEWatermarkSettings();
    // Listeners are told of the reset, though the player itself is not called here.
    emit emitWatermarkSettingsChange(m_config.m_watermark);
}

void QVideoEditingSettings::setDefaultSubtitleSettings()
{
    m_config.m_subtitleSettings = VESubtitleSettings();
}

void QVideoEditingSettings::setDefaultSubtitleInfo()
{
    m_config.m_subtitleValue = VESubtitleValue_Info();
}

void QVideoEditingSettings::setDefaultAudioBackgroundSettings()
{
    m_config.m_audioBackground = VEAudioBackgroundSettings();
}

void QVideoEditingSettings::setDefaultAudioSettings()
{
    m_config.m_audioSettings = VEAudioSettings();
}

// ---- queries ------------------------------------------------------------------------------------

unsigned long long QVideoEditingSettings::getVideoSize() const
{
    // Without a player the size is 0, as are the other values asked from it below, so callers must
    // be ready for 0.
    return m_player ? m_player->getVideoSize() : 0;
}

unsigned long long QVideoEditingSettings::getCropMinSize() const
{
    return m_player ? m_player->getCropMinSize() : 0;
}

unsigned long long QVideoEditingSettings::getDuration() const
{
    return m_player ? m_player->getDuration() : 0;
}

unsigned long long QVideoEditingSettings::getPlaylength() const
{
    return m_player ? m_player->getPlaylength() : 0;
}

// An end of 0, or one not after the start, counts as the end of the clip. Start 2000 and end 5000
// give 3000; start 2000 and end 0 with a duration of 10000 give 8000.
unsigned long long QVideoEditingSettings::getTrimTimeLength() const
{
    const uint64_t start = m_config.m_trimStart, end = m_config.m_trimEnd;
    if (end != 0 && end > start)
        return end - start;
    if (!m_player)
        return 0;
    const unsigned long long duration = m_player->getDuration();
    // The values are unsigned, so a start beyond the duration has to give 0 here instead of
    // wrapping to a huge length.
    return duration > start ? duration - start : 0;
}

// ---- from the player ----------------------------------------------------------------------------

void QVideoEditingSettings::trimTimeChange(uint64_t startTime, uint64_t endTime)
{
    // The new times are stored before the flag is tested, so they are kept even when the overlays
    // do not follow the trim.
    m_config.m_trimStart = startTime;
    m_config.m_trimEnd = endTime;
    if (!m_startFollowsTrim)
        return;
    // Text and image parts both move to the new start, whereas the full replay sets the start of
    // the image part alone.
    for (VEWatermarkSettings* w :
         {&m_config.m_watermark, &m_config.m_effectOverlay, &m_config.m_frameOverlay}) {
        w->m_textPart.m_showStart = startTime;
        w->m_imagePart.m_showStart = startTime;
    }
    m_config.m_audioBackground.m_showStart = startTime;
    if (!m_player)
        return;
    // Only start times changed, so the variants without source are enough.
    m_player->setCurrentWatermarkSettingsNotSource(m_config.m_watermark, 0, true);
    m_player->setWatermarkSettingsNotSource(m_config.m_effectOverlay, 1);
    m_player->setWatermarkSettingsNotSource(m_config.m_frameOverlay, 2);
    m_player->setAudioBackgroundSettingsNotSource(m_config.m_audioBackground, 0);
}

void QVideoEditingSettings::cropAreaChange(VECropSettings settings)
{
    // The crop came from the player, so it is stored without being sent back.
    m_config.m_cropSettings = settings;
}

void QVideoEditingSettings::watermarkRectChange(VEWatermarkSettings settings, int)
{
    // Whatever the ignored number says, the settings go into the main watermark. The signal lets
    // listeners follow a change made in the player.
    m_config.m_watermark = settings;
    emit emitWatermarkSettingsChange(m_config.m_watermark);
}
