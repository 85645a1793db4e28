// The editing dialog on the recording stand-in of the codec library: its tabs, the loading
// protocol (the loader's results, refusals while it runs, deletion while it runs), OK's
// results and the warning for a source that is gone.
#include <QtTest>

#include <QApplication>
#include <QTemporaryDir>

#include <condition_variable>
#include <mutex>

#include "EditFixture.h"
#include "QAdjustOperationForm.h"
#include "QAudioOperationForm.h"
#include "QAudioTagForm.h"
#include "QEffectOperationForm.h"
#include "QMediaElementWindow.h"
#include "QMediaForm.h"
#include "QPlayerOperationForm.h"
#include "QProgressIndicator.h"
#include "QTrimOperationForm.h"
#include "QVideoEditTag.h"
#include "QVideoEditingDlg.h"
#include "QVideoEditingSettings.h"
#include "QWaitForDlg.h"
#include "QZQBaseButton.h"
#include "QZQMessageBox.h"
#include "QZQVideoShowWidget.h"
#include "ThreadStarts.h"

using namespace EditFixture;

class TestDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void tabTable_data();
    void tabTable();
    void noVideoHidesTabs();
    void okWithoutChanges_data();
    void okWithoutChanges();
    void formsMadeAsTheirTabsShow();
    void playerThreadNotStarted();
    void refusalsWhileLoading();
    void closeBeforeLoading();
    void deleteWhileLoading();
    void missingSourceWarns();

private:
    QTemporaryDir m_dir;
    QString m_source;
};

namespace
{

// Holds the loader inside the reader's open until released.
struct Gate {
    std::mutex lock;
    std::condition_variable cv;
    bool open = false;
    void release()
    {
        {
            std::lock_guard<std::mutex> l(lock);
            open = true;
        }
        cv.notify_all();
    }
    void wait()
    {
        std::unique_lock<std::mutex> l(lock);
        cv.wait(l, [this] { return open; });
    }
};

// The stand-in's reader and player describe a 1920 x 1080 source of 100 s with two chapters.
void describeSource()
{
    describeWithReader(Source());
    FakeCodec::hook("wyc_info_get_chapter_count", [] { return 2LL; });
    FakeCodec::script("wyc_info_get_chapter_start_time", {0, 40000000});
    FakeCodec::script("wyc_info_get_chapter_duration", {40000000, 60000000});
}

// Runs the loading the 100 ms timer would start, and returns once it has completed.
void load(QVideoEditingDlg& dlg)
{
    dlg.show();
    dlg.loadingTimer();
}

} // namespace

void TestDialog::init()
{
    QVERIFY(m_dir.isValid());
    m_source = m_dir.filePath("clip.mp4");
    QFile f(m_source);
    QVERIFY(f.open(QIODevice::WriteOnly)); // the reader opens only files that exist
    describeSource();
}

void TestDialog::tabTable_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("barShown");
    QTest::addColumn<int>("previewHeight"); // 0: hidden
    QTest::newRow("Trim") << 0 << false << 357;
    QTest::newRow("Adjust") << 1 << true << 283;
    QTest::newRow("Effect") << 2 << true << 283;
    QTest::newRow("Watermark") << 3 << true << 283;
    QTest::newRow("Subtitle") << 4 << true << 283;
    QTest::newRow("Audio") << 5 << true << 283;
    QTest::newRow("Tag") << 6 << false << 0;
}

void TestDialog::tabTable()
{
    QFETCH(int, index);
    QFETCH(bool, barShown);
    QFETCH(int, previewHeight);
    QVideoEditingDlg dlg;
    QCOMPARE(dlg.size(), QSize(826, 546));
    QCOMPARE(dlg.windowTitle(), QString("Video Edit"));
    // The starting state is tab 0's.
    QVERIFY(!dlg.trimForm()->isHidden());
    QVERIFY(dlg.playerOperationForm()->isHidden());
    QCOMPARE(dlg.mediaForm()->height(), 357);
    QVERIFY(dlg.editTag()->buttons()[6]->isHidden());

    dlg.selectedTag(index);
    QCOMPARE(dlg.currentTag(), index);
    for (int i = 0; i <= 6; ++i)
        QCOMPARE(dlg.tabForm(i)->isHidden(), i != index);
    QCOMPARE(dlg.playerOperationForm()->isHidden(), !barShown);
    QCOMPARE(dlg.mediaForm()->isHidden(), previewHeight == 0);
    if (previewHeight) {
        QCOMPARE(dlg.mediaForm()->geometry(), QRect(0, 47, 826, previewHeight));
        QCOMPARE(dlg.mediaForm()->operationType(), index);
    }
    QCOMPARE(dlg.trimForm()->geometry(), QRect(6, 404, 814, 86));
    QCOMPARE(dlg.adjustForm()->geometry(), QRect(6, 362, 814, 128));
    QCOMPARE(dlg.playerOperationForm()->geometry(), QRect(6, 330, 814, 26));
    QCOMPARE(dlg.tabForm(6)->geometry(), QRect(0, 47, 826, 449));
}

