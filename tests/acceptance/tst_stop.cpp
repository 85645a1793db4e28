// Ending work before it is done. "Put Computer to Sleep" chosen in Preferences; a run of two
// long clips stopped mid-conversion leaves no file, no history entry and no sleep; a run that
// completes does put the computer to sleep (the platform's services record it). Then a quit
// while a row converts, in a program run of its own: its event loop ends and no partial file
// stays behind.
#include "ProgramWalk.h"

#include "ConvertWidget.h"
#include "QZQComboBox.h"

using namespace acceptance;

namespace
{
// Ninety seconds of 640 x 480 with a tone: its conversion outlasts the steps that stop it.
QString longClip()
{
    return TestMedia::fixture(
        "walk_long_90s.mkv",
        {"-f", "lavfi", "-i", "testsrc2=size=640x480:rate=25:duration=90", "-f", "lavfi", "-i",
         "sine=frequency=440:sample_rate=44100:duration=90", "-c:v", "libx264", "-preset",
         "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest"});
}

// Sees the application told to end its event loop.
struct QuitWatch : QObject {
    bool seen = false;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == qApp && e->type() == QEvent::Quit)
            seen = true;
        return false;
    }
};
} // namespace

class TestStop : public QObject
{
    Q_OBJECT
    walk::RecordingServices m_services;
    QString m_media;

    // Every row goes with its own delete button.
    void emptyTheList(MainWindow* w)
    {
        while (!walk::rows(w).isEmpty()) {
            VideoConvertBar* row = walk::rows(w).first();
            QVERIFY(walk::showRowButtons(row));
            walk::click(row->m_btnClose);
            QTRY_VERIFY(!walk::rows(w).contains(row));
        }
        QTRY_COMPARE(walk::items()->GetItemCount(), 0);
    }

private slots:
    void initTestCase()
    {
        PlatformServices::setInstance(&m_services);
        QVERIFY(mainWindow());
        QVERIFY(QTest::qWaitForWindowExposed(mainWindow()));
        m_media = TestMedia::scratchDir("walk media");
        QVERIFY(!longClip().isEmpty());
    }

    void cleanupTestCase()
    {
        PlatformServices::setInstance(nullptr);
        TestMedia::pinLoadedLibraries(); // so the leak check names what they hold
    }

    // The finish action through the menu button, Preferences, its Convert page.
    void sleepChosenInPreferences()
    {
        MainWindow* w = mainWindow();
        QVERIFY(walk::inPreferences(w, [](QPreferencesDlg* d) {
            walk::click(d->pageButtons().at(1));
            QZQComboBox* finish = d->convertPage()->m_cmbFinished;
            QVERIFY(finish->isVisible());
            QCOMPARE(finish->currentText(), QString("Do Nothing"));
            finish->setFocus();
            QTest::keyClick(finish, Qt::Key_Down);
            QCOMPARE(finish->currentText(), QString("Put Computer to Sleep"));
            saveShot(*d, "walk_stop_preferences");
            walk::click(d->m_btnOk);
        }));
        QCOMPARE(storedSetting("SHOWDOWN_ITEM", "Finished_All_Job"), QString("1"));
    }

    // Stop while both long clips convert: nothing of the run stays, and no sleep.
    void stopLeavesNothing()
    {
        MainWindow* w = mainWindow();
        const QString out = TestMedia::scratchDir("walk stop out");
        QVERIFY(walk::saveTo(w, out));
        QVERIFY(!walk::place(longClip(), m_media, "long one.mkv").isEmpty());
        QVERIFY(!walk::place(longClip(), m_media, "long two.mkv").isEmpty());
        QVERIFY(walk::addFiles(w, m_media, {"long one.mkv", "long two.mkv"}, 2));

        QTest::mouseClick(w->m_btnConvert, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(walk::rowProgress(w) > 0, 120000);
        QVERIFY(walk::converting(w));
        QVERIFY(!walk::filesIn(out).isEmpty()); // being written
        saveShot(*w, "walk_stop_running");
        QTest::mouseClick(w->m_btnCancel, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!walk::converting(w), 60000);
        // The workers' last reports are delivered before anything is judged.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        saveShot(*w, "walk_stop_stopped");

        QCOMPARE(walk::filesIn(out), QStringList());
        QCOMPARE(walk::historyEntries(), 0);
        QCOMPARE(w->m_btnConverted->itmeCount(), 0);
        QCOMPARE(m_services.suspended, 0);
        QCOMPARE(m_services.poweredOff, 0);
        emptyTheList(w);
    }

    // A run that completes takes the finish action once.
    void finishedRunSleeps()
    {
        MainWindow* w = mainWindow();
        const QString out = TestMedia::scratchDir("walk finish out");
        QVERIFY(walk::saveTo(w, out));
        QVERIFY(!walk::place(TestMedia::videoWithAudio("mp4", 2), m_media, "short.mp4").isEmpty());
        QVERIFY(walk::addFiles(w, m_media, {"short.mp4"}, 1));
        QTest::mouseClick(w->m_btnConvert, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(w->m_btnConverted->itmeCount() == 1, 240000);
        QTRY_VERIFY_WITH_TIMEOUT(!walk::converting(w), 30000);
        QTRY_COMPARE(m_services.suspended, 1);
        QCOMPARE(m_services.poweredOff, 0);
        QCOMPARE(walk::filesIn(out).size(), 1);
        QCOMPARE(walk::historyEntries(), 1);
        emptyTheList(w);
    }

    // The quit, in a program run of its own started as a user starts the program.
    void quitDuringConversion()
    {
        if (!walk::phase().isEmpty())
            QSKIP("the quit's own run");
        const QString home = TestMedia::scratchDir("walk quit home");
        QDir(home + "/out").removeRecursively();
        QVERIFY(walk::runAgain("quitWhileConverting", "quit", home));
        QVERIFY(QFileInfo(home + "/out").isDir());
        QCOMPARE(walk::filesIn(home + "/out"), QStringList());
    }

    // Inside that run: the window closed while a row converts, answered as a user answers
    // the close question; the application is told to end its loop. The output being written
    // is removed on the way out, which the run that started this one checks.
    void quitWhileConverting()
    {
        if (walk::phase() != "quit")
            QSKIP("runs as a program run of its own, started by quitDuringConversion");
        MainWindow* w = mainWindow();
        const QString out = QDir::homePath() + "/out";
        QVERIFY(QDir().mkpath(out));
        QVERIFY(walk::saveTo(w, out));
        QVERIFY(!walk::place(longClip(), QDir::homePath(), "long.mkv").isEmpty());
        QVERIFY(walk::addFiles(w, QDir::homePath(), {"long.mkv"}, 1));
        QTest::mouseClick(w->m_btnConvert, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(walk::rowProgress(w) > 0, 120000);
        QVERIFY(!walk::filesIn(out).isEmpty());

        QuitWatch quit;
        qApp->installEventFilter(&quit);
        QSignalSpy lastClosed(qApp, &QApplication::lastWindowClosed);
        QVERIFY(walk::closeAsUser(w));
        QTRY_VERIFY_WITH_TIMEOUT(quit.seen, 30000);
        qApp->removeEventFilter(&quit);
        QVERIFY(!w->isVisible());
        QCOMPARE(lastClosed.count(), 1);
    }
};

VC_ACCEPTANCE_MAIN(TestStop)

#include "tst_stop.moc"
