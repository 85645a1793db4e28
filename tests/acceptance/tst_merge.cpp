// Merging as a person does it, on the whole program started through its own start-up
// function: two compatible clips merged in the High-Speed (lossless) mode, whose output
// must carry their packets unchanged and in order; then a third clip dropped on the list
// and all three merged in the encoding mode, whose output lasts as long as the three.
#include "FormatWidget.h"
#include "Ui_FormatWidget.h"
#include "UserSteps.h"

using namespace acceptance;

namespace
{
// A clip of the tests' own: H.264 and AAC made with one set of encoder settings, so two
// of them differ in their pictures and tones only.
QString clip(const QString& name, const char* picture, int seconds, int tone)
{
    return TestMedia::fixture(
        name, {"-f",
               "lavfi",
               "-i",
               QString("%1=size=320x240:rate=25:duration=%2").arg(picture).arg(seconds),
               "-f",
               "lavfi",
               "-i",
               QString("sine=frequency=%1:sample_rate=44100:duration=%2").arg(tone).arg(seconds),
               "-c:v",
               "libx264",
               "-preset",
               "veryfast",
               "-g",
               "25",
               "-pix_fmt",
               "yuv420p",
               "-c:a",
               "aac",
               "-b:a",
               "96k",
               "-shortest"});
}

QJsonObject videoOf(const QString& path)
{
    return streamOf(probe(path), "video");
}
} // namespace

class TestMerge : public QObject
{
    Q_OBJECT
    UnexpectedDialogs m_unexpected;
    QString m_media;
    QString m_out;
    QString m_lossless; // the first merge's output

    // Opens the format dialog with its button and clicks one of its two mode buttons, then OK.
    void chooseMode(bool lossless)
    {
        MainWindow* w = mainWindow();
        bool shown = false;
        onModal("FormatWidget", [&](QWidget* d) {
            auto* f = static_cast<FormatWidget*>(d);
            QVERIFY(QTest::qWaitForWindowExposed(f));
            QTest::mouseClick(lossless ? f->form()->m_radLosslessMode : f->form()->m_radCustomize,
                              Qt::LeftButton);
            saveShot(*f, lossless ? "merge_1_format_lossless" : "merge_5_format_encoding");
            shown = true;
            QTest::mouseClick(f->form()->m_btnOk, Qt::LeftButton);
        });
        QTest::mouseClick(w->m_btnFromt, Qt::LeftButton);
        QVERIFY(shown);
        QCOMPARE(storedSetting("LOSSLESS_ITEM", "Lossless_convert"), QString(lossless ? "Y" : "N"));
        QCOMPARE(w->m_btnFromt->text().contains("(Lossless)"), lossless);
    }

    // Convert with the merge box ticked: one more file in the history, the list stays.
    QString mergeAndWait(int historyCount)
    {
        MainWindow* w = mainWindow();
        const QStringList before = QDir(m_out).entryList(QDir::Files);
        QTest::mouseClick(w->m_btnConvert, Qt::LeftButton);
        if (!QTest::qWaitFor(
                [w, historyCount] { return w->m_btnConverted->itmeCount() == historyCount; },
                240000) ||
            !QTest::qWaitFor([w] { return !w->m_btnConvert->isHidden(); }, 30000))
            return "the merge did not end";
        QStringList now = QDir(m_out).entryList(QDir::Files);
        for (const QString& name : before)
            now.removeOne(name);
        if (now.size() != 1)
            return "new files: " + now.join(", ");
        return m_out + "/" + now.first();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(mainWindow());
        QVERIFY(QTest::qWaitForWindowExposed(mainWindow()));
        m_media = TestMedia::scratchDir("media");
        const QString a = clip("acc_merge_a.mp4", "testsrc2", 2, 440);
        const QString b = clip("acc_merge_b.mp4", "testsrc", 2, 660);
        const QString c = TestMedia::fixture(
            "acc_merge_c.mkv", {"-f", "lavfi", "-i", "smptebars=size=320x240:rate=25:duration=3",
                                "-f", "lavfi", "-i", "sine=frequency=880:duration=3", "-c:v",
                                "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest"});
        QVERIFY(!a.isEmpty() && !b.isEmpty() && !c.isEmpty());
        QVERIFY(QFile::copy(a, m_media + "/first.mp4"));
        QVERIFY(QFile::copy(b, m_media + "/second.mp4"));
        QVERIFY(QFile::copy(c, m_media + "/third.mkv"));
        m_out = TestMedia::scratchDir("merged");

        MainWindow* w = mainWindow();
        onModal("QFileDialog",
                [&](QWidget* d) { chooseInFileDialog(d, QFileInfo(m_out).absolutePath(), m_out); });
        QTest::mouseClick(w->m_btnOutPath, Qt::LeftButton);
        QCOMPARE(w->m_editOutPaht->text(), m_out + "/");
    }

