/*
 * Applies one dark look to the kit's widgets by setting images, colours, fonts and margins from
 * shared theme constants and resource paths. The Init functions cast an untyped pointer, stop on
 * null and then call the widget's setters. Dialogs go through dialogFrame and combo boxes through
 * comboLook, so a change in either helper reaches several looks. Nothing is stored between calls.
 * The casts cannot check the type: a pointer to another class would be used as if it were the
 * expected one.
 */
#include "QInitCtrlStyle.h"

#include "QBaseDrawWidget.h"
#include "QCheckboxCombobox.h"
#include "QIAnyUtil.h"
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
#include "ThemeColours.h"
#include "rectSize.h"

#include <QApplication>
#include <QTextEdit>
#include <QToolTip>

namespace
{

using namespace Theme;

// Font heights in pixels, passed to InitFont: one for text fields, one for the other controls.
const int kEditFont = 11;
const int kControlFont = 12;

// Joins the two parts without adding a separator, so one of them has to supply it.
QString res(const char* path)
{
    return QIAnyUtil::getResourcePath() + path;
}

// Writes the Disabled group too, so a caller wanting a different disabled colour must set it after
// this call.
void allGroups(QPalette& pal, QPalette::ColorRole role, const QColor& colour)
{
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        pal.setColor(group, role, colour);
}

// The frame shared by the skinned dialogs; the player's differs in translucency,
// drag band, corners and stretching.
void dialogFrame(QZQDialog* dialog, bool translucent, int dragBand, int corner, bool resizable)
{
    dialog->setAttribute(Qt::WA_TranslucentBackground, translucent);
    // Qt hides a visible widget when its window flags change, so a dialog should be styled before
    // it is shown.
    dialog->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    dialog->setTitleRect(QRect(0, 8, 0, 0));
    dialog->setAlignment(Qt::AlignCenter);
    QPalette pal = dialog->palette();
    allGroups(pal, QPalette::WindowText, Qt::white);
    dialog->setPalette(pal);
    dialog->setMoveTopHeight(dragBand);
    // Only the fixed-size case sets a policy; a resizable dialog keeps the one it already has.
    if (!resizable)
        dialog->setStretchPolicy(QBaseDrawWidget::NoStretch);
    QInitCtrlStyle::InitFont(dialog, kControlFont);
    // The same square size serves all four corners, for example 80 by 80 from InitDlg and 50 by 50
    // for the player.
    const rectSize c(corner, corner);
    dialog->setGridViewInfo(c, c, c, c);
}

// Shared by InitBg1 to InitBg3, which differ only in the image. The frame settings come from
// InitDlg.
void backgroundDialog(void* dialog, const char* image)
{
    auto* dlg = static_cast<QZQDialog*>(dialog);
    if (!dlg)
        return;
    dlg->setBackgroundImage(res(image), true);
    InitDlg(dlg);
}

// Expects a non-null button; both callers check before calling. The first three text colours are
// equal, so only the last one, kDisabledText, differs.
void skinButton(QZQBaseButton* button, const char* sprite)
{
    button->setButtonImage(res(sprite), true);
    button->setTextColor(kText, kText, kText, kDisabledText);
}

// The dark drop-down list: face, optional arrow at the right end, dark rows with
// an accent hover.
void comboLook(QZQComboBox* b, int w, int h, const QString& face, bool arrow, int textLeft,
               int itemHeight)
{
    // The style setters run between beginStyleUpdate and endStyleUpdate. Keep the pair matched,
    // and put new setters between them.
    b->beginStyleUpdate();
    b->setBackgroundImage(face);
    if (arrow)
        b->setButtonImage(res(ResPath::CommonBg::btn_arrow), true);
    b->setBtnMode(true);
    // The left margin depends on the width: for w = 100 it is 87, which leaves 13 pixels at the
    // right end. The text's right margin of 17 on the next line keeps the caption clear of that
    // strip.
    b->setBtnMargins(w - 13, -1, 0, 0);
    b->setDrawTextMargins(textLeft, 0, 17, 1);
    b->resize(w, h);
    b->setItemHeight(itemHeight);
    b->setTextColor(kText);
    QInitCtrlStyle::themePopupRows(b);
    b->setItemTextColor(kText, kPanel, kText, kDisabledText);
    // The rows get their font through setItemFont; the InitFont call further down sets the box's
    // own font.
    QFont itemFont = b->font();
    itemFont.setPixelSize(kControlFont);
    b->setItemFont(itemFont);
    QInitCtrlStyle::InitFont(b, kControlFont);
    QInitCtrlStyle::InitPalette(b, QPalette::WindowText, kText);
    b->endStyleUpdate();
}

} // namespace

