/*
 * Builds a fixed-size notice with a message and a tick box, and leaves acting on the tick to the
 * caller. The constructor creates the child widgets first, then sets up the window and the
 * controls; positions are set in the resize handler, which relies on the message size chosen
 * during that setup.
 */
#include "QDVDPluginsTipDlg.h"

#include "DialogParts.h"
#include "QInitCtrlStyle.h"
#include "QZQBaseButton.h"
#include "QZQCheckBox.h"
#include "ResourcePaths.h"
#include "ThemeColours.h"

#include <QIcon>
#include <QLabel>

namespace
{

const char kTipTitle[] = "Quorvel Video Converter";

} // namespace

QDVDPluginsTipDlg::QDVDPluginsTipDlg(QWidget* parent)
    : QZQDialog(parent), m_btnClose(new QZQBaseButton(this)), m_btnMin(new QZQBaseButton(this)),
      m_btnMax(new QZQBaseButton(this)), m_lblMsg(new QLabel(this)),
      m_chkNote(new QZQCheckBox(this))
{
    m_btnClose->setObjectName("m_btnClose");
    m_btnMin->setObjectName("m_btnMin");
    m_btnMax->setObjectName("m_btnMax");
    m_lblMsg->setObjectName("m_lblMsg");
    m_chkNote->setObjectName("m_chkNote");
    init();
    initControls();
    // Closing ends a running exec but leaves the tick box alive, so its state can still be read
    // until the dialog is destroyed.
    connect(m_btnClose, &QZQBaseButton::clicked, this, &QDialog::close);
}

void QDVDPluginsTipDlg::init()
{
    setBackgroundImage(DialogParts::res(ResPath::CommonBg::bg_2), true);
    InitDlg(this);
    setLogoRect(QRect(135, 5, 0, 0));
    setDlgTitle(kTipTitle);
    setWindowTitle(kTipTitle);
    setWindowIcon(QIcon(DialogParts::res(ResPath::Image::main_logo)));
    setFixedSize(481, 163);
}

void QDVDPluginsTipDlg::initControls()
{
    DialogParts::initTitleButtons(m_btnClose, m_btnMin, m_btnMax);

    // Plain text keeps a translation containing angle brackets from being rendered as markup.
    m_lblMsg->setTextFormat(Qt::PlainText);
    m_lblMsg->setText(
        tr("The DVD decoder plug-in is installed. Please convert only discs that you own, "
           "for your personal use."));
    m_lblMsg->setWordWrap(true);
    m_lblMsg->resize(371, 51);
    QInitCtrlStyle::InitFont(m_lblMsg, 12);
    QInitCtrlStyle::InitPalette(m_lblMsg, QPalette::WindowText, Theme::kText);

    m_chkNote->setCheckImage(DialogParts::res(ResPath::CommonBg::btn_check_on1),
                             DialogParts::res(ResPath::CommonBg::btn_check_off1), QString(), false);
    m_chkNote->setText(tr("Don't show this window again"));
    QInitCtrlStyle::InitFont(m_chkNote, 10);
    QInitCtrlStyle::InitPalette(m_chkNote, QPalette::WindowText, Theme::kText);
    // Comes after the text and font, because the size hint depends on both.
    m_chkNote->adjustSize();
    m_chkNote->setChecked(false);
}

// Reads the box directly; it starts unticked, so closing the dialog untouched gives false.
bool QDVDPluginsTipDlg::isNoShowThisDlg() const
{
    return m_chkNote->isChecked();
}

void QDVDPluginsTipDlg::resizeEvent(QResizeEvent* event)
{
    QZQDialog::resizeEvent(event);
    DialogParts::placeTitleButtons(m_btnClose, m_btnMin, m_btnMax);
    m_lblMsg->move(60, 42);
    // Follows the message's height: 42 + 51 + 12 puts the box at y = 105, within the 163-pixel
    // window.
    m_chkNote->move(58, m_lblMsg->y() + m_lblMsg->height() + 12);
}
