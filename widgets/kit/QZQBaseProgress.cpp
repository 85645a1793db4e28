/*
 * Draws a progress value as a horizontal bar, a vertical bar or a circle, with a formatted text on
 * top. Setters store their arguments in the private struct behind d, and many request a repaint; a
 * changed value goes through valueRepaint() instead, which can hold repaints back to a set
 * interval. paintEvent() first turns waiting colour stops into a palette brush, then draws
 * background, progress and text in that order. Bar skins hold two image pixels for one widget
 * pixel, so sizes are halved when read and doubled when an image is generated. Colours live in the
 * widget's palette, not in the private struct.
 */
#include "QZQBaseProgress.h"

#include "KitImages.h"
#include "QBaseImageDraw.h"

#include <QConicalGradient>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTime>
#include <QTimer>

struct QZQBaseProgressPrivate {
    // Both skins are owned here and deleted with the struct. A null pointer means no skin, and
    // drawing then falls back to shapes in palette colours.
    QImage* m_pBottomImage = nullptr;
    QImage* m_pTopImage = nullptr;
    // Size in widget pixels of the skin last set by setBottomImage() or createImage().
    // DrawCircleImage() takes the strip's thickness from it: the height for a horizontal bar, the
    // width for a vertical one.
    int m_imageWidth = 0;
    int m_imageHeight = 0;
    QZQBaseProgress::ProgressPolicy m_policy = QZQBaseProgress::HorizontalBar;
    double m_minimum = 0;
    double m_maximum = 100;
    double m_value = 0;
    bool m_bCircle = true;
    // -1 asks for half the bar's thickness; getDefaultCircle() resolves it and limits larger
    // values.
    int m_circleLength = -1;
    int m_tlOffset = 0;
    int m_rbOffset = 0;
    // Start angle in Qt's convention: degrees counted counter-clockwise from 3 o'clock, so 90 is
    // 12 o'clock.
    double m_nullPosition = 90;
    QZQBaseProgress::BarStyle m_barStyle = QZQBaseProgress::RingStyle;
    double m_outlinePenWidth = 1.0;
    double m_dataPenWidth = 1.0;
    QVector<QPair<double, QColor>> m_dataColors;
    bool m_bRebuildBrush = false;
    QString m_format = "%p%";
    int m_decimals = 1;
    int m_textAlignment = Qt::AlignCenter;
    float m_textOffsetX = 0;
    float m_textOffsetY = 0;
    // Cached placeholders of m_format. The initial 2 is HasPercent and must match the initial
    // "%p%", because the constructor does not run valueFormatChanged().
    int m_formatFlags = 2;
    int m_updateInterval = 0;
    bool m_bPending = false;
    QTime m_lastRepaint = QTime::currentTime();
    // A child of the widget, so Qt deletes it if setUpdateInterval() has not done so; the
    // destructor below leaves it alone.
    QTimer* m_pUpdateTimer = nullptr;

    ~QZQBaseProgressPrivate()
    {
        delete m_pBottomImage;
        delete m_pTopImage;
    }
};

namespace
{
// One bit per placeholder so they can be combined: "%v of %m" gives 1 + 4 = 5.
enum FormatFlag { HasValue = 1, HasPercent = 2, HasMaximum = 4 };
}

QZQBaseProgress::QZQBaseProgress(QWidget* parent) : QWidget(parent), d(new QZQBaseProgressPrivate)
{
    // The palette roles serve as the colour settings: Window is the bar's track, Highlight the
    // filled part, Base the disc of the circular styles and AlternateBase the ring's hole. The
    // last two start with alpha 0, so whatever lies behind the widget shows through them.
    QPalette pal = palette();
    pal.setColor(QPalette::All, QPalette::Window, QColor(230, 230, 230));
    pal.setColor(QPalette::All, QPalette::Highlight, QColor(6, 176, 37));
    pal.setColor(QPalette::All, QPalette::Base, QColor(6, 176, 37, 0));
    pal.setColor(QPalette::All, QPalette::AlternateBase, QColor(255, 0, 0, 0));
    setPalette(pal);
    setAttribute(Qt::WA_TranslucentBackground);
}

