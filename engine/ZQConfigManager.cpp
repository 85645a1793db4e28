/*
 * Carries an item's edits into the codec library in two ways: as calls on an opaque settings
 * handle, and as tags written into an output file. setEditConfig walks the configuration and hands
 * its larger parts to helpers, which can also be called alone and do nothing on a null handle. The
 * watermark and added-audio helpers first select a slot and then set its values, so their order of
 * calls matters.
 */
#include "ZQConfigManager.h"

#include <wycodec.h>

#include "EngineLog.h"

#include <QDebug>
#include <QFileInfo>

#include <vector>

#include "IAudioTagFile.h"
#include "Utf32Text.h"

namespace
{

const unsigned int kClosedCaptionTag = 0x43432020u;

// Removes a single leading "@", so "@Arial" becomes "Arial"; an empty name stays empty.
std::string withoutAt(const std::string& font)
{
    return !font.empty() && font[0] == '@' ? font.substr(1) : font;
}

// Gives the position of the first selected entry, or -1, which setEditConfig passes on as the
// index for no track.
template <typename List> int firstSelected(const List& list)
{
    for (int i = 0; i < list.size(); ++i)
        if (list[i].m_selected)
            return i;
    return -1;
}

// True for 90, 270 and -90, where width and height trade places, and false for 0, 180 and 360.
bool isQuarterTurn(int degrees)
{
    return degrees % 180 != 0;
}

} // namespace

// Sends the picture, track, subtitle, overlay and sound edits; the trim range, chapters and tags
// are left out, and setEditConfigContainAudioTag adds the tags.
void ZQConfigManager::setEditConfig(void* settings, VEEditConfig config)
{
    if (!settings)
        return;
    const VEVideoEffectSettings& fx = config.m_videoEffect;
    wyc_cfg_set_video_brightness(settings, fx.brightness);
    wyc_cfg_set_video_saturation(settings, int(fx.saturation));
    wyc_cfg_set_video_contrast(settings, int(fx.contrast));
    wyc_cfg_set_video_hue(settings, int(fx.hue));

    const VEProgramValueInfo& program = config.m_programValue;
    wyc_cfg_set_program_index(settings, program.m_programIndex);
    // The track comes from the selection flags, not from m_audioTrackPos, so with audio wanted but
    // no track selected the index is -1, the same as without audio.
    wyc_cfg_set_audio_index(settings,
                            program.audioType == -1 ? -1 : firstSelected(config.m_audioTracks));
    // A lossless run can keep several audio tracks, so it also gets a mask with one bit for each
    // list position: tracks 0 and 2 selected give binary 101, or 5. The loop ends at 64 because a
    // wider shift of a 64-bit value is undefined.
    if (config.m_bLossless) {
        unsigned long long mask = 0;
        for (int i = 0; i < config.m_audioTracks.size() && i < 64; ++i)
            if (config.m_audioTracks[i].m_selected)
                mask |= 1ULL << i;
        wyc_cfg_set_audio_track_mask(settings, mask);
        wyc_cfg_op5(settings, "");
    }

    switch (program.subtlType) {
    case -3:
        wyc_cfg_set_subtitle_file(settings, program.m_subtitleFile.c_str());
        break;
    case -2:
        wyc_cfg_enable_closed_caption(settings, 1);
        break;
    case -1:
        wyc_cfg_set_subtitle_index(settings, -1);
        break;
    default: {
        // As with audio, the selection flags decide and m_subtitleTrackPos is not read; -1 means
        // that nothing is selected.
        const int first = firstSelected(config.m_subtitleTracks);
        wyc_cfg_set_subtitle_index(settings, first);
        if (config.m_bLossless) {
            wyc_cfg_op6(settings, "");
            wyc_cfg_set_subtitle_track_mask(settings, losslessSubtitleMask(config));
            // For mov the codec is set whatever the track is; elsewhere one is set only if the
            // first selected track is closed captions. The test of first keeps -1 from being used
            // as a list index.
            if (config.m_fileFormat == QLatin1String("mov"))
                wyc_cfg_set_subtitle_codec(settings, 94213);
            else if (first >= 0 &&
                     config.m_subtitleTracks[first].m_track.m_codecTag == kClosedCaptionTag)
                wyc_cfg_set_subtitle_codec(settings, 94210);
        }
        break;
    }
    }

    setConfigSubtitleSettings(settings, config.m_subtitleSettings);
    // The layer count is declared before slots 0 to 2 are selected below.
    if (!config.m_bOverlay)
        wyc_cfg_set_watermark_max_count(settings, 3);
    setConfigWatermarkSettings(settings, config.m_watermark, 0);
    setConfigWatermarkSettings(settings, config.m_effectOverlay, 1);
    setConfigWatermarkSettings(settings, config.m_frameOverlay, 2);
    setConfigAudioBackgroundSettings(settings, config.m_audioBackground, 0);
    setConfigCropSettings(settings, config.m_cropSettings, config.m_outputWidth,
                          config.m_outputHeight);
    setAudioSettings(settings, config.m_audioSettings);
}

