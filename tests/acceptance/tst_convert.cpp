// A conversion as a person walks it, on the whole program started through its own
// start-up function: two clips added with Qt's file dialog and a folder holding a third
// dropped on the list; "High Quality", then "Customized" with another resolution, picked
// in the format dialog's own controls; "Save to"; Convert. The outputs are read back with
// ffprobe and the history with xmllint; the History window lists them, plays one in the
// History player (its picture sampled) and deletes one with its file, and only that one.
#include "FormatItem.h"
#include "FormatItemWidget.h"
#include "FormatWidget.h"
#include "QConvertedDlg.h"
#include "QImageButton.h"
#include "QPlayDlg.h"
#include "QPlayerWidget.h"
#include "QZQVideoShowWidget.h"
#include "Ui_FormatWidget.h"
#include "Ui_QSettingDlg.h"
#include "UserSteps.h"
#include "VideoImageWindow.h"

#include <QScreen>

using namespace acceptance;

namespace
{
const QSize kChosen(640, 360); // the resolution picked in the panel

FormatItem* tileOf(FormatWidget* f, const QString& id)
{
    for (FormatItem* tile : f->form()->m_formatItemDlg->items())
        if (tile->getItemID() == id)
            return tile;
    return nullptr;
}

QString baseName(const QString& path)
{
    return QFileInfo(path).completeBaseName();
}
} // namespace

class TestConvert : public QObject
{
    Q_OBJECT
    UnexpectedDialogs m_unexpected;
    QString m_media;
    QString m_out;
    QMap<QString, QString> m_sources; // base name -> the source added

private slots:
    void initTestCase()
    {
        QVERIFY(mainWindow());
        QVERIFY(QTest::qWaitForWindowExposed(mainWindow()));
        m_media = TestMedia::scratchDir("media");
        const QString a = TestMedia::fixture(
            "acc_one.mp4", {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=2", "-f",
                            "lavfi", "-i", "sine=frequency=440:duration=2", "-c:v", "libx264",
                            "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest"});
        const QString b = TestMedia::fixture(
            "acc_two.mkv", {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=2", "-f",
                            "lavfi", "-i", "sine=frequency=660:duration=2", "-c:v", "libx264",
                            "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest"});
        const QString c = TestMedia::fixture(
            "acc_three.avi", {"-f", "lavfi", "-i", "smptebars=size=320x240:rate=25:duration=3",
                              "-f", "lavfi", "-i", "sine=frequency=880:duration=3", "-c:v", "mpeg4",
                              "-q:v", "4", "-c:a", "libmp3lame", "-shortest"});
        QVERIFY(!a.isEmpty() && !b.isEmpty() && !c.isEmpty());
        QVERIFY(QDir().mkpath(m_media + "/more"));
        m_sources = {{"one", m_media + "/one.mp4"},
                     {"two", m_media + "/two.mkv"},
                     {"three", m_media + "/more/three.avi"}};
        QVERIFY(QFile::copy(a, m_sources["one"]));
        QVERIFY(QFile::copy(b, m_sources["two"]));
        QVERIFY(QFile::copy(c, m_sources["three"]));
        m_out = TestMedia::scratchDir("converted");
    }

    void cleanup()
    {
        QVERIFY2(m_unexpected.seen.isEmpty(), qPrintable(m_unexpected.seen.join("\n")));
    }

    // Two files with Qt's own file dialog, then a folder dropped on the list: three rows.
    void addByDialogAndDrop()
    {
        MainWindow* w = mainWindow();
        saveShot(*w, "convert_0_empty");
        onModal("QFileDialog",
                [&](QWidget* d) { chooseInFileDialog(d, m_media, "\"one.mp4\" \"two.mkv\""); });
        QTest::mouseClick(w->m_btnAddFile, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!w->mainDlg()->isImportRunning(), 120000);
        QCOMPARE(rowNames(w), (QStringList{"one.mp4", "two.mkv"}));

        QVERIFY(dropFiles(w->mainDlg(), {m_media + "/more"}));
        QTRY_VERIFY_WITH_TIMEOUT(!w->mainDlg()->isImportRunning(), 120000);
        QCOMPARE(rowNames(w), (QStringList{"one.mp4", "two.mkv", "three.avi"}));
        QTRY_VERIFY(w->m_btnConvert->isEnabled());
        saveShot(*w, "convert_1_rows");
    }

