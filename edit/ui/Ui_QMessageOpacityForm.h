/*
 * Builds the widgets of a small message dialog and fills in its default texts. setupUi creates
 * everything first, then calls retranslateUi, which writes through the stored pointers, and
 * connects slots by name last. retranslateUi can be called again later, but never before setupUi,
 * because the pointers are still null then.
 */
#pragma once
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QMetaObject>

#include "QZQBaseButton.h"
#include "UiMake.h"

// The toast's form: text, a check box, close / minimise / maximise / OK buttons and a
// support link, most of them hidden by its users.
class Ui_QMessageOpacityForm
{
public:
    QLabel* m_lblText = nullptr;
    QCheckBox* m_ckbNote = nullptr;
    QZQBaseButton* m_btnClose = nullptr;
    QZQBaseButton* m_btnOk = nullptr;
    QLabel* m_lblSuppport = nullptr;
    QZQBaseButton* m_btnMin = nullptr;
    QZQBaseButton* m_btnMax = nullptr;

    void setupUi(QDialog* form)
    {
        if (form->objectName().isEmpty())
            form->setObjectName(QString::fromUtf8("QMessageOpacityForm"));
        form->resize(532, 248);
        QFont tahoma10(QStringLiteral("Tahoma"));
        tahoma10.setPointSize(10);
        m_lblText = uiMake<QLabel>(form, "m_lblText", QRect(90, 60, 54, 12));
        m_lblText->setFont(tahoma10);
        m_ckbNote = uiMake<QCheckBox>(form, "m_ckbNote", QRect(90, 120, 261, 16));
        m_ckbNote->setFont(QFont(QStringLiteral("Tahoma")));
        // White text set through a style sheet on the box itself; a later setStyleSheet call on
        // this box replaces the rule and loses the colour.
        m_ckbNote->setStyleSheet(QStringLiteral("color: rgb(255, 255, 255);"));
        m_btnClose = uiMake<QZQBaseButton>(form, "m_btnClose", QRect(500, 10, 21, 23));
        m_btnOk = uiMake<QZQBaseButton>(form, "m_btnOk", QRect(200, 180, 75, 23));
        m_lblSuppport = uiMake<QLabel>(form, "m_lblSuppport", QRect(160, 90, 131, 16));
        QFont linkFont(QStringLiteral("Tahoma"));
        // On Qt 5's weight scale of 0 to 99, 50 is QFont::Normal.
        linkFont.setWeight(50);
        m_lblSuppport->setFont(linkFont);
        m_lblSuppport->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignVCenter);
        // The window buttons step left by 30 pixels from close: 500, 470, 440.
        m_btnMin = uiMake<QZQBaseButton>(form, "m_btnMin", QRect(470, 10, 21, 21));
        m_btnMax = uiMake<QZQBaseButton>(form, "m_btnMax", QRect(440, 10, 21, 21));
        retranslateUi(form);
        QMetaObject::connectSlotsByName(form);
    }

    // Resets the title, message, OK caption and link to their defaults, so a message set by the
    // caller has to be set again after each call. The check box text is not touched.
    void retranslateUi(QDialog* form)
    {
        form->setWindowTitle(QCoreApplication::translate("QMessageOpacityForm", "Dialog", nullptr));
        m_lblText->setText(
            QCoreApplication::translate("QMessageOpacityForm", "TextLabel", nullptr));
        m_btnOk->setText(QCoreApplication::translate("QMessageOpacityForm", "Ok", nullptr));
        // A placeholder; the toast's users hide the link.
        m_lblSuppport->setText(QCoreApplication::translate(
            "QMessageOpacityForm",
            "<html><head/><body><p><a href=\"\"><span style=\" font-size:8pt; text-decoration: "
            "underline; "
            "color:#0000ff;\">Click here for support!</span></a></p></body></html>",
            nullptr));
    }
};

namespace Ui
{
class QMessageOpacityForm : public Ui_QMessageOpacityForm
{
};
} // namespace Ui
