#pragma once
#include <QCoreApplication>
#include <QMetaObject>
#include <QWidget>

#include "QZQVideoShowWidget.h"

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
        m_videoElement = new QZQVideoShowWidget(form);
        m_videoElement->setObjectName(QString::fromUtf8("m_videoElement"));
        m_videoElement->setGeometry(QRect(40, 29, 711, 471));
        retranslateUi(form);
        QMetaObject::connectSlotsByName(form);
    }

    void retranslateUi(QWidget* form)
    {
        form->setWindowTitle(QCoreApplication::translate("QMediaElementWindow", "Form", nullptr));
    }
};
