#pragma once

#include "ClassicFrame.h"

#include <rectSize.h>

#include <QColor>
#include <QImage>
#include <QMainWindow>
#include <QRect>

// A main window that paints its own background (nine-patch, stretched or tiled), a
// logo and a title, is dragged by a band at its top, resized by its edges and
// corners, and toggled to a maximised geometry that may reach past the screen edges.
class QVariableSizeWidget : public QMainWindow
{
    Q_OBJECT
public:
    explicit QVariableSizeWidget(QWidget* parent = nullptr);
    ~QVariableSizeWidget() override;

    // A file that cannot be read keeps the previous background and size.
    void setBackgroundImage(QString path, bool variableResize);
    void setBackgroundTile(QString path, bool variableResize);
    void setGridViewInfo(rectSize topLeft, rectSize topRight, rectSize bottomLeft,
                         rectSize bottomRight);
    void setLogoImage(QString path);
    void setLogoRect(QRect rect) { m_logoRect = rect; }
    void setDlgTitle(QString title);
    void setTitleRect(QRect rect) { m_titleRect = rect; }
    void setTitleColor(QColor color) { m_titleColor = color; }
    void setTitlePixel(int size) { m_titlePixel = size; }
    void setHorizontalEnable(bool on) { m_bHorizontalEnable = on; }
    bool isMaxSize() const { return m_bMaxSize; }
    void imageFillToRect(QPainter& painter, QRect target, QRect source, QImage image);
    int resizeZone() const { return m_mouse.zone(); }
    rectSize corner(int i) const { return m_corners[i]; }

signals:
    void emitRestoreDlg();

public slots:
    void OnBtnMax(int TransparentSize = 0);
    void startCloseAnimation();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void enterEvent(QEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

    void setCursorAndState(QMouseEvent* e);
    void setFrameGeomtry(QMouseEvent* e);

private:
    bool m_bVariableResize = true;
    // Press, zone, edge offsets and the resize-move count.
    ClassicFrame::Tracker m_mouse;
    bool m_bMaxSize = false;
    QRect m_normalGeometry;
    bool m_bHorizontalEnable = true;
    QImage* m_bgImage = nullptr;
    NineCorners m_corners;
    QImage* m_logoImage = nullptr;
    QRect m_logoRect;
    QString m_title;
    QRect m_titleRect{0, 0, 0, 0};
    QString m_fontFamily{QStringLiteral("Tahoma")};
    int m_titlePixel = 10;
    QColor m_titleColor{99, 99, 99};
    bool m_bTile = false;
};
