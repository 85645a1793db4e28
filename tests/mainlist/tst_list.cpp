// The main list under Xvfb with the real import worker and both conversion drivers on clips
// made by ffmpeg; outputs read back by ffprobe and the history by Python's XML reader.
#include <QtTest>

#include <wycodec.h>

#include "DistinctClips.h"
#include "ListFixtures.h"
#include "PlatformServices.h"
#include "QCheckedDVDDlg.h"
#include "QConvertBarManager.h"
#include "QConverterOperate.h"
#include "QDVDLoadSettingDlg.h"
#include "QFailurePromptedDlg.h"
#include "QLoadingDlg.h"
#include "QMainDlg.h"
#include "QMultiConvertController.h"
#include "QNewConvertObject.h"
#include "QSaveFileDlg.h"
#include "QScrollAreaFrameSelection.h"
#include "QVideoSettingXml.h"
#include "QZQBaseButton.h"
#include "QZQBaseProgress.h"
#include "QZQMenu.h"
#include "TestMedia.h"
#include "VideoConvertBar.h"
#include "ZqVideoConvertItem.h"
#include "qSliderCtrl.h"

#include <QAction>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMimeData>
#include <QTextEdit>
#include <QtEndian>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

using namespace ListFixtures;

namespace
{

const int kRunMs = 240000;

} // namespace

// Not the anonymous namespace: the test class, which has linkage, holds them.
namespace mainlist_list_detail
{
class FakeServices : public PlatformServices
{
public:
    QStringList calls;
    void revealFile(const QString& path) override { calls << "reveal " + path; }
    void suspend() override { calls << "sleep"; }
    void powerOff() override { calls << "power off"; }
};

class List : public QMainDlg
{
public:
    QStringList ran;         // modal steps: dialog classes, messages
    QStringList failureText; // the failure list's text
    QStringList chosen;      // what the file dialog answers
    QString plugins;         // the decoder plug-in folder
    // When set, answers the dialog itself (through its own buttons).
    std::function<int(QDialog*)> script;

protected:
    int runModal(QDialog* dialog) override
    {
        ran << dialog->metaObject()->className();
        for (QTextEdit* edit : dialog->findChildren<QTextEdit*>())
            failureText << edit->toPlainText();
        if (script)
            return script(dialog);
        return QDialog::Accepted;
    }
    int showMessage(const QString& text, int) override
    {
        ran << "message:" + text;
        return 0;
    }
    QStringList chooseFiles(const QString&, const QString&) override { return chosen; }
    QString pluginFolder() const override
    {
        return plugins.isEmpty() ? QMainDlg::pluginFolder() : plugins;
    }
};
} // namespace mainlist_list_detail

