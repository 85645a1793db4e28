/*
 * Gives a bare widget its object name, initial size and translated title, then connects slots by
 * name; the form class adds no state, and a name set beforehand is kept.
 */
#pragma once
#include <QCoreApplication>
#include <QMetaObject>
#include <QWidget>

// The form of the file-name strip: no widgets.
class Ui_QPlayNameWgt
{
public:
    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty())
            form->setObjectName(QString::fromUtf8("QPlayNameWgt"));
        form->resize(400, 300);
        retranslateUi(form);
        QMetaObject::connectSlotsByName(form);
    }

    void retranslateUi(QWidget* form)
    {
        form->setWindowTitle(QCoreApplication::translate("QPlayNameWgt", "Form", nullptr));
    }
};

namespace Ui
{
class QPlayNameWgt : public Ui_QPlayNameWgt
{
};
} // namespace Ui
