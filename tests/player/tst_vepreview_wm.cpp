// The edited preview under a real window manager (openbox, started by the test on the test's
// own X display): the window manager places the dialog where it likes, and the preview must
// know where that is, so that a pointer over the bottom of the video shows the control bar
// there and the bar stays while the pointer stays. Opened twenty times, as a user does.
#include <QtTest>

#include <QCursor>
#include <QDir>
#include <QProcess>
#include <QScreen>

#include <xcb/xcb.h>

#include "PlayControlBar.h"
#include "QVEPlayerDlg.h"
#include "QVEPlayerWidget.h"
#include "TestMedia.h"
#include "VEEditConfig.h"

namespace
{

// A connection of the test's own to the display the program uses.
xcb_connection_t* connection()
{
    static xcb_connection_t* const c = xcb_connect(nullptr, nullptr);
    return c;
}

// Where the X server has the widget's window, on the root window: what the user sees.
QPoint serverPosition(QWidget* w)
{
    xcb_connection_t* c = connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_translate_coordinates_reply_t* r = xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, xcb_window_t(w->window()->winId()), root, 0, 0), nullptr);
    QPoint p(-100000, -100000);
    if (r)
        p = QPoint(r->dst_x, r->dst_y);
    free(r);
    return p + w->mapTo(w->window(), QPoint(0, 0));
}

} // namespace

class TestVEPreviewWm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(QGuiApplication::platformName() == "xcb", "needs an X display");
        QVERIFY2(TestMedia::startWindowManager(m_wm), "openbox did not start");
    }
    void cleanupTestCase()
    {
        m_wm.terminate();
        m_wm.waitForFinished();
        TestMedia::pinLoadedLibraries();
    }

    void barFollowsThePointer()
    {
        QWidget owner;
        owner.setWindowTitle("owner");
        owner.resize(918, 648);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner, TestMedia::childWaitMs(60000)));
        const QString clip = TestMedia::videoWithAudio("mp4", 4);
        QVERIFY(!clip.isEmpty());
        for (int round = 0; round < 20; ++round) {
            QVEPlayerDlg dlg(&owner);
            dlg.setVideoFile(clip, VEEditConfig(), 320, 240, 0);
            dlg.setWindowModality(Qt::ApplicationModal); // as exec() shows it
            dlg.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dlg, TestMedia::childWaitMs(60000)));
            PlayerArea* area = dlg.playerWidget();
            // Where the window manager put the dialog is where the preview believes it is.
            QTRY_COMPARE_WITH_TIMEOUT(area->mapToGlobal(QPoint(0, 0)), serverPosition(area), 20000);

            // The pointer over the bottom band of the video: the bar shows. Each round uses
            // points of its own: Qt drops a move to the position it last saw, and the last
            // round's move out of the band may have reached only the closed dialog.
            const QPoint band(area->width() / 4 + round * 7, area->height() - 40);
            // Once the opened clip's picture lets the pointer through to the area.
            QTRY_COMPARE_WITH_TIMEOUT(QApplication::widgetAt(area->mapToGlobal(band)),
                                      static_cast<QWidget*>(area), 20000);
            QCursor::setPos(serverPosition(area) + band);
            QTRY_VERIFY2_WITH_TIMEOUT(area->isShowPlayWgt(),
                                      qPrintable(QString("round %1").arg(round)), 20000);
            // The pointer check keeps it while the pointer stays in the band...
            for (int tick = 0; tick < 3; ++tick)
                area->MouseMoveTimer();
            QVERIFY2(area->isShowPlayWgt(), qPrintable(QString("round %1").arg(round)));
            // ...and hides it once the pointer has left the band.
            QCursor::setPos(serverPosition(area) + QPoint(area->width() / 4 + round * 7, 40));
            QTRY_VERIFY_WITH_TIMEOUT(!area->isShowPlayWgt(), 20000);
            dlg.OnBtnClose();
        }
    }

private:
    QProcess m_wm;
};

QTEST_MAIN(TestVEPreviewWm)
#include "tst_vepreview_wm.moc"
