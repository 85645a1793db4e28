/*
 * Asks whether entries are to be removed alone or with their files, and turns the clicked button
 * into the result of exec. The constructor creates the controls, Init sets the skin and the fixed
 * size, and InitCtrl the texts, looks and connections. The caller then passes its question to
 * setMsgText, which also lays the controls out again.
 */
#include "AskMessageDlg.h"

#include "DialogParts.h"
#include "QConverterOperate.h"
#include "QInitCtrlStyle.h"
#include "QZQBaseButton.h"
#include "ResourcePaths.h"

#include <QLabel>

AskMessageDlg::AskMessageDlg(QWidget* parent)
    : QZQDialog(parent), m_btnCancel(new QZQBaseButton(this)), m_btnDelete(new QZQBaseButton(this)),
      m_btnMove(new QZQBaseButton(this)), m_labMsg(new QLabel(this)),
      m_btnMin(new QZQBaseButton(this)), m_btnClose(new QZQBaseButton(this)),
      m_btnMax(new QZQBaseButton(this))
{
    setObjectName("AskMessageDlg");
    m_btnCancel->setObjectName("m_btnCancel");
    m_btnDelete->setObjectName("m_btnDelete");
    m_btnMove->setObjectName("m_btnMove");
    m_labMsg->setObjectName("m_labMsg");
    m_btnMin->setObjectName("m_btnMin");
    m_btnClose->setObjectName("m_btnClose");
    m_btnMax->setObjectName("m_btnMax");
    setWindowTitle("Form");
    Init();
    InitCtrl();
}

void AskMessageDlg::Init()
{
    QInitCtrlStyle::InitBg1(this);
    setDlgTitle("Quorvel Video Converter");
    setFixedSize(390, 175);
}

void AskMessageDlg::InitCtrl()
{
    DialogParts::initTitleButtons(m_btnClose, m_btnMin, m_btnMax);
    connect(m_btnClose, &QZQBaseButton::clicked, this, &QDialog::close);

    // The message is still empty at construction, so this place is provisional until setMsgText
    // centres the label.
    m_labMsg->setText(m_msgText);
    m_labMsg->move(40, 60);

    QInitCtrlStyle::InitZQButton1(m_btnCancel, 81, 24);
    QInitCtrlStyle::InitZQButton1(m_btnMove, 80, 24);
    QInitCtrlStyle::InitZQButton1(m_btnDelete, 80, 24);
    m_btnCancel->setText(tr("Cancel"));
    m_btnMove->setText(tr("Move files"));
    m_btnDelete->setText(tr("Delete files"));
    // German, French and Japanese need wider buttons for their longer texts.
    const int language = QConverterOperate::getLanguageType();
    const bool wide = language == 2 || language == 3 || language == 4;
    // The longer texts get a smaller font as well as more width. Cancel is left out of this.
    for (QZQBaseButton* b : {m_btnDelete, m_btnMove}) {
        b->resize(wide ? 110 : 80, 24);
        QInitCtrlStyle::InitFont(b, wide ? 10 : 12);
    }
    QInitCtrlStyle::InitPalette(m_labMsg, QPalette::WindowText, QColor(214, 214, 214));
    QInitCtrlStyle::InitFont(m_labMsg, 12);

    connect(m_btnCancel, &QZQBaseButton::clicked, this, &QDialog::close);
    // accept ends the dialog with QDialog::Accepted, which is 1 and so equals MoveFiles; the two
    // values must stay the same.
    connect(m_btnMove, &QZQBaseButton::clicked, this, &QDialog::accept);
    connect(m_btnDelete, &QZQBaseButton::clicked, this, &AskMessageDlg::OnBtnDeleted);
}

void AskMessageDlg::setMsgText(QString text)
{
    m_msgText = text;
    m_labMsg->setText(m_msgText);
    // The label must have its new size before the layout, which centres it by its width.
    m_labMsg->adjustSize();
    resetControlLocation();
}

void AskMessageDlg::OnBtnDeleted()
{
    done(DeleteFiles);
}

// Works from the current sizes, so it must run again after a text or button width changes. In the
// window of 390 by 175 with wide buttons, Move starts at 390 - 28 - 110 = 252 and Delete at 252 -
// 16 - 110 = 126, just right of Cancel, which ends at 28 + 81 = 109.
void AskMessageDlg::resetControlLocation()
{
    const int w = width();
    const int h = height();
    m_labMsg->move((w - m_labMsg->width()) / 2, 60);
    for (QZQBaseButton* b : {m_btnCancel, m_btnMove, m_btnDelete})
        b->move(b->x(), DialogParts::bottomBandY(h, b->height()));
    m_btnCancel->move(28, m_btnCancel->y());
    // Move comes before Delete, whose place is counted from Move's new x.
    m_btnMove->move(w - 28 - m_btnMove->width(), m_btnMove->y());
    m_btnDelete->move(m_btnMove->x() - 16 - m_btnDelete->width(), m_btnDelete->y());
    DialogParts::placeTitleButtons(m_btnClose, m_btnMin, m_btnMax);
}
