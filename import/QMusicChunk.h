/*
 * Keeps the texts, numbers and flags of one record as plain fields, each behind a setter and a
 * getter. String setters take their argument by value and move it in, and string getters return
 * copies, so a caller holds no reference into the record. Nothing is parsed, checked or announced
 * here: a view that shows the record has to be told of a change separately. No field follows
 * another, so related values must be set one by one. The title has no field here; it comes from
 * the base.
 */
#pragma once

#include "IBaseChunk.h"

#include <cstdint>
#include <string>
#include <utility>

// One row of the History table: a converted file. Texts are UTF-8 byte strings; the
// History fills the path, name, title, play time, resolution, format and size only.
// UI thread only (made without the base's lock).
class QMusicChunk : public IBaseChunk
{
public:
    QMusicChunk();
    ~QMusicChunk() override;

    // Ready-made text: the table shows it unchanged, so the caller chooses unit and rounding.
    void SetFileSize(std::string value) { m_fileSize = std::move(value); }
    std::string GetFileSize() { return m_fileSize; }
    void setFileSuffix(std::string value) { m_fileSuffix = std::move(value); }
    std::string GetFileSuffix() { return m_fileSuffix; }
    // Stands in for the title in the table's first column when the title is empty.
    void SetFileName(std::string value) { m_fileName = std::move(value); }
    std::string GetFileName() { return m_fileName; }
    // The path getFileIsExist looks up; while it is empty, that call returns false.
    void SetFilePath(std::string value) { m_filePath = std::move(value); }
    std::string GetFilePath() { return m_filePath; }
    void SetPlayListName(std::string value) { m_playListName = std::move(value); }
    std::string GetPlayListName() { return m_playListName; }
    void SetCreateTime(std::string value) { m_createTime = std::move(value); }
    std::string GetCreateTime() { return m_createTime; }
    void SetTrackID(std::string value) { m_trackId = std::move(value); }
    std::string GetTrackID() { return m_trackId; }
    void setArtist(std::string value) { m_artist = std::move(value); }
    std::string GetArtist() { return m_artist; }
    void setAlbum(std::string value) { m_album = std::move(value); }
    std::string GetAlbum() { return m_album; }
    void setAlbumArtist(std::string value) { m_albumArtist = std::move(value); }
    std::string getAlbumArtist() { return m_albumArtist; }
    void setComposer(std::string value) { m_composer = std::move(value); }
    std::string getComposer() { return m_composer; }
    void setComments(std::string value) { m_comments = std::move(value); }
    std::string getComments() { return m_comments; }
    void setGrouping(std::string value) { m_grouping = std::move(value); }
    std::string getGrouping() { return m_grouping; }
    void setGenre(std::string value) { m_genre = std::move(value); }
    std::string GetGenre() { return m_genre; }
    // Overrides a virtual of the base, so code holding an IBaseChunk pointer reaches this text
    // too. It leaves the length of SetImageLen and the texts of setCover and setItemImage as they
    // are.
    void setImage(std::string value) override { m_image = std::move(value); }
    std::string GetImage() override { return m_image; }
    void SetYear(std::string value) { m_year = std::move(value); }
    std::string GetYear() { return m_year; }
    // Text, kept apart from the number of setTrackNumber; setting one does not change the other.
    void SetTrack(std::string value) { m_track = std::move(value); }
    std::string GetTrack() { return m_track; }
    void SetLyrics(std::string value) { m_lyrics = std::move(value); }
    std::string GetLyrics() { return m_lyrics; }
    // Display text for the play time column. It is not worked out from SetAudioTime, so a caller
    // who needs both sets both.
    void setPlayTime(std::string value) { m_playTime = std::move(value); }
    std::string getPlayTime() { return m_playTime; }
    // Stored as given, not computed from the path: after SetFilePath the old value remains until
    // it is set again.
    void SetPathMd5(std::string value) { m_pathMd5 = std::move(value); }
    std::string GetPathMd5() { return m_pathMd5; }
    void setSeason(std::string value) { m_season = std::move(value); }
    std::string getSeason() { return m_season; }
    void setCover(std::string value) { m_cover = std::move(value); }
    std::string getCover() { return m_cover; }
    void SetResolution(std::string value) { m_resolution = std::move(value); }
    std::string getResolution() { return m_resolution; }
    void SetFormat(std::string value) { m_format = std::move(value); }
    std::string getFormat() { return m_format; }
    void setTrackNumber(uint32_t value) { m_trackNumber = value; }
    uint32_t getTrackNumber() { return m_trackNumber; }
    void setTrackCount(uint32_t value) { m_trackCount = value; }
    uint32_t getTrackCount() { return m_trackCount; }
    void setDiscNumber(uint32_t value) { m_discNumber = value; }
    uint32_t getDiscNumber() { return m_discNumber; }
    void setDiscCount(uint32_t value) { m_discCount = value; }
    uint32_t getDiscCount() { return m_discCount; }
    void setItemImage(std::string value) { m_itemImage = std::move(value); }
    std::string getItemImage() { return m_itemImage; }
    void setDrmProtected(bool value) { m_drmProtected = value; }
    bool getDrmProtected() { return m_drmProtected; }
    void SetIdentifyState(bool value) { m_identifyState = value; }
    bool getIdentifyState() { return m_identifyState; }
    // Not measured from the image text; whoever replaces the image sets the length as well.
    void SetImageLen(int value) override { m_imageLen = value; }
    int GetImageLen() override { return m_imageLen; }
    void SetAudioTime(uint64_t value) { m_audioTime = value; }
    uint64_t GetAudioTime() { return m_audioTime; }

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
    // These four start at 0, so a getter cannot tell a number never set from one set to 0.
    uint32_t m_trackNumber = 0;
    uint32_t m_trackCount = 0;
    uint32_t m_discNumber = 0;
    uint32_t m_discCount = 0;
    std::string m_itemImage;
    bool m_drmProtected = false;
    bool m_identifyState = false;
    int32_t m_imageLen = 0;
    // Starts at the largest 64-bit value, which keeps a time never set apart from a real 0. Test
    // for it before calculating: adding 1 would wrap round to 0.
    uint64_t m_audioTime = UINT64_MAX;
};
