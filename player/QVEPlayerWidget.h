#pragma once
#include <QDateTime>
#include <QString>
#include <QWidget>

#include "Ui_QVEPlayerWidget.h"
#include "VEEditConfig.h"

class QAudioDataWidget;
class QMessageOpacityForm;
class QTimer;
class QVEPlayBtnWidget;
class ZQPlayerManager;

// The edited preview's area: owns the editing player, the video window (replaced after
// every successful open), the floating control bar, the level bars for sound-only sources
// and the fading notice; wires them together, shows the bar while the pointer is in the
// bottom band, handles volume, mute, full screen and snapshots.
// Everything here, every field included, belongs to the user-interface thread; decoded
// pictures reach the current window's surface through the editing player's frame callback.
class QVEPlayerWidget : public QWidget, public Ui::QVEPlayerWidget {
    Q_OBJECT
public:
    explicit QVEPlayerWidget(QWidget* parent = nullptr);
    ~QVEPlayerWidget() override;

    // Opens an item with its edits at the output size and plays it from its trim start;
    // false (after a warning naming the file, with a black window) when it cannot be opened.
    bool setVideoFile(QString path, VEEditConfig config, unsigned int width, unsigned int height,
                      unsigned int option);
    bool setVideoFile(void* stream, VEEditConfig config, unsigned int width, unsigned int height,
                      unsigned int option);
    void OnClose();
    QVEPlayBtnWidget* getPlayBtnWidget() const { return m_playBtnWidget; }
    void ResizeVideoWindow();
    void reseizeBtnLocation();
    void showOpacityMsgDlg(QString text);
    void refreshWgtLocat();
    void showAudioDataDlg(bool show);

    // The snapshot format kept when the stored one is an image format Qt writes (any
    // case), else "JPG".
    static QString snapshotFormat(const QString& stored);
    // "<folder>/ScreenCapture_<yyyyMMddhhmmsszzz>.<format in lower case>", numbered "(1)",
    // "(2)" while a file of that name exists.
    static QString snapshotPath(const QString& folder, const QString& format, const QDateTime& now);
    // Whether a point of an area of `size` lies in the band that shows the bar.
    static bool inBarBand(QPoint p, QSize size);

    // Parts for the dialog and the tests.
    ZQPlayerManager* player() const { return m_player; }
    QMediaElementWindow* videoWindow() const { return m_videoPlayWidget; }
    QAudioDataWidget* levelDisplay() const { return m_audioDataWgt; }
    QMessageOpacityForm* notice() const { return m_messageDlg; }
    QTimer* mouseTimer() const { return m_mouseTimer; }
    const VEEditConfig& editConfig() const { return m_editConfig; }
    QString mediaPath() const { return m_mediaPath; }
    float volume() const { return m_volume; }
    bool isFullScreenMode() const { return m_bFullScreen; }
    QString captureFormat() const { return m_captureFormat; }
    QString captureFolder() const { return m_captureFolder; }

signals:
    void emitFullScreen();
    void emitPlay();

public slots:
    void PlayVideo();
    void IsHaveVideo(bool bHave);
    void SoundValueChange(double value);
    void OnBtnVolume(bool muted);
    void OnBtnFullScreen();
    void OnBtnExitFullScreen();
    void repondFullScreen();
    void ShowPlayBtn(bool flag);
    void setFullScreen(bool bFull);
    void OnScreenshots();
    void DestroyAnimtion();
    void KeepVideoScale(bool bScale);
    void InitPlayView();
    void MouseMoveTimer();
    void startShowPlayWgt();
    bool isShowPlayWgt();
    void OnTrack();
    void setAudioData(unsigned char* data, int sps);

protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void enterEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    bool afterOpen(bool opened, const QString& name);
    void centreLevelDisplay();

    VEEditConfig m_editConfig;
    QString m_mediaPath;
    ZQPlayerManager* m_player = nullptr;
    QVEPlayBtnWidget* m_playBtnWidget = nullptr;
    QAudioDataWidget* m_audioDataWgt = nullptr;
    float m_volume = 100.0f;
    bool m_bFullScreen = false;
    bool m_bKeepScaleFull = false;
    QTimer* m_mouseTimer = nullptr;
    QString m_captureFormat;
    QString m_captureFolder;
    QMessageOpacityForm* m_messageDlg = nullptr;
};
