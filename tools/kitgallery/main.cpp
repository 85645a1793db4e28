// Kit gallery: every control of the skinned kit in each of its states, a frameless
// dialog and a message box, drawn with the program's skins (or stand-ins made here
// when the skins have not been generated). `--grab FILE` saves a screenshot and quits.

#include "GalleryClassic.h"
#include "GalleryEditing.h"
#include "GalleryInputs.h"
#include "GalleryTable.h"
#include "ThemeColours.h"

#include <MessageBoxOptionCallback.h>
#include <QBaseImageDraw.h>
#include <QZQBaseButton.h>
#include <QZQCheckBox.h>
#include <QZQDialog.h>
#include <QZQLineEdit.h>
#include <QZQMenu.h>
#include <QZQMessageBox.h>
#include <QZQRadioButton.h>
#include <QZQScrollBar.h>
#include <QZQWidget.h>

#include <PlatformFonts.h>
#include <QIAnyUtil.h>
#include <QInitProject.h>
#include <ThemeColours.h>

#include <QActionGroup>
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTemporaryDir>
#include <QTimer>

namespace
{

using Theme::kAccent;
using Theme::kDisabledText;
using Theme::kFrame;
using Theme::kGroove;
using Theme::kHandle;
using Theme::kPanel;
using Theme::kText;

// Points at the temporary folder in main() and is null until set there. skin() and
// picturesFolder() use it unchecked whenever a skin is absent, so no skinned control may be built
// earlier.
QTemporaryDir* g_standIns = nullptr;

// A double-density picture drawn in logical units.
QImage paint2x(int w, int h, const std::function<void(QPainter&)>& draw)
{
    // The image has twice the logical size, so 14 by 14 becomes 28 by 28 pixels, and the painter's
    // scale lets draw() ignore that. No device pixel ratio is set, so the image still reports its
    // full pixel size.
    QImage image(w * 2, h * 2, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.scale(2, 2);
    draw(p);
    return image;
}

QImage standInSprite(int w, int h, const QColor& base)
{
    const QColor fills[4] = {base, base.lighter(112), base.darker(130), Theme::kPanel};
    // Four frames, each 2w by 2h pixels, lie side by side: normal, lighter, darker and disabled.
    // For w = 80 and h = 24 the sprite is 640 by 48, with frames starting at 0, 160, 320 and 480.
    QImage sprite(w * 8, h * 2, QImage::Format_ARGB32);
    sprite.fill(Qt::transparent);
    QPainter p(&sprite);
    for (int i = 0; i < 4; ++i) {
        const QImage frame = paint2x(w, h, [&](QPainter& q) {
            q.setPen(QPen(i == 3 ? Theme::kDisabledText : Theme::kFrame, 1));
            q.setBrush(fills[i]);
            // The half unit inset keeps the outline whole: a pen one unit wide centred on 0.5
            // covers 0 to 1, and the far edge ends exactly at w and h.
            q.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 3, 3);
        });
        p.drawImage(i * w * 2, 0, frame);
    }
    return sprite;
}

// The checked pictures are the unchecked ones with a mark added, so the box does not shift when
// toggled. Outline and mark share the centre (7, 7): 1.5 + 11 / 2 and 4.5 + 5 / 2 for the radio, 4
// + 6 / 2 for the square.
QImage standInCheck(bool on, bool radio)
{
    return paint2x(14, 14, [&](QPainter& q) {
        q.setPen(QPen(Theme::kText, 1));
        q.setBrush(Theme::kGroove);
        if (radio)
            q.drawEllipse(QRectF(1.5, 1.5, 11, 11));
        else
            q.drawRoundedRect(QRectF(1.5, 1.5, 11, 11), 2, 2);
        if (!on)
            return;
        q.setPen(Qt::NoPen);
        q.setBrush(Theme::kAccent);
        if (radio)
            q.drawEllipse(QRectF(4.5, 4.5, 5, 5));
        else
            q.drawRect(QRectF(4, 4, 6, 6));
    });
}

// The radius is in logical units like the size, so 8 comes out as 16 pixels in the finished
// picture.
QImage standInFace(int w, int h, const QColor& fill, int radius)
{
    return paint2x(w, h, [&](QPainter& q) {
        q.setPen(QPen(Theme::kFrame, 1));
        q.setBrush(fill);
        q.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), radius, radius);
    });
}

