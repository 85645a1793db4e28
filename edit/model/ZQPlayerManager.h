#pragma once
#include <QList>
#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>

#include "EditMetaTypes.h"
#include "PanScanMode.h"
#include "VEAudioBackgroundSettings.h"
#include "VEAudioEffectSetting.h"
#include "VEEditConfig.h"

class QMediaElementWindow;
class QMouseEvent;
class QTimer;
class QWidget;
class ZQInfoClass;
class ZQPlayerClass;

// The editing preview player. Shows every decoded frame twice, unedited in the original
// window and with all edits in the preview window; keeps a trim range and a play section,
// applies every section of an edit configuration live and reports position, trim, crop and
// watermark changes by signals.
//
// Threads: everything runs on the thread that owns the object (the user-interface thread),
// except loadPlayFile (a loader's thread, while this thread leaves the player alone) and the
// two frame callbacks, which the codec library calls on its player thread. They
// read only the window pointers, which are atomic; a window setter returns only after the
// library's callback setter has, so a window replaced by null is no longer drawn into.
class ZQPlayerManager : public QObject
{
    Q_OBJECT
public:
    struct Rect {
        double x = 0, y = 0, w = 0, h = 0;
    };

    explicit ZQPlayerManager(QObject* parent = nullptr);
    ~ZQPlayerManager() override;

    void createrPlayer(bool withAudio);
    void setIsM4VPlayer(bool on) { m_isM4VPlayer = on; }

    // Opening; each returns true on success.
    bool setPlayFile(QString path, VEEditConfig config, unsigned int watermarkCount,
                     unsigned int streamOption);
    bool setPlayFile(void* stream, VEEditConfig config, unsigned int watermarkCount,
                     unsigned int streamOption);
    bool setPlayer(void* playerHandle, unsigned int width, unsigned int height,
                   unsigned int watermarkCount);
    bool setPlayFile(QString path, unsigned int width, unsigned int height,
                     unsigned int watermarkCount);
    // The first setPlayFile in two halves, for a caller that reads the source on a thread of
    // its own: loadPlayFile there (after createrPlayer here; it touches only the codec
    // library's handles), then openedPlayFile on this object's thread with its result.
    bool loadPlayFile(const QString& path, const VEEditConfig& config, unsigned int streamOption);
    bool openedPlayFile(bool loaded, const QString& path, const VEEditConfig& config,
                        unsigned int watermarkCount);

    // Windows (not owned; null allowed).
    void setMediaOriginalWindow(QMediaElementWindow* window);
    void setMediaPreviewWindow(QMediaElementWindow* window);
    void resizeVideoWindow();

    ZQPlayerClass* getPlayerClass() const { return m_player; }
    unsigned long long getVideoSize();
    unsigned long long getDuration();
    unsigned long long getResolutionSize() const;

    // Frame path; the callbacks take the manager as user pointer.
    unsigned int DrawVideoFrame(void* frame);
    unsigned int DrawOrignalVideoFrame(void* frame);
    static unsigned int DrawVideo(void* frame, QMediaElementWindow* window);

    void playFinished();

    // Transport and trim.
    void setWaveFreq(unsigned int value) { m_waveFreq = value; }
    void setTrimTime(unsigned long long start, unsigned long long end);
    void setIsTrim(bool on) { m_isTrim = on; }
    // Settings given between these reach the player as one change at the end (they nest).
    void beginSettings();
    void endSettings();
    bool getIsTrim() const { return m_isTrim; }
    unsigned long long getPlaylength();
    void showTime(unsigned long long position);
    void showTime2(unsigned long long position);
    // "hh:mm:ss" and "hh:mm:ss.zzz" of a time in microseconds; hours are not wrapped.
    static QString timeText(unsigned long long micros);
    static QString timeText2(unsigned long long micros);

    // Applying edits.
    void setEditConfig(VEEditConfig config);
    void setCropSettings(VECropSettings settings);
    void getCropSettings(VECropSettings& out) const { out = m_cropSettings; }
    void setEqualizeSettings(VEEqualizeSettings equalize);
    void setAudioEffectSettings(VEAudioEffectSetting effect);
    void setVideoEffectSettings(VEVideoEffectSettings effect);
    void setAudioBackgroundSettingsSource(VEAudioBackgroundSettings settings, int slot);
    void setAudioBackgroundSettingsNotSource(VEAudioBackgroundSettings settings, int slot);
    void setWatermarkSettingsSource(VEWatermarkSettings settings, int slot);
    void setWatermarkSettingsNotSource(VEWatermarkSettings settings, int slot);
    void setCurrentWatermarkSettings(VEWatermarkSettings settings, int slot, bool refresh);
    void setCurrentWatermarkSettingsNotSource(VEWatermarkSettings settings, int slot, bool refresh);
    void getCurrentWatermarkSettings(VEWatermarkSettings& out, int& slot) const;
    void setWatermarkSettingsList(QList<VEWatermarkSettings> list);
    void setProgramValueInfo(VEProgramValueInfo info);
    void setSubtitleValueInfo(VESubtitleValue_Info info);
    void setSubtitleSettings(VESubtitleSettings settings);

