/*
 * Answers what a dialog asks about one media source through a single ZQInfoClass handle.
 * createrPlayer makes the handle, setMediaFile or setPlayer attaches a source to it, and the
 * getters then read from it, so calls belong in that order; without a handle the getters return
 * empty results. Tags are written by another route: setAudioTag uses the path that setMediaFile
 * stored, not the handle.
 */
#include "ZQInfoManager.h"

#include <wycodec.h>

#include <QFileInfo>

#include "TimeText.h"
#include "ZQConfigManager.h"
#include "ZQInfoClass.h"

ZQInfoManager::ZQInfoManager(QObject* parent) : QObject(parent) {}

ZQInfoManager::~ZQInfoManager()
{
    // The object is also a child of this one; deleting it here takes it off the child list, so
    // QObject does not delete it again.
    delete m_pInfo;
}

void ZQInfoManager::createrPlayer()
{
    if (m_pInfo && m_pInfo->IsCreateInfo())
        return;
    // Reached with no object yet, or with one whose handle could not be created; the latter is
    // replaced by a new attempt.
    delete m_pInfo;
    m_pInfo = new ZQInfoClass(this);
    m_pInfo->Create_Info();
}

bool ZQInfoManager::setMediaFile(QString path, unsigned programIndex, bool disc)
{
    // Stored before the checks, so setAudioTag works on this path even when the method returns
    // false.
    m_mediaPath = path;
    if (!QFileInfo::exists(path))
        return false;
    if (!m_pInfo || !m_pInfo->IsCreateInfo())
        return false;
    const QByteArray utf8 = path.toUtf8();
    if (disc)
        m_pInfo->OpenDVD_Info(utf8.constData());
    else
        m_pInfo->Open_Info(utf8.constData());
    return m_pInfo->SetProgrIndex_Info(programIndex);
}

// Shrinks an image until its shorter side equals size, keeping the proportions; smaller images
// come back unchanged. For 1920x1080 and size 120 the longer side becomes int(120 * 1.777...) =
// 213, so the result is 213x120.
QImage ZQInfoManager::scaleToShorterSide(const QImage& image, int size)
{
    if (image.isNull())
        return QImage();
    const bool landscape = image.width() >= image.height();
    const int shorter = landscape ? image.height() : image.width();
    const int longer = landscape ? image.width() : image.height();
    if (shorter <= size)
        return image;
    const int along = int(double(size) * (double(longer) / double(shorter)));
    const QSize target = landscape ? QSize(along, size) : QSize(size, along);
    // Smooth scaling of a very large image is slow, so a fast pass first reduces it to four times
    // the target (852x480 in the example above), which leaves the smooth pass enough pixels to
    // average.
    if (shorter > 4 * size) {
        const QImage coarse =
            image.scaled(target * 4, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        return coarse.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Prefers the embedded cover; the picture at time 0 is used when there is no cover or its data
// does not load.
QImage ZQInfoManager::getThumbnail(int size)
{
    QImage result;
    if (!m_pInfo || !m_pInfo->IsCreateInfo())
        return result;
    // For this key the returned pointer leads to a wyc_blob, not to text, hence the detour through
    // void*.
    if (const void* cover = m_pInfo->GetMetaData_Info("cover_image")) {
        const auto* blob = static_cast<const wyc_blob*>(cover);
        QImage image;
        if (blob->data && blob->size && image.loadFromData(blob->data, int(blob->size)))
            result = scaleToShorterSide(image, size);
    }
    if (result.isNull() && m_pInfo->HasVideo_Info()) {
        unsigned char* picture = m_pInfo->GetVideoImage_Info(0, 0, 0, 0, 0);
        if (picture) {
            // Bytes 2 to 5 hold the total length, lowest byte first, as in a BMP file header: 36
            // 0C 00 00 gives 0x0C36 = 3126 bytes.
            const unsigned int length = unsigned(picture[2]) | unsigned(picture[3]) << 8 |
                                        unsigned(picture[4]) << 16 | unsigned(picture[5]) << 24;
            QImage image;
            if (image.loadFromData(picture, int(length)))
                result = scaleToShorterSide(image, size);
            // loadFromData has decoded into the image's own memory, so the buffer can go back to
            // the library, whether or not it loaded.
            m_pInfo->FreeVideoImage_Info(picture);
        }
    }
    return result;
}

VEAudioTagInfo ZQInfoManager::getAudioTagInfo()
{
    VEAudioTagInfo tags;
    if (!m_pInfo)
        return tags;
    tags.readTexts([this](const char* key) { return m_pInfo->GetMetaData_Info(key); });
    if (const void* cover = m_pInfo->GetMetaData_Info("cover_image")) {
        const auto* blob = static_cast<const wyc_blob*>(cover);
        if (blob->data && blob->size) {
            // Copied with an explicit length, because picture data may contain zero bytes.
            tags.m_cover.assign(reinterpret_cast<const char*>(blob->data), blob->size);
            tags.m_coverSize = blob->size;
        }
    }
    // Year and date stand in for each other: with only a date of "2004-05-01" both fields end up
    // with that text, and with neither both stay empty.
    if (tags.m_year.empty())
        tags.m_year = tags.m_date;
    if (tags.m_date.empty())
        tags.m_date = tags.m_year;
    return tags;
}

QString ZQInfoManager::timeToString(unsigned long long microseconds)
{
    return TimeText::hms(microseconds);
}

QList<VEChapterInfo*> ZQInfoManager::getChapterInfo()
{
    QList<VEChapterInfo*> list;
    if (!m_pInfo || !m_pInfo->IsCreateInfo())
        return list;
    const unsigned int count = m_pInfo->GetChapterCount_Info();
    if (count == 0)
        return list;
    // Entry 0 stands for the whole source, so a list that is not empty has one record more than
    // there are chapters.
    auto* whole = new VEChapterInfo;
    whole->m_number = 0;
    whole->m_start = 0;
    whole->m_duration = m_pInfo->GetDuration_Info();
    whole->m_end = whole->m_duration;
    const QString current = QObject::tr("Current");
    whole->m_title = current.toStdString();
    whole->m_text = QString("%1, %2-%3")
                        .arg(current, timeToString(whole->m_start), timeToString(whole->m_end))
                        .toStdString();
    list.append(whole);
    for (unsigned int i = 0; i < count; ++i) {
        auto* line = new VEChapterInfo;
        // The library counts chapters from 0, the shown number starts at 1.
        line->m_number = int(i) + 1;
        line->m_start = m_pInfo->GetChapterStartTime_Info(i);
        line->m_duration = m_pInfo->GetChapterDuration_Info(i);
        line->m_end = line->m_start + line->m_duration;
        const QString title = QString::fromUtf8(m_pInfo->GetChapterTitle_Info(i));
        line->m_title = title.toStdString();
        const QString number = line->m_number < 10 ? QString("  %1").arg(line->m_number)
                                                   : QString::number(line->m_number);
        // The four texts are filled in by one arg call, so a title that itself contains "%1" is
        // not taken for a placeholder.
        line->m_text =
            QString("%1, %2-%3 (%4)")
                .arg(number, timeToString(line->m_start), timeToString(line->m_end), title)
                .toStdString();
        list.append(line);
    }
    return list;
}

bool ZQInfoManager::setPlayer(void* player)
{
    return m_pInfo ? m_pInfo->OpenWithPlayer_Info(player) : false;
}

bool ZQInfoManager::setAudioTag(VEAudioTagInfo tags)
{
    return ZQConfigManager::writeAudioTags(m_mediaPath.toUtf8().constData(), tags, nullptr);
}
