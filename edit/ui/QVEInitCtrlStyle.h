#pragma once
#include <QColor>
#include <QPalette>
#include <QString>

#include "ThemeColours.h"

class QCheckboxCombobox;
class QLabel;
class QWidget;
class QZQBaseButton;
class QZQBaseSlider;
class QZQButtonExtend;
class QZQCheckBox;
class QZQComboBox;
class QZQDoubleSpinBox;
class QZQLineEdit;
class QZQRadioButton;
class QZQScrollBar;

// The look of the editing windows: Tahoma at a pixel size, palette colours and the skins
// under the editing image root. Every helper returns at once for a null widget. The
// parameters are typed widget pointers, so a caller can never hand a pointer the helper
// would have to cast. Stateless; user-interface thread.
class QVEInitCtrlStyle
{
public:
    QVEInitCtrlStyle() = default;

    static void SetFont(QWidget* widget, int pixelSize);
    static void SetFontFamily(QWidget* widget, QString family, int pixelSize);
    static void SetPalette(QWidget* widget, QPalette::ColorRole role, QColor color);
    static void SetLabel(QLabel* label, QString text, int pixelSize);
    static void SetLabel2(QLabel* label, QString text, int pixelSize);

    static void SetZQButton(QZQBaseButton* button, int width, int height);
    // A button drawn from `image` under the editing image root, with a tool tip.
    static void SetSkinButton(QZQBaseButton* button, const char* image, const QString& tip);
    static void SetZQButtonEx(QZQButtonExtend* button, int width, int height);
    static void SetQZQLineEdit(QZQLineEdit* edit);
    static void SetQZQSlider(QZQBaseSlider* slider);
    static void SetRadioButton(QZQRadioButton* button);
    static void SetCheckBox(QZQCheckBox* box);
    static void SetQZQScrollBar(QZQScrollBar* bar);
    static void SetQZQComboBox(QZQComboBox* box);
    static void SetQZQDoubleSpinBox(QZQDoubleSpinBox* box);
    static void InitZQCheckCombox(QCheckboxCombobox* box);
};

// The editing forms' background and the panels drawn on it.
namespace EditFormColours
{
inline const QColor kForm(31, 24, 48);
inline const QColor& kPanel = Theme::kPanel;
} // namespace EditFormColours
