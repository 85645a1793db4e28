// The About box and the message dialog with a link, as real windows: their links open the
// set pages whatever target the link carries, their layout rules, their results.

#include "AppTestUtil.h"
#include "QAboutDlg.h"
#include "QConverterOperate.h"
#include "QImageButton.h"
#include "QMessageCommonDlg.h"
#include "QTextImageButton.h"
#include "SettingKey.h"
#include "WebAddresses.h"

#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

namespace
{
// The pages expected when no host is stored or the stored one is refused. Most rows of
// webHost_data and the link tests compare against this pair.
const QUrl kDefaultHome("https://www.quorvel.com/");
const QUrl kDefaultDownload("https://www.quorvel.com/download.html");

// A click on the first characters of a label's link (the link starts after one blank).
void clickLink(QLabel* label)
{
    // The middle height comes from the label's current geometry, so the dialog must be shown and
    // laid out before a click is aimed this way.
    QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, QPoint(12, label->height() / 2));
}

// Brings a dialog to the state the geometry checks and real clicks need: exposed on the screen,
// then painted once more. repaint() paints before it returns, so callers can read positions
// straight after.
template <class Dlg> void showAndPaint(Dlg& dlg)
{
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    dlg.repaint();
}
} // namespace

// A slot ending in _data fills the rows for the test of the same name. Dialogs are local to each
// test; what the tests share is the stored settings and the program's language, which init()
// resets.
class TestDialogs : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this before each test and each data row. Without it a host stored by webHost or
    // a language set by aboutRightsNoticeFont would carry over into the rows and tests that
    // follow.
    void init()
    {
        clearSettings();
        QConverterOperate::setLanguageType("English");
    }

    void webHost_data();
    void webHost();
    void aboutLinkOpensHome_data();
    void aboutLinkOpensHome();
    void aboutRealClickOnLink();
    void aboutLayoutAndFrame();
    void aboutRightsNoticeFont_data();
    void aboutRightsNoticeFont();
    void aboutCloseButton();
    void linkDialogLinkOpensDownload_data();
    void linkDialogLinkOpensDownload();
    void linkDialogMessageAndPlacement();
    void linkDialogResults();
};

// Only scheme, host and port of the stored host are used, and only an https host.
void TestDialogs::webHost_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QUrl>("home");
    QTest::addColumn<QUrl>("download");
    // A null string, not an empty one: webHost() takes null as the sign to store nothing at all.
    QTest::newRow("not stored") << QString() << kDefaultHome << kDefaultDownload;
    // The port stays while path, query and fragment go, and the download page is put on the same
    // host and port.
    QTest::newRow("other https host, path dropped")
        << "https://mirror.example.org:8443/x/y?q=1#f" << QUrl("https://mirror.example.org:8443/")
        << QUrl("https://mirror.example.org:8443/download.html");
    // The host equals the default one, so the scheme alone decides here, and the result is the
    // https page.
    QTest::newRow("plain http") << "http://www.quorvel.com" << kDefaultHome << kDefaultDownload;
    QTest::newRow("local file") << "file:///etc/passwd" << kDefaultHome << kDefaultDownload;
    QTest::newRow("script") << "javascript:alert(1)" << kDefaultHome << kDefaultDownload;
    QTest::newRow("no host") << "https://" << kDefaultHome << kDefaultDownload;
    // The value is refused whole, not cut down to its host as in the row with a path: the expected
    // pages are the defaults, not ones on a.example.
    QTest::newRow("markup") << "https://a.example/\"><b>x</b>" << kDefaultHome << kDefaultDownload;
}

void TestDialogs::webHost()
{
    QFETCH(QString, stored);
    QFETCH(QUrl, home);
    QFETCH(QUrl, download);
    if (!stored.isNull())
        storeSetting(SettingKeys::WebHost, stored);
    QCOMPARE(WebAddresses::homePage(), home);
    QCOMPARE(WebAddresses::downloadPage(), download);
    // The label text shows the page and links it, escaped.
    const QString text = WebAddresses::linkText(home, "#D6D6D6");
    // The closing quote is part of the text looked for, so the address must fill the attribute
    // exactly, with nothing after it.
    QVERIFY(text.contains(QString("href=\"%1\"").arg(home.toString())));
    QVERIFY(text.contains("color: #D6D6D6;"));
}

void TestDialogs::aboutLinkOpensHome_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("its own") << kDefaultHome.toString();
    QTest::newRow("local file") << "file:///etc/passwd";
    QTest::newRow("program") << "/usr/bin/xterm";
    QTest::newRow("empty") << "";
}

// Whatever target the link reports, the home page opens.
void TestDialogs::aboutLinkOpensHome()
{
    QFETCH(QString, target);
    WebPageCatcher web;
    QAboutDlg dlg;
    // Emitting the signal directly lets a row report a target that the label's own text does not
    // carry. The one-element list below also fails if a second page opens.
    emit dlg.m_labHome->linkActivated(target);
    QCOMPARE(web.page.opened, QList<QUrl>{kDefaultHome});
}

