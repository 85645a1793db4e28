/*
 * Frames a player area: places the title buttons and the area, flips full screen when the area
 * asks for it, and keeps the bar in place as the dialog moves. initDialog needs an area whose bar
 * already exists, because it connects to that bar at once. Moves, double clicks and frame changes
 * go to the base class first and then to followDialog, which works from the new position.
 */
#include "PlayerDialog.h"

#include <QPainter>

#include "KitAccess.h"
#include "PlayControlBar.h"
#include "PlayerArea.h"
#include "QIAnyUtil.h"
#include "QZQBaseButton.h"
#include "ResourcePaths.h"

PlayerDialog::PlayerDialog(QWidget* parent) : QZQDialog(parent) {}

PlayerDialog::~PlayerDialog()
{
    // The dialog owns the area; deleting a child widget also takes it off its parent's list, so Qt
    // does not delete it again.
    delete m_area;
    m_area = nullptr;
}

void PlayerDialog::initDialog(const PlayerDialogSetup& setup, PlayerArea* area,
                              QZQBaseButton* btnClose, QZQBaseButton* btnMin, QZQBaseButton* btnMax,
                              const QString& closeImage)
{
    m_setup = setup;
    m_close = btnClose;
    m_min = btnMin;
    m_max = btnMax;
    setMinimumSize(600, 422);
    resize(600, 422);

    m_close->setButtonImage(closeImage, true);
    m_min->setButtonImage(QIAnyUtil::getResourcePath() + ResPath::Image::btn_min, true);
    m_min->setEnabled(false);
    m_max->setButtonImage(QIAnyUtil::getResourcePath() + ResPath::Image::btn_max, true);
    m_max->setEnabled(false);
    for (QWidget* b : {m_close, m_min, m_max})
        KitAccess::markTitleButton(b);
    connect(m_close, &QPushButton::clicked, this, &PlayerDialog::OnBtnClose);

    m_area = area;
    connect(m_area, &PlayerArea::emitFullScreen, this, &PlayerDialog::OnFullScreen);
    connect(m_area->bar(), &PlayControlBar::emitBtnPreVideo, this, &PlayerDialog::emitPreFile);
    connect(m_area->bar(), &PlayControlBar::emitBtnNextVideo, this, &PlayerDialog::emitNextFile);
    resetControlLocation();
}

void PlayerDialog::OnBtnClose()
{
    m_area->OnClose();
    close();
}

void PlayerDialog::OnFullScreen()
{
    // Flipped before the window changes, as the resize that follows may already run
    // resetControlLocation, which reads it.
    m_bFullScreen = !m_bFullScreen;
    if (m_bFullScreen)
        showFullScreen();
    else
        showNormal();
    m_area->setFullScreen(m_bFullScreen);
    m_close->setVisible(!m_bFullScreen);
    // On leaving full screen setFullScreen shows the bar; this hides it again, so in both modes it
    // waits for the pointer to reach the band.
    m_area->startShowPlayWgt();
    // Laid out for the mode now, also where the window system keeps the size.
    resetControlLocation();
    m_area->ResizeVideoWindow();
}

void PlayerDialog::resetControlLocation()
{
    if (!m_close)
        return;
    m_close->move(10, 5);
    m_min->move(m_close->x() + m_close->width() + 8, 5);
    m_max->move(m_min->x() + m_min->width() + 8, 5);
    if (!m_area)
        return;
    if (m_bFullScreen) {
        m_area->setGeometry(rect());
    } else {
        m_area->setGeometry(rect().marginsRemoved(m_setup.areaMargins));
        m_area->reseizeBtnLocation();
        m_area->ResizeVideoWindow();
    }
}

void PlayerDialog::followDialog()
{
    if (!m_area)
        return;
    m_area->ResizeVideoWindow();
    // Bar and strip are separate windows and do not move along with the dialog by themselves.
    m_area->reseizeBtnLocation();
}

void PlayerDialog::paintEvent(QPaintEvent* e)
{
    {
        // The painter's scope ends before the base class paints, since Qt allows one active
        // painter per widget at a time.
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
    }
    QZQDialog::paintEvent(e);
}

void PlayerDialog::resizeEvent(QResizeEvent* e)
{
    QZQDialog::resizeEvent(e);
    if (m_setup.layoutOnResizeAndShow)
        resetControlLocation();
    if (m_area)
        m_area->ResizeVideoWindow();
    setTitleRect(QRect(30, 0, width() - 60, 0));
}

void PlayerDialog::showEvent(QShowEvent* e)
{
    QZQDialog::showEvent(e);
    if (m_setup.layoutOnResizeAndShow)
        resetControlLocation();
}

void PlayerDialog::mouseDoubleClickEvent(QMouseEvent* e)
{
    QZQDialog::mouseDoubleClickEvent(e);
    followDialog();
}

void PlayerDialog::moveEvent(QMoveEvent* e)
{
    QZQDialog::moveEvent(e);
    followDialog();
}

void PlayerDialog::setFrameGeomtry(QMouseEvent* e)
{
    QZQDialog::setFrameGeomtry(e);
    followDialog();
}
