// The disc load-mode dialog and the two protected-disc notices: places, the seconds
// field, what OK writes (read back with xmllint), the ways out that write nothing, and
// the Download address caught by a URL handler.
#include <QtTest>

#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>

#include "DialogTesting.h"
#include "QCheckedDVDDlg.h"
#include "QDVDLoadSettingDlg.h"
#include "QDVDPluginsTipDlg.h"
#include "QIAnyUtil.h"
#include "QVideoSettingXml.h"
#include "QZQBaseButton.h"
#include "QZQCheckBox.h"
#include "QZQRadioButton.h"
#include "TestMedia.h"

namespace
{

// Reads one attribute through xmllint, a parser other than the class that wrote it. XPath string()
// gives an empty string for a node that is not there, so an attribute never written and one
// written empty look the same here.
QString attr(const QString& name)
{
    const auto r = TestMedia::run("xmllint", {"--xpath", "string(//DVD_Setting_Item/@" + name + ")",
                                              QVideoSettingXml::settingsFilePath()});
    return QString::fromUtf8(r.out).trimmed();
}

// The result of remove() is ignored because there may be no file yet.
void resetSettings()
{
    QFile::remove(QVideoSettingXml::settingsFilePath());
}

// Call it before building the dialog under test: loadModeShowsStored() checks values on a dialog
// it never shows, so they have to be in place once the constructor returns.
void store(const char* name, const QString& value)
{
    QVideoSettingXml::GetItemValue("DVD_Setting_Item", name, QString()); // makes the element
    QVideoSettingXml::SetItemValue("DVD_Setting_Item", name, value);
}

// Searches the whole child tree by object name and type, so T may be a base class such as QWidget
// when only geometry or state is wanted. A missing child ends the program through qFatal, because
// QVERIFY expands to a bare return and cannot be used in a function that returns a value.
template <class T> T* child(QWidget& w, const char* name)
{
    T* c = w.findChild<T*>(name);
    if (!c)
        qFatal("no %s", name);
    return c;
}

} // namespace

class TestDiscDialogs : public QObject
{
    Q_OBJECT

public:
    // Filled by openUrl() in the order of the calls, and cleared by protectedNotice() before it
    // counts.
    QList<QUrl> opened;

public slots:
    // QDesktopServices invokes this by name through the meta-object, so it must stay a slot with
    // this signature. It is a public slot because Qt Test runs the private ones as tests.
    void openUrl(const QUrl& url) { opened << url; }

private slots:
    // Qt Test calls this before each test function and, for those with data, before each row, so
    // no row sees what an earlier one stored.
    void init() { resetSettings(); }

