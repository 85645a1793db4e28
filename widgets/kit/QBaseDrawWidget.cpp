/*
 * Gives a frameless widget its painted background, logo and title, and lets the mouse move, resize
 * and maximise it. Without a button held, mouse moves find the edge under the pointer and store it
 * with the grab distances. A press records the drag offset, and further moves then resize by the
 * stored edge or, when there is none, move the window by its top strip. Release ends the drag and
 * lifts a window dropped too low. Where the client may not place windows, the drag is handed to
 * the window system.
 */
#include "QBaseDrawWidget.h"

#include "KitImages.h"
#include "QBaseDrawGeometry.h"
#include "QBaseImageDraw.h"
#include "ZqMacosInterface.h"

#include <NativeWindow.h>

#include <QDialog>
#include <QEvent>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHoverEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include <memory>

// The pictures are owned here, the draw widget is borrowed and may be null. Pictures carry a pixel
// ratio of 2, so their pixel sizes are halved for window coordinates.
struct QBaseDrawWidgetPrivate {
    std::unique_ptr<QImage> background;
    std::unique_ptr<QImage> logo;
    QColor fillColor = QColor(100, 100, 100, 100);
    int moveTopHeight = 40;
    bool dragging = false;
    // Pointer minus the window's top-left at the press; its y also tells whether the press was in
    // the top strip.
    QPoint dragOffset;
    QPoint pressPos;
    QRect restoreGeometry;
    // Set while hovering and kept through the press, so the drag resizes the edge that showed the
    // cursor.
    int cursorState = 0;
    int stretchPolicy = 3;
    int type = 0;
    int stretchWidth = 4;
    bool maximised = false;
    int grabX = 0;
    int grabY = 0;
    QWidget* drawWidget = nullptr;
    int transparentWidth = 0;
    int marginLeft = 0;
    int marginRight = 0;
    int marginTop = 0;
    int marginBottom = 0;
    // In the order top left, top right, bottom left, bottom right.
    rectSize corners[4];
    // A zero width or height takes the picture's, and -1 for left or top asks for centring.
    QRect logoRect;
    QString title;
    QRect titleRect;
    Qt::Alignment titleAlignment = Qt::AlignLeft;
    // -1 stands for the height of the top strip.
    int moveCorrection = -1;
    // Where the window system moves the window itself, the drag was handed to it.
    bool systemMoveStarted = false;
    // Whether translucent pixels are blended by a compositing manager; asked at each show.
    bool composited = true;
    // The window's mask is the cut of its shadow band (set here, so cleared here).
    bool bandCut = false;
};

namespace
{

QRect screenRect()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
}

QRect availableRect()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QPoint globalOf(QMouseEvent* e)
{
    return e->screenPos().toPoint();
}

Qt::Edges edgesOf(int state)
{
    Qt::Edges edges;
    if (QBaseDrawGeometry::hasLeft(state))
        edges |= Qt::LeftEdge;
    if (QBaseDrawGeometry::hasRight(state))
        edges |= Qt::RightEdge;
    if (QBaseDrawGeometry::hasTop(state))
        edges |= Qt::TopEdge;
    if (QBaseDrawGeometry::hasBottom(state))
        edges |= Qt::BottomEdge;
    return edges;
}

} // namespace

QBaseDrawWidget::QBaseDrawWidget(QWidget* drawWidget, dlgType type) : d(new QBaseDrawWidgetPrivate)
{
    d->type = type;
    d->drawWidget = drawWidget;
    if (type == ChildWidget)
        d->stretchPolicy = 0;
    // Moves must arrive with no button held, or the edge under the pointer would not be found
    // before the press.
    if (drawWidget)
        drawWidget->setAttribute(Qt::WA_MouseTracking, true);
    if (type == Dialog) {
        d->stretchPolicy = 3;
        // Hover events reach the widget even while the pointer is over a child, which event()
        // relies on to drop the resize cursor.
        if (drawWidget)
            drawWidget->setAttribute(Qt::WA_Hover, true);
    }
}