// Because the handle is a void pointer, the second call picks the setAudioTagInfoSettings overload
// that fills settings, not the one that opens an output file.
void ZQConfigManager::setEditConfigContainAudioTag(void* settings, VEEditConfig config)
{
    setEditConfig(settings, config);
    setAudioTagInfoSettings(settings, config.m_audioTag);
}

// Builds the lossless mask from the selected embedded tracks. A skipped track leaves its bit at 0
// and does not move the others: with a text track at 0 and closed captions at 1, both selected,
// mov gives 3 and any other format gives 1.
unsigned long long ZQConfigManager::losslessSubtitleMask(const VEEditConfig& config)
{
    const bool mov = config.m_fileFormat == QLatin1String("mov");
    unsigned long long mask = 0;
    for (int i = 0; i < config.m_subtitleTracks.size() && i < 64; ++i) {
        const EVSubtitleTrack& entry = config.m_subtitleTracks[i];
        if (entry.m_track.m_kind == 1)
            break; // external files follow the embedded tracks
        if (!entry.m_selected)
            continue;
        if (entry.m_track.m_codecTag == kClosedCaptionTag && !mov)
            continue;
        mask |= 1ULL << i;
    }
    return mask;
}

void ZQConfigManager::setConfigSubtitleSettings(void* settings, VESubtitleSettings s)
{
    if (!settings)
        return;
    wyc_cfg_set_subtitle_alpha(settings, s.m_alpha);
    wyc_cfg_set_subtitle_scale(settings, s.m_scaleX, s.m_scaleY);
    wyc_cfg_set_subtitle_delay(settings, s.m_delay);
    wyc_cfg_set_subtitle_text_font(settings, withoutAt(s.m_font).c_str());
    wyc_cfg_set_subtitle_text_bold(settings, s.m_bold);
    wyc_cfg_set_subtitle_text_italic(settings, s.m_italic);
    wyc_cfg_set_subtitle_text_underline(settings, s.m_underline);
    wyc_cfg_set_subtitle_text_strikeout(settings, s.m_strikeout);
    wyc_cfg_set_subtitle_text_size(settings, s.m_size);
    wyc_cfg_set_subtitle_text_color(settings, s.m_textColor);
    wyc_cfg_set_subtitle_text_shadow_color(settings, s.m_shadowColor);
    wyc_cfg_set_subtitle_text_outline_color(settings, s.m_outlineColor);
    wyc_cfg_set_subtitle_text_shadow_offset(settings, s.m_shadowOffset);
    wyc_cfg_set_subtitle_text_outline_size(settings, s.m_outlineSize);
    wyc_cfg_set_subtitle_text_margin_h(settings, s.m_marginH);
    wyc_cfg_set_subtitle_text_margin_v(settings, s.m_marginV);
    wyc_cfg_set_subtitle_text_align(settings, s.m_align);
    wyc_cfg_set_subtitle_text_spacing_h(settings, s.m_spacingH);
    wyc_cfg_set_subtitle_text_spacing_v(settings, s.m_spacingV);
}