    void cleanup()
    {
        QVERIFY2(m_unexpected.seen.isEmpty(), qPrintable(m_unexpected.seen.join("\n")));
    }

    // Two compatible clips in the High-Speed mode: the merged file holds the first clip's
    // video and audio packets followed by the second's, byte for byte.
    void losslessMergeCopiesTheStreams()
    {
        MainWindow* w = mainWindow();
        onModal("QFileDialog", [&](QWidget* d) {
            chooseInFileDialog(d, m_media, "\"first.mp4\" \"second.mp4\"");
        });
        QTest::mouseClick(w->m_btnAddFile, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!w->mainDlg()->isImportRunning(), 120000);
        QCOMPARE(rowNames(w), (QStringList{"first.mp4", "second.mp4"}));
        chooseMode(true);

        QTest::mouseClick(w->m_btnMerge, Qt::LeftButton);
        QVERIFY(w->m_btnMerge->isChecked());
        saveShot(*w, "merge_2_rows_lossless");
        m_lossless = mergeAndWait(1);
        QVERIFY2(m_lossless.startsWith(m_out), qPrintable(m_lossless));
        saveShot(*w, "merge_3_done_lossless");
        QCOMPARE(rows(w).size(), 2); // a merge leaves the list as it is

        for (const char* kind : {"v", "a"}) {
            const QStringList first = TestMedia::packetHashes(m_media + "/first.mp4", kind);
            const QStringList second = TestMedia::packetHashes(m_media + "/second.mp4", kind);
            QVERIFY(first.size() > 10 && second.size() > 10);
            QCOMPARE(TestMedia::packetHashes(m_lossless, kind), first + second);
        }
        const QJsonObject v = videoOf(m_lossless);
        QCOMPARE(v["codec_name"].toString(), QString("h264"));
        QCOMPARE(QSize(v["width"].toInt(), v["height"].toInt()), QSize(320, 240));
        QCOMPARE(historyPaths(), QStringList{m_lossless});
    }

    // A third clip dropped on the list, the encoding mode, merge: the one new file lasts as
    // long as the three together, within a frame; the lossless output is kept, not
    // overwritten.
    void encodedMergeOfThree()
    {
        MainWindow* w = mainWindow();
        QVERIFY(!m_lossless.isEmpty());
        const QByteArray losslessBytes = [this] {
            QFile f(m_lossless);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        QVERIFY(dropFiles(w->mainDlg(), {m_media + "/third.mkv"}));
        QTRY_VERIFY_WITH_TIMEOUT(!w->mainDlg()->isImportRunning(), 120000);
        QCOMPARE(rowNames(w), (QStringList{"first.mp4", "second.mp4", "third.mkv"}));
        chooseMode(false);
        QVERIFY(w->m_btnMerge->isChecked());
        saveShot(*w, "merge_4_rows_three");

        const QString merged = mergeAndWait(2);
        QVERIFY2(merged.startsWith(m_out), qPrintable(merged));
        QVERIFY(merged != m_lossless);
        saveShot(*w, "merge_6_done_three");

        double sum = 0;
        for (const char* name : {"/first.mp4", "/second.mp4", "/third.mkv"})
            sum += durationOf(probe(m_media + name));
        const QJsonObject p = probe(merged);
        QVERIFY(p["format"].toObject()["format_name"].toString().contains("mp4"));
        const QJsonObject v = streamOf(p, "video");
        QCOMPARE(v["codec_name"].toString(), QString("h264"));
        QCOMPARE(streamOf(p, "audio")["codec_name"].toString(), QString("aac"));
        const double frame = 1.0 / 25;
        // Each clip joins where its longer stream ends (the Matroska clip's audio runs 18 ms
        // past its last picture); the pictures end on the frame nearest the sum.
        QVERIFY2(qAbs(streamDuration(v) - sum) <= frame + 0.001,
                 qPrintable(QString("%1 s against %2 s").arg(streamDuration(v)).arg(sum)));
        QVERIFY2(qAbs(durationOf(p) - sum) <= frame + 0.001,
                 qPrintable(QString("%1 s against %2 s").arg(durationOf(p)).arg(sum)));

        QCOMPARE(historyPaths(), (QStringList{m_lossless, merged}));
        QFile kept(m_lossless);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QVERIFY(kept.readAll() == losslessBytes);
    }
};

VC_ACCEPTANCE_MAIN(TestMerge)

#include "tst_merge.moc"
