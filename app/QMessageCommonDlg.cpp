/*
 * Shows a caller's message above a download link, with an OK button. The constructor creates the
 * controls and then InitCtrl styles and connects them; the caller sets the message, which resizes
 * its label. Final positions are worked out only in showEvent, from the sizes the labels have by
 * then.
 */
#include "QMessageCommonDlg.h"

#include "QIAnyUtil.h"
#include "QImageButton.h"
#include "QTextImageButton.h"
#include "ShellDialogFrame.h"
#include "UiMake.h"
#include "WebAddresses.h"

#include <QCoreApplication>
#include <QLabel>

void Ui::QMessageCommonDlg::setupUi(QDialog* form)
{
    form->setObjectName("QMessageCommonDlg");
    form->resize(380, 170);
    m_labMsg = uiMake<QLabel>(form, "m_labMsg", QRect(60, 30, 251, 91));
    m_labLink = uiMake<QLabel>(form, "m_labLink", QRect(60, 120, 251, 21));
    m_btnOk = uiMake<QTextImageButton>(form, "m_btnOk", QRect(280, 130, 80, 25));
    retranslateUi(form);
}

// InitCtrl replaces the link and button texts; the message keeps its placeholder until setMsgText
// is called.
void Ui::QMessageCommonDlg::retranslateUi(QDialog* form)
{
    form->setWindowTitle(QCoreApplication::translate("QMessageCommonDlg", "Form"));
    m_labMsg->setText(QCoreApplication::translate("QMessageCommonDlg", "TextLabel"));
    m_labLink->setText(QCoreApplication::translate("QMessageCommonDlg", "Download page"));
    m_btnOk->setBtnText(QCoreApplication::translate("QMessageCommonDlg", "Ok"));
}

QMessageCommonDlg::QMessageCommonDlg(QWidget* parent) : QNinePointsImageDialog(parent)
{
    setupUi(this);
    initShellDialogFrame(this, 5, QStringLiteral("Quorvel Video Converter"), QSize(380, 170));
    InitCtrl();
}

void QMessageCommonDlg::InitCtrl()
{
    const QString res = QIAnyUtil::getResourcePath();
    m_btnOk->setBtnImageAndText(res + "/image/Common_bg/btn_common2.png", QObject::tr("OK"), 12);
    m_btnOk->setTextColor(QColor(255, 255, 255));
    connect(m_btnOk, &QAbstractButton::clicked, this, &QDialog::accept);

    addShellTitleButtons(this);
    if (m_closeBtn)
        connect(m_closeBtn, &QAbstractButton::clicked, this, &QDialog::close);

    QFont font = m_labMsg->font();
    font.setFamily("helvetica neue");
    font.setPixelSize(13);
    m_labMsg->setFont(font);
    m_labLink->setFont(font);
    // Only WindowText is set in this fresh palette, so the label goes on inheriting its other
    // colours.
    QPalette pal;
    pal.setColor(QPalette::All, QPalette::WindowText, QColor(214, 214, 214));
    m_labMsg->setPalette(pal);

    m_labLink->setText(
        WebAddresses::linkText(WebAddresses::downloadPage(), QStringLiteral("#ff9c9c")));
    m_labLink->adjustSize();
    connect(m_labLink, &QLabel::linkActivated, this, &QMessageCommonDlg::OnClickLink);
}

// Call this before the dialog is shown, because only showEvent centres the label.
void QMessageCommonDlg::setMsgText(QString text)
{
    m_labMsg->setText(text);
    m_labMsg->adjustSize();
}

void QMessageCommonDlg::OnClickLink(QString)
{
    // A browser that cannot be started is not reported; the dialog stays open.
    WebAddresses::open(WebAddresses::downloadPage());
}

void QMessageCommonDlg::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    const int w = width();
    const int h = height();
    // Centred across, and down within the height less 88 px, then lowered by 22. At 380 by 170, a
    // 200 by 16 message lands at x 90 and y (170 - 16 - 88) / 2 + 22 = 55, and the link at 70 + 5
    // = 75.
    m_labMsg->move((w - m_labMsg->width()) / 2, (h - m_labMsg->height() - 88) / 2 + 22);
    m_labLink->move(m_labMsg->x(), m_labMsg->geometry().bottom() + 5);
    m_btnOk->move(w - m_btnOk->width() - 28, h - m_btnOk->height() - 20);
}
