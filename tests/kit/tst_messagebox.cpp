/*
 * Tests the message box from its options to the finished window: sizes, text wrapping, button and
 * icon layout, result codes and placement. The order of the slots matters. initTestCase writes the
 * pictures, the defaults are checked before anything is configured, and productOptions then
 * configures the product and leaves testOptions installed as the callback for the boxes of the
 * later tests. Tests of the modal call go through runBox, which queues an action for the open box
 * and returns the code the box closed with.
 */
#include "KitTestImages.h"
#include "MessageBoxOptionCallback.h"
#include "QBaseImageDraw.h"
#include "QZQBaseButton.h"
#include "QZQMessageBox.h"
#include "TestMedia.h"

#include <QInitProject.h>
#include <QProjectConfig.h>

#include <QMessageBox>
#include <QScreen>
#include <QtTest>

using namespace KitTestImages;

// testOptions receives nothing but the option, so the picture directory reaches it through this
// variable. initTestCase fills it before the callback is installed.
static QString s_pictures;

// The product's options with the pictures of this test.
static void testOptions(QZQMessageBoxOption* option)
{
    // The product's callback runs first so that its values stand and only the picture path is
    // replaced. In the other order it could overwrite the path.
    MessageBoxOptionCallback(option);
    option->m_picturePath = s_pictures;
}

static QZQMessageBox* activeBox()
{
    // Gives null while no modal window is open, and also when the modal window is of another type,
    // so callers poll for it.
    return qobject_cast<QZQMessageBox*>(QApplication::activeModalWidget());
}

// Returns the first button with exactly this text, or null. The search covers nested children as
// well.
static QZQBaseButton* buttonWithText(QWidget* box, const QString& text)
{
    for (QZQBaseButton* b : box->findChildren<QZQBaseButton*>())
        if (b->text() == text)
            return b;
    return nullptr;
}

// Runs `act` on the box once it is shown and returns ShowMessage's result.
static int runBox(QWidget* parent, int style, const std::function<void(QZQMessageBox*)>& act,
                  const QString& message = QStringLiteral("Invalid path"), int icon = 0)
{
    // ShowMessage blocks, so the action is queued beforehand and runs inside the box's own event
    // loop. It must end by closing the box, otherwise ShowMessage does not return.
    QTimer::singleShot(0, [act] {
        QTRY_VERIFY(activeBox() != nullptr);
        act(activeBox());
    });
    return QZQMessageBox::ShowMessage(parent, message, QString(), QZQMessageBox::Icon(icon),
                                      QZQMessageBox::ButtonStyle(style));
}

class TestMessageBox : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void defaultsBeforeProductConfiguration();
    void productOptions();
    void minimumSizeHolds();
    void wrapping_data();
    void wrapping();
    void keepsLineBreaks();
    void resultCodes_data();
    void resultCodes();
    void noButtonsStyle();
    void buttonLayout();
    void iconColumn();
    void placementAndStayOnTop();
};

void TestMessageBox::initTestCase()
{
    s_pictures = TestMedia::scratchDir(QStringLiteral("pic"));
    // The pictures have twice the size they take on screen: the 48-pixel button frame gives
    // buttons 24 high, the 24-pixel close frame a 12 x 12 button and the 96-pixel warning a
    // 48-pixel icon. buttonLayout and iconColumn depend on these sizes. No picture is written for
    // the Error icon, which iconColumn uses as its missing one.
    save(filled(320, 320, QColor(44, 36, 64)), s_pictures + "/bg_msg.png");
    save(sprite(160, 48, {Qt::gray, Qt::lightGray, Qt::darkGray, Qt::black}),
         s_pictures + "/btn_common.png");
    save(sprite(24, 24, {Qt::red, Qt::red, Qt::red, Qt::red}), s_pictures + "/btn_close.png");
    save(filled(96, 96, Qt::yellow), s_pictures + "/warning.png");
}

