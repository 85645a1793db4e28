#include "ZqVideoConvertItem.h"

#include <wycodec.h>

#include <cmath>

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "AttributeSetting.h"
#include "CAVEncodeParam.h"
#include "EngineLog.h"
#include "LanguageLookup.h"
#include "QConverterOperate.h"
#include "QIAnyUtil.h"
#include "TimeText.h"
#include "ZQAVCodecAnalysis.h"
#include "convertedInfo.h"

QStringList ZqVideoConvertItem::m_sOutputFileList;

namespace
{

const unsigned long long kMinute = 60000000ULL;
const unsigned long long kHour = 3600000000ULL;

QString text(const char* s)
{
    return s ? QString::fromUtf8(s) : QString();
}

// English name of a language code, or null when the table has none.
QString englishName(const char* code)
{
    const wchar_t* w = code ? lookup(code) : nullptr;
    return w ? QString::fromWCharArray(w) : QString();
}

// The English name, or the code itself when the table does not know it.
QString languageLabel(const char* code)
{
    const QString name = englishName(code);
    return name.isEmpty() ? text(code) : name;
}

// Label of an embedded subtitle track: "English (Forced)(subrip)".
QString subtitleLabel(void* info, bool bareCodecWhenAlone)
{
    QString label;
    const QString lang = text(wyc_info_subtitle_get_language(info));
    if (!lang.isEmpty())
        label = QString("%1 ").arg(languageLabel(wyc_info_subtitle_get_language(info)));
    const QString title = text(wyc_info_subtitle_get_title(info));
    if (!title.isEmpty())
        label += "(" + title + ")";
    const QString codec = text(wyc_info_subtitle_get_codec_name(info));
    if (!codec.isEmpty())
        label += (bareCodecWhenAlone && label.isEmpty()) ? codec : "(" + codec + ")";
    return label;
}

struct ExternalKind {
    const char* suffix;
    const char* kind;
};
const ExternalKind kExternalKinds[] = {
    {"ass", "ASS"}, {"ssa", "SSA"},   {"srt", "SRT"}, {"idx", "VOBSUB"}, {"sub", "SUB"},
    {"smi", "SMI"}, {"sami", "SAMI"}, {"sup", "SUP"}, {"vtt", "WEBVTT"}, {"lrc", "LRC"},
};

// The source path up to and including its last ".", or the path plus ".".
QString subtitleBase(const QString& path)
{
    const int dot = path.lastIndexOf('.');
    return dot < 0 ? path + "." : path.left(dot + 1);
}

AttributeSetting& fallbackSetting()
{
    static AttributeSetting s;
    return s;
}

} // namespace

ZqVideoConvertItem::ZqVideoConvertItem(QObject* parent) : QObject(parent)
{
    m_editConfig.setDefaults();
}

ZqVideoConvertItem::~ZqVideoConvertItem()
{
    delete m_pCoverImage;
    qDeleteAll(m_subltList);
    clearSegments();
}

void ZqVideoConvertItem::clearSegments()
{
    qDeleteAll(m_segments);
    m_segments.clear();
}

bool ZqVideoConvertItem::setVideoPath(QString path, int programIndex, bool disc)
{
    void* info = wyc_info_create(-1);
    const QByteArray utf8 = path.toUtf8();
    const int opened =
        disc ? wyc_info_open_dvd(info, utf8.constData()) : wyc_info_open(info, utf8.constData());
    if (!opened) {
        qCDebug(lcEngine) << QString("Info_Open fail,file path:%1").arg(path);
        wyc_info_destroy(info);
        return false;
    }
    const bool ok = setVideoPathAndInfo(path, info, programIndex, disc);
    wyc_info_close(info);
    wyc_info_destroy(info);
    return ok;
}