QImage standInIcon(const QColor& color, const QString& glyph)
{
    return paint2x(48, 48, [&](QPainter& q) {
        q.setPen(Qt::NoPen);
        q.setBrush(color);
        q.drawEllipse(QRectF(2, 2, 44, 44));
        QFont font = q.font();
        font.setPixelSize(30);
        font.setBold(true);
        q.setFont(font);
        q.setPen(Qt::white);
        q.drawText(QRectF(0, 0, 48, 48), Qt::AlignCenter, glyph);
    });
}

// The skin at `relative` under the resources, or a stand-in written once.
QString skin(const QString& relative, const std::function<QImage()>& standIn)
{
    const QString real = QIAnyUtil::getResourcePath() + relative;
    if (QFile::exists(real))
        return real;
    const QString path = g_standIns->path() + relative;
    if (!QFile::exists(path)) {
        QDir().mkpath(QFileInfo(path).path());
        standIn().save(path, "PNG");
    }
    return path;
}

QString picturesFolder()
{
    const QString real = QIAnyUtil::getResourcePath() + "/pic/";
    if (QFile::exists(real + "bg_msg.png"))
        return real;
    skin("/pic/bg_msg.png", [] { return standInFace(160, 160, Theme::kPanel, 6); });
    skin("/pic/btn_close.png", [] { return standInSprite(12, 12, QColor(200, 60, 60)); });
    skin("/pic/btn_common.png", [] { return standInSprite(80, 24, Theme::kHandle); });
    skin("/pic/warning.png", [] { return standInIcon(QColor(230, 180, 30), "!"); });
    return g_standIns->path() + "/pic/";
}

void galleryOptions(QZQMessageBoxOption* option)
{
    // The program's own options go in first, and the picture folder is replaced afterwards; in the
    // other order the program's callback could overwrite it.
    MessageBoxOptionCallback(option);
    option->m_picturePath = picturesFolder();
}

QFont tahoma(int pixels)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(pixels);
    return font;
}

void darkText(QWidget* w)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, Theme::kText);
    p.setColor(QPalette::Text, Theme::kText);
    // Setting a colour without a group sets it for all groups, Disabled included, so the disabled
    // colours have to follow the general ones. Starting from the widget's own palette keeps its
    // other roles as they were.
    p.setColor(QPalette::Disabled, QPalette::WindowText, Theme::kDisabledText);
    p.setColor(QPalette::Disabled, QPalette::Text, Theme::kDisabledText);
    w->setPalette(p);
    w->setFont(tahoma(12));
}

QLabel* caption(QWidget* parent, const QString& text, int x, int y)
{
    auto* label = new QLabel(text, parent);
    darkText(label);
    // A style sheet colour takes precedence over the palette, so the caption is grey even though
    // darkText() has just set the normal text colour; the font from that call remains.
    label->setStyleSheet(QStringLiteral("color: rgb(150,150,170)"));
    label->move(x, y);
    label->adjustSize();
    return label;
}

QZQBaseButton* button(QWidget* parent, const QString& text, int x, int y)
{
    auto* b = new QZQBaseButton(parent);
    b->setButtonImage(skin("/image/Common_bg/btn_common.png",
                           [] { return standInSprite(80, 24, Theme::kHandle); }),
                      true);
    b->setTextColor(Theme::kText, Theme::kText, Theme::kAccent, Theme::kDisabledText);
    b->setFont(tahoma(12));
    b->setText(text);
    b->resize(96, 24);
    b->move(x, y);
    return b;
}

// Fixes a button in one drawn state: 0 is normal, 1 hover and 2 pressed, as main() labels them. A
// still picture has no pointer to bring these about.
void frozen(QZQBaseButton* b, int state)
{
    b->setStaticState(true);
    b->setBtnState(state);
}

QZQCheckBox* checkBox(QWidget* parent, const QString& text, int x, int y)
{
    auto* box = new QZQCheckBox(parent);
    darkText(box);
    box->setCheckImage(
        skin("/image/Common_bg/btn_check_on1.png", [] { return standInCheck(true, false); }),
        skin("/image/Common_bg/btn_check_off1.png", [] { return standInCheck(false, false); }),
        QString(), false);
    box->setText(text);
    // Text and font are both set by now, so the box is sized to fit them.
    box->adjustSize();
    box->move(x, y);
    return box;
}

