/*
 * Builds the Watermark form from fixed pixel rectangles and sets no layout. setupUi fills the
 * widget pointers, which are null until it has run, so call it before using any of them.
 * Ui::QWatermarkOperationForm adds nothing of its own; it gives the class the name that Qt's form
 * convention uses.
 */
#pragma once
#include <QCoreApplication>
#include <QLabel>
#include <QMetaObject>
#include <QWidget>

#include "QCommonButtonForm.h"
#include "QZQBaseButton.h"
#include "QZQBaseSlider.h"
#include "QZQButtonExtend.h"
#include "QZQLineEdit.h"
#include "QZQTextEdit.h"
#include "UiMake.h"

// The Watermark tab's form: image well with its delete corner, text box, font button and
// two transparency slider / box pairs.
class Ui_QWatermarkOperationForm
{
public:
    QLabel* m_lblWatermarkImage = nullptr;
    QZQButtonExtend* m_btnAddWKImg = nullptr;
    QZQBaseButton* m_btnDelete = nullptr;
    QLabel* m_lblTransparency = nullptr;
    QZQBaseSlider* m_sliderAlpha = nullptr;
    QZQLineEdit* m_leAlphaValue = nullptr;
    QCommonButtonForm* m_buttonFrom = nullptr;
    QZQBaseButton* m_btnSetWKTFont = nullptr;
    QLabel* m_lblWatermarkText = nullptr;
    QZQTextEdit* m_leAddWKText = nullptr;
    QZQBaseSlider* m_sliderTextAlpha = nullptr;
    QZQLineEdit* m_leTextAlphaValue = nullptr;
    QLabel* m_lblTextTransparency = nullptr;

    void setupUi(QWidget* form)
    {
        // A name the caller has already set is kept; only an unnamed form gets the default.
        if (form->objectName().isEmpty())
            form->setObjectName(QString::fromUtf8("QWatermarkOperationForm"));
        form->resize(945, 205);
        m_lblWatermarkImage = uiMake<QLabel>(form, "m_lblWatermarkImage", QRect(18, 12, 60, 16));
        m_btnAddWKImg = uiMake<QZQButtonExtend>(form, "m_btnAddWKImg", QRect(18, 48, 130, 100));
        // Lies inside the image well: x 120 to 141 falls within 18 to 148, and both start at y 48.
        // Qt stacks later siblings on top, so keep it after the well.
        m_btnDelete = uiMake<QZQBaseButton>(form, "m_btnDelete", QRect(120, 48, 21, 21));
        m_lblTransparency = uiMake<QLabel>(form, "m_lblTransparency", QRect(180, 12, 90, 16));
        m_sliderAlpha = uiMake<QZQBaseSlider>(form, "m_sliderAlpha", QRect(170, 60, 204, 22));
        m_leAlphaValue = uiMake<QZQLineEdit>(form, "m_leAlphaValue", QRect(380, 60, 46, 22));
        m_leAlphaValue->setText(QStringLiteral("0"));
        // Fills the right edge at full height: 811 + 134 = 945, the form's width.
        m_buttonFrom = uiMake<QCommonButtonForm>(form, "m_buttonFrom", QRect(811, 0, 134, 205));
        m_btnSetWKTFont = uiMake<QZQBaseButton>(form, "m_btnSetWKTFont", QRect(640, 40, 31, 23));
        m_lblWatermarkText = uiMake<QLabel>(form, "m_lblWatermarkText", QRect(407, 12, 40, 16));
        m_leAddWKText = uiMake<QZQTextEdit>(form, "m_leAddWKText", QRect(407, 40, 220, 22));
        m_sliderTextAlpha =
            uiMake<QZQBaseSlider>(form, "m_sliderTextAlpha", QRect(401, 110, 204, 22));
        m_leTextAlphaValue =
            uiMake<QZQLineEdit>(form, "m_leTextAlphaValue", QRect(613, 110, 46, 22));
        m_leTextAlphaValue->setText(QStringLiteral("0"));
        m_lblTextTransparency =
            uiMake<QLabel>(form, "m_lblTextTransparency", QRect(407, 80, 90, 16));
        form->setWindowTitle(
            QCoreApplication::translate("QWatermarkOperationForm", "Form", nullptr));
        // Runs last because it finds the child widgets by object name and connects them to
        // matching on_name_signal slots; a widget made later would be missed.
        QMetaObject::connectSlotsByName(form);
    }
};

namespace Ui
{
class QWatermarkOperationForm : public Ui_QWatermarkOperationForm
{
};
} // namespace Ui