    // Crop geometry and snapshot.
    unsigned long long getCropMinSize();
    unsigned long long getCropVCMinSize();
    void setPanScanMode(PanScanMode mode) { m_panScanMode = mode; }
    PanScanMode panScanMode() const { return m_panScanMode; }
    void CalcCropPanScan(VECropSettings& settings);
    void CalcCropPanScan();
    void MoveCropPanScan();
    void cropSettings(VECropSettings settings);
    bool captureImage(QString path, QString format);

    // Watermark dragging, one member per layer.
    bool WatermarkTextDown(QMouseEvent* event);
    bool WatermarkImageDown(QMouseEvent* event);
    bool WatermarkTextMove(QMouseEvent* event);
    bool WatermarkImageMove(QMouseEvent* event);
    bool WatermarkTextUp(QMouseEvent* event);
    bool WatermarkImageUp(QMouseEvent* event);

    // Pan and scan shows and drags the pan-and-scan rectangle.
    static bool panScanInForce(const VECropSettings& s);

signals:
    void emitPlayProgress(double value);
    void emitStartEndProgressValue(float value);
    void emitPlayFinish();
    void emitPlayTime(QString text);
    void emitPlayTime2(QString text);
    void emitAudioData(unsigned char* data, int sps);
    void emitClosePlay();
    void emitPlayState(bool bPlay);
    void emitPlayState(bool bPlay, bool isTrim);
    void emitIsHaveVideo(bool bHave);
    void emitPlayerChange();
    void emitTrimPlayState(bool playing);
    void emitTrimTimeChange(uint64_t trimStartTime, uint64_t trimEndTime);
    void emitCropAreaChange(VECropSettings settings);
    void emitWatermarkRectChange(VEWatermarkSettings watermarkSettings, int currentWatermarkIndex);
    void emitWatermarkSettingChange(VEWatermarkSettings watermarkSettings,
                                    int currentWatermarkIndex);
    // A slot's picture, read by the library in the background, is now drawn (UI thread).
    void emitWatermarkImageReady(int slot);

public slots:
    // Queued from the library's event callback once a slot's picture is read.
    void watermarkImageRead(int slot);
    void progressValueChange(double value);
    void beginAsyncSeek();
    void endAsyncSeek();
    void onStop();
    void onPlay();
    void onPause();
    void closePlay();
    void startPlay();
    void pausePlay();
    void onTrimPlay(float startPos, float endPos);
    void onTrimPause();
    void onPreviousStep(bool isSeek, float pos);
    void onNextStep(bool isSeek, float pos);
    void onTrim(uint64_t startTime, uint64_t endTime);
    void onTrimChapter(uint64_t startTime, uint64_t endTime);
    void onReset();
    void setSoundVolume(int value);
    void setAudioRendererVolume(int value);
    void videoPreviousStep();
    void videoNextStep();
    void updateTime();
    void updataScreen();
    void audioDataChanged();

