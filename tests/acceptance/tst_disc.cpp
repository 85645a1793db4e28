// A DVD folder as a person loads it, on the whole program started through its own
// start-up function: "Load DVD Folder" from the Load DVD menu, the folder chosen in Qt's
// file dialog, "All Movies" confirmed in the load question; each title becomes a row.
// All rows but the first are deleted with their own buttons and the first is converted;
// ffprobe reads the output against the title's own VOB. Then damaged discs dropped on
// the list: each is named once in the failure list with its reason, the readable title
// of a half image becomes a row, and the program carries on.
#include "UserSteps.h"

#include <QAbstractButton>

using namespace acceptance;

namespace
{
// Answers the disc load question with "All Movies" and OK.
void confirmAllMovies(QWidget* d)
{
    QTest::mouseClick(d->findChild<QAbstractButton*>("m_rbtnAllMove"), Qt::LeftButton);
    saveShot(*d, "disc_1_load_question");
    QTest::mouseClick(d->findChild<QAbstractButton*>("m_btnOK"), Qt::LeftButton);
}
} // namespace

class TestDisc : public QObject
{
    Q_OBJECT
    UnexpectedDialogs m_unexpected;
    QString m_disc;

private slots:
    void initTestCase()
    {
        QVERIFY(mainWindow());
        QVERIFY(QTest::qWaitForWindowExposed(mainWindow()));
        const QString fixtures = TestMedia::discFixtures("dvd");
        QVERIFY(!fixtures.isEmpty());
        m_disc = fixtures + "/MYFOLDERDVD";
        QVERIFY(QFileInfo(m_disc + "/VIDEO_TS/VIDEO_TS.IFO").isFile());
    }

    void cleanup()
    {
        QVERIFY2(m_unexpected.seen.isEmpty(), qPrintable(m_unexpected.seen.join("\n")));
    }

    // The Load DVD menu's "Load DVD Folder", the folder, the question: the disc's four
    // titles are four rows, named after the disc.
    void titlesBecomeRows()
    {
        MainWindow* w = mainWindow();
        // The question comes once the worker has looked at the folder; it is answered
        // when it shows.
        int asked = 0;
        const QMetaObject::Connection question = connect(
            w->mainDlg(), &QDropWidget::emitRecheckFileFinished, this,
            [&asked](bool hasDisc) {
                if (hasDisc)
                    onModal("QDVDLoadSettingDlg", [&asked](QWidget* d) {
                        ++asked;
                        confirmAllMovies(d);
                    });
            },
            Qt::QueuedConnection);
        onModal("QFileDialog", [&](QWidget* d) {
            chooseInFileDialog(d, QFileInfo(m_disc).absolutePath(), m_disc);
        });
        QTest::mouseClick(w->m_btnLoadMenu, Qt::LeftButton);
        QVERIFY(clickMenuEntry(w->dvdMenu(), "Load DVD Folder"));
        QTRY_VERIFY_WITH_TIMEOUT(!w->mainDlg()->isImportRunning(), 120000);
        disconnect(question);
        QCOMPARE(asked, 1);
        QCOMPARE(rowNames(w), (QStringList{"MYFOLDERDVD_title_001", "MYFOLDERDVD_title_002",
                                           "MYFOLDERDVD_title_003", "MYFOLDERDVD_title_004"}));
        QTRY_VERIFY(w->m_btnConvert->isEnabled());
        saveShot(*w, "disc_2_rows");
    }