bool ZqVideoConvertItem::setVideoPathAndInfo(QString path, void* info, int programIndex, bool disc)
{
    if (!info)
        return false;

    // Program choice.
    if (programIndex >= 0) {
        if (!wyc_info_set_program_index(info, programIndex))
            return false;
        m_nProgramIndex = programIndex;
    } else {
        const int count = int(wyc_info_get_program_count(info));
        if (count == 0)
            return false;
        int first = -1;
        for (int i = 0; i < count && first < 0; ++i) {
            wyc_info_set_program_index(info, i);
            if (wyc_info_get_video_count(info) || wyc_info_get_audio_count(info))
                first = i;
        }
        if (first < 0)
            return false;
        int p = first;
        for (;;) {
            if (wyc_info_set_program_index(info, p) == 1) {
                if (wyc_info_get_video_count(info))
                    wyc_info_set_video_index(info, 0);
                if (wyc_info_get_audio_count(info))
                    wyc_info_set_audio_index(info, 0);
            }
            if (wyc_info_has_video(info) || wyc_info_has_audio(info))
                break;
            if (++p >= count)
                return false;
        }
        m_nProgramIndex = p;
    }

    m_bDisc = disc;
    m_filePath = path;
    m_filePath.replace('\\', '/');
    m_bHasVideo = wyc_info_has_video(info) != 0;
    m_bHasAudio = wyc_info_has_audio(info) != 0;
    if (!m_bHasVideo && !m_bHasAudio)
        return false;

    QString format = text(wyc_info_get_metadata(info, "major_brand"));
    if (format.isEmpty())
        format = text(wyc_info_get_format_name(info));
    format = format.toLower();
    if (format == "aa" || format == "aax ") {
        qCDebug(lcEngine) << QString("%1 format no support!").arg(m_filePath);
        return false;
    }

    if (disc) {
        m_displayName = GetProgramNameEx_Info(info, unsigned(m_nProgramIndex));
        const QString upper = format.toUpper();
        if (upper == QString("Bluray").toUpper())
            m_sourceExt = "m2ts";
        else if (upper == "DVD")
            m_sourceExt = "vob";
        else if (upper == "ACD")
            m_sourceExt = "wav";
        else
            m_sourceExt.clear();
    } else {
        if (wyc_info_get_program_count(info) >= 2)
            m_displayName = text(wyc_info_get_program_name(info));
        if (m_displayName.isEmpty())
            m_displayName = m_filePath.mid(m_filePath.lastIndexOf('/') + 1);
        const int dot = m_displayName.lastIndexOf('.');
        m_sourceExt = dot < 0 ? QString("mp4") : m_displayName.mid(dot + 1);
    }

    const char* ffFormat = wyc_info_get_metadata(info, "ffmpeg_format");
    const char* brand = wyc_info_get_metadata(info, "major_brand");
    std::string brandText = brand ? brand : "";
    // A Matroska file's brand is its document type. Where the library found none, the file's
    // name stands in; never another word, which would send a lossless "Original" output to
    // another container.
    if (ffFormat && std::string(ffFormat) == "matroska,webm" && brandText != "matroska" &&
        brandText != "webm")
        brandText = QFileInfo(m_filePath).suffix().compare("webm", Qt::CaseInsensitive) == 0
                        ? "webm"
                        : "matroska";
    m_containerName = QString::fromStdString(
        ZQAVCodecAnalysis::formatForFormatName(ffFormat ? ffFormat : "", brandText));

    m_duration = wyc_info_get_duration(info);
    m_width = wyc_info_get_video_width(info);
    m_height = wyc_info_get_video_height(info);

    const char* cover = wyc_info_get_metadata(info, "cover_image");
    if (m_width && m_height && m_bHasVideo) {
        updateCoverInfo(cover);
        if (!m_pCoverImage || m_pCoverImage->isNull())
            setCoverInfo(info);
    } else if (!m_bHasVideo && m_bHasAudio) {
        updateCoverInfo(cover);
    }

    m_splitInfo = Split_Info();
    m_nChapterCount = int(wyc_info_get_chapter_count(info));

    getAudioList(info, m_audioList);
    getSubltList(info, m_subltList, m_filePath);

    const int subtitleCount = int(wyc_info_get_subtitle_count(info));
    m_editConfig.m_bDVDSource = m_bDisc;
    m_editConfig.m_audioList = m_audioList;
    m_editConfig.m_subtitleValue.m_audioChoice = 0;
    m_editConfig.m_subtitleValue.m_subtitleChoice = 0;
    m_editConfig.m_subtitleValue.m_subtitleCount = subtitleCount;
    for (const subltItemInfo* s : qAsConst(m_subltList))
        m_editConfig.m_subtitleItems.append(VESubltItemInfo{s->m_name, s->m_path});
    m_editConfig.m_programValue.m_programIndex = m_nProgramIndex;
    m_editConfig.m_programValue.m_subtitleCount = subtitleCount;

    clearSegments();
    getMediaTrackInfo(info);
    for (const SubtitleTrackInfo& t : qAsConst(m_subtitleTracks))
        m_editConfig.m_subtitleTracks.append(EVSubtitleTrack{false, t});
    for (const AudioTrackInfo& t : qAsConst(m_audioTracks))
        m_editConfig.m_audioTracks.append(EVAudioTrack{false, t});
    const QList<SubtitleTrackInfo> external = getOutSubtitleInfo(m_filePath);
    for (int k = 0; k < external.size(); ++k) {
        SubtitleTrackInfo t = external[k];
        t.m_index = m_subtitleTracks.size() + k;
        m_editConfig.m_subtitleTracks.append(EVSubtitleTrack{false, t});
    }

    VEAudioTagInfo& tags = m_editConfig.m_audioTag;
    tags.clear();
    tags.readTexts([info](const char* key) { return wyc_info_get_metadata(info, key); });
    if (cover) {
        const unsigned char* data = wyc_blob_get_data(cover);
        const unsigned int size = wyc_blob_get_size(cover);
        if (data && size) {
            tags.m_cover.assign(reinterpret_cast<const char*>(data), size);
            tags.m_coverSize = size;
        }
    }
    return true;
}