QZQBaseProgress::~QZQBaseProgress()
{
    delete d;
}

double QZQBaseProgress::value() const
{
    return d->m_value;
}

double QZQBaseProgress::minimum() const
{
    return d->m_minimum;
}

double QZQBaseProgress::maximum() const
{
    return d->m_maximum;
}

double QZQBaseProgress::rangeSpan() const
{
    return d->m_maximum - d->m_minimum;
}

double QZQBaseProgress::rangeFraction(double value) const
{
    // setRange() keeps the maximum at or above the minimum, so the span is not negative; the test
    // covers minimum == maximum, where the division would be by zero.
    const double span = rangeSpan();
    return span > 0 ? value / span : 0.0;
}

void QZQBaseProgress::setProgressPolicy(ProgressPolicy policy)
{
    d->m_policy = policy;
    fitToTrackImage();
    update();
}

QZQBaseProgress::ProgressPolicy QZQBaseProgress::progressPolicy() const
{
    return d->m_policy;
}

void QZQBaseProgress::setBarStyle(BarStyle style)
{
    if (style == d->m_barStyle)
        return;
    d->m_barStyle = style;
    update();
}

QZQBaseProgress::BarStyle QZQBaseProgress::barStyle() const
{
    return d->m_barStyle;
}

// A track image thicker than the bar widens the bar to it; done when the image or
// the direction changes, never from inside a paint.
void QZQBaseProgress::fitToTrackImage()
{
    const QImage* track = d->m_pBottomImage;
    if (!track)
        return;
    if (d->m_policy == HorizontalBar && track->height() > height())
        resize(width(), track->height());
    else if (d->m_policy == VerticalBar && track->width() > width())
        resize(track->width(), height());
}

// Replaces the track skin. The old one is dropped before loading, so a failed load returns false
// and leaves the bar without a track image, to be drawn as a rounded palette shape.
bool QZQBaseProgress::setBottomImage(QString path)
{
    delete d->m_pBottomImage;
    d->m_pBottomImage = nullptr;
    const QImage image = KitImages::loadSkin(path);
    if (image.isNull())
        return false;
    d->m_pBottomImage = new QImage(image);
    d->m_imageWidth = image.width() / 2;
    d->m_imageHeight = image.height() / 2;
    fitToTrackImage();
    update();
    return true;
}

// Replaces the fill skin. After a failed load the pointer stays null and DrawProgress() generates
// a fill with createImage().
bool QZQBaseProgress::setTopImage(QString path)
{
    delete d->m_pTopImage;
    d->m_pTopImage = nullptr;
    const QImage image = KitImages::loadSkin(path);
    if (image.isNull())
        return false;
    d->m_pTopImage = new QImage(image);
    update();
    return true;
}

void QZQBaseProgress::setFormat(const QString& format)
{
    if (format == d->m_format)
        return;
    d->m_format = format;
    valueFormatChanged();
}

// Leaves the format empty, which switches the text off; it does not bring back the initial "%p%".
void QZQBaseProgress::resetFormat()
{
    d->m_format.clear();
    valueFormatChanged();
}

QString QZQBaseProgress::format() const
{
    return d->m_format;
}

QString QZQBaseProgress::getFormatValue() const
{
    return valueToText(value());
}

void QZQBaseProgress::setDecimals(int decimals)
{
    if (decimals < 0 || decimals == d->m_decimals)
        return;
    d->m_decimals = decimals;
    valueFormatChanged();
}

int QZQBaseProgress::decimals() const
{
    return d->m_decimals;
}

void QZQBaseProgress::setTextAlignment(int alignment)
{
    if (alignment == d->m_textAlignment)
        return;
    d->m_textAlignment = alignment;
    update();
}

void QZQBaseProgress::setTextOffset(float x, float y)
{
    d->m_textOffsetX = x;
    d->m_textOffsetY = y;
    update();
}

// Switches the end caps on or off without requesting a repaint, so the change shows at the next
// paint. The same holds for setCircleLenght().
void QZQBaseProgress::setCircle(bool on)
{
    d->m_bCircle = on;
}

