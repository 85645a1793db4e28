#pragma once
#include <QList>
#include <QMetaType>
#include <QStringList>
#include <QTest>

#include "QCheckboxCombobox.h"

// What a track list shows, for suites that check the audio and subtitle lists: its entries,
// the current one and the ticked ones.
inline QStringList entries(const QCheckboxCombobox* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->itemText(i);
    return out;
}

inline QList<int> ticked(const QCheckboxCombobox* list)
{
    QList<int> out;
    for (int i = 0; i < list->count(); ++i)
        if (list->itemCheckState(i))
            out << i;
    return out;
}

struct ListState {
    QStringList texts;
    int current = -1;
    QList<int> ticks;

    bool operator==(const ListState& o) const
    {
        return texts == o.texts && current == o.current && ticks == o.ticks;
    }
};
Q_DECLARE_METATYPE(ListState)

inline ListState stateOf(const QCheckboxCombobox* list)
{
    return {entries(list), list->currentIndex(), ticked(list)};
}

// How QCOMPARE prints a state that differs.
inline char* toString(const ListState& s)
{
    QStringList ticks;
    for (int t : s.ticks)
        ticks << QString::number(t);
    return qstrdup(qPrintable(QString("[%1] current %2 ticked {%3}")
                                  .arg(s.texts.join(", "))
                                  .arg(s.current)
                                  .arg(ticks.join(", "))));
}
