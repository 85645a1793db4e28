#pragma once
#include <QCoreApplication>
#include <QMetaObject>
#include <QWidget>

#include "UiMake.h"
#include "VideoImageWindow.h"

// The form of the player area: the first video window, replaced at once by the area.
class Ui_QPlayerWidget
{
public:
    VideoImageWindow* m_videoPlayWidget = nullptr;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty())
            form->setObjectName(QString::fromUtf8("QPlayerWidget"));
        form->resize(501, 291);
        m_videoPlayWidget =
            uiMake<VideoImageWindow>(form, "m_videoPlayWidget", QRect(160, 90, 91, 91));
        retranslateUi(form);
        QMetaObject::connectSlotsByName(form);
    }

    void retranslateUi(QWidget* form)
    {
        form->setWindowTitle(QCoreApplication::translate("QPlayerWidget", "Form", nullptr));
    }
};

namespace Ui
{
class QPlayerWidget : public Ui_QPlayerWidget
{
};
} // namespace Ui
