#pragma once
#include <QObject>

#include "VEEditConfig.h"

// Carries an item's edits onto a conversion-settings object of the codec library, and writes
// its tags into a finished output. Only class-level functions; no instance is made.
class ZQConfigManager : public QObject
{
    Q_OBJECT
public:
    static void setEditConfig(void* settings, VEEditConfig config);
    static void setEditConfigContainAudioTag(void* settings, VEEditConfig config);
    static void setConfigSubtitleSettings(void* settings, VESubtitleSettings style);
    static void setConfigWatermarkSettings(void* settings, VEWatermarkSettings slot, int index);
    static void setConfigAudioBackgroundSettings(void* settings,
                                                 VEAudioBackgroundSettings background, int index);
    static void setConfigCropSettings(void* settings, VECropSettings crop, int width, int height);
    static void setAudioSettings(void* settings, VEAudioSettings audio);
    static void setConfigEqualizeSettings(void* settings, VEEqualizeSettings equalize);
    // Writes the tags into a finished file in place; always true.
    static bool setAudioTagInfoSettings(const char* outputPath, VEAudioTagInfo tags);
    // Sets the tags as metadata of the settings object.
    static void setAudioTagInfoSettings(void* settings, VEAudioTagInfo tags);

    // Removes every tag of the file and writes the record's; false when the tag library
    // cannot open the file.
    static bool writeAudioTags(const char* path, const VEAudioTagInfo& tags, bool* saved);

    static unsigned long long losslessSubtitleMask(const VEEditConfig& config);

private:
    ZQConfigManager() = default;
};