QString ZqVideoConvertItem::GetProgramNameEx_Info(void* info, unsigned int programIndex)
{
    const QString format = text(wyc_info_get_format_name(info));
    wyc_info_set_program_index(info, int(programIndex));
    QString name = text(wyc_info_get_program_name(info));
    if (format == "Bluray") {
        const QString clip = text(wyc_info_get_metadata(info, "dvd_clip"));
        if (!clip.isEmpty()) {
            // A value without a comma names the clip only; its playlist counts as 0.
            const QStringList parts = clip.split(',');
            const int a = parts.value(0).trimmed().toInt();
            const int b = parts.value(1).trimmed().toInt();
            name +=
                QString("_title_%1_%2").arg(a + 1, 3, 10, QChar('0')).arg(b + 1, 3, 10, QChar('0'));
        }
    } else if (format == "DVD" || format == "ACD") {
        // The disc's own number of the title, as the note on titles left out names them; the
        // place in the list when the library gives none.
        bool numbered = false;
        const int number = text(wyc_info_get_metadata(info, "dvd_title")).toInt(&numbered);
        const int shown = numbered && number > 0 ? number : int(programIndex) + 1;
        name += QString("_title_%1").arg(shown, 3, 10, QChar('0'));
    }
    return name;
}

void ZqVideoConvertItem::updateCoverInfo(const char* coverValue)
{
    if (!coverValue)
        return;
    const unsigned char* data = wyc_blob_get_data(coverValue);
    const unsigned int size = wyc_blob_get_size(coverValue);
    if (!m_pCoverImage)
        m_pCoverImage = new QImage;
    if (data && size && m_pCoverImage->loadFromData(data, int(size))) {
        if (m_pCoverImage->width() > kCoverWidth || m_pCoverImage->height() > kCoverHeight)
            *m_pCoverImage = m_pCoverImage->scaled(kCoverWidth, kCoverHeight, Qt::KeepAspectRatio,
                                                   Qt::SmoothTransformation);
        return;
    }
    // Not a picture Qt can read: let the library decode it as media.
    void* handle = wyc_info_create(-1);
    void* stream = wyc_stream_create_memory(data, size, 0);
    if (stream && wyc_info_open_stream(handle, stream))
        setCoverInfo(handle);
    wyc_info_destroy(handle);
    if (stream)
        wyc_stream_release(stream);
}

void ZqVideoConvertItem::setCoverInfo(void* info)
{
    // From the media the handle has open: opening and probing it again cost as much as the rest
    // of the item's probe.
    unsigned char* picture =
        wyc_info_get_video_image_from_input(info, m_duration / 3, 1, kCoverWidth, kCoverHeight, 0);
    if (picture) {
        if (!m_pCoverImage)
            m_pCoverImage = new QImage;
        m_pCoverImage->loadFromData(picture, int(wyc_image_get_size(picture)));
    }
    wyc_info_free_video_image(info, picture);
}

void ZqVideoConvertItem::getAudioList(void* info, QStringList& list)
{
    if (!info)
        return;
    const unsigned int count = wyc_info_get_audio_count(info);
    for (unsigned int i = 0; i < count; ++i) {
        wyc_info_set_audio_index(info, int(i));
        QString label;
        const char* lang = wyc_info_audio_get_language(info);
        if (lang && *lang)
            label = languageLabel(lang);
        const QString title = text(wyc_info_audio_get_title(info));
        label += QString("(%1)").arg(title.isEmpty() ? text(wyc_info_audio_get_codec_name(info))
                                                     : title);
        list.append(label);
    }
}

