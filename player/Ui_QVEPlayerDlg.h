#pragma once
#include <QCoreApplication>
#include <QDialog>
#include <QMetaObject>

#include "QZQBaseButton.h"

// The form of the edited preview dialog: the three title buttons, placed at run time.
class Ui_QVEPlayerDlg {
public:
    QZQBaseButton* m_btnMin = nullptr;
    QZQBaseButton* m_btnClose = nullptr;
    QZQBaseButton* m_btnMax = nullptr;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty())
            form->setObjectName(QString::fromUtf8("QVEPlayerDlg"));
        form->resize(918, 620);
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

private:
    static QZQBaseButton* button(QWidget* form, const char* name, int x, int y)
    {
        auto* b = new QZQBaseButton(form);
        b->setObjectName(QString::fromUtf8(name));
        b->setGeometry(QRect(x, y, 31, 31));
        b->setText(QString());
        return b;
    }
};

namespace Ui {
class QVEPlayerDlg : public Ui_QVEPlayerDlg {};
}  // namespace Ui
