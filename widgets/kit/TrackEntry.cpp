/*
 * Works on track list entries through their role rather than their text or index. Roles from 0 up
 * count as tracks; negative ones are skipped in the tally. cascadeClick() uses that tally to bring
 * the special entries in line with the tracks.
 */
#include "TrackEntry.h"

int TrackEntry::entryOf(const QCheckboxCombobox* list, int role)
{
    for (int i = 0; i < list->count(); ++i)
        if (roleOf(list, i) == role)
            return i;
    return -1;
}

int TrackEntry::selectState(const QCheckboxCombobox* list)
{
    int tracks = 0, ticked = 0;
    for (int i = 0; i < list->count(); ++i) {
        if (roleOf(list, i) < 0)
            continue;
        ++tracks;
        if (list->itemCheckState(i))
            ++ticked;
    }
    // Without track entries 0 equals 0 and gives 1; two ticked of three give 2.
    if (ticked == tracks)
        return 1;
    return ticked > 0 ? 2 : 0;
}

void TrackEntry::setSpecialTick(QCheckboxCombobox* list, Special which, bool ticked)
{
    const int entry = entryOf(list, which);
    if (entry >= 0)
        list->setCheckState(entry, ticked);
}

int TrackEntry::cascadeClick(QCheckboxCombobox* list, int index)
{
    const int role = roleOf(list, index);
    if (role == None) {
        list->setCheckAll(false);
        list->setCheckState(index, true);
    } else if (role == All) {
        list->setCheckAll(true);
        setSpecialTick(list, None, false);
    } else {
        // The tally reads the list, so the clicked track's new tick must already be set.
        const int state = selectState(list);
        setSpecialTick(list, None, state == 0);
        setSpecialTick(list, All, state == 1);
    }
    return role;
}