void ZqVideoConvertItem::getSubltList(void* info, QList<subltItemInfo*>& list, QString path)
{
    list.append(new subltItemInfo{QString("%1").arg(tr("No Subtitle")).toStdString(), ""});
    if (info) {
        const unsigned int count = wyc_info_get_subtitle_count(info);
        for (unsigned int i = 0; i < count; ++i) {
            wyc_info_set_subtitle_index(info, int(i));
            list.append(new subltItemInfo{subtitleLabel(info, false).toStdString(), ""});
        }
    }
    list.append(new subltItemInfo{"Video Internal CC", ""});
    const QString base = subtitleBase(path);
    for (const ExternalKind& k : kExternalKinds) {
        const QString file = base + k.suffix;
        if (!QFileInfo::exists(file))
            continue;
        const QString label = "(" + QFileInfo(file).baseName() + ")[" + k.kind + "]";
        list.append(new subltItemInfo{label.toStdString(), file.toUtf8().toStdString()});
    }
}

void ZqVideoConvertItem::getMediaTrackInfo(void* info)
{
    if (!info || (!wyc_info_has_video(info) && !wyc_info_has_audio(info)))
        return;
    m_videoTracks.clear();
    m_audioTracks.clear();
    m_subtitleTracks.clear();

    const unsigned int videoCount = wyc_info_get_video_count(info);
    for (unsigned int i = 0; i < videoCount; ++i) {
        wyc_info_set_video_index(info, int(i));
        VideoTrackInfo v;
        v.m_index = int(i);
        v.m_title = text(wyc_info_video_get_title(info)).toStdString();
        v.m_codecName = text(wyc_info_video_get_codec_name(info)).toStdString();
        QString label = QString::fromStdString(v.m_title.empty() ? v.m_codecName : v.m_title) + " ";
        const char* lang = wyc_info_video_get_language(info);
        if (lang && *lang) {
            const QString name = languageLabel(lang);
            label += QString("(%1)").arg(name);
            v.m_language = QString(name).remove('(').remove(')').toStdString();
        }
        v.m_label = label.toStdString();
        v.m_height = wyc_info_get_video_height(info);
        v.m_width = wyc_info_get_video_width(info);
        v.m_attr1 = wyc_info_video_get_attr1(info);
        v.m_attr5 = wyc_info_video_get_attr5(info);
        v.m_aspectX = wyc_info_get_video_aspect_ratio_x(info);
        v.m_aspectY = wyc_info_get_video_aspect_ratio_y(info);
        v.m_frameRateNum = wyc_info_get_video_frame_rate_num(info);
        v.m_frameRateDen = wyc_info_get_video_frame_rate_den(info);
        v.m_attr4 = wyc_info_video_get_attr4(info);
        v.m_attr3 = wyc_info_video_get_attr3(info);
        v.m_attr2 = wyc_info_video_get_attr2(info);
        v.setConfigBytes(wyc_info_video_get_es_data(info), wyc_info_video_get_es_data_size(info));
        m_videoTracks.append(v);
    }

    const unsigned int audioCount = wyc_info_get_audio_count(info);
    for (unsigned int i = 0; i < audioCount; ++i) {
        wyc_info_set_audio_index(info, int(i));
        AudioTrackInfo a;
        a.m_index = int(i);
        a.m_title = text(wyc_info_audio_get_title(info)).toStdString();
        a.m_codecName = text(wyc_info_audio_get_codec_name(info)).toStdString();
        QString label = QString::fromStdString(a.m_title.empty() ? a.m_codecName : a.m_title) + " ";
        const QString name = englishName(wyc_info_audio_get_language(info));
        if (a.m_title.empty() && !name.isEmpty())
            label = name + QString(" (%1)").arg(QString(label).remove(' '));
        a.m_label = label.toStdString();
        a.m_language = name.toStdString();
        a.m_attr6 = wyc_info_audio_get_attr6(info);
        a.m_attr5 = wyc_info_audio_get_attr5(info);
        a.m_attr3 = wyc_info_audio_get_attr3(info);
        a.m_attr4 = wyc_info_audio_get_attr4(info);
        a.m_attr2 = wyc_info_audio_get_attr2(info);
        a.m_attr7 = wyc_info_audio_get_attr7(info);
        a.setConfigBytes(wyc_info_audio_get_es_data(info), wyc_info_audio_get_es_data_size(info));
        m_audioTracks.append(a);
    }

    const unsigned int subtitleCount = wyc_info_get_subtitle_count(info);
    for (unsigned int i = 0; i < subtitleCount; ++i) {
        wyc_info_set_subtitle_index(info, int(i));
        SubtitleTrackInfo s;
        s.m_kind = 0;
        s.m_index = int(i);
        s.m_label = subtitleLabel(info, true).toStdString();
        s.m_title = text(wyc_info_subtitle_get_title(info)).toStdString();
        s.m_codecTag = wyc_info_subtitle_get_codec_tag(info);
        s.m_codecName = text(wyc_info_subtitle_get_codec_name(info)).toStdString();
        const char* lang = wyc_info_subtitle_get_language(info);
        if (lang && *lang)
            s.m_language = languageLabel(lang).remove(' ').toStdString();
        s.m_attribute = wyc_info_subtitle_get_attr1(info);
        s.setConfigBytes(wyc_info_subtitle_get_es_data(info),
                         wyc_info_subtitle_get_es_data_size(info));
        m_subtitleTracks.append(s);
    }
}