void TestMessageBox::defaultsBeforeProductConfiguration()
{
    // No product configuration yet: the option defaults hold and no callback runs.
    QZQMessageBox box;
    const QZQMessageBoxOption option = box.getMessageBoxOption();
    QCOMPARE(option.m_okText, QStringLiteral("OK"));
    QCOMPARE(option.m_buttonTextColor, QColor(Qt::black));
    QCOMPARE(option.m_buttonMargin, 20);
    QCOMPARE(option.m_buttonSpacing, 15);
    QCOMPARE(option.m_dlgTop, 22);
    QCOMPARE(option.m_dlgBottom, 50);
    QCOMPARE(option.m_transparentMargins, QMargins());
    // QSize(-1, -1) stands for no fixed size, so the box takes the computed size checked at the
    // end.
    QCOMPARE(option.m_fixedSize, QSize(-1, -1));
    QVERIFY(option.m_closeButtonEnabled);
    QVERIFY(option.m_picturePath.endsWith(QStringLiteral("/Resources/pic/")));
    // 22 + 50 + 0 + 0 + 82 high, 1.618 times that wide.
    QCOMPARE(box.size(), QSize(249, 154));
}

void TestMessageBox::productOptions()
{
    // Boxes built after this call get the product's options, so the box has to be created below
    // it.
    QInitProject::InitProject(nullptr);
    QZQMessageBox box;
    const QZQMessageBoxOption option = box.getMessageBoxOption();
    QCOMPARE(option.m_okText, QStringLiteral("OK"));
    QCOMPARE(option.m_noText, QStringLiteral("No"));
    QCOMPARE(option.m_buttonTextColor, QColor(214, 214, 214));
    QCOMPARE(option.m_buttonHoverTextColor, QColor(214, 214, 214));
    QCOMPARE(option.m_buttonPressedTextColor, QColor(214, 214, 214));
    QCOMPARE(option.m_buttonDisabledTextColor, QColor(105, 104, 119));
    QCOMPARE(option.m_dlgTop, 22);
    QCOMPARE(option.m_dlgBottom, 50);
    QCOMPARE(option.m_closeButtonOffset, QPoint(1, 1));
    QCOMPARE(option.m_titleFont.family(), QStringLiteral("Tahoma"));
    QCOMPARE(option.m_titleFont.pixelSize(), 12);
    QCOMPARE(option.m_messageFont.pixelSize(), 12);
    QCOMPARE(option.m_palette.color(QPalette::Disabled, QPalette::WindowText),
             QColor(255, 255, 255));
    QCOMPARE(option.m_palette.color(QPalette::Active, QPalette::Text), QColor(214, 214, 214));
    QCOMPARE(option.m_iconOffsetY, -7);
    QCOMPARE(option.m_transparentMargins, QMargins(8, 8, 8, 8));
    QCOMPARE(box.windowTitle(), QStringLiteral("Quorvel Video Converter"));
    QCOMPARE(box.getTitle(), QStringLiteral("Quorvel Video Converter"));
    QCOMPARE(box.font().pixelSize(), 12);
    // Calling it again changes nothing; a null option is ignored.
    QInitProject::InitProject(nullptr);
    MessageBoxOptionCallback(nullptr);
    QZQMessageBox again;
    QCOMPARE(again.getMessageBoxOption().m_iconOffsetY, -7);
    // Must come last: the checks above want the plain product options, while boxes created from
    // here on also find the test's pictures.
    QZQMessageBox::setOptionCallback(testOptions);
}

void TestMessageBox::minimumSizeHolds()
{
    QZQMessageBox box;
    // The minimum follows the same sum as before configuration, now with the transparent margins:
    // 22 + 50 + 8 + 8 + 82 = 170 high, and 170 x 1.618 gives 275 wide.
    QCOMPARE(box.size(), QSize(275, 170));
    box.setButtonStyle(QZQMessageBox::OkStyle);
    box.setMessage(QStringLiteral("Hi"));
    box.calcBoxRect();
    QCOMPARE(box.size(), QSize(275, 170));
    // A fixed size never goes below the minimum.
    QZQMessageBoxOption option = box.getMessageBoxOption();
    option.m_fixedSize = QSize(100, 400);
    box.setMessageBoxOption(option);
    box.calcBoxRect();
    // Width and height are limited separately: 100 is raised to 275, while 400 is above 170 and
    // stays.
    QCOMPARE(box.size(), QSize(275, 400));
}

