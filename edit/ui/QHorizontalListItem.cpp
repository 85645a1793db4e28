/*
 * Draws a thumbnail and a cover whose picture is cut from a sheet holding four frames side by
 * side, one per mouse state. The mouse handlers let the base class act first, then pass the
 * resulting state through setMouseState to redraw the cover. The cover also sets the size of the
 * thumbnail and the width of the title, so it is loaded in the constructor, before setItem
 * shortens a title to fit.
 */
#include "QHorizontalListItem.h"

#include <QFontMetrics>
#include <QResizeEvent>

#include "KitImages.h"
#include "QVEInitCtrlStyle.h"
#include "VECommonClass.h"
#include "rectSize.h"

QHorizontalListItem::QHorizontalListItem(QWidget* parent) : QBaseItem(parent)
{
    setupUi(this);
    setMinimumWidth(56);
    setMaximumWidth(56);
    initControls();
    setCoverImage(VECommonClass::getCustomResPath() + "/normal.png");
}

void QHorizontalListItem::initControls()
{
    QVEInitCtrlStyle::SetFont(m_lblTitle, 11);
    QVEInitCtrlStyle::SetPalette(m_lblTitle, QPalette::WindowText, QColor(214, 214, 214));
}

// An empty path keeps the present thumbnail and changes only the title.
void QHorizontalListItem::setItem(QString imagePath, QString title)
{
    m_title = title;
    if (!imagePath.isEmpty()) {
        // The same effect and package pictures fill every dialog's lists: decoded once.
        m_thumbnail = KitImages::sharedImage(imagePath);
        m_wdgImage->setBackgroundImage(m_thumbnail, false);
        const rectSize none(0, 0);
        m_wdgImage->setGridViewInfo(none, none, none, none);
        setMouseState(getMouseState());
    }
    const QFontMetrics fm(m_lblTitle->font());
    m_lblTitle->setText(fm.elidedText(title, Qt::ElideRight, m_lblTitle->width()));
    m_lblTitle->setToolTip(title);
    updateControlsPosition();
    update();
}

void QHorizontalListItem::setCoverImage(QString path)
{
    if (!path.isEmpty()) {
        m_cover = KitImages::sharedImage(path); // every item of every list starts on it
        if (!m_cover.isNull()) {
            // Half the size of one frame: a 400x100 sheet has 100x100 frames and gives a 50x50
            // cover and a title 52 wide.
            const QSize cover(m_cover.width() / 8, m_cover.height() / 2);
            m_wdgCoverImage->resize(cover);
            m_lblTitle->resize(cover.width() + 2, m_lblTitle->height());
            m_wdgImage->setFixedSize(cover);
            setMouseState(getMouseState());
        }
    }
    update();
}

void QHorizontalListItem::setMouseState(QBaseItem::QMouseState state)
{
    if (!m_cover.isNull()) {
        // For a 400-pixel sheet q is 100, so Selected copies columns 200..299. A state other than
        // the three named ones uses the last frame.
        const int q = m_cover.width() / 4;
        int frame = 3;
        if (state == Normal)
            frame = 0;
        else if (state == Hover)
            frame = 1;
        else if (state == Selected)
            frame = 2;
        m_wdgCoverImage->setBackgroundImage(m_cover.copy(q * frame, 0, q, m_cover.height()), false);
    }
    QBaseItem::setMouseState(state);
}

// Centres cover, gap and title as one block: with height 90, a 50-pixel cover and a 15-pixel title
// the cover starts at 11 and the title at 62.
void QHorizontalListItem::updateControlsPosition()
{
    const int W = width(), H = height();
    const int cw = m_wdgCoverImage->width(), ch = m_wdgCoverImage->height();
    const int lw = m_lblTitle->width(), lh = m_lblTitle->height();
    m_wdgCoverImage->move((W - cw) / 2, (H - ch - lh - 2) / 2);
    m_wdgImage->move(m_wdgCoverImage->pos());
    m_lblTitle->move((W - lw) / 2, m_wdgCoverImage->y() + ch - 1 + 2);
}

void QHorizontalListItem::mousePressEvent(QMouseEvent* event)
{
    QBaseItem::mousePressEvent(event);
    setMouseState(getMouseState());
}

void QHorizontalListItem::enterEvent(QEvent* event)
{
    QBaseItem::enterEvent(event);
    setMouseState(getMouseState());
}

void QHorizontalListItem::leaveEvent(QEvent* event)
{
    QBaseItem::leaveEvent(event);
    setMouseState(getMouseState());
}

void QHorizontalListItem::resizeEvent(QResizeEvent* event)
{
    QBaseItem::resizeEvent(event);
    updateControlsPosition();
}