void QZQBaseProgress::setCircleLenght(int length)
{
    d->m_circleLength = length;
}

int QZQBaseProgress::circleLenght() const
{
    return d->m_circleLength;
}

// Insets the bar at its two ends: left and right, or top and bottom. Offsets that leave no length
// are both reset to 0: at width 100, 60 and 40 are dropped while 60 and 39 are kept. The check
// uses the policy and size at the time of the call, so set those first.
void QZQBaseProgress::setOffset(int leading, int trailing)
{
    d->m_tlOffset = leading;
    d->m_rbOffset = trailing;
    const int length = d->m_policy == HorizontalBar ? width() : height();
    if (leading + trailing >= length)
        d->m_tlOffset = d->m_rbOffset = 0;
    update();
}

int QZQBaseProgress::getTLOffset() const
{
    return d->m_tlOffset;
}

int QZQBaseProgress::getRBOffset() const
{
    return d->m_rbOffset;
}

void QZQBaseProgress::setOutlinePenWidth(double width)
{
    if (width == d->m_outlinePenWidth)
        return;
    d->m_outlinePenWidth = width;
    update();
}

double QZQBaseProgress::outlinePenWidth() const
{
    return d->m_outlinePenWidth;
}

void QZQBaseProgress::setDataPenWidth(double width)
{
    if (width == d->m_dataPenWidth)
        return;
    d->m_dataPenWidth = width;
    update();
}

double QZQBaseProgress::dataPenWidth() const
{
    return d->m_dataPenWidth;
}

void QZQBaseProgress::setNullPosition(double degrees)
{
    if (degrees == d->m_nullPosition)
        return;
    d->m_nullPosition = degrees;
    // The conical gradient starts at this angle, so existing colour stops have to be converted
    // again.
    if (!d->m_dataColors.isEmpty())
        d->m_bRebuildBrush = true;
    update();
}

double QZQBaseProgress::nullPosition() const
{
    return d->m_nullPosition;
}

// Takes (position, colour) pairs with positions from 0 to 1. The palette is not touched here; the
// flag leaves the conversion to the next paintEvent().
void QZQBaseProgress::setDataColors(const QVector<QPair<double, QColor>>& stops)
{
    if (stops != d->m_dataColors)
        d->m_dataColors = stops;
    d->m_bRebuildBrush = true;
    update();
}

// Limits how often value changes repaint the widget. The old timer and any held change are
// discarded first; with ms below 1 no timer is made and each value change requests a repaint
// directly.
void QZQBaseProgress::setUpdateInterval(int ms)
{
    d->m_updateInterval = ms;
    d->m_bPending = false;
    delete d->m_pUpdateTimer;
    d->m_pUpdateTimer = nullptr;
    if (ms >= 1) {
        d->m_pUpdateTimer = new QTimer(this);
        connect(d->m_pUpdateTimer, &QTimer::timeout, this, &QZQBaseProgress::UpdateTime);
        d->m_pUpdateTimer->start(ms);
    }
}

// Timer slot that draws a change held back by valueRepaint() once values have stopped arriving.
// With an interval of 100 ms and a change held 40 ms after the last repaint, ticks before 200 ms
// leave it and the first one from 200 ms on draws it. Without this the last value of a burst could
// stay undrawn.
void QZQBaseProgress::UpdateTime()
{
    if (d->m_bPending &&
        d->m_lastRepaint.msecsTo(QTime::currentTime()) >= 2 * d->m_updateInterval) {
        d->m_lastRepaint = QTime::currentTime();
        d->m_bPending = false;
        update();
    }
}

void QZQBaseProgress::valueRepaint()
{
    if (d->m_updateInterval <= 0) {
        update();
        return;
    }
    // Enough time has passed, so this change is drawn at once and also covers any held one.
    // Otherwise it is marked as pending for UpdateTime().
    if (d->m_lastRepaint.msecsTo(QTime::currentTime()) >= d->m_updateInterval) {
        d->m_lastRepaint = QTime::currentTime();
        d->m_bPending = false;
        update();
    } else {
        d->m_bPending = true;
    }
}