    // The controls stand at their places however many resize and show events arrive.
    void loadModeLayout_data()
    {
        QTest::addColumn<QString>("prompt");
        // The shift of the controls against the layout with a prompt. Without one they sit 40
        // pixels higher and the window is 40 shorter: m_rbtnAllMove is expected at 109 - 40 = 69,
        // in a height of 250 - 40 = 210.
        QTest::addColumn<int>("dy");
        QTest::addColumn<QSize>("size");
        QTest::newRow("no prompt") << QString() << -40 << QSize(420, 210);
        QTest::newRow("prompt")
            << QString("Are you sure you want to load the following DVD? \nName: MOVIE") << 0
            << QSize(420, 250);
    }
    void loadModeLayout()
    {
        QFETCH(QString, prompt);
        QFETCH(int, dy);
        QFETCH(QSize, size);
        QDVDLoadSettingDlg dlg;
        dlg.setMsgContent(prompt);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // Repeating the checks catches offsets that add up. Code that moved a control by -40 from
        // its current place on each event would pass the first round at y 69 and fail the next at
        // 29.
        for (int round = 0; round < 3; ++round) {
            QCOMPARE(dlg.size(), size);
            QCOMPARE(dlg.windowTitle(), QString("DVD Load Model"));
            QCOMPARE(child<QWidget>(dlg, "m_btnClose")->pos(), QPoint(18, 13));
            QVERIFY(!child<QWidget>(dlg, "m_btnMin")->isEnabled());
            QVERIFY(!child<QWidget>(dlg, "m_btnMax")->isEnabled());
            QCOMPARE(child<QWidget>(dlg, "m_lblDVDPrompt")->isVisible(), !prompt.isEmpty());
            QCOMPARE(child<QWidget>(dlg, "m_rbtnAllMove")->pos(), QPoint(71, 109 + dy));
            QCOMPARE(child<QWidget>(dlg, "m_rbtnMainMove")->pos(), QPoint(270, 109 + dy));
            QCOMPARE(child<QWidget>(dlg, "m_chkFilter")->pos(), QPoint(78, 134 + dy));
            QCOMPARE(child<QWidget>(dlg, "m_chkFilter")->width(), 351);
            QCOMPARE(child<QWidget>(dlg, "m_teditTime")->geometry(), QRect(221, 134 + dy, 52, 21));
            QCOMPARE(child<QWidget>(dlg, "m_chkMuteFilter")->pos(), QPoint(78, 157 + dy));
            // The two buttons are measured from the bottom edge: 210 - 45 = 165 without a prompt,
            // 250 - 45 = 205 with one.
            QCOMPARE(child<QWidget>(dlg, "m_btnCancel")->geometry(),
                     QRect(317, size.height() - 45, 80, 24));
            QCOMPARE(child<QWidget>(dlg, "m_btnOK")->geometry(),
                     QRect(222, size.height() - 45, 80, 24));
            // More events from the window system move nothing.
            dlg.hide();
            dlg.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dlg));
            // Old and new size are equal, so only the handler's own side effects could move
            // anything. sendEvent() delivers at once and takes no ownership, which allows an event
            // on the stack.
            QResizeEvent again(dlg.size(), dlg.size());
            QApplication::sendEvent(&dlg, &again);
        }
        if (prompt.isEmpty())
            QCOMPARE(child<QLabel>(dlg, "m_lblDVDPrompt")->text(), QString());
        // The picture is only kept for viewing: a failed save does not fail the test. Each row has
        // its own name so that neither overwrites the other.
        saveShot(dlg, prompt.isEmpty() ? "dvd-load-mode" : "dvd-load-mode-prompt");
    }

    // What the dialog shows of the stored values; the first showing ticks the mute filter.
    void loadModeShowsStored()
    {
        {
            // This dialog is never shown, and its scope ends before the settings are reset and
            // replaced for the second one.
            QDVDLoadSettingDlg dlg;
            QVERIFY(child<QZQRadioButton>(dlg, "m_rbtnAllMove")->isChecked());
            QVERIFY(!child<QZQCheckBox>(dlg, "m_chkFilter")->isChecked());
            QVERIFY(child<QZQCheckBox>(dlg, "m_chkMuteFilter")->isChecked());
            QCOMPARE(child<QLineEdit>(dlg, "m_teditTime")->text(), QString("3"));
        }
        resetSettings();
        store("IsAllMovie", "N");
        store("IsTimeFilter", "Y");
        // The store counts a million to the second. 3900000 is 3.9 seconds, the field shows the
        // whole part, 3, and OK writes back 3 * 1000000 = 3000000.
        store("TimeLength", "3900000");
        store("IsMuteFilter", "y"); // only "Y" counts
        QDVDLoadSettingDlg dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        auto* all = child<QZQRadioButton>(dlg, "m_rbtnAllMove");
        QVERIFY(child<QZQRadioButton>(dlg, "m_rbtnMainMove")->isChecked());
        QCOMPARE(child<QLineEdit>(dlg, "m_teditTime")->text(), QString("3"));
        QVERIFY(!child<QZQCheckBox>(dlg, "m_chkMuteFilter")->isChecked());
        // Main-movie mode, stored as IsAllMovie "N", disables all the filter controls; the click
        // on the other mode below enables them again.
        for (const char* name : {"m_chkFilter", "m_chkMuteFilter", "m_teditTime"})
            QVERIFY(!child<QWidget>(dlg, name)->isEnabled());
        QTest::mouseClick(all, Qt::LeftButton);
        for (const char* name : {"m_chkFilter", "m_chkMuteFilter", "m_teditTime"})
            QVERIFY(child<QWidget>(dlg, name)->isEnabled());
        // The stored "Y" is still ticked after the box has been disabled and enabled.
        QVERIFY(child<QZQCheckBox>(dlg, "m_chkFilter")->isChecked());
        // Back to main-movie mode, so that OK is pressed while the filters are disabled and their
        // values must be written all the same.
        QTest::mouseClick(child<QZQRadioButton>(dlg, "m_rbtnMainMove"), Qt::LeftButton);
        QVERIFY(!child<QWidget>(dlg, "m_teditTime")->isEnabled());
        // Confirming untouched writes the whole seconds shown, and the disabled filters.
        QTest::mouseClick(child<QZQBaseButton>(dlg, "m_btnOK"), Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(attr("IsAllMovie"), QString("N"));
        QCOMPARE(attr("IsTimeFilter"), QString("Y"));
        QCOMPARE(attr("TimeLength"), QString("3000000"));
        // The lower-case "y" was read as unticked, so confirming replaces it with "N".
        QCOMPARE(attr("IsMuteFilter"), QString("N"));
    }

    // Typed as a user types: leading zeros go, an empty field shows 0, no more than a day.
    void seconds_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("stored");
        QTest::newRow("cleared") << ""
                                 << "0"
                                 << "0";
        QTest::newRow("007") << "007"
                             << "7"
                             << "7000000";
        QTest::newRow("50") << "50"
                            << "50"
                            << "50000000";
        QTest::newRow("single 0") << "0"
                                  << "0"
                                  << "0";
        // The largest value accepted. Its stored form, 86400 * 1000000, does not fit in 32 bits,
        // so this row also covers the width of the multiplication.
        QTest::newRow("one day") << "86400"
                                 << "86400"
                                 << "86400000000";
        // Each key is judged on its own: 8640 is accepted, the last 1 would make 86401 and is
        // refused, and the four digits before it stay.
        QTest::newRow("past a day") << "86401"
                                    << "8640"
                                    << "8640000000";
        // The fifth 9 would make 99999, above 86400, so it and each later one are refused and 9999
        // remains.
        QTest::newRow("20 digits") << "99999999999999999999"
                                   << "9999"
                                   << "9999000000";
        // The minus sign, the letter and the point are dropped one by one while the digits 1, 2
        // and 5 get through.
        QTest::newRow("letters and signs") << "-1a2.5"
                                           << "125"
                                           << "125000000";
    }
    void seconds()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, stored);
        QDVDLoadSettingDlg dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        auto* edit = child<QLineEdit>(dlg, "m_teditTime");
        edit->setFocus();
        // With everything selected, one Backspace clears the default 3 whatever its length; the
        // "cleared" row then types nothing and expects the 0 that takes its place.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, typed);
        QCOMPARE(edit->text(), shown);
        QTest::mouseClick(child<QZQBaseButton>(dlg, "m_btnOK"), Qt::LeftButton);
        QCOMPARE(attr("TimeLength"), stored);
    }

    // A pasted number longer than a day is refused whole.
    void secondsPasteRefused()
    {
        QDVDLoadSettingDlg dlg;
        auto* edit = child<QLineEdit>(dlg, "m_teditTime");
        edit->selectAll();
        // insert() replaces the selection and offers the text as one edit, unlike the key clicks
        // in seconds(), where the first digits are kept. The refused edit is undone as a whole, so
        // the default 3 comes back.
        edit->insert("99999999999999999999");
        QCOMPARE(edit->text(), QString("3"));
    }

    // Cancel, the close button and Esc reject and write nothing.
    void loadModeWaysOut_data()
    {
        // The object name of the button to click; an empty name stands for the Esc key.
        QTest::addColumn<QString>("way");
        QTest::newRow("Cancel") << "m_btnCancel";
        QTest::newRow("close") << "m_btnClose";
        QTest::newRow("Esc") << "";
    }
    void loadModeWaysOut()
    {
        QFETCH(QString, way);
        QDVDLoadSettingDlg dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // Taken once the dialog is up, because by then it has written defaults: init() removed the
        // file, yet IsAllMovie reads "Y" at the end. A copy taken earlier would differ without any
        // fault in the way out.
        const QByteArray before = [] {
            QFile f(QVideoSettingXml::settingsFilePath());
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        // Leaves the default mode first, so that a way out that saved would turn IsAllMovie into
        // "N".
        QTest::mouseClick(child<QZQRadioButton>(dlg, "m_rbtnMainMove"), Qt::LeftButton);
        QTest::mouseClick(child<QZQCheckBox>(dlg, "m_chkFilter"), Qt::LeftButton);
        if (way.isEmpty())
            QTest::keyClick(&dlg, Qt::Key_Escape);
        else
            QTest::mouseClick(child<QZQBaseButton>(dlg, way.toLatin1()), Qt::LeftButton);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QFile f(QVideoSettingXml::settingsFilePath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
        QCOMPARE(attr("IsAllMovie"), QString("Y"));
        // Empty because the attribute was never written, which shows that opening the dialog does
        // not store this one.
        QCOMPARE(attr("IsTimeFilter"), QString());
    }

    // Download opens the page each time and the notice stays; the host is the setting's,
    // https only, and the product number goes as an encoded query value.
    void protectedNotice()
    {
        // Keeps the clicks from starting a browser and records the addresses instead. Plain http
        // is caught too, so that such an address would show up in the comparison.
        QDesktopServices::setUrlHandler("https", this, "openUrl");
        QDesktopServices::setUrlHandler("http", this, "openUrl");
        opened.clear();
        QCheckedDVDDlg dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QCOMPARE(dlg.size(), QSize(480, 200));
        QCOMPARE(dlg.windowTitle(), QString("Dialog"));
        QCOMPARE(child<QWidget>(dlg, "m_btnClose")->pos(), QPoint(18, 13));
        QCOMPARE(child<QWidget>(dlg, "m_reminders")->pos(), QPoint(40, 70));
        // The double-density picture at its logical size, left of the text.
        QCOMPARE(child<QWidget>(dlg, "m_reminders")->size(),
                 QImage(QIAnyUtil::getResourcePath() + "/pic/warning.png").size() / 2);
        QVERIFY(child<QWidget>(dlg, "m_reminders")->geometry().right() < 110);
        QCOMPARE(child<QWidget>(dlg, "m_lblContent")->geometry(), QRect(110, 70, 331, 71));
        QCOMPARE(child<QWidget>(dlg, "m_btnDownload")->geometry(), QRect(282, 155, 80, 24));
        QCOMPARE(child<QWidget>(dlg, "m_btnOK")->geometry(), QRect(377, 155, 80, 24));
        saveShot(dlg, "dvd-protected-notice");
        auto* download = child<QZQBaseButton>(dlg, "m_btnDownload");
        QTest::mouseClick(download, Qt::LeftButton);
        QTest::mouseClick(download, Qt::LeftButton);
        QCOMPARE(opened.size(), 2);
        QCOMPARE(opened[0].toString(),
                 QString("https://www.quorvel.com/api/product/plugins?pid=520"));
        QVERIFY(dlg.isVisible());

        // Reading with a default first makes the element, as in store(), so that SetItemValue() in
        // the loop has something to change.
        QVideoSettingXml::GetItemValue("WEB_ITEM", "Web_host", "https://www.quorvel.com");
        // Only the host of a stored https address is used; its path, query and fragment are
        // dropped. Another scheme, or text that is no address, falls back to the default host.
        const struct {
            const char* stored;
            const char* url;
        } hosts[] = {
            {"https://mirror.example.org",
             "https://mirror.example.org/api/product/plugins?pid=520"},
            {"https://mirror.example.org/other/path?pid=1&x=2#f",
             "https://mirror.example.org/api/product/plugins?pid=520"},
            {"http://plain.example.org", "https://www.quorvel.com/api/product/plugins?pid=520"},
            {"file:///etc/passwd", "https://www.quorvel.com/api/product/plugins?pid=520"},
            {"not a url", "https://www.quorvel.com/api/product/plugins?pid=520"},
        };
        for (const auto& h : hosts) {
            QVideoSettingXml::SetItemValue("WEB_ITEM", "Web_host", h.stored);
            // downloadUrl() is static and reads the setting on each call, so no dialog has to be
            // rebuilt between the rows.
            QCOMPARE(QCheckedDVDDlg::downloadUrl().toString(), QString(h.url));
        }
        // URL handlers are process-wide and point to this object, so they are taken out again for
        // the tests that follow.
        QDesktopServices::unsetUrlHandler("https");
        QDesktopServices::unsetUrlHandler("http");
    }

    // OK, the close button and Esc all end it.
    void protectedNoticeWaysOut()
    {
        // Each way gets a fresh dialog, since the one before it is already closed. The empty
        // string again means Esc.
        for (const char* way : {"m_btnOK", "m_btnClose", ""}) {
            QCheckedDVDDlg dlg;
            dlg.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dlg));
            if (*way)
                QTest::mouseClick(child<QZQBaseButton>(dlg, way), Qt::LeftButton);
            else
                QTest::keyClick(&dlg, Qt::Key_Escape);
            QVERIFY2(!dlg.isVisible(), way);
        }
    }

    void personalUseNotice()
    {
        QDVDPluginsTipDlg dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QCOMPARE(dlg.size(), QSize(481, 163));
        QCOMPARE(dlg.windowTitle(), QString("Quorvel Video Converter"));
        QCOMPARE(child<QWidget>(dlg, "m_btnClose")->pos(), QPoint(18, 13));
        QCOMPARE(child<QWidget>(dlg, "m_lblMsg")->geometry(), QRect(60, 42, 371, 51));
        QCOMPARE(child<QWidget>(dlg, "m_chkNote")->pos(), QPoint(58, 105));
        QVERIFY(!child<QLabel>(dlg, "m_lblMsg")->text().trimmed().isEmpty());
        QVERIFY(!dlg.isNoShowThisDlg());
        saveShot(dlg, "dvd-personal-use-notice");
        QTest::mouseClick(child<QZQCheckBox>(dlg, "m_chkNote"), Qt::LeftButton);
        // The answer follows the box as soon as it is ticked, before the notice is closed.
        QVERIFY(dlg.isNoShowThisDlg());
        QTest::keyClick(&dlg, Qt::Key_Escape);
        QVERIFY(!dlg.isVisible());
    }
};

QTEST_MAIN(TestDiscDialogs)
#include "tst_disc_dialogs.moc"