QList<SubtitleTrackInfo> ZqVideoConvertItem::getOutSubtitleInfo(QString path)
{
    QList<SubtitleTrackInfo> list;
    const QString base = subtitleBase(path);
    int position = 0;
    for (const ExternalKind& k : kExternalKinds) {
        const QString file = base + k.suffix;
        if (QFileInfo::exists(file)) {
            SubtitleTrackInfo t;
            t.m_kind = 1;
            t.m_index = position;
            const QString baseName = QFileInfo(file).baseName();
            t.m_label = (baseName.isEmpty() ? QString(k.kind) : baseName + "(" + k.kind + ")")
                            .toStdString();
            t.m_filePath = file.toUtf8().toStdString();
            list.append(t);
        }
        ++position;
    }
    return list;
}

bool ZqVideoConvertItem::setProgramIndex(void* info, int programIndex)
{
    if (!wyc_info_set_program_index(info, programIndex))
        return false;
    if (wyc_info_get_video_count(info))
        wyc_info_set_video_index(info, 0);
    if (wyc_info_get_audio_count(info))
        wyc_info_set_audio_index(info, 0);
    return true;
}

bool ZqVideoConvertItem::setVideoConvertItem(ZqVideoConvertItem* other, int)
{
    if (!other)
        return false;
    m_audioList = other->m_audioList;
    qDeleteAll(m_subltList);
    m_subltList.clear();
    for (const subltItemInfo* s : qAsConst(other->m_subltList))
        m_subltList.append(new subltItemInfo(*s));
    m_subtitleTracks = other->m_subtitleTracks;
    m_audioTracks = other->m_audioTracks;
    m_videoTracks = other->m_videoTracks;
    m_editConfig.m_audioList = other->m_editConfig.m_audioList;
    m_editConfig.m_subtitleItems = other->m_editConfig.m_subtitleItems;
    m_editConfig.m_subtitleValue = other->m_editConfig.m_subtitleValue;
    m_editConfig.m_programValue = other->m_editConfig.m_programValue;
    m_editConfig.m_subtitleTracks = other->m_editConfig.m_subtitleTracks;
    m_editConfig.m_audioTracks = other->m_editConfig.m_audioTracks;
    return true;
}

void ZqVideoConvertItem::setEditConfigBLossless(AttributeSetting* s)
{
    if (s)
        m_editConfig.m_bLossless = s->bLossless;
}

void ZqVideoConvertItem::resetTrackData()
{
    VEProgramValueInfo& p = m_editConfig.m_programValue;
    if (m_editConfig.m_bLossless) {
        p.subtlType = p.m_subtitleCount > 0 ? 0 : -1;
        p.m_subtitleTrackPos = 0;
        p.audioType = 0;
        for (EVAudioTrack& a : m_editConfig.m_audioTracks)
            a.m_selected = true;
        for (EVSubtitleTrack& s : m_editConfig.m_subtitleTracks)
            s.m_selected = true;
    } else {
        p.subtlType = -1;
        p.audioType = 0;
        p.m_audioTrackPos = 0;
        p.m_subtitleTrackPos = 0;
        for (int i = 0; i < m_editConfig.m_audioTracks.size(); ++i)
            m_editConfig.m_audioTracks[i].m_selected = i == 0;
        for (EVSubtitleTrack& s : m_editConfig.m_subtitleTracks)
            s.m_selected = false;
    }
}

QString ZqVideoConvertItem::converterTimer(unsigned long long microseconds)
{
    return TimeText::hms(microseconds);
}

const AttributeSetting& ZqVideoConvertItem::setting(AttributeSetting* given) const
{
    if (given)
        return *given;
    return ProgramOutputSetting::current ? *ProgramOutputSetting::current : fallbackSetting();
}

