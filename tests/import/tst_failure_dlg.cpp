// The import failure list: numbered plain text, layout, and the keys that close it or not.
#include <QtTest>

#include <QGroupBox>
#include <QLabel>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>

#include "DialogTesting.h"
#include "QFailurePromptedDlg.h"
#include "QZQBaseButton.h"
#include "QZQScrollBar.h"
#include "QZQTextEdit.h"

// The tests reach the dialog's parts by object name, so renaming a widget breaks them at run time,
// not when compiling. m_teContent is a wrapper; the text, cursor and scroll bar belong to the
// editor that its textEdit() returns.
class TestFailureDlg : public QObject
{
    Q_OBJECT

    static QString shownText(QFailurePromptedDlg& dlg)
    {
        return dlg.findChild<QZQTextEdit*>("m_teContent")->textEdit()->toPlainText();
    }

private slots:
    void content_data()
    {
        // Entries are numbered from 1, with a dot and no space before the path, and each ends in a
        // newline, the last one too.
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("text");
        QTest::newRow("one") << QStringList{"/m/a b.mp4"} << "1./m/a b.mp4\n";
        QTest::newRow("two") << QStringList{"/m/x", "/m/y.mkv"} << "1./m/x\n2./m/y.mkv\n";
        // "<" and ">" are legal in file names. Taken as rich text, the tags would vanish from the
        // shown path and the img would become an image object.
        QTest::newRow("markup stays literal")
            << QStringList{"/m/<b>bold</b><img src=\"/etc/passwd\">.mp4"}
            << "1./m/<b>bold</b><img src=\"/etc/passwd\">.mp4\n";
    }
    void content()
    {
        QFETCH(QStringList, items);
        QFETCH(QString, text);
        QFailurePromptedDlg dlg;
        dlg.setContentTitle("Failed to import the following file(s).");
        dlg.setContent(items);
        QCOMPARE(shownText(dlg), text);
        QTextEdit* edit = dlg.findChild<QZQTextEdit*>("m_teContent")->textEdit();
        // toHtml() writes a literal "<" as an entity, so "<img" can turn up here only if the name
        // was parsed as markup.
        QVERIFY(!edit->toHtml().contains("<img"));
        QCOMPARE(dlg.findChild<QLabel*>("m_lblError")->text(),
                 QString("Failed to import the following file(s)."));
    }

    void layout()
    {
        QFailurePromptedDlg dlg;
        dlg.show();
        // Geometry is compared after the window is exposed, when the sizes asked for at show time
        // have been applied.
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QCOMPARE(dlg.size(), QSize(458, 274));
        QCOMPARE(dlg.windowTitle(), QString("Quorvel Video Converter"));
        QCOMPARE(dlg.findChild<QWidget*>("m_btnClose")->pos(), QPoint(18, 13));
        QVERIFY(!dlg.findChild<QWidget*>("m_btnMin")->isEnabled());
        QVERIFY(!dlg.findChild<QWidget*>("m_btnMax")->isEnabled());
        QCOMPARE(dlg.findChild<QWidget*>("m_reminders")->pos(), QPoint(33, 43));
        // right() is left + width - 1, so an icon starting at x = 33 may be at most 52 wide: 33 +
        // 52 - 1 = 84.
        QVERIFY(dlg.findChild<QWidget*>("m_reminders")->geometry().right() <
                85); // left of the title
        QCOMPARE(dlg.findChild<QWidget*>("m_lblError")->geometry(), QRect(85, 43, 291, 16));
        QCOMPARE(dlg.findChild<QWidget*>("m_groupBox")->geometry(), QRect(85, 63, 338, 134));
        // Positions are relative to the parent widget. 334 x 130 at (2, 2) leaves a 2 pixel rim
        // inside the 338 x 134 box.
        QCOMPARE(dlg.findChild<QWidget*>("m_teContent")->geometry(), QRect(2, 2, 334, 130));
        QCOMPARE(dlg.findChild<QWidget*>("m_btnOk")->geometry(), QRect(355, 229, 80, 24));
    }

    // A list longer than the box scrolls with the skinned bar, which the editor owns.
    void longListScrolls()
    {
        QFailurePromptedDlg dlg;
        dlg.setContentTitle("Failed to import the following file(s).");
        // arg() fills both %1 markers with the same number, giving "folder 0/clip 0.mp4" up to 39.
        QStringList items;
        for (int i = 0; i < 40; ++i)
            items << QString("/media/clips/folder %1/clip %1.mp4").arg(i);
        dlg.setContent(items);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QTextEdit* edit = dlg.findChild<QZQTextEdit*>("m_teContent")->textEdit();
        QScrollBar* bar = edit->verticalScrollBar();
        QVERIFY(qobject_cast<QZQScrollBar*>(bar));
        QVERIFY(bar->isVisible());
        QVERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum());
        // The cursor at (5, 5) falls in the topmost visible line. After scrolling to the end that
        // must not be the first entry; "11./" or "21./" would not match this prefix.
        QVERIFY(!edit->cursorForPosition(QPoint(5, 5)).block().text().startsWith("1./"));
        saveShot(dlg, "import-failure-list");
    }

    // Esc and Ctrl+Shift+W leave it open; Ctrl+W, OK and the close button close it.
    void keys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("open");
        QTest::newRow("Esc") << int(Qt::Key_Escape) << int(Qt::NoModifier) << true;
        QTest::newRow("Ctrl+Shift+W")
            << int(Qt::Key_W) << int(Qt::ControlModifier | Qt::ShiftModifier) << true;
        QTest::newRow("Ctrl+W") << int(Qt::Key_W) << int(Qt::ControlModifier) << false;
    }
    void keys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, open);
        QFailurePromptedDlg dlg;
        dlg.setContent(QStringList{"/m/a"});
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // The key goes to the inner editor, not the dialog, so the case also covers an editor that
        // might swallow it first.
        QTest::keyClick(dlg.findChild<QZQTextEdit*>("m_teContent")->textEdit(), Qt::Key(key),
                        Qt::KeyboardModifiers(modifiers));
        QCOMPARE(dlg.isVisible(), open);
        // Rejected is 0, which is also the result of a dialog not yet finished, so this holds in
        // all three rows; visibility is what tells open from closed.
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
    }

    void buttons()
    {
        for (const char* name : {"m_btnOk", "m_btnClose"}) {
            // A new dialog for each button, since the result and the hidden state of the first
            // would carry over to the second.
            QFailurePromptedDlg dlg;
            dlg.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dlg));
            QTest::mouseClick(dlg.findChild<QZQBaseButton*>(name), Qt::LeftButton);
            QVERIFY(!dlg.isVisible());
            // Wrapping the name in QByteArray compares the characters; two plain const char
            // pointers would compare addresses.
            QCOMPARE(dlg.result(), QByteArray(name) == "m_btnOk" ? int(QDialog::Accepted)
                                                                 : int(QDialog::Rejected));
        }
    }
};

QTEST_MAIN(TestFailureDlg)
#include "tst_failure_dlg.moc"
