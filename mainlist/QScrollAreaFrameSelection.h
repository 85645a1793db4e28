#pragma once
#include <QPoint>
#include <QScrollArea>

class QTimer;

// The scroll area of the list's rows. A left press and drag becomes a rubber-band selection,
// reported in content coordinates; held near the top or bottom edge it scrolls by itself.
// The band ends on any release anywhere, a popup, the window losing focus, Escape, or a move
// without the left button, so a release taken by a menu never leaves it running.
// Reports when its vertical scroll bar appears or goes. User-interface thread only.
class QScrollAreaFrameSelection : public QScrollArea
{
    Q_OBJECT
public:
    explicit QScrollAreaFrameSelection(QWidget* parent = nullptr);

    void sendSelectChangePt();
    bool isSelecting() const { return m_bSelecting; }
    bool isAutoScrolling() const;
    bool scrollsUp() const { return m_bScrollUp; }
    QTimer* scrollTimer() const { return m_scrollTimer; }

signals:
    void emitSelectPtChange(QPoint start, QPoint end);
    void emitScrollBarShow(bool bShow);

public slots:
    void itemPressStart();
    void itemRelease();
    void mouseChangeSliderTimer();

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void startBand(QPoint p);
    void endBand();
    void moveBand(QPoint p);

    bool m_bSelecting = false;
    QTimer* m_scrollTimer = nullptr;
    bool m_bScrollUp = false;
    QPoint m_startPt;
    QPoint m_currentPt;
    int m_lastY = -1;
    int m_lastDy = 0;
    bool m_bScrollBarShown = false;
};