// Tests for null itself because it can also be called directly, not only through backgroundDialog.
void InitDlg(void* dialog)
{
    if (auto* dlg = static_cast<QZQDialog*>(dialog))
        dialogFrame(dlg, true, 30, 80, false);
}

// Fills the same roles for all three colour groups. The Disabled group differs in its text
// colours, which become kDisabledText, and in its highlight, which becomes kHandle instead of the
// accent.
QPalette QInitCtrlStyle::themePalette()
{
    QPalette p;
    const QColor field(31, 24, 48); // the list's background
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool off = g == QPalette::Disabled;
        const QColor text = off ? Theme::kDisabledText : Theme::kText;
        p.setColor(g, QPalette::Window, Theme::kPanel);
        p.setColor(g, QPalette::WindowText, text);
        p.setColor(g, QPalette::Base, field);
        p.setColor(g, QPalette::AlternateBase, Theme::kPrefPage);
        p.setColor(g, QPalette::Text, text);
        p.setColor(g, QPalette::Button, Theme::kMenuArea);
        p.setColor(g, QPalette::ButtonText, text);
        p.setColor(g, QPalette::BrightText, Qt::white);
        p.setColor(g, QPalette::Light, Theme::kHandle);
        p.setColor(g, QPalette::Midlight, Theme::kHandle);
        p.setColor(g, QPalette::Mid, Theme::kSeparator);
        p.setColor(g, QPalette::Dark, Theme::kFrame);
        p.setColor(g, QPalette::Shadow, Theme::kFrame);
        p.setColor(g, QPalette::Highlight, off ? Theme::kHandle : Theme::kAccent);
        p.setColor(g, QPalette::HighlightedText, Qt::white);
        p.setColor(g, QPalette::ToolTipBase, Theme::kMenuArea);
        p.setColor(g, QPalette::ToolTipText, Theme::kText);
        p.setColor(g, QPalette::PlaceholderText, Theme::kDisabledText);
        p.setColor(g, QPalette::Link, Theme::kAccent);
    }
    return p;
}

void QInitCtrlStyle::themeStandardWindows()
{
    const QPalette theme = themePalette();
    QToolTip::setPalette(theme);
    // Setting a palette by class name reaches widgets that inherit that class. It affects dialogs
    // drawn by Qt; native system dialogs keep the platform's colours.
    for (const char* cls : {"QFileDialog", "QColorDialog", "QFontDialog"})
        QApplication::setPalette(theme, cls);
}

// Changes a copy of the widget's current font, so attributes such as bold or italic survive; only
// family and size are replaced.
void QInitCtrlStyle::InitFont(void* widget, int pixelSize)
{
    auto* w = static_cast<QWidget*>(widget);
    if (!w)
        return;
    QFont font = w->font();
    font.setFamily("Tahoma");
    font.setPixelSize(pixelSize);
    w->setFont(font);
}

