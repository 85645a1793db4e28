// The History player on a real X server with the real codec library: the dialog plays
// generated clips whose pictures tell their second and frame, and is read back from
// its surface and from whole-screen grabs (the bar is a window of its own).
#include <QtTest>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QScreen>

#include "PlayBtnWidget.h"
#include "PlayerFixtures.h"
#include "QAudioDataWidget.h"
#include "QConverterOperate.h"
#include "QPlayDlg.h"
#include "QPlayerWidget.h"
#include "QZQMenu.h"
#include "QZQMessageBox.h"
#include "QZQVideoShowWidget.h"
#include "RecordingServices.h"
#include "TestMedia.h"
#include "VideoImageWindow.h"
#include "ZQQPlayObject.h"
#include "wycodec.h"

using namespace PlayerFixtures;

namespace
{

constexpr int kWait = 30000;

PlayBtnWidget* barOf(QPlayDlg& d)
{
    return d.playerWidget()->controlBar();
}

QZQVideoShowWidget* surfaceOf(QPlayDlg& d)
{
    return d.playerWidget()->videoWindow()->surface();
}

QImage picture(QPlayDlg& d)
{
    return surfaceOf(d)->grabFramebuffer();
}

QString timeText(QPlayDlg& d)
{
    return barOf(d)->m_timeLabel->text();
}

// Lets windows that were just shown be mapped and painted before a grab.
void settle(QWidget* w)
{
    if (!QTest::qWaitForWindowExposed(w))
        qWarning("window not exposed; its grab will show it");
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// Shows the bar as the pointer in the bottom band does, and keeps it there.
void showBar(QPlayDlg& d)
{
    QPlayerWidget* area = d.playerWidget();
    QCursor::setPos(area->mapToGlobal(QPoint(area->width() / 2, area->height() - 70)));
    area->ShowPlayBtn(true);
    settle(area->controlBar());
}

void screenshot(const QString& name)
{
    const QString dir = qEnvironmentVariable("VC_BUILD_DIR") + "/screenshots";
    QDir().mkpath(dir);
    QGuiApplication::primaryScreen()->grabWindow(0).save(dir + "/" + name);
}

int maxLevel(const QAudioDataWidget* w)
{
    int m = 0;
    for (int i = 0; i < w->barCount(); ++i)
        m = qMax(m, int(w->level(i)));
    return m;
}

} // namespace

class TestWindow : public QObject
{
    Q_OBJECT

    RecordingServices m_services;
    QString m_output;

