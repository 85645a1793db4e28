#pragma once
#include "PlayerArea.h"
#include "Ui_QVEPlayerWidget.h"
#include "VEEditConfig.h"
#include <QDateTime>
#include <QString>

class QAudioDataWidget;
class QMessageOpacityForm;
class QTimer;
class QVEPlayBtnWidget;
class ZQPlayerManager;

// The edited preview's area: owns the editing player, the video window (replaced after
// every successful open), the floating control bar and the fading notice; wires them
// together and takes snapshots. The bar band, level bars, volume, mute and full screen are
// the players' area's; the listener's level drives the player's output level, so it stays
// as set from item to item while each item's own edit volume still applies before it.
// Everything here, every field included, belongs to the user-interface thread; decoded
// pictures reach the current window's surface through the editing player's frame callback.
class QVEPlayerWidget : public PlayerArea, public Ui::QVEPlayerWidget
{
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
    void OnClose() override;
    QVEPlayBtnWidget* getPlayBtnWidget() const;
    void showOpacityMsgDlg(QString text);
    void showAudioDataDlg(bool show);

    // The snapshot format kept when the stored one is an image format Qt writes (any
    // case), else "JPG".
    static QString snapshotFormat(const QString& stored);
    // "<folder>/ScreenCapture_<yyyyMMddhhmmsszzz>.<format in lower case>", numbered "(1)",
    // "(2)" while a file of that name exists.
    static QString snapshotPath(const QString& folder, const QString& format, const QDateTime& now);

    // Parts for the dialog and the tests.
    ZQPlayerManager* player() const { return m_player; }
    QMediaElementWindow* videoWindow() const { return m_videoPlayWidget; }
    QMessageOpacityForm* notice() const { return m_messageDlg; }
    const VEEditConfig& editConfig() const { return m_editConfig; }
    QString mediaPath() const { return m_mediaPath; }
    QString captureFormat() const { return m_captureFormat; }
    QString captureFolder() const { return m_captureFolder; }

public slots:
    void PlayVideo();
    void IsHaveVideo(bool bHave);
    void OnScreenshots();
    void DestroyAnimtion();
    void InitPlayView();
    void OnTrack();

protected:
    void showEvent(QShowEvent* e) override;
    QWidget* videoArea() const override;
    void applyVolume(int level) override;
    void fitPicture(bool keepScale) override;

private:
    bool afterOpen(bool opened, const QString& name);

    VEEditConfig m_editConfig;
    QString m_mediaPath;
    ZQPlayerManager* m_player = nullptr;
    QString m_captureFormat;
    QString m_captureFolder;
    QMessageOpacityForm* m_messageDlg = nullptr;
    // An item opened before the area shows plays once its new video window has painted: its
    // clock must not run while no picture can be drawn (a first paint makes a GL context, long
    // on a busy machine), or the first picture seen is a second or more past the start.
    void stopWaitingToPlay();
    void playOnFirstPaint();
    bool m_playWhenShown = false;
    bool m_playWhenPainted = false;
    QMetaObject::Connection m_playOnPaint;
};