bool ZqVideoConvertItem::keepsSourceFormat(const AttributeSetting& s) const
{
    return s.bLossless && s.fileFormat == "Original";
}

QString ZqVideoConvertItem::getOutFormat(AttributeSetting* given) const
{
    const AttributeSetting& s = setting(given);
    return keepsSourceFormat(s) ? m_containerName : s.fileFormat;
}

namespace
{

// The extensions of the containers a lossless copy keeps, the usual one first.
const struct {
    const char* container;
    const char* extensions[6];
} kContainerExtensions[] = {
    {"mp4", {"mp4", "m4v", "m4a", "m4b"}},
    {"mov", {"mov", "qt"}},
    {"3gp", {"3gp"}},
    {"3g2", {"3g2"}},
    {"f4v", {"f4v"}},
    {"matroska", {"mkv", "mka", "mk3d"}},
    {"webm", {"webm"}},
    {"mpegts", {"ts", "m2ts", "mts", "m2t", "tp", "trp"}},
    {"vob", {"vob"}},
    {"wav", {"wav"}},
    {"avi", {"avi"}},
    {"flv", {"flv"}},
    {"asf", {"wmv", "wma", "asf"}},
    {"mpeg", {"mpg", "mpeg"}},
    {"ogg", {"ogg", "ogv", "oga"}},
};

} // namespace

QString ZqVideoConvertItem::getOutExtentName(AttributeSetting* given) const
{
    const AttributeSetting& s = setting(given);
    if (!keepsSourceFormat(s))
        return s.fileExtend;
    // The extension follows the container written: the source's own when it names that
    // container, else the container's usual one (a program of a transport stream is named
    // after the program, not after the file).
    for (const auto& c : kContainerExtensions) {
        if (m_containerName.compare(c.container, Qt::CaseInsensitive) != 0)
            continue;
        for (const char* e : c.extensions)
            if (e && m_sourceExt.compare(e, Qt::CaseInsensitive) == 0)
                return m_sourceExt;
        return c.extensions[0];
    }
    return m_sourceExt;
}

void ZqVideoConvertItem::setEditConfigFormat(AttributeSetting* given)
{
    m_editConfig.m_fileFormat = getOutFormat(given).toLower();
}

int ZqVideoConvertItem::getVideoWidth() const
{
    return getVideoWidth(setting(nullptr));
}

int ZqVideoConvertItem::getVideoHeight() const
{
    return getVideoHeight(setting(nullptr));
}

int ZqVideoConvertItem::getVideoWidth(AttributeSetting s) const
{
    if (s.bOnlyAudio)
        return 0;
    return s.VWidth ? s.VWidth : originalWidth();
}

int ZqVideoConvertItem::originalWidth() const
{
    if (m_videoTracks.isEmpty() || m_width <= 0 || m_height <= 0)
        return m_width;
    const qint64 x = m_videoTracks.first().m_aspectX, y = m_videoTracks.first().m_aspectY;
    // Square pixels, or a shape within a pixel of them: the stored width stands.
    if (x <= 0 || y <= 0 || qAbs(qint64(m_width) * y - qint64(m_height) * x) <= y)
        return m_width;
    const int width = int(std::lround(double(m_height) * double(x) / double(y) / 2.0)) * 2;
    return width > 0 ? width : m_width;
}

int ZqVideoConvertItem::getVideoHeight(AttributeSetting s) const
{
    if (s.bOnlyAudio)
        return 0;
    return s.VHeight ? s.VHeight : m_height;
}

// A name up to its last "."; names from media metadata may hold "/", which would lead out
// of the output folder, so it becomes "_"; leading dots would hide the file.
static QString cleanBase(const QString& name, bool dropExtension)
{
    const int dot = dropExtension ? name.lastIndexOf('.') : -1;
    QString base = dot < 0 ? name : name.left(dot);
    base.replace('/', '_');
    int lead = 0;
    while (lead < base.size() && (base[lead] == '.' || base[lead].isSpace()))
        ++lead;
    return base.mid(lead).trimmed();
}

QString ZqVideoConvertItem::getValidOutputName()
{
    m_outputName = m_displayName;
    // A title without a name, or a name like ".mkv", would give a hidden or nameless file.
    if (cleanBase(m_outputName, true).isEmpty())
        m_outputName = safeOutputBase() + "." + getOutExtentName();
    return m_outputName;
}

QString ZqVideoConvertItem::getConverOutputDir()
{
    if (m_outputName.isEmpty())
        return QString();
    m_outputDir = QConverterOperate::getConverterPath();
    return m_outputDir;
}

