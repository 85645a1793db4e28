#pragma once
#include <QCoreApplication>
#include <QDialog>
#include <QMetaObject>

#include "Ui_PlayerDialog.h"

// The form of the edited preview dialog: the three title buttons, placed at run time.
class Ui_QVEPlayerDlg : public Ui_PlayerDialog
{
public:
    void setupUi(QWidget* form)
    {
        nameForm(form, "QVEPlayerDlg", 918, 620);
        m_btnMin = button(form, "m_btnMin", 874, 50);
        m_btnClose = button(form, "m_btnClose", 870, 10);
        m_btnMax = button(form, "m_btnMax", 840, 50);
        retranslateUi(form);
        QMetaObject::connectSlotsByName(form);
    }

    void retranslateUi(QWidget* form)
    {
        form->setWindowTitle(QCoreApplication::translate("QVEPlayerDlg", "Dialog", nullptr));
    }
};

namespace Ui
{
class QVEPlayerDlg : public Ui_QVEPlayerDlg
{
};
} // namespace Ui
