/*
 * Declares a slider whose value can be set by code through setValue or by the user through mouse
 * and keys, with signals that report the user's side. The mapping methods work in the slider's own
 * coordinates.
 */
#pragma once
#include "QZQBaseProgress.h"

class QMouseEvent;
class QZQBaseButton;
struct QZQBaseSliderPrivate;

// A progress bar with a draggable handle: clicks and drags on the track and the
// keys (arrows, Page Up/Down, Home, End) change the value.
class QZQBaseSlider : public QZQBaseProgress
{
    Q_OBJECT
public:
    explicit QZQBaseSlider(QWidget* parent = nullptr);
    ~QZQBaseSlider() override;

    bool setBtnImage(QString path);
    QZQBaseButton* getButton() const;
    void setOffset(int leading, int trailing) override;
    void setBtnOffset(int offset);
    void setEnabledPull(bool enabled);
    bool enablePull() const;

    bool isValidRange(QPoint p) const;
    void PointToValue(QPoint p);
    // Writes to pt just when the track has a length, so the caller must initialise it.
    void valueToPoint(QPoint& pt) const;
    int getValidLenght() const;
    int correctPoint(QPoint p) const;

public slots:
    void setValue(double value);
    void setValue(int value);
    // Connected to the handle's signals; the event's global position is used and x is ignored.
    void btnMouseMove(QMouseEvent* e, int x);
    void btnMouseDown(QMouseEvent* e, int x);
    void btnMouseRelease(QMouseEvent* e, int x);

signals:
    // Sent for changes by mouse or key, not by setValue; it carries the result of rangeFraction,
    // not the raw value.
    void sendProgressValue(double fraction);
    void sendPressEvent(QMouseEvent* e);
    void sendReleseEvent(QMouseEvent* e);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void enterEvent(QEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    virtual void calcBtnPostion();
    virtual void OnKeyLeftDown();
    virtual void OnKeyRightUp();

private:
    QPoint localPos(QMouseEvent* e) const;
    void applyHandleRule(int& leading, int& trailing) const;
    void stepByKey(double percent);
    void moveByKey(double target);

    QZQBaseSliderPrivate* d;
};
