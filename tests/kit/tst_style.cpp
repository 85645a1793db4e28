/*
 * Checks that the QInitCtrlStyle helpers give each kind of widget its expected look: fonts,
 * palettes, sizes, margins, colours and pictures. Most tests create a plain widget, pass it to one
 * helper and read the properties back. Behaviour that can't be read back is tried out: dialogs are
 * dragged with made-up mouse events, and check boxes are rendered and searched for a text colour.
 * Expected sizes are often taken from the picture files themselves, so the resource folder has to
 * be in place before anything else runs.
 */
#include "QCheckboxCombobox.h"
#include "QComboboxCheckbox.h"
#include "QIAnyUtil.h"
#include "QInitCtrlStyle.h"
#include "QZQBaseButton.h"
#include "QZQBaseSlider.h"
#include "QZQCheckBox.h"
#include "QZQComboBox.h"
#include "QZQDialog.h"
#include "QZQLineEdit.h"
#include "QZQMenu.h"
#include "QZQRadioButton.h"
#include "QZQScrollBar.h"
#include "QZQSpinBox.h"
#include "QZQTextEdit.h"
#include "ResourcePaths.h"
#include "TestMedia.h"

#include <QTextEdit>
#include <QtTest>

namespace
{

// Text colours of enabled and disabled widgets. Tests compare palettes and rendered pixels with
// them.
const QColor kText(214, 214, 214);
const QColor kDisabled(105, 104, 119);

// The pictures hold twice as many pixels each way as they take up on screen, so the size in the
// layout is half the size of the file.
QSize logicalSize(const char* resource)
{
    const QImage img(QIAnyUtil::getResourcePath() + resource);
    return img.size() / 2;
}

// family() gives the name that was asked for, so this holds even where the font is not installed.
// A failed check returns from this helper only, and the calling test goes on.
void checkFont(QWidget* w, int pixelSize)
{
    QCOMPARE(w->font().family(), QString("Tahoma"));
    QCOMPARE(w->font().pixelSize(), pixelSize);
}

// The local point also serves as the position in the window, which is right only for a top-level
// widget such as the dialogs here.
void sendStyleMouse(QWidget* w, QEvent::Type type, QPoint local, Qt::MouseButton button,
                    Qt::MouseButtons buttons)
{
    QMouseEvent e(type, QPointF(local), QPointF(local), w->mapToGlobal(local), button, buttons,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Presses at row `y`, moves 20 right and 10 down with the button held, releases, and tells whether
// the window moved. The row is measured from the top of the dialog, so callers can probe where the
// draggable strip ends.
bool drags(QZQDialog& dialog, int y)
{
    const QPoint start = dialog.pos();
    sendStyleMouse(&dialog, QEvent::MouseButtonPress, QPoint(100, y), Qt::LeftButton,
                   Qt::LeftButton);
    sendStyleMouse(&dialog, QEvent::MouseMove, QPoint(120, y + 10), Qt::NoButton, Qt::LeftButton);
    sendStyleMouse(&dialog, QEvent::MouseButtonRelease, QPoint(120, y + 10), Qt::LeftButton,
                   Qt::NoButton);
    const bool moved = dialog.pos() != start;
    // Puts the dialog back, so that a second probe starts from the same place.
    dialog.move(start);
    return moved;
}

// Whether any pixel of the rendered widget from column `fromX` on is within a few
// steps of `colour`.
bool drawsColour(QWidget& w, QColor colour, int fromX)
{
    QImage img(w.size(), QImage::Format_ARGB32);
    // On plain black, text keeps its own colour in the middle of a stroke, while its smoothed
    // edges turn darker and simply don't match.
    img.fill(Qt::black);
    w.render(&img, QPoint(), QRegion(), QWidget::DrawChildren); // no background to blend with
    for (int y = 0; y < img.height(); ++y)
        for (int x = fromX; x < img.width(); ++x) {
            // Each channel may differ by up to 5, so slightly blended pixels still count. 214
            // against 209 matches, 214 against 208 does not.
            const QColor c = img.pixelColor(x, y);
            if (qAbs(c.red() - colour.red()) < 6 && qAbs(c.green() - colour.green()) < 6 &&
                qAbs(c.blue() - colour.blue()) < 6)
                return true;
        }
    return false;
}

} // namespace

class TestStyle : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // If this fails, Qt Test skips the other tests, so a wrong resource folder shows up once,
        // with its path, and not as a string of size mismatches.
        QVERIFY2(QFile::exists(QIAnyUtil::getResourcePath() + ResPath::CommonBg::btn_common),
                 qPrintable(QIAnyUtil::getResourcePath()));
    }