void TestDialog::noVideoHidesTabs()
{
    QVideoEditingDlg dlg;
    dlg.isHaveVideo(true);
    for (int i = 0; i < 6; ++i)
        QVERIFY(!dlg.editTag()->buttons()[i]->isHidden());
    QVERIFY(dlg.trimForm()->m_btnSnapshot->isEnabled());
    dlg.isHaveVideo(false);
    const QList<QZQBaseButton*> tabs = dlg.editTag()->buttons();
    for (int i = 1; i <= 4; ++i) {
        QVERIFY(tabs[i]->isHidden());
        QVERIFY(!tabs[i]->isEnabled());
    }
    QVERIFY(!tabs[0]->isHidden());
    QVERIFY(!tabs[5]->isHidden());
    QVERIFY(!dlg.trimForm()->m_btnSnapshot->isEnabled());
    QVERIFY(!dlg.trimForm()->m_btnSnapshotMenu->isEnabled());
    // Tabs once hidden stay hidden.
    dlg.isHaveVideo(true);
    QVERIFY(tabs[2]->isHidden());
}

void TestDialog::okWithoutChanges_data()
{
    QTest::addColumn<uint>("width");
    QTest::addColumn<uint>("height");
    QTest::addColumn<bool>("ownChapters");
    QTest::addColumn<int>("wantWidth");
    QTest::addColumn<int>("wantHeight");
    QTest::newRow("size from the source, chapters read") << 0u << 0u << false << 1920 << 1080;
    QTest::newRow("caller's size, chapters kept") << 1280u << 720u << true << 1280 << 720;
}

void TestDialog::okWithoutChanges()
{
    QFETCH(uint, width);
    QFETCH(uint, height);
    QFETCH(bool, ownChapters);
    QFETCH(int, wantWidth);
    QFETCH(int, wantHeight);
    QVideoEditingDlg dlg;
    VEEditConfig config;
    config.m_trimStart = 40000000;
    config.m_trimEnd = 100000000;
    if (ownChapters) {
        VEChapterInfo own;
        own.m_number = 0;
        own.m_title = "Mine";
        config.m_chapters << own;
    }
    dlg.setVideoFile(m_source, width, height);
    dlg.setEditConfig(config);
    dlg.setIsWatermarkAudioStartTime(true);
    load(dlg);
    QVERIFY(dlg.isLoaded());
    QVERIFY(!dlg.waitDialog());
    QVERIFY(dlg.editSettings()->getIsWatermarkAudioStartTime());
    // The Trim form shows what was loaded; chapter 2 matches the stored trim.
    QCOMPARE(dlg.trimForm()->m_lblStartTime->text(), QString("00:00:40.000"));
    if (!ownChapters)
        QCOMPARE(dlg.trimForm()->m_cbbChater->currentIndex(), 2);

    QSignalSpy finished(&dlg, &QDialog::finished);
    dlg.onOK();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    VEEditConfig out;
    dlg.getEditConfig(out);
    QCOMPARE(out.m_outputWidth, wantWidth);
    QCOMPARE(out.m_outputHeight, wantHeight);
    QCOMPARE(out.m_trimStart, 40000000ULL);
    QCOMPARE(out.m_trimEnd, 100000000ULL);
    QVERIFY(out.m_bReserved); // trimming in force in the player
    if (ownChapters) {
        QCOMPARE(out.m_chapters.size(), 1);
        QCOMPARE(out.m_chapters[0].m_title, std::string("Mine"));
    } else {
        QCOMPARE(out.m_chapters.size(), 3);
        QCOMPARE(out.m_chapters[2].m_start, 40000000ULL);
        QCOMPARE(out.m_chapters[2].m_end, 100000000ULL);
    }
    // The Adjust tab was never shown: its crop is untouched, not a 0 x 0 rectangle.
    QCOMPARE(out.m_cropSettings.m_cropW, 1.0);
    QCOMPARE(out.m_cropSettings.m_cropH, 1.0);

    // "Apply to all" records nothing yet.
    VEEditConfig other;
    other.m_trimStart = 7;
    dlg.getApplyConfig(other);
    QCOMPARE(other.m_trimStart, 7ULL);
    // After OK the list drops the player; the configuration stays readable.
    dlg.hideMediaForm();
    QVERIFY(!dlg.playerManager());
    dlg.getEditConfig(out);
    QCOMPARE(out.m_outputWidth, wantWidth);
}

