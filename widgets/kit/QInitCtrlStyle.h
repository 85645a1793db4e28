#pragma once
#include <QColor>
#include <QPalette>
#include <QString>

class QZQComboBox;
struct QZQScrollBarStyleAttribute;

// The common frame of a skinned dialog (a QZQDialog): frameless, translucent,
// centred white title, a 30-pixel drag band, no edge resizing, 80-pixel corners.
void InitDlg(void* dialog);

// The dark theme, applied one widget at a time. Every function takes the widget
// as an untyped pointer to the kit class it styles and does nothing for null.
class QInitCtrlStyle
{
public:
    QInitCtrlStyle() {}
    QInitCtrlStyle(const QInitCtrlStyle&) {}

    // The theme as a whole palette, for windows the kit does not draw itself.
    static QPalette themePalette();
    // Gives Qt's own windows (tool tips, file, colour and font choosers) the theme's
    // palette, so they do not open in the light default look inside the dark program.
    static void themeStandardWindows();

    // The theme's scroll bar on a bar's style record: groove, line buttons and handle in the
    // theme's colours, always expanded, the handle inset by one pixel.
    static void themeScrollBar(QZQScrollBarStyleAttribute& a);
    // The theme's colours of a combo box's popup rows: frame, background, hover.
    static void themePopupRows(QZQComboBox* box);

    static void InitFont(void* widget, int pixelSize);
    static void InitPalette(void* widget, QPalette::ColorRole role, QColor colour);

    // Window backgrounds (QZQDialog).
    static void InitBg1(void* dialog);
    static void InitBg2(void* dialog);
    static void InitBg3(void* dialog);
    static void InitBgPlayer(void* dialog);

    // Controls.
    static void InitZQButton(void* button, int w, int h);
    static void InitZQButton1(void* button, int w, int h);
    static void InitTabBtn(void* button);
    static void InitLineEdit(void* edit, int w, int h);
    static void InitSearchEdit(void* edit);
    static void InitTextEdit(void* edit);
    static void InitCheckBox(void* box);
    static void InitRadio(void* button);
    static void InitZqMenu(void* menu);
    static void InitZqScrollBar(void* bar);
    static void InitZQCombox1(void* box, int w, int h, QString background);
    static void InitZQCheckCombox(void* box, int w, int h);

    // Looks that no window uses at present.
    static void InitEdit(void* edit);
    static void InitSpinbox(void* box);
    static void InitZQCombox(void* box, int w, int h);
    static void InitZQSlider(void* slider);
};
