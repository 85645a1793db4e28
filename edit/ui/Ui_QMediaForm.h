#pragma once
#include <QCoreApplication>
#include <QMetaObject>
#include <QWidget>

// The preview area's form: an empty 703 x 272 area; the children are made in code.
class Ui_QMediaForm
{
public:
    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty())
            form->setObjectName(QString::fromUtf8("QMediaForm"));
        form->resize(703, 272);
        form->setWindowTitle(QCoreApplication::translate("QMediaForm", "Form", nullptr));
        QMetaObject::connectSlotsByName(form);
    }
};

namespace Ui
{
class QMediaForm : public Ui_QMediaForm
{
};
} // namespace Ui
