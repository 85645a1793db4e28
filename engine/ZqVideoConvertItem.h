#pragma once
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include "AudioTrackInfo.h"
#include "QConvertState.h"
#include "Split_Info.h"
#include "SubtitleTrackInfo.h"
#include "VEEditConfig.h"
#include "VideoTrackInfo.h"
#include "subltItemInfo.h"

struct AttributeSetting;
struct CAVEncodeParam;
struct convertedInfo;

// One thing to convert: a source file, one program of a file, or one title of a disc.
// Probed once from a media-information handle, then a passive record owned by the manager.
class ZqVideoConvertItem : public QObject
{
    Q_OBJECT
public:
    explicit ZqVideoConvertItem(QObject* parent = nullptr);
    ~ZqVideoConvertItem() override;

    // Probing. `info` is a handle the caller opened on `path` and keeps.
    bool setVideoPathAndInfo(QString path, void* info, int programIndex, bool disc);
    bool setVideoPath(QString path, int programIndex, bool disc);
    QString GetProgramNameEx_Info(void* info, unsigned int programIndex);
    void getAudioList(void* info, QStringList& list);
    void getSubltList(void* info, QList<subltItemInfo*>& list, QString path);
    void getMediaTrackInfo(void* info);
    QList<SubtitleTrackInfo> getOutSubtitleInfo(QString path);
    static SubtitleTrackInfo fromSubtitleTrackInfo(SubtitleTrackInfo track) { return track; }
    static AudioTrackInfo fromAudioTrackInfo(AudioTrackInfo track) { return track; }
    void updateCoverInfo(const char* coverValue);
    void setCoverInfo(void* info);
    bool setProgramIndex(void* info, int programIndex);
    bool setVideoConvertItem(ZqVideoConvertItem* other, int);

    // Accessors.
    QString getFilePath() const { return m_filePath; }
    QString getOutputPath() const { return m_outputPath; }
    int Index() const { return m_nIndex; }
    void setIndex(int index) { m_nIndex = index; }
    QConvertState getConvertState() const { return m_convertState; }
    // A run that takes the item up again clears how its last one ended.
    void setConvertState(QConvertState state)
    {
        m_convertState = state;
        if (state == QCONVERT_WAITING || state == QCONVERT_CONVERTING) {
            m_failReason.clear();
            m_convertNotice.clear();
            m_bStoppedByUser = false;
        }
    }
    void setDefaultEditConfig() { m_editConfig.setDefaults(); }
    void setEditConfigBLossless(AttributeSetting* setting);
    static QString converterTimer(unsigned long long microseconds);

    // Output naming and encode parameters; the setting is the program-wide one unless given.
    QString getOutFormat(AttributeSetting* setting = nullptr) const;
    QString getOutExtentName(AttributeSetting* setting = nullptr) const;
    void setEditConfigFormat(AttributeSetting* setting = nullptr);
    int getVideoWidth() const;
    int getVideoHeight() const;
    int getVideoWidth(AttributeSetting setting) const;
    int getVideoHeight(AttributeSetting setting) const;
    // Width of an "Original" size output: outputs have square pixels, so a source whose
    // pixels are not square (a 16:9 DVD title 720 pixels wide) gets the width its shape needs.
    int originalWidth() const;
    QString getValidOutputName();
    QString getConverOutputDir();
    QString getConverPath();
    void getEncodeParam(CAVEncodeParam* param);
    void getConvertedInfo(convertedInfo& info);
    QString getConvertedTime() const;

    // Split plan (kept at mode 0 by the program).
    void RefreshSplitSet();
    void EverySplit();
    void IntoSplit();
    void ChaptersSplit();
    void SetDefaultSplitInfo();
    void removeOutPutDir();
    // Removes the output of a run that did not finish (stopped or failed) and frees its
    // name, so that the next run writes the same name instead of one with "(1)".
    void discardOutput();
    static void clearOutputFileList();

    static QStringList m_sOutputFileList;

public slots:
    void setSplitInfo(Split_Info info);
    void resetTrackData();

public:
    int m_nCurrentSegment = 0;
    QString m_containerName;
    QString m_sourceExt;
    QString m_filePath;
    QString m_displayName;
    QString m_outputName;
    QString m_outputDir;
    QString m_outputPath;
    int m_width = 0;
    int m_height = 0;
    bool m_bHasVideo = true;
    bool m_bHasAudio = true;
    // The list row's picture, kept no larger than kCoverWidth x kCoverHeight: twice the row's
    // 76x55 thumbnail, so a high-density screen still draws it sharp while a thousand items
    // hold kilobytes each instead of a full frame.
    QImage* m_pCoverImage = nullptr;
    static constexpr int kCoverWidth = 200;
    static constexpr int kCoverHeight = 150;
    bool m_bDisc = false;
    int m_nProgramIndex = 0;
    unsigned long long m_trimStart = 0;
    unsigned long long m_trimEnd = 0; // 0: to the end
    unsigned long long m_duration = 0;
    QList<subltItemInfo*> m_subltList;
    QStringList m_audioList;
    QList<SplitSegment*> m_segments;
    Split_Info m_splitInfo;
    int m_nChapterCount = 0;
    QList<SubtitleTrackInfo> m_subtitleTracks;
    QList<AudioTrackInfo> m_audioTracks;
    QList<VideoTrackInfo> m_videoTracks;
    VEEditConfig m_editConfig;
    int m_nIndex = -1;
    QConvertState m_convertState = QCONVERT_IDLE;
    // The output was written but its tags were not (user-interface thread, set by the
    // drivers when the conversion finishes).
    bool m_bTagWriteFailed = false;
    // How the last run ended without an output, for its row: the codec library's reason of a
    // failure, or a stop by the user. Set by the drivers before the state change they report.
    QString m_failReason;
    bool m_bStoppedByUser = false;
    void setFailReason(const char* libraryError);
    // What the last run's output lacks that the source declared (a sound track that holds no
    // sound), in the codec library's words; empty when nothing. Set by the drivers before
    // the done state they report.
    QString m_convertNotice;
    void takeNotice(const char* libraryNotice);

private:
    const AttributeSetting& setting(AttributeSetting* given) const;
    bool keepsSourceFormat(const AttributeSetting& s) const;
    QString safeOutputBase() const;
    void clearSegments();
};
