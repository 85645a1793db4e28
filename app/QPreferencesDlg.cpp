/*
 * Puts two setting pages into one scroll area and switches between them by hiding one and showing
 * the other. The constructor's order matters: setupUi creates widgets and loose layouts, Init
 * fixes the window size, the layouts are then attached, and InitBtn and InitDlg add the page
 * buttons and the pages, whose minimum size comes from the window's. The pages do their own
 * saving, which OK asks of each in turn. The title and bottom buttons lie outside the layouts and
 * are placed by resetControlLocation.
 */
#include "QPreferencesDlg.h"

#include "ConvertWidget.h"
#include "DialogParts.h"
#include "GeneralWidget.h"
#include "QInitCtrlStyle.h"
#include "QZQBaseButton.h"
#include "QZQScrollBar.h"
#include "UiMake.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QScrollArea>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace
{
// Takes no room of its own but grows sideways; the layout it is added to owns it.
QSpacerItem* horizontalSpacer()
{
    return new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

// The upright counterpart: it takes up spare height, so what stands above it stays at the top.
QSpacerItem* verticalSpacer()
{
    return new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
}
} // namespace

void Ui::QPreferencesDlg::setupUi(QDialog* form)
{
    form->setObjectName("QPreferencesDlg");
    form->resize(466, 316);
    // The holders come first, so they lie below everything else.
    verticalLayoutWidget = uiMake<QWidget>(form, "verticalLayoutWidget", QRect(0, 0, 0, 0));
    verticalLayoutWidget_2 = uiMake<QWidget>(form, "verticalLayoutWidget_2", QRect(0, 0, 0, 0));

    // These layouts have no parent yet. They are nested here, and the constructor's setLayout()
    // call gives the whole tree to the dialog.
    m_vLayout = new QVBoxLayout();
    m_vLayout->setObjectName("m_vLayout");
    m_btnMainHLayout = new QHBoxLayout();
    m_btnMainHLayout->setObjectName("m_btnMainHLayout");
    m_btnHLayout = new QHBoxLayout();
    m_btnHLayout->setObjectName("m_btnHLayout");
    // Equal spacers on both sides keep the row of page buttons centred.
    m_btnMainHLayout->addItem(horizontalSpacer());
    m_btnMainHLayout->addLayout(m_btnHLayout);
    m_btnMainHLayout->addItem(horizontalSpacer());
    m_vLayout->addLayout(m_btnMainHLayout);

    m_Layout = new QHBoxLayout();
    m_Layout->setObjectName("m_Layout");
    m_BtnVerticalLayout = new QVBoxLayout();
    m_BtnVerticalLayout->setObjectName("m_BtnVerticalLayout");
    m_BtnVerticalLayout_3 = new QVBoxLayout();
    m_BtnVerticalLayout_3->setObjectName("m_BtnVerticalLayout_3");
    m_BtnVerticalLayout->addLayout(m_BtnVerticalLayout_3);
    m_BtnVerticalLayout->addItem(verticalSpacer());
    m_Layout->addLayout(m_BtnVerticalLayout);
    m_verticalLayout = new QVBoxLayout();
    m_verticalLayout->setObjectName("m_verticalLayout");
    scrollArea = new QScrollArea(form);
    scrollArea->setObjectName("scrollArea");
    scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollArea->setWidgetResizable(true);
    scrollArea->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    scrollArea->setMouseTracking(true);
    m_scrollAreaWidget = new QWidget();
    m_scrollAreaWidget->setObjectName("m_scrollAreaWidget");
    m_scrollAreaWidget->setMouseTracking(true);
    m_ConvertLayout = new QVBoxLayout();
    m_ConvertLayout->setObjectName("m_ConvertLayout");
    // Designer's holder layouts have no margins of their own.
    m_ConvertLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout = new QVBoxLayout();
    m_listLayout->setObjectName("m_listLayout");
    m_ConvertLayout->addLayout(m_listLayout);
    m_ConvertLayout->addItem(verticalSpacer());
    // The scroll area takes ownership of the holder and, being widget-resizable, stretches it to
    // fill the viewport.
    scrollArea->setWidget(m_scrollAreaWidget);
    m_verticalLayout->addWidget(scrollArea);
    m_Layout->addLayout(m_verticalLayout);
    m_vLayout->addLayout(m_Layout);

    // Created after the scroll area, so these buttons stack above it.
    m_btnOk = uiMake<QZQBaseButton>(form, "m_btnOk", QRect(262, 271, 80, 24));
    m_btnCancel = uiMake<QZQBaseButton>(form, "m_btnCancel", QRect(358, 271, 80, 24));
    m_btnClose = uiMake<QZQBaseButton>(form, "m_btnClose", QRect(18, 13, 12, 12));
    m_btnMin = uiMake<QZQBaseButton>(form, "m_btnMin", QRect(38, 13, 12, 12));
    m_btnMax = uiMake<QZQBaseButton>(form, "m_btnMax", QRect(58, 13, 12, 12));
    retranslateUi(form);
}

// Clears the button texts. The real captions come from QPreferencesDlg::retranslateUi(), which
// takes no argument and hides this one by name.
void Ui::QPreferencesDlg::retranslateUi(QDialog* form)
{
    form->setWindowTitle(QCoreApplication::translate("QPreferencesDlg", "Form"));
    for (QZQBaseButton* button : {m_btnOk, m_btnCancel, m_btnClose, m_btnMin, m_btnMax})
        button->setText(QString());
}

QPreferencesDlg::QPreferencesDlg(QWidget* parent) : QZQDialog(parent)
{
    setupUi(this);
    Init();

    // The margins keep the layouts clear of the buttons placed by hand: 30 px at the top for the
    // title buttons, which end at y 25 in setupUi, and 58 at the bottom, so the content stops at
    // 316 - 58 = 258, above the bottom buttons' initial y of 271.
    setLayout(m_vLayout);
    m_vLayout->setContentsMargins(8, 30, 8, 58);
    m_vLayout->setSpacing(0);
    m_btnMainHLayout->setSpacing(0);
    m_Layout->setContentsMargins(0, 0, 0, 0);
    m_Layout->setSpacing(0);
    m_BtnVerticalLayout->setSpacing(0);
    m_verticalLayout->setContentsMargins(0, 0, 0, 0);
    m_verticalLayout->setSpacing(0);
    m_ConvertLayout->setSpacing(0);
    scrollArea->setFrameStyle(0);
    QPalette white = m_scrollAreaWidget->palette();
    white.setColor(QPalette::All, QPalette::Window, QColor(255, 255, 255));
    m_scrollAreaWidget->setPalette(white);
    m_scrollBar = new QZQScrollBar(Qt::Vertical);
    QInitCtrlStyle::InitZqScrollBar(m_scrollBar);
    scrollArea->setVerticalScrollBar(m_scrollBar);
    m_scrollAreaWidget->setLayout(m_ConvertLayout);
    m_listLayout->setSpacing(0);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    scrollArea->show();

    // Captions come last, once the page buttons and both pages exist.
    InitBtn();
    InitDlg();
    retranslateUi();
}

// Runs before the base class deletes the remaining children. A deleted widget leaves its parent's
// child list, so none of these is deleted twice.
QPreferencesDlg::~QPreferencesDlg()
{
    delete m_generalWidget;
    m_generalWidget = nullptr;
    delete m_convertWidget;
    m_convertWidget = nullptr;
    // The scroll area adopted the bar; deleting it detaches it from the area first.
    delete m_scrollBar;
    m_scrollBar = nullptr;
}

void QPreferencesDlg::Init()
{
    setWindowTitle(QObject::tr("Preferences"));
    QInitCtrlStyle::InitBg3(this);
    setFixedSize(466, 316);
    DialogParts::initTitleButtons(m_btnClose, m_btnMin, m_btnMax);
}

void QPreferencesDlg::InitBtn()
{
    m_btnHLayout->setContentsMargins(0, 0, 0, 0);
    m_btnHLayout->setSpacing(12);
    m_BtnVerticalLayout_3->setContentsMargins(0, 0, 0, 0);
    // The tag is both the button's index in m_pageBtns and the page it selects in OnLeftBtn: 0 for
    // General, 1 for Convert. The General button starts checked and disabled, to match the page
    // InitDlg leaves visible.
    for (int tag = 0; tag < 2; ++tag) {
        m_BtnVerticalLayout_3->setSpacing(12);
        auto* button = new QZQBaseButton(this);
        button->setTag(tag);
        QInitCtrlStyle::InitTabBtn(button);
        if (tag == 1) {
            button->setText(QObject::tr("Convert"));
        } else {
            button->setText(QObject::tr("General"));
            m_currentPageBtn = button;
            button->setChecked(true);
            button->setEnabled(false);
        }
        QInitCtrlStyle::InitFont(button, 12);
        QInitCtrlStyle::InitPalette(button, QPalette::WindowText, QColor(214, 214, 214));
        button->setFixedSize(87, 26);
        connect(button, &QAbstractButton::clicked, this, &QPreferencesDlg::OnLeftBtn);
        m_pageBtns.append(button);
        m_btnHLayout->addWidget(button);
    }

    QInitCtrlStyle::InitZQButton1(m_btnCancel, 80, 24);
    QInitCtrlStyle::InitZQButton1(m_btnOk, 80, 24);
    connect(m_btnClose, &QAbstractButton::clicked, this, &QWidget::close);
    connect(m_btnCancel, &QAbstractButton::clicked, this, &QWidget::close);
    connect(m_btnOk, &QAbstractButton::clicked, this, &QPreferencesDlg::OnBtnOk);
    // Return keeps the choices wherever the focus is; Escape leaves as Cancel does.
    m_btnOk->setDefault(true);
}

void QPreferencesDlg::InitDlg()
{
    // Needs the size fixed by Init: 466 - 88 = 378 by 316 - 114 = 202.
    const QSize pageMinimum(width() - 88, height() - 114);
    m_generalWidget = new GeneralWidget(m_scrollAreaWidget);
    // Signal to signal: the page's update signal goes straight out as the dialog's own.
    connect(m_generalWidget, &GeneralWidget::sendUpdate, this, &QPreferencesDlg::emitAutoUpdate);
    m_generalWidget->setMinimumSize(pageMinimum);
    connect(m_generalWidget, &GeneralWidget::sendLanguageName, this, &QPreferencesDlg::setLanguge);
    m_generalWidget->show();

    m_convertWidget = new ConvertWidget(m_scrollAreaWidget);
    m_convertWidget->setMinimumSize(pageMinimum);
    m_convertWidget->hide();

    // Both pages share one layout; a hidden widget takes no room there, so the visible page gets
    // the whole area.
    m_listLayout->addWidget(m_generalWidget);
    m_listLayout->addWidget(m_convertWidget);
    m_generalWidget->hide();
    m_convertWidget->hide();
    m_generalWidget->show();
}

void QPreferencesDlg::retranslateUi()
{
    // The size and null checks let this run before the buttons or pages have been made.
    if (m_pageBtns.size() > 0)
        m_pageBtns.at(0)->setText(QObject::tr("General"));
    if (m_pageBtns.size() > 1)
        m_pageBtns.at(1)->setText(QObject::tr("Convert"));
    m_btnCancel->setText(QObject::tr("Cancel"));
    m_btnOk->setText(QObject::tr("OK"));
    if (m_convertWidget)
        m_convertWidget->retranslateUi();
    if (m_generalWidget)
        m_generalWidget->retranslateUi();
}

// Page values are 1 and 2 while button tags are 0 and 1, so the two must not be interchanged. Both
// pages are hidden first; a value that matches neither leaves the area empty.
void QPreferencesDlg::showPreferencesWgt(ShowSettingDlg page)
{
    m_generalWidget->hide();
    m_convertWidget->hide();
    if (page == ConvertPage)
        m_convertWidget->show();
    else if (page == GeneralPage)
        m_generalWidget->show();
}

void QPreferencesDlg::OnBtnOk()
{
    // General first: its update signal reaches the main window before the dialog closes.
    if (m_generalWidget)
        m_generalWidget->saveSetting();
    if (m_convertWidget)
        m_convertWidget->saveSetting();
    close();
}

void QPreferencesDlg::OnLeftBtn()
{
    // sender() is null when this is called directly rather than by a signal, and then nothing
    // changes.
    auto* button = qobject_cast<QZQBaseButton*>(sender());
    if (!button || button == m_currentPageBtn)
        return;
    // Frees the previous button so that it can be clicked again; the current one stays disabled
    // while its page is shown.
    if (m_currentPageBtn) {
        m_currentPageBtn->setChecked(false);
        m_currentPageBtn->setEnabled(true);
    }
    m_currentPageBtn = button;
    button->setChecked(true);
    button->setEnabled(false);

    const int tag = button->getTag();
    // Hiding both pages first means two are not visible at once. The cast gives both arms of the
    // conditional the same pointer type.
    if (tag == 0 || tag == 1) {
        m_generalWidget->hide();
        m_convertWidget->hide();
        (tag == 0 ? static_cast<QWidget*>(m_generalWidget) : m_convertWidget)->show();
    }
}

bool QPreferencesDlg::setLanguge(QString)
{
    return true;
}

// Whatever is drawn here lies beneath the child widgets, which Qt paints after their parent.
void QPreferencesDlg::paintEvent(QPaintEvent* e)
{
    QWidget::paintEvent(e);
    QBaseDrawWidget::paintEvent(e);
}

void QPreferencesDlg::closeEvent(QCloseEvent*)
{
    // Left accepted: the window hides, which ends exec() with the rejected result.
}

// Returns early while m_btnOk is still null, since the positions are worked out from the button
// sizes.
void QPreferencesDlg::resetControlLocation()
{
    if (!m_btnOk)
        return;
    const int w = width();
    const int h = height();
    DialogParts::placeTitleButtons(m_btnClose, m_btnMin, m_btnMax);
    const int y = DialogParts::bottomBandY(h, m_btnOk->height());
    // With 80 px buttons in the 466 px window, OK goes to 466 - 80 - 80 - 44 = 262 and Cancel to
    // 466 - 80 - 28 = 358, leaving 16 px between them.
    m_btnOk->move(w - m_btnOk->width() - m_btnCancel->width() - 44, y);
    m_btnCancel->move(w - m_btnCancel->width() - 28, y);
}
