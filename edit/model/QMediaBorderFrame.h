#pragma once
#include <QList>
#include <QRect>

#include "QZQWidget.h"

class QMediaDashedFrame;
class QMouseEvent;
class QPaintEvent;

// A transparent overlay laid over a video element window: one dashed frame for the video
// rectangle and a list of item frames, placed on request; every press, move and release
// that reaches it is re-emitted and goes no further. It only draws and relays; the editing
// player does the dragging arithmetic. User-interface thread only.
class QMediaBorderFrame : public QZQWidget
{
    Q_OBJECT
public:
    explicit QMediaBorderFrame(QWidget* parent = nullptr);
    ~QMediaBorderFrame() override;

    void setDashedFrame(QRect rect, bool isVideoRect);
    void setVideoDashedFrame(QRect rect) { m_videoRect = rect; }
    QRect getVideoDashedFrame() const { return m_videoRect; }
    void addDashFrameItem(QRect rect = QRect());
    void setDashFrameItemForList(QRect rect, int index);
    void setDashFrameItemShow(int index, bool show);
    bool isValid(int index) const;
    void setDashedFrameRect(QMediaDashedFrame* frame, QRect rect);

    QMediaDashedFrame* videoFrame() const { return m_videoFrame; }
    QMediaDashedFrame* itemFrame(int index) const
    {
        return isValid(index) ? m_items.at(index) : nullptr;
    }
    int itemCount() const { return m_items.size(); }

signals:
    void emitMousePressEvent(QMouseEvent* event);
    void emitMouseMoveEvent(QMouseEvent* event);
    void emitMouseReleaseEvent(QMouseEvent* event);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QMediaDashedFrame* m_videoFrame = nullptr;
    QRect m_videoRect;
    QList<QMediaDashedFrame*> m_items;
};