    // No widget given: the helpers leave the application's look alone and make no window.
    void nullChangesNothing()
    {
        // The state is recorded before the calls and compared after them. A helper that fell back
        // to the application, or created a widget of its own as a window, would show up in one of
        // the four comparisons.
        const QString sheet = qApp->styleSheet();
        const QFont font = QApplication::font();
        const QPalette palette = QApplication::palette();
        const int windows = QApplication::topLevelWidgets().size();
        InitDlg(nullptr);
        QInitCtrlStyle::InitFont(nullptr, 12);
        QInitCtrlStyle::InitPalette(nullptr, QPalette::Text, Qt::red);
        QInitCtrlStyle::InitBg1(nullptr);
        QInitCtrlStyle::InitBg2(nullptr);
        QInitCtrlStyle::InitBg3(nullptr);
        QInitCtrlStyle::InitBgPlayer(nullptr);
        QInitCtrlStyle::InitZQButton(nullptr, 10, 10);
        QInitCtrlStyle::InitZQButton1(nullptr, 10, 10);
        QInitCtrlStyle::InitTabBtn(nullptr);
        QInitCtrlStyle::InitLineEdit(nullptr, 10, 10);
        QInitCtrlStyle::InitSearchEdit(nullptr);
        QInitCtrlStyle::InitTextEdit(nullptr);
        QInitCtrlStyle::InitCheckBox(nullptr);
        QInitCtrlStyle::InitRadio(nullptr);
        QInitCtrlStyle::InitZqMenu(nullptr);
        QInitCtrlStyle::InitZqScrollBar(nullptr);
        QInitCtrlStyle::InitZQCombox1(nullptr, 10, 10, QString());
        QInitCtrlStyle::InitZQCheckCombox(nullptr, 10, 10);
        QInitCtrlStyle::InitEdit(nullptr);
        QInitCtrlStyle::InitSpinbox(nullptr);
        QInitCtrlStyle::InitZQCombox(nullptr, 10, 10);
        QInitCtrlStyle::InitZQSlider(nullptr);
        QCOMPARE(qApp->styleSheet(), sheet);
        QCOMPARE(QApplication::font(), font);
        QCOMPARE(QApplication::palette(), palette);
        QCOMPARE(QApplication::topLevelWidgets().size(), windows);
    }

    void fontAndPalette()
    {
        QWidget w;
        QInitCtrlStyle::InitFont(&w, 11);
        checkFont(&w, 11);
        QInitCtrlStyle::InitPalette(&w, QPalette::Text, QColor(1, 2, 3));
        // A widget's palette has separate colours for the active, inactive and disabled states.
        // One call has to set the role in these three groups, or the text would change colour when
        // the window loses focus.
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            QCOMPARE(w.palette().color(g, QPalette::Text), QColor(1, 2, 3));
        // Only the Text role was asked for. The disabled WindowText colour is set along with it,
        // which callers who rely on their own disabled colour need to know.
        QCOMPARE(w.palette().color(QPalette::Disabled, QPalette::WindowText), kDisabled);
    }

