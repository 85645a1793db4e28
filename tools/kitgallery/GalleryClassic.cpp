// The first widget set on one page, drawn with the program's skins.

#include "GalleryClassic.h"
#include "ThemeColours.h"

#include <AudioDataAttribute.h>
#include <QAudioDataWidget.h>
#include <QCheckButton.h>
#include <QCustomComboBox.h>
#include <QCustomSpinBox.h>
#include <QCustomTimeEdit.h>
#include <QDualSlider.h>
#include <QImageButton.h>
#include <QImageButtonEx.h>
#include <QNinePointsImageDialog.h>
#include <QTextImageButton.h>
#include <RetractLabel.h>
#include <ScrollBar.h>
#include <qSliderCtrl.h>

#include <QIAnyUtil.h>
#include <ResourcePaths.h>
#include <ThemeColours.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QtEndian>

#include <cmath>
#include <vector>

namespace
{

using Theme::kAccent;
using Theme::kDisabledText;
using Theme::kText;

// Builds one window with the widget set placed by hand at fixed positions, then either runs it
// live or saves it as a PNG. Small helpers create a skinned control and return it, so that the
// page's constructor can go on to put it into a state with setters or synthetic mouse events. The
// menu and the dialog, which would be windows of their own, are grabbed and shown as pictures in
// labels. Sine blocks feed the level bars, from a repeating timer when live or once just before
// the grab. Skin paths join the resource root and a relative name without adding a separator.
QString res(const char* relative)
{
    return QIAnyUtil::getResourcePath() + QLatin1String(relative);
}

// The parent owns the label. No layout manages the page, so the label is sized to its text here,
// after the font is set; a size taken earlier would be measured with another font.
void classicCaption(QWidget* parent, const QString& text, int x, int y)
{
    auto* label = new QLabel(text, parent);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(12);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: rgb(150,150,170)"));
    label->move(x, y);
    label->adjustSize();
}

// Puts a control in a state the way the mouse would.
void hover(QWidget* w)
{
    QEvent enter(QEvent::Enter);
    // sendEvent delivers at once and does not take ownership, which is why the event can live on
    // the stack. No leave event follows, so the control keeps its hovered look.
    QCoreApplication::sendEvent(w, &enter);
}

// Enters first, as a real pointer would, then presses the left button just inside the top left
// corner. No release is sent, so the control stays down for the picture.
void press(QWidget* w)
{
    hover(w);
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(w->mapToGlobal(QPoint(2, 2))),
                  Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// Passing an existing button dresses an object of a derived class in the same skin, as the badge
// buttons do. In that case the parent argument is not used, so the caller must already have given
// the button its parent.
QTextImageButton* textButton(QWidget* parent, const QString& text, int x, int y,
                             QTextImageButton* b = nullptr)
{
    if (!b)
        b = new QTextImageButton(parent);
    b->setBtnImage(res(ResPath::Pic::btn_common));
    b->setImgBtnRect(QRect(0, 0, 96, 24));
    b->setTextColor(Theme::kText, Theme::kText, Theme::kAccent, Theme::kDisabledText);
    b->setTextPixelSize(12);
    b->setBtnText(text);
    b->move(x, y);
    return b;
}

// The radio flag picks the pair of pictures and is also handed to setButtonType, so the look and
// the behaviour come from one argument.
QCheckButton* checkButton(QWidget* parent, const QString& text, bool radio, bool on, int x, int y)
{
    auto* b = new QCheckButton(parent);
    b->resize(160, 20);
    if (radio)
        b->setCheckImage(res(ResPath::CommonBg::Edit_selections_yes),
                         res(ResPath::CommonBg::Edit_selections_no));
    else
        b->setCheckImage(res(ResPath::CommonBg::btn_check_on1),
                         res(ResPath::CommonBg::btn_check_off1));
    b->setButtonType(radio);
    b->setTextColor(Theme::kText);
    b->setDisColor(Theme::kDisabledText);
    b->setText(text);
    b->setChecked(on);
    b->move(x, y);
    return b;
}

QCustomComboBox* combo(QWidget* parent, int x, int y)
{
    auto* box = new QCustomComboBox(parent);
    box->setImageForRect(res(ResPath::CommonBg::bg_combobox1), QRect(0, 0, 120, 22));
    box->setTextColor(Theme::kText, Theme::kText, Theme::kAccent, Theme::kDisabledText);
    box->setTextRect(QRect(6, 0, 0, 22));
    box->setTextPixelSize(12);
    box->setBtnIcon(res(ResPath::FormatDlg::btn_quality), false);
    // The icon's x of 105 is chosen to fall inside the 120 pixel frame set above. Nothing derives
    // one from the other, so a new frame width needs a new icon position.
    box->setIconRect(QRect(105, 8, 0, 0));
    box->addItems({QStringLiteral("High Quality"), QStringLiteral("Small Size"),
                   QStringLiteral("Customized")});
    box->move(x, y);
    return box;
}

// A small dialog of the kind the About box and reminders are built from.
class ClassicSampleDialog : public QNinePointsImageDialog
{
public:
    ClassicSampleDialog()
    {
        // With no frame and a translucent background, pixels that the skin leaves uncovered stay
        // transparent in the grab, and the page's colour shows through around the dialog.
        setAttribute(Qt::WA_TranslucentBackground);
        setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
        setBackgroundImage(res(ResPath::CommonBg::bg_3), true);
        setTitleRect(QRect(0, 8, 0, 0));
        setTextPixelSize(12);
        setTitle(QStringLiteral("Nine-patch dialog"));
        setTextColor(Qt::white);
        setMoveTop(30);
        const rectSize corner(80, 80);
        // All four corners use the same 80 by 80 size. In a dialog of 340 by 180 that leaves 180
        // by 20 between them; a side below 160 would make the corners overlap.
        setGridViewInfo(corner, corner, corner, corner);
        addCloseBtn(res(ResPath::Image::btn_close), true);
        addMinBtn(res(ResPath::Image::btn_min), true);
        addMaxBtn(res(ResPath::Image::btn_max), true);
        resize(340, 180);
        checkButton(this, QStringLiteral("Don't show this window again"), false, true, 24, 130);
        // The button is 96 wide, so it ends at 220 + 96 = 316 and leaves 24 pixels on the right,
        // matching the check button's 24 on the left.
        textButton(this, QStringLiteral("OK"), 220, 128);
        auto* text = new QLabel(
            QStringLiteral("Editing in High-Speed mode\ndoes not change the output."), this);
        text->setStyleSheet(QStringLiteral("color: rgb(214,214,214)"));
        text->move(24, 56);
        text->adjustSize();
    }
};

// A player's block: a WAV header and 16-bit magnitudes of a sine whose phase moves.
std::vector<unsigned char> sineBlock(int step)
{
    // At 44100 samples a second this is 50 ms of sound, the same as the live timer's interval. The
    // block is 44 + 2205 * 2 = 4454 bytes long.
    const int samples = 2205;
    std::vector<unsigned char> data(44 + samples * 2, 0);
    // Bytes 40 to 43 of a plain WAV header hold the length of the sample data, here 4410. The
    // other header bytes stay zero, so a consumer can rely on this field alone.
    qToLittleEndian<quint32>(quint32(samples * 2), data.data() + 40);
    for (int i = 0; i < samples; ++i) {
        // Swings between 0.10 and 1.00, twice per block. Each step shifts the phase by 0.3, so the
        // pattern repeats after about 21 steps, roughly one second when fed live.
        const double envelope = 0.55 + 0.45 * std::sin(i * 6.2832 / samples * 2 + step * 0.3);
        const double v = std::fabs(std::sin(i * 6.2832 / samples * 3)) * envelope;
        // The absolute value lies between 0 and 1, so the product is at most 65000 and fits an
        // unsigned 16-bit number. The samples must be read as unsigned: the upper half would turn
        // negative as signed values.
        qToLittleEndian<quint16>(quint16(v * 65000), data.data() + 44 + 2 * i);
    }
    return data;
}

// The controls are children of the page and are freed with it. The constructor creates the level
// widget as its last step, and feed relies on it being there.
class ClassicPage : public QWidget
{
public:
    ClassicPage()
    {
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        setWindowTitle(QStringLiteral("Classic"));
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, QColor(38, 31, 55));
        setPalette(p);
        resize(1040, 700);

        classicCaption(
            this,
            QStringLiteral("Text image buttons: normal, hover, pressed, disabled, checked, badge"),
            20, 12);
        // Advanced inside the calls below by 110, a 96 pixel button and a 14 pixel gap. The eight
        // buttons therefore start at 20, 130 and so on up to 790.
        int x = 20;
        textButton(this, QStringLiteral("Normal"), x, 34);
        hover(textButton(this, QStringLiteral("Hover"), x += 110, 34));
        press(textButton(this, QStringLiteral("Pressed"), x += 110, 34));
        textButton(this, QStringLiteral("Disabled"), x += 110, 34)->setEnabled(false);
        textButton(this, QStringLiteral("Checked"), x += 110, 34)->setCheckState(true);
        // Created first and passed to the helper, which would otherwise make a plain text button
        // without a badge.
        auto* badge = new QImageButtonEx(this);
        textButton(this, QStringLiteral("History"), x += 110, 34, badge);
        for (int i = 0; i < 7; ++i)
            badge->addItemCount();
        auto* many = new QImageButtonEx(this);
        textButton(this, QStringLiteral("Many"), x += 110, 34, many);
        // Three digits show how the badge copes with a wide number, next to the single digit of
        // the button before.
        for (int i = 0; i < 120; ++i)
            many->addItemCount();
        textButton(this, QStringLiteral("A text far too long for the button"), x += 110, 34);

        classicCaption(
            this, QStringLiteral("Image buttons: close, minimise, maximise in each state"), 20, 76);
        const char* sprites[3] = {ResPath::Image::btn_close, ResPath::Image::btn_min,
                                  ResPath::Image::btn_max};
        // The three pictures stand side by side, not below each other: row moves a group by 110
        // and state moves a button by 24 within it. The disabled button of the last group lands at
        // 20 + 72 + 220 = 312. State 0 is left untouched as the normal look.
        for (int row = 0; row < 3; ++row)
            for (int state = 0; state < 4; ++state) {
                auto* b = new QImageButton(this);
                b->setBtnImage(res(sprites[row]));
                b->move(20 + state * 24 + row * 110, 100);
                if (state == 1)
                    hover(b);
                else if (state == 2)
                    press(b);
                else if (state == 3)
                    b->setEnabled(false);
            }

        classicCaption(this, QStringLiteral("Check buttons and radio buttons"), 380, 76);
        checkButton(this, QStringLiteral("Check off"), false, false, 380, 98);
        checkButton(this, QStringLiteral("Check on"), false, true, 500, 98);
        checkButton(this, QStringLiteral("Radio off"), true, false, 620, 98);
        checkButton(this, QStringLiteral("Radio on"), true, true, 740, 98);
        // Checked as well as disabled, so the greyed tick can be seen along with the greyed text.
        QCheckButton* off = checkButton(this, QStringLiteral("Disabled"), false, true, 860, 98);
        off->setEnabled(false);

        classicCaption(this, QStringLiteral("Combo boxes: normal, hover, disabled; a menu"), 20,
                       136);
        combo(this, 20, 160);
        hover(combo(this, 150, 160));
        combo(this, 280, 160)->setEnabled(false);
        QCustomComboBox* open = combo(this, 410, 160);
        open->setItemStyleSheet(
            QStringLiteral("QMenu{background:rgb(44,36,64);color:rgb(214,214,214);"
                           "border:1px solid rgb(25,17,45);}"
                           "QMenu::item:selected{background:rgb(255,132,65);}"));
        open->setCurrentIndex(2);
        // Highlights the second entry while the third is the current one, so both looks appear in
        // one picture. The index relies on the entries that the helper added.
        open->menu()->setActiveAction(open->menu()->actions().at(1));
        // The menu is never popped up, so nothing else has given it its proper size. This must
        // come after the style sheet, whose border counts towards the size hint.
        open->menu()->resize(open->menu()->sizeHint());
        auto* menuShot = new QLabel(this);
        // A popup is a separate window and would be missing from a grab of the page, so a still
        // picture of it is placed just below the combo box.
        menuShot->setPixmap(open->menu()->grab());
        menuShot->move(410, 184);
        menuShot->adjustSize();

        classicCaption(this, QStringLiteral("Elided names: fits, shortened, editing"), 560, 136);
        const QStringList names{
            QStringLiteral("clip.mp4"),
            QStringLiteral("A very long name of a holiday video from last summer.mp4"),
            QStringLiteral("Rename me.mov")};
        for (int i = 0; i < names.size(); ++i) {
            auto* label = new RetractLabel(this);
            label->setGeometry(560 + i * 160, 160, 150, 20);
            label->setStyleSheet(QStringLiteral("color: rgb(214,214,214)"));
            label->setText(names[i]);
            // Only the third label is switched to editing, after its text is set; the first two
            // show a name that fits and one that does not.
            if (i == 2)
                label->setCanEditText(true);
        }

        classicCaption(this,
                       QStringLiteral("Value sliders: progress at 40 % and 75 %, knob with text"),
                       20, 270);
        // These two get no button picture and have pulling switched off, so they serve as plain
        // progress bars. The slider after the loop has a button picture and shows the knob.
        for (int i = 0; i < 2; ++i) {
            auto* bar = new qSliderCtrl(this);
            bar->setBottomImage(res(ResPath::CommonBg::loading_trake));
            bar->setTopImage(res(ResPath::CommonBg::loading_trake2));
            bar->setCircle(true);
            bar->setCircleLenght(7);
            bar->setEnabledPull(false);
            bar->setWidth(300);
            bar->setValue(i == 0 ? 40 : 75);
            bar->move(20, 294 + i * 26);
        }
        auto* knobbed = new qSliderCtrl(this);
        knobbed->setBottomImage(res(ResPath::CommonBg::slider_bottom));
        knobbed->setTopImage(res(ResPath::CommonBg::slider_top));
        knobbed->setBtnImage(res(ResPath::CommonBg::slider_arrow));
        knobbed->setValue(60);
        knobbed->move(20, 346);

        classicCaption(this, QStringLiteral("Range slider, spin box, time edit, scroll bar"), 360,
                       270);
        auto* range = new QDualSlider(this);
        range->setBottomImage(res(ResPath::VEdit::slider_bottom));
        range->setTopImage(res(ResPath::VEdit::slider_top));
        range->setStartBtnImage(res(ResPath::VEdit::btn_silder_start), 0);
        range->setEndBtnImage(res(ResPath::VEdit::btn_silder_end));
        range->setProgressBtnImage(res(ResPath::VEdit::btn_silder_proess), 2);
        range->setCircle(true);
        range->setWidth(320);
        range->setEndBtnImage(res(ResPath::VEdit::btn_silder_end));
        // The values stay in order, 20 for the start, 45 for the play position and 80 for the end,
        // which keeps the three handles apart in the picture.
        range->setEndValue(80);
        range->setStartValue(20);
        range->setPlayValue(45, false);
        range->move(360, 290);
        auto* spin = new QCustomSpinBox(this);
        spin->setImageForRect(res(ResPath::CommonBg::spin_rect), QRect(0, 0, 80, 22));
        spin->setBtnMode(false);
        spin->setUpAndDownBtnImage(res(ResPath::CommonBg::btn_up),
                                   res(ResPath::CommonBg::btn_down));
        spin->setEditColor(Theme::kText, Theme::kDisabledText);
        // Qt reports an enabled change only when the state really differs, so setting true on a
        // box that is already enabled would do nothing. Switching off and on again makes the box
        // go through both changes after its colours are set, and leaves it enabled.
        spin->setEnabled(false);
        spin->setEnabled(true);
        spin->setRange(0, 100);
        spin->setValue(42);
        spin->move(700, 294);
        auto* time = new QCustomTimeEdit(this);
        time->setImageForRect(res(ResPath::CommonBg::spin_rect), QRect(0, 0, 130, 24));
        time->setBtnMode(false);
        time->setUpAndDownBtnImage(res(ResPath::CommonBg::btn_up),
                                   res(ResPath::CommonBg::btn_down));
        time->setEditColor(Theme::kText, Theme::kDisabledText);
        time->setCurrentTime(3723004000ULL);
        time->move(800, 294);
        auto* scroll = new ScrollBar(this);
        scroll->setRange(0, 100);
        scroll->setPageStep(40);
        scroll->setValue(30);
        scroll->setGeometry(960, 290, 10, 120);

        classicCaption(this, QStringLiteral("Nine-patch dialog"), 20, 400);
        // Lives only until the constructor returns and is never shown. Just the picture grabbed
        // from it stays on the page.
        ClassicSampleDialog dialog;
        auto* dialogShot = new QLabel(this);
        dialogShot->setPixmap(dialog.grab());
        dialogShot->move(20, 420);
        dialogShot->adjustSize();

        classicCaption(this, QStringLiteral("Audio level bars fed a sine block"), 420, 400);
        AudioDataAttribute attribute;
        m_levels = new QAudioDataWidget(this, &attribute);
        // The bars are for display only: mouse events pass them by and go to the page beneath.
        m_levels->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_levels->setAudioLogo(res(ResPath::PlayerImage::bg_audio));
        m_levels->setBackgroundColor(QColor(31, 24, 48));
        m_levels->setGeometry(420, 420, 390, 230);
    }

    // The step sets the phase of the block's envelope, so rising numbers make the bars move and
    // equal numbers give the same block. The rate of 44100 must match the sample count chosen in
    // sineBlock for a block to last 50 ms.
    void feed(int step)
    {
        std::vector<unsigned char> block = sineBlock(step);
        m_levels->setAudioData(block.data(), int(block.size()), 44100);
    }

private:
    QAudioDataWidget* m_levels = nullptr;
};

} // namespace

// An empty file name runs the page until the application quits; otherwise the page is saved and
// the exit code tells whether that worked, 0 for success and 1 for failure.
int runClassicPage(QApplication& app, const QString& grabFile)
{
    // The page and the step counter live on this stack frame, and the callbacks hold references to
    // them. That holds because both paths stay inside exec until the event loop ends.
    ClassicPage page;
    page.show();
    int step = 0;
    QTimer players;
    if (grabFile.isEmpty()) {
        // The players hand over one block every 50 ms.
        QObject::connect(&players, &QTimer::timeout, &page, [&] { page.feed(++step); });
        players.start(50);
        return app.exec();
    }
    // The delay lets the window appear and settle first. The callback can run only inside the exec
    // call below, which matters because exit has no effect on a loop that has not started.
    QTimer::singleShot(300, &page, [&] {
        // The bars are drawn by the paint that follows a block.
        page.feed(0);
        // grab paints the page and its children before returning, so the block just fed is in the
        // picture. The format is named, so the file is a PNG whatever its extension.
        const bool saved = page.grab().save(grabFile, "PNG");
        app.exit(saved ? 0 : 1);
    });
    return app.exec();
}