// Image and text are independent parts of one slot: either, both or neither may be sent, each
// depending on its own file name or text.
void ZQConfigManager::setConfigWatermarkSettings(void* settings, VEWatermarkSettings slot,
                                                 int index)
{
    if (!settings)
        return;
    // The setters below carry no slot number, so the slot must be selected first or the values
    // would go to whichever one was selected before.
    wyc_cfg_set_watermark_index(settings, index);
    const VEWatermarkImagePart& img = slot.m_imagePart;
    if (!img.m_imageFile.empty()) {
        wyc_cfg_set_watermark_image_file(settings, img.m_imageFile.c_str());
        wyc_cfg_set_watermark_image_mask_file(settings, img.m_maskFile.c_str());
        wyc_cfg_set_watermark_image_mirror(settings, img.m_mirror);
        wyc_cfg_set_watermark_image_position(settings, img.m_posX, img.m_posY);
        wyc_cfg_set_watermark_image_scale(settings, img.m_scaleX, img.m_scaleY);
        wyc_cfg_set_watermark_image_angle(settings, img.m_angle);
        wyc_cfg_set_watermark_image_alpha(settings, img.m_alpha);
        wyc_cfg_set_watermark_image_mix_mode(settings, img.m_mixMode);
        wyc_cfg_set_watermark_image_size(settings, img.m_sizeW, img.m_sizeH);
        wyc_cfg_set_watermark_image_loop(settings, img.m_loop);
        wyc_cfg_set_watermark_image_crop(settings, img.m_cropX, img.m_cropY, img.m_cropW,
                                         img.m_cropH);
    }
    const VEWatermarkTextPart& txt = slot.m_textPart;
    if (!txt.m_text.empty()) {
        wyc_cfg_set_watermark_text(settings, txt.m_text.c_str());
        wyc_cfg_set_watermark_text_alpha(settings, txt.m_alpha);
        wyc_cfg_set_watermark_text_position(settings, txt.m_posX, txt.m_posY);
        wyc_cfg_set_watermark_text_angle(settings, txt.m_angle);
        wyc_cfg_set_watermark_text_bold(settings, txt.m_bold);
        wyc_cfg_set_watermark_text_size(settings, txt.m_size);
        wyc_cfg_set_watermark_text_font(settings, withoutAt(txt.m_font).c_str());
        wyc_cfg_set_watermark_text_color(settings, txt.m_textColor);
        wyc_cfg_set_watermark_text_outline_color(settings, txt.m_outlineColor);
        wyc_cfg_set_watermark_text_outline_size(settings, txt.m_outlineSize);
        wyc_cfg_set_watermark_text_shadow_color(settings, txt.m_shadowColor);
        wyc_cfg_set_watermark_text_shadow_offset(settings, txt.m_shadowOffset);
        wyc_cfg_set_watermark_text_italic(settings, txt.m_italic);
        wyc_cfg_set_watermark_text_underline(settings, txt.m_underline);
        wyc_cfg_set_watermark_text_strikeout(settings, txt.m_strikeout);
        wyc_cfg_set_watermark_text_scale(settings, txt.m_scaleX, txt.m_scaleY);
        wyc_cfg_set_watermark_text_layer_topmost(settings, txt.m_topmost);
        wyc_cfg_set_watermark_text_spacing_h(settings, txt.m_spacingH);
        wyc_cfg_set_watermark_text_spacing_v(settings, txt.m_spacingV);
    }
}