QBaseDrawWidget::~QBaseDrawWidget()
{
    delete d;
}

void QBaseDrawWidget::resetControlLocation() {}

void QBaseDrawWidget::setStretchPolicy(enumStretchPolicy policy)
{
    d->stretchPolicy = policy;
    if (d->type == Dialog && d->drawWidget)
        d->drawWidget->setAttribute(Qt::WA_Hover, (policy & 3) != 0);
}

void QBaseDrawWidget::setMoveTopHeight(int height)
{
    d->moveTopHeight = height;
}
void QBaseDrawWidget::setStretchWidth(int width)
{
    d->stretchWidth = width;
}
int QBaseDrawWidget::stretchWidth() const
{
    return d->stretchWidth;
}
void QBaseDrawWidget::setMoveChangeCorrect(int correction)
{
    d->moveCorrection = correction;
}
int QBaseDrawWidget::cursorAndState() const
{
    return d->cursorState;
}
bool QBaseDrawWidget::isMaxSize() const
{
    return d->maximised;
}
void QBaseDrawWidget::setDrawWidget(QWidget* widget)
{
    d->drawWidget = widget;
}
QWidget* QBaseDrawWidget::DrawWiget() const
{
    return d->drawWidget;
}

void QBaseDrawWidget::setTransparentW(int left, int top, int right, int bottom)
{
    d->marginLeft = left;
    d->marginTop = top;
    d->marginRight = right;
    d->marginBottom = bottom;
}

void QBaseDrawWidget::setTransparentW(int width)
{
    d->transparentWidth = width;
    setTransparentW(width, width, width, width);
}

QMargins QBaseDrawWidget::getTransparentMg() const
{
    return QMargins(d->marginLeft, d->marginTop, d->marginRight, d->marginBottom);
}

void QBaseDrawWidget::setBackgroundImage(QString path, bool resizable)
{
    // A missing file leaves the current background, window size and policy as they were.
    if (!QFile::exists(path))
        return;
    setBackgroundImage(KitImages::sharedImage(path, 2), resizable);
}

void QBaseDrawWidget::setBackgroundImage(QImage image, bool resizable)
{
    d->background.reset(new QImage(image));
    d->background->setDevicePixelRatio(2);
    const int pw = image.width();
    const int ph = image.height();
    // Picture pixels are twice the window's: an 800 by 600 picture makes the window 400 by 300,
    // which is also the minimum when resizable.
    if (d->drawWidget) {
        d->drawWidget->resize(pw / 2, ph / 2);
        if (resizable)
            d->drawWidget->setMinimumSize(pw / 2, ph / 2);
    }
    // Policy and corners are overwritten here, so values given to setStretchPolicy and
    // setGridViewInfo last only if set afterwards.
    d->stretchPolicy = resizable ? 3 : 0;
    const rectSize third(pw / 6, ph / 6);
    for (rectSize& c : d->corners)
        c = third;
    if (d->drawWidget)
        d->drawWidget->update();
}

void QBaseDrawWidget::changeBackgroundImage(QImage image)
{
    // Only the picture changes: window size, minimum, policy and corners stay, and no repaint is
    // requested here.
    d->background.reset(new QImage(image));
    d->background->setDevicePixelRatio(2);
}

void QBaseDrawWidget::setGridViewInfo(rectSize topLeft, rectSize topRight, rectSize bottomLeft,
                                      rectSize bottomRight)
{
    d->corners[0] = topLeft;
    d->corners[1] = topRight;
    d->corners[2] = bottomLeft;
    d->corners[3] = bottomRight;
    if (d->drawWidget)
        d->drawWidget->update();
}

void QBaseDrawWidget::setBackgrounColor(QColor color)
{
    d->fillColor = color;
    if (d->drawWidget)
        d->drawWidget->update();
}