// The output name's base; an empty one (a title without a name, a name like ".mkv") falls
// back to the source's own name.
QString ZqVideoConvertItem::safeOutputBase() const
{
    QString base = cleanBase(m_outputName, true);
    if (base.isEmpty()) {
        const QFileInfo source(m_filePath);
        const QString file =
            source.fileName().isEmpty() ? QDir(m_filePath).dirName() : source.fileName();
        base = cleanBase(file, !source.isDir());
    }
    return base.isEmpty() ? QString("Untitled") : base;
}

QString ZqVideoConvertItem::getConverPath()
{
    const QString ext = getOutExtentName();
    if (m_outputName.isEmpty())
        m_outputName = m_displayName;
    const QString base = safeOutputBase();
    if (m_outputDir.isEmpty())
        m_outputDir = QConverterOperate::getConverterPath();
    if (m_outputDir.isEmpty())
        return QString(); // no output folder: never the process's current folder
    if (!m_outputDir.endsWith('/'))
        m_outputDir += '/';
    QString dir = m_outputDir;
    QString path;
    if (!m_segments.isEmpty()) {
        // A split plan writes its pieces into a folder named after the base.
        QString folder = dir + base;
        for (int n = 1; QFileInfo::exists(folder) && m_nCurrentSegment == 0; ++n)
            folder = dir + base + QString("(%1)").arg(n);
        dir = folder + "/";
        path =
            QString(dir + base + "_%1.%2").arg(m_nCurrentSegment + 1).arg(ext).replace("//", "/");
    } else {
        path = QString(dir + base + ".%1").arg(ext).replace("//", "/");
        for (int n = 1; QFileInfo::exists(path) || m_sOutputFileList.contains(path); ++n)
            path = QString(dir + base + "(%1).%2").arg(n).arg(ext).replace("//", "/");
    }
    m_sOutputFileList.append(path);
    const QString folder = QFileInfo(path).absolutePath();
    if (!QFileInfo::exists(folder))
        QDir().mkpath(folder);
    m_outputPath = path;
    return path;
}

void ZqVideoConvertItem::getEncodeParam(CAVEncodeParam* param)
{
    if (!param)
        return;
    const AttributeSetting& s = setting(nullptr);
    param->m_titleIndex = 0;
    param->m_reservedText.clear();
    const QString format = getOutFormat();
    param->m_bLossless = s.bLossless;
    qCDebug(lcEngine) << "------format:" << format;
    param->setFormatName(format.toLower().toUtf8().constData());
    param->m_videoCodecId = s.bOnlyAudio ? -1 : s.VCodecsId;
    param->m_audioCodecId = s.ACodecsId;
    const QString upper = format.toUpper();
    param->m_containerFlag = (upper == "AVI" || upper == "MPEG1VIDEO" || upper == "MPEGTS") ? 1 : 0;
    param->m_height = s.bOnlyAudio ? 0 : (s.VHeight ? s.VHeight : m_height);
    param->m_width = s.bOnlyAudio ? 0 : (s.VWidth ? s.VWidth : originalWidth());
    param->m_videoKbps = s.VBitRate;
    param->m_frameRate100 = 0;
    param->m_frameRateNum = s.VFrameRate_fps;
    param->m_frameRateDen = s.VFrameRate_scale;
    param->m_videoQuality = s.nQuality;
    param->m_channels = s.AChannel;
    param->m_sampleRate = s.ASampleRate;
    param->m_audioKbps =
        (s.AEncoder == "OGG" && s.ASampleRate <= 31999 && s.ABitRate > 160) ? 160 : s.ABitRate;
    param->m_audioQuality = s.nQuality;
    param->m_bDiscSource = m_bDisc;
    unsigned long long start = m_trimStart;
    unsigned long long end = m_trimEnd;
    if (m_nCurrentSegment >= 0 && m_nCurrentSegment < m_segments.size()) {
        start = m_segments[m_nCurrentSegment]->m_start;
        end = m_segments[m_nCurrentSegment]->m_end;
    }
    param->m_rangeStart = start;
    param->m_rangeEnd = end;
    param->m_rangeDuration = end ? (end > start ? end - start : 0) : 0;
    param->m_editConfig = m_editConfig;
    param->m_overlayData = nullptr;
    param->m_overlayLength = 0;
    param->m_streamOption = 0;
    param->m_optionText.clear();
}

