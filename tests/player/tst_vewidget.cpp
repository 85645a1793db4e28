// The edited preview's area and dialog offscreen, before any open: the bottom band that shows
// the bar, the bar's place windowed and in full screen, the level bars' place, volume and mute,
// and snapshot names, formats and folders from the edit settings file.
#include <QtTest>

#include <QDir>
#include <QMouseEvent>

#include "QAudioDataWidget.h"
#include "QMessageOpacityForm.h"
#include "QVEPlayBtnWidget.h"
#include "QVEPlayerDlg.h"
#include "QVEPlayerWidget.h"
#include "QVedioEditSettingXml.h"
#include "TestMedia.h"

namespace
{

void moveTo(QWidget* w, QPoint p)
{
    QMouseEvent e(QEvent::MouseMove, p, w->mapToGlobal(p), Qt::NoButton, Qt::NoButton,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// The snapshot settings as the user's file holds them.
void storeSnapshotSettings(const QString& suffix, const QString& folder)
{
    QVedioEditSettingXml::getCaptureImgSuffix();
    QVedioEditSettingXml::getCaptrueImaSavePath();
    QVedioEditSettingXml::setCaptureImgSuffix(suffix);
    QVedioEditSettingXml::setCaptrueImaPath(folder);
}

} // namespace

class TestVEWidget : public QObject
{
    Q_OBJECT
private slots:
    void barBand_data();
    void barBand();
    void barGeometryWindowedAndFullScreen();
    void levelViewAboveCentre();
    void volumeAndMute_data();
    void volumeAndMute();
    void snapshotFormat_data();
    void snapshotFormat();
    void snapshotNames();
    void snapshotFolderMissing_data();
    void snapshotFolderMissing();
    void dialogLayoutAndFullScreen();
};

void TestVEWidget::barBand_data()
{
    QTest::addColumn<int>("dx"); // from the left edge (>= 0) or the right edge (< 0)
    QTest::addColumn<int>("dy"); // from the bottom edge
    QTest::addColumn<bool>("shown");
    QTest::newRow("x 2") << 2 << 50 << false;
    QTest::newRow("x 3") << 3 << 50 << true;
    QTest::newRow("x w-3") << -3 << 50 << true;
    QTest::newRow("x w-2") << -2 << 50 << false;
    QTest::newRow("y h-100") << 300 << 100 << false;
    QTest::newRow("y h-99") << 300 << 99 << true;
    QTest::newRow("y h-1") << 300 << 1 << true;
}

// A move into the band shows the bar, out of it hides it; the pointer check hides a bar whose
// pointer left the band without a move event, and never shows one.
void TestVEWidget::barBand()
{
    QFETCH(int, dx);
    QFETCH(int, dy);
    QFETCH(bool, shown);
    QWidget host;
    host.resize(640, 480);
    auto* area = new QVEPlayerWidget(&host);
    area->setGeometry(0, 0, 640, 480);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QVEPlayBtnWidget* bar = area->getPlayBtnWidget();
    QVERIFY(bar->isHidden());
    const QPoint p(dx >= 0 ? dx : area->width() + dx, area->height() - dy);
    moveTo(area, p);
    QCOMPARE(!bar->isHidden(), shown);

    // The pointer check, with the pointer put there.
    area->ShowPlayBtn(true);
    QCursor::setPos(area->mapToGlobal(p));
    area->MouseMoveTimer();
    QCOMPARE(!bar->isHidden(), shown);
    area->ShowPlayBtn(false);
    area->MouseMoveTimer();
    QVERIFY(bar->isHidden());
    // Nothing while the dialog is hidden.
    area->ShowPlayBtn(true);
    QCursor::setPos(area->mapToGlobal(QPoint(300, 10)));
    host.hide();
    area->MouseMoveTimer();
    QVERIFY(!bar->isHidden());
}

void TestVEWidget::barGeometryWindowedAndFullScreen()
{
    QWidget host;
    host.setGeometry(100, 80, 700, 520);
    auto* area = new QVEPlayerWidget(&host);
    area->setGeometry(3, 22, 694, 495);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QVEPlayBtnWidget* bar = area->getPlayBtnWidget();
    const QPoint o = area->mapToGlobal(QPoint(0, 0));
    area->reseizeBtnLocation();
    QCOMPARE(bar->geometry(), QRect(o.x() + 13, o.y() + 495 - 60, 694 - 26, 50));
    QCOMPARE(area->videoWindow()->geometry(), QRect(2, 2, 690, 491));

    area->ShowPlayBtn(true);
    area->setFullScreen(true);
    QVERIFY(bar->isHidden());
    QCOMPARE(bar->geometry(), QRect(o.x() + 2, o.y() + 495 - 52, 694 - 4, 50));
    QCOMPARE(area->videoWindow()->geometry(), QRect(0, 0, 694, 495));
    QVERIFY(bar->m_btnScale->isHidden() && bar->m_btnWHSize->isHidden());
    QVERIFY(!bar->m_btnNormalScreen->isHidden());
    area->setFullScreen(false);
    QVERIFY(!bar->isHidden());
    QVERIFY(!bar->m_btnFullScreen->isHidden());
    QCOMPARE(bar->geometry(), QRect(o.x() + 13, o.y() + 495 - 60, 694 - 26, 50));
}

void TestVEWidget::levelViewAboveCentre()
{
    QWidget host;
    host.resize(700, 500);
    auto* area = new QVEPlayerWidget(&host);
    area->setGeometry(0, 0, 601, 401);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    area->IsHaveVideo(false);
    QVERIFY(!area->levelDisplay()->isHidden());
    QVERIFY(area->videoWindow()->isHidden());
    QCOMPARE(area->levelDisplay()->geometry(),
             QRect((601 - 390) / 2, (401 - 230 - 50) / 2, 390, 230));
    area->resize(800, 600);
    QCOMPARE(area->levelDisplay()->pos(), QPoint((800 - 390) / 2, (600 - 230 - 50) / 2));
    area->IsHaveVideo(true);
    QVERIFY(area->levelDisplay()->isHidden());
    QVERIFY(!area->videoWindow()->isHidden());
}

void TestVEWidget::volumeAndMute_data()
{
    QTest::addColumn<double>("slider");
    QTest::addColumn<bool>("mutedAfterDrag");
    QTest::addColumn<double>("sliderMuted");
    QTest::addColumn<double>("volumeUnmuted");
    QTest::addColumn<double>("sliderUnmuted");
    QTest::newRow("dragged to 0, unmute") << 0.0 << true << 0.0 << 200.0 << 100.0;
    QTest::newRow("150, mute, unmute") << 0.75 << false << 0.0 << 150.0 << 75.0;
}

void TestVEWidget::volumeAndMute()
{
    QFETCH(double, slider);
    QVEPlayerWidget area;
    QVEPlayBtnWidget* bar = area.getPlayBtnWidget();
    QCOMPARE(area.volume(), 100.0f);
    QCOMPARE(bar->m_volumeSlider->value(), 50.0);
    area.SoundValueChange(slider);
    QCOMPARE(double(area.volume()), 200 * slider);
    QTEST(bar->IsMute(), "mutedAfterDrag");
    if (!bar->IsMute()) {
        // The speaker button: muting keeps the level to come back to.
        area.OnBtnVolume(true);
        QTEST(bar->m_volumeSlider->value(), "sliderMuted");
        QCOMPARE(double(area.volume()), 200 * slider);
    }
    area.OnBtnVolume(false);
    QTEST(double(area.volume()), "volumeUnmuted");
    QTEST(bar->m_volumeSlider->value(), "sliderUnmuted");
}

void TestVEWidget::snapshotFormat_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("used");
    QTest::newRow("JPG") << "JPG"
                         << "JPG";
    QTest::newRow("PNG") << "PNG"
                         << "PNG";
    QTest::newRow("lower case") << "png"
                                << "png";
    QTest::newRow("bmp") << "Bmp"
                         << "Bmp";
    QTest::newRow("unknown") << "xyz"
                             << "JPG";
    QTest::newRow("a path") << "png/../x"
                            << "JPG";
    QTest::newRow("empty") << ""
                           << "JPG";
}

// The stored suffix becomes the extension and the image format: only a format Qt writes.
void TestVEWidget::snapshotFormat()
{
    QFETCH(QString, stored);
    QTEST(QVEPlayerWidget::snapshotFormat(stored), "used");
    storeSnapshotSettings(stored, TestMedia::scratchDir("shots"));
    QVEPlayerWidget area;
    QTEST(area.captureFormat(), "used");
}

void TestVEWidget::snapshotNames()
{
    const QString folder = TestMedia::scratchDir("names");
    const QDateTime at(QDate(2026, 3, 4), QTime(5, 6, 7, 89));
    const QString jpg = QVEPlayerWidget::snapshotPath(folder, "JPG", at);
    QCOMPARE(jpg, folder + "/ScreenCapture_20260304050607089.jpg");
    QVERIFY(QRegularExpression("/ScreenCapture_\\d{17}\\.png$")
                .match(QVEPlayerWidget::snapshotPath(folder, "PNG", QDateTime::currentDateTime()))
                .hasMatch());
    // A clash is numbered, never overwritten.
    for (const QString& expected : {folder + "/ScreenCapture_20260304050607089(1).jpg",
                                    folder + "/ScreenCapture_20260304050607089(2).jpg"}) {
        QFile taken(QVEPlayerWidget::snapshotPath(folder, "JPG", at));
        QVERIFY(taken.open(QIODevice::WriteOnly));
        QCOMPARE(QVEPlayerWidget::snapshotPath(folder, "JPG", at), expected);
    }
    // A folder stored with its trailing "/" doubles it; the file system accepts that.
    QCOMPARE(QVEPlayerWidget::snapshotPath("/x/", "PNG", at),
             QString("/x//ScreenCapture_20260304050607089.png"));
}

void TestVEWidget::snapshotFolderMissing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing folder") << "missing";
    QTest::newRow("a plain file") << "file";
    QTest::newRow("folder, nothing open") << "folder";
}

