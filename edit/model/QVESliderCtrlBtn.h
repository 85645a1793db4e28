#pragma once
#include <QPushButton>
#include <QString>

class QEvent;
class QImage;
class QMouseEvent;
class QPaintEvent;

// One knob of the trim range slider: a push button drawn from a four-frame sprite that
// reports its presses, moves and releases with the grab offset inside the knob.
// User-interface thread only.
class QVESliderCtrlBtn : public QPushButton
{
    Q_OBJECT
public:
    explicit QVESliderCtrlBtn(QWidget* parent = nullptr);
    ~QVESliderCtrlBtn() override;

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
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void enterEvent(QEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void changeEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void takePosition(QMouseEvent* e);

    int m_pressX = 0;
    int m_pressY = 0;
    QImage* m_image = nullptr;
    int m_state = 0;
};