QZQRadioButton* radio(QWidget* parent, const QString& text, int x, int y)
{
    auto* r = new QZQRadioButton(parent);
    darkText(r);
    // The first flag is false here, where two separate pictures are given, and true for the button
    // mode radio in main(), which is given a single strip of four frames.
    r->setCheckImage(
        skin("/image/Common_bg/Edit_selections_yes.png", [] { return standInCheck(true, true); }),
        skin("/image/Common_bg/Edit_selections_no.png", [] { return standInCheck(false, true); }),
        false, false);
    r->setText(text);
    r->adjustSize();
    r->move(x, y);
    return r;
}

QZQLineEdit* lineEdit(QWidget* parent, int x, int y)
{
    auto* e = new QZQLineEdit(parent);
    e->setBackgroundImage(
        skin("/image/Common_bg/edit.png", [] { return standInFace(40, 22, Theme::kGroove, 2); }));
    darkText(e);
    e->resize(180, 22);
    e->move(x, y);
    return e;
}

void darkMenu(QZQMenu* menu)
{
    menu->setFrameWidth(1);
    menu->setFrameColor(Theme::kFrame);
    menu->setAreaColor(QColor(44, 34, 64));
    menu->setItemColor(QColor(44, 34, 64));
    menu->setItemTextColor(Theme::kText);
    // Selection swaps the colours: the accent fills the item and the menu's dark area colour
    // becomes its text. A disabled item keeps the area colour, so its text alone marks it.
    menu->setItemSelectColor(Theme::kAccent);
    menu->setItemTextSelectColor(QColor(44, 34, 64));
    menu->setItemEabledColor(QColor(44, 34, 64));
    menu->setItemTextEabledColor(Theme::kDisabledText);
    menu->setSeparatorColor(QColor(46, 47, 58));
    menu->setFont(tahoma(12));
}

QZQScrollBarStyleAttribute darkScrollBar(bool expanded)
{
    QZQScrollBarStyleAttribute a;
    // Normal and hover, or pressed, share one colour, so the pointer does not change the bar's
    // colours; the expanded flag is what sets the sample bars apart.
    a.m_grooveColor = a.m_grooveHoverColor = a.m_lineButtonColor = Theme::kGroove;
    a.m_handleColor = a.m_handlePressedColor = a.m_handleHoverColor = Theme::kHandle;
    a.m_bAlwaysExpanded = expanded;
    a.m_handleInset = 1;
    return a;
}

// A frameless skinned dialog like the program's small dialogs.
class SampleDialog : public QZQDialog
{
public:
    explicit SampleDialog(QWidget* parent = nullptr) : QZQDialog(parent)
    {
        // A translucent window lets the desktop show through outside the rounded corners of the
        // background picture, where an opaque one would fill them in.
        setAttribute(Qt::WA_TranslucentBackground);
        setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
        setBackgroundImage(skin("/image/Common_bg/bg_3.png",
                                [] { return standInFace(200, 200, Theme::kPanel, 8); }),
                           true);
        setTitleRect(QRect(0, 8, 0, 0));
        setAlignment(Qt::AlignCenter);
        QPalette p = palette();
        p.setColor(QPalette::WindowText, Qt::white);
        setPalette(p);
        setMoveTopHeight(30);
        setStretchPolicy(NoStretch);
        setFont(tahoma(12));
        const rectSize corner(40, 40);
        setGridViewInfo(corner, corner, corner, corner);
        setDlgTitle(QStringLiteral("Frameless dialog"));
        m_ok = button(this, QStringLiteral("OK"), 0, 0);
        m_box = checkBox(this, QStringLiteral("Don't show this window again"), 0, 0);
        // Both children are created at 0, 0 and placed by resetControlLocation(), which uses them
        // without a null check. They therefore exist before the dialog is given its size.
        resize(320, 150);
    }

protected:
    // Places the controls from the bottom and right edges. At 320 by 150 the check box goes to
    // (20, 110) and the 96 pixel wide button to (204, 106).
    void resetControlLocation() override
    {
        m_box->move(20, height() - 40);
        m_ok->move(width() - m_ok->width() - 20, height() - 44);
    }

private:
    QZQBaseButton* m_ok;
    QZQCheckBox* m_box;
};