void TestMessageBox::wrapping_data()
{
    QTest::addColumn<QString>("message");
    QTest::newRow("short") << QStringLiteral("Invalid path");
    // Trimmed so that the message does not end in a space. This row breaks between words, while
    // the next has no space at all and can only be broken inside the word.
    QTest::newRow("many words") << QString("word ").repeated(120).trimmed();
    QTest::newRow("one long word") << QString(300, QLatin1Char('x'));
    QTest::newRow("long word between words")
        << QStringLiteral("start ") + QString(200, QLatin1Char('y')) + QStringLiteral(" end");
}

void TestMessageBox::wrapping()
{
    QFETCH(QString, message);
    QZQMessageBox box;
    // Widths are measured with the box's own message font, so the limit of 500 means the same here
    // as in the box.
    const QFontMetrics metrics(box.messageFont());
    auto width = [&](const QString& s) {
        return metrics.boundingRect(QRect(), Qt::TextSingleLine, s).width();
    };
    const QString wrapped = box.splitStringline(message);
    const QStringList lines = wrapped.split(QLatin1Char('\n'));
    // Nothing is lost or added except the breaks, every line fits, and no line could
    // have taken the next line's first word (or character, inside a word).
    QString rejoined;
    for (int i = 0; i < lines.size(); ++i) {
        QVERIFY2(width(lines[i]) <= 500, qPrintable(lines[i]));
        if (i + 1 < lines.size()) {
            const QString next = lines[i + 1];
            // A break counts as inside a word when the message does not hold the line, a space and
            // the next line's first word in a row, but does hold the line directly followed by the
            // next character. For a run of x cut in two there is no space to find, so it is a
            // broken word and the next single character is tried.
            const bool brokenWord =
                !message.contains(lines[i] + QLatin1Char(' ') + next.section(' ', 0, 0)) &&
                message.contains(lines[i] + next.left(1));
            const QString extended = brokenWord
                                         ? lines[i] + next.left(1)
                                         : lines[i] + QLatin1Char(' ') + next.section(' ', 0, 0);
            // Shows that each line was filled as far as possible: with the next word, or the next
            // character of a broken word, it would pass 500 pixels.
            QVERIFY2(width(extended) > 500, qPrintable(extended));
        }
    }
    // A break between words replaces the space there, so spaces are removed from both sides before
    // comparing.
    QCOMPARE(QString(wrapped).remove(QLatin1Char('\n')).remove(QLatin1Char(' ')),
             QString(message).remove(QLatin1Char(' ')));
    QCOMPARE(box.calcTextSize(message) <= 500, true);
}

void TestMessageBox::keepsLineBreaks()
{
    QZQMessageBox box;
    const QFontMetrics metrics(box.messageFont());
    box.setMessage(QStringLiteral("First\n\nThird"));
    QCOMPARE(box.getMessage(), QStringLiteral("First\n\nThird"));
    const int oneLine =
        metrics.boundingRect(QRect(), Qt::TextSingleLine, QStringLiteral("First")).height();
    box.setButtonStyle(QZQMessageBox::OkStyle);
    box.calcBoxRect();
    // Three lines high: the empty line counts with a line's height. Lines are a pitch of
    // at least 1.2 times the font's pixel size apart, so descenders clear the next line.
    const int pitch = QBaseImageDraw::multiLineSpacing(box.messageFont());
    // For a 12-pixel font this is 14.4, rounded up to 15.
    QVERIFY(pitch >= qCeil(QFontInfo(box.messageFont()).pixelSize() * 1.2));
    QVERIFY(pitch >= metrics.lineSpacing());
    // The text rectangle includes 40 pixels of padding, which are taken off to leave the height of
    // the lines.
    const int textHeight = box.getTextRect().height() - 40;
    // Three lines span two pitches plus the height of one line. With a pitch of 15 and a line
    // height of 14 that is 44, and 2 pixels of slack make the lower limit 42. Dropping the empty
    // line would lose a whole pitch and fail.
    QVERIFY2(textHeight >= 2 * pitch + oneLine - 2, qPrintable(QString::number(textHeight)));
    QVERIFY(textHeight <= 2 * pitch + metrics.height() + 2);
}