void TestDialog::formsMadeAsTheirTabsShow()
{
    // Loading makes no form of a tab not shown yet; each shows the loaded edits once its tab
    // is shown, and OK hands them back as loaded.
    QVideoEditingDlg dlg;
    VEEditConfig config;
    config.m_videoEffect.brightness = 51; // shown as 120
    config.m_audioSettings.m_volume = 150;
    config.m_cropSettings.m_aspectMode = 3; // 16:9
    config.m_cropSettings.m_ratioX = 16;
    config.m_cropSettings.m_ratioY = 9;
    dlg.setVideoFile(m_source, 1920, 1080);
    dlg.setEditConfig(config);
    load(dlg);
    QVERIFY(dlg.isLoaded());
    QVERIFY(dlg.findChildren<QAdjustOperationForm*>().isEmpty());
    QVERIFY(dlg.findChildren<QEffectOperationForm*>().isEmpty());
    QVERIFY(dlg.findChildren<QAudioOperationForm*>().isEmpty());
    QVERIFY(dlg.findChildren<QAudioTagForm*>().isEmpty());
    // The preview has its surface for the pictures, though loading began before any painting.
    auto* surface = dlg.mediaForm()->previewWindow()->findChild<QZQVideoShowWidget*>();
    QVERIFY(surface && !surface->isHidden());

    dlg.selectedTag(1);
    QCOMPARE(dlg.adjustForm()->m_cbbAspectRatio->currentIndex(), 3);
    QCOMPARE(dlg.adjustForm()->geometry(), QRect(6, 362, 814, 128));
    dlg.selectedTag(2);
    QCOMPARE(dlg.effectForm()->m_leBrightnessValue->text(), QString("120"));
    QVERIFY(dlg.adjustForm()->isHidden());
    dlg.selectedTag(5);
    QCOMPARE(dlg.audioForm()->m_leVolumeValue->text(), QString("150"));
    QCOMPARE(dlg.findChildren<QAudioOperationForm*>().size(), 1);

    dlg.onOK();
    VEEditConfig out;
    dlg.getEditConfig(out);
    QCOMPARE(out.m_videoEffect.brightness, 51);
    QCOMPARE(out.m_audioSettings.m_volume, 150u);
    QCOMPARE(out.m_cropSettings.m_aspectMode, 3u);
    QCOMPARE(out.m_cropSettings.m_ratioX, 16u);
    QCOMPARE(out.m_cropSettings.m_ratioY, 9u);
}

void TestDialog::playerThreadNotStarted()
{
    // The loader has no second thread for opening the player beside its reading of the
    // source: it opens the player after the reading, and the dialog loads as ever.
    QVideoEditingDlg dlg;
    dlg.setVideoFile(m_source, 320, 240);
    const int refused = ThreadStarts::refused();
    const int opens = FakeCodec::count("wyc_player_open");
    ThreadStarts::failNextInNextThread(1);
    load(dlg);
    ThreadStarts::failNextInNextThread(0);
    QCOMPARE(ThreadStarts::refused(), refused + 1);
    QVERIFY(dlg.isLoaded());
    QCOMPARE(FakeCodec::count("wyc_player_open"), opens + 1);
    VEEditConfig out;
    dlg.getEditConfig(out);
    QCOMPARE(out.m_outputWidth, 320);
}