// Sets one role in every colour group, starting from the widget's present palette so that other
// roles keep their colours.
void QInitCtrlStyle::InitPalette(void* widget, QPalette::ColorRole role, QColor colour)
{
    auto* w = static_cast<QWidget*>(widget);
    if (!w)
        return;
    QPalette pal = w->palette();
    pal.setBrush(QPalette::All, role, colour);
    // Must follow the setBrush call. When the role is WindowText, that call has just written the
    // Disabled group as well, and this line puts the disabled colour back.
    pal.setColor(QPalette::Disabled, QPalette::WindowText, kDisabledText);
    w->setPalette(pal);
}

void QInitCtrlStyle::InitBg1(void* dialog)
{
    backgroundDialog(dialog, ResPath::CommonBg::bg_1);
}

void QInitCtrlStyle::InitBg2(void* dialog)
{
    backgroundDialog(dialog, ResPath::CommonBg::bg_2);
}

void QInitCtrlStyle::InitBg3(void* dialog)
{
    backgroundDialog(dialog, ResPath::CommonBg::bg_3);
}

// Unlike InitBg1 to InitBg3 it skips InitDlg and passes its own values to dialogFrame: no
// translucency, a 22-pixel drag band, 50-pixel corners and resizing left on.
void QInitCtrlStyle::InitBgPlayer(void* dialog)
{
    auto* dlg = static_cast<QZQDialog*>(dialog);
    if (!dlg)
        return;
    dlg->setBackgroundImage(res(ResPath::PlayerImage::play_dlg), true);
    dialogFrame(dlg, false, 22, 50, true);
}

void QInitCtrlStyle::InitZQButton(void* button, int w, int h)
{
    auto* b = static_cast<QZQBaseButton*>(button);
    if (!b)
        return;
    skinButton(b, ResPath::CommonBg::btn_common);
    b->resize(w, h);
    InitFont(b, kControlFont);
}

void QInitCtrlStyle::InitZQButton1(void* button, int w, int h)
{
    auto* b = static_cast<QZQBaseButton*>(button);
    if (!b)
        return;
    skinButton(b, ResPath::CommonBg::btn_common1);
    // A width of zero or less keeps the button's current size, and the height is then ignored too.
    if (w > 0)
        b->resize(w, h);
    InitFont(b, kControlFont);
}

void QInitCtrlStyle::InitTabBtn(void* button)
{
    auto* b = static_cast<QZQBaseButton*>(button);
    if (!b)
        return;
    b->setButtonImage(res(ResPath::CommonBg::btn_prefer), true);
    b->setTextRect(QRect(0, 0, 0, 13));
    // Differs from skinButton in the third colour, which is the accent here.
    b->setTextColor(kText, kText, kAccent, kDisabledText);
    // A checkable button holds its checked state after a click, as a tab needs.
    b->setCheckable(true);
    InitFont(b, kControlFont);
}

void QInitCtrlStyle::InitLineEdit(void* edit, int w, int h)
{
    auto* e = static_cast<QZQLineEdit*>(edit);
    if (!e)
        return;
    e->setBackgroundImage(res(ResPath::CommonBg::edit));
    InitFont(e, kEditFont);
    QPalette pal = e->palette();
    allGroups(pal, QPalette::Text, kText);
    // Has to come after allGroups, which has just given the Disabled group the normal text colour.
    pal.setColor(QPalette::Disabled, QPalette::Text, kDisabledText);
    e->setPalette(pal);
    e->resize(w, h);
    e->setTextMargins(4, 0, 0, 0);
}

// Fixes the size itself, unlike InitLineEdit, which takes it from the caller.
void QInitCtrlStyle::InitSearchEdit(void* edit)
{
    auto* e = static_cast<QZQLineEdit*>(edit);
    if (!e)
        return;
    e->setBackgroundImage(res(ResPath::CommonBg::edit));
    e->setRectIcon(res(ResPath::CommonBg::search_ico));
    e->setIconRect(QRect(5, -1, 0, 0));
    InitFont(e, kEditFont);
    InitPalette(e, QPalette::Text, kText);
    e->setPalette(e->palette()); // the edit remembers its typed-text colour
    e->setPlaceholderTextColor(kHandle, true);
    e->resize(175, 25);
    // The left margin of 22 starts the text to the right of the icon, whose rectangle begins at x
    // = 5.
    e->setTextMargins(22, 0, 0, 0);
}

