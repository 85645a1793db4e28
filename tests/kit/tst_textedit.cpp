/*
 * Checks the text editing widget through the signals, geometry and text layout it produces. Most
 * tests drive the wrapper widget and reach the editor inside it through textEdit() or
 * baseTextEdit(), and one uses the inner editor class on its own. Text and focus changes go into
 * the inner editor and are observed with signal spies, while size and margins are set on the
 * wrapper and read back from the editor's geometry. Tests of focus and line layout first wait for
 * a real window, as both depend on it.
 */
#include "KitTestImages.h"
#include "QBaseImageDraw.h"
#include "QZQBaseTextEdit.h"
#include "QZQTextEdit.h"

#include <QAbstractTextDocumentLayout>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>

class TestTextEdit : public QObject
{
    Q_OBJECT
private slots:
    // The spy sits on the wrapper while the text goes into the inner editor, so each emission has
    // to be relayed, with the whole text as its first argument.
    void textChangedCarriesWholeText()
    {
        QZQTextEdit w;
        QSignalSpy spy(&w, &QZQTextEdit::textChanged);
        w.textEdit()->setPlainText("first line\nsecond");
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.last().at(0).toString(), QString("first line\nsecond"));
        w.textEdit()->setText("by program");
        QCOMPARE(spy.last().at(0).toString(), QString("by program"));
        // Setting the text leaves the cursor at the start, so without this move the typed
        // characters would land in front of "by program".
        w.textEdit()->moveCursor(QTextCursor::End);
        QTest::keyClicks(w.textEdit(), "!?");
        QCOMPARE(spy.last().at(0).toString(), QString("by program!?"));
    }

    void focusAnnouncesStartAndEnd()
    {
        QWidget top;
        auto* w = new QZQTextEdit(&top);
        auto* other = new QLineEdit(&top);
        other->move(0, 100);
        top.show();
        QApplication::setActiveWindow(&top);
        QVERIFY(QTest::qWaitForWindowActive(&top));
        other->setFocus();
        QTRY_VERIFY(other->hasFocus());
        // The spies are attached only once the line edit holds the focus, so focus changes from
        // showing the window are not counted.
        QSignalSpy start(w->baseTextEdit(), &QZQBaseTextEdit::emitStartEditing);
        QSignalSpy end(w->baseTextEdit(), &QZQBaseTextEdit::editingFinished);
        w->textEdit()->setFocus();
        QTRY_COMPARE(start.count(), 1);
        QCOMPARE(end.count(), 0);
        other->setFocus(); // unchanged text still ends the editing
        QTRY_COMPARE(end.count(), 1);
        QCOMPARE(start.count(), 1);
    }

    // The inner editor follows size and margins at once, without waiting for a paint.
    void editorFollowsMarginsAndSize()
    {
        QZQTextEdit w;
        w.show();
        w.resize(300, 60);
        w.setEditMargins(3, 0, 0, 0);
        // The left margin of 3 comes off the width: 300 - 3 = 297.
        QCOMPARE(w.textEdit()->geometry(), QRect(3, 0, 297, 60));
        w.resize(200, 40);
        QCOMPARE(w.textEdit()->geometry(), QRect(3, 0, 197, 40));
        w.setEditMargins(QMargins(4, 5, 6, 7));
        // Margins come off both sides: 200 - 4 - 6 = 190 wide and 40 - 5 - 7 = 28 high.
        QCOMPARE(w.textEdit()->geometry(), QRect(4, 5, 190, 28));
        QCOMPARE(w.editMargins(), QMargins(4, 5, 6, 7));
    }

    // A missing image must leave the editor's own look alone. Only an image that loads switches to
    // custom drawing, and then the editor drops its background and border so that the skin shows
    // through.
    void skinMakesEditorTransparent()
    {
        QZQTextEdit plain;
        plain.setBackgroundImage(KitTestImages::missing());
        QVERIFY(!plain.isCustomDraw());
        QVERIFY(plain.textEdit()->styleSheet().isEmpty());

        QZQTextEdit skinned;
        skinned.setBackgroundImage(KitTestImages::face("edit.png", 20, 20));
        QVERIFY(skinned.isCustomDraw());
        QCOMPARE(skinned.textEdit()->styleSheet(),
                 QString("QTextEdit {background-color:transparent;border:none}"));
    }

    // Paragraphs and wrapped lines stand a multi-line pitch apart (the bundled Tahoma's own
    // spacing is too tight), for text set, typed or undone; setting text marks nothing as
    // changed and leaves nothing to undo.
    void linesKeepTheirLeading()
    {
        QZQBaseTextEdit edit;
        QFont font(QStringLiteral("Tahoma"));
        font.setPixelSize(12);
        edit.setFont(font);
        edit.resize(300, 200);
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        // The expected pitch comes from the same font as the editor's, and the lower bound of 15
        // for 12 pixel text keeps the later comparisons from passing on a tiny value.
        const int pitch = QBaseImageDraw::multiLineSpacing(font);
        QVERIFY(pitch >= 15);
        edit.setPlainText(QStringLiteral("gjpq one\ngjpq two\ngjpq three"));
        QTextDocument* doc = edit.document();
        QVERIFY(!doc->isModified());
        QVERIFY(!doc->isUndoAvailable());
        // Looks the block up by number on each call, so it stays valid after paragraphs are added
        // or undone.
        auto top = [doc](int block) {
            doc->documentLayout()->documentSize(); // lays the whole text out
            return doc->documentLayout()->blockBoundingRect(doc->findBlockByNumber(block)).top();
        };
        QCOMPARE(doc->blockCount(), 3);
        QVERIFY2(top(1) - top(0) >= pitch, qPrintable(QString::number(top(1) - top(0))));
        QVERIFY(top(2) - top(1) >= pitch);

        // Typing at the end makes the new paragraph block 3, which has to take over the pitch
        // without the text being set again.
        edit.moveCursor(QTextCursor::End);
        QTest::keyClick(&edit, Qt::Key_Return);
        QTest::keyClicks(&edit, QStringLiteral("gjpq four"));
        QCOMPARE(doc->blockCount(), 4);
        QVERIFY(top(3) - top(2) >= pitch);
        // How many undo steps the typing made is not fixed, so this runs until none is left. The
        // text as first set must remain, since setting it left no step of its own.
        while (doc->isUndoAvailable())
            doc->undo();
        QCOMPARE(edit.toPlainText(), QStringLiteral("gjpq one\ngjpq two\ngjpq three"));
        QVERIFY(top(2) - top(1) >= pitch);
    }

    // Without an inner editor the widget still paints, lays out and relays safely;
    // a replacement editor is wired like the first one.
    void replacingAndRemovingTheEditor()
    {
        QZQTextEdit w;
        w.resize(120, 50);
        w.setBackgroundImage(KitTestImages::face("edit.png", 20, 20));
        QSignalSpy spy(&w, &QZQTextEdit::textChanged);
        w.setBaseTextEdit(nullptr);
        QVERIFY(!w.textEdit());
        // Margins and size set while there is no editor are kept and applied to the next one: 130
        // - 2 - 2 = 126 wide and 50 - 2 - 2 = 46 high.
        w.setEditMargins(2, 2, 2, 2);
        w.resize(130, 50);
        w.show();
        w.repaint();
        QCOMPARE(w.grab().size(), QSize(130, 50));

        auto* next = new QZQBaseTextEdit(&w);
        w.setBaseTextEdit(next);
        QCOMPARE(w.textEdit(), static_cast<QTextEdit*>(next));
        QCOMPARE(next->geometry(), QRect(2, 2, 126, 46));
        QVERIFY(!next->acceptDrops());
        next->setPlainText("again");
        // Exactly one emission shows that neither removing nor replacing the editor announced a
        // text, and that the new editor is connected once.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.last().at(0).toString(), QString("again"));
    }
};

QTEST_MAIN(TestTextEdit)
#include "tst_textedit.moc"
