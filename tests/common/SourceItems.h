#pragma once
// List items made of probed sources the way the import worker makes them, for the suites that
// link the engine. Header only: the common test library itself links no more than Qt.
#include <QHash>
#include <QString>

#include <wycodec.h>

#include "AttributeSetting.h"
#include "ZqVideoConvertItem.h"
#include "ZqVideoConvertManager.h"

namespace SourceItems
{

// Program `program` of a file, or title `program` of a DVD folder when `disc`, made into an
// item of the list's manager; null when the source does not open.
inline ZqVideoConvertItem* probe(const QString& path, int program = 0, bool disc = false)
{
    void* info = wyc_info_create(-1);
    if (!info)
        return nullptr;
    QString p = path;
    ZqVideoConvertItem* item = nullptr;
    const QByteArray utf8 = path.toUtf8();
    const bool opened = disc ? wyc_info_open_dvd(info, utf8.constData()) == 1 &&
                                   wyc_info_set_program_index(info, program)
                             : wyc_info_open(info, utf8.constData()) == 1;
    if (opened)
        item = ZqVideoConvertManager::getConvertManagerObject(nullptr)->CreateConvertItemInfoEx(
            &p, info, program, disc);
    wyc_info_close(info);
    wyc_info_destroy(info);
    return item;
}

// What the main list does with an item before it shows or converts it: its output against the
// program-wide setting, its container's defaults and its tracks.
inline void prepare(ZqVideoConvertItem* item)
{
    item->setEditConfigBLossless(ProgramOutputSetting::current);
    item->setEditConfigFormat();
    item->resetTrackData();
}

// A probed item set up as the main list sets up the row it shows; null when the source does
// not open.
inline ZqVideoConvertItem* listed(const QString& path, int program = 0, bool disc = false)
{
    ZqVideoConvertItem* item = probe(path, program, disc);
    if (item)
        prepare(item);
    return item;
}

// The item of program 0 of a file, probed once per test run and kept (a source that did not
// open is tried again): the suites that convert one source under many settings.
inline ZqVideoConvertItem* probedOnce(const QString& path)
{
    static QHash<QString, ZqVideoConvertItem*> items;
    if (ZqVideoConvertItem* known = items.value(path))
        return known;
    ZqVideoConvertItem* item = probe(path);
    items.insert(path, item);
    return item;
}

} // namespace SourceItems