namespace
{
using namespace mainlist_list_detail;

QString copyOf(const QString& source, const QString& name)
{
    const QString to = TestMedia::scratchDir("sources") + "/" + name;
    QFile::remove(to);
    return QFile::copy(source, to) ? to : QString();
}

QString longClip()
{
    return TestMedia::fixture("long_160x120_120s.mp4",
                              {"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=10:duration=120",
                               "-f", "lavfi", "-i", "sine=frequency=440:duration=120", "-c:v",
                               "libx264", "-preset", "ultrafast", "-c:a", "aac", "-shortest"});
}

QJsonObject probe(const QString& path)
{
    return QJsonDocument::fromJson(TestMedia::ffprobeJson(path)).object();
}

double duration(const QJsonObject& p)
{
    return p["format"].toObject()["duration"].toString().toDouble();
}

// The history file read by an independent reader: path -> {size, time}.
QJsonObject history()
{
    const TestMedia::RunResult r = TestMedia::run(
        "/usr/bin/python3",
        {"-c",
         "import sys,json,os\nimport xml.etree.ElementTree as E\n"
         "p=sys.argv[1]\nout={}\n"
         "if os.path.exists(p):\n"
         "  for e in E.parse(p).getroot().iter('Path_item'):\n"
         "    d=e.find('CONVERTED_INFO_')\n"
         "    out[e.get('Converted_path_')]={'size':d.get('Size_'),'time':d.get('Time_')}\n"
         "print(json.dumps(out))\n",
         QVideoSettingXml::historyFilePath()});
    return QJsonDocument::fromJson(r.out).object();
}

// The history entries of files in one folder.
QJsonObject historyIn(const QString& folder)
{
    QJsonObject out;
    const QJsonObject all = history();
    for (auto it = all.begin(); it != all.end(); ++it)
        if (it.key().startsWith(folder + "/"))
            out.insert(it.key(), it.value());
    return out;
}

// A tiny PGS stream: one 4x2 picture shown from 0.5 s to 1.5 s.
QByteArray pgsSubtitles()
{
    auto segment = [](char type, const QByteArray& payload, quint32 pts90k) {
        QByteArray s("PG");
        char head[11];
        qToBigEndian<quint32>(pts90k, head);
        qToBigEndian<quint32>(0, head + 4);
        head[8] = type;
        qToBigEndian<quint16>(quint16(payload.size()), head + 9);
        return s + QByteArray(head, 11) + payload;
    };
    auto bytes = [](std::initializer_list<int> list) {
        QByteArray b;
        for (int v : list)
            b.append(char(v));
        return b;
    };
    // Composition: 160x120, composition number, state, palette, objects at (10, 10).
    const QByteArray window = bytes({1, 0, 0, 10, 0, 10, 0, 4, 0, 2});
    const QByteArray rle = bytes({1, 1, 1, 1, 0, 0, 1, 1, 1, 1, 0, 0});
    QByteArray shown = segment(
        0x16, bytes({0, 160, 0, 120, 0x10, 0, 1, 0x80, 0, 0, 1, 0, 0, 0, 0, 0, 10, 0, 10}), 45000);
    shown += segment(0x17, window, 45000);
    shown += segment(0x14, bytes({0, 0, 1, 235, 128, 128, 255}), 45000);
    shown += segment(0x15, bytes({0, 0, 0, 0xC0, 0, 0, 4 + rle.size(), 0, 4, 0, 2}) + rle, 45000);
    shown += segment(char(0x80), QByteArray(), 45000);
    QByteArray cleared = segment(0x16, bytes({0, 160, 0, 120, 0x10, 0, 2, 0, 0, 0, 0}), 135000);
    cleared += segment(0x17, window, 135000);
    cleared += segment(char(0x80), QByteArray(), 135000);
    return shown + cleared;
}

// Two seconds of pictures and sound in Matroska, alike in every file, with one subtitle track
// read from `subtitles` and written as `codec`.
QString mkvWithSubtitles(const QString& name, const QString& subtitles, const QString& codec)
{
    if (subtitles.isEmpty())
        return QString();
    return TestMedia::fixture(
        name, {"-f",   "lavfi",   "-i",      "testsrc2=size=160x120:rate=10:duration=2",
               "-f",   "lavfi",   "-i",      "sine=frequency=440:duration=2",
               "-i",   subtitles, "-map",    "0:v",
               "-map", "1:a",     "-map",    "2:s",
               "-c:v", "libx264", "-preset", "ultrafast",
               "-c:a", "aac",     "-c:s",    codec});
}

// The same with SubRip, PGS and WebVTT subtitles; the WebVTT track under the codec id that
// other Matroska writers give it ("S_TEXT/WEBVTT"), which ffmpeg 5.1 does not know.
QStringList mkvsWithDifferingSubtitles()
{
    const QString cues = "00:00:00.500 --> 00:00:01.500\nhello\n\n";
    const QString srt = TestMedia::placeFile(TestMedia::scratchDir("subs") + "/cue.srt",
                                             "1\n00:00:00,500 --> 00:00:01,500\nhello\n\n");
    const QString vtt = TestMedia::placeFile(TestMedia::scratchDir("subs") + "/cue.vtt",
                                             ("WEBVTT\n\n" + cues).toUtf8());
    const QString sup =
        TestMedia::placeFile(TestMedia::scratchDir("subs") + "/cue.sup", pgsSubtitles());
    const QString ffmpegVtt = mkvWithSubtitles("sub_vtt_ffmpeg.mkv", vtt, "webvtt");
    const QString otherVtt =
        ffmpegVtt.isEmpty()
            ? QString()
            : TestMedia::placeAside(
                  QFileInfo(ffmpegVtt).absolutePath() + "/sub_vtt_other.mkv",
                  [&](const QString& aside) {
                      QFile in(ffmpegVtt), out(aside);
                      if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
                          return false;
                      QByteArray data = in.readAll();
                      // The same length: the shorter id and an EBML Void element of 5 bytes.
                      const QByteArray from("\x86\x92"
                                            "D_WEBVTT/SUBTITLES",
                                            20);
                      const QByteArray to("\x86\x8dS_TEXT/WEBVTT\xec\x83\x00\x00\x00", 20);
                      if (data.count(from) != 1)
                          return false;
                      data.replace(from, to);
                      return out.write(data) == data.size();
                  });
    return {mkvWithSubtitles("sub_srt.mkv", srt, "srt"),
            mkvWithSubtitles("sub_pgs.mkv", sup, "copy"), otherVtt};
}

QStringList outputs(const QString& folder)
{
    QStringList out;
    for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden))
        out << f.absoluteFilePath();
    return out;
}

} // namespace

class TestList : public QObject
{
    Q_OBJECT
    FakeServices m_services;
    QString m_out;
    QString m_shots;
    QScopedPointer<List> m_list;
    AttributeSetting m_output; // the output setting a test may change

    QStringList rowNames() const
    {
        QStringList out;
        for (VideoConvertBar* b : m_list->barManager()->bars())
            out << b->getVideoName();
        return out;
    }
    bool importAndWait(const QStringList& paths)
    {
        m_list->chosen = paths;
        m_list->addImportFile();
        return QTest::qWaitFor([this] { return !m_list->isImportRunning(); }, kRunMs);
    }
    bool runAndWait()
    {
        m_list->OnConvert();
        return QTest::qWaitFor([this] { return !m_list->isConverting() && !m_list->saveFileDlg(); },
                               kRunMs);
    }
    void shot(QWidget* w, const QString& name)
    {
        QCoreApplication::sendPostedEvents();
        QVERIFY(w->grab().save(m_shots + "/" + name + ".png"));
    }

private slots:
    void initTestCase()
    {
        wyc_global_init(1, 1);
        wyc_global_set_temp_dir(TestMedia::scratchDir("tmp").toUtf8().constData());
        PlatformServices::setInstance(&m_services);
        QVERIFY(useCatalogueFormat("General Video", "4000"));
        QVERIFY(!QSettingDlg::m_attributeSetting->fileExtend.isEmpty());
        m_shots = TestMedia::scratchDir("screenshots");
        qRegisterMetaType<ZqVideoConvertItem*>("ZqVideoConvertItem*");
    }