void ZQConfigManager::setConfigAudioBackgroundSettings(void* settings, VEAudioBackgroundSettings bg,
                                                       int index)
{
    if (!settings)
        return;
    // The slot is selected even when there is no file; the values after it are then held back,
    // volume and weight included.
    wyc_cfg_set_audio_background_index(settings, index);
    if (bg.m_file.empty())
        return;
    wyc_cfg_set_audio_background_file(settings, bg.m_file.c_str());
    wyc_cfg_set_audio_background_loop(settings, bg.m_loop);
    wyc_cfg_set_audio_background_mix_mode(settings, bg.m_mixMode);
    wyc_cfg_set_audio_background_volume(settings, bg.m_volume);
    wyc_cfg_set_audio_background_weight(settings, bg.m_weight);
    wyc_cfg_set_audio_background_show_time(settings, bg.m_showStart, bg.m_showEnd);
    wyc_cfg_set_audio_background_split_time(settings, bg.m_splitStart, bg.m_splitEnd);
}

// Works out aspect, padding and crop rectangle together. Pan and scan takes its rectangle from the
// m_pan values and its aspect from the output size, unless the source ratio is kept; the other
// paths use the m_crop rectangle and the m_ratio values.
void ZQConfigManager::setConfigCropSettings(void* settings, VECropSettings crop, int width,
                                            int height)
{
    if (!settings)
        return;
    const bool keepSource = crop.m_aspectMode == 2;
    const bool quarter = isQuarterTurn(crop.m_rotation);
    // With the source ratio kept, a quarter turn swaps the two sides: 16:9 turned by 90 degrees is
    // sent as 9:16. Any other aspect mode sends the ratio as chosen.
    if (keepSource && quarter)
        wyc_cfg_set_video_aspect_ratio(settings, crop.m_ratioY, crop.m_ratioX);
    else
        wyc_cfg_set_video_aspect_ratio(settings, crop.m_ratioX, crop.m_ratioY);
    wyc_cfg_set_video_rotate(settings, crop.m_rotation);
    wyc_cfg_set_video_mirror(settings, crop.m_mirror);
    // Pan and scan crops the picture to fit instead of adding bars, so padding is sent as 0
    // although m_pad must be set to get here.
    if (crop.m_pad && crop.m_cropMode == 1) {
        if (keepSource) {
            wyc_cfg_set_video_pad_and_color(settings, 0, crop.m_padColor);
            wyc_cfg_set_video_crop(settings, crop.m_cropX, crop.m_cropY, crop.m_cropW,
                                   crop.m_cropH);
        } else {
            // The aspect is sent a second time, now from the output size: 1920 by 1080 gives
            // 1080:1920 with a quarter turn and 1920:1080 without one.
            if (quarter)
                wyc_cfg_set_video_aspect_ratio(settings, unsigned(height), unsigned(width));
            else
                wyc_cfg_set_video_aspect_ratio(settings, unsigned(width), unsigned(height));
            wyc_cfg_set_video_pad_and_color(settings, 0, crop.m_padColor);
            wyc_cfg_set_video_crop(settings, crop.m_panX, crop.m_panY, crop.m_panW, crop.m_panH);
        }
        return;
    }
    wyc_cfg_set_video_pad_and_color(settings, keepSource ? 0 : crop.m_pad, crop.m_padColor);
    wyc_cfg_set_video_crop(settings, crop.m_cropX, crop.m_cropY, crop.m_cropW, crop.m_cropH);
}

void ZQConfigManager::setAudioSettings(void* settings, VEAudioSettings audio)
{
    if (!settings)
        return;
    wyc_cfg_set_audio_volume(settings, audio.m_volume);
    wyc_cfg_set_audio_rate(settings, audio.m_rate);
    wyc_cfg_set_audio_speed(settings, audio.m_speed);
    setConfigEqualizeSettings(settings, audio.m_equalize);
}

// A cleared equalizer is still sent, as two null arrays with a count of 0.
void ZQConfigManager::setConfigEqualizeSettings(void* settings, VEEqualizeSettings eq)
{
    if (!settings)
        return;
    // The record passed by value already holds its own copies of the bands.
    wyc_cfg_set_audio_equalize(settings, eq.m_frequencies, eq.m_gains, eq.m_count);
}

