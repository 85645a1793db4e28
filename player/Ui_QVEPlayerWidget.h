#pragma once
#include <QCoreApplication>
#include <QMetaObject>
#include <QWidget>

#include "QMediaElementWindow.h"
#include "UiMake.h"

// The form of the edited preview's area: the first video window, replaced by the first
// successful open.
class Ui_QVEPlayerWidget
{
public:
    QMediaElementWindow* m_videoPlayWidget = nullptr;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty())
            form->setObjectName(QString::fromUtf8("QVEPlayerWidget"));
        form->resize(862, 515);
        m_videoPlayWidget =
            uiMake<QMediaElementWindow>(form, "m_videoPlayWidget", QRect(270, 200, 91, 91));
        retranslateUi(form);
        QMetaObject::connectSlotsByName(form);
    }

    void retranslateUi(QWidget* form)
    {
        form->setWindowTitle(QCoreApplication::translate("QVEPlayerWidget", "Form", nullptr));
    }
};

namespace Ui
{
class QVEPlayerWidget : public Ui_QVEPlayerWidget
{
};
} // namespace Ui