// The expected codes are the values of QMessageBox's standard buttons Ok, Cancel, Yes, No and
// Close. Escape rejects the dialog and gives 0, which differs from the close button.
void TestMessageBox::resultCodes_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("press");
    QTest::addColumn<int>("expected");
    QTest::newRow("OK") << 1 << "OK" << 0x400;
    QTest::newRow("Cancel") << 2 << "Cancel" << 0x400000;
    QTest::newRow("Yes") << 4 << "Yes" << 0x4000;
    QTest::newRow("No") << 4 << "No" << 0x10000;
    QTest::newRow("close button") << 4 << "close" << 0x200000;
    QTest::newRow("Escape") << 1 << "escape" << 0;
}

void TestMessageBox::resultCodes()
{
    QFETCH(int, style);
    QFETCH(QString, press);
    QFETCH(int, expected);
    const int result = runBox(nullptr, style, [press](QZQMessageBox* box) {
        if (press == QLatin1String("escape")) {
            QTest::keyClick(box, Qt::Key_Escape);
        } else if (press == QLatin1String("close")) {
            // The close button is the one without text, at the top left.
            for (QZQBaseButton* b : box->findChildren<QZQBaseButton*>())
                if (b->text().isEmpty())
                    QTest::mouseClick(b, Qt::LeftButton);
        } else {
            QZQBaseButton* button = buttonWithText(box, press);
            QVERIFY(button);
            QTest::mouseClick(button, Qt::LeftButton);
        }
    });
    QCOMPARE(result, expected);
}

void TestMessageBox::noButtonsStyle()
{
    // Starting at -1 keeps the check from passing if the action did not run.
    int answers = -1;
    const int result = runBox(nullptr, 7, [&answers](QZQMessageBox* box) {
        // One is taken off for the close button, which is there even in a style without answer
        // buttons.
        answers = box->findChildren<QZQBaseButton*>().size() - 1;
        QTest::keyClick(box, Qt::Key_Escape);
    });
    QCOMPARE(answers, 0);
    QCOMPARE(result, 0);
}

void TestMessageBox::buttonLayout()
{
    QZQMessageBox box;
    box.setButtonStyle(QZQMessageBox::YesNoStyle);
    box.setMessage(QStringLiteral("Delete the file?"));
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QZQBaseButton* yes = buttonWithText(&box, QStringLiteral("Yes"));
    QZQBaseButton* no = buttonWithText(&box, QStringLiteral("No"));
    QVERIFY(yes && no);
    // Buttons take the sprite frame's height and at least 80 pixels of width.
    QCOMPARE(no->size(), QSize(80, 24));
    // Counted from the right edge: 8 for the transparent margin, 20 for the button margin, and 1
    // because QRect::right() is the last pixel inside. In a box 275 wide, No ends at 246 and
    // starts at 167, so Yes ends at 151.
    QCOMPARE(no->geometry().right(), box.width() - 8 - 20 - 1);
    QCOMPARE(yes->geometry().right(), no->x() - 15 - 1);
    // The button band is 50 high and sits above the transparent margin. In a box 170 high it
    // starts at 112, and a 24-pixel button centred in it starts at 125.
    const int bandTop = box.height() - 8 - 50;
    QCOMPARE(no->y(), bandTop + (50 - 24) / 2);
    QCOMPARE(box.getBtnRect(),
             QRect(QPoint(8, bandTop), QPoint(box.width() - 9, box.height() - 9)));
    QZQBaseButton* close = nullptr;
    for (QZQBaseButton* b : box.findChildren<QZQBaseButton*>())
        if (b->text().isEmpty())
            close = b;
    QVERIFY(close);
    // The transparent margin of 8 and the product's offset of 1 come first, then a fixed 8 across
    // and 5 down, which puts the button at (17, 14).
    QCOMPARE(close->geometry(), QRect(8 + 1 + 8, 8 + 1 + 5, 12, 12));
    // A long button text widens its button.
    QZQBaseButton* wide = box.addButton(QString(30, QLatin1Char('W')), 1);
    QVERIFY(wide->width() > 80);
    // Takes the answer buttons out of the box, so yes, no and wide must not be used after this
    // call.
    box.releaseBtnList();
    QVERIFY(!buttonWithText(&box, QStringLiteral("Yes")));
}

