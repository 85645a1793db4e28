// Custom parameters survive a restart: a first program run picks a format, changes its
// resolution, frame rate, channels and audio bit rate in the panel and confirms; a second
// run on the same HOME builds the setting from them, opens on "Customized" showing them,
// and a conversion carries them. Each run is a process of its own.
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
const char kFormat[] = "1100"; // "Devices"/"Phone 720p"

void finishSlide(FormatWidget* dlg)
{
    QPropertyAnimation* a = dlg->slideAnimation();
    if (a->state() == QAbstractAnimation::Running)
        a->setCurrentTime(a->totalDuration());
}

// The picks the first run makes: the last entry of each of the four combos.
struct Picks {
    QString resolution, frameRate, channel, audioBitRate;
};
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
            QVERIFY(p.waitForFinished(120000));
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
            if (t->getBtnText() == "Devices")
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
        // Another entry than the profile's, a real value rather than "Auto" or "Original".
        auto pickAnother = [](QCustomComboBox* c) {
            for (int i = 0; i < c->count(); ++i) {
                const QString t = c->itemText(i);
                if (i != c->currentIndex() && !t.contains("Auto") && !t.contains("Original"))
                    return pick(c, t);
            }
            return false;
        };
        QVERIFY(pickAnother(panel->m_cmbVResolution));
        QVERIFY(pickAnother(panel->m_cmbVFrame));
        panel->m_btnAudio->seedChick();
        QVERIFY(pickAnother(panel->m_cmbAChannel));
        QVERIFY(pickAnother(panel->m_cmbABitRate));
        // A change of one list may reload the others: the values are read as OK finds them.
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

        // Start-up builds the setting from them.
        FormatWidget* dlg = startUp();
        const AttributeSetting a = *QSettingDlg::m_attributeSetting;
        QCOMPARE(QString("%1*%2").arg(a.VWidth).arg(a.VHeight), resolution);
        QCOMPARE(a.ABitRate, audioBitRate.section(' ', 0, 0).toInt());
        QCOMPARE(QSettingDlg::getChannelName(QString::number(a.AChannel)), channel);
        QCOMPARE(a.nQuality, 50);

        // The dialog opens on "Customized" showing them.
        dlg = formatButton();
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
        dlg->OnBtnCancel();

        // A conversion carries them.
        const QString out = FormatConvert::convert(FormatConvert::source(),
                                                   TestMedia::scratchDir("restart"), "custom");
        QVERIFY2(!out.startsWith('!'), qPrintable(out));
        const QString faults = FormatConvert::checkEncoded(out, a);
        QVERIFY2(faults.isEmpty(), qPrintable(faults));
    }
};

QTEST_MAIN(TestRestart)
#include "tst_restart.moc"
