/*
 * Creates the editing dialog's window, file and confirm buttons, then connects slots by name. The
 * fields are null until setupUi has run, so the code that restyles or places the buttons has to
 * follow it. Nothing here sets a caption on a button.
 */
#pragma once
#include <QCoreApplication>
#include <QDialog>
#include <QMetaObject>

#include "QZQBaseButton.h"
#include "UiMake.h"

// The editing dialog's form: its seven window buttons. Title and size are replaced during
// construction, the positions by the layout.
class Ui_QVideoEditingDlg
{
public:
    QZQBaseButton* m_btnMin = nullptr;
    QZQBaseButton* m_btnClose = nullptr;
    QZQBaseButton* m_btnCancel = nullptr;
    QZQBaseButton* m_btnOK = nullptr;
    QZQBaseButton* m_btnMax = nullptr;
    QZQBaseButton* m_btnNextFile = nullptr;
    QZQBaseButton* m_btnPreviousFile = nullptr;

    void setupUi(QDialog* dialog)
    {
        // Keeps a name the dialog already has; the translation context below stays
        // QVideoEditingDlg either way.
        if (dialog->objectName().isEmpty())
            dialog->setObjectName(QString::fromUtf8("QVideoEditingDlg"));
        dialog->resize(803, 586);
        m_btnMin = uiMake<QZQBaseButton>(dialog, "m_btnMin", QRect(40, 10, 21, 21));
        m_btnClose = uiMake<QZQBaseButton>(dialog, "m_btnClose", QRect(10, 10, 21, 21));
        m_btnCancel = uiMake<QZQBaseButton>(dialog, "m_btnCancel", QRect(700, 540, 75, 23));
        m_btnOK = uiMake<QZQBaseButton>(dialog, "m_btnOK", QRect(610, 540, 75, 23));
        m_btnMax = uiMake<QZQBaseButton>(dialog, "m_btnMax", QRect(70, 10, 21, 21));
        m_btnNextFile = uiMake<QZQBaseButton>(dialog, "m_btnNextFile", QRect(60, 540, 31, 23));
        m_btnPreviousFile =
            uiMake<QZQBaseButton>(dialog, "m_btnPreviousFile", QRect(20, 540, 31, 23));
        dialog->setWindowTitle(QCoreApplication::translate("QVideoEditingDlg", "Dialog", nullptr));
        // Comes after the last button because it only finds children that already exist; a button
        // created later needs its own connect call.
        QMetaObject::connectSlotsByName(dialog);
    }
};

namespace Ui
{
class QVideoEditingDlg : public Ui_QVideoEditingDlg
{
};
} // namespace Ui
