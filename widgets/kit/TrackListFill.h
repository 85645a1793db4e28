#pragma once
#include <QList>
#include <QString>

#include <string>

#include "QCheckboxCombobox.h"
#include "TrackEntry.h"

// Filling the audio and subtitle track lists (of a main-list row and of the editing
// dialog) from an item's tracks. A track is any record with `m_selected` and
// `m_track.m_label` / `m_track.m_title`. The choice comes as a role (TrackEntry): a track's
// position, or None, or Captions.
//
// Outside the lossless mode a list is a single choice: "No ...", then every track. In the
// lossless mode it is a multi-check list: "No ...", then "All ..." and a separator when any
// track is shown, then the tracks ticked as stored; a list without a ticked track ticks
// "No ...", as a click would leave it.
namespace TrackListFill
{

// The lists' fixed texts, one set for every list.
QString noAudio();
QString allAudio();
QString noSubtitle();
QString allSubtitle();
QString captions();

// Empties the list, sets its mode and starts it with its "No ..." entry.
void start(QCheckboxCombobox* list, bool multiCheck, const QString& none);
// Adds the entry of the track at `position`.
void addTrack(QCheckboxCombobox* list, const std::string& label, const std::string& title,
              int position);
// Makes the entry of `role` current and ticked; "No ..." when the list has none.
void choose(QCheckboxCombobox* list, int role);
// The current entry and summary ticks of a rebuilt multi-check list.
void finishMultiCheck(QCheckboxCombobox* list, int role, bool allSelected);

// Empties the list entry by entry (each removal is announced), refills it and enables it
// unless the track choice is locked.
template <class Fill> void refill(QCheckboxCombobox* list, bool locked, Fill fill)
{
    for (int i = list->count() - 1; i >= 0; --i)
        list->removeItem(i);
    fill();
    list->setEnabled(!locked);
}

// The multi-check list of the first `shown` tracks.
template <class Track>
void fillMultiCheck(QCheckboxCombobox* list, const QString& none, const QString& all,
                    const QList<Track>& tracks, int shown, int role)
{
    start(list, true, none);
    if (shown > 0) {
        list->addItem(all, int(TrackEntry::All));
        list->addSeparator();
    }
    bool allSelected = true;
    for (int i = 0; i < shown; ++i) {
        const Track& t = tracks[i];
        addTrack(list, t.m_track.m_label, t.m_track.m_title, i);
        list->setCheckState(list->count() - 1, t.m_selected);
        allSelected = allSelected && t.m_selected;
    }
    finishMultiCheck(list, role, allSelected);
}

template <class Track>
void fillAudio(QCheckboxCombobox* list, const QList<Track>& tracks, bool lossless, int role)
{
    if (lossless) {
        fillMultiCheck(list, noAudio(), allAudio(), tracks, tracks.size(), role);
        return;
    }
    start(list, false, noAudio());
    for (int i = 0; i < tracks.size(); ++i)
        addTrack(list, tracks[i].m_track.m_label, tracks[i].m_track.m_title, i);
    choose(list, role);
}

// The tracks from `firstFile` on are subtitle files added beside the source. The single
// choice offers the closed captions ahead of them; the lossless mode carries no file, so
// its list stops there.
template <class Track>
void fillSubtitle(QCheckboxCombobox* list, const QList<Track>& tracks, int firstFile, bool lossless,
                  int role)
{
    if (lossless) {
        fillMultiCheck(list, noSubtitle(), allSubtitle(), tracks, firstFile, role);
        return;
    }
    start(list, false, noSubtitle());
    for (int i = 0; i < tracks.size(); ++i) {
        if (i == firstFile)
            list->addItem(captions(), int(TrackEntry::Captions));
        addTrack(list, tracks[i].m_track.m_label, tracks[i].m_track.m_title, i);
    }
    if (firstFile >= tracks.size())
        list->addItem(captions(), int(TrackEntry::Captions));
    choose(list, role);
}

} // namespace TrackListFill