QColor QBaseDrawWidget::getBackgrounColor() const
{
    return d->fillColor;
}

void QBaseDrawWidget::setLogoImage(QString path)
{
    // Cleared before the file is looked for, so a missing file removes the old logo, unlike the
    // background.
    d->logo.reset();
    if (!QFile::exists(path))
        return;
    d->logo.reset(new QImage(KitImages::sharedImage(path, 2)));
    d->logo->setDevicePixelRatio(2);
    // A picture 64 pixels wide at left 10 covers 32 and ends at 41, since the right of a QRect is
    // inclusive.
    d->logoRect.setRight(d->logoRect.left() + d->logo->width() / 2 - 1);
    d->logoRect.setBottom(d->logoRect.top() + d->logo->height() / 2 - 1);
    if (d->drawWidget)
        d->drawWidget->update();
}

void QBaseDrawWidget::setLogoImage(QImage image)
{
    d->logo.reset(new QImage(image));
    d->logo->setDevicePixelRatio(2);
    if (d->drawWidget)
        d->drawWidget->update();
}

void QBaseDrawWidget::setLogoRect(QRect rect)
{
    d->logoRect = rect;
}
void QBaseDrawWidget::setTitleRect(QRect rect)
{
    d->titleRect = rect;
}

void QBaseDrawWidget::setAlignment(Qt::Alignment alignment)
{
    d->titleAlignment = alignment;
    if (d->drawWidget)
        d->drawWidget->update();
}

Qt::Alignment QBaseDrawWidget::alignment() const
{
    return d->titleAlignment;
}

void QBaseDrawWidget::setDlgTitle(QString title)
{
    d->title = title;
    if (d->drawWidget)
        d->drawWidget->update();
}

QString QBaseDrawWidget::getDlgTitle() const
{
    return d->title;
}

void QBaseDrawWidget::CenterDlg(QDialog& dialog)
{
    if (!d->drawWidget)
        return;
    // Taken in global coordinates, so centring also works over a draw widget that is itself a
    // child.
    const QRect owner(d->drawWidget->mapToGlobal(QPoint(0, 0)), d->drawWidget->size());
    dialog.move(QBaseDrawGeometry::centred(owner, dialog.size()));
}

// Tells whether a visible child covers the point. A child named centralWidget counts as the
// window's own surface, so the resize cursor is not dropped over it. The draw widget must not be
// null; both callers check that first.
bool QBaseDrawWidget::isChildUnderPointerForeign(const QPoint& local) const
{
    QWidget* child = d->drawWidget->childAt(local);
    return child && child->isVisible() && child->objectName() != QLatin1String("centralWidget");
}

bool QBaseDrawWidget::event(QEvent* e)
{
    // Activated once the window manager has placed the window: Qt's record of its place is
    // checked then, for what the window places from it later (popups, dialogs over it).
    if (e->type() == QEvent::WindowActivate && d->drawWidget && d->drawWidget->isWindow())
        NativeWindow::placedOrigin(d->drawWidget);
    if (!d->drawWidget || d->type == ChildWidget || e->type() != QEvent::HoverMove)
        return false;
    if (d->dragging || d->maximised || (d->stretchPolicy & 3) == 0)
        return false;
    auto* hover = static_cast<QHoverEvent*>(e);
    // Over a child mouseMoveEvent may not run, so a resize cursor picked up at the edge is dropped
    // here.
    if (isChildUnderPointerForeign(hover->pos()))
        d->drawWidget->unsetCursor();
    return false;
}

