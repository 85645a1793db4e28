#pragma once
#include <QList>
#include <QString>

#include "QCheckboxCombobox.h"
#include "TrackEntry.h"

// Filling the Audio and Subtitle forms' track lists, which differ only in their texts and
// in which of the model's tracks they show.
namespace TrackListFill
{

// Empties the list, sets its mode and starts it with its "No ..." entry.
void start(QCheckboxCombobox* list, bool multiCheck, const QString& none);

// Empties the list entry by entry (each removal is announced), refills it and enables it
// unless the track choice is locked.
template <class Fill> void refill(QCheckboxCombobox* list, bool locked, Fill fill)
{
    for (int i = list->count() - 1; i >= 0; --i)
        list->removeItem(i);
    fill();
    list->setEnabled(!locked);
}

// The multi-check list of the lossless mode: "No ...", "All ..." and a separator when the
// model has tracks, then the first `shown` tracks ticked as stored, then the summary ticks
// and current entry for the choice (`noTrack`, else the track at `position`).
template <class Track>
void fillMultiCheck(QCheckboxCombobox* list, const QString& none, const QString& all,
                    const QList<Track>& tracks, int shown, bool noTrack, int position)
{
    start(list, true, none);
    if (!tracks.isEmpty()) {
        list->addItem(all, int(TrackEntry::All));
        list->addSeparator();
    }
    bool allSelected = true;
    for (int i = 0; i < shown; ++i) {
        const Track& t = tracks[i];
        list->addItem(TrackEntry::displayName(t.m_track.m_label, t.m_track.m_title), i);
        list->setCheckState(list->count() - 1, t.m_selected);
        allSelected = allSelected && t.m_selected;
    }
    TrackEntry::finishMultiCheck(list, noTrack, position, allSelected);
}

} // namespace TrackListFill