void TestDialogs::aboutRealClickOnLink()
{
    // Stored before the dialog is built, and without the final slash that the shown and opened
    // address must have.
    storeSetting(SettingKeys::WebHost, "https://mirror.example.org");
    WebPageCatcher web;
    QAboutDlg dlg;
    showAndPaint(dlg);
    QVERIFY(dlg.m_labHome->text().contains("https://mirror.example.org/"));
    clickLink(dlg.m_labHome);
    QCOMPARE(web.page.opened, QList<QUrl>{QUrl("https://mirror.example.org/")});
    QVERIFY(dlg.isVisible());
}

void TestDialogs::aboutLayoutAndFrame()
{
    QAboutDlg dlg;
    showAndPaint(dlg);
    QCOMPARE(dlg.size(), QSize(400, 250));
    // Equal minimum and maximum sizes mean that the user cannot resize the box.
    QCOMPARE(dlg.minimumSize(), dlg.maximumSize());
    QCOMPARE(dlg.m_labProject->text(), QString("Quorvel Video Converter"));
    QCOMPARE(dlg.m_labVersion->text(), QString("Version 2.1.0"));
    QCOMPARE(dlg.m_labVisit->text(), QString("Visit:"));
    QVERIFY(dlg.m_labProjectVersion->text().isEmpty());
    QVERIFY(!dlg.m_labCopyright->text().isEmpty());
    QCOMPARE(dlg.m_labProject->font().family(), QString("helvetica neue"));
    // Pixel sizes, whatever the screen's dpi: the name stays above the "Version" line.
    QCOMPARE(dlg.m_labProject->font().pixelSize(), 15);
    QCOMPARE(dlg.m_labHome->font().pixelSize(), 13);
    QCOMPARE(dlg.m_labProjectVersion->font().pixelSize(), 9);
    QVERIFY(dlg.m_labProject->geometry().bottom() < dlg.m_labVersion->y());
    // The inactive group holds the colours used while another window is active.
    QCOMPARE(dlg.m_labProject->palette().color(QPalette::Inactive, QPalette::WindowText),
             QColor(214, 214, 214));

    QCOMPARE(dlg.m_labProject->pos(), QPoint(120, 82));
    // The x follows the width of the name: 125 is the name's left edge, 120, plus a gap of 5.
    QCOMPARE(dlg.m_labProjectVersion->pos(), QPoint(dlg.m_labProject->width() + 125, 80));
    QCOMPARE(dlg.m_labVersion->geometry(), QRect(120, 102, 300, 20));
    QCOMPARE(dlg.m_labVisit->pos(), QPoint(50, 152));
    // right() is x + width - 1, so the link starts four free pixels after "Visit:". With a label
    // 40 wide at 50, right() is 89 and the link is at 94.
    QCOMPARE(dlg.m_labHome->pos(), QPoint(dlg.m_labVisit->geometry().right() + 5, 150));
    // The whole address shows, inside the box.
    QVERIFY(dlg.m_labHome->width() >= dlg.m_labHome->sizeHint().width());
    QVERIFY(dlg.m_labHome->geometry().right() < dlg.width());
    QCOMPARE(dlg.m_labCopyright->pos(), QPoint(50, 182));

    // A longer translation of "Visit:" moves the link with it.
    const int before = dlg.m_labHome->x();
    dlg.m_labVisit->setText("Besuchen Sie uns unter:");
    // The link follows the label's right edge and not its text, so the label has to take its new
    // width before the repaint.
    dlg.m_labVisit->adjustSize();
    dlg.repaint();
    QVERIFY(dlg.m_labHome->x() > before);
    QCOMPARE(dlg.m_labHome->x(), dlg.m_labVisit->geometry().right() + 5);

    // Title-bar buttons: close works, minimise and maximise shown but disabled.
    QVERIFY(dlg.closeButton() && dlg.closeButton()->isVisible());
    QCOMPARE(dlg.closeButton()->pos(), QPoint(16, 13));
    for (QImageButton* b : {dlg.minButton(), dlg.maxButton()}) {
        QVERIFY(b && b->isVisible());
        QVERIFY(!b->isEnabled());
    }
    QTest::mouseClick(dlg.maxButton(), Qt::LeftButton);
    QCOMPARE(dlg.size(), QSize(400, 250));
}

void TestDialogs::aboutRightsNoticeFont_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pixelSize");
    QTest::newRow("French") << "French"
                            << "helvetica neue" << 11;
    // QFont reports a pixel size of -1 when its size is set in points, so these rows also tell
    // that no pixel size was given.
    QTest::newRow("English") << "English"
                             << "Tahoma" << -1;
    QTest::newRow("German") << "German"
                            << "Tahoma" << -1;
}