// The label holds a copy of the pixels at this moment, so the source can change or be hidden later
// without affecting it. The caller keeps ownership of the source.
QLabel* snapshot(QWidget* parent, QWidget& source, int x, int y)
{
    auto* label = new QLabel(parent);
    label->setPixmap(source.grab());
    label->move(x, y);
    label->adjustSize();
    return label;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption grabOption(QStringLiteral("grab"),
                                  QStringLiteral("Save a screenshot to FILE and quit."),
                                  QStringLiteral("FILE"));
    parser.addOption(grabOption);
    QCommandLineOption tableOption(QStringLiteral("table"),
                                   QStringLiteral("Show the Table page instead."));
    parser.addOption(tableOption);
    QCommandLineOption pageOption(QStringLiteral("page"),
                                  QStringLiteral("Show one page: classic or editing."),
                                  QStringLiteral("NAME"));
    parser.addOption(pageOption);
    // process() handles --help and unknown options itself by printing a message and ending the
    // program, so the code below sees valid options.
    parser.process(app);

    // Done before the page is chosen, so every page has the fonts, and after QApplication, which
    // Qt's font database needs.
    PlatformFonts::registerFonts();
    if (parser.value(pageOption) == QLatin1String("classic"))
        return runClassicPage(app, parser.value(grabOption));
    if (parser.value(pageOption) == QLatin1String("editing"))
        return runEditingPage(app, parser.value(grabOption));
    QTemporaryDir standIns;
    g_standIns = &standIns;
    QInitProject::InitProject(nullptr);
    // Registered before any message box is built, so the box further down can take its pictures
    // from the chosen folder.
    QZQMessageBox::setOptionCallback(galleryOptions);
    if (parser.isSet(tableOption))
        return runTablePage(app, parser.value(grabOption));

    QZQWidget gallery;
    gallery.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    gallery.setWindowTitle(QStringLiteral("Kit gallery"));
    gallery.setBackgrounColor(QColor(38, 31, 55));
    gallery.resize(1040, 700);

    caption(&gallery,
            QStringLiteral("Push buttons: normal, hover, pressed, disabled, checked, badge"), 20,
            12);
    int x = 20;
    frozen(button(&gallery, QStringLiteral("Normal"), x, 34), 0);
    // x += 110 moves on and passes the new position in one step, giving 20, 130, 240 and so on up
    // to 790. With buttons 96 wide, that leaves gaps of 14 pixels.
    frozen(button(&gallery, QStringLiteral("Hover"), x += 110, 34), 1);
    frozen(button(&gallery, QStringLiteral("Pressed"), x += 110, 34), 2);
    QZQBaseButton* disabled = button(&gallery, QStringLiteral("Disabled"), x += 110, 34);
    disabled->setEnabled(false);
    QZQBaseButton* checked = button(&gallery, QStringLiteral("Checked"), x += 110, 34);
    checked->setCheckable(true);
    checked->setChecked(true);
    QZQBaseButton* badge = button(&gallery, QStringLiteral("History"), x += 110, 34);
    // Each call adds one to the count. Seven calls show a single digit, and the 120 below test how
    // the badge copes with three.
    for (int i = 0; i < 7; ++i)
        badge->addItemCount();
    QZQBaseButton* many = button(&gallery, QStringLiteral("Many"), x += 110, 34);
    for (int i = 0; i < 120; ++i)
        many->addItemCount();
    button(&gallery, QStringLiteral("A text far too long for this button"), x += 110, 34);

    caption(&gallery, QStringLiteral("Check boxes and radio buttons"), 20, 76);
    checkBox(&gallery, QStringLiteral("Unchecked"), 20, 100);
    checkBox(&gallery, QStringLiteral("Merge all into one file"), 140, 100)->setChecked(true);
    QZQCheckBox* off = checkBox(&gallery, QStringLiteral("Disabled"), 340, 100);
    off->setChecked(true);
    off->setEnabled(false);
    radio(&gallery, QStringLiteral("Radio off"), 460, 100);
    radio(&gallery, QStringLiteral("Radio on"), 570, 100)->setChecked(true);
    auto* modeRadio = new QZQRadioButton(&gallery);
    modeRadio->setCheckImage(skin("/image/Common_bg/btn_prefer.png",
                                  [] { return standInSprite(87, 26, Theme::kHandle); }),
                             QString(), true, false);
    modeRadio->setTextColor(Theme::kText, Theme::kText, Theme::kAccent, Theme::kDisabledText);
    modeRadio->setFont(tahoma(12));
    modeRadio->setText(QStringLiteral("Button mode"));
    // Radio buttons with the same parent exclude one another by default. Without this line,
    // checking this one would clear "Radio on" above.
    modeRadio->setAutoExclusive(false);
    modeRadio->setChecked(true);
    modeRadio->move(680, 96);

    caption(&gallery, QStringLiteral("Line edits: text, placeholder, numbers only"), 20, 140);
    lineEdit(&gallery, 20, 164)->setText(QStringLiteral("Converted clip.mp4"));
    QZQLineEdit* search = lineEdit(&gallery, 220, 164);
    search->setPlaceholderText(QStringLiteral("Search"));
    search->setPlaceholderTextColor(Theme::kDisabledText, true);
    QZQLineEdit* numbers = lineEdit(&gallery, 420, 164);
    numbers->onlyInputNumber();
    numbers->setText(QStringLiteral("1080"));

    caption(&gallery, QStringLiteral("Scroll bars: normal and expanded, empty range"), 20, 204);
    for (int i = 0; i < 3; ++i) {
        auto* bar = new QZQScrollBar(Qt::Vertical, &gallery);
        bar->setStyleAttribute(darkScrollBar(i == 1));
        // The first bar is the normal one, the second expanded, and the third has the empty range
        // 0 to 0. The range is set before the value, so 40 is measured against the range the bar
        // really has.
        bar->setRange(0, i == 2 ? 0 : 100);
        bar->setPageStep(30);
        bar->setValue(40);
        bar->setGeometry(20 + i * 30, 228, 10, 150);
        bar->show();
    }
    auto* horizontal = new QZQScrollBar(Qt::Horizontal, &gallery);
    horizontal->setStyleAttribute(darkScrollBar(false));
    horizontal->setRange(0, 100);
    horizontal->setPageStep(20);
    horizontal->setGeometry(120, 228, 200, 10);
    horizontal->show();

    caption(&gallery, QStringLiteral("Menu"), 360, 204);
    QZQMenu menu;
    darkMenu(&menu);
    // In a Qt menu the text after the tab is drawn as the shortcut column; no shortcut is
    // registered by it.
    QAction* add = menu.addAction(QStringLiteral("Add Files...\tCtrl+O"));
    // An action group is exclusive by default, so checking one of its two actions clears the
    // other.
    auto* group = new QActionGroup(&menu);
    QAction* sleep = menu.addAction(QStringLiteral("Sleep when done"));
    sleep->setCheckable(true);
    sleep->setChecked(true);
    group->addAction(sleep);
    QAction* shut = menu.addAction(QStringLiteral("Shut down when done"));
    shut->setCheckable(true);
    group->addAction(shut);
    menu.addSeparator();
    menu.addAction(QStringLiteral("Disabled item"))->setEnabled(false);
    // The submenu is a menu of its own and does not take over the colours set on its parent, so it
    // is styled separately.
    darkMenu(menu.addMenu(QStringLiteral("Language")));
    menu.setItemHeight(24);
    menu.setActiveAction(add);
    // The menu is never popped up, so nothing else gives it a size before the snapshot. The size
    // hint is read after the item height is set and all entries are in.
    menu.resize(menu.sizeHint());
    snapshot(&gallery, menu, 360, 228);

    addInputControls(&gallery, 720);

    SampleDialog dialog;
    // The dialog and the message box are shown as real windows so that they are laid out and
    // painted before the timer below takes their pictures.
    dialog.show();
    caption(&gallery, QStringLiteral("Frameless dialog"), 20, 400);

    QZQMessageBox box;
    box.setButtonStyle(QZQMessageBox::YesNoStyle);
    box.setMessageIcon(QZQMessageBox::Warning);
    box.setMessage(QStringLiteral("The output folder does not exist.\nCreate it now?"));
    box.show();
    caption(&gallery, QStringLiteral("Message box"), 400, 400);

    const QString grabFile = parser.value(grabOption);
    QTimer::singleShot(grabFile.isEmpty() ? 0 : 300, [&] {
        // Both pictures are added while the gallery is still hidden. Qt shows existing children
        // along with their parent, but a child added to a visible parent stays hidden until it is
        // shown itself.
        snapshot(&gallery, dialog, 20, 420);
        snapshot(&gallery, box, 400, 420);
        // Without a file name the dialog and message box stay open as live windows beside their
        // pictures; for a screenshot they are hidden before the gallery appears.
        if (grabFile.isEmpty()) {
            gallery.show();
            return;
        }
        dialog.hide();
        box.hide();
        gallery.show();
        // The gallery has just been shown and needs a second wait to settle before the grab. The
        // inner lambda outlives the outer one, but its references lead to locals of main(), which
        // exist until exec() returns.
        QTimer::singleShot(300, [&] {
            const bool saved = gallery.grab().save(grabFile, "PNG");
            app.exit(saved ? 0 : 1);
        });
    });
    return app.exec();
}
