/*
 * Nests a scroll area in the form and two layouts inside its content widget, so that a row of
 * items can grow and scroll sideways. Items belong in m_listLayout; m_contentLayout holds that row
 * followed by a spacer that takes the spare width.
 */
#pragma once
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QMetaObject>
#include <QScrollArea>
#include <QSpacerItem>
#include <QWidget>

// The strip's form: a frameless scroll area whose content packs the items to the left.
class Ui_QHorizontalListFrom
{
public:
    QHBoxLayout* m_mainLayout = nullptr;
    QScrollArea* m_scrollArea = nullptr;
    QWidget* m_scrollAreaWidget = nullptr;
    QHBoxLayout* m_contentLayout = nullptr;
    QHBoxLayout* m_listLayout = nullptr;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty())
            form->setObjectName(QString::fromUtf8("QHorizontalListFrom"));
        form->resize(587, 379);
        m_mainLayout = new QHBoxLayout(form);
        m_mainLayout->setObjectName(QString::fromUtf8("m_mainLayout"));
        m_mainLayout->setContentsMargins(0, 0, 0, 0);
        m_scrollArea = new QScrollArea(form);
        m_scrollArea->setObjectName(QString::fromUtf8("m_scrollArea"));
        // Lets the content widget grow to fill the viewport; without it the widget would keep its
        // own size and the spacer would have no spare width to absorb.
        m_scrollArea->setWidgetResizable(true);
        m_scrollArea->setFrameStyle(0);
        m_scrollArea->setMouseTracking(true);
        // Made without a parent; setWidget below hands it to the scroll area, which then owns it.
        m_scrollAreaWidget = new QWidget();
        m_scrollAreaWidget->setObjectName(QString::fromUtf8("m_scrollAreaWidget"));
        m_scrollAreaWidget->setMouseTracking(true);
        m_contentLayout = new QHBoxLayout(m_scrollAreaWidget);
        m_contentLayout->setObjectName(QString::fromUtf8("m_contentLayout"));
        m_contentLayout->setContentsMargins(0, 0, 0, 0);
        m_listLayout = new QHBoxLayout();
        m_listLayout->setObjectName(QString::fromUtf8("m_listLayout"));
        m_listLayout->setSpacing(0);
        m_listLayout->setContentsMargins(2, 1, 2, 1);
        m_contentLayout->addLayout(m_listLayout);
        // Must stay after m_listLayout. Five items 60 wide need 2 + 300 + 2 = 304 pixels, and in a
        // 400-pixel viewport the spacer takes the rest.
        m_contentLayout->addItem(
            new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        // Called once the content widget has its layout, as QScrollArea requires; a layout added
        // afterwards can leave the content invisible.
        m_scrollArea->setWidget(m_scrollAreaWidget);
        m_mainLayout->addWidget(m_scrollArea);
        form->setWindowTitle(QCoreApplication::translate("QHorizontalListFrom", "Form", nullptr));
        QMetaObject::connectSlotsByName(form);
    }
};

namespace Ui
{
class QHorizontalListFrom : public Ui_QHorizontalListFrom
{
};
} // namespace Ui
