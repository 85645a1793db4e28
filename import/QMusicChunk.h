#pragma once

#include "IBaseChunk.h"

#include <cstdint>
#include <string>

// One row of the History table: a converted file. Texts are UTF-8 byte strings; the
// History fills the path, name, title, play time, resolution, format and size only.
// UI thread only (made without the base's lock).
class QMusicChunk : public IBaseChunk
{
public:
    QMusicChunk();
    ~QMusicChunk() override;

    void SetFileSize(std::string value);
    std::string GetFileSize();
    void setFileSuffix(std::string value);
    std::string GetFileSuffix();
    void SetFileName(std::string value);
    std::string GetFileName();
    void SetFilePath(std::string value);
    std::string GetFilePath();
    void SetPlayListName(std::string value);
    std::string GetPlayListName();
    void SetCreateTime(std::string value);
    std::string GetCreateTime();
    void SetTrackID(std::string value);
    std::string GetTrackID();
    void setArtist(std::string value);
    std::string GetArtist();
    void setAlbum(std::string value);
    std::string GetAlbum();
    void setAlbumArtist(std::string value);
    std::string getAlbumArtist();
    void setComposer(std::string value);
    std::string getComposer();
    void setComments(std::string value);
    std::string getComments();
    void setGrouping(std::string value);
    std::string getGrouping();
    void setGenre(std::string value);
    std::string GetGenre();
    void setImage(std::string value) override;
    std::string GetImage() override;
    void SetYear(std::string value);
    std::string GetYear();
    void SetTrack(std::string value);
    std::string GetTrack();
    void SetLyrics(std::string value);
    std::string GetLyrics();
    void setPlayTime(std::string value);
    std::string getPlayTime();
    void SetPathMd5(std::string value);
    std::string GetPathMd5();
    void setSeason(std::string value);
    std::string getSeason();
    void setCover(std::string value);
    std::string getCover();
    void SetResolution(std::string value);
    std::string getResolution();
    void SetFormat(std::string value);
    std::string getFormat();
    void setTrackNumber(uint32_t value);
    uint32_t getTrackNumber();
    void setTrackCount(uint32_t value);
    uint32_t getTrackCount();
    void setDiscNumber(uint32_t value);
    uint32_t getDiscNumber();
    void setDiscCount(uint32_t value);
    uint32_t getDiscCount();
    void setItemImage(std::string value);
    std::string getItemImage();
    void setDrmProtected(bool value);
    bool getDrmProtected();
    void SetIdentifyState(bool value);
    bool getIdentifyState();
    void SetImageLen(int value) override;
    int GetImageLen() override;
    void SetAudioTime(uint64_t value);
    uint64_t GetAudioTime();

    // Whether a file exists at the file path.
    bool getFileIsExist();

private:
    std::string m_fileSize;
    std::string m_fileSuffix;
    std::string m_fileName;
    std::string m_filePath;
    std::string m_playListName;
    std::string m_createTime;
    std::string m_trackId;
    std::string m_artist;
    std::string m_album;
    std::string m_albumArtist;
    std::string m_composer;
    std::string m_comments;
    std::string m_grouping;
    std::string m_genre;
    std::string m_image;
    std::string m_year;
    std::string m_track;
    std::string m_lyrics;
    std::string m_playTime;
    std::string m_pathMd5;
    std::string m_season;
    std::string m_cover;
    std::string m_resolution;
    std::string m_format;
    uint32_t m_trackNumber = 0;
    uint32_t m_trackCount = 0;
    uint32_t m_discNumber = 0;
    uint32_t m_discCount = 0;
    std::string m_itemImage;
    bool m_drmProtected = false;
    bool m_identifyState = false;
    int32_t m_imageLen = 0;
    uint64_t m_audioTime = UINT64_MAX;
};
