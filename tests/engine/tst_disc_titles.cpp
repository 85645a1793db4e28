// Disc titles through the real engine: items made from each title, the sequential
// driver converting titles, and titles that cannot be converted.
#include <QtTest>

#include <wycodec.h>

#include "AttributeSetting.h"
#include "CAVEncodeParam.h"
#include "EngineItems.h"
#include "QConverterOperate.h"
#include "QNewConvertObject.h"
#include "QSettingDlg.h"
#include "SourceItems.h"
#include "TestMedia.h"
#include "ZqVideoConvertItem.h"
#include "ZqVideoConvertManager.h"

namespace
{

const int kRunTimeoutMs = 180000;

QString dvdDir()
{
    static const QString dir = TestMedia::discFixtures("dvd");
    return dir;
}

using EngineItems::durationOf;
using EngineItems::probeJson;

// What the import worker does on its disc road for one title.
ZqVideoConvertItem* titleItem(const QString& disc, int title)
{
    return SourceItems::listed(disc, title, true);
}

// The tone of the first audio track, from its zero crossings.
double toneOf(const QString& path)
{
    const TestMedia::RunResult r =
        TestMedia::run("ffmpeg", {"-v", "error", "-i", path, "-map", "0:a:0", "-ac", "1", "-ar",
                                  "8000", "-f", "s16le", "-"});
    const auto* s = reinterpret_cast<const qint16*>(r.out.constData());
    const int n = r.out.size() / 2;
    int crossings = 0;
    for (int i = 1; i < n; ++i)
        crossings += (s[i - 1] < 0) != (s[i] < 0);
    return n > 0 ? crossings / 2.0 / (n / 8000.0) : 0;
}

// A DVD of one 30 s title, so that a stop lands in the middle of its conversion.
QString longDvd()
{
    static const QString dir = TestMedia::placeAside(
        qEnvironmentVariable("VC_BUILD_DIR") + "/fixtures/disc-dvd-long-30",
        [](const QString& aside) {
            const QString script =
                qEnvironmentVariable("VC_SOURCE_DIR") + "/tests/common/make_disc_fixtures.py";
            const TestMedia::RunResult r =
                TestMedia::run("python3", {script, "dvd-long", aside, "30"}, 300000);
            if (r.exitCode != 0)
                qWarning("long DVD fixture failed: %s", r.err.constData());
            return r.exitCode == 0;
        });
    return dir.isEmpty() ? QString() : dir + "/LONGDVD";
}

} // namespace

class TestDiscTitles : public QObject
{
    Q_OBJECT
    AttributeSetting m_setting;
    QString m_out;

private slots:
    void initTestCase()
    {
        wyc_global_init(1, 1);
        wyc_global_set_temp_dir(TestMedia::scratchDir("tmp").toUtf8().constData());
        QSettingDlg::m_attributeSetting = &m_setting;
        qRegisterMetaType<ZqVideoConvertItem*>("ZqVideoConvertItem*");
        QVERIFY(!dvdDir().isEmpty());
    }

    void init()
    {
        m_setting = EngineItems::mp4Setting();
        m_out = TestMedia::scratchDir(QString("out_%1").arg(QTest::currentTestFunction())) + "/";
        QConverterOperate::setConverterPath(m_out);
        ZqVideoConvertItem::clearOutputFileList();
    }

    void cleanup() { ZqVideoConvertManager::getConvertManagerObject(nullptr)->ClearItems(); }

    void itemsFromEachTitle_data()
    {
        QTest::addColumn<QString>("disc");
        QTest::addColumn<QString>("name");
        QTest::newRow("image") << dvdDir() + "/testdvd.iso"
                               << "TESTDVD";
        QTest::newRow("folder") << dvdDir() + "/MYFOLDERDVD"
                                << "MYFOLDERDVD";
    }

    void itemsFromEachTitle()
    {
        QFETCH(QString, disc);
        QFETCH(QString, name);
        const double seconds[] = {2, 5, 5, 5};
        for (int t = 0; t < 4; ++t) {
            ZqVideoConvertItem* item = titleItem(disc, t);
            QVERIFY(item);
            QCOMPARE(item->m_displayName,
                     QString("%1_title_%2").arg(name).arg(t + 1, 3, 10, QChar('0')));
            QVERIFY(item->m_editConfig.m_bDVDSource);
            QCOMPARE(item->m_editConfig.m_programValue.m_programIndex, t);
            QVERIFY(qAbs(item->m_duration / 1e6 - seconds[t]) < 0.05);
            QCOMPARE(item->m_editConfig.m_audioTracks.size(), t == 0 ? 2 : 1);
        }
    }