void TestDialogs::aboutRightsNoticeFont()
{
    QFETCH(QString, language);
    QFETCH(QString, family);
    QFETCH(int, pixelSize);
    // Set before the dialog is built, and the dialog is never shown: the font has to be in place
    // once the constructor is done.
    QConverterOperate::setLanguageType(language);
    QAboutDlg dlg;
    QCOMPARE(dlg.m_labCopyright->font().family(), family);
    QCOMPARE(dlg.m_labCopyright->font().pixelSize(), pixelSize);
}

void TestDialogs::aboutCloseButton()
{
    QAboutDlg dlg;
    // Arranged before exec(), which does not return until the dialog is closed. The 0 expected
    // from it is QDialog::Rejected.
    whenModal<QAboutDlg>([](QAboutDlg* d) { QTest::mouseClick(d->closeButton(), Qt::LeftButton); });
    QCOMPARE(dlg.exec(), 0);
    QVERIFY(!dlg.isVisible());
}

void TestDialogs::linkDialogLinkOpensDownload_data()
{
    // Both dialogs' links are held against the same reported targets.
    aboutLinkOpensHome_data();
}

void TestDialogs::linkDialogLinkOpensDownload()
{
    QFETCH(QString, target);
    WebPageCatcher web;
    QMessageCommonDlg dlg;
    emit dlg.m_labLink->linkActivated(target);
    QCOMPARE(web.page.opened, QList<QUrl>{kDefaultDownload});

    // And a real click on the shown link.
    web.page.opened.clear();
    showAndPaint(dlg);
    clickLink(dlg.m_labLink);
    QCOMPARE(web.page.opened, QList<QUrl>{kDefaultDownload});
}

void TestDialogs::linkDialogMessageAndPlacement()
{
    QMessageCommonDlg dlg;
    showAndPaint(dlg);
    QCOMPARE(dlg.size(), QSize(380, 170));
    QCOMPARE(dlg.minimumSize(), dlg.maximumSize());
    // Qt Designer's default label text, which stays until setMsgText() is called.
    QCOMPARE(dlg.m_labMsg->text(), QString("TextLabel"));
    QCOMPARE(dlg.m_labMsg->font().family(), QString("helvetica neue"));
    QCOMPARE(dlg.m_labMsg->font().pixelSize(), 13);
    QCOMPARE(dlg.m_btnOk->getBtnText(), QString("OK"));
    for (QImageButton* b : {dlg.minButton(), dlg.maxButton()}) {
        QVERIFY(b && b->isVisible());
        QVERIFY(!b->isEnabled());
    }
    dlg.hide();

    // One dialog shows both texts in turn, hidden in between, so the placement must be worked out
    // anew for each showing and not kept from the first.
    for (const QString& text : {QString("A new version is ready."),
                                QString("This message is much wider than the dialog that shows it, "
                                        "so it is cut at both edges.")}) {
        dlg.setMsgText(text);
        QCOMPARE(dlg.m_labMsg->text(), text);
        QCOMPARE(dlg.m_labMsg->size(), dlg.m_labMsg->sizeHint());
        showAndPaint(dlg);
        const QRect msg = dlg.m_labMsg->geometry();
        // Centred: a message 200 wide starts at 90, one 500 wide at -60, which cuts it at both
        // edges.
        QCOMPARE(msg.x(), (380 - msg.width()) / 2);
        // A message 16 high gives (170 - 16 - 88) / 2 + 22 = 55.
        QCOMPARE(msg.y(), (170 - msg.height() - 88) / 2 + 22);
        // The link shares the message's left edge, even when that lies outside the dialog. For a
        // message at y 55 and 16 high, bottom() is 70 and the link is at 75.
        QCOMPARE(dlg.m_labLink->pos(), QPoint(msg.x(), msg.bottom() + 5));
        // The -1 is there because right() and bottom() name the last pixel inside: 351 leaves 28
        // free columns, and 149 below leaves 20 free rows.
        QCOMPARE(dlg.m_btnOk->geometry().right(), 380 - 28 - 1);
        QCOMPARE(dlg.m_btnOk->geometry().bottom(), 170 - 20 - 1);
        if (msg.width() > 380)
            QVERIFY(msg.x() < 0);
        dlg.hide();
    }
}

void TestDialogs::linkDialogResults()
{
    struct Case {
        const char* name;
        bool byOk;
        int result;
    };
    // The results are QDialog's Accepted (1) and Rejected (0). Each way of closing gets a new
    // dialog, so no earlier result can be left in it.
    for (const Case& c : {Case{"OK", true, 1}, Case{"close button", false, 0}}) {
        QMessageCommonDlg dlg;
        dlg.setMsgText("Done.");
        const bool byOk = c.byOk;
        whenModal<QMessageCommonDlg>([byOk](QMessageCommonDlg* d) {
            if (byOk)
                QTest::mouseClick(d->m_btnOk, Qt::LeftButton);
            else
                QTest::mouseClick(d->closeButton(), Qt::LeftButton);
        });
        // The case's name is the failure message, since both cases run in one test without data
        // rows.
        QVERIFY2(dlg.exec() == c.result, c.name);
    }
}

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
