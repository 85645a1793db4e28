// Custom parameters survive a restart: a first program run picks MKV, sets 854*480,
// 29.97 fps and 800 kbps, then the AC-3 audio codec and 5.1 channels, and confirms; a
// change of one list keeps the others' values where they stay possible (the audio bit rate
// moves to the nearest AC-3 5.1 rate). A second run on the same HOME builds the setting
// from them, opens on "Customized" showing them, and a conversion carries them.
// Each run is a process of its own.
#include "ConvertUtil.h"
#include "FormatItem.h"
#include "FormatTestUtil.h"
#include "QImageButton.h"
#include "Ui_FormatWidget.h"
#include "Ui_QSettingDlg.h"

#include <QProcess>
#include <QPropertyAnimation>
#include <QtTest>

using namespace FormatTest;

namespace
{
const char kPhase[] = "VC_FORMAT_RESTART_RUN";
const char kFormat[] = "4010"; // "General Video"/"MKV Video"

// What the first run leaves shown when it confirms.
struct Picks {
    QString resolution, frameRate, channel, audioBitRate;
};
const QString kVideoRate = "800 kbps";
QString picksFile()
{
    return TestMedia::scratchDir("restart") + "/picks.txt";
}
} // namespace

class TestRestart : public QObject
{
    Q_OBJECT

private slots:
    void restart()
    {
        if (qEnvironmentVariableIsSet(kPhase))
            QSKIP("a run of its own");
        for (const char* run : {"firstRun", "secondRun"}) {
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(kPhase, run);
            p.setProcessEnvironment(env);
            p.setProcessChannelMode(QProcess::MergedChannels);
            p.start(QCoreApplication::applicationFilePath(), {run});
            QVERIFY(p.waitForFinished(TestMedia::childWaitMs(120000)));
            QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0,
                     qPrintable(QString::fromUtf8(p.readAll())));
        }
    }

    void firstRun()
    {
        if (qgetenv(kPhase) != "firstRun")
            QSKIP("runs only as the first run of restart()");
        startUp();
        FormatWidget* dlg = formatButton();
        dlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(dlg));
        for (QTextImageButton* t : dlg->typeButtons())
            if (t->getBtnText() == "General Video")
                QTest::mouseClick(t, Qt::LeftButton);
        FormatItem* tile = nullptr;
        for (FormatItem* t : dlg->form()->m_formatItemDlg->items())
            if (t->getItemID() == kFormat)
                tile = t;
        QVERIFY(tile);
        QTest::mouseClick(tile, Qt::LeftButton);
        QTest::mouseClick(tile->setButton(), Qt::LeftButton);
        finishSlide(dlg);
        Ui_QSettingDlg* panel = dlg->form()->m_settingDlg->form();
        QVERIFY(dlg->form()->m_settingDlg->isVisible());
        QVERIFY(pick(panel->m_cmbVResolution, "854*480"));
        QVERIFY(pick(panel->m_cmbVFrame, "29.97 fps"));
        QVERIFY(pick(panel->m_cmbVBitRate, kVideoRate));
        panel->m_btnAudio->seedChick();
        const QString audioRate = panel->m_cmbABitRate->currentText();
        const int ac3 = raws(panel->m_cmbAEncoder).indexOf("AC3");
        QVERIFY(ac3 >= 0);
        QVERIFY(pick(panel->m_cmbAEncoder, panel->m_cmbAEncoder->itemText(ac3)));
        // Stereo AC-3 offers the AAC rate already picked: it stays.
        QCOMPARE(panel->m_cmbABitRate->currentText(), audioRate);
        QVERIFY(pick(panel->m_cmbAChannel, "5.1 Surround"));
        // The video lists are untouched by the audio changes.
        QCOMPARE(panel->m_cmbVResolution->currentText(), QString("854*480"));
        QCOMPARE(panel->m_cmbVFrame->currentText(), QString("29.97 fps"));
        QCOMPARE(panel->m_cmbVBitRate->currentText(), kVideoRate);
        // AC-3 5.1 offers only its own rates, and the nearest to the stereo pick is shown.
        QCOMPARE(texts(panel->m_cmbABitRate),
                 QStringList({"384 kbps", "448 kbps", "512 kbps", "576 kbps", "640 kbps"}));
        QCOMPARE(panel->m_cmbABitRate->currentText(), QString("384 kbps"));
        Picks picks{panel->m_cmbVResolution->currentText(), panel->m_cmbVFrame->currentText(),
                    panel->m_cmbAChannel->currentText(), panel->m_cmbABitRate->currentText()};
        QCOMPARE(dlg->form()->m_cmbQuality->currentText(), QString("Customized"));
        QTest::mouseClick(dlg->form()->m_btnOk, Qt::LeftButton);
        QCOMPARE(setting("VIDEO_QUALITY_ITEM", "quality_value"), QString("2"));
        QFile f(picksFile());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QStringList({picks.resolution, picks.frameRate, picks.channel, picks.audioBitRate})
                    .join('\n')
                    .toUtf8());
    }

    void secondRun()
    {
        if (qgetenv(kPhase) != "secondRun")
            QSKIP("runs only as the second run of restart()");
        QFile f(picksFile());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QStringList p = QString::fromUtf8(f.readAll()).split('\n');
        QCOMPARE(p.size(), 4);
        const QString resolution = p[0], frameRate = p[1], channel = p[2], audioBitRate = p[3];

        // The stored values, as xmllint reads them.
        QCOMPARE(formatValue(kFormat, "V_Resolution"), resolution);
        QCOMPARE(formatValue(kFormat, "V_FrameRate"), frameRate);
        QCOMPARE(QSettingDlg::getChannelName(formatValue(kFormat, "A_Channel")), channel);
        QCOMPARE(formatValue(kFormat, "A_BitRate"), audioBitRate);
        QCOMPARE(formatValue(kFormat, "V_BitRate"), kVideoRate);
        QCOMPARE(formatValue(kFormat, "A_Encoder"), QString("AC3"));

        // Start-up builds the setting from them.
        startUp();
        const AttributeSetting a = *QSettingDlg::m_attributeSetting;
        QCOMPARE(QString("%1*%2").arg(a.VWidth).arg(a.VHeight), resolution);
        QCOMPARE(a.ABitRate, audioBitRate.section(' ', 0, 0).toInt());
        QCOMPARE(QSettingDlg::getChannelName(QString::number(a.AChannel)), channel);
        QCOMPARE(a.nQuality, 50);
        QCOMPARE(a.VBitRate, 800);
        QCOMPARE(a.AEncoder, QString("AC3"));

        // The dialog opens on "Customized" showing them.
        FormatWidget* dlg = formatButton();
        dlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(dlg));
        QCOMPARE(dlg->form()->m_cmbQuality->currentText(), QString("Customized"));
        QCOMPARE(dlg->curFormatId(), QString(kFormat));
        dlg->OnShowSettingDlg(true);
        finishSlide(dlg);
        Ui_QSettingDlg* panel = dlg->form()->m_settingDlg->form();
        QCOMPARE(panel->m_cmbVResolution->currentText(), resolution);
        QCOMPARE(panel->m_cmbVFrame->currentText(), frameRate);
        QCOMPARE(panel->m_cmbAChannel->currentText(), channel);
        QCOMPARE(panel->m_cmbABitRate->currentText(), audioBitRate);
        QCOMPARE(panel->m_cmbVBitRate->currentText(), kVideoRate);
        dlg->OnBtnCancel();

        // A conversion carries them.
        const QString out = FormatConvert::convert(FormatConvert::source(),
                                                   TestMedia::scratchDir("restart"), "custom");
        QVERIFY2(!out.startsWith('!'), qPrintable(out));
        const QString faults = FormatConvert::checkEncoded(out, a);
        QVERIFY2(faults.isEmpty(), qPrintable(faults));
        // AC-3 is written at a constant rate: ffprobe reads back the stored one exactly.
        const QJsonObject sound = FormatConvert::streamOf(FormatConvert::probe(out), "audio");
        QCOMPARE(sound["codec_name"].toString(), QString("ac3"));
        QCOMPARE(sound["channels"].toInt(), 6);
        QCOMPARE(sound["bit_rate"].toString(), QString("384000"));
    }
};

QTEST_MAIN(TestRestart)
#include "tst_restart.moc"
