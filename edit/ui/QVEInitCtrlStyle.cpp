/*
 * Dresses the editing windows' controls by pushing skin image paths, fonts, colours and fixed
 * metrics into widgets the caller already owns. Fonts mostly go through SetFont into
 * SetFontFamily, and single palette roles through SetPalette; the combo boxes take a fresh font
 * from tahoma instead. Image paths are built by skin, while scroll bars and popup rows get their
 * shared theme from QInitCtrlStyle. Nothing is kept between calls, so a widget's look is what the
 * last calls on it left.
 */
#include "QVEInitCtrlStyle.h"

#include <QFontMetrics>
#include <QLabel>

#include "QCheckboxCombobox.h"
#include "QInitCtrlStyle.h"
#include "QZQBaseButton.h"
#include "QZQBaseSlider.h"
#include "QZQButtonExtend.h"
#include "QZQCheckBox.h"
#include "QZQComboBox.h"
#include "QZQDoubleSpinBox.h"
#include "QZQLineEdit.h"
#include "QZQRadioButton.h"
#include "QZQScrollBar.h"
#include "ThemeColours.h"
#include "VECommonClass.h"

namespace
{

// Joins without adding a separator, so the name must begin with a slash, as must the image given
// to SetSkinButton.
QString skin(const char* name)
{
    return VECommonClass::getCustomResPath() + QLatin1String(name);
}

// Starts from a new font, so unlike SetFontFamily it carries over no weight or slant from the
// widget.
QFont tahoma(int pixelSize)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(pixelSize);
    return font;
}

// SetPalette writes one colour to all groups, which would lose the separate disabled colour, so
// the groups are filled here one by one.
void textColours(QWidget* widget, const QColor& disabled)
{
    QPalette pal = widget->palette();
    // Both groups get the same brush, so the text keeps its colour when the window loses
    // activation.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive})
        pal.setBrush(g, QPalette::WindowText, QBrush(Theme::kText));
    pal.setBrush(QPalette::Disabled, QPalette::WindowText, QBrush(disabled));
    widget->setPalette(pal);
}

} // namespace

// Needs no null check of its own, because SetFontFamily makes it. A pixelSize of 0 changes the
// family only.
void QVEInitCtrlStyle::SetFont(QWidget* widget, int pixelSize)
{
    SetFontFamily(widget, QStringLiteral("Tahoma"), pixelSize);
}

void QVEInitCtrlStyle::SetFontFamily(QWidget* widget, QString family, int pixelSize)
{
    if (!widget)
        return;
    // Editing a copy of the widget's own font keeps its other attributes, such as bold.
    QFont font = widget->font();
    font.setFamily(family);
    // Qt rejects a pixel size of zero or less with a warning, so such a value means the current
    // size stays.
    if (pixelSize > 0)
        font.setPixelSize(pixelSize);
    widget->setFont(font);
}

void QVEInitCtrlStyle::SetPalette(QWidget* widget, QPalette::ColorRole role, QColor color)
{
    if (!widget)
        return;
    // Starting from the current palette leaves the other roles as they were.
    QPalette pal = widget->palette();
    pal.setBrush(QPalette::All, role, QBrush(color, Qt::SolidPattern));
    widget->setPalette(pal);
}

void QVEInitCtrlStyle::SetLabel(QLabel* label, QString text, int pixelSize)
{
    if (!label)
        return;
    SetFont(label, pixelSize);
    // Measured with the label's font, so SetFont has to come first or the width would fit the old
    // font. Only the width follows the text; the height stays.
    label->resize(QFontMetrics(label->font()).horizontalAdvance(text), label->height());
    label->setText(text);
    SetPalette(label, QPalette::WindowText, Theme::kText);
}

// Unlike SetLabel it leaves the label's size alone, for labels whose width is set elsewhere.
void QVEInitCtrlStyle::SetLabel2(QLabel* label, QString text, int pixelSize)
{
    if (!label)
        return;
    SetFont(label, pixelSize);
    label->setText(text);
    SetPalette(label, QPalette::WindowText, Theme::kText);
}

void QVEInitCtrlStyle::SetZQButton(QZQBaseButton* button, int width, int height)
{
    if (!button)
        return;
    button->setButtonImage(skin("/btn_common.png"), true);
    button->setTextColor(Theme::kText, Theme::kText, Theme::kText, Theme::kDisabledText);
    // A plain resize, not a fixed size: a layout holding the button can still change it.
    button->resize(width, height);
    SetFont(button, 12);
}

void QVEInitCtrlStyle::SetSkinButton(QZQBaseButton* button, const char* image, const QString& tip)
{
    if (!button)
        return;
    button->setButtonImage(skin(image), true);
    button->setToolTip(tip);
}

