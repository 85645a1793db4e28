/*
 * Resets a track list to its "none" entry alone.
 */
#include "TrackListFill.h"

void TrackListFill::start(QCheckboxCombobox* list, bool multiCheck, const QString& none)
{
    list->deleteAllItem();
    list->setCheckMode(multiCheck);
    list->addItem(none, int(TrackEntry::None));
}
