#pragma once

#include <QImage>
#include <QPushButton>

// The knob of the first set's sliders: a four-frame sprite button that reports its
// presses, moves and releases with the cursor's position inside it.
class QSliderCtrlBtn : public QPushButton
{
    Q_OBJECT
public:
    explicit QSliderCtrlBtn(QWidget* parent = nullptr);
    ~QSliderCtrlBtn() override;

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

    int m_pressX = 0;
    int m_pressY = 0;
    QImage* m_image = nullptr;
    int m_state = 0;
};