void QZQBaseProgress::setValue(double x)
{
    if (x == d->m_value)
        return;
    // In a range of 0 to 100, 130 is stored and emitted as 100. The value is stored before the
    // signal goes out, so a slot that calls value() already reads the new one.
    const double v = x < d->m_minimum ? d->m_minimum : qMin(x, d->m_maximum);
    d->m_value = v;
    emit valueChanged(v);
    valueRepaint();
}

void QZQBaseProgress::setValue(int value)
{
    // The cast selects the double overload; passing the int on would call this same function again
    // without end.
    setValue(double(value));
}

// Accepts the bounds in either order and pulls the value into the new range. A value moved this
// way does not emit valueChanged(). setMinimum() and setMaximum() come through here, so a minimum
// above the current maximum swaps the two.
void QZQBaseProgress::setRange(double min, double max)
{
    if (min > max)
        qSwap(min, max);
    d->m_minimum = min;
    d->m_maximum = max;
    d->m_value = qBound(min, d->m_value, max);
    if (!d->m_dataColors.isEmpty())
        d->m_bRebuildBrush = true;
    update();
}

void QZQBaseProgress::setMinimum(double min)
{
    setRange(min, d->m_maximum);
}

void QZQBaseProgress::setMaximum(double max)
{
    setRange(d->m_minimum, max);
}

// ---- geometry ----

int QZQBaseProgress::getDefaultCircle()
{
    // Returns the length of one end cap, or 0 when caps are off. The thickness comes from the
    // track image's pixel count if there is one, otherwise from the widget.
    const bool horizontal = d->m_policy == HorizontalBar;
    int thickness;
    if (d->m_pBottomImage)
        thickness = horizontal ? d->m_pBottomImage->height() : d->m_pBottomImage->width();
    else
        thickness = horizontal ? height() : width();
    if (!d->m_bCircle)
        return 0;
    const int half = thickness / 2;
    // The limit is written back: with thickness 20, a stored length of 30 becomes 10 and
    // circleLenght() then reports 10.
    if (d->m_circleLength > half)
        d->m_circleLength = half;
    return d->m_circleLength == -1 ? half : d->m_circleLength;
}

// Returns the track's rectangle in widget pixels. With a track image the bar gets half the image's
// pixel thickness and is centred across the widget: an image 20 pixels high in a widget 20 high
// gives rows 5 to 14. QRect built from two points includes both, hence the -1 terms.
QRect QZQBaseProgress::getBgRect() const
{
    const int w = width(), h = height();
    const int tl = d->m_tlOffset, rb = d->m_rbOffset;
    if (d->m_policy == HorizontalBar) {
        int y1 = 0, y2 = h - 1;
        if (d->m_pBottomImage) {
            const int ih = d->m_pBottomImage->height() / 2;
            y1 = (h - ih) / 2;
            y2 = y1 + ih - 1;
        }
        return QRect(QPoint(tl, y1), QPoint(w - 1 - rb, y2));
    }
    if (d->m_policy == VerticalBar) {
        int x1 = 0, x2 = w - 1;
        if (d->m_pBottomImage) {
            const int iw = d->m_pBottomImage->width() / 2;
            x1 = (w - iw) / 2;
            x2 = x1 + iw - 1;
        }
        return QRect(QPoint(x1, tl), QPoint(x2, h - 1 - rb));
    }
    return QRect(0, 0, w, h);
}