void TestMessageBox::iconColumn()
{
    QZQMessageBox box;
    box.setButtonStyle(QZQMessageBox::OkStyle);
    box.setMessage(QStringLiteral("Invalid path"));
    box.calcBoxRect();
    // Without an icon the column has no width, and the text starts right at the transparent
    // margin.
    QCOMPARE(box.getIconRect().width(), 0);
    QCOMPARE(box.getTextRect().left(), 8);
    box.setMessageIcon(QZQMessageBox::Warning);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QCOMPARE(box.getIconRect().width(), 48 + 40);
    QCOMPARE(box.getTextRect().left(), 8 + 88);
    // The icon is drawn 7 pixels below the centre of its column.
    const QRect icon = box.getIconRect();
    const QImage shot = box.grab().toImage();
    // The column is the 48-pixel icon plus 40, so 20 pixels stay free on each side.
    const int x = icon.left() + (icon.width() - 48) / 2;
    // The option holds -7 but the icon moves down by 7, so a negative offset means lower. The
    // samples below take the icon's first and last rows and a row just above it.
    const int y = icon.top() + (icon.height() - 48) / 2 + 7;
    QVERIFY(near(shot.pixelColor(x + 24, y), Qt::yellow, 10));
    QVERIFY(near(shot.pixelColor(x + 24, y + 47), Qt::yellow, 10));
    QVERIFY(!near(shot.pixelColor(x + 24, y - 2), Qt::yellow, 10));
    // The box is hidden and shown again so that it is laid out with the new icon.
    box.hide();
    // A missing picture still reserves the 40 pixels of the column.
    box.setMessageIcon(QZQMessageBox::Error);
    box.show();
    QCOMPARE(box.getIconRect().width(), 40);
}

void TestMessageBox::placementAndStayOnTop()
{
    QWidget owner(nullptr, Qt::WindowStaysOnTopHint);
    owner.setGeometry(10, 10, 100, 100);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    QPoint pos;
    bool onTop = false;
    runBox(&owner, 1, [&](QZQMessageBox* box) {
        // The box exists only while ShowMessage runs, so its position and flags are copied out
        // before Escape closes it.
        pos = box->pos();
        onTop = box->windowFlags() & Qt::WindowStaysOnTopHint;
        QTest::keyClick(box, Qt::Key_Escape);
    });
    // The box takes over the stay-on-top flag of its owner, as it could otherwise open hidden
    // behind it.
    QVERIFY(onTop);
    QCOMPARE(pos, QPoint(50, 50));
    QSize size;
    runBox(nullptr, 1, [&](QZQMessageBox* box) {
        pos = box->pos();
        size = box->size();
        onTop = box->windowFlags() & Qt::WindowStaysOnTopHint;
        QTest::keyClick(box, Qt::Key_Escape);
    });
    QVERIFY(!onTop);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Without a parent the box is centred on the primary screen in whole pixels. On a 1920 x 1080
    // screen a 275 x 170 box would open at (822, 455).
    QCOMPARE(pos,
             QPoint((screen.width() - size.width()) / 2, (screen.height() - size.height()) / 2));
}

QTEST_MAIN(TestMessageBox)
#include "tst_messagebox.moc"