// The missing-folder notice names the folder and writes nothing; with a folder but nothing
// open the snapshot fails and says so. Either way one notice window at the desktop's top right.
void TestVEWidget::snapshotFolderMissing()
{
    QFETCH(QString, kind);
    const QString root = TestMedia::scratchDir(QString("snap_%1").arg(kind));
    QString folder = root + "/Shots\\2026";
    if (kind == "file") {
        QFile f(folder);
        QVERIFY(f.open(QIODevice::WriteOnly));
    } else if (kind == "folder") {
        QVERIFY(QDir().mkpath(folder));
    }
    storeSnapshotSettings("PNG", folder);
    QVEPlayerWidget area;
    // Stored as it is: a backslash is a file-name character here.
    QCOMPARE(area.captureFolder(), folder);
    area.OnScreenshots();
    QMessageOpacityForm* notice = area.notice();
    QVERIFY(notice);
    QVERIFY(notice->isVisible());
    const QString expected =
        kind == "folder" ? QString("Snapshot failed!") : "\"" + folder + "\"is not exists";
    QCOMPARE(notice->m_lblText->text(), expected);
    QCOMPARE(notice->size(), QSize(351, 125));
    QCOMPARE(notice->pos().y(), 10);
    const QStringList left =
        QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    // Nothing written, and a missing folder not made.
    QCOMPARE(left, kind == "missing" ? QStringList() : QStringList{"Shots\\2026"});
    if (kind == "folder")
        QVERIFY(QDir(folder).entryList(QDir::Files).isEmpty());
    // A second notice reuses the window and starts its fade again.
    area.showOpacityMsgDlg("again");
    QCOMPARE(area.notice(), notice);
    QCOMPARE(notice->m_lblText->text(), QString("again"));
    QVERIFY(notice->opacityTimer()->isActive());
}

