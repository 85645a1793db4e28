/*
 * Creates a title and two image widgets as siblings on one form, then sets placeholder texts and
 * connects slots by name. The fields are null until setupUi has run.
 */
#pragma once
#include <QCoreApplication>
#include <QLabel>
#include <QMetaObject>
#include <QWidget>

#include "QZQWidget.h"
#include "UiMake.h"

// One thumbnail item's form: title at the bottom of the stack, thumbnail above it, cover on top.
class Ui_QHorizontalListItem
{
public:
    QLabel* m_lblTitle = nullptr;
    QZQWidget* m_wdgImage = nullptr;
    QZQWidget* m_wdgCoverImage = nullptr;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty())
            form->setObjectName(QString::fromUtf8("QHorizontalListItem"));
        form->resize(157, 141);
        // Creation order sets the stacking, since a later sibling is drawn over an earlier one.
        // Reordering these calls would let the title or the image hide the cover wherever they
        // overlap.
        m_lblTitle = uiMake<QLabel>(form, "m_lblTitle", QRect(30, 100, 40, 16));
        m_lblTitle->setAlignment(Qt::AlignCenter);
        m_wdgImage = uiMake<QZQWidget>(form, "m_wdgImage", QRect(90, 20, 61, 61));
        m_wdgCoverImage = uiMake<QZQWidget>(form, "m_wdgCoverImage", QRect(20, 30, 46, 46));
        form->setWindowTitle(QCoreApplication::translate("QHorizontalListItem", "Form", nullptr));
        m_lblTitle->setText(QCoreApplication::translate("QHorizontalListItem", "Title", nullptr));
        QMetaObject::connectSlotsByName(form);
    }
};

namespace Ui
{
class QHorizontalListItem : public Ui_QHorizontalListItem
{
};
} // namespace Ui
