#pragma once
#include <QCoreApplication>
#include <QDialog>
#include <QMetaObject>

#include "Ui_PlayerDialog.h"

// The form of the History player dialog: the three title buttons, placed at run time.
class Ui_QPlayDlg : public Ui_PlayerDialog
{
public:
    void setupUi(QWidget* form)
    {
        nameForm(form, "QPlayDlg", 586, 424);
        form->setFocusPolicy(Qt::StrongFocus);
        m_btnMin = button(form, "m_btnMin", 554, 50);
        m_btnMax = button(form, "m_btnMax", 520, 50);
        m_btnClose = button(form, "m_btnClose", 550, 10);
        retranslateUi(form);
        QMetaObject::connectSlotsByName(form);
    }

    void retranslateUi(QWidget* form)
    {
        form->setWindowTitle(QCoreApplication::translate("QPlayDlg", "Form", nullptr));
    }
};

namespace Ui
{
class QPlayDlg : public Ui_QPlayDlg
{
};
} // namespace Ui
