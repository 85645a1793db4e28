/*
 * Builds list items by hand and sets the output setting, so a test needs neither a probe nor the
 * format dialog. makeItem fills an item from its arguments and registers it with the shared
 * manager, where it stays until a test removes it or clears the manager. The format helpers write
 * into the setting that QSettingDlg holds, so a later call overrides what an earlier one chose.
 */
#pragma once
// Items made by hand for the list's own tests, and the output setting from the shipped
// catalogue.
#include "AttributeSetting.h"
#include "FormatAllInfo.h"
#include "QPlistRead.h"
#include "QSettingDlg.h"
#include "QualitySet.h"
#include "ZqVideoConvertItem.h"
#include "ZqVideoConvertManager.h"

#include <QImage>
#include <QString>

namespace ListFixtures
{

inline ZqVideoConvertManager* manager()
{
    return ZqVideoConvertManager::getConvertManagerObject(nullptr);
}

struct Tracks {
    int audio = 1;
    int embeddedSubtitles = 0;
    QStringList subtitleFiles;
};

// An item as the probe leaves it, appended to the item manager.
inline ZqVideoConvertItem* makeItem(const QString& path, const QString& display, int w = 1920,
                                    int h = 1080, unsigned long long duration = 5000000,
                                    Tracks tracks = Tracks(), const QImage* cover = nullptr)
{
    auto* item = new ZqVideoConvertItem;
    item->m_filePath = path;
    item->m_displayName = display;
    // The suffix is what follows the last dot of the path: "/media/h.h.264" gives "264", and a
    // path without a dot gives an empty one.
    const int dot = path.lastIndexOf('.');
    item->m_sourceExt = dot < 0 ? QString() : path.mid(dot + 1);
    item->m_containerName = "mov";
    item->m_width = w;
    item->m_height = h;
    item->m_duration = duration;
    item->m_bHasAudio = tracks.audio > 0;
    for (int i = 0; i < tracks.audio; ++i) {
        EVAudioTrack t;
        t.m_track.m_index = i;
        t.m_track.m_label = QString("Audio %1").arg(i + 1).toStdString();
        item->m_editConfig.m_audioTracks << t;
    }
    for (int i = 0; i < tracks.embeddedSubtitles; ++i) {
        EVSubtitleTrack t;
        // Kind 0 marks a track inside the media, identified by its index; kind 1 below marks a
        // subtitle file, identified by its path.
        t.m_track.m_kind = 0;
        t.m_track.m_index = i;
        t.m_track.m_label = QString("Sub %1").arg(i + 1).toStdString();
        item->m_editConfig.m_subtitleTracks << t;
    }
    for (const QString& file : tracks.subtitleFiles) {
        EVSubtitleTrack t;
        t.m_track.m_kind = 1;
        t.m_track.m_filePath = file.toStdString();
        t.m_track.m_label = file.section('/', -1).toStdString();
        item->m_editConfig.m_subtitleTracks << t;
    }
    // Counts embedded tracks only, although the subtitle files are in m_subtitleTracks too.
    item->m_editConfig.m_programValue.m_subtitleCount = tracks.embeddedSubtitles;
    // The item gets its own heap copy, so the caller's image may go out of scope.
    if (cover)
        item->m_pCoverImage = new QImage(*cover);
    manager()->addConverItem(item, -1);
    return item;
}

// The program-wide setting built by the format dialog's builder from the shipped
// catalogue, for a normal-mode format.
inline AttributeSetting* useCatalogueFormat(const QString& category, const QString& id)
{
    QSettingDlg::setFormatMode(false);
    const FormatAllInfo* info = QSettingDlg::normalCatalogue()->GetFormatInfoForPlist(
        category.toStdString(), id.toStdString(), "", "", "", "");
    QualitySet p;
    // For an unknown format both fields keep their defaults and the builder still runs.
    if (info) {
        p.bOnlyAudio = info->noVideo;
        p.VResolution = QString::fromStdString(info->resolution);
    }
    p.VFrameRate = p.VBitRate = p.AChannel = p.ASampleRate = p.ABitRate = "Auto";
    p.AEncoder = "Auto";
    QSettingDlg::buildAttributeSetting(p, 2, category, id);
    return QSettingDlg::m_attributeSetting;
}

// Replaces the program-wide output setting.
inline AttributeSetting* setOutput(const AttributeSetting& s)
{
    // The mode is switched first, because that call returns the setting to overwrite.
    AttributeSetting* current = QSettingDlg::setFormatMode(s.bLossless);
    *current = s;
    return current;
}

inline AttributeSetting mp4Setting(bool lossless = false)
{
    AttributeSetting s;
    s.bLossless = lossless;
    s.fileFormat = lossless ? "matroska" : "mp4";
    s.fileExtend = lossless ? "mkv" : "mp4";
    s.VCodecsId = 28;
    return s;
}

} // namespace ListFixtures