void QVEInitCtrlStyle::SetZQButtonEx(QZQButtonExtend* button, int width, int height)
{
    if (!button)
        return;
    SetZQButton(button, width, height);
    // These rectangles ignore width and height: the icon covers x 5 to 20 and the text x 26 to 68,
    // so a button narrower than 69 pixels does not contain the whole text area.
    button->setIconColorRect(QRect(5, 3, 16, 16));
    button->setTextRect(QRect(26, 0, 43, 22));
}

void QVEInitCtrlStyle::SetQZQLineEdit(QZQLineEdit* edit)
{
    if (!edit)
        return;
    edit->setBackgroundImage(skin("/edit_background.png"));
    edit->onlyInputNumber();
    edit->setAlignment(Qt::AlignCenter);
    SetFont(edit, 12);
    SetPalette(edit, QPalette::Text, Theme::kText);
}

void QVEInitCtrlStyle::SetQZQSlider(QZQBaseSlider* slider)
{
    if (!slider)
        return;
    slider->setProgressPolicy(QZQBaseProgress::HorizontalBar);
    slider->setBottomImage(skin("/slider_bottom.png"));
    slider->setTopImage(skin("/slider_top.png"));
    slider->setBtnImage(skin("/slider_image.png"));
    slider->setOffset(0, 0);
    slider->setBtnOffset(-4);
    slider->setFormat(QString());
}

void QVEInitCtrlStyle::SetRadioButton(QZQRadioButton* button)
{
    if (!button)
        return;
    button->setCheckImage(skin("/Edit_selections_yes.png"), skin("/Edit_selections_no.png"), false,
                          false);
    SetFont(button, 12);
    textColours(button, Theme::kDisabledText);
}

void QVEInitCtrlStyle::SetCheckBox(QZQCheckBox* box)
{
    if (!box)
        return;
    box->setCheckImage(skin("/btn_check_on.png"), skin("/btn_check_off.png"), QString(), false);
    SetFont(box, 12);
    textColours(box, Theme::kDisabledText);
}

void QVEInitCtrlStyle::SetQZQScrollBar(QZQScrollBar* bar)
{
    if (!bar)
        return;
    // From the bar's own record, so that its thickness, image and rounding stay.
    QZQScrollBarStyleAttribute a = bar->styleAttribute();
    QInitCtrlStyle::themeScrollBar(a);
    // Set on the local copy after the theming; the bar sees none of it until setStyleAttribute
    // hands the record back.
    a.m_bReservedFlag = true;
    bar->setStyleAttribute(a);
}

void QVEInitCtrlStyle::SetQZQComboBox(QZQComboBox* box)
{
    if (!box)
        return;
    // The null check stands before this call, so each begin is matched by the end below.
    box->beginStyleUpdate();
    box->setBackgroundImage(skin("/edit_background.png"));
    box->setButtonImage(skin("/cbb_trigonometric.png"), true);
    box->setDrawTextMargins(5, 0, 22, 0);
    box->setMaxVisibleItems(16);
    box->setTextColor(Theme::kText);
    QInitCtrlStyle::themePopupRows(box);
    box->setItemTextColor(Theme::kText);
    box->setItemTextMargins(5, 0, 0, 0);
    box->setItemFont(tahoma(11));
    box->setFont(tahoma(11));
    box->endStyleUpdate();
}

void QVEInitCtrlStyle::SetQZQDoubleSpinBox(QZQDoubleSpinBox* box)
{
    if (!box)
        return;
    box->setBackgroundImage(skin("/spinBox_bg.png"));
    box->setUpAndDownBtnImage(skin("/spinBox_up.png"), skin("/spinBox_down.png"), true);
    box->resize(78, 22);
    box->setTextMargins(3, 0, 0, 0);
    // The font is not touched here, so a caller wanting Tahoma must set it separately.
    SetPalette(box, QPalette::Text, Theme::kText);
}

void QVEInitCtrlStyle::InitZQCheckCombox(QCheckboxCombobox* box)
{
    if (!box)
        return;
    box->beginStyleUpdate();
    box->setBackgroundImage(skin("/edit_background.png"));
    box->setButtonImage(skin("/cbb_trigonometric.png"), true);
    box->setCheckImage(skin("/btn_check_on.png"), skin("/btn_check_off.png"));
    box->setIconBtnMode(true);
    box->setDrawTextMargins(5, 0, 22, 0);
    box->setTextColor(Theme::kText);
    QInitCtrlStyle::themePopupRows(box);
    box->setItemTextColor(Theme::kText, Theme::kPanel, Theme::kText, Theme::kText);
    box->setItemFont(tahoma(11));
    box->setFont(tahoma(11));
    box->setCheckboxPos(QPoint(2, -1));
    // The first margin is 18 here against 5 in SetQZQComboBox, as each row also carries a check
    // box, placed at x 2.
    box->setItemTextMargins(18, 1, 1, 1);
    box->setMaxVisibleItems(20);
    box->setSeparatorColor(Theme::kPanel);
    box->setTextColor(Theme::kText, Theme::kText, Theme::kText, Theme::kFaceDisabledText);
    box->endStyleUpdate();
}
