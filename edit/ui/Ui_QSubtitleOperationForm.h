/*
 * Creates the controls of the subtitle tab on one form and connects slots to them by name. Most of
 * them start at the top left corner with only a size that matters, so they lie on top of each
 * other until a layout places them. Transparency, position and scale each get a label, a slider
 * and a value box, but nothing here ties a slider to its box; that has to be done by the code that
 * uses the form. The fields are null until setupUi has run.
 */
#pragma once
#include <QCoreApplication>
#include <QLabel>
#include <QMetaObject>
#include <QWidget>

#include "QCheckboxCombobox.h"
#include "QCommonButtonForm.h"
#include "QZQBaseButton.h"
#include "QZQBaseSlider.h"
#include "QZQLineEdit.h"
#include "QZQRadioButton.h"
#include "UiMake.h"

// The Subtitle tab's form: track list, file box and buttons, placement, margin,
// transparency and scale.
class Ui_QSubtitleOperationForm
{
public:
    QZQBaseSlider* m_sliderAlpha = nullptr;
    QZQLineEdit* m_leAlphaValue = nullptr;
    QLabel* m_lblTransparency = nullptr;
    QCommonButtonForm* m_buttonFrom = nullptr;
    QLabel* m_lblPosition = nullptr;
    QZQBaseSlider* m_sliderPosition = nullptr;
    QZQLineEdit* m_lePositionValue = nullptr;
    QZQRadioButton* m_rbtnTop = nullptr;
    QZQRadioButton* m_rbtnMiddle = nullptr;
    QZQRadioButton* m_rbtnBottom = nullptr;
    QLabel* m_lblTrack = nullptr;
    QZQBaseButton* m_btnSetSubtitleFont = nullptr;
    QZQLineEdit* m_leFamilyPath = nullptr;
    QZQBaseButton* m_btnSetFamily = nullptr;
    QCheckboxCombobox* m_cbbSubtitleList = nullptr;
    QLabel* m_lblFile = nullptr;
    QLabel* m_lblMargin = nullptr;
    QZQBaseSlider* m_sliderScale = nullptr;
    QZQLineEdit* m_leScaleValue = nullptr;
    QLabel* m_lblScale = nullptr;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty())
            form->setObjectName(QString::fromUtf8("QSubtitleOperationForm"));
        form->resize(968, 233);
        // The position 0, 0 is only a start value, while 155 x 22 is the size shared by the three
        // sliders. A control added here in the same way also needs a place in the layout, or it
        // stays in the corner.
        m_sliderAlpha = uiMake<QZQBaseSlider>(form, "m_sliderAlpha", QRect(0, 0, 155, 22));
        m_leAlphaValue = uiMake<QZQLineEdit>(form, "m_leAlphaValue", QRect(0, 0, 46, 22));
        m_lblTransparency = uiMake<QLabel>(form, "m_lblTransparency", QRect(0, 0, 80, 16));
        // The one child with a real position: 834 + 134 = 968, so it fills the right edge of the
        // form at its full height of 233.
        m_buttonFrom = uiMake<QCommonButtonForm>(form, "m_buttonFrom", QRect(834, 0, 134, 233));
        m_lblPosition = uiMake<QLabel>(form, "m_lblPosition", QRect(0, 0, 60, 16));
        m_sliderPosition = uiMake<QZQBaseSlider>(form, "m_sliderPosition", QRect(0, 0, 155, 22));
        m_lePositionValue = uiMake<QZQLineEdit>(form, "m_lePositionValue", QRect(0, 0, 46, 22));
        // Of the three value boxes only this one is given a text here; the transparency and scale
        // boxes have to be filled by the code that uses the form.
        m_lePositionValue->setText(QStringLiteral("0"));
        m_rbtnTop = uiMake<QZQRadioButton>(form, "m_rbtnTop", QRect(0, 0, 60, 22));
        m_rbtnMiddle = uiMake<QZQRadioButton>(form, "m_rbtnMiddle", QRect(0, 0, 60, 22));
        m_rbtnBottom = uiMake<QZQRadioButton>(form, "m_rbtnBottom", QRect(0, 0, 60, 22));
        m_lblTrack = uiMake<QLabel>(form, "m_lblTrack", QRect(0, 0, 40, 16));
        m_btnSetSubtitleFont =
            uiMake<QZQBaseButton>(form, "m_btnSetSubtitleFont", QRect(0, 0, 31, 23));
        m_leFamilyPath = uiMake<QZQLineEdit>(form, "m_leFamilyPath", QRect(0, 0, 132, 22));
        m_btnSetFamily = uiMake<QZQBaseButton>(form, "m_btnSetFamily", QRect(0, 0, 31, 23));
        m_cbbSubtitleList =
            uiMake<QCheckboxCombobox>(form, "m_cbbSubtitleList", QRect(0, 0, 170, 22));
        m_lblFile = uiMake<QLabel>(form, "m_lblFile", QRect(0, 0, 30, 16));
        m_lblMargin = uiMake<QLabel>(form, "m_lblMargin", QRect(0, 0, 50, 16));
        m_sliderScale = uiMake<QZQBaseSlider>(form, "m_sliderScale", QRect(0, 0, 155, 22));
        m_leScaleValue = uiMake<QZQLineEdit>(form, "m_leScaleValue", QRect(0, 0, 46, 22));
        m_lblScale = uiMake<QLabel>(form, "m_lblScale", QRect(0, 0, 40, 16));
        form->setWindowTitle(
            QCoreApplication::translate("QSubtitleOperationForm", "Form", nullptr));
        // The search also goes down into nested widgets such as m_buttonFrom, so a child of theirs
        // with a matching name can be connected too.
        QMetaObject::connectSlotsByName(form);
    }
};

namespace Ui
{
class QSubtitleOperationForm : public Ui_QSubtitleOperationForm
{
};
} // namespace Ui
