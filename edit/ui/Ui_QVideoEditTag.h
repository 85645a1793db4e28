/*
 * Nests layouts in a container widget so that buttons added to m_horizontalLayout stay centred at
 * the top. The form itself gets no layout here, so resizing it does not resize
 * verticalLayoutWidget; that has to be done separately. The fields are null until setupUi has run.
 */
#pragma once
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QMetaObject>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <QWidget>

#include "UiMake.h"

// The tab bar's form: the buttons go into m_horizontalLayout, centred between two
// expanding spacers and pushed to the top by a vertical spacer.
class Ui_QVideoEditTag
{
public:
    QWidget* verticalLayoutWidget = nullptr;
    QVBoxLayout* m_verticalLayout = nullptr;
    QHBoxLayout* horizontalLayout_4 = nullptr;
    QHBoxLayout* m_horizontalLayout = nullptr;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty())
            form->setObjectName(QString::fromUtf8("QVideoEditTag"));
        form->resize(1035, 384);
        verticalLayoutWidget =
            uiMake<QWidget>(form, "verticalLayoutWidget", QRect(60, 90, 821, 171));
        m_verticalLayout = new QVBoxLayout(verticalLayoutWidget);
        m_verticalLayout->setObjectName(QString::fromUtf8("m_verticalLayout"));
        m_verticalLayout->setContentsMargins(0, 0, 0, 0);
        // Made without a parent; addLayout below hands it to m_verticalLayout, which puts it under
        // the container.
        horizontalLayout_4 = new QHBoxLayout();
        horizontalLayout_4->setObjectName(QString::fromUtf8("horizontalLayout_4"));
        horizontalLayout_4->addItem(
            new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        // Has to be added between the two spacers. With buttons taking 300 of the 821 pixels, the
        // remaining 521 are split evenly, about 260 on each side.
        m_horizontalLayout = new QHBoxLayout();
        m_horizontalLayout->setObjectName(QString::fromUtf8("m_horizontalLayout"));
        horizontalLayout_4->addLayout(m_horizontalLayout);
        horizontalLayout_4->addItem(
            new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        m_verticalLayout->addLayout(horizontalLayout_4);
        // Takes the spare height below the row; without it the row would be given the whole height
        // of the container.
        m_verticalLayout->addItem(
            new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
        form->setWindowTitle(QCoreApplication::translate("QVideoEditTag", "Form", nullptr));
        QMetaObject::connectSlotsByName(form);
    }
};

namespace Ui
{
class QVideoEditTag : public Ui_QVideoEditTag
{
};
} // namespace Ui
