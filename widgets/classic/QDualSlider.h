/*
 * Keeps one float position for each of the start, end and play knobs, together with the value
 * range, images and switches of the widget. The knobs are separate QSliderCtrlBtn objects; their
 * mouse events have matching slots that take the event and an x. Results leave through signals as
 * double fractions, while startPos(), endPos() and playPos() give the stored positions
 * unconverted. The setters written inline only store their value and request no repaint.
 */
#pragma once

#include <QPixmap>
#include <QWidget>

class QSliderCtrlBtn;

// A horizontal range slider: a start and an end knob bound a range on the track, a
// play knob marks a position. Positions are reported as fractions of the track; Left
// and Right ask for the previous or next frame.
class QDualSlider : public QWidget
{
    Q_OBJECT
public:
    explicit QDualSlider(QWidget* parent = nullptr);
    ~QDualSlider() override;

    // The image setters answer false, keeping what was set, when the file cannot be read.
    bool setBottomImage(QString path);
    bool setTopImage(QString path);
    bool setBtnBgImage(QString path);
    bool setStartBtnImage(QString path, int yOffset);
    bool setEndBtnImage(QString path);
    bool setProgressBtnImage(QString path, int y);
    void setCircle(bool on) { m_bCircle = on; }
    void setCircleLenght(int length) { m_circleLenght = length; }
    void setEnabledPull(bool on) { m_bEnabledPull = on; }
    void showPlayBtn(bool show);
    void setBtnHide();
    void setWidth(int w);
    void setValueRange(qint64 min, qint64 max);
    void setStartBtnToolTip(QString text);
    void setEndBtnToolTip(QString text);
    void setStartValue(float percent);
    void setEndValue(float percent);
    void setPlayValue(float percent, bool emitSignal);
    void resetStartEndValue();
    float getStartValue() const;
    float getEndValue() const;
    float getPlayValue() const;
    float getValue() const;
    bool GetFocusInStartBtn() const { return m_bFocusInStartBtn; }
    void SetFocusInStartBtn(bool on) { m_bFocusInStartBtn = on; }

    float startPos() const { return m_startPos; }
    float endPos() const { return m_endPos; }
    float playPos() const { return m_playPos; }
    QSliderCtrlBtn* startKnob() const { return m_startBtn; }
    QSliderCtrlBtn* endKnob() const { return m_endBtn; }
    QSliderCtrlBtn* playKnob() const { return m_playBtn; }

signals:
    // Each knob has its own signal. The fraction is a double here but a float in the getters, so
    // compare the two with a tolerance rather than for equality.
    void sendProgressValue(double fraction);
    void sendEndProgressValue(double fraction);
    void sendPlayProValue(double fraction);
    void emitPreviousFrame();
    void emitNextFrame();
    void emitMousePress();
    void emitmouseRelease();

public slots:
    void btnMouseMove(QMouseEvent* e, int x);
    void btnEndMouseMove(QMouseEvent* e, int x);
    void btnProMouseMove(QMouseEvent* e, int x);
    void btnMousePress(QMouseEvent* e, int x);
    void btnMouseRelease(QMouseEvent* e, int x);
    void setValue(float value);
    // Called without an argument this switches the value display off, because the default is
    // false.
    void setShowValue(bool flag = false) { m_bShowValue = flag; }

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void enterEvent(QEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    // The second argument is a pointer to a member taking an event and an x, so btnMouseMove,
    // btnEndMouseMove and btnProMouseMove all fit it.
    QSliderCtrlBtn* makeKnob(const QString& path, void (QDualSlider::*moved)(QMouseEvent*, int));
    // Takes the start knob's width off twice, once for each end: a widget 300 wide with a knob
    // width of 10 has a track of 280. The result is zero or negative when the widget is no wider
    // than two knobs, so check it before dividing by it.
    int track() const { return width() - 2 * m_startBtnWidth; }
    double fractionOf(float pos) const;
    int originX() const;
    void placePlayUnder(int x, bool anyLeftIsStart);
    void showKnobTip(QSliderCtrlBtn* knob, const QString& text);

    QPixmap* m_bottomPixmap = nullptr;
    QPixmap* m_topPixmap = nullptr;
    QPixmap* m_btnBgPixmap = nullptr;
    int m_bottomWidth = 0;
    int m_bottomHeight = 0;
    QSliderCtrlBtn* m_startBtn = nullptr;
    QSliderCtrlBtn* m_endBtn = nullptr;
    QSliderCtrlBtn* m_playBtn = nullptr;
    // Floats, so a position between two whole units is not rounded away.
    float m_startPos = 0;
    float m_endPos = 0;
    float m_playPos = 0;
    qint64 m_min = 0;
    qint64 m_max = 100;
    float m_value = 0;
    int m_btnY = 0;
    int m_startBtnWidth = 0;
    int m_endBtnWidth = 0;
    int m_playBtnWidth = 0;
    int m_playBtnY = 0;
    bool m_bBtnHide = false;
    bool m_bCircle = false;
    int m_circleLenght = 5;
    bool m_bEnabledPull = true;
    bool m_bShowValue = false;
    bool m_bFocusInStartBtn = true;
    bool m_bMouseOver = false;
};