QString ZqVideoConvertItem::getConvertedTime() const
{
    const unsigned long long end = m_trimEnd ? m_trimEnd : m_duration;
    unsigned long long length = end > m_trimStart ? end - m_trimStart : 0;
    if (length == 0)
        length = m_duration;
    // A rate of 0 is not a valid speed; the clip then keeps its own length.
    const unsigned int rate =
        m_editConfig.m_audioSettings.m_rate ? m_editConfig.m_audioSettings.m_rate : 100;
    return converterTimer(length * 100 / rate);
}

void ZqVideoConvertItem::getConvertedInfo(convertedInfo& info)
{
    m_outputPath.replace('\\', '/');
    info.convertedPath = m_outputPath;
    info.imgPath.clear();
    info.resolution = QString("%1*%2").arg(getVideoWidth()).arg(getVideoHeight());
    info.size = QIAnyUtil::size2String(QFileInfo(m_outputPath).size());
    info.extend = getOutExtentName();
    info.artist.clear();
    info.time = getConvertedTime();
    info.format = getOutFormat();
}

void ZqVideoConvertItem::setSplitInfo(Split_Info info)
{
    if (info.m_mode == 3 && m_nChapterCount <= 0)
        return;
    m_splitInfo = info;
    RefreshSplitSet();
}

void ZqVideoConvertItem::RefreshSplitSet()
{
    clearSegments();
    switch (m_splitInfo.m_mode) {
    case 1:
        EverySplit();
        break;
    case 2:
        IntoSplit();
        break;
    case 3:
        ChaptersSplit();
        break;
    default:
        break;
    }
}

void ZqVideoConvertItem::EverySplit()
{
    const unsigned long long unit = m_splitInfo.m_bMinute ? kMinute : kHour;
    if (m_splitInfo.m_everyN <= 0 || m_duration == 0)
        return;
    const unsigned long long piece = unit * unsigned(m_splitInfo.m_everyN);
    for (unsigned long long start = 0; start < m_duration; start += piece) {
        const bool last = start + piece >= m_duration;
        m_segments.append(new SplitSegment{start, last ? 0 : start + piece});
    }
}

void ZqVideoConvertItem::IntoSplit()
{
    const int parts = m_splitInfo.m_parts;
    if (parts <= 0 || m_duration == 0)
        return;
    const unsigned long long piece = m_duration / unsigned(parts);
    for (int i = 0; i < parts; ++i)
        m_segments.append(
            new SplitSegment{piece * unsigned(i), i + 1 == parts ? 0 : piece * unsigned(i + 1)});
}

void ZqVideoConvertItem::ChaptersSplit()
{
    wyc_global_op1(0);
    void* info = wyc_info_create(-1);
    const QByteArray path = m_filePath.toUtf8();
    bool opened =
        m_bDisc ? wyc_info_open_dvd(info, path.constData()) : wyc_info_open(info, path.constData());
    if (opened && m_bDisc)
        opened = wyc_info_set_program_index(info, m_nProgramIndex);
    if (opened) {
        const unsigned int count = wyc_info_get_chapter_count(info);
        for (unsigned int i = 0; i < count; ++i) {
            const unsigned long long start = wyc_info_get_chapter_start_time(info, i);
            const unsigned long long length = wyc_info_get_chapter_duration(info, i);
            m_segments.append(new SplitSegment{start, i + 1 == count ? 0 : start + length});
        }
    }
    wyc_info_close(info);
    wyc_info_destroy(info);
}

void ZqVideoConvertItem::SetDefaultSplitInfo()
{
    m_splitInfo = Split_Info();
}

void ZqVideoConvertItem::removeOutPutDir()
{
    if (m_outputDir.isEmpty())
        return;
    const QString programDir = QConverterOperate::getConverterPath();
    if (QDir(m_outputDir) == QDir(programDir))
        return;
    QDir dir(m_outputDir);
    if (dir.exists() && dir.isEmpty())
        dir.rmdir(m_outputDir);
}

void ZqVideoConvertItem::setFailReason(const char* libraryError)
{
    m_failReason = libraryError && *libraryError ? QString::fromUtf8(libraryError)
                                                 : QStringLiteral("unknown error");
}

void ZqVideoConvertItem::takeNotice(const char* libraryNotice)
{
    // A trimmed item runs once per segment: a note of any of them stands.
    if (libraryNotice && *libraryNotice)
        m_convertNotice = QString::fromUtf8(libraryNotice);
}

void ZqVideoConvertItem::discardOutput()
{
    if (m_outputPath.isEmpty())
        return;
    QFile::remove(m_outputPath);
    m_sOutputFileList.removeAll(m_outputPath);
}

void ZqVideoConvertItem::clearOutputFileList()
{
    m_sOutputFileList.clear();
}
