#pragma once
// Items made the way the import worker makes them, and ffprobe's reading of outputs, for the
// suites that run real conversions through the engine.
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <wycodec.h>

#include "AttributeSetting.h"
#include "QSettingDlg.h"
#include "TestMedia.h"
#include "ZqVideoConvertItem.h"
#include "ZqVideoConvertManager.h"

namespace EngineItems {

// Program `program` of a file, or title `program` of a DVD folder when `disc`, set up as the
// main list sets up the row it shows; null when the source does not open.
inline ZqVideoConvertItem* itemFor(const QString& path, int program, bool disc)
{
    QString p = path;
    void* info = wyc_info_create(-1);
    ZqVideoConvertItem* item = nullptr;
    const QByteArray utf8 = path.toUtf8();
    const bool opened = disc ? wyc_info_open_dvd(info, utf8.constData()) == 1 &&
                                   wyc_info_set_program_index(info, program)
                             : wyc_info_open(info, utf8.constData()) == 1;
    if (opened)
        item = ZqVideoConvertManager::getConvertManagerObject(nullptr)->CreateConvertItemInfoEx(&p, info, program,
                                                                                               disc);
    wyc_info_close(info);
    wyc_info_destroy(info);
    if (item) {
        item->setEditConfigBLossless(QSettingDlg::m_attributeSetting);
        item->setEditConfigFormat();
        item->resetTrackData();
    }
    return item;
}

// MP4 with H.264 and 128 kb/s stereo AAC at 44.1 kHz, quality 50.
inline AttributeSetting mp4Setting()
{
    AttributeSetting s = AttributeSetting();
    s.fileFormat = "mp4";
    s.fileExtend = "mp4";
    s.VCodecsId = 28;
    s.ACodecsId = 0x15002;
    s.AEncoder = "AAC";
    s.ABitRate = 128;
    s.ASampleRate = 44100;
    s.AChannel = 2;
    s.nQuality = 50;
    return s;
}

inline QJsonObject probeJson(const QString& path)
{
    return QJsonDocument::fromJson(TestMedia::ffprobeJson(path)).object();
}

inline double durationOf(const QJsonObject& probe)
{
    return probe.value("format").toObject().value("duration").toString().toDouble();
}

}  // namespace EngineItems
