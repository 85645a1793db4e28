/*
 * Dresses a dialog with the editing skin, puts a preview area inside it and hands both the area
 * and the title buttons to the base dialog. Files, streams and their edit settings pass straight
 * through to the area, while the name goes to the dialog's own title.
 */
#include "QVEPlayerDlg.h"

#include "QVEInitCtrlStyle.h"
#include "QVEPlayerWidget.h"
#include "ResourcePaths.h"
#include "VEditImage.h"

QVEPlayerDlg::QVEPlayerDlg(QWidget* parent) : PlayerDialog(parent)
{
    setupUi(this);
    setMouseTracking(true);

    setBackgroundImage(editImage(ResPath::VEditPlayer::play_dlg), true);
    setAttribute(Qt::WA_TranslucentBackground, false);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // Leaves 30 pixels free on each side: a width of 800 gives a title 740 wide. It is computed
    // from the width at construction.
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

    m_playerWidget = new QVEPlayerWidget(this);
    PlayerDialogSetup setup;
    // The top margin equals the 22-pixel move height set above, so the area starts below the strip
    // used for dragging.
    setup.areaMargins = QMargins(3, 22, 3, 3);
    setup.layoutOnResizeAndShow = true;
    initDialog(setup, m_playerWidget, m_btnClose, m_btnMin, m_btnMax,
               editImage(ResPath::VEdit::btn_close));
}

QVEPlayerDlg::~QVEPlayerDlg()
{
    // The players' dialog deletes the area.
    m_playerWidget = nullptr;
}

void QVEPlayerDlg::setVideoFile(QString path, VEEditConfig config, unsigned int width,
                                unsigned int height, unsigned int option)
{
    m_playerWidget->setVideoFile(path, config, width, height, option);
}

void QVEPlayerDlg::setVideoFile(void* stream, VEEditConfig config, unsigned int width,
                                unsigned int height, unsigned int option)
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
    // The argument means hide: true removes the close button and false brings it back.
    m_btnClose->setHidden(hide);
}
