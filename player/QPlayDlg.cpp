/*
 * Puts a QPlayerWidget into the shared player dialog and passes file, stream, stop and
 * snapshot-button calls on to it. The widget is set up before initDialog, which connects to its
 * bar, and its deletion is left to PlayerDialog.
 */
#include "QPlayDlg.h"

#include "QIAnyUtil.h"
#include "QInitCtrlStyle.h"
#include "QPlayerWidget.h"
#include "ResourcePaths.h"
#include "ZQQPlayObject.h"

QPlayDlg::QPlayDlg(QWidget* parent) : PlayerDialog(parent)
{
    setupUi(this);
    QInitCtrlStyle::InitBgPlayer(this);
    setTitleRect(QRect(QPoint(0, 0), QPoint(-1, -1)));
    setAttribute(Qt::WA_TranslucentBackground, false);
    setDlgTitle(QObject::tr("Play"));
    setWindowTitle(QStringLiteral("Quorvel Video Converter"));

    m_playerWidget = new QPlayerWidget(this);
    m_playerWidget->InitPlayView();
    PlayerDialogSetup setup;
    // At the starting size of 600 by 422 this leaves the area 596 by 398.
    setup.areaMargins = QMargins(2, 22, 2, 2);
    initDialog(setup, m_playerWidget, m_btnClose, m_btnMin, m_btnMax,
               QIAnyUtil::getResourcePath() + ResPath::Image::btn_close_z);
}

QPlayDlg::~QPlayDlg()
{
    // The players' dialog deletes the area.
    m_playerWidget = nullptr;
}

void QPlayDlg::setPlayFileName(QString name)
{
    setDlgTitle(name);
    update();
}

bool QPlayDlg::setPlayFile(QString path)
{
    const bool opened = m_playerWidget->PlayVideoFile(path);
    m_playerWidget->PlayVideo();
    if (!m_playerWidget->isShowPlayWgt())
        m_playerWidget->startShowPlayWgt();
    return opened;
}

void QPlayDlg::SetPlayFileStream(void* stream)
{
    m_playerWidget->PlayVideoFileStream(stream);
    m_playerWidget->PlayVideo();
}

void QPlayDlg::StopPlay()
{
    m_playerWidget->getPlay()->OnBtnStop();
    // The bar shows at once, but the area's timer hides it at its next check if the pointer is
    // outside the band.
    m_playerWidget->ShowPlayBtn(true);
}

void QPlayDlg::SetSnapShootBtnHidden(bool hidden)
{
    m_playerWidget->SetSnapShootBtnHidden(hidden);
}

void QPlayDlg::showCtrl(bool show)
{
    // Lasts until the next full-screen switch, where OnFullScreen sets the button's visibility
    // itself.
    m_btnClose->setVisible(show);
}