    void init()
    {
        // A data row has a folder of its own.
        m_out = TestMedia::scratchDir(
            QString("out_%1%2")
                .arg(QTest::currentTestFunction(),
                     QTest::currentDataTag() ? QString("_") + QTest::currentDataTag() : QString()));
        QConverterOperate::setConverterPath(m_out + "/");
        ZqVideoConvertItem::clearOutputFileList();
        QVideoSettingXml::SetItemValue("SHOWDOWN_ITEM", "Finished_All_Job", "0");
        QVideoSettingXml::GetItemValue("SHOWDOWN_ITEM", "Finished_All_Job", "0");
        m_services.calls.clear();
        m_output = *QSettingDlg::m_attributeSetting;
        m_list.reset(new List);
        m_list->resize(820, 480);
        m_list->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_list.data()));
    }

    void cleanup()
    {
        m_list.reset();
        manager()->ClearItems();
        setOutput(m_output);
    }

    void cleanupTestCase() { PlatformServices::setInstance(nullptr); }

    // The file dialog and a drop both import; rows come in order with cached thumbnails;
    // only the dialog stores its folder; a text file named x.mp4 is listed as failed.
    void importByDialogAndDrop()
    {
        shot(m_list.data(), "list_empty");
        const QString a = copyOf(TestMedia::videoWithAudio("mp4", 2), "alpha.mp4");
        const QString b = copyOf(TestMedia::videoWithAudio("mkv", 2), "beta.mkv");
        QSignalSpy hasRows(m_list.data(), &QMainDlg::sendMainListIsEmpty);
        QVERIFY(importAndWait({a, b}));
        QCOMPARE(rowNames(), (QStringList{"alpha.mp4", "beta.mkv"}));
        QVERIFY(hasRows.count() >= 1 && hasRows.last().at(0).toBool());
        QVERIFY(m_list->scrollArea->isVisible());
        QCOMPARE(QVideoSettingXml::GetItemValue("Open_path", "Open_path_value", "."),
                 QFileInfo(a).absolutePath());
        for (VideoConvertBar* row : m_list->barManager()->bars()) {
            const ZqVideoConvertItem* item = row->getVideoItemInfo();
            if (item->m_pCoverImage && !item->m_pCoverImage->isNull())
                QTRY_VERIFY(QFileInfo::exists(row->thumbnailPath()));
            QCOMPARE(row->durationText().left(8), QString("00:00:02"));
        }
        QVERIFY(m_list->ran.isEmpty());

        // A drop of a clip from another folder and a text file named x.mp4.
        const QString other = TestMedia::scratchDir("dropped") + "/gamma.mp4";
        QFile::remove(other);
        QVERIFY(QFile::copy(a, other));
        const QString text = TestMedia::scratchDir("dropped") + "/x.mp4";
        QFile t(text);
        QVERIFY(t.open(QIODevice::WriteOnly));
        t.write("this is not a video\n");
        t.close();
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(other), QUrl::fromLocalFile(text)});
        QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &mime, Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(m_list.data(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_list.data(), &drop);
        QVERIFY(QTest::qWaitFor([this] { return !m_list->isImportRunning(); }, kRunMs));
        QCOMPARE(rowNames(), (QStringList{"alpha.mp4", "beta.mkv", "gamma.mp4"}));
        QCOMPARE(QVideoSettingXml::GetItemValue("Open_path", "Open_path_value", "."),
                 QFileInfo(a).absolutePath());
        QCOMPARE(m_list->ran, QStringList{"QFailurePromptedDlg"});
        QVERIFY2(m_list->failureText.join("|").contains("1." + text),
                 qPrintable(m_list->failureText.join("|")));
        QVERIFY(!m_list->loadingDlg());
        shot(m_list.data(), "list_rows_idle");
    }

    // Convert: rows wait, convert with progress and leave; ffprobe reads the outputs; the
    // history has an entry per file; a completed run runs the finish action.
    void convertTwo()
    {
        QVERIFY(importAndWait({copyOf(TestMedia::videoWithAudio("mp4", 2), "one.mp4"),
                               copyOf(TestMedia::videoWithAudio("mkv", 2), "two.mkv")}));
        QVideoSettingXml::SetItemValue("SHOWDOWN_ITEM", "Finished_All_Job", "1");
        QSignalSpy started(m_list.data(), &QMainDlg::emitIsStartConverter);
        QSignalSpy counted(m_list.data(), &QMainDlg::sendConvertedCount);
        QList<int> states;
        int progress = 0;
        connect(m_list->parallelDriver(), &QMultiConvertController::emitOneProgress, this,
                [&](ZqVideoConvertItem*, int p) { progress = qMax(progress, p); });
        connect(m_list->parallelDriver(), &QMultiConvertController::emitConvertStateChanged, this,
                [&](ZqVideoConvertItem* i) { states << int(i->getConvertState()); });
        QVERIFY(runAndWait());
        QVERIFY(states.contains(QCONVERT_WAITING) && states.contains(QCONVERT_CONVERTING));
        QVERIFY(progress > 0);
        QVERIFY(m_list->barManager()->bars().isEmpty());
        QVERIFY(manager()->IsEmpty());
        QCOMPARE(counted.count(), 2);
        QVERIFY(started.first().at(0).toBool());
        QVERIFY(!started.last().at(0).toBool());
        const QStringList files = outputs(m_out);
        QCOMPARE(files.size(), 2);
        const QJsonObject h = historyIn(m_out);
        QCOMPARE(h.size(), 2);
        for (const QString& f : files) {
            const QJsonObject p = probe(f);
            QVERIFY2(qAbs(duration(p) - 2.0) < 0.3, qPrintable(f));
            QCOMPARE(QFileInfo(f).suffix(), QSettingDlg::m_attributeSetting->fileExtend);
            QVERIFY(!p["format"].toObject()["format_name"].toString().isEmpty());
            QCOMPARE(p["streams"].toArray().size(), 2);
            QVERIFY2(h.contains(f), qPrintable(QJsonDocument(h).toJson()));
            QCOMPARE(h[f].toObject()["time"].toString(), QString("00:00:02"));
            QVERIFY(!h[f].toObject()["size"].toString().isEmpty());
        }
        QCOMPARE(m_services.calls, QStringList{"sleep"});
        QVERIFY(!m_list->scrollArea->isVisible());
    }

    // A source gone before the run fails without output; its row stays until cleared.
    void deletedSourceFails()
    {
        const QString gone = copyOf(TestMedia::videoWithAudio("mp4", 2), "gone.mp4");
        QVERIFY(importAndWait({gone}));
        QVERIFY(QFile::remove(gone));
        QVERIFY(runAndWait());
        QCOMPARE(rowNames(), QStringList{"gone.mp4"});
        QCOMPARE(manager()->GetItem(0)->getConvertState(), QCONVERT_FAILED);
        QVERIFY(outputs(m_out).isEmpty());
        QVERIFY(historyIn(m_out).isEmpty());
        m_list->actClearInvalid()->trigger();
        QVERIFY(rowNames().isEmpty());
    }

    // Stop on two long clips: rows idle, no partial file, no history entry, no sleep even
    // with "sleep" chosen; the list stays idle when late reports of the stopped items come.
    void stopLeavesNothing()
    {
        QVERIFY(importAndWait({copyOf(longClip(), "long1.mp4"), copyOf(longClip(), "long2.mp4")}));
        QVideoSettingXml::SetItemValue("SHOWDOWN_ITEM", "Finished_All_Job", "1");
        int progress = 0;
        connect(m_list->parallelDriver(), &QMultiConvertController::emitOneProgress, this,
                [&](ZqVideoConvertItem*, int p) { progress = qMax(progress, p); });
        m_list->OnConvert();
        QVERIFY(m_list->isConverting());
        QVERIFY(QTest::qWaitFor([&] { return progress > 2; }, kRunMs));
        for (VideoConvertBar* b : m_list->barManager()->bars())
            QCOMPARE(b->getVideoItemInfo()->getConvertState(), QCONVERT_CONVERTING);
        shot(m_list.data(), "list_rows_converting");
        QSignalSpy started(m_list.data(), &QMainDlg::emitIsStartConverter);
        m_list->OnStopConvert();
        QCOMPARE(started.count(), 1);
        QVERIFY(!started.last().at(0).toBool());
        QVERIFY(!m_list->isConverting());
        // Each stopped item still reports its end, and its driver removes the partial file.
        QVERIFY(QTest::qWaitFor([this] { return m_list->pendingItems().isEmpty(); }, 60000));
        for (VideoConvertBar* b : m_list->barManager()->bars()) {
            QCOMPARE(b->getVideoItemInfo()->getConvertState(), QCONVERT_IDLE);
            QVERIFY(!b->m_progressBar->isVisibleTo(b));
        }
        QCOMPARE(rowNames().size(), 2);
        QVERIFY2(outputs(m_out).isEmpty(), qPrintable(outputs(m_out).join(",")));
        QVERIFY(historyIn(m_out).isEmpty());
        QCOMPARE(started.count(), 1);
        QVERIFY(m_services.calls.isEmpty());
        QVERIFY(!m_list->isConverting());
    }

    // Merge: one file of about the summed length, one history entry, the rows stay.
    void mergeIntoOne()
    {
        QVERIFY(importAndWait({copyOf(TestMedia::videoWithAudio("mp4", 2), "m1.mp4"),
                               copyOf(TestMedia::videoWithAudio("mp4", 2), "m2.mp4")}));
        m_list->setIsMeger(true);
        QSignalSpy counted(m_list.data(), &QMainDlg::sendConvertedCount);
        m_list->OnConvert();
        QVERIFY(m_list->saveFileDlg());
        QVERIFY(m_list->saveFileDlg()->isModal());
        QVERIFY(QTest::qWaitFor([this] { return !m_list->saveFileDlg(); }, kRunMs));
        const QStringList files = outputs(m_out);
        QCOMPARE(files.size(), 1);
        QVERIFY(qAbs(duration(probe(files.first())) - 4.0) < 0.5);
        QCOMPARE(QFileInfo(files.first()).completeBaseName(), QString("m1"));
        QCOMPARE(counted.count(), 1);
        QCOMPARE(historyIn(m_out).keys(), QStringList{files.first()});
        QCOMPARE(rowNames(), (QStringList{"m1.mp4", "m2.mp4"}));
        QVERIFY(m_list->ran.isEmpty());
    }

    // Cancelling a merge: no message, no file.
    void mergeCancel()
    {
        QVERIFY(importAndWait({copyOf(longClip(), "c1.mp4"), copyOf(longClip(), "c2.mp4")}));
        m_list->setIsMeger(true);
        m_list->OnConvert();
        QSaveFileDlg* dlg = m_list->saveFileDlg();
        QVERIFY(dlg);
        // The dialog follows the merge: the source being merged and the ring.
        QVERIFY(QTest::qWaitFor([dlg] { return dlg->m_progressBar->value() > 0.2; }, kRunMs));
        QVERIFY(dlg->m_lblSavefile2->text().endsWith(".mp4"));
        shot(dlg, "merge_progress");
        dlg->m_btnCancel->click();
        QVERIFY(QTest::qWaitFor([this] { return !m_list->saveFileDlg(); }, kRunMs));
        QVERIFY(m_list->ran.isEmpty());
        QVERIFY(QTest::qWaitFor([this] { return outputs(m_out).isEmpty(); }, 30000));
        QCOMPARE(rowNames().size(), 2);
    }

    // High-Speed merge of three Matroska files: with the same subtitle tracks they are joined
    // with them; whose subtitle tracks differ (SubRip, PGS, WebVTT under an id ffmpeg 5.1 does
    // not know) they are joined without, pictures and sound whole, and the run's end says so.
    void losslessMergeOfSubtitledFiles_data()
    {
        QTest::addColumn<QList<int>>("kinds"); // of mkvsWithDifferingSubtitles()
        QTest::addColumn<QStringList>("codecs");
        QTest::addColumn<QString>("message");
        const QString left = "s%1.mkv: its subtitles were left out: the files' subtitle tracks "
                             "differ";
        QTest::newRow("alike") << QList<int>{0, 0, 0} << QStringList{"h264", "aac", "subrip"}
                               << QString();
        QTest::newRow("differing")
            << QList<int>{0, 1, 2} << QStringList{"h264", "aac"}
            << "message:These files were merged without some of what they hold:\n" +
                   QStringList{left.arg(1), left.arg(2), left.arg(3)}.join("\n");
    }
    void losslessMergeOfSubtitledFiles()
    {
        QFETCH(QList<int>, kinds);
        QFETCH(QStringList, codecs);
        QFETCH(QString, message);
        const QStringList sources = mkvsWithDifferingSubtitles();
        QVERIFY(!sources.contains(QString()));
        setOutput(mp4Setting(true));
        QStringList copies;
        for (int i = 0; i < kinds.size(); ++i)
            copies << copyOf(sources[kinds[i]], QString("s%1.mkv").arg(i + 1));
        QVERIFY(importAndWait(copies));
        QCOMPARE(rowNames().size(), 3);
        m_list->setIsMeger(true);
        m_list->OnConvert();
        QVERIFY(QTest::qWaitFor([this] { return !m_list->saveFileDlg(); }, kRunMs));
        QCOMPARE(m_list->ran.filter("message:"),
                 message.isEmpty() ? QStringList() : QStringList{message});
        const QStringList files = outputs(m_out);
        QCOMPARE(files.size(), 1);
        const QJsonObject p = probe(files.first());
        QVERIFY2(qAbs(duration(p) - 6.0) < 0.5, qPrintable(QString::number(duration(p))));
        QStringList got;
        for (const QJsonValue& st : p["streams"].toArray())
            got << st.toObject()["codec_name"].toString();
        QCOMPARE(got, codecs);
        QCOMPARE(TestMedia::packetHashes(files.first(), "v").size(), 60);
        QCOMPARE(historyIn(m_out).keys(), QStringList{files.first()});
    }

    // A High-Speed merge of files whose pictures differ cannot be done: after the notice, the
    // run ends with a message that names the item and what did not fit, and leaves no file.
    void losslessMergeRefusalSaysWhy()
    {
        const QStringList sources = mkvsWithDifferingSubtitles();
        QVERIFY(!sources.first().isEmpty());
        setOutput(mp4Setting(true));
        QVideoSettingXml::SetItemValue("IsLossless_Remind_Item", "IsLossless_Remind_show", "Y");
        QVERIFY(importAndWait({copyOf(sources.first(), "small.mkv"),
                               copyOf(TestMedia::videoWithAudio("mkv", 2), "large.mkv")}));
        m_list->setIsMeger(true);
        m_list->OnConvert();
        QVERIFY(QTest::qWaitFor([this] { return !m_list->saveFileDlg(); }, kRunMs));
        QCOMPARE(m_list->ran.size(), 2);
        QCOMPARE(m_list->ran.first(), QString("QShowIsLosslassDlg"));
        QCOMPARE(m_list->ran.last(),
                 QString("message:These items could not be merged:\nlarge.mkv: add: the "
                         "source's video (h264, 320x240) differs from the merged output's "
                         "video (h264, 160x120)"));
        QVERIFY(outputs(m_out).isEmpty());
        QVERIFY(historyIn(m_out).isEmpty());
        QCOMPARE(rowNames(), (QStringList{"small.mkv", "large.mkv"}));
    }

    // Rename, reorder by drop, Open File, Ctrl+A and Delete, on the list's own slots.
    void rowGestures()
    {
        QVERIFY(importAndWait({copyOf(TestMedia::videoWithAudio("mp4", 1), "r1.mp4"),
                               copyOf(TestMedia::videoWithAudio("mp4", 1), "r2.mp4"),
                               copyOf(TestMedia::videoWithAudio("mp4", 1), "r3.mp4")}));
        const QList<VideoConvertBar*>& bars = m_list->barManager()->bars();
        // Open File and Rename act on the last pressed row.
        QTest::mouseClick(bars[1], Qt::LeftButton, Qt::NoModifier, QPoint(300, 10));
        m_list->actOpenFile()->trigger();
        QCOMPARE(m_services.calls, QStringList{"reveal " + bars[1]->getVideoPath()});
        m_list->actRename()->trigger();
        QLineEdit* editor = bars[1]->m_labVideoName->editor();
        QVERIFY(editor && editor->isVisible());
        editor->setText("renamed");
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(rowNames(), (QStringList{"r1.mp4", "renamed.mp4", "r3.mp4"}));
        // Drop r1 on the lower half of r3, with the drop line shown first.
        QMimeData mime;
        mime.setData("application/x-dnditemdata", QByteArray("x"));
        mime.setText("0");
        QDragEnterEvent enter(QPoint(30, 60), Qt::MoveAction, &mime, Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(bars[2], &enter);
        QDragMoveEvent over(QPoint(30, 60), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(bars[2], &over);
        shot(m_list.data(), "list_drop_line");
        QDropEvent drop(QPointF(30, 60), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(bars[2], &drop);
        QCOMPARE(rowNames(), (QStringList{"renamed.mp4", "r3.mp4", "r1.mp4"}));
        QCOMPARE(bars[2]->getMouseState(), VideoConvertBar::MOUSE_SELECTED);
        shot(m_list.data(), "list_rows_selected");
        // Ctrl+A selects every row; Shift+Ctrl+A does not; "&Delete" removes them.
        bars[0]->setMouseState(VideoConvertBar::MOUSE_NORMAL);
        QTest::keyClick(m_list.data(), Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier);
        QCOMPARE(bars[0]->getMouseState(), VideoConvertBar::MOUSE_NORMAL);
        QTest::keyClick(m_list.data(), Qt::Key_A, Qt::ControlModifier);
        for (VideoConvertBar* b : bars)
            QCOMPARE(b->getMouseState(), VideoConvertBar::MOUSE_SELECTED);
        QSignalSpy hasRows(m_list.data(), &QMainDlg::sendMainListIsEmpty);
        m_list->actDelete()->trigger();
        QVERIFY(rowNames().isEmpty());
        QVERIFY(manager()->IsEmpty());
        QVERIFY(!hasRows.last().at(0).toBool());
        QVERIFY(!m_list->scrollArea->isVisible());
    }

    // A right click under the rows, Escape on its menu, then the pointer over the rows: the
    // menu took the release, yet no band may follow the pointer. The row menu's Delete then
    // removes the one row clicked, not every row the pointer crossed.
    void strayBandDeletesOneRow()
    {
        QVERIFY(importAndWait({copyOf(TestMedia::videoWithAudio("mp4", 1), "s1.mp4"),
                               copyOf(TestMedia::videoWithAudio("mp4", 1), "s2.mp4"),
                               copyOf(TestMedia::videoWithAudio("mp4", 1), "s3.mp4")}));
        QWidget* viewport = m_list->scrollArea->viewport();
        const QList<VideoConvertBar*>& bars = m_list->barManager()->bars();
        const int under = bars.last()->geometry().bottom() + 40;
        QVERIFY(under < viewport->height());
        QMenu* menu = m_list->menu();
        const auto closeMenu = [&] {
            QTRY_VERIFY(menu->isVisible());
            QTest::mouseRelease(menu, Qt::RightButton, Qt::NoModifier, QPoint(2, 2));
            QTest::keyClick(menu, Qt::Key_Escape);
            QTRY_VERIFY(!menu->isVisible());
        };
        QTest::mousePress(viewport, Qt::RightButton, Qt::NoModifier, QPoint(30, under));
        closeMenu();
        for (int y = under; y > 0; y -= 20)
            QTest::mouseMove(viewport, QPoint(30, y));
        for (VideoConvertBar* b : bars)
            QVERIFY(b->getMouseState() != VideoConvertBar::MOUSE_SELECTED);
        QTest::mousePress(bars[0], Qt::RightButton, Qt::NoModifier, QPoint(300, 10));
        closeMenu();
        QVERIFY(m_list->actDelete()->isEnabled());
        m_list->actDelete()->trigger();
        QCOMPARE(rowNames(), (QStringList{"s2.mp4", "s3.mp4"}));
    }

    // Tags that could not be written: the file counts as converted, its row leaves, and one
    // warning at the run's end names it.
    void tagWriteFailureWarned()
    {
        QVERIFY(importAndWait({copyOf(TestMedia::videoWithAudio("mp4", 1), "t1.mp4"),
                               copyOf(TestMedia::videoWithAudio("mp4", 1), "t2.mp4")}));
        // The engine's flag, as the drivers set it when the tag save of an output fails.
        ZqVideoConvertItem* flagged = manager()->GetItem(0);
        connect(m_list->parallelDriver(), &QMultiConvertController::emitConvertStateChanged, this,
                [flagged](ZqVideoConvertItem* i) {
                    if (i == flagged && i->getConvertState() == QCONVERT_DONE)
                        i->m_bTagWriteFailed = true;
                });
        QVERIFY(runAndWait());
        QVERIFY(rowNames().isEmpty());
        QCOMPARE(outputs(m_out).size(), 2);
        const QStringList messages = m_list->ran.filter("message:");
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages.first().contains(m_out + "/t1."));
        QVERIFY(!messages.first().contains("t2."));
    }

    // A source that declares sound and holds none converts; its row leaves like the other's,
    // and one warning at the run's end says its output has no sound.
    void missingSoundWarned()
    {
        QVERIFY(importAndWait({copyOf(TestMedia::soundCutOff(), "cut.flv"),
                               copyOf(TestMedia::videoWithAudio("mp4", 1), "whole.mp4")}));
        QVERIFY(runAndWait());
        QVERIFY(rowNames().isEmpty());
        QCOMPARE(outputs(m_out).size(), 2);
        const QStringList messages = m_list->ran.filter("message:");
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().contains(m_out + "/cut.") &&
                     messages.first().contains("no sound") && !messages.first().contains("whole."),
                 qPrintable(messages.first()));
    }

    // A High-Speed trim into Matroska starts at the source's only key frame, 1.5 s before the
    // trim, as ffmpeg's copy does: the run's end says so.
    void losslessTrimStartingEarlyWarned()
    {
        const QString source =
            TestMedia::fixture("list_one_key_frame.mkv",
                               {"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=30:duration=6",
                                "-f", "lavfi", "-i", "sine=duration=6", "-c:v", "libx264",
                                "-preset", "ultrafast", "-g", "1000", "-c:a", "pcm_s16le"});
        setOutput(mp4Setting(true));
        QVERIFY(importAndWait({copyOf(source, "trim.mkv")}));
        ZqVideoConvertItem* item = manager()->GetItem(0);
        item->m_trimStart = 1500000;
        item->m_trimEnd = 4490000;
        QVERIFY(runAndWait());
        const QStringList files = outputs(m_out);
        QCOMPARE(files.size(), 1);
        QVERIFY2(qAbs(duration(probe(files.first())) - 4.49) < 0.05,
                 qPrintable(QString::number(duration(probe(files.first())))));
        const QStringList messages = m_list->ran.filter("message:");
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().contains(files.first() + ": the output starts 1.5 s before the "
                                                           "trim, at the key frame before it"),
                 qPrintable(messages.first()));
    }

    // A subtitle file the library cannot read fails its item: its row stays with the state
    // and the library's reason in words, the other item converts, and one message at the
    // run's end names the failed item.
    void failedItemSaysWhy()
    {
        QVERIFY(importAndWait({copyOf(TestMedia::videoWithAudio("mp4", 1), "f1.mp4"),
                               copyOf(TestMedia::videoWithAudio("mp4", 1), "f2.mp4")}));
        const QString noise = TestMedia::scratchDir("subs") + "/noise.srt";
        {
            QFile f(noise);
            QVERIFY(f.open(QIODevice::WriteOnly));
            quint32 x = 99;
            for (int i = 0; i < 4096; ++i) {
                x = x * 1664525u + 1013904223u;
                f.putChar(char(x >> 24));
            }
        }
        // What the Subtitle form wrote before it checked the files it is given.
        ZqVideoConvertItem* broken = manager()->GetItem(0);
        broken->m_editConfig.m_programValue.subtlType = -3;
        broken->m_editConfig.m_programValue.m_subtitleFile = noise.toStdString();
        QVERIFY(runAndWait());
        QCOMPARE(rowNames().size(), 1);
        QCOMPARE(broken->getConvertState(), QCONVERT_FAILED);
        QVERIFY2(broken->m_failReason.contains("subtitle"), qPrintable(broken->m_failReason));
        VideoConvertBar* row = m_list->barManager()->bars().first();
        QVERIFY(row->m_converterState->isVisibleTo(row));
        QVERIFY2(row->m_converterState->text().startsWith("Failed: "),
                 qPrintable(row->m_converterState->text()));
        QVERIFY2(row->toolTip().contains(broken->m_failReason), qPrintable(row->toolTip()));
        shot(m_list.data(), "list_failed_row");
        QCOMPARE(outputs(m_out).size(), 1);
        const QStringList messages = m_list->ran.filter("message:");
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().contains("f1.mp4: " + broken->m_failReason),
                 qPrintable(messages.first()));
        QVERIFY(!messages.first().contains("f2."));
    }

    // A DVD folder gives one row per title; the titles convert one after another through
    // the sequential driver.
    void discTitlesConvertInTurn()
    {
        const QString dvd = TestMedia::discFixtures("dvd");
        QVERIFY(!dvd.isEmpty());
        QVERIFY(importAndWait({dvd + "/MYFOLDERDVD"}));
        const int titles = rowNames().size();
        QVERIFY2(titles >= 2, qPrintable(rowNames().join(",")));
        // The first second of each title: the order is what counts, not the length.
        for (ZqVideoConvertItem* i : manager()->GetItemList()) {
            QVERIFY(i->m_bDisc);
            i->m_trimStart = 0;
            i->m_trimEnd = 1000000;
        }
        int converting = 0;
        int most = 0;
        connect(m_list->sequentialDriver(), &QNewConvertObject::emitConvertStateChanged, this, [&] {
            converting = 0;
            for (ZqVideoConvertItem* i : manager()->GetItemList())
                converting += i->getConvertState() == QCONVERT_CONVERTING;
            most = qMax(most, converting);
        });
        QVERIFY(runAndWait());
        QCOMPARE(most, 1);
        QVERIFY(rowNames().isEmpty());
        QCOMPARE(outputs(m_out).size(), titles);
        QCOMPARE(historyIn(m_out).size(), titles);
    }

    // The disc questions answered through the real dialogs while the worker waits on them:
    // a disc from the menu asks without a name and All Movie gives every title; a volume
    // announced by the system is named and Main Movie gives one title; a cancelled question
    // has the disc tried as a plain file (which fails, and is listed); a protected disc
    // without the plug-in shows
    // the notice and its protected title is left out.
    void discQuestionsWithTheWorker()
    {
        const QString dvd = TestMedia::discFixtures("dvd");
        QVERIFY(!dvd.isEmpty());
        m_list->plugins = TestMedia::scratchDir("no_plugins");
        QString prompt = "not asked";
        bool mainOnly = false;
        bool cancel = false;
        m_list->script = [&](QDialog* d) -> int {
            if (qobject_cast<QDVDLoadSettingDlg*>(d)) {
                auto* label = d->findChild<QLabel*>("m_lblDVDPrompt");
                prompt = label->isVisibleTo(d) ? label->text() : QString();
                d->findChild<QAbstractButton*>(mainOnly ? "m_rbtnMainMove" : "m_rbtnAllMove")
                    ->click();
                d->findChild<QAbstractButton*>(cancel ? "m_btnCancel" : "m_btnOK")->click();
                return d->result();
            }
            if (qobject_cast<QCheckedDVDDlg*>(d))
                d->findChild<QAbstractButton*>("m_btnOK")->click();
            return d->result();
        };
        const auto discRows = [] {
            int n = 0;
            for (ZqVideoConvertItem* i : manager()->GetItemList())
                n += i->m_bDisc;
            return n;
        };
        const auto clearRows = [this] {
            m_list->barManager()->deleteAllBar();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            m_list->ran.clear();
        };

        QVERIFY(importAndWait({dvd + "/MYFOLDERDVD"}));
        QCOMPARE(prompt, QString());
        const int all = rowNames().size();
        QVERIFY2(all >= 2, qPrintable(rowNames().join(",")));
        QCOMPARE(discRows(), all);
        clearRows();

        mainOnly = true;
        DriverInfo volume;
        volume.name = "MYDVD";
        volume.path = dvd + "/MYFOLDERDVD";
        volume.bArrived = true;
        m_list->addImportROM(volume);
        QVERIFY(QTest::qWaitFor([this] { return !m_list->isImportRunning(); }, kRunMs));
        QCOMPARE(prompt, QString("Are you sure you want to load the following DVD? \nName: MYDVD"));
        QCOMPARE(rowNames().size(), 1);
        QCOMPARE(discRows(), 1);
        clearRows();

        mainOnly = false;
        cancel = true;
        m_list->failureText.clear();
        QVERIFY(importAndWait({dvd + "/MYFOLDERDVD"}));
        QCOMPARE(m_list->ran, (QStringList{"QDVDLoadSettingDlg", "QFailurePromptedDlg"}));
        QVERIFY(rowNames().isEmpty());
        QVERIFY2(m_list->failureText.join("|").contains("1." + dvd + "/MYFOLDERDVD"),
                 qPrintable(m_list->failureText.join("|")));
        clearRows();

        cancel = false;
        QVERIFY(importAndWait({dvd + "/PROTECTEDDVD"}));
        QCOMPARE(m_list->ran.mid(0, 2), (QStringList{"QDVDLoadSettingDlg", "QCheckedDVDDlg"}));
        QCOMPARE(discRows(), rowNames().size());
        QVERIFY2(rowNames().size() < all, qPrintable(rowNames().join(",")));
        m_list->script = nullptr;
    }

    // The progress dialog never shows the end of an import before the last row is there, and
    // closes with the list complete; the file it names is the one of the row its count reaches
    // (before the first row, the first file). Once the worker probes (it waits for this
    // thread's answer to its disc question before), this thread is held until it has probed
    // every file, so that its reports are read before most rows are made.
    void importProgressFollowsRows()
    {
        const int n = 40;
        const QStringList paths = TestMedia::distinctClips(
            TestMedia::scratchDir("distinct"), n, "160x120", TestMedia::childWaitMs(kRunMs));
        QCOMPARE(paths.size(), n);

        std::mutex lock;
        std::condition_variable changed;
        bool probed = false;
        std::atomic<bool> probing{false};
        QObject guard;
        connect(
            m_list.data(), &QDropWidget::emitExecuteState, &guard,
            [&](const LoadingData& d) {
                if (!d.count.isEmpty())
                    probing = true;
            },
            Qt::DirectConnection);
        connect(
            m_list.data(), &QDropWidget::emitExecuteFinished, &guard,
            [&] {
                std::lock_guard<std::mutex> l(lock);
                probed = true;
                changed.notify_all();
            },
            Qt::DirectConnection);
        // What the dialog shows after each report of the worker and each row.
        struct Shown {
            QString count;
            float bar;
            int rows;
            QString name; // the label elides it; its tip holds it whole
        };
        QList<Shown> shown;
        const auto look = [&] {
            if (QLoadingDlg* d = m_list->loadingDlg())
                shown << Shown{d->m_labAdded_2->text(), d->m_progressBar->getValue(),
                               int(m_list->barManager()->bars().size()),
                               d->m_labAddingPath_2->toolTip()};
        };
        connect(m_list.data(), &QDropWidget::emitExecuteState, &guard, look);
        connect(m_list.data(), &QMainDlg::sendConvertItem, &guard, look, Qt::QueuedConnection);

        m_list->chosen = paths;
        m_list->addImportFile();
        QVERIFY(QTest::qWaitFor([&] { return probing.load(); }, kRunMs));
        {
            std::unique_lock<std::mutex> l(lock);
            QVERIFY2(changed.wait_for(l, std::chrono::milliseconds(TestMedia::childWaitMs(kRunMs)),
                                      [&] { return probed; }),
                     "the import never finished probing");
        }
        QVERIFY(QTest::qWaitFor([this] { return !m_list->isImportRunning(); }, kRunMs));
        QCOMPARE(int(m_list->barManager()->bars().size()), n);
        QVERIFY(!m_list->loadingDlg());
        QVERIFY(shown.size() > n);
        QStringList rowFiles;
        for (VideoConvertBar* bar : m_list->barManager()->bars())
            rowFiles << bar->getVideoItemInfo()->getFilePath();
        const QString end = QString("%1/%1").arg(n);
        int named = 0;
        for (const Shown& s : shown) {
            const QString at = QString("%1 at %2 %, %3 rows, %4")
                                   .arg(s.count)
                                   .arg(s.bar)
                                   .arg(s.rows)
                                   .arg(QFileInfo(s.name).fileName());
            QVERIFY2(s.bar < 100 || s.rows == n, qPrintable(at));
            QVERIFY2(s.count != end || s.rows == n, qPrintable(at));
            if (s.count.isEmpty())
                continue; // still searching
            const int row = s.count.section('/', 0, 0).toInt();
            QVERIFY2(s.name == rowFiles[qMax(row, 1) - 1], qPrintable(at));
            named += row > 0 && row < n;
        }
        QVERIFY(named > 0); // counts between the ends were shown
    }

    void importProgressShot()
    {
        QLoadingDlg dlg(m_list.data());
        dlg.setAddFilePath("/home/user/Videos/holiday/" + QString(30, 'x') + "/clip.mp4");
        dlg.setAddCount("3/7");
        dlg.setProgressVale(42);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        shot(&dlg, "import_progress");
    }
};

QTEST_MAIN(TestList)
#include "tst_list.moc"