    bool showDialog(QPlayDlg& d)
    {
        d.show();
        if (!QTest::qWaitForWindowExposed(&d))
            return false;
        TestMedia::pinLoadedLibraries();
        return true;
    }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void geometryAt600x422();
    void playPauseSeekStepSnapshot();
    void playsToTheEnd();
    void audioOnlyFeedsTheLevels();
    void unplayableFileIsReported();
    void previousAndNextRelay();
    void fullScreenInAndOut();
    void manyOpensThenCloseWhilePlaying();
    void seekTimeFollowsThePicture_data();
    void seekTimeFollowsThePicture();
};

void TestWindow::initTestCase()
{
    wyc_global_init(1, 1);
    const int formats[] = {WYC_PIXFMT_YUV420P, WYC_PIXFMT_BGRA};
    wyc_global_set_frame_formats(formats, 2);
    m_output = TestMedia::scratchDir("output");
    QConverterOperate::setConverterPath(m_output);
    PlatformServices::setInstance(&m_services);
    QVERIFY(!secondsClip().isEmpty());
    QVERIFY(!otherClip().isEmpty());
    QVERIFY(!twoTrackAudio().isEmpty());
    QVERIFY(QFileInfo(truncatedClip()).size() > 0);
}

void TestWindow::cleanupTestCase()
{
    PlatformServices::setInstance(nullptr);
}

void TestWindow::geometryAt600x422()
{
    QPlayDlg d;
    QVERIFY(showDialog(d));
    QCOMPARE(d.size(), QSize(600, 422));
    QPlayerWidget* area = d.playerWidget();
    QCOMPARE(area->geometry(), QRect(2, 22, 596, 398));
    QCOMPARE(area->videoWindow()->geometry(), QRect(2, 2, 592, 394));
    QCOMPARE(area->levelDisplay()->geometry(), QRect(103, 59, 390, 230));
    QCOMPARE(d.m_btnClose->pos(), QPoint(10, 5));
    QVERIFY(!d.m_btnMin->isEnabled() && !d.m_btnMax->isEnabled());
    QCOMPARE(d.getDlgTitle(), QString("Play"));

    d.setPlayFileName("clip.mp4");
    QCOMPARE(d.getDlgTitle(), QString("clip.mp4"));
    QVERIFY(d.setPlayFile(secondsClip()));
    // A 16:9 picture letterboxed in the 592 x 394 window.
    QCOMPARE(surfaceOf(d)->geometry(), QRect(0, 30, 592, 333));
    // The bar stays hidden until the pointer enters the bottom band.
    QVERIFY(!area->isShowPlayWgt());
    QTest::mouseMove(area, QPoint(300, 200));
    QVERIFY(!area->isShowPlayWgt());
    QTest::mouseMove(area, QPoint(300, 350));
    QTRY_VERIFY(area->isShowPlayWgt());
    const QPoint g = area->mapToGlobal(QPoint(0, 0));
    QCOMPARE(barOf(d)->geometry(), QRect(g.x() + 13, g.y() + 398 - 60, 570, 50));
    QTRY_VERIFY_WITH_TIMEOUT(surfaceOf(d)->frameSize() == QSize(320, 180), kWait);
    // Out of the band, the mouse timer hides the bar.
    QCursor::setPos(area->mapToGlobal(QPoint(300, 100)));
    area->MouseMoveTimer();
    QVERIFY(!area->isShowPlayWgt());
    showBar(d);
    area->MouseMoveTimer();
    QVERIFY(area->isShowPlayWgt());
    screenshot("player_video.png");
}

void TestWindow::playPauseSeekStepSnapshot()
{
    QPlayDlg d;
    QVERIFY(showDialog(d));
    PlayBtnWidget* bar = barOf(d);
    QVERIFY(d.setPlayFile(secondsClip()));
    QVERIFY(!bar->m_btnPause->isHidden());
    // Playing: the time text and the slider advance.
    QTRY_VERIFY_WITH_TIMEOUT(
        timeText(d) != "00:00:00 / 00:00:10" && bar->m_videoProSlider->value() > 0, kWait);
    QCOMPARE(timeText(d).right(8), QString("00:00:10"));

    // Pause holds the position and the picture.
    bar->m_btnPause->click();
    QVERIFY(!bar->m_btnPlay->isHidden());
    ZQQPlayObject* engine = d.playerWidget()->getPlay();
    QCOMPARE(engine->state(), 2);
    const wyc_time held = wyc_player_get_play_time(engine->player());
    // A picture already on its way may still land after the pause: read once it is
    // shown again unchanged.
    auto shownAgain = [&]() -> bool {
        const QImage first = picture(d);
        engine->UpdataScreen();
        if (!QTest::qWaitFor([&] { return surfaceOf(d)->pendingFrames() == 0; }, kWait))
            return false;
        const QImage second = picture(d);
        return QPoint(secondIn(first), frameIn(first)) == QPoint(secondIn(second), frameIn(second));
    };
    QTRY_VERIFY_WITH_TIMEOUT(shownAgain(), kWait);
    const QImage before = picture(d);
    engine->UpdateTime();
    QVERIFY(shownAgain());
    QCOMPARE(wyc_player_get_play_time(engine->player()), held);
    QCOMPARE(timeText(d), ZQQPlayObject::formatTimeText(held, 10000000));
    QCOMPARE(secondIn(picture(d)), secondIn(before));
    QCOMPARE(frameIn(picture(d)), frameIn(before));

    // The slider at half of 10 s: the text at once, the 5 s picture by the screen timer.
    emit bar->m_videoProSlider->sendProgressValue(0.5);
    QCOMPARE(timeText(d), QString("00:00:05 / 00:00:10"));
    QTRY_VERIFY_WITH_TIMEOUT(secondIn(picture(d)) == 5 && frameIn(picture(d)) == 0, kWait);

    // One frame forward and back.
    bar->m_btnFast->click();
    QTRY_VERIFY_WITH_TIMEOUT(secondIn(picture(d)) == 5 && frameIn(picture(d)) == 1, kWait);
    QCOMPARE(timeText(d), QString("00:00:05 / 00:00:10"));
    QVERIFY(!bar->m_btnPlay->isHidden());
    bar->m_btnBack->click();
    QTRY_VERIFY_WITH_TIMEOUT(secondIn(picture(d)) == 5 && frameIn(picture(d)) == 0, kWait);

    // A snapshot writes the shown picture as PNG and reveals it.
    m_services.revealed.clear();
    bar->m_btnSnapshoot->click();
    QCOMPARE(m_services.revealed.size(), 1);
    const QString shot = m_services.revealed.first();
    QVERIFY2(shot.startsWith(m_output + "/Screenshots/ScreenCapture_") && shot.endsWith(".png"),
             qPrintable(shot));
    const auto probe =
        TestMedia::run("ffprobe", {"-v", "error", "-show_entries", "stream=codec_name,width,height",
                                   "-of", "csv=p=0", shot});
    QCOMPARE(probe.out.trimmed(), QByteArray("png,320,180"));
    const QImage written(shot);
    QCOMPARE(secondIn(written), 5);
    QCOMPARE(frameIn(written), 0);
    // The second one of the same moment is numbered rather than overwriting.
    bar->m_btnSnapshoot->click();
    QCOMPARE(m_services.revealed.size(), 2);
    QVERIFY(m_services.revealed[1] != shot);
    QVERIFY(QFileInfo::exists(m_services.revealed[1]));
}

void TestWindow::playsToTheEnd()
{
    QPlayDlg d;
    QVERIFY(showDialog(d));
    PlayBtnWidget* bar = barOf(d);
    QVERIFY(d.setPlayFile(secondsClip()));
    bar->m_btnPause->click();
    emit bar->m_videoProSlider->sendProgressValue(0.95);
    bar->m_btnPlay->click();
    QVERIFY(bar->m_btnPlay->isHidden());
    QTRY_VERIFY_WITH_TIMEOUT(d.playerWidget()->getPlay()->state() == 3, kWait);
    QVERIFY(!bar->m_btnPlay->isHidden());
    QVERIFY(bar->m_btnPause->isHidden());
    QCOMPARE(timeText(d), QString("00:00:00 / 00:00:10"));
    QCOMPARE(bar->m_videoProSlider->value(), 0.0);
}

void TestWindow::audioOnlyFeedsTheLevels()
{
    QPlayDlg d;
    QVERIFY(showDialog(d));
    QPlayerWidget* area = d.playerWidget();
    ZQQPlayObject* engine = area->getPlay();
    int blocks = 0, level = 0;
    connect(engine, &ZQQPlayObject::emitAudioData, this, [&](unsigned char* data, int) {
        if (!data)
            return;
        ++blocks;
        level = qMax(level, maxLevel(area->levelDisplay()));
    });
    QVERIFY(d.setPlayFile(twoTrackAudio()));
    QVERIFY(area->isAudioOnly());
    QVERIFY(!area->levelDisplay()->isHidden());
    QTRY_VERIFY(area->videoWindow()->isHidden());
    QVERIFY(engine->waveTimer()->isActive());
    QTRY_VERIFY_WITH_TIMEOUT(blocks >= 5, kWait);
    const int quiet = level;
    QCOMPARE(area->audioActions().size(), 2);

    // The louder second track raises the bars.
    area->audioActions()[1]->trigger();
    QCOMPARE(area->trackChoice().m_audioIndex, 1);
    level = 0;
    QTRY_VERIFY2_WITH_TIMEOUT(
        level > quiet + 3, qPrintable(QString("quiet %1, loud %2").arg(quiet).arg(level)), kWait);
    showBar(d);
    screenshot("player_audio.png");

    // Snapshots are ignored for audio.
    m_services.revealed.clear();
    barOf(d)->m_btnSnapshoot->click();
    QVERIFY(m_services.revealed.isEmpty());
}

void TestWindow::unplayableFileIsReported()
{
    QPlayDlg d;
    QVERIFY(showDialog(d));
    QString message;
    QTimer::singleShot(0, this, [&] {
        QZQMessageBox* box = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(
            (box = qobject_cast<QZQMessageBox*>(QApplication::activeModalWidget())), kWait);
        message = box->getMessage();
        QCOMPARE(box->getMessageIcon(), QZQMessageBox::Warning);
        settle(box);
        screenshot("player_unplayable.png");
        box->reject();
    });
    QVERIFY(!d.setPlayFile(truncatedClip()));
    QVERIFY2(message.contains(truncatedClip()), qPrintable(message));
    QCOMPARE(timeText(d), QString("00:00:00 / 00:00:00"));
    QVERIFY(!barOf(d)->m_btnPlay->isHidden());
    // The track menu holds only its two headers and the separator.
    QCOMPARE(d.playerWidget()->trackMenu()->actions().size(), 3);
}

void TestWindow::previousAndNextRelay()
{
    QPlayDlg d;
    QVERIFY(showDialog(d));
    QSignalSpy prev(&d, &QPlayDlg::emitPreFile);
    QSignalSpy next(&d, &QPlayDlg::emitNextFile);
    // As the History window answers: the next file plays in the same dialog.
    connect(&d, &QPlayDlg::emitNextFile, this, [&] { d.setPlayFile(otherClip()); });
    QVERIFY(d.setPlayFile(secondsClip()));
    QTRY_VERIFY_WITH_TIMEOUT(surfaceOf(d)->frameSize() == QSize(320, 180), kWait);
    barOf(d)->m_btnPreVideo->click();
    barOf(d)->m_btnNextVideo->click();
    QCOMPARE(prev.count(), 1);
    QCOMPARE(next.count(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(surfaceOf(d)->frameSize() == QSize(256, 144), kWait);
    QCOMPARE(timeText(d).right(8), QString("00:00:02"));
}

void TestWindow::fullScreenInAndOut()
{
    QPlayDlg d;
    QVERIFY(showDialog(d));
    PlayBtnWidget* bar = barOf(d);
    QVERIFY(d.setPlayFile(secondsClip()));
    d.playerWidget()->ShowPlayBtn(true);
    bar->m_btnFullScreen->click();
    QVERIFY(d.isFullScreenMode());
    QVERIFY(d.m_btnClose->isHidden());
    QVERIFY(!d.playerWidget()->isShowPlayWgt());
    QVERIFY(!bar->m_btnNormalScreen->isHidden());
    QVERIFY(!bar->m_btnScale->isHidden() && !bar->m_btnWHSize->isHidden());
    QVERIFY(bar->m_btnWHSize->isChecked());
    QTRY_VERIFY_WITH_TIMEOUT(surfaceOf(d)->frameSize() == QSize(320, 180), kWait);
    // Without a window manager the window keeps its size; the player area still fills it.
    QCOMPARE(d.playerWidget()->geometry(), QRect(QPoint(0, 0), d.size()));
    showBar(d);
    screenshot("player_fullscreen.png");

    bar->m_btnNormalScreen->click();
    QVERIFY(!d.isFullScreenMode());
    QVERIFY(!d.m_btnClose->isHidden());
    QVERIFY(!d.playerWidget()->isShowPlayWgt());
    QVERIFY(bar->m_btnScale->isHidden() && bar->m_btnWHSize->isHidden());
    QVERIFY(!bar->m_btnFullScreen->isHidden());
}

void TestWindow::manyOpensThenCloseWhilePlaying()
{
    auto* d = new QPlayDlg;
    QVERIFY(showDialog(*d));
    for (int i = 0; i < 20; ++i) {
        const bool even = i % 2 == 0;
        QVERIFY(d->setPlayFile(even ? secondsClip() : otherClip()));
        QCOMPARE(d->playerWidget()->getPlay()->state(), 1);
        // Pictures arrive from the player's thread while the next open replaces the window.
        QTRY_VERIFY_WITH_TIMEOUT(
            surfaceOf(*d)->frameSize() == (even ? QSize(320, 180) : QSize(256, 144)), kWait);
    }
    d->OnBtnClose();
    QVERIFY(d->isHidden());
    QCOMPARE(d->playerWidget()->getPlay()->state(), 4);
    delete d;
}

void TestWindow::seekTimeFollowsThePicture_data()
{
    QTest::addColumn<int>("state"); // the engine's: 1 playing, 2 paused, 3 played to the end
    QTest::addColumn<double>("fraction");
    QTest::addColumn<int>("second"); // of the picture shown; -1 while playing
    QTest::addColumn<int>("frame");
    QTest::addColumn<QString>("time");
    // A stopped player's seek lands on the picture a conversion from the target opens with:
    // the one on screen there, or the next when it is due within half a frame (50 ms).
    QTest::newRow("ended, just before a second") << 3 << 0.797 << 8 << 0 << "00:00:08";
    QTest::newRow("ended, just before another") << 3 << 0.297 << 3 << 0 << "00:00:03";
    QTest::newRow("ended, halfway to a second") << 3 << 0.795 << 7 << 9 << "00:00:07";
    QTest::newRow("ended, on a second") << 3 << 0.5 << 5 << 0 << "00:00:05";
    // A paused one shows the picture at or before it.
    QTest::newRow("paused, just before a second") << 2 << 0.795 << 7 << 9 << "00:00:07";
    QTest::newRow("playing") << 1 << 0.295 << -1 << -1 << "00:00:02";
}

// The time text after a seek by the slider or its keys: the target at once, never the old
// position, and once the picture is shown the time it stands at.
void TestWindow::seekTimeFollowsThePicture()
{
    QFETCH(int, state);
    QFETCH(double, fraction);
    QFETCH(int, second);
    QFETCH(int, frame);
    QFETCH(QString, time);
    QStringList texts; // outlives the dialog, which reports the start as it closes
    QPlayDlg d;
    QVERIFY(showDialog(d));
    PlayBtnWidget* bar = barOf(d);
    QVERIFY(d.setPlayFile(secondsClip()));
    ZQQPlayObject* engine = d.playerWidget()->getPlay();
    if (state == 2)
        bar->m_btnPause->click();
    if (state == 3) {
        emit bar->m_videoProSlider->sendProgressValue(0.97);
        QTRY_VERIFY_WITH_TIMEOUT(engine->state() == 3, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(secondIn(picture(d)) == 0 && frameIn(picture(d)) == 0, kWait);
    }
    QCOMPARE(engine->state(), state);

    connect(engine, QOverload<QString>::of(&ZQQPlayObject::emitPlayTime), this,
            [&](const QString& t) { texts << t; });
    const QString target = ZQQPlayObject::formatTimeText(qulonglong(fraction * 10000000), 10000000);
    emit bar->m_videoProSlider->sendProgressValue(fraction);
    QCOMPARE(timeText(d), target);
    if (state == 1) {
        // A tick right after the request reads the target or later, never where playback was.
        engine->UpdateTime();
        QVERIFY2(timeText(d) >= target, qPrintable(timeText(d)));
        return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(secondIn(picture(d)) == second && frameIn(picture(d)) == frame, kWait);
    QTRY_COMPARE_WITH_TIMEOUT(timeText(d), time + " / 00:00:10", kWait);
    for (const QString& t : texts)
        QVERIFY2(t >= target.left(8), qPrintable(texts.join(", ")));
}

QTEST_MAIN(TestWindow)
#include "tst_window.moc"
