/*
 * Sets up a frameless, always-on-top, translucent dialog whose title rectangle is reset to the
 * whole surface at each resize, so the centred title follows the strip's size.
 */
#include "QPlayNameWgt.h"

#include <QResizeEvent>

#include "QInitCtrlStyle.h"

namespace
{
constexpr Qt::WindowFlags kStripFlags =
    Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
}

QPlayNameWgt::QPlayNameWgt(QWidget* parent) : QZQDialog(parent)
{
    setupUi(this);
    setBackgrounColor(QColor(255, 255, 255, 1));
    setMoveTopHeight(0);
    setWindowFlags(kStripFlags);
    setMouseTracking(true);
    // On Windows a translucent top-level window must also be frameless, which the flags set above
    // provide.
    setAttribute(Qt::WA_TranslucentBackground);
    setStretchPolicy(QBaseDrawWidget::NoStretch);
    QPalette pal = palette();
    pal.setBrush(QPalette::All, QPalette::WindowText, Qt::white);
    setPalette(pal);
    QInitCtrlStyle::InitFont(this, 15);
    setAlignment(Qt::AlignCenter);
}

void QPlayNameWgt::setDialogWindow(bool)
{
    setWindowFlags(kStripFlags);
}

void QPlayNameWgt::resizeEvent(QResizeEvent* e)
{
    QZQDialog::resizeEvent(e);
    setTitleRect(rect());
}