void QBaseDrawWidget::mousePressEvent(QMouseEvent* e)
{
    if (!d->drawWidget)
        return;
    QPoint topLeft = d->drawWidget->pos();
    if (d->type != ChildWidget) {
        // The native origin is measured downwards here, so it is the window's top.
        const QPoint origin = ZqMacosInterface::getWindowPos(d->drawWidget);
        if (!origin.isNull())
            topLeft.setY(origin.y());
    }
    const QPoint global = globalOf(e);
    // A pointer at (500, 310) on a window at (400, 300) gives (100, 10). As 10 is less than the
    // default strip height of 40, a drag from there moves the window.
    d->dragOffset = global - topLeft;
    d->pressPos = global;
    d->systemMoveStarted = false;
    if (e->button() == Qt::LeftButton)
        d->dragging = true;
}

void QBaseDrawWidget::mouseMoveEvent(QMouseEvent* e)
{
    if (!d->drawWidget || d->type == ChildWidget)
        return;
    // An edge is searched for only while no drag runs; during a drag the stored edge is kept even
    // if the pointer leaves its zone.
    if (!d->dragging && !d->maximised && (d->stretchPolicy & 3) != 0) {
        if (isChildUnderPointerForeign(e->pos()))
            d->drawWidget->unsetCursor();
        else
            setCursorAndState(e);
    } else if (d->cursorState != 0) {
        setFrameGeomtry(e);
        return;
    }
    // Edge drags have returned above, so this is left for presses in the top strip with no edge
    // grabbed. A maximised window stays put.
    if (d->dragging && d->dragOffset.y() < d->moveTopHeight && !d->maximised) {
        if (NativeWindow::clientPlacesWindows()) {
            d->drawWidget->move(globalOf(e) - d->dragOffset);
        } else if (!d->systemMoveStarted) {
            // A refusal leaves the flag false, so the next move asks again; once accepted, the
            // rest of the drag is not asked for.
            d->systemMoveStarted = NativeWindow::startSystemMove(d->drawWidget);
        }
    }
}

void QBaseDrawWidget::mouseReleaseEvent(QMouseEvent*)
{
    d->dragging = false;
    d->systemMoveStarted = false;
    // A child frame's position is in its parent, not on the screen: never pull it up.
    if (!d->drawWidget || d->type == ChildWidget)
        return;
    // By default the whole top strip stays reachable: with a strip of 40 and an available bottom
    // of 1079, the top ends no lower than 1039.
    const int keep = d->moveCorrection == -1 ? d->moveTopHeight : d->moveCorrection;
    const QRect geometry = d->drawWidget->geometry();
    const int top = QBaseDrawGeometry::droppedTop(geometry.top(), keep, availableRect().bottom());
    if (top != geometry.top())
        d->drawWidget->move(geometry.left(), top);
}

void QBaseDrawWidget::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (d->type == ChildWidget) {
        // Accepted so that a double click on a child frame does not travel on to its parent and
        // maximise the window.
        e->accept();
        return;
    }
    if (d->stretchPolicy == 3)
        OnBtnMax();
}

void QBaseDrawWidget::focusOutEvent(QFocusEvent*)
{
    // Once focus is lost the release may go elsewhere, and a drag left open would go on following
    // the pointer.
    d->dragging = false;
}

void QBaseDrawWidget::setCursorAndState(QMouseEvent* e)
{
    if (!d->drawWidget)
        return;
    const QRect geometry = d->drawWidget->geometry();
    const QPoint global = globalOf(e);
    const int state = QBaseDrawGeometry::hitTest(geometry, global, d->stretchWidth,
                                                 d->stretchPolicy, getTransparentMg());
    // Measured together with the state, because resized takes these distances into account to keep
    // the edge from jumping to the pointer when the drag begins.
    const QPoint grab =
        QBaseDrawGeometry::grabOffset(state, geometry, global, QPoint(d->grabX, d->grabY));
    d->grabX = grab.x();
    d->grabY = grab.y();
    setCursorType(CursorAndState(state));
}

