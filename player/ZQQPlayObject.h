#pragma once
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>

#include "SubtitleValue_Info.h"
#include "subltItemInfo.h"

class QTimer;
class VideoImageWindow;

// The History player's playback engine: one player handle of the codec library, driven
// from the user-interface thread; timers poll the position, refresh the still picture
// and fetch audio levels. Decoded pictures go from the library's thread straight to the
// video window, whose surface copies them. While not playing no timer polls the position:
// after a seek or a step the pictures shown next have the time text brought up to date on
// the user-interface thread, since a seek lands where its picture is, which may be after
// the target asked for.
//
// Threads: everything runs on the user-interface thread except DrawVideoFrame, which the
// library calls on its own thread and which only reads m_videoWindow, takes from m_timeChecks
// (atomics) and posts an event. The window is replaced only while the player is stopped,
// and a stop returns once no callback runs.
// getSubltListOrAudioList touches no member, so it may run on a thread beside an open.
class ZQQPlayObject : public QObject
{
    Q_OBJECT
public:
    explicit ZQQPlayObject(QObject* parent = nullptr);
    ~ZQQPlayObject() override;

    void InitPlay();
    void SetPlayWindows(VideoImageWindow* window);
    bool SetPlayFile(QString path, unsigned width, unsigned height);
    bool SetPlayFileStream(void* stream, unsigned width, unsigned height);
    void IsNoVideoSet();
    void InitPlayViewParameter();
    void getSubltListOrAudioList(QList<subltItemInfo*>& subtitles, QStringList& audios,
                                 SubtitleValue_Info& info, QString path);
    void setSubtitle(SubtitleValue_Info info);
    bool IsPause();
    unsigned DrawVideoFrame(void* frame);

    // "hh:mm:ss / hh:mm:ss" for a position and a duration in microseconds.
    static QString formatTimeText(unsigned long long time, unsigned long long duration);

    // State for the owner and the tests.
    void* player() const { return m_player; }
    int state() const { return m_state; }
    float volume() const { return m_volume; }
    bool isAudioOnly() const { return m_bAudioOnly; }
    bool keepAspect() const { return m_bKeepScale; }
    VideoImageWindow* videoWindow() const { return m_videoWindow.load(); }
    QTimer* positionTimer() const { return m_positionTimer; }
    QTimer* screenTimer() const { return m_screenTimer; }
    QTimer* waveTimer() const { return m_waveTimer; }

signals:
    void emitPlayTime(QString time);
    void emitPlayTime(unsigned long long time);
    void emitAudioData(unsigned char* data, int sps);
    void emitPlayFinish();
    void emitIsHaveVideo(bool bHave);
    void emitPlayState(bool bPlay);
    void emitPlayPro(double pro);
    void emitClosePlay();
    void emitRefreshPlayView();
    void emitCoverImage(QImage image);

public slots:
    void setSoundVolume(int value);
    void ProgressValueChange(double fraction);
    void OnBtnStop();
    void closePlay();
    void OnPlayVideo();
    void OnPauseVideo();
    void StartPlay();
    void pausePlay();
    void ResizeVideoWindow(bool keepScale = true);
    void videoFrameStepUp();
    void videoFrameStepDown();
    // Saves the shown picture as PNG; true when the file was written.
    bool Screenshots(QString outPath);
    QImage getCoverImage(QString filePath);
    void beginAsyncSeek();
    void endAsyncSeek();
    void UpdateTime();
    void UpdataScreen();
    void OnAudioDataTime();
    void VideoFinished();
    void ShowTime(unsigned long long time);

private:
    // On the user-interface thread after a picture was shown.
    void pictureShown();
    // Before a seek or step: the pictures that follow correct the time text.
    void askTimeChecks();
    // On the library's thread: whether this picture is one of those.
    bool takeTimeCheck();
    bool openMedia(const QString* path, void* stream, unsigned width, unsigned height);
    void reportStart();
    void stopAllTimers();
    void frameStep(int direction);

    void* m_player = nullptr;
    int m_state = 0;
    QTimer* m_positionTimer = nullptr;
    QTimer* m_screenTimer = nullptr;
    QTimer* m_waveTimer = nullptr;
    float m_volume = 100.0f;
    std::atomic<VideoImageWindow*> m_videoWindow{nullptr};
    bool m_bAudioOnly = false;
    bool m_bKeepScale = true;
    // Whether the handle holds media (an open succeeded and no close or failed open since).
    bool m_bMediaOpen = false;
    // Pictures still to bring the time text up to date after a seek or step while not
    // playing; other pictures post nothing.
    std::atomic<int> m_timeChecks{0};
    // The position the time text shows.
    unsigned long long m_shownTime = 0;
};

// The frame callback registered with the library: `user` is the engine.
unsigned VideoFrameLoop(void* user, void* frame);