void QInitCtrlStyle::InitTextEdit(void* edit)
{
    auto* e = static_cast<QZQTextEdit*>(edit);
    if (!e)
        return;
    e->setBackgroundImage(res(ResPath::CommonBg::edit));
    e->setEditMargins(3, 0, 0, 0);
    // The background belongs to the outer widget, while font and text colour go to the inner
    // editor. If there is no inner editor, only the background and margins are set.
    if (QTextEdit* inner = e->textEdit()) {
        InitFont(inner, kEditFont);
        InitPalette(inner, QPalette::Text, kText);
    }
}

void QInitCtrlStyle::InitCheckBox(void* box)
{
    auto* b = static_cast<QZQCheckBox*>(box);
    if (!b)
        return;
    b->setCheckImage(res(ResPath::CommonBg::btn_check_on), res(ResPath::CommonBg::btn_check_off),
                     QString(), false);
    InitPalette(b, QPalette::WindowText, kText);
    InitFont(b, kControlFont);
}

void QInitCtrlStyle::InitRadio(void* button)
{
    auto* b = static_cast<QZQRadioButton*>(button);
    if (!b)
        return;
    b->setCheckImage(res(ResPath::CommonBg::Edit_selections_yes),
                     res(ResPath::CommonBg::Edit_selections_no), false, false);
    InitPalette(b, QPalette::WindowText, kText);
    InitFont(b, kControlFont);
}

void QInitCtrlStyle::InitZqMenu(void* menu)
{
    auto* m = static_cast<QZQMenu*>(menu);
    if (!m)
        return;
    m->setFrameWidth(1);
    m->setFrameColor(kFrame);
    // Area and plain items share one colour, so a row stands out only when selected: then the
    // background is the accent and the text takes the menu's own colour.
    m->setAreaColor(kMenuArea);
    m->setItemColor(kMenuArea);
    m->setItemTextColor(kText);
    m->setItemSelectColor(kAccent);
    m->setItemTextSelectColor(kMenuArea);
    m->setItemEabledColor(kMenuArea);
    m->setItemTextEabledColor(kDisabledText);
    m->setSeparatorColor(kSeparator);
    InitFont(m, kControlFont);
}

void QInitCtrlStyle::InitZqScrollBar(void* bar)
{
    auto* b = static_cast<QZQScrollBar*>(bar);
    if (!b)
        return;
    // Starts from a default record, since themeScrollBar fills in only part of it. The record must
    // be complete before setStyleAttribute receives it.
    QZQScrollBarStyleAttribute a;
    themeScrollBar(a);
    a.m_bReservedFlag = false;
    b->setStyleAttribute(a);
}

void QInitCtrlStyle::themeScrollBar(QZQScrollBarStyleAttribute& a)
{
    // Groove, hovered groove and line buttons share one colour, so the buttons blend into the
    // groove. The handle likewise looks the same at rest, hovered and pressed.
    a.m_grooveColor = kGroove;
    a.m_grooveHoverColor = kGroove;
    a.m_lineButtonColor = kGroove;
    a.m_bAlwaysExpanded = true;
    a.m_reservedColor1 = a.m_reservedColor2 = a.m_reservedColor3 = kHandle;
    a.m_handleColor = a.m_handlePressedColor = a.m_handleHoverColor = kHandle;
    a.m_handleInset = 1;
}

// Dereferences the box without a test, so the caller must pass a valid one. Selected rows get the
// ordinary background; only hovering brings the accent.
void QInitCtrlStyle::themePopupRows(QZQComboBox* box)
{
    box->setItemBorder(1, kFrame);
    box->setItemBgColor(kPanel);
    box->setItemSelectedColor(kPanel);
    box->setItemHoverColor(kAccent);
}

