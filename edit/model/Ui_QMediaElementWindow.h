#pragma once
#include <QCoreApplication>
#include <QMetaObject>
#include <QWidget>

#include "QZQVideoShowWidget.h"
#include "UiMake.h"

// The form of the video element window: one video surface; the first fit replaces its geometry.
class Ui_QMediaElementWindow
{
public:
    QZQVideoShowWidget* m_videoElement = nullptr;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty())
            form->setObjectName(QString::fromUtf8("QMediaElementWindow"));
        form->resize(791, 521);
        m_videoElement =
            uiMake<QZQVideoShowWidget>(form, "m_videoElement", QRect(40, 29, 711, 471));
        retranslateUi(form);
        QMetaObject::connectSlotsByName(form);
    }

    void retranslateUi(QWidget* form)
    {
        form->setWindowTitle(QCoreApplication::translate("QMediaElementWindow", "Form", nullptr));
    }
};