    // The other rows deleted with their buttons, Convert: the first title's output is an
    // MP4 (H.264, AAC) of the title's length and picture size, listed in the history.
    void oneTitleConverts()
    {
        MainWindow* w = mainWindow();
        while (rows(w).size() > 1)
            deleteRow(rows(w).last());
        QCOMPARE(rowNames(w), QStringList{"MYFOLDERDVD_title_001"});

        const QString out = TestMedia::scratchDir("from disc");
        onModal("QFileDialog",
                [&](QWidget* d) { chooseInFileDialog(d, QFileInfo(out).absolutePath(), out); });
        QTest::mouseClick(w->m_btnOutPath, Qt::LeftButton);
        QCOMPARE(w->m_editOutPaht->text(), out + "/");
        QTest::mouseClick(w->m_btnConvert, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(w->m_btnConverted->itmeCount(), 1, 240000);
        QTRY_VERIFY_WITH_TIMEOUT(!w->m_btnConvert->isHidden(), 30000);
        saveShot(*w, "disc_3_done");

        const QString output = out + "/MYFOLDERDVD_title_001.mp4";
        QCOMPARE(QDir(out).entryList(QDir::Files), QStringList{"MYFOLDERDVD_title_001.mp4"});
        const QJsonObject p = probe(output);
        QVERIFY(p["format"].toObject()["format_name"].toString().contains("mp4"));
        const QJsonObject v = streamOf(p, "video");
        QCOMPARE(v["codec_name"].toString(), QString("h264"));
        QCOMPARE(streamOf(p, "audio")["codec_name"].toString(), QString("aac"));
        const QJsonObject title = streamOf(probe(m_disc + "/VIDEO_TS/VTS_01_1.VOB"), "video");
        QCOMPARE(v["height"].toInt(), title["height"].toInt());
        // The title is anamorphic 16:9: the output keeps that shape with square pixels.
        QCOMPARE(v["display_aspect_ratio"].toString(), title["display_aspect_ratio"].toString());
        QVERIFY2(qAbs(durationOf(p) - 2.0) < 0.2, qPrintable(QString::number(durationOf(p))));
        QCOMPARE(historyPaths(), QStringList{output});
    }

    // Discs on which the disc libraries crash or find nothing to read, and an image cut
    // in half, dropped together: one line each in the failure list, the image's readable
    // title as a row, and the program still running.
    void damagedDiscsAreNamedAndTheProgramCarriesOn()
    {
        MainWindow* w = mainWindow();
        const QString damaged = TestMedia::discFixtures("damaged");
        QVERIFY(!damaged.isEmpty());
        const QStringList broken{damaged + "/IFOCUT", damaged + "/CLPICUT", damaged + "/CLPIZERO",
                                 damaged + "/NOVOBS"};
        const QString half = damaged + "/halfdvd.iso";
        const QStringList before = rowNames(w);
        const QMetaObject::Connection question = connect(
            w->mainDlg(), &QDropWidget::emitRecheckFileFinished, this,
            [](bool hasDisc) {
                if (hasDisc)
                    onModal("QDVDLoadSettingDlg", [](QWidget* d) { confirmAllMovies(d); });
            },
            Qt::QueuedConnection);
        QVERIFY(dropFiles(w->mainDlg(), broken + QStringList{half}));
        QTRY_VERIFY_WITH_TIMEOUT(!w->mainDlg()->isImportRunning(), 120000);
        disconnect(question);
        QTRY_COMPARE(m_unexpected.seen.size(), 1);
        const QString list = m_unexpected.seen.takeFirst();
        QVERIFY2(list.startsWith("QFailurePromptedDlg: "), qPrintable(list));
        const QStringList lines = list.mid(list.indexOf(' ') + 1).trimmed().split('\n');
        QCOMPARE(lines.size(), broken.size() + 1);
        for (const QString& disc : broken) {
            const QStringList named =
                lines.filter(disc + " — The disc could not be read: ", Qt::CaseSensitive);
            QVERIFY2(named.size() == 1, qPrintable(disc + " in:\n" + lines.join('\n')));
        }
        QCOMPARE(
            lines.filter(half + " — Some titles of the disc could not be read: title 2: ").size(),
            1);
        QCOMPARE(rowNames(w), before + QStringList{"TESTDVD_title_001"});
        QTRY_VERIFY(w->m_btnConvert->isEnabled());
        saveShot(*w, "disc_4_damaged");
    }
};

VC_ACCEPTANCE_MAIN(TestDisc)

#include "tst_disc.moc"