void QInitCtrlStyle::InitZQCombox1(void* box, int w, int h, QString background)
{
    // An empty background name selects the common face; any other is passed on as given, without
    // the resource path being added.
    if (auto* b = static_cast<QZQComboBox*>(box))
        comboLook(b, w, h, background.isEmpty() ? res(ResPath::CommonBg::cmb_common) : background,
                  true, 5, 22);
}

void QInitCtrlStyle::InitZQCheckCombox(void* box, int w, int h)
{
    auto* b = static_cast<QCheckboxCombobox*>(box);
    if (!b)
        return;
    b->beginStyleUpdate();
    // Applies the plain combo look first, inside this function's own update pair, so the two pairs
    // nest. The box travels as an untyped pointer and is read back as a QZQComboBox, so its
    // address must also be that of its QZQComboBox part.
    InitZQCombox1(b, w, h, res(ResPath::CommonBg::cmb_common2));
    b->setCheckImage(res(ResPath::CommonBg::btn_check_on), res(ResPath::CommonBg::btn_check_off));
    b->setIconBtnMode(true);
    b->setTextColor(kText, kText, kText, kDisabledText);
    b->setItemTextColor(kText, kPanel, kText, kDisabledText);
    b->setSeparatorColor(kSeparator);
    b->setIconRect(QRect(5, 7, 11, 9));
    // Replaces the left text margin of 5 set by comboLook with 20, clear of the icon rectangle
    // that starts at x = 5 and is 11 wide, ending before 16.
    b->setDrawTextMargins(20, 0, 17, 1);
    b->setCheckboxPos(QPoint(2, -1));
    b->setItemTextMargins(18, 1, 1, 1);
    b->setMaxVisibleItems(20);
    b->endStyleUpdate();
}

void QInitCtrlStyle::InitEdit(void* edit)
{
    auto* e = static_cast<QZQLineEdit*>(edit);
    if (!e)
        return;
    e->setBackgroundImage(res(ResPath::CommonBg::edit));
    InitFont(e, kEditFont);
    InitPalette(e, QPalette::Text, kText);
    e->setTextMargins(3, 0, 0, 0);
    e->resize(175, 20);
}

// Leaves the size alone, so the caller has to set it.
void QInitCtrlStyle::InitSpinbox(void* box)
{
    auto* b = static_cast<QZQSpinBox*>(box);
    if (!b)
        return;
    b->setBackgroundImage(res(ResPath::CommonBg::spin_rect));
    b->setUpAndDownBtnImage(res(ResPath::CommonBg::btn_up), res(ResPath::CommonBg::btn_down), true);
    InitFont(b, kEditFont);
    InitPalette(b, QPalette::Text, kText);
    b->setTextMargins(2, 0, 0, 0);
}

// Same helper as InitZQCombox1, but with no arrow image, a left text margin of 2 and rows of 20
// instead of 22 pixels.
void QInitCtrlStyle::InitZQCombox(void* box, int w, int h)
{
    if (auto* b = static_cast<QZQComboBox*>(box))
        comboLook(b, w, h, res(ResPath::CommonBg::cmb_common), false, 2, 20);
}

// Sets only images and layout values; unlike most looks here it touches neither font nor palette.
void QInitCtrlStyle::InitZQSlider(void* slider)
{
    auto* s = static_cast<QZQBaseSlider*>(slider);
    if (!s)
        return;
    s->setBottomImage(res(ResPath::CommonBg::slider_bottom));
    s->setTopImage(res(ResPath::CommonBg::slider_top));
    s->setBtnImage(res(ResPath::CommonBg::slider_arrow));
    s->setCircle(true);
    s->setCircleLenght(1);
    s->setOffset(7, 7);
    s->setFormat(QString());
}