    // An "Original" size output has square pixels and the source's shape: a 16:9 DVD title
    // (720 x 576 with wide pixels) becomes 1024 wide; square pixels keep their width.
    void originalSizeKeepsTheShape_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("disc");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        const auto clip = [](const char* name, const char* size, const char* sar) {
            return TestMedia::fixture(
                name,
                {"-f", "lavfi", "-i", QString("testsrc2=size=%1:rate=25:duration=1").arg(size),
                 "-vf", QString("setsar=%1").arg(sar), "-c:v", "libx264", "-pix_fmt", "yuv420p"});
        };
        QTest::newRow("DVD title, 16:9") << dvdDir() + "/MYFOLDERDVD" << true << 1024 << 576;
        QTest::newRow("wide pixels, 16:9")
            << clip("engine_sar_wide.mp4", "720x576", "64/45") << false << 1024 << 576;
        QTest::newRow("narrow pixels, 4:3")
            << clip("engine_sar_43.mp4", "720x576", "16/15") << false << 768 << 576;
        QTest::newRow("square pixels")
            << clip("engine_sar_square.mp4", "320x240", "1") << false << 320 << 240;
    }

    void originalSizeKeepsTheShape()
    {
        QFETCH(QString, source);
        QFETCH(bool, disc);
        QFETCH(int, width);
        QFETCH(int, height);
        QVERIFY(!source.isEmpty());
        ZqVideoConvertItem* item = SourceItems::listed(source, 0, disc);
        QVERIFY(item);
        CAVEncodeParam param;
        item->getEncodeParam(&param);
        QCOMPARE(param.m_width, width);
        QCOMPARE(param.m_height, height);
        QCOMPARE(item->getVideoWidth(), width);
        // A size the user chose stands as chosen.
        m_setting.VWidth = 640;
        m_setting.VHeight = 480;
        item->getEncodeParam(&param);
        QCOMPARE(param.m_width, 640);
        QCOMPARE(param.m_height, 480);
    }

    // Rows carry the disc's own title numbers, as the note on the titles left out does: with
    // title 1's video file cut to nothing, the first row is title 2.
    void rowsCarryTheDiscsTitleNumbers()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString disc = dir.filePath("FIRSTCUT");
        QCOMPARE(TestMedia::run("cp", {"-r", dvdDir() + "/MYFOLDERDVD", disc}).exitCode, 0);
        QVERIFY(QFile::resize(disc + "/VIDEO_TS/VTS_01_1.VOB", 0));
        void* h = wyc_info_create(-1);
        QCOMPARE(wyc_info_open_dvd(h, disc.toUtf8().constData()), 1);
        QVERIFY2(QString::fromUtf8(wyc_info_get_error(h)).startsWith("title 1: "),
                 wyc_info_get_error(h));
        QCOMPARE(wyc_info_get_program_count(h), 3u + 6u);
        wyc_info_destroy(h);
        for (int t = 0; t < 3; ++t) {
            ZqVideoConvertItem* item = titleItem(disc, t);
            QVERIFY(item);
            QCOMPARE(item->m_displayName, QString("FIRSTCUT_title_00%1").arg(t + 2));
            QCOMPARE(item->m_editConfig.m_programValue.m_programIndex, t);
        }
    }

    // A Blu-ray title is named after its first clip and its playlist.
    void blurayItemNames()
    {
        const QString disc = TestMedia::discFixtures("bluray") + "/testbd.iso";
        ZqVideoConvertItem* item = titleItem(disc, 1);
        QVERIFY(item);
        QCOMPARE(item->m_displayName, QString("TESTBD_title_002_013"));
        QCOMPARE(item->m_editConfig.m_audioTracks.size(), 2);
        QVERIFY(qAbs(item->m_duration / 1e6 - 3.0) < 0.05);
    }

    // Two titles in turn: the first with its French track and trimmed (its chapters
    // clipped to the trim), the second whole.
    void sequentialDriverConvertsTwoTitles()
    {
        const QString disc = dvdDir() + "/testdvd.iso";
        ZqVideoConvertItem* first = titleItem(disc, 0);
        ZqVideoConvertItem* second = titleItem(disc, 1);
        QVERIFY(first && second);
        first->m_editConfig.m_audioTracks[0].m_selected = false;
        first->m_editConfig.m_audioTracks[1].m_selected = true;
        first->m_trimStart = 500000;
        first->m_trimEnd = 1800000;
        QNewConvertObject driver;
        QStringList order;
        connect(&driver, &QNewConvertObject::emitConvertedFinished,
                [&](bool ok) { order << (ok ? "ok" : "no"); });
        connect(&driver, &QNewConvertObject::emitConvertTotalFinished, [&] { order << "total"; });
        driver.AddConvertItem(QList<ZqVideoConvertItem*>{first, second});
        driver.OnStartToConvert();
        QTRY_VERIFY_WITH_TIMEOUT(order.contains("total"), kRunTimeoutMs);
        QCOMPARE(order.mid(0, 2), (QStringList{"ok", "ok"}));
        QCOMPARE(first->getOutputPath(), m_out + "TESTDVD_title_001.mp4");
        QCOMPARE(second->getOutputPath(), m_out + "TESTDVD_title_002.mp4");

        const QJsonObject a = probeJson(first->getOutputPath());
        QVERIFY2(qAbs(durationOf(a) - 1.3) < 0.15, qPrintable(QString::number(durationOf(a))));
        const double tone = toneOf(first->getOutputPath());
        QVERIFY2(qAbs(tone - 880) < 40, qPrintable(QString::number(tone)));
        // Chapters at 0 and about 1.2 s, seen from a trim of 0.5 .. 1.8 s.
        const QJsonArray chapters = a.value("chapters").toArray();
        QCOMPARE(chapters.size(), 2);
        const double cut = chapters[1].toObject().value("start_time").toString().toDouble();
        QVERIFY2(cut > 0.4 && cut < 0.8, qPrintable(QString::number(cut)));
        QVERIFY(chapters[1].toObject().value("end_time").toString().toDouble() <= 1.35);

        const QJsonObject b = probeJson(second->getOutputPath());
        QVERIFY(qAbs(durationOf(b) - 5.0) < 0.2);
        QCOMPARE(b.value("chapters").toArray().size(), 3);
        QVERIFY(qAbs(toneOf(second->getOutputPath()) - 440) < 40);
    }

    // A title stopped halfway leaves no file without its index, a report still queued
    // from its converter changes nothing, and the next run writes the same name again.
    void stoppedTitleLeavesNoFile()
    {
        const QString disc = longDvd();
        QVERIFY(!disc.isEmpty());
        ZqVideoConvertItem* title = titleItem(disc, 0);
        QVERIFY(title);
        QNewConvertObject driver;
        QStringList order;
        connect(&driver, &QNewConvertObject::emitConvertedFinished,
                [&](bool ok) { order << (ok ? "ok" : "no"); });
        connect(&driver, &QNewConvertObject::emitConvertTotalFinished, [&] { order << "total"; });
        QSignalSpy one(&driver, &QNewConvertObject::emitConvertOnePro);
        driver.AddConvertItem(QList<ZqVideoConvertItem*>{title});
        driver.OnStartToConvert();
        QTRY_VERIFY_WITH_TIMEOUT(one.count() > 0 && one.last()[0].toFloat() >= 5 &&
                                     QFileInfo(title->getOutputPath()).size() > 0,
                                 kRunTimeoutMs);
        QVERIFY2(one.last()[0].toFloat() < 60, "the title ended before the stop");
        const QString output = title->getOutputPath();
        QCOMPARE(output, m_out + "LONGDVD_title_001.mp4");
        // A "finished" queued before the stop is handled, as a converter may leave one.
        QVERIFY(QMetaObject::invokeMethod(&driver, "UpdataConvertPro", Qt::QueuedConnection,
                                          Q_ARG(unsigned int, 100u),
                                          Q_ARG(convertState, CONVERT_STATE_FINISHED)));
        driver.OnStopConvert();
        QVERIFY(driver.isStoppedByUser());
        QVERIFY2(!QFileInfo::exists(output), qPrintable(output));
        QCoreApplication::processEvents();
        QCOMPARE(title->getConvertState(), QCONVERT_IDLE);
        QVERIFY(title->m_bStoppedByUser); // its row says so
        QVERIFY(order.isEmpty());
        QCOMPARE(QDir(m_out).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList());

        // The next run of the title writes its own name, not one with "(1)".
        title->m_trimStart = 0;
        title->m_trimEnd = 1000000;
        driver.AddConvertItem(QList<ZqVideoConvertItem*>{title});
        driver.OnStartToConvert();
        QTRY_VERIFY_WITH_TIMEOUT(order.contains("total"), kRunTimeoutMs);
        QCOMPARE(order.first(), QString("ok"));
        QCOMPARE(title->getOutputPath(), output);
        QVERIFY(qAbs(durationOf(probeJson(output)) - 1.0) < 0.2);
    }

    // A scrambled title fails without an output; the driver goes on with the next. The
    // item is made from the plain disc, whose copy has the title scrambled, since the
    // probe already finds no tracks in a scrambled title.
    void scrambledTitleFails()
    {
        const QString disc = dvdDir() + "/PROTECTEDDVD";
        ZqVideoConvertItem* scrambled = titleItem(dvdDir() + "/MYFOLDERDVD", 1);
        ZqVideoConvertItem* plain = titleItem(disc, 0);
        QVERIFY(scrambled && plain);
        QVERIFY(!titleItem(disc, 1));
        scrambled->m_filePath = disc;
        QNewConvertObject driver;
        QStringList order;
        connect(&driver, &QNewConvertObject::emitConvertedFinished,
                [&](bool ok) { order << (ok ? "ok" : "no"); });
        connect(&driver, &QNewConvertObject::emitConvertTotalFinished, [&] { order << "total"; });
        driver.AddConvertItem(QList<ZqVideoConvertItem*>{scrambled, plain});
        driver.OnStartToConvert();
        QTRY_VERIFY_WITH_TIMEOUT(order.contains("total"), kRunTimeoutMs);
        QCOMPARE(scrambled->getConvertState(), QCONVERT_FAILED);
        QVERIFY(!QFileInfo::exists(scrambled->getOutputPath()));
        QCOMPARE(plain->getConvertState(), QCONVERT_DONE);
        QVERIFY(QFileInfo::exists(plain->getOutputPath()));
    }
};

QTEST_GUILESS_MAIN(TestDiscTitles)
#include "tst_disc_titles.moc"