void TestDialog::refusalsWhileLoading()
{
    auto* gate = new Gate;
    FakeCodec::hook("wyc_info_open", [gate] {
        gate->wait();
        return 1LL;
    });
    QVideoEditingDlg dlg;
    dlg.setVideoFile(m_source, 0, 0);
    dlg.show();
    bool checked = false;
    QTimer::singleShot(0, &dlg, [&] {
        // Inside the wait dialog's loop, the loader held in the reader.
        QWaitForDlg* wait = dlg.waitDialog();
        QVERIFY(wait && wait->isVisible());
        QVERIFY(!dlg.isLoaded());
        QTest::keyClick(&dlg, Qt::Key_Escape);
        QTest::keyClick(wait, Qt::Key_Escape);
        dlg.close();
        dlg.reject();
        QVERIFY(dlg.isVisible());
        QVERIFY(wait->isVisible());
        QVERIFY(dlg.progressIndicator()->isVisible());
        checked = true;
        gate->release();
    });
    // The indicator goes with the rest of the loaded state, in the same repaint.
    bool spinningWhenLoaded = true;
    connect(
        &dlg, &QVideoEditingDlg::emitThreadComplete, &dlg,
        [&] {
            spinningWhenLoaded =
                dlg.progressIndicator()->isVisible() || dlg.progressIndicator()->isAnimated();
        },
        Qt::QueuedConnection);
    dlg.loadingTimer();
    QVERIFY(checked);
    QVERIFY(dlg.isLoaded());
    QVERIFY(!spinningWhenLoaded);
    QVERIFY(!dlg.progressIndicator()->isVisible());
    // Once loaded, Escape closes with Rejected.
    QTest::keyClick(&dlg, Qt::Key_Escape);
    QVERIFY(!dlg.isVisible());
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    FakeCodec::hook("wyc_info_open", [] { return 1LL; });
    delete gate;
}

void TestDialog::closeBeforeLoading()
{
    // Closed within the first 100 ms: refused, then deleted without ever loading.
    auto* dlg = new QVideoEditingDlg;
    dlg->setVideoFile(m_source, 0, 0);
    dlg->show();
    dlg->close();
    QVERIFY(dlg->isVisible());
    QTest::keyClick(dlg, Qt::Key_Escape);
    QVERIFY(dlg->isVisible());
    delete dlg; // no loader to wait for
    QCOMPARE(FakeCodec::count("wyc_info_open"), 0);
}

void TestDialog::deleteWhileLoading()
{
    // Deleted from inside the wait while the loader runs: no hang, the loader joined.
    for (const bool pastThumbnail : {false, true}) {
        describeSource();
        auto* held = new Gate;
        auto* thumbnail = new Gate;
        FakeCodec::hook("wyc_info_open", [held] {
            held->wait();
            return 1LL;
        });
        FakeCodec::hook("wyc_info_get_video_image", [thumbnail] {
            thumbnail->release();
            return 0LL;
        });
        QPointer<QVideoEditingDlg> dlg = new QVideoEditingDlg;
        dlg->setVideoFile(m_source, 0, 0);
        // The cover is read for a receiver only, as the loader's last step.
        connect(dlg, &QVideoEditingDlg::emitMediaCoverImage, this, [](const QImage&) {});
        dlg->show();
        QTimer::singleShot(0, dlg, [&] {
            // Inside the wait: the loader let go just now (anywhere on its way), or known to
            // be reading the cover, its last step, the configuration handed over before.
            held->release();
            if (pastThumbnail)
                thumbnail->wait();
            delete dlg.data(); // releases the loader's wait and joins it
        });
        dlg->loadingTimer();
        QVERIFY(!dlg);
        FakeCodec::hook("wyc_info_open", [] { return 1LL; });
        delete held;
        delete thumbnail;
    }
}

namespace
{

// Answers every message box as it shows and keeps its text.
struct MessageCatcher : QObject {
    QStringList messages;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show)
            if (auto* box = qobject_cast<QZQMessageBox*>(o)) {
                messages << box->getMessage();
                QMetaObject::invokeMethod(box, "reject", Qt::QueuedConnection);
            }
        return false;
    }
};

} // namespace

void TestDialog::missingSourceWarns()
{
    MessageCatcher catcher;
    qApp->installEventFilter(&catcher);
    {
        QVideoEditingDlg dlg;
        dlg.setVideoFile(m_source, 0, 0);
        load(dlg);
        QCOMPARE(catcher.messages.size(), 0);
    }
    const QString gone = m_dir.filePath("deleted since import.mp4");
    QVideoEditingDlg dlg;
    dlg.setVideoFile(gone, 640, 480);
    load(dlg);
    qApp->removeEventFilter(&catcher);
    QVERIFY(dlg.isLoaded());
    QCOMPARE(catcher.messages.size(), 1);
    QVERIFY2(catcher.messages[0].contains(QDir::toNativeSeparators(gone)),
             qPrintable(catcher.messages[0]));
    // The caller's size stands in for the unreadable source.
    VEEditConfig out;
    dlg.getEditConfig(out);
    QCOMPARE(out.m_outputWidth, 640);
    QCOMPARE(out.m_outputHeight, 480);
}

QTEST_MAIN(TestDialog)
#include "tst_dialog.moc"