void QBaseDrawWidget::setCursorType(CursorAndState state)
{
    d->cursorState = state;
    if (!d->drawWidget)
        return;
    switch (state) {
    case CursorLeft:
    case CursorRight:
        d->drawWidget->setCursor(Qt::SizeHorCursor);
        break;
    case CursorTopLeft:
    case CursorBottomRight:
        d->drawWidget->setCursor(Qt::SizeFDiagCursor);
        break;
    case CursorTop:
    case CursorBottom:
        d->drawWidget->setCursor(Qt::SizeVerCursor);
        break;
    case CursorTopRight:
    case CursorBottomLeft:
        d->drawWidget->setCursor(Qt::SizeBDiagCursor);
        break;
    default:
        d->drawWidget->unsetCursor();
        break;
    }
}

void QBaseDrawWidget::setFrameGeomtry(QMouseEvent* e)
{
    if (!d->drawWidget)
        return;
    // Here the window system does the resizing: it gets the edges, and after it has accepted them
    // further moves of this drag do nothing.
    if (!NativeWindow::clientPlacesWindows()) {
        if (!d->systemMoveStarted)
            d->systemMoveStarted =
                NativeWindow::startSystemResize(d->drawWidget, edgesOf(d->cursorState));
        return;
    }
    const QRect geometry = d->drawWidget->geometry();
    const QRect next = QBaseDrawGeometry::resized(
        geometry, d->cursorState, globalOf(e), QPoint(d->grabX, d->grabY),
        d->drawWidget->minimumSize(), screenRect().width(), availableRect().height());
    d->drawWidget->setGeometry(next);
    d->drawWidget->update();
}

void QBaseDrawWidget::OnBtnMax()
{
    if (!d->drawWidget)
        return;
    if (d->maximised) {
        d->drawWidget->setGeometry(d->restoreGeometry);
    } else {
        // Saved before the geometry changes, or restoring would bring back the maximised
        // rectangle.
        d->restoreGeometry = d->drawWidget->geometry();
        d->drawWidget->setGeometry(QBaseDrawGeometry::maximised(
            screenRect().width(), availableRect(), getTransparentMg()));
    }
    d->maximised = !d->maximised;
    // A remembered edge must not outlive the change: mouseMoveEvent would resize a maximised
    // window by it even with no button held.
    d->cursorState = 0;
    setCursorType(CursorNone);
}

namespace
{
// The shadow band of the dialog pictures (tools/resgen draws them 8 pixels wide).
const int kDialogBand = 8;
} // namespace

// Cuts the shadow band off the window's shape when nothing blends translucent pixels, and undoes
// the cut once they are blended. The mask is built from the current size, so it has to be set
// again after a resize. With askWindowSystem false the last answer about blending is reused.
void QBaseDrawWidget::fitShadowBand(bool askWindowSystem)
{
    QWidget* w = d->drawWidget;
    if (!w || d->type == ChildWidget || !w->isWindow() ||
        !w->testAttribute(Qt::WA_TranslucentBackground))
        return;
    if (askWindowSystem)
        d->composited = NativeWindow::compositingActive();
    QMargins band = getTransparentMg();
    // A dialog laid out without margins still has the skin's band in its picture.
    if (band.isNull() && d->background && d->type == Dialog)
        band = QMargins(kDialogBand, kDialogBand, kDialogBand, kDialogBand);
    if (d->composited || band.isNull()) {
        if (d->bandCut)
            w->clearMask();
        d->bandCut = false;
        return;
    }
    w->setMask(QBaseDrawGeometry::insideBand(w->size(), band));
    d->bandCut = true;
}

bool QBaseDrawWidget::shadowBandCut() const
{
    return d->bandCut;
}

void QBaseDrawWidget::paintEvent(QPaintEvent*)
{
    if (!d->drawWidget)
        return;
    QPainter painter(d->drawWidget);
    const int W = d->drawWidget->width();
    const int H = d->drawWidget->height();
    if (!d->background) {
        painter.fillRect(QRect(0, 0, W, H), d->fillColor);
    } else {
        QBaseImageDraw::drawNinePatch(painter, QRect(0, 0, W, H), *d->background, d->corners);
    }
    DrawLogo(painter);
    DrawWgtText(painter);
}

