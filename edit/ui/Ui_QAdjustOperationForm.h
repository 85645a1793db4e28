/*
 * Builds the controls of the Adjust tab and hands them to the form as public pointers. A form
 * calls setupUi() once, before it touches any pointer, and then does its own styling and placing.
 * The texts are translated during that call and nothing here renews them, so a later change of
 * language does not reach them.
 */
#pragma once
#include <QCoreApplication>
#include <QLabel>
#include <QMetaObject>
#include <QWidget>

#include "QCommonButtonForm.h"
#include "QZQBaseButton.h"
#include "QZQComboBox.h"
#include "QZQLineEdit.h"
#include "UiMake.h"

// The Adjust tab's form; the layout replaces every position, the sprites the button sizes.
class Ui_QAdjustOperationForm
{
public:
    // Null until setupUi() has run, like the other pointers.
    QZQBaseButton* m_btnRotate_L_90 = nullptr;
    QZQBaseButton* m_btnRotate_R_90 = nullptr;
    QZQBaseButton* m_btnFlipH = nullptr;
    QZQBaseButton* m_btnFlipV = nullptr;
    QLabel* m_lblRotion = nullptr;
    QLabel* m_lblCropAreaSize = nullptr;
    QLabel* m_lblX = nullptr;
    QZQLineEdit* m_leCropArea_W = nullptr;
    QZQLineEdit* m_leCropArea_H = nullptr;
    QLabel* m_lblOriginalSize = nullptr;
    QLabel* m_lblOriginalSizeValue = nullptr;
    QLabel* m_lblAspectRatio = nullptr;
    QZQComboBox* m_cbbAspectRatio = nullptr;
    QCommonButtonForm* m_buttonFrom = nullptr;

    void setupUi(QWidget* form)
    {
        // A name the caller has already given is kept.
        if (form->objectName().isEmpty())
            form->setObjectName(QString::fromUtf8("QAdjustOperationForm"));
        form->resize(843, 143);
        m_btnRotate_L_90 = uiMake<QZQBaseButton>(form, "m_btnRotate_L_90", QRect(30, 50, 75, 23));
        m_btnRotate_R_90 = uiMake<QZQBaseButton>(form, "m_btnRotate_R_90", QRect(110, 50, 75, 23));
        m_btnFlipH = uiMake<QZQBaseButton>(form, "m_btnFlipH", QRect(30, 80, 75, 23));
        m_btnFlipV = uiMake<QZQBaseButton>(form, "m_btnFlipV", QRect(110, 80, 75, 23));
        m_lblRotion = uiMake<QLabel>(form, "m_lblRotion", QRect(30, 30, 54, 12));
        m_lblCropAreaSize = uiMake<QLabel>(form, "m_lblCropAreaSize", QRect(250, 30, 91, 16));
        m_lblX = uiMake<QLabel>(form, "m_lblX", QRect(310, 50, 16, 16));
        m_lblX->setAlignment(Qt::AlignCenter);
        m_leCropArea_W = uiMake<QZQLineEdit>(form, "m_leCropArea_W", QRect(240, 50, 61, 20));
        m_leCropArea_H = uiMake<QZQLineEdit>(form, "m_leCropArea_H", QRect(330, 50, 61, 20));
        m_lblOriginalSize = uiMake<QLabel>(form, "m_lblOriginalSize", QRect(240, 80, 81, 16));
        // Gets no text here, unlike its caption; the size is known only once there is a video.
        m_lblOriginalSizeValue =
            uiMake<QLabel>(form, "m_lblOriginalSizeValue", QRect(330, 80, 101, 16));
        m_lblAspectRatio = uiMake<QLabel>(form, "m_lblAspectRatio", QRect(460, 30, 81, 16));
        m_cbbAspectRatio = uiMake<QZQComboBox>(form, "m_cbbAspectRatio", QRect(460, 60, 201, 22));
        m_buttonFrom = uiMake<QCommonButtonForm>(form, "m_buttonFrom", QRect(690, 20, 141, 101));
        form->setWindowTitle(tr("Form"));
        m_lblRotion->setText(tr("Rotion:"));
        m_lblCropAreaSize->setText(tr("CropArea Size:"));
        m_lblX->setText(tr("x"));
        m_leCropArea_W->setText(tr("0"));
        m_leCropArea_H->setText(tr("0"));
        m_lblOriginalSize->setText(tr("Original Size:"));
        m_lblAspectRatio->setText(tr("Aspect Ratio:"));
        // Has to stay last: it looks through the form's children by object name to connect slots
        // called on_<name>_<signal>, so they must exist by then.
        QMetaObject::connectSlotsByName(form);
    }

private:
    // Looks the text up under the fixed context "QAdjustOperationForm", which the translation
    // files must use as well. Without a translation the English text comes back.
    static QString tr(const char* text)
    {
        return QCoreApplication::translate("QAdjustOperationForm", text, nullptr);
    }
};

namespace Ui
{
// Adds nothing of its own; the namespace lets a widget class carry the same name without a clash.
class QAdjustOperationForm : public Ui_QAdjustOperationForm
{
};
} // namespace Ui
