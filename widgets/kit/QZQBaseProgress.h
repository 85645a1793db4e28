/*
 * Declares a widget that shows a number within a range as a bar or a circle and can be adapted by
 * overriding its drawing steps. The value slots clamp the number, emit valueChanged() and request
 * a repaint; painting then runs DrawBackground(), DrawProgress() and DrawProgressText(). For bars,
 * DrawProgress() passes a loaded or generated fill to DrawTopImage(); for circles it calls
 * drawRoundValue(), calculateInnerRect() and drawInnerBackground() in turn.
 */
#pragma once
#include <QColor>
#include <QImage>
#include <QPair>
#include <QRect>
#include <QVector>
#include <QWidget>

class QPainterPath;
struct QZQBaseProgressPrivate;

// The kit's progress widget: a horizontal or vertical bar drawn from a track and a
// fill skin with rounded end caps (or rounded shapes in palette colours), or a
// ring, pie or arc; a text made from a "%v" / "%p" / "%m" format is drawn over it.
class QZQBaseProgress : public QWidget
{
    Q_OBJECT
public:
    enum ProgressPolicy { HorizontalBar = 1, VerticalBar = 2, RoundProgress = 3 };
    // Applies to RoundProgress and is ignored by the bars. A ring is a pie whose middle is erased;
    // an arc is a line without filling.
    enum BarStyle { RingStyle = 0, PieStyle = 1, ArcStyle = 2 };

    explicit QZQBaseProgress(QWidget* parent = nullptr);
    ~QZQBaseProgress() override;

    double value() const;
    double minimum() const;
    double maximum() const;

    void setProgressPolicy(ProgressPolicy policy);
    ProgressPolicy progressPolicy() const;
    void setBarStyle(BarStyle style);
    BarStyle barStyle() const;

    bool setBottomImage(QString path);
    bool setTopImage(QString path);

    void setFormat(const QString& format);
    void resetFormat();
    QString format() const;
    QString getFormatValue() const;
    void setDecimals(int decimals);
    int decimals() const;
    void setTextAlignment(int alignment);
    void setTextOffset(float x, float y);

    void setCircle(bool on);
    void setCircleLenght(int length);
    int circleLenght() const;
    virtual void setOffset(int leading, int trailing);
    int getTLOffset() const;
    int getRBOffset() const;

    void setOutlinePenWidth(double width);
    double outlinePenWidth() const;
    void setDataPenWidth(double width);
    double dataPenWidth() const;
    void setNullPosition(double degrees);
    double nullPosition() const;
    void setDataColors(const QVector<QPair<double, QColor>>& stops);
    void setUpdateInterval(int ms);

    // Not const, because it may lower the stored cap length to half the bar's thickness.
    int getDefaultCircle();
    QRect getBgRect() const;
    // Parts of the bar skin are fitted into rect; partial marks a fill, whose source is shortened
    // with the value when cap is 0.
    void DrawCircleImage(QPainter& painter, QImage* image, QRect rect, bool partial, int cap);
    QImage createImage(QRect rect, int radius);
    QPainterPath getProPath();

public slots:
    void setRange(double min, double max);
    void setMinimum(double min);
    void setMaximum(double max);
    void setValue(double value);
    void setValue(int value);
    void UpdateTime();

signals:
    void valueChanged(double value);

protected:
    void paintEvent(QPaintEvent* e) override;

    virtual void DrawBackground(QPainter& painter);
    virtual void DrawBottomImage(QPainter& painter, int cap);
    virtual void DrawTopImage(QPainter& painter, QImage& image, int cap);
    virtual void DrawProgress(QPainter& painter);
    virtual void DrawProgressText(QPainter& painter);
    // Also used by getFormatValue(), so an override changes both the drawn and the returned text.
    virtual QString valueToText(double value) const;
    virtual void valueFormatChanged();
    virtual void drawBase(QPainter& painter, const QRectF& rect);
    virtual void drawRoundValue(QPainter& painter, const QRectF& rect, double value,
                                double arcLength);
    // innerRect and innerRadius are outputs; drawInnerBackground() receives the former.
    virtual void calculateInnerRect(const QRectF& rect, double outerRadius, QRectF& innerRect,
                                    double& innerRadius);
    virtual void drawInnerBackground(QPainter& painter, const QRectF& rect);

    // value / (maximum - minimum), or 0 for an empty range.
    double rangeFraction(double value) const;
    double rangeSpan() const;

private:
    void fitToTrackImage();
    void rebuildDataBrush();
    void valueRepaint();

    // Owned; deleted in the destructor.
    QZQBaseProgressPrivate* d;
};
