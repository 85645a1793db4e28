#include "QMusicChunk.h"

#include <QFile>
#include <QString>

#include <utility>

QMusicChunk::QMusicChunk() : IBaseChunk(false) {}

QMusicChunk::~QMusicChunk() = default;

void QMusicChunk::SetFileSize(std::string value)
{
    m_fileSize = std::move(value);
}

std::string QMusicChunk::GetFileSize()
{
    return m_fileSize;
}

void QMusicChunk::setFileSuffix(std::string value)
{
    m_fileSuffix = std::move(value);
}

std::string QMusicChunk::GetFileSuffix()
{
    return m_fileSuffix;
}

void QMusicChunk::SetFileName(std::string value)
{
    m_fileName = std::move(value);
}

std::string QMusicChunk::GetFileName()
{
    return m_fileName;
}

void QMusicChunk::SetFilePath(std::string value)
{
    m_filePath = std::move(value);
}

std::string QMusicChunk::GetFilePath()
{
    return m_filePath;
}

void QMusicChunk::SetPlayListName(std::string value)
{
    m_playListName = std::move(value);
}

std::string QMusicChunk::GetPlayListName()
{
    return m_playListName;
}

void QMusicChunk::SetCreateTime(std::string value)
{
    m_createTime = std::move(value);
}

std::string QMusicChunk::GetCreateTime()
{
    return m_createTime;
}

void QMusicChunk::SetTrackID(std::string value)
{
    m_trackId = std::move(value);
}

std::string QMusicChunk::GetTrackID()
{
    return m_trackId;
}

void QMusicChunk::setArtist(std::string value)
{
    m_artist = std::move(value);
}

std::string QMusicChunk::GetArtist()
{
    return m_artist;
}

void QMusicChunk::setAlbum(std::string value)
{
    m_album = std::move(value);
}

std::string QMusicChunk::GetAlbum()
{
    return m_album;
}

void QMusicChunk::setAlbumArtist(std::string value)
{
    m_albumArtist = std::move(value);
}

std::string QMusicChunk::getAlbumArtist()
{
    return m_albumArtist;
}

void QMusicChunk::setComposer(std::string value)
{
    m_composer = std::move(value);
}

std::string QMusicChunk::getComposer()
{
    return m_composer;
}

void QMusicChunk::setComments(std::string value)
{
    m_comments = std::move(value);
}

std::string QMusicChunk::getComments()
{
    return m_comments;
}

void QMusicChunk::setGrouping(std::string value)
{
    m_grouping = std::move(value);
}

std::string QMusicChunk::getGrouping()
{
    return m_grouping;
}

void QMusicChunk::setGenre(std::string value)
{
    m_genre = std::move(value);
}

std::string QMusicChunk::GetGenre()
{
    return m_genre;
}

void QMusicChunk::setImage(std::string value)
{
    m_image = std::move(value);
}

std::string QMusicChunk::GetImage()
{
    return m_image;
}

void QMusicChunk::SetYear(std::string value)
{
    m_year = std::move(value);
}

std::string QMusicChunk::GetYear()
{
    return m_year;
}

void QMusicChunk::SetTrack(std::string value)
{
    m_track = std::move(value);
}

std::string QMusicChunk::GetTrack()
{
    return m_track;
}

void QMusicChunk::SetLyrics(std::string value)
{
    m_lyrics = std::move(value);
}

std::string QMusicChunk::GetLyrics()
{
    return m_lyrics;
}

void QMusicChunk::setPlayTime(std::string value)
{
    m_playTime = std::move(value);
}

std::string QMusicChunk::getPlayTime()
{
    return m_playTime;
}

void QMusicChunk::SetPathMd5(std::string value)
{
    m_pathMd5 = std::move(value);
}

std::string QMusicChunk::GetPathMd5()
{
    return m_pathMd5;
}

void QMusicChunk::setSeason(std::string value)
{
    m_season = std::move(value);
}

std::string QMusicChunk::getSeason()
{
    return m_season;
}

void QMusicChunk::setCover(std::string value)
{
    m_cover = std::move(value);
}

std::string QMusicChunk::getCover()
{
    return m_cover;
}

void QMusicChunk::SetResolution(std::string value)
{
    m_resolution = std::move(value);
}

std::string QMusicChunk::getResolution()
{
    return m_resolution;
}

void QMusicChunk::SetFormat(std::string value)
{
    m_format = std::move(value);
}

std::string QMusicChunk::getFormat()
{
    return m_format;
}

void QMusicChunk::setItemImage(std::string value)
{
    m_itemImage = std::move(value);
}

std::string QMusicChunk::getItemImage()
{
    return m_itemImage;
}

void QMusicChunk::setTrackNumber(uint32_t value)
{
    m_trackNumber = value;
}

uint32_t QMusicChunk::getTrackNumber()
{
    return m_trackNumber;
}

void QMusicChunk::setTrackCount(uint32_t value)
{
    m_trackCount = value;
}

uint32_t QMusicChunk::getTrackCount()
{
    return m_trackCount;
}

void QMusicChunk::setDiscNumber(uint32_t value)
{
    m_discNumber = value;
}

uint32_t QMusicChunk::getDiscNumber()
{
    return m_discNumber;
}

void QMusicChunk::setDiscCount(uint32_t value)
{
    m_discCount = value;
}

uint32_t QMusicChunk::getDiscCount()
{
    return m_discCount;
}

void QMusicChunk::setDrmProtected(bool value)
{
    m_drmProtected = value;
}

bool QMusicChunk::getDrmProtected()
{
    return m_drmProtected;
}

void QMusicChunk::SetIdentifyState(bool value)
{
    m_identifyState = value;
}

bool QMusicChunk::getIdentifyState()
{
    return m_identifyState;
}

void QMusicChunk::SetImageLen(int value)
{
    m_imageLen = value;
}

int QMusicChunk::GetImageLen()
{
    return m_imageLen;
}

void QMusicChunk::SetAudioTime(uint64_t value)
{
    m_audioTime = value;
}

uint64_t QMusicChunk::GetAudioTime()
{
    return m_audioTime;
}

bool QMusicChunk::getFileIsExist()
{
    return QFile::exists(QString::fromStdString(m_filePath));
}
