#pragma once

#include <QPixmap>
#include <QWidget>

class QSliderCtrlBtn;

// A horizontal bar drawn from a track and a filled image that shows a value within a
// range, with an optional knob and percentage text, or a plain vertical level.
class qSliderCtrl : public QWidget
{
    Q_OBJECT
public:
    explicit qSliderCtrl(QWidget* parent = nullptr);
    ~qSliderCtrl() override;

    // The image setters answer false, keeping what was set, when the file cannot be read.
    bool setBottomImage(QString path);
    bool setTopImage(QString path);
    bool setBtnImage(QString path);
    void setCircle(bool on) { m_bCircle = on; }
    void setCircleLenght(int length) { m_circleLenght = length; }
    void setEnabledPull(bool on) { m_bEnabledPull = on; }
    void setShowValue(bool on) { m_bShowValue = on; }
    void SetVerticalMode(bool on);
    void setBtnHide();
    void setWidth(int w);
    void setValueRange(qint64 min, qint64 max);
    void setValue(float value);
    float getValue() const;
    void resizeWidth();
    void drawText(QPainter& painter);

    float position() const { return m_pos; }
    float percent() const { return m_percent; }
    QSliderCtrlBtn* knob() const { return m_btn; }

signals:
    void sendProgressValue(double fraction);

public slots:
    void btnMouseMove(QMouseEvent* e, int x);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void enterEvent(QEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    int trackLength() const { return width() - m_btnWidth; }
    double fraction() const;
    void placeAt(float pos);

    QPixmap* m_bottomPixmap = nullptr;
    QPixmap* m_topPixmap = nullptr;
    int m_bottomWidth = 0;
    int m_bottomHeight = 0;
    QSliderCtrlBtn* m_btn = nullptr;
    float m_pos = 0;
    qint64 m_min = 0;
    qint64 m_max = 100;
    float m_percent = 0;
    int m_btnY = 0;
    int m_btnWidth = 0;
    bool m_bBtnHide = false;
    bool m_bCircle = false;
    int m_circleLenght = 5;
    bool m_bEnabledPull = true;
    bool m_bShowValue = false;
    bool m_bVerticalMode = false;
};
