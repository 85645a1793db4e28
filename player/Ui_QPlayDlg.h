#pragma once
#include <QCoreApplication>
#include <QDialog>
#include <QMetaObject>

#include "QZQBaseButton.h"

// The form of the History player dialog: the three title buttons, placed at run time.
class Ui_QPlayDlg {
public:
    QZQBaseButton* m_btnMin = nullptr;
    QZQBaseButton* m_btnMax = nullptr;
    QZQBaseButton* m_btnClose = nullptr;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty())
            form->setObjectName(QString::fromUtf8("QPlayDlg"));
        form->resize(586, 424);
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
class QPlayDlg : public Ui_QPlayDlg {};
}  // namespace Ui
