// The disc questions in the order the main list asks them, with a receiver of the
// test's own and a stand-in for the decoder plug-in check, on the real disc fixtures:
// the load-mode dialog's choice reaches the worker; a protected copy without the
// plug-in brings the notice and a second check, then is left out silently while the
// rest is imported; with the plug-in, the personal-use notice shows until ticked.
#include <QtTest>

#include "DVDFilter.h"
#include "DialogTesting.h"
#include "ImportReceiver.h"
#include "QCheckedDVDDlg.h"
#include "QDVDLoadSettingDlg.h"
#include "QDVDPluginsTipDlg.h"
#include "QDropWidget.h"
#include "QVideoSettingXml.h"
#include "QZQBaseButton.h"
#include "QZQCheckBox.h"
#include "QZQRadioButton.h"
#include "SettingKey.h"
#include "TestMedia.h"
#include "ZqVideoConvertItem.h"

namespace
{

void click(QWidget* w, const char* name)
{
    QTest::mouseClick(w->findChild<QWidget*>(name), Qt::LeftButton);
}

QString pluginTip()
{
    const auto r = TestMedia::run("xmllint", {"--xpath", "string(//DVD_Setting_Item/@IsPluginTip)",
                                              QVideoSettingXml::settingsFilePath()});
    return QString::fromUtf8(r.out).trimmed();
}

DVDFilter storedFilter()
{
    DVDFilter f;
    f.allMovie = QVideoSettingXml::GetItemValue(SettingKeys::IsAllMovie) == "Y";
    f.timeFilter = QVideoSettingXml::GetItemValue(SettingKeys::IsTimeFilter) == "Y";
    f.timeLength = QVideoSettingXml::GetItemValue(SettingKeys::TimeLength).toULongLong();
    f.muteFilter = QVideoSettingXml::GetItemValue(SettingKeys::IsMuteFilter) == "Y";
    return f;
}

} // namespace

// Answers the worker's disc question with the dialogs, as the main list does.
class DiscFlow : public QObject
{
    Q_OBJECT
public:
    explicit DiscFlow(QDropWidget* drop) : m_drop(drop)
    {
        connect(drop, &QDropWidget::emitRecheckFileFinished, this, &DiscFlow::question,
                Qt::QueuedConnection);
    }

    QList<bool> plugin; // the answers of the plug-in check, in order
    int pluginChecks = 0;
    int notices = 0;
    int tips = 0;
    QString loadModeWay = "m_btnOK"; // how the load-mode dialog is left
    bool mainMovie = true;
    QString noticeWay = "m_btnOK"; // how the protected-disc notice is left ("" Esc)
    bool tick = false;             // tick "Don't show this window again"

public slots:
    void question(bool includeDVD, bool encrypted)
    {
        if (includeDVD)
            ask(encrypted);
        m_drop->answerRecheckFile();
    }

private:
    bool pluginPresent() { return plugin.value(pluginChecks++, false); }

    void ask(bool encrypted)
    {
        QDVDLoadSettingDlg load;
        onModal("QDVDLoadSettingDlg", [this](QWidget* w) {
            if (loadModeWay == "m_btnOK")
                click(w, mainMovie ? "m_rbtnMainMove" : "m_rbtnAllMove");
            click(w, loadModeWay.toLatin1());
        });
        if (load.exec() != QDialog::Accepted) {
            m_drop->setFilterDVD(true);
            return;
        }
        m_drop->setDVDFilterInfo(storedFilter());
        if (!encrypted)
            return;
        bool present = pluginPresent();
        if (!present) {
            QCheckedDVDDlg notice;
            onModal("QCheckedDVDDlg", [this](QWidget* w) {
                ++notices;
                if (noticeWay.isEmpty())
                    QTest::keyClick(w, Qt::Key_Escape);
                else
                    click(w, noticeWay.toLatin1());
            });
            notice.exec();
            present = pluginPresent();
        }
        if (!present) {
            m_drop->setFilterEncryptDVD(true);
            return;
        }
        if (QVideoSettingXml::GetItemValue(SettingKeys::IsPluginTip) == "Y")
            return;
        QDVDPluginsTipDlg tip;
        onModal("QDVDPluginsTipDlg", [this](QWidget* w) {
            ++tips;
            if (tick)
                click(w, "m_chkNote");
            click(w, "m_btnClose");
        });
        tip.exec();
        if (tip.isNoShowThisDlg())
            QVideoSettingXml::SetItemValue(SettingKeys::IsPluginTip, "Y");
    }

    QDropWidget* m_drop;
};

