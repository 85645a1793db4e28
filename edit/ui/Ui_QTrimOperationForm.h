/*
 * Creates the controls for trimming a video: navigation and trim buttons, a dual slider, three
 * time labels and a checkable list. setupUi makes them on the form, stores them in the fields and
 * then connects slots by name, so the fields are null before it and a widget made after the
 * connection would be missed. The rectangles are only start values.
 */
#pragma once
#include <QCoreApplication>
#include <QLabel>
#include <QMetaObject>
#include <QWidget>

#include "QCheckboxCombobox.h"
#include "QVEDualSlider.h"
#include "QZQBaseButton.h"
#include "UiMake.h"

// The Trim tab's form; the layout replaces every position, the sprites the button sizes.
class Ui_QTrimOperationForm
{
public:
    QZQBaseButton* m_btnPrevious = nullptr;
    QZQBaseButton* m_btnNext = nullptr;
    // There are two sets of playback buttons: this one with Trim in its names, and m_btnPlay with
    // m_btnPause further down. Slots are matched by the full name, so on_m_btnPlay_clicked does
    // not catch a click on m_btnTrimPlay.
    QZQBaseButton* m_btnTrimPlay = nullptr;
    QZQBaseButton* m_btnTrimPause = nullptr;
    QZQBaseButton* m_btnTrimStop = nullptr;
    QZQBaseButton* m_btnTrim = nullptr;
    QZQBaseButton* m_btnReset = nullptr;
    QZQBaseButton* m_btnSnapshot = nullptr;
    QZQBaseButton* m_btnSnapshotMenu = nullptr;
    QZQBaseButton* m_btnPlay = nullptr;
    QZQBaseButton* m_btnPause = nullptr;
    QVEDualSlider* m_TrimDSlider = nullptr;
    QLabel* m_lblTime = nullptr;
    QLabel* m_lblStartTime = nullptr;
    QLabel* m_lblEndTime = nullptr;
    // The object name repeats this spelling, so a slot or style rule has to use m_cbbChater as
    // written.
    QCheckboxCombobox* m_cbbChater = nullptr;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty())
            form->setObjectName(QString::fromUtf8("QTrimOperationForm"));
        form->resize(903, 193);
        m_btnPrevious = uiMake<QZQBaseButton>(form, "m_btnPrevious", QRect(300, 50, 21, 23));
        m_btnNext = uiMake<QZQBaseButton>(form, "m_btnNext", QRect(350, 50, 21, 23));
        m_btnTrimPlay = uiMake<QZQBaseButton>(form, "m_btnTrimPlay", QRect(390, 50, 21, 23));
        // Play and pause are separate buttons rather than one that toggles, so the code using the
        // form has to decide which of them is visible.
        m_btnTrimPause = uiMake<QZQBaseButton>(form, "m_btnTrimPause", QRect(390, 30, 21, 23));
        m_btnTrimStop = uiMake<QZQBaseButton>(form, "m_btnTrimStop", QRect(430, 50, 21, 23));
        m_btnTrim = uiMake<QZQBaseButton>(form, "m_btnTrim", QRect(460, 50, 21, 23));
        m_btnReset = uiMake<QZQBaseButton>(form, "m_btnReset", QRect(550, 20, 31, 23));
        m_btnSnapshot = uiMake<QZQBaseButton>(form, "m_btnSnapshot", QRect(230, 50, 31, 23));
        m_btnSnapshotMenu =
            uiMake<QZQBaseButton>(form, "m_btnSnapshotMenu", QRect(260, 50, 16, 23));
        m_btnPlay = uiMake<QZQBaseButton>(form, "m_btnPlay", QRect(120, 100, 15, 16));
        m_btnPause = uiMake<QZQBaseButton>(form, "m_btnPause", QRect(120, 130, 15, 16));
        m_TrimDSlider = uiMake<QVEDualSlider>(form, "m_TrimDSlider", QRect(150, 102, 401, 16));
        m_lblTime = uiMake<QLabel>(form, "m_lblTime", QRect(660, 110, 121, 16));
        // Keeps the right end of the text still as the time changes; the start and end labels keep
        // the default left alignment.
        m_lblTime->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_lblStartTime = uiMake<QLabel>(form, "m_lblStartTime", QRect(120, 160, 81, 16));
        m_lblEndTime = uiMake<QLabel>(form, "m_lblEndTime", QRect(760, 160, 81, 16));
        m_cbbChater = uiMake<QCheckboxCombobox>(form, "m_cbbChater", QRect(620, 60, 191, 22));
        form->setWindowTitle(QCoreApplication::translate("QTrimOperationForm", "Form", nullptr));
        QMetaObject::connectSlotsByName(form);
    }
};

namespace Ui
{
class QTrimOperationForm : public Ui_QTrimOperationForm
{
};
} // namespace Ui
