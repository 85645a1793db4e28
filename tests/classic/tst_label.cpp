/*
 * Drives a RetractLabel directly and checks how a name is shortened to the label's size and how an
 * edit becomes a new name. The label keeps the full name, read with getName(), apart from the
 * displayed text(), and the tests compare the two. An edit runs in a fixed order: size and name
 * first, then setCanEditText(true), then a text put into editor(), then a confirming key or event.
 * A spy on emitChangeName counts how often a confirmation is reported.
 */
#include <RetractLabel.h>

#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

// The editable elided label: shortening, and renaming in place.
class TestLabel : public QObject
{
    Q_OBJECT
private slots:
    void elision_data();
    void elision();
    void tooLowIgnoresDisplay();
    void characterCheck();
    void rename_data();
    void rename();
    void deactivationConfirms();
};

// Measuring font for the elision checks. It has to match the font the label measures with, or the
// expected line breaks and text width would differ from the label's.
static QFont labelFont()
{
    QFont font;
    font.setFamily("Tahoma");
    font.setPixelSize(13);
    return font;
}

void TestLabel::elision_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("whole");
    QTest::newRow("fits") << 400 << "clip.mp4" << true;
    QTest::newRow("too long") << 80 << "a rather long name of a converted clip.mp4" << false;
    QTest::newRow("narrower than the dots") << 3 << "clip.mp4" << false;
}

void TestLabel::elision()
{
    QFETCH(int, width);
    QFETCH(QString, name);
    QFETCH(bool, whole);
    RetractLabel label;
    // One text line plus 2 pixels: a text that wraps to a second line is too high, so fitting
    // means staying on one line.
    label.resize(width, QFontMetrics(labelFont()).height() + 2);
    label.setText(name);
    QCOMPARE(label.getName(), name);
    if (whole) {
        QCOMPARE(label.text(), name);
        QVERIFY(label.toolTip().isEmpty());
        return;
    }
    QCOMPARE(label.toolTip(), name);
    QVERIFY(label.text().endsWith("..."));
    const QString kept = label.text().chopped(3);
    QVERIFY(name.startsWith(kept));
    // The longest start that fits: one more character would need another line.
    const QFontMetrics metrics(labelFont());
    const auto lines = [&](const QString& s) {
        return metrics.boundingRect(QRect(0, 0, width, 0), Qt::TextWrapAnywhere, s).height();
    };
    // When nothing of the name is kept the label shows bare dots, which may themselves wrap at
    // width 3, so this bound is skipped.
    if (!kept.isEmpty())
        QVERIFY(lines(label.text()) <= label.height());
    // With a single character missing, the next longer candidate would be the whole name, which
    // needs no dots.
    if (kept.size() + 1 < name.size())
        QVERIFY(lines(name.left(kept.size() + 1) + "...") > label.height());
    QCOMPARE(
        label.getTextWidth(),
        metrics.boundingRect(QRect(0, 0, width, 0), Qt::TextWrapAnywhere, label.text()).width());
}

void TestLabel::tooLowIgnoresDisplay()
{
    RetractLabel label;
    label.resize(200, 4);
    label.setText("new.mp4");
    QVERIFY(label.text().isEmpty());
    QCOMPARE(label.getName(), QString("new.mp4"));
}

void TestLabel::characterCheck()
{
    RetractLabel label;
    label.resize(200, 24);
    label.setText("clip.mp4");
    label.setCanEditText(true);
    QLineEdit* editor = label.editor();
    QVERIFY(editor);
    QCOMPARE(editor->text(), QString("clip"));
    QCOMPARE(editor->selectedText(), QString("clip"));
    QCOMPARE(editor->geometry(), QRect(0, 0, label.getTextWidth() + 2, 24));
    // A rejected character puts the editor back to its previous text. Setting "good" before each
    // case makes that text known.
    const QStringList rejected{"a/b", "a:b", "a*b", "a\"b", "a<b", "a>b", "a|b", "a?b", "a\\b"};
    for (const QString& text : rejected) {
        editor->setText("good");
        editor->setText(text);
        QCOMPARE(editor->text(), QString("good"));
    }
    editor->setText("also good");
    QCOMPARE(editor->text(), QString("also good"));
}

// What a confirmed edit makes of the name, and how often it says so.
void TestLabel::rename_data()
{
    QTest::addColumn<bool>("ignoreExtension");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("edited");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("emitted");
    QTest::newRow("new name") << true << "clip.mp4"
                              << "new"
                              << "clip"
                              << "new.mp4" << 1;
    // An empty edited value makes rename() leave the editor as it opened. With the extension
    // ignored, confirming the same name is not reported; in whole-name mode, the last row, it is
    // reported once all the same.
    QTest::newRow("unchanged") << true << "clip.mp4"
                               << ""
                               << "clip"
                               << "clip.mp4" << 0;
    QTest::newRow("no dot") << true << "clip"
                            << "other"
                            << "clip"
                            << "other" << 1;
    // The name is split at the last dot: the editor shows "a.b", and "c" gets ".mkv" back.
    QTest::newRow("last dot") << true << "a.b.mkv"
                              << "c"
                              << "a.b"
                              << "c.mkv" << 1;
    QTest::newRow("whole name") << false << "clip.mp4"
                                << "new.mkv"
                                << "clip.mp4"
                                << "new.mkv" << 1;
    QTest::newRow("whole, unchanged") << false << "clip.mp4"
                                      << ""
                                      << "clip.mp4"
                                      << "clip.mp4" << 1;
}

void TestLabel::rename()
{
    QFETCH(bool, ignoreExtension);
    QFETCH(QString, name);
    QFETCH(QString, edited);
    QFETCH(QString, shown);
    QFETCH(QString, result);
    QFETCH(int, emitted);
    QWidget window;
    auto* label = new RetractLabel(&window);
    label->resize(300, 24);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The mode comes before the edit opens, since it decides what the editor is filled with.
    label->setIgnoreExten(ignoreExtension);
    label->setText(name);
    QSignalSpy changed(label, &RetractLabel::emitChangeName);
    label->setCanEditText(true);
    QCOMPARE(label->editor()->text(), shown);
    if (!edited.isEmpty())
        label->editor()->setText(edited);
    // Return ends the edit through several signals; it counts once.
    QTest::keyClick(label->editor(), Qt::Key_Return);
    QVERIFY(label->editor()->isHidden());
    QCOMPARE(label->getName(), result);
    QCOMPARE(changed.count(), emitted);
    // The label does not redisplay the new name itself.
    QCOMPARE(label->text(), name);
}

void TestLabel::deactivationConfirms()
{
    RetractLabel label;
    label.resize(300, 24);
    label.setText("clip.mp4");
    QSignalSpy changed(&label, &RetractLabel::emitChangeName);
    // With no edit open the event must pass without a reported change, so the final count of 1
    // covers both events. The second event confirms "other" and the extension is put back.
    QEvent unused(QEvent::WindowDeactivate);
    QVERIFY(QCoreApplication::sendEvent(&label, &unused));
    label.setCanEditText(true);
    label.editor()->setText("other");
    QEvent deactivate(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(&label, &deactivate);
    QVERIFY(label.editor()->isHidden());
    QCOMPARE(label.getName(), QString("other.mp4"));
    QCOMPARE(changed.count(), 1);
}

QTEST_MAIN(TestLabel)
#include "tst_label.moc"