// Builds a fill for bars without a fill skin: a rounded Highlight shape at twice the size of rect,
// matching the density of loaded skins. A rect of 100 x 10 with radius 5 gives 200 x 20 pixels and
// radius 10.
QImage QZQBaseProgress::createImage(QRect rect, int radius)
{
    QImage image(2 * rect.width(), 2 * rect.height(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(palette().color(QPalette::Current, QPalette::Highlight));
    p.drawPath(QBaseImageDraw::GetRoundedRectanglePath(
        QRectF(0, 0, 2 * rect.width(), 2 * rect.height()), 2 * radius));
    p.end();
    // DrawCircleImage() reads the thickness from these fields, so they must describe the image
    // just made.
    d->m_imageWidth = rect.width();
    d->m_imageHeight = rect.height();
    return image;
}

// Returns the outline of the filled part by cutting the rounded track with a plain rectangle, so
// the caps keep their shape at small values.
QPainterPath QZQBaseProgress::getProPath()
{
    const int cap = getDefaultCircle();
    QPainterPath track = QBaseImageDraw::GetRoundedRectanglePath(QRectF(getBgRect()), cap);
    const QRect bg = getBgRect();
    const double length = d->m_policy == HorizontalBar ? bg.width() : bg.height();
    const double filled = qBound(0.0, rangeFraction(d->m_value), 1.0) * length;
    QPainterPath cut;
    // A vertical bar fills from the bottom. QRect::bottom() is the last row inside, so the edge is
    // one further: rows 0 to 99 at 25 percent give a cut starting at 99 + 1 - 25 = 75.
    if (d->m_policy == VerticalBar)
        cut.addRect(QRectF(bg.left(), bg.bottom() + 1 - filled, bg.width(), filled));
    else
        cut.addRect(QRectF(bg.left(), bg.top(), filled, bg.height()));
    return track.intersected(cut);
}

// ---- painting ----

void QZQBaseProgress::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(Qt::NoPen);
    p.setRenderHint(QPainter::Antialiasing);
    // Must come before the drawing calls, which read the Highlight brush from the palette.
    if (d->m_bRebuildBrush)
        rebuildDataBrush();
    DrawBackground(p);
    DrawProgress(p);
    DrawProgressText(p);
}

// Converts the colour stops into a gradient stored as the palette's Highlight brush. The flag is
// cleared first, so a repaint caused by setPalette() does not convert again. An empty list returns
// early and leaves the current brush in place.
void QZQBaseProgress::rebuildDataBrush()
{
    d->m_bRebuildBrush = false;
    if (d->m_dataColors.isEmpty())
        return;
    QGradient* gradient = nullptr;
    QLinearGradient linear;
    QConicalGradient conical(0.5, 0.5, d->m_nullPosition);
    if (d->m_policy == HorizontalBar) {
        linear = QLinearGradient(0, 0.5, 1, 0.5);
        gradient = &linear;
    } else if (d->m_policy == RoundProgress) {
        gradient = &conical;
    } else {
        linear = QLinearGradient(0.5, 1, 0.5, 0);
        gradient = &linear;
    }
    // Makes the gradient's 0 to 1 coordinates relative to the shape being painted instead of
    // widget pixels.
    gradient->setCoordinateMode(QGradient::ObjectBoundingMode);
    // Conical gradients run counter-clockwise while the value is drawn clockwise, so positions are
    // mirrored: a stop at 0.25 is set at 0.75, which from 12 o'clock lands on 3 o'clock, a quarter
    // turn clockwise.
    for (const auto& stop : d->m_dataColors)
        gradient->setColorAt(1.0 - stop.first, stop.second);
    QPalette pal = palette();
    pal.setBrush(QPalette::All, QPalette::Highlight, QBrush(*gradient));
    setPalette(pal);
}

void QZQBaseProgress::DrawBackground(QPainter& p)
{
    if (d->m_policy == RoundProgress) {
        const int side = qMin(width(), height());
        drawBase(p, QRectF(1, 1, side - 2, side - 2));
        return;
    }
    p.setBrush(palette().color(QPalette::Current, QPalette::Window));
    p.setPen(Qt::NoPen);
    const int cap = getDefaultCircle();
    if (d->m_pBottomImage) {
        DrawBottomImage(p, cap);
        return;
    }
    p.drawPath(QBaseImageDraw::GetRoundedRectanglePath(QRectF(getBgRect()), cap));
}

void QZQBaseProgress::DrawBottomImage(QPainter& p, int cap)
{
    if (d->m_pBottomImage)
        DrawCircleImage(p, d->m_pBottomImage, getBgRect(), false, cap);
}

// Draws a skin in up to three parts, so that the two caps of length c keep their shape while the
// middle is stretched. Source coordinates count in half image pixels: an image 200 wide has cw
// 100, and with c = 10 the caps are 0 to 9 and 90 to 99 and the middle is 10 to 89.
void QZQBaseProgress::DrawCircleImage(QPainter& p, QImage* image, QRect rect, bool partial, int c)
{
    if (!image || image->isNull())
        return;
    const bool caps = c > 0 && d->m_bCircle;
    const double fraction = rangeFraction(d->m_value);
    // Takes inclusive corner points for target and source, which is why the ends below carry a -1.
    auto part = [&](QPoint t1, QPoint t2, QPoint s1, QPoint s2) {
        QBaseImageDraw::drawImage(p, QRect(t1, t2), QRect(s1, s2), *image);
    };
    const int x1 = rect.left(), y1 = rect.top(), x2 = rect.right(), y2 = rect.bottom();
    if (d->m_policy == VerticalBar) {
        const int cross = d->m_imageWidth;
        const int cl = image->height() / 2;
        if (caps) {
            part({x1, y1}, {x1 + cross - 1, y1 + c - 1}, {0, 0}, {cross - 1, c - 1});
            part({x1, y2 - c + 1}, {x1 + cross - 1, y2}, {0, cl - c}, {cross - 1, cl - 1});
        }
        if (partial && c == 0)
            part({x1, y1 + c}, {x1 + cross - 1, y2 - c}, {0, 0},
                 {cross - 1, int(cl * fraction) - 1});
        else
            part({x1, y1 + c}, {x1 + cross - 1, y2 - c}, {0, c}, {cross - 1, cl - c - 1});
        return;
    }
    const int cw = image->width() / 2;
    const int ch = d->m_imageHeight;
    if (caps) {
        part({x1, y1}, {x1 + c - 1, y1 + ch - 1}, {0, 0}, {c - 1, ch - 1});
        part({x2 - c + 1, y1}, {x2, y1 + ch - 1}, {cw - c, 0}, {cw - 1, ch - 1});
    }
    // A fill without caps shows just the matching share of the skin instead of squeezing all of it
    // into the short bar: at fraction 0.25 and cw 100 the source is columns 0 to 24.
    if (partial && c == 0)
        part({x1 + c, y1}, {x2 - c, y1 + ch - 1}, {0, 0}, {int(cw * fraction) - 1, ch - 1});
    else
        part({x1 + c, y1}, {x2 - c, y1 + ch - 1}, {c, 0}, {cw - c - 1, ch - 1});
}

void QZQBaseProgress::DrawProgress(QPainter& p)
{
    if (d->m_policy == RoundProgress) {
        const int side = qMin(width(), height());
        // The value is drawn into a separate image of double size because the ring's hole is
        // erased with a Clear composition; on the widget's painter that would also wipe the base
        // drawn before it. The fill to transparent is needed since a new QImage has undefined
        // pixels.
        QImage image(2 * side, 2 * side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter ip(&image);
        ip.setRenderHint(QPainter::Antialiasing);
        const QRectF base(2, 2, 2 * side - 4, 2 * side - 4);
        drawRoundValue(ip, base, d->m_value, 360.0 * rangeFraction(d->m_value));
        QRectF inner;
        double innerRadius = 0;
        calculateInnerRect(base, 2 * side, inner, innerRadius);
        drawInnerBackground(ip, inner);
        ip.end();
        image.setDevicePixelRatio(2);
        p.drawImage(QRect(QPoint(0, 0), QPoint(side - 1, side - 1)), image);
        return;
    }
    const int cap = getDefaultCircle();
    if (d->m_pTopImage) {
        DrawTopImage(p, *d->m_pTopImage, cap);
        return;
    }
    QImage generated = createImage(getBgRect(), cap);
    DrawTopImage(p, generated, cap);
}

void QZQBaseProgress::DrawTopImage(QPainter& p, QImage& image, int c)
{
    const int W = width(), H = height();
    const int tl = d->m_tlOffset, rb = d->m_rbOffset;
    const bool horizontal = d->m_policy == HorizontalBar;
    const int length = (horizontal ? W : H) - tl - rb;
    // The added 0.5 makes the int() casts below round to the nearest pixel: 25 of 0 to 100 over a
    // length of 200 gives 50.5, so 50 pixels.
    double e = rangeFraction(d->m_value) * length + 0.5;
    const QRect bg = getBgRect();
    // Longer than both caps together, so the three-part drawing fits.
    if (e > 2 * c) {
        QRect filled;
        if (horizontal) {
            filled =
                QRect(QPoint(bg.left(), bg.top()), QPoint(bg.left() + int(e) - 1, bg.bottom()));
        } else {
            // Measured from the lower end so that the bar grows upwards: with H 200, no offsets
            // and e 50.5 the top is 150 and the last row 199.
            const int top = int(H - rb - e + 1);
            filled = QRect(QPoint(bg.left(), top), QPoint(bg.right(), top + int(e) - 1));
        }
        DrawCircleImage(p, &image, filled, true, c);
        return;
    }
    if (!(c > 0 && d->m_bCircle))
        return;
    // Too short for both caps: the two cap ends, each about half the length.
    const int cw = image.width() / 2, ch = image.height() / 2;
    // Example with length 200, cw 100 and value 5 of 0 to 100: e is 10.5, g 5.25 and k 4. Columns
    // 0 to 4 of the skin go to the bar's start, and columns 95 to 99 (s = 95) follow directly at
    // offset 5. At value 0, k is -1 and both rectangles have zero width.
    if (horizontal) {
        const double g = e / 2;
        const int k = int(g) - 1;
        const int s = int(cw - g + 1);
        const int u = int(bg.left() + g);
        QBaseImageDraw::drawImage(
            p, QRect(QPoint(bg.left(), bg.top()), QPoint(bg.left() + k, bg.bottom())),
            QRect(QPoint(0, 0), QPoint(k, ch - 1)), image);
        QBaseImageDraw::drawImage(p, QRect(QPoint(u, bg.top()), QPoint(u + k, bg.bottom())),
                                  QRect(QPoint(s, 0), QPoint(s + k, ch - 1)), image);
        return;
    }
    // Vertical counterpart: the lower piece takes the skin's last rows and the upper piece its
    // first rows, both n rows high and placed from the bottom edge less the trailing offset.
    e += 0.5;
    const double g = e / 2;
    const int n = int(g + 0.5);
    const int lowTop = int(H - rb - g + 1);
    const int highTop = int(H - rb - e + 1);
    QBaseImageDraw::drawImage(p, QRect(bg.left(), lowTop, bg.width(), n),
                              QRect(0, int(ch - g), cw, int(g + 1)), image);
    QBaseImageDraw::drawImage(p, QRect(bg.left(), highTop, bg.width(), n), QRect(0, 0, cw, n),
                              image);
}

void QZQBaseProgress::DrawProgressText(QPainter& p)
{
    if (d->m_format.isEmpty())
        return;
    const float W = float(width()), H = float(height());
    // The text offsets are fractions of the widget's size. At width 200 an offset of 0.1 starts
    // the text area at 20 and leaves it 180 wide; alignment applies within that remaining area.
    const float x = W * d->m_textOffsetX, y = H * d->m_textOffsetY;
    p.setFont(font());
    p.setPen(palette().color(QPalette::Current, QPalette::WindowText));
    p.drawText(QRectF(x, y, int(W - x), int(H - y)), d->m_textAlignment, valueToText(d->m_value));
}

QString QZQBaseProgress::valueToText(double v) const
{
    QString text = d->m_format;
    const int decimals = d->m_decimals;
    if (d->m_formatFlags & HasValue)
        text.replace("%v", QString::number(v, 'f', decimals));
    if (d->m_formatFlags & HasPercent) {
        const double span = rangeSpan();
        // Counted from the minimum: 75 in a range of 50 to 150 is 25 percent, so "%p%" with one
        // decimal becomes "25.0%". The second percent sign is plain text that stays behind.
        const double percent = span > 0 ? (v - d->m_minimum) / span * 100 : 0.0;
        text.replace("%p", QString::number(percent, 'f', decimals));
    }
    if (d->m_formatFlags & HasMaximum)
        text.replace("%m", QString::number(rangeSpan() + 1, 'f', decimals));
    return text;
}

// Recomputes the placeholder flags that valueToText() relies on, so it has to run after each
// change of m_format.
void QZQBaseProgress::valueFormatChanged()
{
    d->m_formatFlags = 0;
    if (d->m_format.contains("%v"))
        d->m_formatFlags |= HasValue;
    if (d->m_format.contains("%p"))
        d->m_formatFlags |= HasPercent;
    if (d->m_format.contains("%m"))
        d->m_formatFlags |= HasMaximum;
    update();
}

// ---- circular mode ----

void QZQBaseProgress::drawBase(QPainter& p, const QRectF& rect)
{
    if (d->m_policy != RoundProgress)
        return;
    const QPalette& pal = palette();
    QRectF r = rect;
    switch (d->m_barStyle) {
    case RingStyle:
        p.setPen(QPen(pal.color(QPalette::Current, QPalette::Shadow), d->m_outlinePenWidth));
        p.setBrush(pal.brush(QPalette::Current, QPalette::Base));
        break;
    case PieStyle:
        p.setPen(QPen(pal.color(QPalette::Current, QPalette::Base), d->m_outlinePenWidth));
        p.setBrush(pal.brush(QPalette::Current, QPalette::Base));
        break;
    case ArcStyle: {
        p.setPen(QPen(pal.color(QPalette::Current, QPalette::Base), d->m_outlinePenWidth));
        p.setBrush(Qt::NoBrush);
        // A pen is centred on the outline, so half its width would fall outside; the inset keeps
        // the arc's track within rect.
        const double half = d->m_outlinePenWidth / 2;
        r.adjust(half, half, -half, -half);
        break;
    }
    }
    p.drawEllipse(r);
}

// Draws the value clockwise from the start angle, as an arc line or as a wedge from the centre. At
// the minimum nothing is drawn, not even the wedge's outline.
void QZQBaseProgress::drawRoundValue(QPainter& p, const QRectF& rect, double value,
                                     double arcLength)
{
    if (value == d->m_minimum)
        return;
    const QPalette& pal = palette();
    if (d->m_barStyle == ArcStyle) {
        p.setPen(QPen(pal.color(QPalette::Current, QPalette::Highlight), 2 * d->m_dataPenWidth));
        p.setBrush(Qt::NoBrush);
        const double o = d->m_outlinePenWidth;
        // drawArc() counts in sixteenths of a degree and a negative span runs clockwise: a 90
        // degree value from 12 o'clock is start 1440 and span -1440.
        p.drawArc(rect.adjusted(o, o, -o, -o), int(d->m_nullPosition * 16), int(-arcLength * 16));
        return;
    }
    QPainterPath path;
    path.moveTo(rect.center());
    path.arcTo(rect, d->m_nullPosition, -arcLength);
    path.lineTo(rect.center());
    p.setBrush(pal.brush(QPalette::Current, QPalette::Highlight));
    p.setPen(QPen(pal.color(QPalette::Current, QPalette::Shadow), d->m_dataPenWidth));
    p.drawPath(path);
}

void QZQBaseProgress::calculateInnerRect(const QRectF& rect, double outerRadius, QRectF& innerRect,
                                         double& innerRadius)
{
    // Despite the names, both radii are used as full widths. For 200 in the ring style the inner
    // width is 150 and the offset on each side 25.
    innerRadius =
        d->m_barStyle == ArcStyle ? outerRadius - d->m_outlinePenWidth : 0.75 * outerRadius;
    const double offset = (outerRadius - innerRadius) / 2;
    innerRect = QRectF(rect.left() + offset, rect.top() + offset, innerRadius, innerRadius);
}

void QZQBaseProgress::drawInnerBackground(QPainter& p, const QRectF& rect)
{
    if (d->m_barStyle != RingStyle)
        return;
    const QPalette& pal = palette();
    p.save();
    // Clear erases the wedge under the ellipse whatever the brush colour is. The restore() ends
    // that mode, otherwise the outline and hole colour drawn next would erase as well.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawEllipse(rect);
    p.restore();
    p.setPen(QPen(pal.color(QPalette::Current, QPalette::Shadow), d->m_dataPenWidth));
    p.setBrush(pal.brush(QPalette::Current, QPalette::AlternateBase));
    p.drawEllipse(rect);
}
