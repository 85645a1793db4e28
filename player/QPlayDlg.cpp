#include "QPlayDlg.h"

#include <QPainter>

#include "PlayBtnWidget.h"
#include "QIAnyUtil.h"
#include "QInitCtrlStyle.h"
#include "QPlayerWidget.h"
#include "ResourcePaths.h"
#include "ZQQPlayObject.h"

namespace {

QString res(const char* path)
{
    return QIAnyUtil::getResourcePath() + path;
}

}  // namespace

QPlayDlg::QPlayDlg(QWidget* parent) : QZQDialog(parent)
{
    setupUi(this);
    QInitCtrlStyle::InitBgPlayer(this);
    setTitleRect(QRect(QPoint(0, 0), QPoint(-1, -1)));
    setAttribute(Qt::WA_TranslucentBackground, false);
    setDlgTitle(QObject::tr("Play"));
    setWindowTitle(QStringLiteral("Quorvel Video Converter"));
    setMinimumSize(600, 422);
    resize(600, 422);

    m_btnClose->setButtonImage(res(ResPath::Image::btn_close_z), true);
    m_btnMin->setButtonImage(res(ResPath::Image::btn_min), true);
    m_btnMin->setEnabled(false);
    m_btnMax->setButtonImage(res(ResPath::Image::btn_max), true);
    m_btnMax->setEnabled(false);
    connect(m_btnClose, &QPushButton::clicked, this, &QPlayDlg::OnBtnClose);

    m_playerWidget = new QPlayerWidget(this);
    connect(m_playerWidget, &QPlayerWidget::emitFullScreen, this, &QPlayDlg::OnFullScreen);
    connect(m_playerWidget->controlBar(), &PlayBtnWidget::emitBtnPreVideo, this, &QPlayDlg::emitPreFile);
    connect(m_playerWidget->controlBar(), &PlayBtnWidget::emitBtnNextVideo, this, &QPlayDlg::emitNextFile);
    m_playerWidget->InitPlayView();
    resetControlLocation();
}

QPlayDlg::~QPlayDlg()
{
    delete m_playerWidget;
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
    m_playerWidget->ShowPlayBtn(true);
}

void QPlayDlg::SetSnapShootBtnHidden(bool hidden)
{
    m_playerWidget->SetSnapShootBtnHidden(hidden);
}

void QPlayDlg::showCtrl(bool show)
{
    m_btnClose->setVisible(show);
}

void QPlayDlg::OnBtnClose()
{
    m_playerWidget->OnClose();
    close();
}

void QPlayDlg::OnFullScreen()
{
    if (m_bFullScreen) {
        m_bFullScreen = false;
        showNormal();
        m_playerWidget->setFullScreen(false);
        m_btnClose->show();
        m_playerWidget->startShowPlayWgt();
        // Laid out for the mode now, also where the window system keeps the size.
        resetControlLocation();
        m_playerWidget->ResizeVideoWindow();
    } else {
        m_bFullScreen = true;
        showFullScreen();
        m_playerWidget->setFullScreen(true);
        m_btnClose->hide();
        m_playerWidget->startShowPlayWgt();
        resetControlLocation();
        m_playerWidget->ResizeVideoWindow();
    }
}

void QPlayDlg::resetControlLocation()
{
    m_btnClose->move(10, 5);
    m_btnMin->move(m_btnClose->x() + m_btnClose->width() + 8, 5);
    m_btnMax->move(m_btnMin->x() + m_btnMin->width() + 8, 5);
    if (!m_playerWidget)
        return;
    if (m_bFullScreen) {
        m_playerWidget->setGeometry(0, 0, width(), height());
    } else {
        m_playerWidget->setGeometry(2, 22, width() - 4, height() - 24);
        m_playerWidget->reseizeBtnLocation();
        m_playerWidget->ResizeVideoWindow();
    }
}

void QPlayDlg::followDialog()
{
    if (!m_playerWidget)
        return;
    m_playerWidget->ResizeVideoWindow();
    m_playerWidget->reseizeBtnLocation();
}

void QPlayDlg::paintEvent(QPaintEvent* e)
{
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
    }
    QZQDialog::paintEvent(e);
}

void QPlayDlg::resizeEvent(QResizeEvent* e)
{
    QZQDialog::resizeEvent(e);
    if (m_playerWidget)
        m_playerWidget->ResizeVideoWindow();
    setTitleRect(QRect(30, 0, width() - 60, 0));
}

void QPlayDlg::showEvent(QShowEvent* e)
{
    QZQDialog::showEvent(e);
}

void QPlayDlg::mousePressEvent(QMouseEvent* e)
{
    QZQDialog::mousePressEvent(e);
}

void QPlayDlg::mouseDoubleClickEvent(QMouseEvent* e)
{
    QZQDialog::mouseDoubleClickEvent(e);
    followDialog();
}

void QPlayDlg::moveEvent(QMoveEvent* e)
{
    QZQDialog::moveEvent(e);
    followDialog();
}

void QPlayDlg::setFrameGeomtry(QMouseEvent* e)
{
    QZQDialog::setFrameGeomtry(e);
    followDialog();
}
