/*
 * Builds four adjustment rows on the left, a tag bar over two lists in the middle and a button
 * pair on the right. setupUi makes the widgets through uiMake, using the private helpers label and
 * box for those that share a look, then settles the stacking of the two lists and connects slots
 * by name. The fields are null before that call.
 */
#pragma once
#include <QCoreApplication>
#include <QLabel>
#include <QMetaObject>
#include <QWidget>

#include "QCommonButtonForm.h"
#include "QHorizontalListFrom.h"
#include "QVideoEditTag.h"
#include "QZQBaseSlider.h"
#include "QZQLineEdit.h"
#include "UiMake.h"

// The Effect tab's form; positions, box sizes and list widths come from the layout.
class Ui_QEffectOperationForm
{
public:
    QZQBaseSlider* m_sliderBrightness = nullptr;
    QLabel* m_lblBrightness = nullptr;
    QZQBaseSlider* m_sliderHue = nullptr;
    QLabel* m_lblSaturation = nullptr;
    QLabel* m_lblContrast = nullptr;
    QZQBaseSlider* m_sliderSaturation = nullptr;
    QZQBaseSlider* m_sliderContrast = nullptr;
    QLabel* m_lblHue = nullptr;
    QVideoEditTag* m_effectTag = nullptr;
    QHorizontalListFrom* m_effectsList = nullptr;
    QHorizontalListFrom* m_frameList = nullptr;
    QCommonButtonForm* m_buttonFrom = nullptr;
    // The spelling is repeated in the object name, so a slot, style rule or findChild call has to
    // use m_leConstrastValue exactly.
    QZQLineEdit* m_leConstrastValue = nullptr;
    QZQLineEdit* m_leBrightnessValue = nullptr;
    QZQLineEdit* m_leSaturationValue = nullptr;
    QZQLineEdit* m_leHueValue = nullptr;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty())
            form->setObjectName(QString::fromUtf8("QEffectOperationForm"));
        form->resize(965, 281);
        // Each row has its label at x 10, slider at 90 and value box at 330, and rows are 30
        // pixels apart: brightness at y 20, contrast 50, saturation 80, hue 110. Creation order
        // differs from this, and it is also Qt's default tab order.
        m_sliderBrightness =
            uiMake<QZQBaseSlider>(form, "m_sliderBrightness", QRect(90, 20, 230, 22));
        m_lblBrightness = label(form, "m_lblBrightness", QRect(10, 20, 74, 22));
        m_sliderHue = uiMake<QZQBaseSlider>(form, "m_sliderHue", QRect(90, 110, 230, 22));
        m_lblSaturation = label(form, "m_lblSaturation", QRect(10, 80, 74, 22));
        m_lblContrast = label(form, "m_lblContrast", QRect(10, 50, 74, 22));
        m_sliderSaturation =
            uiMake<QZQBaseSlider>(form, "m_sliderSaturation", QRect(90, 80, 230, 22));
        m_sliderContrast = uiMake<QZQBaseSlider>(form, "m_sliderContrast", QRect(90, 50, 230, 22));
        m_lblHue = label(form, "m_lblHue", QRect(10, 110, 74, 22));
        m_effectTag = uiMake<QVideoEditTag>(form, "m_effectTag", QRect(390, 10, 400, 25));
        m_effectsList = uiMake<QHorizontalListFrom>(form, "m_effectsList", QRect(390, 40, 400, 86));
        // Has the same rectangle as m_effectsList, so one list covers the other while both are
        // visible.
        m_frameList = uiMake<QHorizontalListFrom>(form, "m_frameList", QRect(390, 40, 400, 86));
        m_buttonFrom = uiMake<QCommonButtonForm>(form, "m_buttonFrom", QRect(820, 10, 134, 120));
        m_leConstrastValue = box(form, "m_leConstrastValue", QRect(330, 50, 45, 22));
        m_leBrightnessValue = box(form, "m_leBrightnessValue", QRect(330, 20, 45, 22));
        m_leSaturationValue = box(form, "m_leSaturationValue", QRect(330, 80, 45, 22));
        m_leHueValue = box(form, "m_leHueValue", QRect(330, 110, 45, 22));
        // A sibling made later lies on top, which would put m_frameList in front; raising the
        // effects list makes it the one seen first.
        m_effectsList->raise();
        form->setWindowTitle(QCoreApplication::translate("QEffectOperationForm", "Form", nullptr));
        QMetaObject::connectSlotsByName(form);
    }

private:
    static QLabel* label(QWidget* form, const char* name, QRect geometry)
    {
        QLabel* l = uiMake<QLabel>(form, name, geometry);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    }
    // The text is set before connectSlotsByName runs, so the initial 0 cannot trigger a slot
    // connected there.
    static QZQLineEdit* box(QWidget* form, const char* name, QRect geometry)
    {
        QZQLineEdit* e = uiMake<QZQLineEdit>(form, name, geometry);
        e->setAlignment(Qt::AlignCenter);
        e->setText(QStringLiteral("0"));
        return e;
    }
};

namespace Ui
{
class QEffectOperationForm : public Ui_QEffectOperationForm
{
};
} // namespace Ui