    // "High Quality" on MP4 Video, confirmed; then the tile's Set panel with another
    // resolution, which makes the preset "Customized", confirmed.
    void pickFormat()
    {
        MainWindow* w = mainWindow();
        bool shown = false;
        onModal("FormatWidget", [&](QWidget* d) {
            auto* f = static_cast<FormatWidget*>(d);
            QVERIFY(QTest::qWaitForWindowExposed(f));
            QTest::mouseClick(f->form()->m_radCustomize, Qt::LeftButton);
            FormatItem* mp4 = tileOf(f, "4000");
            QVERIFY(mp4);
            QTest::mouseClick(mp4, Qt::LeftButton);
            QVERIFY(pickInCombo(f->form()->m_cmbQuality, "High Quality"));
            QCOMPARE(f->form()->m_cmbQuality->currentText(), QString("High Quality"));
            saveShot(*f, "convert_2_format_high_quality");
            shown = true;
            QTest::mouseClick(f->form()->m_btnOk, Qt::LeftButton);
        });
        QTest::mouseClick(w->m_btnFromt, Qt::LeftButton);
        QVERIFY(shown);
        QCOMPARE(storedSetting("FormatSet", "Format_ID"), QString("4000"));
        QCOMPARE(storedSetting("VIDEO_QUALITY_ITEM", "quality_value"), QString("1"));
        QVERIFY(w->m_btnFromt->text().contains("MP4"));

        shown = false;
        onModal("FormatWidget", [&](QWidget* d) {
            auto* f = static_cast<FormatWidget*>(d);
            QVERIFY(QTest::qWaitForWindowExposed(f));
            FormatItem* mp4 = f->form()->m_formatItemDlg->currentItem();
            QVERIFY(mp4 && mp4->getItemID() == "4000");
            QTest::mouseClick(mp4->setButton(), Qt::LeftButton);
            QSettingDlg* panel = f->form()->m_settingDlg;
            QTRY_COMPARE_WITH_TIMEOUT(panel->geometry(), QRect(40, 275, 556, 130), 30000);
            const QString size = QString("%1*%2").arg(kChosen.width()).arg(kChosen.height());
            QVERIFY(pickInCombo(panel->form()->m_cmbVResolution, size));
            QCOMPARE(panel->form()->m_cmbVResolution->currentText(), size);
            QCOMPARE(f->form()->m_cmbQuality->currentText(), QString("Customized"));
            saveShot(*f, "convert_3_format_customized");
            shown = true;
            QTest::mouseClick(f->form()->m_btnOk, Qt::LeftButton);
        });
        QTest::mouseClick(w->m_btnFromt, Qt::LeftButton);
        QVERIFY(shown);
        QCOMPARE(storedSetting("VIDEO_QUALITY_ITEM", "quality_value"), QString("2"));
        const TestMedia::RunResult custom = TestMedia::run(
            "xmllint", {"--xpath", "string(//*[@Format_ID='4000']/Format_Custom/@V_Resolution)",
                        QVideoSettingXml::formatSettingsFilePath()});
        QCOMPARE(QString::fromUtf8(custom.out).trimmed(), QString("640*360"));
    }

    // "Save to" a folder of the test's own, Convert: every row finishes and leaves the list;
    // ffprobe reads each output as MP4 (H.264, AAC) at the chosen size and its source's
    // length; the history file lists the three.
    void convert()
    {
        MainWindow* w = mainWindow();
        onModal("QFileDialog",
                [&](QWidget* d) { chooseInFileDialog(d, QFileInfo(m_out).absolutePath(), m_out); });
        QTest::mouseClick(w->m_btnOutPath, Qt::LeftButton);
        QCOMPARE(w->m_editOutPaht->text(), m_out + "/");

        QTest::mouseClick(w->m_btnConvert, Qt::LeftButton);
        QVERIFY(w->m_btnConvert->isHidden());
        saveShot(*w, "convert_4_running");
        QTRY_COMPARE_WITH_TIMEOUT(w->m_btnConverted->itmeCount(), 3, 240000);
        QTRY_VERIFY_WITH_TIMEOUT(!w->m_btnConvert->isHidden(), 30000);
        QCOMPARE(rows(w).size(), 0);
        saveShot(*w, "convert_5_done");

        const QStringList outputs = QDir(m_out).entryList(QDir::Files, QDir::Name);
        QCOMPARE(outputs, (QStringList{"one.mp4", "three.mp4", "two.mp4"}));
        for (const QString& name : outputs) {
            const QJsonObject p = probe(m_out + "/" + name);
            QVERIFY2(p["format"].toObject()["format_name"].toString().contains("mp4"),
                     qPrintable(name));
            const QJsonObject v = streamOf(p, "video");
            QCOMPARE(v["codec_name"].toString(), QString("h264"));
            QCOMPARE(QSize(v["width"].toInt(), v["height"].toInt()), kChosen);
            QCOMPARE(streamOf(p, "audio")["codec_name"].toString(), QString("aac"));
            const double source = durationOf(probe(m_sources[baseName(name)]));
            const double duration = durationOf(p);
            QVERIFY2(source > 1 && qAbs(duration - source) < 0.15,
                     qPrintable(QString("%1: %2 s from %3 s").arg(name).arg(duration).arg(source)));
        }
        QStringList recorded = historyPaths();
        recorded.sort();
        QCOMPARE(recorded,
                 (QStringList{m_out + "/one.mp4", m_out + "/three.mp4", m_out + "/two.mp4"}));
    }

