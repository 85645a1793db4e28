#pragma once

#include "ClassicFrame.h"

#include <rectSize.h>

#include <QColor>
#include <QDialog>
#include <QImage>
#include <QRect>

class QImageButton;

// The base of the small skinned dialogs: a nine-patch background, a title line and an
// optional logo, up to three title-bar buttons, a drag band at the top, edge and
// corner resizing when allowed, and a maximise toggle on double click. Subclasses make
// the window frameless and translucent and connect the buttons.
class QNinePointsImageDialog : public QDialog
{
    Q_OBJECT
public:
    explicit QNinePointsImageDialog(QWidget* parent = nullptr);
    ~QNinePointsImageDialog() override;

    // A file that cannot be read keeps the previous background and size; without any
    // background the dialog paints a plain fill.
    void setBackgroundImage(QString path, bool variableResize);
    void setGridViewInfo(rectSize topLeft, rectSize topRight, rectSize bottomLeft,
                         rectSize bottomRight);
    void setVariableResize(bool on) { m_bVariableResize = on; }
    void setLogoImage(QString path);
    void setLogoRect(QRect rect) { m_logoRect = rect; }
    void setMoveEnabled(bool on) { m_bMoveEnabled = on; }
    void setTitle(QString title);
    void setTextPixelSize(int size) { m_textPixelSize = size; }
    void setTextColor(QColor color) { m_textColor = color; }
    void setTitleRect(QRect rect) { m_titleRect = rect; }
    QRect titleRect() const { return m_titleRect; }
    void setMoveTop(int height) { m_moveTop = height; }
    void setHorizontalEnable(bool on) { m_bHorizontalEnable = on; }
    void addCloseBtn(QString spritePath, bool visible);
    void addMinBtn(QString spritePath, bool visible);
    void addMaxBtn(QString spritePath, bool visible);
    void addRestoreBtn(QString spritePath, bool visible);
    bool isMaximized() const { return m_bMaximized; }
    int resizeZone() const { return m_mouse.zone(); }
    rectSize corner(int i) const { return m_corners[i]; }

    // The plain fill of a dialog without a background.
    static const QColor kPlainFill;

public slots:
    void OnBtnMax();

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void enterEvent(QEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

    void setCursorAndState(QMouseEvent* e);
    void setFrameGeomtry(QMouseEvent* e);

    QImageButton* m_closeBtn = nullptr;
    QImageButton* m_minBtn = nullptr;
    QImageButton* m_maxBtn = nullptr;

private:
    // Cuts a translucent dialog to its panel while no compositing manager runs.
    void fitShadowBand();
    QImageButton* titleButton(QImageButton* previous, const QString& spritePath, bool visible,
                              int x);

    bool m_bVariableResize = true;
    // Press, zone, edge offsets and the resize-move count.
    ClassicFrame::Tracker m_mouse;
    bool m_bMaximized = false;
    int m_moveTop = 100;
    QRect m_normalGeometry;
    bool m_bMoveEnabled = true;
    bool m_bHorizontalEnable = true;
    QImage* m_bgImage = nullptr;
    NineCorners m_corners;
    QImage* m_logoImage = nullptr;
    QRect m_logoRect;
    QString m_title;
    int m_textPixelSize = 13;
    QColor m_textColor{30, 29, 29};
    QRect m_titleRect{10, 0, 0, 25};
};
