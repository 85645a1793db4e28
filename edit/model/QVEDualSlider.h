#pragma once
#include <QString>
#include <QWidget>

class QEvent;
class QKeyEvent;
class QMouseEvent;
class QPaintEvent;
class QPixmap;
class QVESliderCtrlBtn;

// The trim form's range slider: a track with a start and an end knob bounding the kept
// range and a play knob marking the position. Positions are pixels along the track,
// reported as fractions of the usable length T = W - 2S; setters take percentages and
// never report back. User-interface thread only.
class QVEDualSlider : public QWidget
{
    Q_OBJECT
public:
    explicit QVEDualSlider(QWidget* parent = nullptr);
    ~QVEDualSlider() override;

    bool setBottomImage(QString path);
    bool setTopImage(QString path);
    void setBtnBgImage(QString path);
    bool setStartBtnImage(QString path, int y);
    bool setEndBtnImage(QString path);
    bool setProgressBtnImage(QString path, int y);
    void setCircle(bool on) { m_circle = on; }
    void setCircleLenght(int length) { m_circleLength = length; }
    void setEnabledPull(bool on) { m_enabledPull = on; }
    void showPlayBtn(bool show);
    void setBtnHide();
    void setWidth(int w);
    void setValueRange(long long min, long long max);

    void setStartValue(float x);
    void setEndValue(float x);
    void setStartEndValue(float a, float b);
    void setPlayValue(float x, bool emitSignal);

    float getStartValue() const;
    float getEndValue() const;
    float getPlayValue() const;
    float getValue() const;

    void SetFocusInStartBtn(bool on) { m_focusInStart = on; }
    bool GetFocusInStartBtn() const { return m_focusInStart; }
    void setStartBtnToolTip(QString text);
    void setEndBtnToolTip(QString text);

    // Positions in pixels along the track, for the tests and the trim form's checks.
    float startPos() const { return m_s; }
    float endPos() const { return m_e; }
    float playPos() const { return m_p; }
    QVESliderCtrlBtn* startBtn() const { return m_startBtn; }
    QVESliderCtrlBtn* endBtn() const { return m_endBtn; }
    QVESliderCtrlBtn* playBtn() const { return m_playBtn; }

public slots:
    void setShowValue(bool flag) { m_showValue = flag; }
    void setShowValue() { m_showValue = false; }
    void setValue(float x);
    void btnMouseMove(QMouseEvent* e, int x);
    void btnEndMouseMove(QMouseEvent* e, int x);
    void btnProMouseMove(QMouseEvent* e, int x);
    void btnMousePress(QMouseEvent* e, int x);
    void btnMouseRelease(QMouseEvent* e, int x);

signals:
    void sendProgressValue(double value);
    void sendEndProgressValue(double value);
    void sendPlayProValue(double value);
    void emitMousePress();
    void emitmouseRelease();
    void emitPreviousFrame();
    void emitNextFrame();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void enterEvent(QEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    int usable() const { return width() - 2 * m_S; }
    // position / T; 0 when there is no usable length, so no NaN reaches a trim time.
    double fraction(double position) const;
    int knobX(QMouseEvent* e, int grab) const;
    QVESliderCtrlBtn* makeKnob(const QString& path);
    void placeStart();
    void placeEnd();
    void placePlay();
    void trackClick(QMouseEvent* e, bool press);
    void knobToolTip(QVESliderCtrlBtn* knob, const QString& text);

    QPixmap* m_bottom = nullptr;
    QPixmap* m_top = nullptr;
    QPixmap* m_btnBg = nullptr;
    int m_trackWidth = 0;
    int m_trackHeight = 0;
    QVESliderCtrlBtn* m_startBtn = nullptr;
    QVESliderCtrlBtn* m_endBtn = nullptr;
    QVESliderCtrlBtn* m_playBtn = nullptr;
    float m_s = 0;
    float m_e = 0;
    float m_p = 0;
    long long m_min = 0;
    long long m_max = 100;
    float m_value = 0;
    int m_knobY = 0;
    int m_S = 0;
    int m_leftMargin = 0;
    int m_E = 0;
    int m_P = 0;
    int m_playY = 0;
    bool m_knobsHidden = false;
    bool m_circle = false;
    int m_circleLength = 5;
    bool m_enabledPull = true;
    bool m_showValue = false;
    bool m_focusInStart = true;
    bool m_pointerInside = false;
};
