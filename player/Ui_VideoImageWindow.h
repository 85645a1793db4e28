#pragma once
#include <QCoreApplication>
#include <QMetaObject>
#include <QWidget>

#include "QZQVideoShowWidget.h"
#include "UiMake.h"

// The form of the video window: one picture surface, placed by the fit at run time.
class Ui_VideoImageWindow
{
public:
    QZQVideoShowWidget* m_ImageWidget = nullptr;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty())
            form->setObjectName(QString::fromUtf8("VideoImageWindow"));
        form->resize(692, 478);
        m_ImageWidget = uiMake<QZQVideoShowWidget>(form, "m_ImageWidget", QRect(560, 430, 81, 21));
        retranslateUi(form);
        QMetaObject::connectSlotsByName(form);
    }

    void retranslateUi(QWidget* form)
    {
        form->setWindowTitle(QCoreApplication::translate("VideoImageWindow", "Form", nullptr));
    }
};

namespace Ui
{
class VideoImageWindow : public Ui_VideoImageWindow
{
};
} // namespace Ui