class TestDiscFlow : public QObject
{
    Q_OBJECT

    QString m_dvd;

    static QStringList pathsOf(const QList<ZqVideoConvertItem*>& items)
    {
        QStringList out;
        for (ZqVideoConvertItem* item : items)
            out << (item ? item->getFilePath() : QString("null"));
        return out;
    }

private slots:
    void initTestCase()
    {
        m_dvd = TestMedia::discFixtures("dvd");
        QVERIFY(!m_dvd.isEmpty());
    }
    void init() { QFile::remove(QVideoSettingXml::settingsFilePath()); }

    // Without the plug-in, however the notice is left: a second check, then the protected
    // copy is left out without a failure and the plain disc gives its main movie.
    void withoutPlugin_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("OK") << "m_btnOK";
        QTest::newRow("close") << "m_btnClose";
        QTest::newRow("Esc") << "";
    }
    void withoutPlugin()
    {
        QFETCH(QString, way);
        QDropWidget drop;
        ImportReceiver rx(&drop);
        rx.onQuestion = [](bool, bool) { return false; }; // the flow answers
        DiscFlow flow(&drop);
        flow.noticeWay = way;
        flow.plugin = {false, false};
        const QString plain = m_dvd + "/MYFOLDERDVD";
        QVERIFY(rx.run({m_dvd + "/PROTECTEDDVD", plain}, 240000));
        QCOMPARE(flow.notices, 1);
        QCOMPARE(flow.pluginChecks, 2);
        QCOMPARE(flow.tips, 0);
        QCOMPARE(pathsOf(rx.items), QStringList{plain});
        QCOMPARE(rx.finishes.last(), QStringList());
        QCOMPARE(pluginTip(), QString());
        qDeleteAll(rx.items);
    }

    // The plug-in appears while the notice is open: the second check finds it.
    void pluginInstalledFromNotice()
    {
        QDropWidget drop;
        ImportReceiver rx(&drop);
        rx.onQuestion = [](bool, bool) { return false; }; // the flow answers
        DiscFlow flow(&drop);
        flow.plugin = {false, true};
        flow.tick = true;
        QVERIFY(rx.run({m_dvd + "/PROTECTEDDVD"}, 240000));
        QCOMPARE(flow.notices, 1);
        QCOMPARE(flow.tips, 1);
        QCOMPARE(pluginTip(), QString("Y"));
        qDeleteAll(rx.items);
    }

    // With the plug-in: the personal-use notice each time until it is ticked.
    void personalUseUntilTicked()
    {
        QDropWidget drop;
        ImportReceiver rx(&drop);
        rx.onQuestion = [](bool, bool) { return false; }; // the flow answers
        DiscFlow flow(&drop);
        flow.plugin = {true, true, true};
        QVERIFY(rx.run({m_dvd + "/PROTECTEDDVD"}, 240000));
        QCOMPARE(flow.tips, 1);
        QCOMPARE(pluginTip(), QString()); // read with its default, never stored
        QVideoSettingXml::SetItemValue(SettingKeys::IsPluginTip, "y"); // only "Y" counts
        flow.tick = true;
        QVERIFY(rx.run({m_dvd + "/PROTECTEDDVD"}, 240000));
        QCOMPARE(flow.tips, 2);
        QCOMPARE(pluginTip(), QString("Y"));
        QVERIFY(rx.run({m_dvd + "/PROTECTEDDVD"}, 240000));
        QCOMPARE(flow.tips, 2);
        QCOMPARE(flow.notices, 0);
        qDeleteAll(rx.items);
    }

    // The load-mode choice reaches the worker: All Movie with the default 3 s filter off
    // gives every title; Cancel lists the disc folder as failed.
    void loadModeChoice()
    {
        const QString plain = m_dvd + "/MYFOLDERDVD";
        QDropWidget drop;
        ImportReceiver rx(&drop);
        rx.onQuestion = [](bool, bool) { return false; }; // the flow answers
        DiscFlow flow(&drop);
        QVERIFY(rx.run({plain}, 240000));
        QCOMPARE(rx.items.size(), 1);
        flow.mainMovie = false;
        QVERIFY(rx.run({plain}, 240000));
        QVERIFY(rx.items.size() > 2);
        const int before = rx.items.size();
        flow.loadModeWay = "m_btnCancel";
        QVERIFY(rx.run({plain}, 240000));
        QCOMPARE(rx.items.size(), before);
        QCOMPARE(rx.finishes.last(), QStringList{plain});
        qDeleteAll(rx.items);
    }
};

QTEST_MAIN(TestDiscFlow)
#include "tst_disc_flow.moc"