    void dialogBackgrounds_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("image");
        QTest::newRow("bg_1") << 1 << QString(ResPath::CommonBg::bg_1);
        QTest::newRow("bg_2") << 2 << QString(ResPath::CommonBg::bg_2);
        QTest::newRow("bg_3") << 3 << QString(ResPath::CommonBg::bg_3);
    }
    // The image's size becomes the minimum; no edge resizes; only the top 30
    // pixels drag.
    void dialogBackgrounds()
    {
        QFETCH(int, which);
        QFETCH(QString, image);
        QZQDialog dialog;
        // The helpers take void*, so the compiler can't check that the widget is of the kind they
        // expect. The caller has to pass the right type.
        void (*init[])(void*) = {QInitCtrlStyle::InitBg1, QInitCtrlStyle::InitBg2,
                                 QInitCtrlStyle::InitBg3};
        // `which` counts from 1, the array from 0.
        init[which - 1](&dialog);
        const QSize size = logicalSize(image.toUtf8().constData());
        QCOMPARE(dialog.minimumSize(), size);
        QCOMPARE(dialog.size(), size);
        QVERIFY(dialog.testAttribute(Qt::WA_TranslucentBackground));
        // The flags are compared as a whole, so one flag too many fails as well as one too few.
        QCOMPARE(dialog.windowFlags(), Qt::Dialog | Qt::FramelessWindowHint);
        QCOMPARE(dialog.palette().color(QPalette::Disabled, QPalette::WindowText),
                 QColor(Qt::white));
        QCOMPARE(dialog.alignment(), Qt::AlignCenter);
        checkFont(&dialog, 12);
        dialog.move(300, 300);
        dialog.show();
        // The probes move the window and read its position back, so it has to be on screen first.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Rows 29 and 31 lie on either side of the limit at 30.
        QVERIFY(drags(dialog, 29));
        QVERIFY(!drags(dialog, 31));
        // A move with no button held, two pixels from the right edge and halfway down, is where a
        // resizable dialog would react. A state of 0 shows that this one does not.
        sendStyleMouse(&dialog, QEvent::MouseMove, QPoint(dialog.width() - 2, dialog.height() / 2),
                       Qt::NoButton, Qt::NoButton);
        QCOMPARE(dialog.cursorAndState(), 0);
    }

    void playerBackground()
    {
        QZQDialog dialog;
        QInitCtrlStyle::InitBgPlayer(&dialog);
        QCOMPARE(dialog.minimumSize(), logicalSize(ResPath::PlayerImage::play_dlg));
        QVERIFY(!dialog.testAttribute(Qt::WA_TranslucentBackground));
        dialog.move(300, 300);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The strip that drags is narrower here: row 21 is inside it and row 23 is outside.
        QVERIFY(drags(dialog, 21));
        QVERIFY(!drags(dialog, 23));
        sendStyleMouse(&dialog, QEvent::MouseMove, QPoint(dialog.width() - 2, dialog.height() / 2),
                       Qt::NoButton, Qt::NoButton);
        // The same hover as in dialogBackgrounds(), with the opposite result.
        QVERIFY(dialog.cursorAndState() != 0); // still resizable
    }

    void buttons()
    {
        QZQBaseButton sized;
        QInitCtrlStyle::InitZQButton(&sized, 90, 26);
        QCOMPARE(sized.size(), QSize(90, 26));
        QVERIFY(sized.isCustomDraw());
        QCOMPARE(sized.currentDrawColor(), kText);
        checkFont(&sized, 12);

        QZQBaseButton natural;
        // A width of 0 asks for the natural size, which is taken from the sprite: an eighth of its
        // width and half its height. With a real width, as for the next button, the given size is
        // used.
        QInitCtrlStyle::InitZQButton1(&natural, 0, 26);
        const QImage sprite(QIAnyUtil::getResourcePath() + ResPath::CommonBg::btn_common1);
        QCOMPARE(natural.size(), QSize(sprite.width() / 8, sprite.height() / 2));
        QZQBaseButton widened;
        QInitCtrlStyle::InitZQButton1(&widened, 120, 30);
        QCOMPARE(widened.size(), QSize(120, 30));

        QZQBaseButton tab;
        QInitCtrlStyle::InitTabBtn(&tab);
        QVERIFY(tab.isCheckable());
        // The text rectangle has a height but no width, so only the 13 is a real limit here.
        QCOMPARE(tab.textRect(), QRect(0, 0, 0, 13));
        checkFont(&tab, 12);
    }

    void edits()
    {
        QZQLineEdit line;
        QInitCtrlStyle::InitLineEdit(&line, 200, 24);
        QCOMPARE(line.size(), QSize(200, 24));
        QCOMPARE(line.textMargins(), QMargins(4, 0, 0, 0));
        QCOMPARE(line.palette().color(QPalette::Active, QPalette::Text), kText);
        QCOMPARE(line.palette().color(QPalette::Disabled, QPalette::Text), kDisabled);
        QVERIFY(line.isCustomDraw());
        checkFont(&line, 11);

        QZQLineEdit search;
        QInitCtrlStyle::InitSearchEdit(&search);
        QCOMPARE(search.size(), QSize(175, 25));
        QCOMPARE(search.textMargins(), QMargins(22, 0, 0, 0));
        // The field is still empty at this point, so this is the colour used while the placeholder
        // shows.
        QCOMPARE(search.palette().color(QPalette::Active, QPalette::Text),
                 QColor(73, 60, 105)); // placeholder on
        search.setText("typed");
        checkFont(&search, 11);

        QZQLineEdit plain;
        QInitCtrlStyle::InitEdit(&plain);
        QCOMPARE(plain.size(), QSize(175, 20));
        QCOMPARE(plain.textMargins(), QMargins(3, 0, 0, 0));

        QZQTextEdit text;
        QInitCtrlStyle::InitTextEdit(&text);
        QVERIFY(text.isCustomDraw());
        QCOMPARE(text.editMargins(), QMargins(3, 0, 0, 0));
        checkFont(text.textEdit(), 11);
        QCOMPARE(text.textEdit()->palette().color(QPalette::Active, QPalette::Text), kText);
        // A text edit whose inner editor has been taken away must still be accepted, so this call
        // only has to return.
        text.setBaseTextEdit(nullptr);
        QInitCtrlStyle::InitTextEdit(&text); // without an inner editor
    }

    // Disabled check boxes and radio buttons write their text in the disabled colour.
    void checkAndRadio()
    {
        QZQCheckBox box;
        box.setText("Merge all into one file");
        QInitCtrlStyle::InitCheckBox(&box);
        QVERIFY(box.isCustomDraw());
        checkFont(&box, 12);
        QZQRadioButton radio;
        radio.setText("Main Movie");
        QInitCtrlStyle::InitRadio(&radio);
        QVERIFY(radio.QZQBaseBoxDraw::isCustomDraw());
        // The text starts 5 pixels after the check picture.
        const int boxText = logicalSize(ResPath::CommonBg::btn_check_on).width() + 5;
        const int radioText = logicalSize(ResPath::CommonBg::Edit_selections_yes).width() + 5;
        // Both widgets are handled as QAbstractButton, each with its own start of the text,
        // because the two pictures may differ in width.
        for (auto [b, textX] : {std::make_pair(static_cast<QAbstractButton*>(&box), boxText),
                                std::make_pair(static_cast<QAbstractButton*>(&radio), radioText)}) {
            b->resize(200, 24);
            QCOMPARE(b->palette().color(QPalette::Active, QPalette::WindowText), kText);
            QVERIFY(drawsColour(*b, kText, textX));
            // Each state is checked both ways: its own colour must be found and the other must
            // not. Text drawn twice in different colours would pass the first check alone.
            QVERIFY(!drawsColour(*b, kDisabled, textX));
            b->setEnabled(false);
            QVERIFY(drawsColour(*b, kDisabled, textX));
            QVERIFY(!drawsColour(*b, kText, textX));
        }
    }

    void menuAndScrollBar()
    {
        QZQMenu menu;
        QInitCtrlStyle::InitZqMenu(&menu);
        const QZQMenuStyleAttribute* m = menu.styleAttribute();
        QCOMPARE(m->m_frameWidth, 1);
        QCOMPARE(m->m_frameColor, QColor(25, 17, 45));
        QCOMPARE(m->m_areaColor, QColor(44, 34, 64));
        QCOMPARE(m->m_itemColor, QColor(44, 34, 64));
        QCOMPARE(m->m_itemTextColor, kText);
        QCOMPARE(m->m_itemSelectColor, QColor(255, 132, 65));
        QCOMPARE(m->m_itemTextSelectColor, QColor(44, 34, 64));
        // A disabled item has the same background as the menu's area, so only its text colour sets
        // it apart.
        QCOMPARE(m->m_itemEabledColor, QColor(44, 34, 64));
        QCOMPARE(m->m_itemTextEabledColor, kDisabled);
        QCOMPARE(m->m_separatorColor, QColor(46, 47, 58));
        checkFont(&menu, 12);

        QZQScrollBar bar;
        QInitCtrlStyle::InitZqScrollBar(&bar);
        const QZQScrollBarStyleAttribute a = bar.styleAttribute();
        // The bar uses two colours. Normal, hovered and pressed handles share one, so the handle
        // gives no colour feedback to the pointer.
        const QColor groove(31, 25, 47), handle(73, 60, 105);
        QCOMPARE(a.m_grooveColor, groove);
        QCOMPARE(a.m_grooveHoverColor, groove);
        QCOMPARE(a.m_lineButtonColor, groove);
        QVERIFY(a.m_bAlwaysExpanded);
        QCOMPARE(a.m_reservedColor1, handle);
        QCOMPARE(a.m_reservedColor3, handle);
        QCOMPARE(a.m_reservedColor4, QColor(240, 240, 240));
        QVERIFY(!a.m_bReservedFlag);
        QCOMPARE(a.m_handleColor, handle);
        QCOMPARE(a.m_handlePressedColor, handle);
        QCOMPARE(a.m_handleHoverColor, handle);
        QCOMPARE(a.m_handleInset, 1);
        QCOMPARE(a.m_extent, 11);
        QCOMPARE(a.m_radius, -1);
    }

    void comboBoxFace_data()
    {
        QTest::addColumn<QString>("background");
        QTest::addColumn<bool>("skinned");
        QTest::newRow("default face") << QString() << true;
        QTest::newRow("given face")
            << QIAnyUtil::getResourcePath() + ResPath::CommonBg::bg_combobox1 << true;
        // A path that was given but can't be loaded does not fall back to the default face, as an
        // empty path does. Size, margins, fonts and the arrow are still set, so the box stays
        // usable without its picture.
        QTest::newRow("given but missing") << QString("/nowhere/face.png") << false;
    }
    void comboBoxFace()
    {
        QFETCH(QString, background);
        QFETCH(bool, skinned);
        QZQComboBox box;
        QInitCtrlStyle::InitZQCombox1(&box, 150, 22, background);
        QCOMPARE(box.isCustomDraw(), skinned);
        QCOMPARE(box.size(), QSize(150, 22));
        QCOMPARE(box.itemHeight(), 22);
        QCOMPARE(box.drawTextMargins(), QMargins(5, 0, 17, 1));
        // With a width of 150 the arrow column starts at 137, which leaves 13 pixels for it.
        QCOMPARE(box.btnMargins().left(), 137);
        checkFont(&box, 12);
        QCOMPARE(box.itemFont().pixelSize(), 12);
        const QString sheet = box.styleSheet();
        // The sheet is checked as text. #ff8441 is (255, 132, 65) and #19112d is (25, 17, 45), the
        // same selection and frame colours as in the menu.
        QVERIFY(sheet.contains("QListView::item:hover {background: #ff8441;}"));
        QVERIFY(sheet.contains("border: 1px solid #19112d}"));
        QVERIFY(sheet.contains("QListView::item {background: #2c2440;}"));
        QVERIFY(box.arrowButton());
        box.show();
        QCOMPARE(box.arrowButton()->x(), 137);
        // The arrow is centred in the 22 rows. Integer division drops the half pixel when the
        // space left over is odd.
        QCOMPARE(box.arrowButton()->y(), (22 - box.arrowButton()->height()) / 2);
    }

    void checkableComboBox()
    {
        QCheckboxCombobox box;
        QInitCtrlStyle::InitZQCheckCombox(&box, 160, 22);
        QVERIFY(box.isCustomDraw());
        QVERIFY(box.IsIconBtnMode());
        QCOMPARE(box.maxVisibleItems(), 20);
        // The left margin is 20 here and 5 in the plain combo box, so the text starts 15 pixels
        // further in.
        QCOMPARE(box.drawTextMargins(), QMargins(20, 0, 17, 1));
        QCOMPARE(box.itemWidgtPos(), QPoint(2, -1));
        box.addItems({"English", "French"});
        // The check box of an item exists as soon as the item is added. It is fetched before the
        // popup opens and must be the same one that becomes visible later.
        QComboboxCheckbox* cb = box.checkBox(1);
        QVERIFY(cb && cb->isCustomDraw());
        box.show();
        box.showPopup();
        // The popup opens through the event loop, so the check is repeated for a while and not
        // made only once.
        QTRY_VERIFY(cb->isVisible());
        QCOMPARE(cb->x(), 2);
        box.hidePopup();
    }

    void unusedLooks()
    {
        QZQSpinBox spin;
        QInitCtrlStyle::InitSpinbox(&spin);
        QVERIFY(spin.isCustomDraw());
        QVERIFY(spin.upButton() && spin.downButton());
        checkFont(&spin, 11);

        QZQComboBox combo;
        QInitCtrlStyle::InitZQCombox(&combo, 120, 20);
        // Unlike InitZQCombox1, this look gives the box no arrow button.
        QVERIFY(!combo.arrowButton());
        QCOMPARE(combo.itemHeight(), 20);
        QCOMPARE(combo.drawTextMargins(), QMargins(2, 0, 17, 1));

        QZQBaseSlider slider;
        // The slider gets its size before the look is applied, since the handle and the offsets
        // are fitted to the slider.
        slider.resize(200, 20);
        QInitCtrlStyle::InitZQSlider(&slider);
        QVERIFY(slider.getButton());
        QVERIFY(slider.format().isEmpty());
        // The larger of 7 and half the handle's width counts: a handle 20 wide gives 10, one 10
        // wide gives 7.
        QCOMPARE(slider.getTLOffset(), qMax(7, slider.getButton()->width() / 2));
    }
};

QTEST_MAIN(TestStyle)
#include "tst_style.moc"