    // The History window lists the three; a row's play button opens the History player,
    // which shows the output's picture; a row's delete button with "Delete files" removes
    // that row, its entry and its file, and nothing else.
    void historyListsPlaysAndDeletes()
    {
        MainWindow* w = mainWindow();
        const QStringList before = historyPaths();
        QStringList listed;
        QString played;
        QSize pictureSize;
        double spread = 0;
        QString deleted;
        int rowsAfter = -1;
        onModal("QConvertedDlg", [&](QWidget* d) {
            QVERIFY(QTest::qWaitForWindowExposed(d));
            auto* table = d->findChild<QZQTableView*>("m_tableView");
            QVERIFY(table);
            QAbstractItemModel* m = table->model();
            for (int r = 0; r < m->rowCount(); ++r)
                listed << m->index(r, 0).data().toString();
            saveShot(*d, "convert_6_history");

            const QList<QRect> playRow = cellButtons(table, m->index(0, 5));
            QCOMPARE(playRow.size(), 3); // play, show in folder, delete
            played = m->index(0, 0).data().toString();
            onModal("QPlayDlg", [&](QWidget* p) {
                auto* player = static_cast<QPlayDlg*>(p);
                QVERIFY(QTest::qWaitForWindowExposed(player));
                // The GL driver's one-time allocations keep their library's name at exit.
                TestMedia::pinLoadedLibraries();
                QZQVideoShowWidget* surface = player->playerWidget()->videoWindow()->surface();
                QTRY_VERIFY_WITH_TIMEOUT(!surface->frameSize().isEmpty(), 60000);
                pictureSize = surface->frameSize();
                // The first picture may still be on its way to the surface.
                QTRY_VERIFY_WITH_TIMEOUT((spread = greySpread(surface->grabFramebuffer())) > 20,
                                         60000);
                surface->grabFramebuffer().save(qEnvironmentVariable("VC_BUILD_DIR") +
                                                "/screenshots/convert_7_player_picture.png");
                saveShot(*player, "convert_7_player");
                // The control bar is a window of its own: the screen shows both.
                const QRect at = player->frameGeometry();
                QGuiApplication::primaryScreen()
                    ->grabWindow(0, at.x(), at.y(), at.width(), at.height())
                    .save(qEnvironmentVariable("VC_BUILD_DIR") +
                          "/screenshots/convert_7_player_screen.png");
                QVERIFY(player->m_btnClose->isVisible());
                QTest::mouseClick(player->m_btnClose, Qt::LeftButton);
            });
            QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                              playRow[0].center());

            const QList<QRect> deleteRow = cellButtons(table, m->index(1, 5));
            QCOMPARE(deleteRow.size(), 3);
            deleted = m->index(1, 0).data().toString();
            onModal("AskMessageDlg", [](QWidget* ask) {
                QTest::mouseClick(ask->findChild<QZQBaseButton*>("m_btnDelete"), Qt::LeftButton);
            });
            QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                              deleteRow[2].center());
            rowsAfter = m->rowCount();
            saveShot(*d, "convert_8_history_after_delete");
            QTest::mouseClick(d->findChild<QZQBaseButton*>("m_btnClose"), Qt::LeftButton);
        });
        QTest::mouseClick(w->m_btnConverted, Qt::LeftButton);

        listed.sort();
        QCOMPARE(listed, (QStringList{"one", "three", "two"}));
        QVERIFY(!played.isEmpty());
        QCOMPARE(pictureSize, kChosen);
        QVERIFY2(spread > 20, qPrintable(QString::number(spread)));

        QCOMPARE(rowsAfter, 2);
        const QString gone = m_out + "/" + deleted + ".mp4";
        QVERIFY2(!QFile::exists(gone), qPrintable(gone));
        QStringList kept = before;
        QVERIFY(kept.removeOne(gone));
        for (const QString& path : kept)
            QVERIFY2(QFile::exists(path), qPrintable(path));
        QCOMPARE(historyPaths(), kept);
        QVERIFY(QFileInfo(m_out).isDir());
    }
};

VC_ACCEPTANCE_MAIN(TestConvert)

#include "tst_convert.moc"
