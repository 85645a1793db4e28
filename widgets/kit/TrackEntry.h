#pragma once
#include <QString>
#include <QVariant>

#include <string>

#include "QCheckboxCombobox.h"

// The user value of an entry of the subtitle and audio track lists: a track's position in
// the model's own track list, or one of the special entries below. Positions stay valid
// while the list grows or the configuration is copied; the entry's text is only shown.
namespace TrackEntry
{

enum Special { None = -1, All = -2, Captions = -3 };

inline int roleOf(const QCheckboxCombobox* list, int index)
{
    const QVariant v = list->itemData(index);
    return v.isValid() ? v.toInt() : None;
}

inline QString displayName(const std::string& label, const std::string& title)
{
    return QString::fromStdString(label.empty() ? title : label);
}

// The entry whose user value is `role`, or -1.
int entryOf(const QCheckboxCombobox* list, int role);
// 0 when no track entry is ticked, 1 when all are, 2 when some are.
int selectState(const QCheckboxCombobox* list);
// Ticks or unticks the special entry of one kind, when the list has it.
void setSpecialTick(QCheckboxCombobox* list, Special which, bool ticked);
// The ticks a click on entry `index` of a multi-check list leads to: "No" unticks every
// track, "All" ticks them, a track click sets "No" and "All" to match. Returns the entry's
// user value.
int cascadeClick(QCheckboxCombobox* list, int index);
// Connects or disconnects the list's three signals to a form's slots: check-box click,
// check state change, current entry change.
template <class Form>
void connectList(QCheckboxCombobox* list, Form* form, bool on, void (Form::*clickSlot)(int),
                 void (Form::*changeSlot)(int, int), void (Form::*currentSlot)(int))
{
    const auto current = QOverload<int>::of(&QComboBox::currentIndexChanged);
    if (on) {
        QObject::connect(list, &QCheckboxCombobox::emitClickCheckbox, form, clickSlot);
        QObject::connect(list, &QCheckboxCombobox::emitStateChange, form, changeSlot);
        QObject::connect(list, current, form, currentSlot);
    } else {
        QObject::disconnect(list, &QCheckboxCombobox::emitClickCheckbox, form, clickSlot);
        QObject::disconnect(list, &QCheckboxCombobox::emitStateChange, form, changeSlot);
        QObject::disconnect(list, current, form, currentSlot);
    }
}

} // namespace TrackEntry
