/*
 * Makes the two buttons on a form and then connects the form's slots to them by name; both fields
 * are null until setupUi has run.
 */
#pragma once
#include <QCoreApplication>
#include <QMetaObject>
#include <QWidget>

#include "QZQBaseButton.h"
#include "UiMake.h"

// The Reset / Apply-to-all pair's form; the layout places the two buttons.
class Ui_QCommonButtonForm
{
public:
    QZQBaseButton* m_btnApplyToAll = nullptr;
    QZQBaseButton* m_btnReset = nullptr;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty())
            form->setObjectName(QString::fromUtf8("QCommonButtonForm"));
        form->resize(400, 300);
        m_btnApplyToAll = uiMake<QZQBaseButton>(form, "m_btnApplyToAll", QRect(130, 140, 91, 23));
        m_btnReset = uiMake<QZQBaseButton>(form, "m_btnReset", QRect(130, 100, 91, 23));
        form->setWindowTitle(QCoreApplication::translate("QCommonButtonForm", "Form", nullptr));
        QMetaObject::connectSlotsByName(form);
    }
};

namespace Ui
{
// Inside Ui this name means the form description; the unqualified QCommonButtonForm that other
// forms pass to uiMake is the widget.
class QCommonButtonForm : public Ui_QCommonButtonForm
{
};
} // namespace Ui
