#pragma once

#include "rectSize.h"

#include <QColor>
#include <QImage>
#include <QMargins>
#include <QRect>
#include <QString>
#include <Qt>

class QDialog;
class QEvent;
class QFocusEvent;
class QMouseEvent;
class QPaintEvent;
class QPainter;
class QWidget;
struct QBaseDrawWidgetPrivate;

// The frameless-window mixin under every skinned window: paints a nine-grid
// background (or a fill colour), a logo and a title, moves the window by a top band,
// resizes it by its edges and maximises it on a double click. Not a Qt object; the
// window classes forward their events to it.
class QBaseDrawWidget
{
public:
    enum dlgType { MainWindow = 0, Dialog = 1, ChildWidget = 2 };
    enum enumStretchPolicy { NoStretch = 0, Horizontal = 1, Vertical = 2, BothStretch = 3 };
    enum CursorAndState {
        CursorNone = 0,
        CursorLeft,
        CursorTopLeft,
        CursorTop,
        CursorTopRight,
        CursorRight,
        CursorBottomRight,
        CursorBottom,
        CursorBottomLeft
    };

    QBaseDrawWidget(QWidget* drawWidget, dlgType type);
    virtual ~QBaseDrawWidget();
    QBaseDrawWidget(const QBaseDrawWidget&) = delete;
    QBaseDrawWidget& operator=(const QBaseDrawWidget&) = delete;

    virtual void resetControlLocation();
    virtual void OnBtnMax();
    virtual void setCursorType(CursorAndState state);
    virtual void setCursorAndState(QMouseEvent* e);
    virtual void setFrameGeomtry(QMouseEvent* e);
    virtual void DrawLogo(QPainter& painter);
    virtual void DrawWgtText(QPainter& painter);

    void setStretchPolicy(enumStretchPolicy policy);
    void setMoveTopHeight(int height);
    void setStretchWidth(int width);
    int stretchWidth() const;
    void setMoveChangeCorrect(int correction);
    int cursorAndState() const;
    bool isMaxSize() const;
    void setDrawWidget(QWidget* widget);
    QWidget* DrawWiget() const;

    void setTransparentW(int left, int top, int right, int bottom);
    void setTransparentW(int width);
    QMargins getTransparentMg() const;

    void setBackgroundImage(QString path, bool resizable);
    void setBackgroundImage(QImage image, bool resizable);
    void changeBackgroundImage(QImage image);
    void setGridViewInfo(rectSize topLeft, rectSize topRight, rectSize bottomLeft,
                         rectSize bottomRight);
    void setBackgrounColor(QColor color);
    QColor getBackgrounColor() const;

    void setLogoImage(QString path);
    void setLogoImage(QImage image);
    void setLogoRect(QRect rect);
    void setTitleRect(QRect rect);
    void setAlignment(Qt::Alignment alignment);
    Qt::Alignment alignment() const;
    void setDlgTitle(QString title);
    QString getDlgTitle() const;

    void CenterDlg(QDialog& dialog);

    // Event entry points called by the window classes.
    bool event(QEvent* e);
    void mousePressEvent(QMouseEvent* e);
    void mouseMoveEvent(QMouseEvent* e);
    void mouseReleaseEvent(QMouseEvent* e);
    void mouseDoubleClickEvent(QMouseEvent* e);
    void focusOutEvent(QFocusEvent* e);
    void paintEvent(QPaintEvent* e);
    // After a show (which asks the window system again) and each resize: without a
    // compositing manager a translucent window is cut down to its inside, so that the
    // transparent band (getTransparentMg) shows what lies below instead of black.
    void fitShadowBand(bool askWindowSystem);
    bool shadowBandCut() const;
    // Before the first show of a window nobody has placed: centred over its owner's window
    // (or on the screen), as a dialog would be. A frameless window that the window manager
    // places itself can end up where the window system plug-in never learns (openbox), and
    // every global position of the window is then wrong; a window that comes with its
    // place is left there.
    void placeBeforeFirstShow();

private:
    bool isChildUnderPointerForeign(const QPoint& local) const;

    QBaseDrawWidgetPrivate* d;
};
