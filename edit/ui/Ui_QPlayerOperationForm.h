/*
 * Creates the playback buttons, the progress slider, the time label and the snapshot button with
 * its menu button, then connects slots by name. The fields are null until setupUi has run, so any
 * code that places or shows these widgets has to come after it.
 */
#pragma once
#include <QCoreApplication>
#include <QLabel>
#include <QMetaObject>
#include <QWidget>

#include "QZQBaseButton.h"
#include "QZQBaseSlider.h"
#include "UiMake.h"

// The transport bar's form; the geometry is replaced by the layout on every show.
class Ui_QPlayerOperationForm
{
public:
    QZQBaseButton* m_btnPlay = nullptr;
    QZQBaseButton* m_btnPause = nullptr;
    QZQBaseButton* m_btnStop = nullptr;
    QZQBaseSlider* m_playProgress = nullptr;
    QLabel* m_lblTime = nullptr;
    QZQBaseButton* m_btnSnapshot = nullptr;
    QZQBaseButton* m_btnSnapshotMenu = nullptr;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty())
            form->setObjectName(QString::fromUtf8("QPlayerOperationForm"));
        form->resize(923, 134);
        m_btnPlay = uiMake<QZQBaseButton>(form, "m_btnPlay", QRect(10, 13, 75, 23));
        m_btnPause = uiMake<QZQBaseButton>(form, "m_btnPause", QRect(90, 13, 75, 23));
        m_btnStop = uiMake<QZQBaseButton>(form, "m_btnStop", QRect(170, 13, 75, 23));
        m_playProgress = uiMake<QZQBaseSlider>(form, "m_playProgress", QRect(40, 80, 821, 16));
        m_lblTime = uiMake<QLabel>(form, "m_lblTime", QRect(740, 30, 120, 20));
        // Right alignment keeps the end of the text at one place while its width changes with the
        // digits.
        m_lblTime->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_btnSnapshot = uiMake<QZQBaseButton>(form, "m_btnSnapshot", QRect(280, 20, 31, 23));
        // Sits against the right side of the snapshot button so the two read as one control; move
        // them together.
        m_btnSnapshotMenu =
            uiMake<QZQBaseButton>(form, "m_btnSnapshotMenu", QRect(310, 20, 16, 23));
        form->setWindowTitle(QCoreApplication::translate("QPlayerOperationForm", "Form", nullptr));
        // A fixed text that does not go through translate, so it is the same in each language. It
        // stands until the first real time is written.
        m_lblTime->setText(QString::fromUtf8("00:00:00 / 00:00:00"));
        QMetaObject::connectSlotsByName(form);
    }
};

namespace Ui
{
class QPlayerOperationForm : public Ui_QPlayerOperationForm
{
};
} // namespace Ui
