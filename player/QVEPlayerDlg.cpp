#include "QVEPlayerDlg.h"

#include <QPainter>

#include "QIAnyUtil.h"
#include "QVEInitCtrlStyle.h"
#include "QVEPlayBtnWidget.h"
#include "QVEPlayerWidget.h"
#include "ResourcePaths.h"
#include "VEditImage.h"

QVEPlayerDlg::QVEPlayerDlg(QWidget* parent) : QZQDialog(parent)
{
    setupUi(this);
    setMouseTracking(true);

    setBackgroundImage(editImage(ResPath::VEditPlayer::play_dlg), true);
    setAttribute(Qt::WA_TranslucentBackground, false);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setTitleRect(QRect(30, 0, width() - 60, 0));
    setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    setMoveTopHeight(22);
    QVEInitCtrlStyle::SetPalette(this, QPalette::WindowText, QColor(255, 255, 255));
    setStretchPolicy(QBaseDrawWidget::BothStretch);
    setTransparentW(2, 2, 2, 2);
    setStretchWidth(3);
    QVEInitCtrlStyle::SetFont(this, 12);
    const rectSize corner(50, 50);
    setGridViewInfo(corner, corner, corner, corner);
    setMinimumSize(600, 422);
    resize(600, 422);

    m_btnClose->setButtonImage(editImage(ResPath::VEdit::btn_close), true);
    m_btnMin->setButtonImage(QIAnyUtil::getResourcePath() + ResPath::Image::btn_min, true);
    m_btnMin->setEnabled(false);
    m_btnMax->setButtonImage(QIAnyUtil::getResourcePath() + ResPath::Image::btn_max, true);
    m_btnMax->setEnabled(false);
    connect(m_btnClose, &QPushButton::clicked, this, &QVEPlayerDlg::OnBtnClose);

    m_playerWidget = new QVEPlayerWidget(this);
    connect(m_playerWidget, &QVEPlayerWidget::emitFullScreen, this, &QVEPlayerDlg::OnFullScreen);
    QVEPlayBtnWidget* bar = m_playerWidget->getPlayBtnWidget();
    connect(bar, &PlayControlBar::emitBtnPreVideo, this, &QVEPlayerDlg::emitPreFile);
    connect(bar, &PlayControlBar::emitBtnNextVideo, this, &QVEPlayerDlg::emitNextFile);
    resetControlLocation();
}

QVEPlayerDlg::~QVEPlayerDlg()
{
    delete m_playerWidget;
    m_playerWidget = nullptr;
}

void QVEPlayerDlg::setVideoFile(QString path, VEEditConfig config, unsigned int width, unsigned int height,
                                unsigned int option)
{
    m_playerWidget->setVideoFile(path, config, width, height, option);
}

void QVEPlayerDlg::setVideoFile(void* stream, VEEditConfig config, unsigned int width, unsigned int height,
                                unsigned int option)
{
    m_playerWidget->setVideoFile(stream, config, width, height, option);
}

void QVEPlayerDlg::setPlayFileName(QString name)
{
    setDlgTitle(name);
    update();
}

void QVEPlayerDlg::showCtrl(bool hide)
{
    m_btnClose->setHidden(hide);
}

void QVEPlayerDlg::OnBtnClose()
{
    m_playerWidget->OnClose();
    close();
}

void QVEPlayerDlg::OnFullScreen()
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
        // Laid out for the mode now, also where the window system keeps the size.
        resetControlLocation();
        m_playerWidget->ResizeVideoWindow();
    }
}

void QVEPlayerDlg::resetControlLocation()
{
    m_btnClose->move(10, 5);
    m_btnMin->move(m_btnClose->x() + m_btnClose->width() + 8, 5);
    m_btnMax->move(m_btnMin->x() + m_btnMin->width() + 8, 5);
    if (!m_playerWidget)
        return;
    if (m_bFullScreen) {
        m_playerWidget->setGeometry(rect());
    } else {
        m_playerWidget->setGeometry(3, 22, width() - 6, height() - 25);
        m_playerWidget->reseizeBtnLocation();
        m_playerWidget->ResizeVideoWindow();
    }
}

void QVEPlayerDlg::followDialog()
{
    if (!m_playerWidget)
        return;
    m_playerWidget->ResizeVideoWindow();
    m_playerWidget->reseizeBtnLocation();
}

void QVEPlayerDlg::mousePressEvent(QMouseEvent* e)
{
    QZQDialog::mousePressEvent(e);
}

void QVEPlayerDlg::mouseDoubleClickEvent(QMouseEvent* e)
{
    QZQDialog::mouseDoubleClickEvent(e);
    followDialog();
}

void QVEPlayerDlg::paintEvent(QPaintEvent* e)
{
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0, 0, 0, 255));
    }
    QZQDialog::paintEvent(e);
}

void QVEPlayerDlg::moveEvent(QMoveEvent* e)
{
    QZQDialog::moveEvent(e);
    followDialog();
}

void QVEPlayerDlg::resizeEvent(QResizeEvent* e)
{
    QZQDialog::resizeEvent(e);
    resetControlLocation();
    if (m_playerWidget)
        m_playerWidget->ResizeVideoWindow();
    setTitleRect(QRect(30, 0, width() - 60, 0));
}

void QVEPlayerDlg::showEvent(QShowEvent* e)
{
    QZQDialog::showEvent(e);
    resetControlLocation();
}

void QVEPlayerDlg::setFrameGeomtry(QMouseEvent* e)
{
    followDialog();
    QZQDialog::setFrameGeomtry(e);
}