void QBaseDrawWidget::DrawLogo(QPainter& painter)
{
    if (!d->logo || !d->drawWidget)
        return;
    const int iw = d->logo->width() / 2;
    const int ih = d->logo->height() / 2;
    // Held by reference, so the resolved values are stored: a centred logo gets its place at the
    // first paint and keeps it until the rect is set again.
    QRect& r = d->logoRect;
    if (r.width() == 0)
        r.setRight(r.left() + iw - 1);
    if (r.height() == 0)
        r.setBottom(r.top() + ih - 1);
    // The size is settled first because centring needs it: a picture 64 pixels wide covers 32, and
    // in a window 400 wide it starts at 184.
    if (r.left() == -1)
        r.moveLeft((d->drawWidget->width() - r.width()) / 2);
    if (r.top() == -1)
        r.moveTop((d->drawWidget->height() - r.height()) / 2);
    QBaseImageDraw::drawImage(painter, r, QRect(0, 0, iw, ih), *d->logo);
}

void QBaseDrawWidget::DrawWgtText(QPainter& painter)
{
    if (d->title.isEmpty() || !d->drawWidget)
        return;
    const QFont saved = painter.font();
    painter.setFont(d->drawWidget->font());
    painter.setPen(d->drawWidget->palette().color(QPalette::WindowText));
    QRect r = d->titleRect;
    const int W = d->drawWidget->width();
    // Zero means not set, for each part by itself: an empty rect in a window 400 wide with margins
    // of 8 gives left 8, width 384 and height 20.
    int left = r.left() == 0 ? d->marginLeft : r.left();
    int top = r.top() == 0 ? d->marginTop : r.top();
    int width = r.width() == 0 ? W - left - d->marginRight : r.width();
    int height = r.height() == 0 ? 20 : r.height();
    const QRect target(left, top, width, height);
    const QString text = painter.fontMetrics().elidedText(d->title, Qt::ElideRight, target.width());
    painter.drawText(target, int(d->titleAlignment), text);
    painter.setFont(saved);
}

// Chooses the first position of a top-level window, over its visible owner or else within a
// screen's available area. The widget should have its final size by then, since the centring uses
// it.
void QBaseDrawWidget::placeBeforeFirstShow()
{
    QWidget* w = d->drawWidget;
    // A position already set, an existing native window, or a maximised or full screen state takes
    // precedence over the placing done here.
    if (!w || !w->isWindow() || w->testAttribute(Qt::WA_Moved) ||
        w->testAttribute(Qt::WA_WState_Created) ||
        (w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    QWidget* owner = w->parentWidget() ? w->parentWidget()->window() : nullptr;
    const bool overOwner = owner && owner->isVisible();
    // The owner where the server has it: Qt's record of a window that a window manager has
    // just taken into its frame can be wrong (NativeWindow::placedOrigin).
    const QRect ownerRect =
        overOwner ? QRect(NativeWindow::placedOrigin(owner), owner->size()) : QRect();
    QScreen* screen = overOwner ? QGuiApplication::screenAt(ownerRect.center()) : nullptr;
    // Reached without a visible owner, and also when the owner's centre lies on no screen.
    if (!screen)
        screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const QRect over = overOwner ? ownerRect : available;
    QPoint at = QBaseDrawGeometry::centred(over, w->size());
    // Kept on the owner's screen, its top-left corner first.
    at.setX(qMax(available.left(), qMin(at.x(), available.right() + 1 - w->width())));
    // The outer qMax decides when the window does not fit: an available area 1040 high from top 0
    // and a window of 1200 give -160, which becomes 0.
    at.setY(qMax(available.top(), qMin(at.y(), available.bottom() + 1 - w->height())));
    w->move(at);
}