// Returns whether the file could be opened for tagging, while saved, which may be null, tells
// whether the save worked. The two are separate so that the caller can tell an output that is no
// tag file from a failed write.
bool ZQConfigManager::writeAudioTags(const char* path, const VEAudioTagInfo& tags, bool* saved)
{
    if (saved)
        *saved = false;
    IAudioTagFile* file = CreateAudioTagFile();
    if (!file)
        return false;
    wchar_t* widePath = Utf32Text::convert(path);
    const bool opened = widePath && file->open(widePath) == 0;
    if (opened) {
        // The old tags go before the new ones are added, so a tag whose text is empty, which
        // addText skips, is gone after the save.
        file->clearAll();
        auto addText = [&](int id, const std::string& text) {
            if (text.empty())
                return;
            wchar_t* w = Utf32Text::convert(text.c_str());
            if (!w)
                return;
            // The length is in bytes without the terminator: three characters take 12 where
            // wchar_t is 4 bytes wide.
            file->addField(TagField{-1, id, TagKindText, int32_t(wcslen(w) * sizeof(wchar_t)), w});
        };
        addText(TagFieldTitle, tags.m_title);
        addText(TagFieldArtist, tags.m_artist);
        addText(TagFieldAlbum, tags.m_album);
        addText(TagFieldGenre, tags.m_genre);
        addText(TagFieldYear, tags.m_year);
        addText(TagFieldTrack, tags.m_track);
        addText(TagFieldComment, tags.m_comment);
        addText(TagFieldCopyright, tags.m_copyright);
        if (!tags.m_cover.empty()) {
            // The smaller of the two sizes wins, so a recorded 5000 over a 3000-byte string sends
            // 3000 and does not read past its end.
            const unsigned int size = std::min<size_t>(tags.m_coverSize, tags.m_cover.size());
            file->addField(
                TagField{-1, TagFieldPicture, TagKindBytes, int32_t(size), tags.m_cover.data()});
        }
        addText(TagFieldAlbumArtist, tags.m_albumArtist);
        addText(TagFieldComposer, tags.m_composer);
        addText(TagFieldGrouping, tags.m_grouping);
        addText(TagFieldDiscNumber, tags.m_disc);
        const bool ok = file->save() == 0;
        if (saved)
            *saved = ok;
        file->close();
    }
    DestroyAudioTagFile(file);
    return opened;
}

// False only when the output is a tag file and its tags could not be saved: the output
// itself stays complete (a failed save leaves it as it was), but it lacks its tags.
bool ZQConfigManager::setAudioTagInfoSettings(const char* outputPath, VEAudioTagInfo tags)
{
    bool saved = false;
    const bool opened = writeAudioTags(outputPath, tags, &saved);
    if (opened && !saved)
        qCWarning(lcEngine) << "tags: could not write the tags of" << outputPath;
    // A file that could not be opened counts as success, and so does the case where no tag object
    // could be created.
    return !opened || saved;
}

// Empty texts are sent too, unlike in writeAudioTags. Here m_cover is tried as a file path,
// whereas writeAudioTags stores its content as the picture bytes.
void ZQConfigManager::setAudioTagInfoSettings(void* settings, VEAudioTagInfo tags)
{
    if (!settings)
        return;
    for (const VEAudioTagText& t : kAudioTagTexts)
        wyc_cfg_set_metadata(settings, t.key, (tags.*t.field).c_str());
    // The cover goes in as a picture file's bytes when the record names one.
    if (!tags.m_cover.empty() && QFileInfo(QString::fromStdString(tags.m_cover)).isFile()) {
        // If loading fails, the cover is left out and the texts already set remain.
        if (void* blob = wyc_blob_load_file(tags.m_cover.c_str())) {
            wyc_cfg_set_metadata(settings, "cover_image", static_cast<const char*>(blob));
            wyc_blob_release(blob);
        }
    }
}
