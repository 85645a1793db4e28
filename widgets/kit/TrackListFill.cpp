/*
 * Builds a track list in stages. start() puts the "No ..." entry at index 0, addTrack() appends
 * tracks with their positions as roles, and choose() or finishMultiCheck() settles the current
 * entry and ticks. Both closing steps fall back on index 0, so start() must come first.
 */
#include "TrackListFill.h"

#include <QCoreApplication>

namespace
{
QString trackListText(const char* source)
{
    // Looked up on each call, so the text follows the translators installed at that moment;
    // without a translation the source text comes back.
    return QCoreApplication::translate("TrackList", source);
}
} // namespace

QString TrackListFill::noAudio()
{
    return trackListText("No Audio");
}

QString TrackListFill::allAudio()
{
    return trackListText("All Audio");
}

QString TrackListFill::noSubtitle()
{
    return trackListText("No Subtitle");
}

QString TrackListFill::allSubtitle()
{
    return trackListText("All Subtitle");
}

QString TrackListFill::captions()
{
    return trackListText("Video Internet CC");
}

void TrackListFill::start(QCheckboxCombobox* list, bool multiCheck, const QString& none)
{
    list->deleteAllItem();
    list->setCheckMode(multiCheck);
    list->addItem(none, int(TrackEntry::None));
}

void TrackListFill::addTrack(QCheckboxCombobox* list, const std::string& label,
                             const std::string& title, int position)
{
    list->addItem(TrackEntry::displayName(label, title), position);
}

void TrackListFill::choose(QCheckboxCombobox* list, int role)
{
    // entryOf() gives -1 for a missing role, which qMax turns into 0.
    const int entry = qMax(0, TrackEntry::entryOf(list, role));
    list->setCurrentIndex(entry);
    list->setCheckState(entry, true);
}

void TrackListFill::finishMultiCheck(QCheckboxCombobox* list, int role, bool allSelected)
{
    if (role == TrackEntry::None) {
        list->setCurrentIndex(0);
        list->setCheckState(0, true);
    } else {
        list->setCurrentIndex(qMax(0, TrackEntry::entryOf(list, role)));
        TrackEntry::setSpecialTick(list, TrackEntry::All, allSelected);
        // Only roles from 0 up count, so a ticked "All ..." alone still leads to "No ..." being
        // ticked.
        bool anyTicked = false;
        for (int i = 0; i < list->count(); ++i)
            anyTicked = anyTicked || (TrackEntry::roleOf(list, i) >= 0 && list->itemCheckState(i));
        if (!anyTicked)
            list->setCheckState(0, true);
    }
    list->setShowText(list->currentText());
}
