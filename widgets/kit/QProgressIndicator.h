/*
 * Declares a widget that keeps its settings and timer state in a separately allocated record, so
 * the record can change without touching this header. The slots drive the animation and colours;
 * painting happens only through events.
 */
#pragma once
#include <QColor>
#include <QWidget>

struct QProgressIndicatorPrivate;

// Small spinning busy wheel drawn in code: twelve fading spokes turning by 30
// degrees per tick.
class QProgressIndicator : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int delay READ animationDelay WRITE setAnimationDelay)
    Q_PROPERTY(bool displayedWhenStopped READ isDisplayedWhenStopped WRITE setDisplayedWhenStopped)
    Q_PROPERTY(QColor color READ color WRITE setColor)
public:
    enum IndicatorPolicy { CapsuleSpokes = 1, DotSpokes = 2 };

    explicit QProgressIndicator(QWidget* parent = nullptr);
    ~QProgressIndicator() override;

    bool isAnimated() const;
    int animationDelay() const;
    bool isDisplayedWhenStopped() const;
    // The reference points into the private record, so it is valid only while the widget lives.
    const QColor& color() const;
    void setIndicatorPolicy(IndicatorPolicy policy);

    QSize sizeHint() const override;
    int heightForWidth(int w) const override;

public slots:
    void startAnimation();
    void stopAnimation();
    void setAnimationDelay(int delay);
    void setDisplayedWhenStopped(bool state);
    void setColor(const QColor& color);

protected:
    void timerEvent(QTimerEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // An override replaces the picture but keeps the timing, since paintEvent calls it only when
    // the wheel should show.
    virtual void DrawAnimation(QPainter& painter);

private:
    // Owned: created in the constructor and deleted in the destructor.
    QProgressIndicatorPrivate* d;
};
