#pragma once

#include <QImage>
#include <QPushButton>

// The knob of a slider: a four-frame sprite button (normal, hover, pressed, disabled) that
// reports its presses, moves and releases with the grab offset inside it.
// User-interface thread only.
class QSliderCtrlBtn : public QPushButton
{
    Q_OBJECT
public:
    // How much of a drag stops at the knob instead of going on to the slider under it.
    enum class Capture {
        // Every move stops at the knob, unseen by the button, whose pushed look stays
        // while the cursor is off the knob; a release off the knob goes on to the slider.
        Moves,
        // Moves reach the button, whose pushed look follows the cursor, and stop at the
        // knob while it is dragged; every left release stops at the knob.
        WholeDrag,
    };

    explicit QSliderCtrlBtn(QWidget* parent = nullptr, Capture capture = Capture::Moves);

    // False, keeping the previous sprite and size, when the file cannot be read.
    bool setBtnImage(QString path);
    void setStatePress();
    void setStateNormal();
    bool getMove() const { return true; }
    int state() const { return m_state; }

signals:
    void mouseDown(QMouseEvent* e, int x);
    void mouseDownY(QMouseEvent* e, int y);
    void mouseMove(QMouseEvent* e, int x);
    void mouseMoveY(QMouseEvent* e, int y);
    void mouseUp(QMouseEvent* e, int x);
    void mouseUpY(QMouseEvent* e, int x);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void enterEvent(QEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void storeOffset(QMouseEvent* e);

    const Capture m_capture;
    int m_pressX = 0;
    int m_pressY = 0;
    QImage m_image;
    int m_state = 0;
};
