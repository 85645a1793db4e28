/*
 * Builds the controls of the Audio tab and publishes them as pointers for the form to style and
 * connect. Creation and wording are kept apart: setupUi() makes the widgets once and calls
 * retranslateUi(), which only sets texts and can run again after a change of language.
 */
#pragma once
#include <QCoreApplication>
#include <QLabel>
#include <QMetaObject>
#include <QWidget>

#include "QCheckboxCombobox.h"
#include "QCommonButtonForm.h"
#include "QHorizontalListFrom.h"
#include "QZQBaseButton.h"
#include "QZQBaseSlider.h"
#include "QZQCheckBox.h"
#include "QZQLineEdit.h"
#include "UiMake.h"

// The Audio tab's form: track list, volume, background music with repeat and weight, and
// the sound-effect strip.
class Ui_QAudioOperationForm
{
public:
    // All pointers are null until setupUi() has filled them.
    QCommonButtonForm* m_buttonFrom = nullptr;
    QZQBaseSlider* m_sliderVolume = nullptr;
    QZQLineEdit* m_leVolumeValue = nullptr;
    QLabel* m_lblTrack = nullptr;
    QHorizontalListFrom* m_effectsList = nullptr;
    QLabel* m_lblSoundEffects = nullptr;
    QZQLineEdit* m_leBgVoicePath = nullptr;
    QZQBaseButton* m_btnSetBgVoice = nullptr;
    QLabel* m_lblFile = nullptr;
    QZQBaseSlider* m_sliderBgVoice = nullptr;
    QZQLineEdit* m_leBgVoiceValue = nullptr;
    QZQCheckBox* m_cbxRepeat = nullptr;
    QCheckboxCombobox* m_cbbAudioList = nullptr;
    QLabel* m_lblVolume = nullptr;
    QLabel* m_lblWeight = nullptr;

    // Call once per form, before any other use of the members; a second call would overwrite the
    // pointers with a new set of widgets.
    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty())
            form->setObjectName(QString::fromUtf8("QAudioOperationForm"));
        form->resize(1040, 202);
        // Fills the right end of the 1040-pixel form over its full height: 906 + 134 = 1040.
        m_buttonFrom = uiMake<QCommonButtonForm>(form, "m_buttonFrom", QRect(906, 0, 134, 202));
        m_sliderVolume = uiMake<QZQBaseSlider>(form, "m_sliderVolume", QRect(7, 110, 118, 22));
        m_leVolumeValue = uiMake<QZQLineEdit>(form, "m_leVolumeValue", QRect(130, 110, 46, 22));
        m_lblTrack = uiMake<QLabel>(form, "m_lblTrack", QRect(13, 12, 40, 16));
        m_effectsList = uiMake<QHorizontalListFrom>(form, "m_effectsList", QRect(669, 36, 231, 86));
        m_lblSoundEffects = uiMake<QLabel>(form, "m_lblSoundEffects", QRect(674, 12, 90, 16));
        m_leBgVoicePath = uiMake<QZQLineEdit>(form, "m_leBgVoicePath", QRect(205, 38, 120, 22));
        // Starts at 315, inside the path box, which ends at 205 + 120 = 325. For overlapping
        // siblings Qt puts the later one on top, so the button is made after the box.
        m_btnSetBgVoice = uiMake<QZQBaseButton>(form, "m_btnSetBgVoice", QRect(315, 38, 31, 23));
        m_lblFile = uiMake<QLabel>(form, "m_lblFile", QRect(205, 12, 30, 16));
        m_sliderBgVoice = uiMake<QZQBaseSlider>(form, "m_sliderBgVoice", QRect(199, 110, 172, 22));
        m_leBgVoiceValue = uiMake<QZQLineEdit>(form, "m_leBgVoiceValue", QRect(377, 110, 46, 22));
        // A number needs no translation, and set here it is not put back to 0 when retranslateUi()
        // runs again.
        m_leBgVoiceValue->setText(QStringLiteral("0"));
        m_cbxRepeat = uiMake<QZQCheckBox>(form, "m_cbxRepeat", QRect(352, 38, 101, 22));
        m_cbbAudioList = uiMake<QCheckboxCombobox>(form, "m_cbbAudioList", QRect(13, 38, 164, 22));
        m_lblVolume = uiMake<QLabel>(form, "m_lblVolume", QRect(13, 80, 50, 16));
        m_lblWeight = uiMake<QLabel>(form, "m_lblWeight", QRect(205, 80, 50, 16));
        // Only possible now, because retranslateUi() dereferences the widgets made above.
        retranslateUi(form);
        // Matches slots to children by object name, so it follows the creation of all widgets.
        QMetaObject::connectSlotsByName(form);
    }

    // Touches texts only, never values or geometry, so user input survives a repeated call. The
    // context string must stay equal to the one in the translation files, or the English texts
    // appear.
    void retranslateUi(QWidget* form)
    {
        form->setWindowTitle(QCoreApplication::translate("QAudioOperationForm", "Form", nullptr));
        m_lblTrack->setText(QCoreApplication::translate("QAudioOperationForm", "Track:", nullptr));
        m_lblSoundEffects->setText(
            QCoreApplication::translate("QAudioOperationForm", "Sound effects:", nullptr));
        m_lblFile->setText(QCoreApplication::translate("QAudioOperationForm", "File:", nullptr));
        m_cbxRepeat->setText(
            QCoreApplication::translate("QAudioOperationForm", "CheckBox", nullptr));
        m_lblVolume->setText(
            QCoreApplication::translate("QAudioOperationForm", "Volume:", nullptr));
        m_lblWeight->setText(
            QCoreApplication::translate("QAudioOperationForm", "Weight:", nullptr));
    }
};

namespace Ui
{
// Empty on purpose: it only offers the class under the Ui namespace, where its name cannot collide
// with the form widget's.
class QAudioOperationForm : public Ui_QAudioOperationForm
{
};
} // namespace Ui