void TestVEWidget::dialogLayoutAndFullScreen()
{
    QVEPlayerDlg d;
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QCOMPARE(d.size(), QSize(600, 422));
    QCOMPARE(d.minimumSize(), QSize(600, 422));
    QCOMPARE(d.windowFlags() & (Qt::Dialog | Qt::FramelessWindowHint),
             Qt::Dialog | Qt::FramelessWindowHint);
    QVEPlayerWidget* area = d.playerWidget();
    QCOMPARE(area->geometry(), QRect(3, 22, 594, 397));
    QCOMPARE(area->videoWindow()->geometry(), QRect(2, 2, 590, 393));
    QCOMPARE(d.m_btnClose->pos(), QPoint(10, 5));
    QVERIFY(!d.m_btnMin->isEnabled() && !d.m_btnMax->isEnabled());
    d.setPlayFileName("A.mp4");
    QCOMPARE(d.getDlgTitle(), QString("A.mp4"));

    // Bar buttons relay previous and next as the dialog's signals.
    QSignalSpy previous(&d, &QVEPlayerDlg::emitPreFile);
    QSignalSpy next(&d, &QVEPlayerDlg::emitNextFile);
    area->getPlayBtnWidget()->m_btnPreVideo->click();
    area->getPlayBtnWidget()->m_btnNextVideo->click();
    QCOMPARE(previous.count(), 1);
    QCOMPARE(next.count(), 1);

    // A double-click on the area toggles full screen; the close button hides meanwhile.
    area->ShowPlayBtn(true);
    QTest::mouseDClick(area, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    QVERIFY(d.isFullScreenMode() && area->isFullScreenMode());
    QVERIFY(d.m_btnClose->isHidden());
    QVERIFY(!area->isShowPlayWgt());
    area->OnBtnExitFullScreen();
    QVERIFY(!d.isFullScreenMode() && !area->isFullScreenMode());
    QVERIFY(!d.m_btnClose->isHidden());
    QVERIFY(!area->isShowPlayWgt());
    // Nothing open: closing stops nothing and leaves the run.
    d.OnBtnClose();
    QVERIFY(!d.isVisible());
}

QTEST_MAIN(TestVEWidget)
#include "tst_vewidget.moc"