    void mouseMoveEvent(QMouseEvent* event);
    void mousePressEvent(QMouseEvent* event);
    void mouseReleaseEvent(QMouseEvent* event);
    void mouseWatermarkMoveEvent(QMouseEvent* event);
    void mouseWatermarkPressEvent(QMouseEvent* event);
    void mouseWatermarkReleaseEvent(QMouseEvent* event);

public:
    // Read-only views of the state for the forms and the tests.
    unsigned long long trimStartTime() const { return m_trimStartTime; }
    unsigned long long trimEndTime() const { return m_trimEndTime; }
    unsigned long long sectionEndTime() const { return m_sectionEndTime; }
    bool isSectionPlaying() const { return m_isSectionPlaying; }
    // The current slot's picture is still read by the library (its box is not known yet).
    bool watermarkImageLoading() const { return m_watermarkImageLoading; }
    bool isAudioOnly() const { return m_isAudioOnly; }
    int cropDragZone() const { return m_cropDragZone; }
    int textDragZone() const { return m_textDragZone; }
    int imageDragZone() const { return m_imageDragZone; }
    QTimer* timeTimer() const { return m_timeTimer; }
    QTimer* screenTimer() const { return m_screenTimer; }
    QTimer* waveTimer() const { return m_waveTimer; }
    ZQInfoClass* infoClass() const { return m_info; }
    QMediaElementWindow* originalWindow() const { return m_originalWindow.load(); }
    QMediaElementWindow* previewWindow() const { return m_previewWindow.load(); }

private:
    enum class Opener { PathConfig, StreamConfig, Handle, PathSize };
    bool open(Opener kind, const QString& path, void* source, int width, int height, bool dvd,
              int programIndex, unsigned int watermarkCount, unsigned int streamOption);
    void prepareHandles(bool ownHandle);
    void createHandle(bool withAudio);
    bool load(Opener kind, const QString& path, void* source, int width, int height, bool dvd,
              int programIndex, unsigned int streamOption);
    bool opened(bool ok, const QString& path, int width, int height, unsigned int watermarkCount);
    void openInfo(Opener kind, const QByteArray& path, void* source, bool dvd, int programIndex);
    void mediaCheck();
    bool hasHandle() const;
    bool pause();
    bool play();
    void showPausedPicture();
    void showEditedPicture();
    void zeroTimes();
    double progressOf(unsigned long long micros);
    unsigned long long sectionPoint(float fraction);
    void stepTo(bool isSeek, float pos, bool forward);
    void videoStep(int direction);
    void setFrameCallbacks(bool on);

    void applyCrop(VECropSettings& s, bool recalc);
    void applyBackground(const VEAudioBackgroundSettings& s, int slot, bool withFile);
    void applyWatermarkSlot(const VEWatermarkSettings& w, int slot, bool withSources);
    void applyWatermarkImage(const VEWatermarkImagePart& img);
    void applyWatermarkSource(const VEWatermarkSettings& w);
    void applyWatermarkParams(const VEWatermarkSettings& w);
    void applyWatermarkText(const VEWatermarkTextPart& t);
    void currentWatermark(const VEWatermarkSettings& w, int slot, bool refresh, bool source);

    // The video element rectangle (left, top, width, height) of a window; false before
    // the first layout, when there is nothing to map through.
    static bool elementRect(QMediaElementWindow* window, int& left, int& top, int& width,
                            int& height);
    static int hitTest(const Rect& r, int mx, int my, int left, int top, int width, int height);
    static void setZoneCursor(QObject* frame, int zone);
    bool watermarkDown(QMouseEvent* event, bool text);
    bool watermarkMove(QMouseEvent* event, bool text);
    bool watermarkUp(bool text);

    bool m_isM4VPlayer = false;
    ZQPlayerClass* m_player = nullptr;
    ZQInfoClass* m_info = nullptr;
    QTimer* m_timeTimer = nullptr;
    QTimer* m_screenTimer = nullptr;
    QTimer* m_waveTimer = nullptr;
    // Read by the frame callbacks on the library's thread, written here.
    std::atomic<QMediaElementWindow*> m_originalWindow{nullptr};
    std::atomic<QMediaElementWindow*> m_previewWindow{nullptr};
    bool m_isAudioOnly = true;
    int m_outputWidth = 0;
    int m_outputHeight = 0;
    unsigned int m_soundVolume = 100;
    unsigned int m_rendererVolume = 100;
    unsigned int m_waveFreq = 1;
    unsigned long long m_trimStartTime = 0;
    unsigned long long m_trimEndTime = 0;
    unsigned long long m_sectionStartTime = 0;
    unsigned long long m_sectionEndTime = 0;
    bool m_isSectionPlaying = false;
    bool m_isTrim = false;
    Rect m_dragStartRect;
    double m_dragStartScaleX = 0;
    double m_dragStartScaleY = 0;
    int m_pressX = 0;
    int m_pressY = 0;
    int m_cropDragZone = 0;
    VECropSettings m_cropSettings;
    PanScanMode m_panScanMode = PanScanCenter;
    VEWatermarkSettings m_currentWatermark;
    int m_currentWatermarkIndex = -1;
    bool m_watermarkImageLoading = false; // UI thread: set until watermarkImageRead
    int m_playerWatermarkIndex = 0;
    int m_imageDragZone = 0;
    int m_textDragZone = 0;
};

unsigned int VideoEditFrameLoop(void* user, void* frame);
void PlayerEventLoop(void* user, int event, int value);
unsigned int OrignalVideEditoFrameLoop(void* user, void* frame);
