/*
 * Paints each skin image from code, with no source artwork. render makes a transparent image of
 * the size the entry demands, picks a painter by the entry's kind, and that painter lays down
 * backgrounds and calls drawGlyph for the symbol on top. Painters work in logical units because
 * render scales the painter by two, except for Ratio1 images, which are painted in pixels. Glyphs
 * are drawn in fractions of a box, so one function serves every size. The pen and brush are shared
 * state on the one QPainter, so the order of stroke, fill and setBrush calls decides how a shape
 * looks.
 */
#include "SkinPainter.h"

#include "ThemeColours.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

#include <algorithm>
#include <functional>
#include <iterator>

namespace
{

// The theme colours (ThemeColours.h), shared with the widget kit.
using namespace Theme;
// Shades only the drawn skin uses.
const QColor kSelectedRow(71, 53, 117);
const QColor kListBg(31, 24, 48);
const QColor kRed(226, 78, 78);

// The values double as column numbers: drawSprite and drawIcon4 count from 0 to 3 and pass the
// counter as the state. Reordering them would reorder the frames in the files.
enum State { Normal = 0, Hover = 1, Pressed = 2, Disabled = 3 };

// The colour is taken by value, so a shared constant passed in keeps its own alpha. The range of a
// is 0 to 255.
QColor withAlpha(QColor c, int a)
{
    c.setAlpha(a);
    return c;
}

// Glyph colour for a state: hover brighter, pressed accent, disabled grey.
QColor glyphColour(const QString& tint, int state)
{
    // Hover and Disabled ignore the tint; the "white" variant differs in the normal and pressed
    // colours. Any other tint, including an empty one, gets the standard set.
    const bool white = tint == QLatin1String("white");
    switch (state) {
    case Hover:
        return QColor(255, 255, 255);
    case Pressed:
        return white ? QColor(255, 176, 128) : kAccent;
    case Disabled:
        return kDisabledText;
    default:
        return white ? QColor(246, 244, 252) : kText;
    }
}

// Hover lightens the base by about 12 %, pressed darkens it.
QColor stateFill(const QColor& base, int state)
{
    switch (state) {
    case Hover:
        return base.lighter(112);
    case Pressed:
        // darker(125) divides the brightness by 1.25, so a value of 200 becomes 160.
        return base.darker(125);
    // Disabled lands here and keeps the base unchanged, so callers choose their own disabled fill
    // before they ask for a state fill.
    default:
        return base;
    }
}

// The pen is a tenth of the box's shorter side, held between 0.9 and 2.4 so that tiny glyphs stay
// visible and big ones don't turn heavy: a side of 16 gives 1.6, 6 gives 0.9 and 40 gives 2.4.
double penFor(const QRectF& r)
{
    return qBound(0.9, qMin(r.width(), r.height()) * 0.1, 2.4);
}

// ---------------------------------------------------------------- glyphs

struct G {
    // Held by reference, so the const helpers below still change the pen and brush of the caller's
    // painter.
    QPainter& p;
    // The box that the unit coordinates 0 to 1 are stretched over, in the painter's current units.
    QRectF r;
    QColor c;
    // Base pen width; stroke and fill multiply it, so the weight of a whole glyph follows from
    // this one number.
    double pw;

    // Maps unit coordinates into the box: with a box at (10, 20) of 40x20, pt(0.5, 0.25) is (30,
    // 25). Values outside 0 to 1 are not clamped and land outside the box.
    QPointF pt(double x, double y) const
    {
        return {r.left() + x * r.width(), r.top() + y * r.height()};
    }
    QRectF rc(double x0, double y0, double x1, double y1) const
    {
        return QRectF(pt(x0, y0), pt(x1, y1));
    }
    // Sets up the painter for outlines and draws nothing itself. It also clears the brush, so a
    // shape that needs both an outline and a fill must set its brush after this call.
    void stroke(double scale = 1.0) const
    {
        p.setPen(QPen(c, pw * scale, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
    }
    // Sets a solid brush plus a half-width pen of the same colour. The round joins of that pen
    // soften the corners, and the shape grows by a quarter of pw on each side.
    void fill() const
    {
        p.setPen(QPen(c, pw * 0.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(c);
    }
    void line(double x0, double y0, double x1, double y1) const
    {
        p.drawLine(pt(x0, y0), pt(x1, y1));
    }
    // Takes points in unit coordinates. With closed set to false the points are joined as an open
    // line, which has no interior, so the current brush plays no part.
    void poly(std::initializer_list<QPointF> unit, bool closed = true) const
    {
        QPolygonF pg;
        for (const QPointF& u : unit)
            pg << pt(u.x(), u.y());
        if (closed)
            p.drawPolygon(pg);
        else
            p.drawPolyline(pg);
    }
    // The horizontal radius is a share of the box's width and the vertical one a share of its
    // shorter side. The result is round in a square box, and in a wide one it becomes a flat
    // ellipse.
    void circle(double cx, double cy, double rad) const
    {
        const double rx = rad * r.width(),
                     ry = rad * qMin(r.width(), r.height()) / r.height() * r.height();
        p.drawEllipse(pt(cx, cy), rx, ry);
    }
};

// Runs draw with the painter flipped about the centre of r, left to right or top to bottom, so one
// drawing can serve both directions. What lies inside r stays inside it, and save and restore
// confine the flip to this call.
void mirrored(QPainter& p, const QRectF& r, bool horizontal, const std::function<void()>& draw)
{
    p.save();
    // A point passes through these steps from the last to the first: moved so that the centre is
    // the origin, flipped, then moved back. Without the two moves the drawing would be flipped
    // about the painter's origin and leave the box.
    p.translate(r.center());
    p.scale(horizontal ? -1 : 1, horizontal ? 1 : -1);
    p.translate(-r.center());
    draw();
    p.restore();
}

// Draws an arc with an arrowhead at its end. Angles are in degrees from three o'clock, and a
// positive span runs counter-clockwise, as in QPainter::drawArc, which wants them in sixteenths of
// a degree.
void arcArrow(const G& g, double startDeg, double spanDeg)
{
    const QRectF ar = g.rc(0.18, 0.18, 0.82, 0.82);
    g.stroke();
    g.p.drawArc(ar, int(startDeg * 16), int(spanDeg * 16));
    const double endDeg = startDeg + spanDeg;
    const double a = qDegreesToRadians(endDeg);
    const QPointF c = ar.center();
    const double rad = ar.width() / 2;
    // The sine is subtracted because y grows downwards on the painter while the angle grows
    // counter-clockwise.
    const QPointF end(c.x() + rad * qCos(a), c.y() - rad * qSin(a));
    const double dir = spanDeg > 0 ? 1 : -1;
    // Direction of travel at the end of the arc. Start 80 and span 280 end at 360 degrees, the
    // rightmost point of the circle, where the tangent is (0, -1), so the head points straight up.
    const QPointF tangent(-qSin(a) * dir, -qCos(a) * dir);
    const QPointF normal(qCos(a), -qSin(a));
    const double h = g.r.width() * 0.2;
    QPolygonF head;
    // The tip lies h ahead of the arc's end, and the two base corners lie 0.6 h to either side of
    // it, across the line.
    head << end + tangent * h << end + normal * h * 0.6 << end - normal * h * 0.6;
    g.fill();
    g.p.drawPolygon(head);
}

void folderShape(const G& g, double x0, double y0, double x1, double y1)
{
    // X and Y map fractions of the shape to fractions of the glyph box, so the same outline can be
    // placed anywhere: with x0 = 0.06 and x1 = 0.94, X(0.5) is 0.5.
    auto X = [&](double u) { return x0 + u * (x1 - x0); };
    auto Y = [&](double v) { return y0 + v * (y1 - y0); };
    QPolygonF pg;
    pg << g.pt(X(0), Y(0.05)) << g.pt(X(0.38), Y(0.05)) << g.pt(X(0.48), Y(0.2))
       << g.pt(X(1), Y(0.2)) << g.pt(X(1), Y(1)) << g.pt(X(0), Y(1));
    g.p.setPen(QPen(g.c, g.pw, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Sets pen and brush directly instead of calling stroke, which would clear this translucent
    // fill. The pen stays set for the line that follows.
    g.p.setBrush(withAlpha(g.c, 70));
    g.p.drawPolygon(pg);
    g.line(X(0), Y(0.36), X(1), Y(0.36));
}

void sheetShape(const G& g, double x0, double y0, double x1, double y1)
{
    auto X = [&](double u) { return x0 + u * (x1 - x0); };
    auto Y = [&](double v) { return y0 + v * (y1 - y0); };
    g.stroke();
    g.poly({{X(0), Y(0)}, {X(0.62), Y(0)}, {X(1), Y(0.26)}, {X(1), Y(1)}, {X(0), Y(1)}});
    // Second stroke for the folded corner. It starts and ends on the corner that the outline above
    // cuts off, so the two meet without a gap.
    g.poly({{X(0.62), Y(0)}, {X(0.62), Y(0.26)}, {X(1), Y(0.26)}}, false);
}

void clockShape(const G& g, double cx, double cy, double rad)
{
    g.stroke();
    g.circle(cx, cy, rad);
    // Both hands start at the centre and are sized as shares of rad, so they stay within the dial
    // whatever radius the caller picks.
    g.line(cx, cy, cx, cy - rad * 0.6);
    g.line(cx, cy, cx + rad * 0.5, cy + rad * 0.25);
}

void speakerShape(const G& g)
{
    g.fill();
    g.poly({{0.08, 0.36}, {0.28, 0.36}, {0.5, 0.14}, {0.5, 0.86}, {0.28, 0.64}, {0.08, 0.64}});
}

// Fits text into the box as a filled outline, centred on its ink and not on the font's line
// metrics. The text must produce some outline, since the scale divides by the outline's width and
// height.
void textGlyph(const G& g, const QString& text, double heightShare)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    // The size is arbitrary, because the outline is measured and rescaled below; a large one keeps
    // rounding errors small.
    f.setPixelSize(100);
    QPainterPath path;
    path.addText(0, 0, f, text);
    const QRectF b = path.boundingRect();
    // The tighter limit wins. For an outline of 60x75 in a 20x20 box with a share of 0.95, the
    // height allows 19/75 = 0.253 and the width 16/60 = 0.267, so 0.253 is used.
    const double s = qMin(g.r.height() * heightShare / b.height(), g.r.width() * 0.8 / b.width());
    QTransform t;
    // The calls apply to a point in reverse order: the outline's centre goes to the origin, is
    // scaled there, and then moves to the centre of the box.
    t.translate(g.r.center().x(), g.r.center().y());
    t.scale(s, s);
    t.translate(-b.center().x(), -b.center().y());
    g.p.setPen(Qt::NoPen);
    g.p.setBrush(g.c);
    g.p.drawPath(t.map(path));
}

// ---------------------------------------------------------------- glyph families

void closeGlyph(const G& g, const QString&)
{
    // The functions of this family share one signature so that the table further down can point to
    // them. Those that draw a single shape leave the name parameter unnamed.
    g.stroke(1.1);
    g.line(0.2, 0.2, 0.8, 0.8);
    g.line(0.8, 0.2, 0.2, 0.8);
}

void minimiseGlyph(const G& g, const QString&)
{
    g.stroke(1.1);
    g.line(0.18, 0.5, 0.82, 0.5);
}

// Serves both "max" and "plus" in the table, so a change here shows in both.
void plusGlyph(const G& g, const QString&)
{
    g.stroke(1.1);
    g.line(0.18, 0.5, 0.82, 0.5);
    g.line(0.5, 0.18, 0.5, 0.82);
}

void restoreGlyph(const G& g, const QString&)
{
    QPainter& p = g.p;
    g.stroke(0.9);
    p.drawRect(g.rc(0.12, 0.38, 0.62, 0.88));
    // The rear window is an open line that begins on the top edge of the front one and ends on its
    // right edge, so no hidden part shows through the unfilled front.
    g.poly({{0.36, 0.38}, {0.36, 0.12}, {0.88, 0.12}, {0.88, 0.62}, {0.62, 0.62}}, false);
}

void menuGlyph(const G& g, const QString&)
{
    g.stroke();
    for (double y : {0.22, 0.5, 0.78})
        g.line(0.16, y, 0.84, y);
}

void addFileGlyph(const G& g, const QString&)
{
    sheetShape(g, 0.18, 0.06, 0.82, 0.94);
    g.stroke();
    g.line(0.34, 0.62, 0.66, 0.62);
    g.line(0.5, 0.46, 0.5, 0.78);
}

void discGlyph(const G& g, const QString&)
{
    QPainter& p = g.p;
    g.stroke();
    g.circle(0.5, 0.5, 0.42);
    g.circle(0.5, 0.5, 0.12);
    g.stroke(0.7);
    // A short gleam at the upper left, from 100 to 160 degrees, on radius 0.3, between the hub at
    // 0.12 and the rim at 0.42.
    p.drawArc(g.rc(0.2, 0.2, 0.8, 0.8), 100 * 16, 60 * 16);
}

void downGlyph(const G& g, const QString&)
{
    g.fill();
    g.poly({{0.1, 0.28}, {0.9, 0.28}, {0.5, 0.76}});
}

void upGlyph(const G& g, const QString&)
{
    g.fill();
    g.poly({{0.1, 0.72}, {0.9, 0.72}, {0.5, 0.24}});
}

void historyGlyph(const G& g, const QString&)
{
    // The dial sits right of the middle: its left edge is at 0.6 - 0.34 = 0.26, which leaves room
    // for the ticks between 0.04 and 0.14.
    clockShape(g, 0.6, 0.5, 0.34);
    g.stroke();
    for (double y : {0.3, 0.5, 0.7})
        g.line(0.04, y, 0.14, y);
}

void folderGlyph(const G& g, const QString&)
{
    folderShape(g, 0.06, 0.14, 0.94, 0.86);
}

void searchGlyph(const G& g, const QString&)
{
    g.stroke();
    g.circle(0.42, 0.42, 0.28);
    g.stroke(1.4);
    g.line(0.64, 0.64, 0.88, 0.88);
}

void revealGlyph(const G& g, const QString&)
{
    QPainter& p = g.p;
    folderShape(g, 0.04, 0.12, 0.76, 0.72);
    p.setPen(Qt::NoPen);
    g.stroke();
    // The lens is filled with the list background shade so that the folder doesn't show through
    // it. The brush has to come after stroke, which clears it.
    p.setBrush(QColor(31, 24, 48));
    g.circle(0.68, 0.66, 0.17);
    g.line(0.8, 0.78, 0.94, 0.92);
}

void trashGlyph(const G& g, const QString&)
{
    g.stroke();
    g.line(0.16, 0.22, 0.84, 0.22);
    g.poly({{0.38, 0.22}, {0.4, 0.1}, {0.6, 0.1}, {0.62, 0.22}}, false);
    g.poly({{0.24, 0.3}, {0.3, 0.9}, {0.7, 0.9}, {0.76, 0.3}}, false);
    g.stroke(0.7);
    g.line(0.43, 0.4, 0.44, 0.8);
    g.line(0.57, 0.4, 0.56, 0.8);
}

void playGlyph(const G& g, const QString&)
{
    g.fill();
    g.poly({{0.26, 0.14}, {0.26, 0.86}, {0.86, 0.5}});
}

void pauseGlyph(const G& g, const QString&)
{
    QPainter& p = g.p;
    g.fill();
    // The corner radii are in the painter's units and not shares of the box, so the rounding stays
    // the same size when the glyph grows.
    p.drawRoundedRect(g.rc(0.22, 0.16, 0.42, 0.84), 0.6, 0.6);
    p.drawRoundedRect(g.rc(0.58, 0.16, 0.78, 0.84), 0.6, 0.6);
}

void stopGlyph(const G& g, const QString&)
{
    QPainter& p = g.p;
    g.fill();
    p.drawRoundedRect(g.rc(0.2, 0.2, 0.8, 0.8), 1.0, 1.0);
}

// Drawn for the backward direction and mirrored for "nextframe", which keeps the pair exact mirror
// images.
void frameStepGlyph(const G& g, const QString& name)
{
    QPainter& p = g.p;
    const QRectF& box = g.r;
    mirrored(p, box, name == "nextframe", [&] {
        g.fill();
        p.drawRect(g.rc(0.16, 0.18, 0.26, 0.82));
        g.poly({{0.84, 0.18}, {0.84, 0.82}, {0.34, 0.5}});
    });
}

// Same scheme as the frame step, with a second triangle and a narrower bar that tell a file step
// from a frame step.
void fileStepGlyph(const G& g, const QString& name)
{
    QPainter& p = g.p;
    const QRectF& box = g.r;
    mirrored(p, box, name == "nextfile", [&] {
        g.fill();
        p.drawRect(g.rc(0.1, 0.2, 0.18, 0.8));
        g.poly({{0.54, 0.2}, {0.54, 0.8}, {0.22, 0.5}});
        g.poly({{0.9, 0.2}, {0.9, 0.8}, {0.58, 0.5}});
    });
}

void cameraGlyph(const G& g, const QString&)
{
    QPainter& p = g.p;
    g.stroke();
    p.drawRoundedRect(g.rc(0.06, 0.3, 0.94, 0.86), 1.2, 1.2);
    g.poly({{0.32, 0.3}, {0.38, 0.16}, {0.62, 0.16}, {0.68, 0.3}}, false);
    g.circle(0.5, 0.58, 0.16);
}

void speakerGlyph(const G& g, const QString& name)
{
    QPainter& p = g.p;
    const QRectF& box = g.r;
    speakerShape(g);
    g.stroke();
    if (name == "speaker") {
        const QPointF cc = g.pt(0.5, 0.5);
        for (double rad : {0.2, 0.36}) {
            // The arcs take both radii from the width, so the waves stay circular in a box that
            // isn't square. Starting at -45 degrees and spanning 90, they open to the right.
            const double rr = rad * box.width();
            p.drawArc(QRectF(cc.x() - rr, cc.y() - rr, 2 * rr, 2 * rr), -45 * 16, 90 * 16);
        }
    } else {
        // Any name but "speaker" gets the cross; the table sends "mute" here.
        g.line(0.64, 0.36, 0.92, 0.64);
        g.line(0.92, 0.36, 0.64, 0.64);
    }
}

void fullscreenGlyph(const G& g, const QString&)
{
    g.stroke();
    g.poly({{0.1, 0.36}, {0.1, 0.1}, {0.36, 0.1}}, false);
    g.poly({{0.64, 0.1}, {0.9, 0.1}, {0.9, 0.36}}, false);
    g.poly({{0.9, 0.64}, {0.9, 0.9}, {0.64, 0.9}}, false);
    g.poly({{0.36, 0.9}, {0.1, 0.9}, {0.1, 0.64}}, false);
}

// The same four corners as the fullscreen glyph with the elbows moved from 0.1 to 0.36, so that
// they point inwards.
void unfullscreenGlyph(const G& g, const QString&)
{
    g.stroke();
    g.poly({{0.1, 0.36}, {0.36, 0.36}, {0.36, 0.1}}, false);
    g.poly({{0.64, 0.1}, {0.64, 0.36}, {0.9, 0.36}}, false);
    g.poly({{0.9, 0.64}, {0.64, 0.64}, {0.64, 0.9}}, false);
    g.poly({{0.36, 0.9}, {0.36, 0.64}, {0.1, 0.64}}, false);
}

void keepRatioGlyph(const G& g, const QString&)
{
    QPainter& p = g.p;
    g.stroke(0.9);
    p.drawRect(g.rc(0.06, 0.18, 0.94, 0.82));
    g.fill();
    p.drawRect(g.rc(0.3, 0.34, 0.7, 0.66));
}

void fitSizeGlyph(const G& g, const QString&)
{
    QPainter& p = g.p;
    g.stroke(0.9);
    p.drawRect(g.rc(0.06, 0.18, 0.94, 0.82));
    g.line(0.22, 0.5, 0.78, 0.5);
    g.fill();
    // The filled heads reach out to 0.18 and 0.82, past the line's ends at 0.22 and 0.78, and so
    // cover its round caps.
    g.poly({{0.18, 0.5}, {0.32, 0.38}, {0.32, 0.62}});
    g.poly({{0.82, 0.5}, {0.68, 0.38}, {0.68, 0.62}});
}

void tracksGlyph(const G& g, const QString&)
{
    g.stroke();
    for (double y : {0.24, 0.5, 0.76})
        g.line(0.36, y, 0.9, y);
    g.fill();
    // The heights must match those of the lines above, since each dot belongs to one line. Two
    // loops let the pen and brush be set once for each kind of shape.
    for (double y : {0.24, 0.5, 0.76})
        g.circle(0.16, y, 0.07);
}

void noteGlyph(const G& g, const QString&)
{
    QPainter& p = g.p;
    g.fill();
    p.drawEllipse(g.rc(0.12, 0.66, 0.42, 0.88));
    p.drawEllipse(g.rc(0.56, 0.58, 0.86, 0.8));
    g.poly({{0.38, 0.2}, {0.86, 0.1}, {0.86, 0.22}, {0.38, 0.32}});
    g.stroke(0.8);
    // The stems run from within the note heads up into the beam, so no gap appears at either end.
    g.line(0.4, 0.78, 0.4, 0.22);
    g.line(0.84, 0.7, 0.84, 0.14);
}

void clapperGlyph(const G& g, const QString&)
{
    QPainter& p = g.p;
    const QRectF& box = g.r;
    const QColor& c = g.c;
    g.stroke();
    // Gives the board a faint fill; it must follow stroke, which would clear it.
    p.setBrush(withAlpha(c, 50));
    p.drawRoundedRect(g.rc(0.08, 0.4, 0.92, 0.9), 1.5, 1.5);
    p.save();
    // The origin moves to the hinge at the board's left end before the rotation, so the clapper
    // turns about that point. Minus 12 degrees lifts its right end, because positive angles turn
    // clockwise here.
    p.translate(g.pt(0.08, 0.38));
    p.rotate(-12);
    // Negative y places the bar above the hinge, with its lower edge 0.02 of the box height clear
    // of it.
    const QRectF clap(0, -0.16 * box.height(), 0.86 * box.width(), 0.14 * box.height());
    p.drawRect(clap);
    // Four slanted lines, at one to four fifths of the width, divide the bar into five fields.
    for (int i = 1; i < 5; ++i) {
        const double x = clap.left() + clap.width() * i / 5.0;
        p.drawLine(QPointF(x, clap.bottom()), QPointF(x + clap.height() * 0.7, clap.top()));
    }
    p.restore();
}

// Serves two images: "videothumb" fills the whole box with fixed opaque colours, while "filmdrop"
// is inset and tinted from the colour passed in. Several pen widths and radii are fixed, so they
// don't follow the box as other glyphs do.
void filmGlyph(const G& g, const QString& name)
{
    QPainter& p = g.p;
    const QRectF& box = g.r;
    const QColor& c = g.c;
    const bool thumb = name == "videothumb";
    const QRectF fr = thumb ? box : g.rc(0.06, 0.1, 0.94, 0.9);
    p.setPen(QPen(c, thumb ? 1.0 : 3.0));
    QLinearGradient lg(fr.topLeft(), fr.bottomLeft());
    lg.setColorAt(0, thumb ? QColor(58, 47, 88) : withAlpha(c, 40));
    lg.setColorAt(1, thumb ? QColor(36, 29, 56) : withAlpha(c, 15));
    p.setBrush(lg);
    p.drawRoundedRect(fr, 6, 6);
    // sprocket holes along the top and bottom strips
    const double hole = fr.height() * 0.08;
    p.setPen(Qt::NoPen);
    // On the thumbnail the holes take the frame colour and look punched through; on the drop
    // picture they take the glyph colour.
    p.setBrush(thumb ? kFrame : c);
    // Holes are 1.2 units of hole wide and stand 2.2 apart. A frame 100 high gives hole = 8, so
    // 9.6 wide every 17.6. The end test keeps the last one at least 0.3 hole inside the right
    // edge. The height must be above zero, or the step would be zero and the loop would not end.
    for (double x = fr.left() + hole * 1.5; x < fr.right() - hole * 1.5; x += hole * 2.2) {
        p.drawRoundedRect(QRectF(x, fr.top() + hole * 0.6, hole * 1.2, hole), hole * 0.25,
                          hole * 0.25);
        p.drawRoundedRect(QRectF(x, fr.bottom() - hole * 1.6, hole * 1.2, hole), hole * 0.25,
                          hole * 0.25);
    }
    if (thumb) {
        // A centred square of 0.4 of the frame's height, so the play mark keeps its shape however
        // wide the thumbnail is.
        G inner{p,
                QRectF(fr.center().x() - fr.height() * 0.2, fr.center().y() - fr.height() * 0.2,
                       fr.height() * 0.4, fr.height() * 0.4),
                QColor(120, 108, 160), 1.0};
        inner.fill();
        inner.poly({{0.2, 0.1}, {0.2, 0.9}, {0.9, 0.5}});
    } else {
        // a drop arrow into the frame
        G arrow{p, g.rc(0.38, 0.28, 0.62, 0.72), c, 4.0};
        arrow.stroke();
        arrow.line(0.5, 0.05, 0.5, 0.8);
        arrow.poly({{0.15, 0.5}, {0.5, 0.85}, {0.85, 0.5}}, false);
    }
}

void emptyHistoryGlyph(const G& g, const QString&)
{
    QPainter& p = g.p;
    const QColor& c = g.c;
    const QRectF card = g.rc(0.12, 0.08, 0.72, 0.92);
    p.setPen(QPen(c, 2.5));
    p.setBrush(withAlpha(c, 40));
    p.drawRoundedRect(card, 5, 5);
    p.setPen(QPen(c, 3, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 4; ++i) {
        // The text lines sit at 22, 40, 58 and 76 % of the card. The last one stops 26 units short
        // of the right edge instead of 10, like the end of a paragraph.
        const double y = card.top() + card.height() * (0.22 + 0.18 * i);
        p.drawLine(QPointF(card.left() + 10, y), QPointF(card.right() - (i == 3 ? 26 : 10), y));
    }
    p.setBrush(QColor(31, 24, 48));
    G clock{p, g.rc(0.56, 0.5, 0.94, 0.96), c, 3.0};
    clock.stroke();
    // The clock face is filled so that the card's lines don't run through it. This has to come
    // after stroke, which clears the brush.
    p.setBrush(QColor(31, 24, 48));
    clock.circle(0.5, 0.5, 0.45);
    clock.line(0.5, 0.5, 0.5, 0.22);
    clock.line(0.5, 0.5, 0.72, 0.62);
}

void logoGlyph(const G& g, const QString&)
{
    QPainter& p = g.p;
    const QRectF& box = g.r;
    const QRectF sq = g.rc(0.04, 0.04, 0.96, 0.96);
    QLinearGradient lg(sq.topLeft(), sq.bottomRight());
    lg.setColorAt(0, QColor(255, 150, 72));
    lg.setColorAt(1, QColor(150, 64, 150));
    p.setPen(Qt::NoPen);
    p.setBrush(lg);
    p.drawRoundedRect(sq, sq.width() * 0.22, sq.width() * 0.22);
    // The pen comes from the full box and not from the smaller inner one, so the ring keeps its
    // weight relative to the whole logo. The colours are fixed, and the one passed in is ignored.
    G inner{p, g.rc(0.22, 0.22, 0.78, 0.78), QColor(255, 255, 255), penFor(box) * 0.9};
    inner.fill();
    inner.poly({{0.34, 0.22}, {0.34, 0.78}, {0.76, 0.5}});
    inner.stroke();
    // The two arcs run from 200 to 340 and from 20 to 160 degrees, which leaves a gap of 40
    // degrees on each side of the ring.
    p.drawArc(inner.rc(0.0, 0.0, 1.0, 1.0), 200 * 16, 140 * 16);
    p.drawArc(inner.rc(0.0, 0.0, 1.0, 1.0), 20 * 16, 140 * 16);
}

void warningGlyph(const G& g, const QString&)
{
    QPainter& p = g.p;
    const QRectF& box = g.r;
    G tri{p, box, QColor(246, 190, 60), penFor(box)};
    // The wide pen in the fill colour, with round joins, is what rounds the triangle's corners.
    // Calling fill here would replace it with a thinner one.
    p.setPen(QPen(tri.c, box.width() * 0.08, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(tri.c);
    tri.poly({{0.5, 0.1}, {0.93, 0.86}, {0.07, 0.86}});
    G mark{p, box, QColor(44, 34, 64), box.width() * 0.09};
    mark.stroke();
    mark.line(0.5, 0.36, 0.5, 0.6);
    mark.fill();
    mark.circle(0.5, 0.73, 0.045);
}

void statusGlyph(const G& g, const QString& name)
{
    QPainter& p = g.p;
    const QRectF& box = g.r;
    // Any name other than "success" and "error" gets the blue disc and, further down, the question
    // mark; "help" arrives that way.
    const QColor disc = name == "success" ? QColor(72, 180, 104)
                        : name == "error" ? kRed
                                          : QColor(70, 136, 226);
    p.setPen(Qt::NoPen);
    // The gradient is centred up and left of the middle, which makes the disc look lit from that
    // side.
    QRadialGradient rg(g.pt(0.4, 0.35), box.width() * 0.6);
    rg.setColorAt(0, disc.lighter(118));
    rg.setColorAt(1, disc);
    p.setBrush(rg);
    p.drawEllipse(g.rc(0.04, 0.04, 0.96, 0.96));
    G mark{p, g.rc(0.22, 0.22, 0.78, 0.78), QColor(255, 255, 255), box.width() * 0.08};
    mark.stroke();
    if (name == "success") {
        mark.poly({{0.12, 0.52}, {0.4, 0.78}, {0.9, 0.24}}, false);
    } else if (name == "error") {
        mark.line(0.18, 0.18, 0.82, 0.82);
        mark.line(0.82, 0.18, 0.18, 0.82);
    } else {
        textGlyph(mark, QStringLiteral("?"), 0.95);
    }
}

void badgeGlyph(const G& g, const QString&)
{
    QPainter& p = g.p;
    const QRectF& box = g.r;
    p.setPen(QPen(QColor(255, 255, 255, 200), box.width() * 0.06));
    p.setBrush(QColor(255, 0, 0));
    p.drawEllipse(g.rc(0.06, 0.06, 0.94, 0.94));
}

void checkGlyph(const G& g, const QString&)
{
    g.stroke(1.3);
    g.poly({{0.12, 0.52}, {0.4, 0.78}, {0.88, 0.22}}, false);
}

void knobGlyph(const G& g, const QString&)
{
    QPainter& p = g.p;
    const QRectF& box = g.r;
    const QColor& c = g.c;
    p.setPen(QPen(kFrame, 0.8));
    QRadialGradient rg(g.pt(0.4, 0.35), box.width() * 0.6);
    rg.setColorAt(0, c.lighter(115));
    rg.setColorAt(1, c);
    p.setBrush(rg);
    p.drawEllipse(g.rc(0.06, 0.06, 0.94, 0.94));
    p.setPen(Qt::NoPen);
    // The disabled state reaches this function only as a colour. A caller must pass exactly
    // kDisabledText to get the grey centre; a near match leaves the centre in the accent colour.
    p.setBrush(c == kDisabledText ? kDisabledText.darker(130) : kAccent);
    g.circle(0.5, 0.5, 0.14);
}

void bracketGlyph(const G& g, const QString& name)
{
    QPainter& p = g.p;
    const QRectF& box = g.r;
    const QColor& c = g.c;
    mirrored(p, box, name == "bracket_end", [&] {
        p.setPen(QPen(kFrame, 0.6));
        p.setBrush(c);
        QPolygonF pg;
        // A single polygon for all three bars, so the thin dark outline runs round the whole
        // bracket and doesn't cut across its corners.
        pg << g.pt(0.2, 0.06) << g.pt(0.92, 0.06) << g.pt(0.92, 0.18) << g.pt(0.42, 0.18)
           << g.pt(0.42, 0.82) << g.pt(0.92, 0.82) << g.pt(0.92, 0.94) << g.pt(0.2, 0.94);
        p.drawPolygon(pg);
    });
}

void needleGlyph(const G& g, const QString&)
{
    QPainter& p = g.p;
    const QColor& c = g.c;
    p.setPen(QPen(kFrame, 0.6));
    p.setBrush(c);
    g.poly({{0.06, 0.02}, {0.94, 0.02}, {0.94, 0.16}, {0.5, 0.3}, {0.06, 0.16}});
    // The stem reaches 0.75 units to either side of the centre, so it is 1.5 wide whatever the box
    // size, while its height follows the box.
    p.drawRect(QRectF(g.pt(0.5, 0.28) - QPointF(0.75, 0), g.pt(0.5, 0.98) + QPointF(0.75, 0)));
}

void fontGlyph(const G& g, const QString&)
{
    g.stroke(1.1);
    g.poly({{0.2, 0.88}, {0.5, 0.12}, {0.8, 0.88}}, false);
    g.line(0.32, 0.6, 0.68, 0.6);
}

void ellipsisGlyph(const G& g, const QString&)
{
    g.fill();
    for (double x : {0.22, 0.5, 0.78})
        g.circle(x, 0.56, 0.08);
}

// Also drawn for "reset". The arc runs 280 degrees counter-clockwise from near the top and ends at
// the right.
void rotateLeftGlyph(const G& g, const QString&)
{
    arcArrow(g, 80, 280);
}

// Mirroring turns the counter-clockwise arrow into a clockwise one, so both directions share one
// set of angles.
void rotateRightGlyph(const G& g, const QString&)
{
    QPainter& p = g.p;
    const QRectF& box = g.r;
    mirrored(p, box, true, [&] { arcArrow(g, 80, 280); });
}

void flipHGlyph(const G& g, const QString&)
{
    QPainter& p = g.p;
    const QColor& c = g.c;
    // A dashed axis in a pen of its own, since stroke and fill both set solid lines. They come
    // after it and replace this pen.
    p.setPen(QPen(c, g.pw * 0.7, Qt::DashLine));
    g.line(0.5, 0.04, 0.5, 0.96);
    g.fill();
    // The filled triangle is the original and the outlined one its image: each x on the left has
    // its partner at 1 - x, such as 0.08 and 0.92.
    g.poly({{0.4, 0.2}, {0.4, 0.8}, {0.08, 0.5}});
    g.stroke(0.8);
    g.poly({{0.6, 0.2}, {0.6, 0.8}, {0.92, 0.5}});
}

// The horizontal flip turned by a quarter: the axis lies flat and the triangles face up and down.
void flipVGlyph(const G& g, const QString&)
{
    QPainter& p = g.p;
    const QColor& c = g.c;
    p.setPen(QPen(c, g.pw * 0.7, Qt::DashLine));
    g.line(0.04, 0.5, 0.96, 0.5);
    g.fill();
    g.poly({{0.2, 0.4}, {0.8, 0.4}, {0.5, 0.08}});
    g.stroke(0.8);
    g.poly({{0.2, 0.6}, {0.8, 0.6}, {0.5, 0.92}});
}

void subtitleGlyph(const G& g, const QString&)
{
    QPainter& p = g.p;
    g.stroke(0.8);
    QPainterPath bubble;
    bubble.addRoundedRect(g.rc(0.05, 0.06, 0.95, 0.76), 1.2, 1.2);
    p.drawPath(bubble);
    // The tail starts on the bubble's lower edge at 0.76; the two lines after it form a letter T
    // inside the bubble.
    g.line(0.3, 0.76, 0.22, 0.96);
    g.line(0.3, 0.28, 0.7, 0.28);
    g.line(0.5, 0.28, 0.5, 0.6);
}

void clockGlyph(const G& g, const QString&)
{
    clockShape(g, 0.5, 0.5, 0.4);
}

void screenGlyph(const G& g, const QString&)
{
    QPainter& p = g.p;
    g.stroke();
    p.drawRoundedRect(g.rc(0.06, 0.14, 0.94, 0.7), 0.8, 0.8);
    g.line(0.5, 0.7, 0.5, 0.86);
    g.line(0.3, 0.88, 0.7, 0.88);
}

void fileGlyph(const G& g, const QString&)
{
    sheetShape(g, 0.2, 0.08, 0.8, 0.92);
}

void pencilGlyph(const G& g, const QString&)
{
    g.stroke(0.9);
    g.poly({{0.7, 0.12}, {0.88, 0.3}, {0.38, 0.8}, {0.2, 0.62}});
    g.fill();
    // The tip shares its upper edge with the lower end of the body, so filled point and outlined
    // shaft join without a gap.
    g.poly({{0.2, 0.62}, {0.38, 0.8}, {0.1, 0.9}});
}

void scissorsGlyph(const G& g, const QString&)
{
    g.stroke(0.9);
    g.circle(0.26, 0.76, 0.14);
    g.circle(0.74, 0.76, 0.14);
    // The blades mirror each other about x = 0.5, where they cross; each runs from beside one ring
    // to the opposite side at the top.
    g.line(0.34, 0.64, 0.76, 0.08);
    g.line(0.66, 0.64, 0.24, 0.08);
}

void wandGlyph(const G& g, const QString&)
{
    g.stroke(1.3);
    g.line(0.14, 0.86, 0.6, 0.4);
    g.stroke(0.8);
    g.line(0.76, 0.1, 0.76, 0.4);
    g.line(0.61, 0.25, 0.91, 0.25);
    g.fill();
    g.circle(0.4, 0.18, 0.05);
    g.circle(0.86, 0.6, 0.05);
}

void gearGlyph(const G& g, const QString&)
{
    QPainter& p = g.p;
    const QRectF& box = g.r;
    const QColor& c = g.c;
    QPainterPath path;
    QPolygonF outline;
    const QPointF cc = box.center();
    const double R = box.width() / 2;
    for (int i = 0; i < 8; ++i) {
        const double b = i * 45.0;
        // Four points make one tooth: the tip spans 18 degrees at radius 0.94 and the valley goes
        // from 15 to 30 degrees past the tooth's middle at 0.7. The next tooth starts at 45 - 9 =
        // 36, so the angles rise steadily and the outline never crosses itself.
        for (const auto& pr : {std::pair<double, double>{b - 9, 0.94},
                               {b + 9, 0.94},
                               {b + 15, 0.7},
                               {b + 30, 0.7}}) {
            const double a = qDegreesToRadians(pr.first);
            outline << QPointF(cc.x() + R * pr.second * qCos(a), cc.y() - R * pr.second * qSin(a));
        }
    }
    path.addPolygon(outline);
    path.closeSubpath();
    path.addEllipse(cc, R * 0.3, R * 0.3);
    // With the odd-even rule the inner circle, which lies within the outline, counts as outside
    // and stays open. The background then shows through the hub.
    path.setFillRule(Qt::OddEvenFill);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(path);
}

void playSectionGlyph(const G& g, const QString&)
{
    g.stroke(0.9);
    g.poly({{0.22, 0.14}, {0.08, 0.14}, {0.08, 0.86}, {0.22, 0.86}}, false);
    g.poly({{0.78, 0.14}, {0.92, 0.14}, {0.92, 0.86}, {0.78, 0.86}}, false);
    g.fill();
    g.poly({{0.38, 0.3}, {0.38, 0.7}, {0.68, 0.5}});
}

using GlyphFn = void (*)(const G& g, const QString& name);
// One row of the lookup table. The names are string literals, so the pointers stay valid for the
// whole run.
struct GlyphEntry {
    const char* name;
    GlyphFn draw;
};
// Each name and the function that draws it; variants of one family share a function.
const GlyphEntry kGlyphs[] = {
    {"close", closeGlyph},
    {"min", minimiseGlyph},
    {"max", plusGlyph},
    {"plus", plusGlyph},
    {"restore", restoreGlyph},
    {"menu", menuGlyph},
    {"addfile", addFileGlyph},
    {"disc", discGlyph},
    {"down", downGlyph},
    {"up", upGlyph},
    {"history", historyGlyph},
    {"folder", folderGlyph},
    {"search", searchGlyph},
    {"reveal", revealGlyph},
    {"trash", trashGlyph},
    {"play", playGlyph},
    {"pause", pauseGlyph},
    {"stop", stopGlyph},
    {"prevframe", frameStepGlyph},
    {"nextframe", frameStepGlyph},
    {"prevfile", fileStepGlyph},
    {"nextfile", fileStepGlyph},
    {"camera", cameraGlyph},
    {"speaker", speakerGlyph},
    {"mute", speakerGlyph},
    {"fullscreen", fullscreenGlyph},
    {"unfullscreen", unfullscreenGlyph},
    {"keepratio", keepRatioGlyph},
    {"fitsize", fitSizeGlyph},
    {"tracks", tracksGlyph},
    {"note", noteGlyph},
    {"clapper", clapperGlyph},
    {"filmdrop", filmGlyph},
    {"videothumb", filmGlyph},
    {"emptyhistory", emptyHistoryGlyph},
    {"logo", logoGlyph},
    {"warning", warningGlyph},
    {"success", statusGlyph},
    {"error", statusGlyph},
    {"help", statusGlyph},
    {"badge", badgeGlyph},
    {"check", checkGlyph},
    {"handle", knobGlyph},
    {"knob", knobGlyph},
    {"bracket_start", bracketGlyph},
    {"bracket_end", bracketGlyph},
    {"needle", needleGlyph},
    {"font", fontGlyph},
    {"ellipsis", ellipsisGlyph},
    {"rotate_left", rotateLeftGlyph},
    {"reset", rotateLeftGlyph},
    {"rotate_right", rotateRightGlyph},
    {"flip_h", flipHGlyph},
    {"flip_v", flipVGlyph},
    {"subtitle", subtitleGlyph},
    {"clock", clockGlyph},
    {"screen", screenGlyph},
    {"file", fileGlyph},
    {"pencil", pencilGlyph},
    {"scissors", scissorsGlyph},
    {"wand", wandGlyph},
    {"gear", gearGlyph},
    {"playsection", playSectionGlyph},
};

} // namespace

namespace SkinPainter
{

// Looks the name up by an exact, case-sensitive match and draws it into box. An unknown name draws
// nothing and returns false, so a new glyph needs a row in the table as well as its function.
bool drawGlyph(QPainter& p, const QString& name, const QRectF& box, const QColor& c)
{
    const GlyphEntry* const last = std::end(kGlyphs);
    const GlyphEntry* const e = std::find_if(std::begin(kGlyphs), last, [&](const GlyphEntry& k) {
        return name == QLatin1String(k.name);
    });
    if (e == last)
        return false;
    // Glyph functions leave pens, brushes and sometimes fills behind. Saving here and restoring
    // afterwards keeps all that from the caller's next shape.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    // The name goes along because functions that serve several rows choose their variant by it.
    e->draw(G{p, box, c, penFor(box)}, name);
    p.restore();
    return true;
}

} // namespace SkinPainter

namespace
{

// ---------------------------------------------------------------- frames

void softShadow(QPainter& p, const QRectF& panel, int margin, double radius, int strength)
{
    p.setPen(Qt::NoPen);
    // Draws from the widest ring inwards, and the translucent layers add up towards the panel.
    // With margin 6 and strength 70 the outermost alpha is 70/36, cut to 1, and the innermost is
    // 70. A margin of zero skips the loop, and with it the division.
    for (int i = margin; i >= 1; --i) {
        const double k = double(margin - i + 1) / margin;
        p.setBrush(QColor(0, 0, 0, int(strength * k * k)));
        // The ring is moved down by one unit, so the shadow is heavier below the panel than above
        // it.
        p.drawRoundedRect(panel.adjusted(-i, -i + 1, i, i + 1), radius + i, radius + i);
    }
}

void drawWindow(QPainter& p, const SkinEntry& e)
{
    // An unknown or absent face matches no branch and leaves the image fully transparent.
    const QString face = e.option("face");
    const double W = e.size.width(), H = e.size.height();
    if (face == "main" || face == "dialog") {
        // The margin around the panel is the room the shadow fades out in, so the panel and all
        // bands start at m and not at zero.
        const int m = face == "main" ? 6 : 8;
        const QRectF panel(m, m, W - 2 * m, H - 2 * m);
        softShadow(p, panel, m, 6, 70);
        QPainterPath shape;
        shape.addRoundedRect(panel, 6, 6);
        p.save();
        // The bands are plain rectangles; the clip cuts them to the rounded corners. It is dropped
        // by restore before the border is drawn, as the clip would otherwise trim the border too.
        p.setClipPath(shape);
        p.fillRect(panel, kPanel);
        if (face == "main") {
            // title band, toolbar band, list area and bottom band
            p.fillRect(QRectF(m, m, panel.width(), 30 - m), QColor(36, 28, 54));
            p.fillRect(QRectF(m, 30, panel.width(), 50), kMenuArea);
            // The list area takes what the fixed bands leave. With H = 400 it runs from 80 to 332,
            // and the bottom band from there to the panel's edge at 394.
            p.fillRect(QRectF(m, 80, panel.width(), H - 68 - 80), kListBg);
            p.fillRect(QRectF(m, H - 68, panel.width(), 68 - m), kMenuArea);
            p.setPen(QPen(kSeparator, 0.5));
            p.drawLine(QPointF(m, 30.25), QPointF(W - m, 30.25));
            p.setPen(QPen(kFrame, 1));
            // Centring a one-unit line on a half makes it cover whole units, here 80 to 81, so it
            // stays crisp instead of smearing over two rows.
            p.drawLine(QPointF(m, 80.5), QPointF(W - m, 80.5));
            p.drawLine(QPointF(m, H - 68.5), QPointF(W - m, H - 68.5));
        } else {
            p.setPen(QPen(QColor(255, 255, 255, 16), 1));
            p.drawLine(QPointF(m + 4, m + 1.5), QPointF(W - m - 4, m + 1.5));
        }
        p.restore();
        p.setPen(QPen(kFrame, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(panel.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    } else if (face == "player" || face == "edit") {
        // Opaque: the window under it is not translucent.
        const double titleBand = 22;
        // The whole area is filled with the frame colour first and the inner areas are laid over
        // it. What they leave uncovered at the edges becomes the border, so this fill must stay
        // first.
        p.fillRect(QRectF(0, 0, W, H), kFrame);
        p.fillRect(QRectF(1, 1, W - 2, titleBand - 1), kMenuArea);
        if (face == "player") {
            p.fillRect(QRectF(2, titleBand, W - 4, H - titleBand - 2), Qt::black);
        } else {
            // The half-unit offsets let thin strips of the frame colour show as dividers. With H =
            // 300 the panel covers 22.5 to 250 and the footer begins at 250.5; each gap is one
            // pixel once doubled.
            p.fillRect(QRectF(1, titleBand + 0.5, W - 2, H - titleBand - 50 - 0.5), kPanel);
            p.fillRect(QRectF(1, H - 50 + 0.5, W - 2, 49), kMenuArea);
            p.setPen(QPen(kSeparator, 0.5));
            p.drawLine(QPointF(1, H - 50.25), QPointF(W - 1, H - 50.25));
        }
        p.setPen(QPen(QColor(255, 255, 255, 14), 0.5));
        p.drawLine(QPointF(1, 1.25), QPointF(W - 1, 1.25));
    } else if (face == "panel") {
        p.setPen(QPen(kSeparator, 1));
        p.setBrush(kPrefPage);
        p.drawRoundedRect(QRectF(0.5, 0.5, W - 1, H - 1), 4, 4);
    } else if (face == "playbar") {
        p.setPen(QPen(QColor(255, 255, 255, 28), 0.5));
        p.setBrush(QColor(20, 14, 34, 170));
        // The fill is translucent, so whatever lies behind the bar shows through. Insetting by
        // 0.25 puts the 0.5 pen exactly on the outermost pixels.
        p.drawRoundedRect(QRectF(0.25, 0.25, W - 0.5, H - 0.5), 8, 8);
    }
}

// An invalid colour, such as QColor(), means no fill or no border. The rectangle is inset by half
// the border width, so the border lies inside r and doesn't spill into the neighbouring frame.
void roundRect(QPainter& p, const QRectF& r, double radius, const QColor& fill,
               const QColor& border, double bw = 1.0)
{
    p.setPen(border.isValid() ? QPen(border, bw) : QPen(Qt::NoPen));
    p.setBrush(fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush));
    p.drawRoundedRect(r.adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2), radius, radius);
}

// Draws the background of one sprite frame; returns the glyph colour to use on it.
QColor drawFace(QPainter& p, const QString& face, const QRectF& r, int s, const QString& tint)
{
    const bool dis = s == Disabled;
    // The faces for round buttons and badges replace this colour further down; the others return
    // it as it is. An unknown face paints nothing and still gives a usable glyph colour.
    QColor glyph = glyphColour(tint, s);
    if (face == "button" || face == "button2" || face == "accent" || face == "danger") {
        const QColor base = face == "button"    ? QColor(68, 56, 98)
                            : face == "button2" ? kHandle
                            : face == "accent"  ? kAccent
                                                : QColor(150, 62, 78);
        const QColor border = face == "accent"   ? QColor(196, 92, 40)
                              : face == "danger" ? QColor(92, 32, 48)
                                                 : kFrame;
        const QColor fill = dis ? QColor(52, 45, 70) : stateFill(base, s);
        roundRect(p, r, 3, fill, dis ? kDisabledText : border);
        // The light line under the top edge gives the button its raised look, so it is left out
        // when pressed or disabled.
        if (!dis && s != Pressed) {
            p.setPen(QPen(QColor(255, 255, 255, face == "accent" ? 60 : 24), 0.5));
            p.drawLine(QPointF(r.left() + 3, r.top() + 1.25),
                       QPointF(r.right() - 3, r.top() + 1.25));
        }
    } else if (face == "field") {
        const QColor border = s == Hover     ? QColor(110, 94, 156)
                              : s == Pressed ? kAccent
                              : dis          ? kDisabledText
                                             : kHandle;
        roundRect(p, r, 2.5,
                  dis ? QColor(38, 33, 50) : (s == Hover ? kListBg.lighter(115) : kListBg), border);
    } else if (face == "tab") {
        const QColor fill = dis            ? QColor(36, 31, 48)
                            : s == Pressed ? QColor(58, 46, 88)
                                           : stateFill(kPrefPage, s);
        QPainterPath path;
        path.addRoundedRect(r.adjusted(0.5, 0.5, -0.5, 0), 3, 3);
        p.setPen(QPen(dis ? kDisabledText : kFrame, 1));
        p.setBrush(fill);
        p.drawPath(path);
        if (s == Pressed) {
            p.setPen(Qt::NoPen);
            p.setBrush(kAccent);
            // The accent mark is inset by 8 units on each side, so a tab has to be wider than 16
            // for it to appear properly.
            p.drawRoundedRect(QRectF(r.left() + 8, r.bottom() - 5, r.width() - 16, 2), 1, 1);
        }
    } else if (face == "tile") {
        const QColor fill = dis            ? QColor(38, 33, 50)
                            : s == Pressed ? QColor(60, 47, 92)
                                           : stateFill(kPanel, s).lighter(s == Hover ? 104 : 100);
        const QColor border = dis            ? kDisabledText
                              : s == Pressed ? kAccent
                              : s == Hover   ? QColor(110, 94, 156)
                                             : QColor(60, 50, 86);
        roundRect(p, r, 4, fill, border, s == Pressed ? 1.5 : 1.0);
    } else if (face == "row") {
        const QColor fill = s == Pressed ? kSelectedRow
                            : s == Hover ? kPanel.lighter(112)
                            : dis        ? QColor(38, 32, 54)
                                         : kPanel;
        p.fillRect(r, fill);
        // A half-unit line at the foot of each row, one pixel in the file, divides rows that are
        // stacked without gaps.
        p.fillRect(QRectF(r.left(), r.bottom() - 0.5, r.width(), 0.5), kFrame);
    } else if (face == "cover") {
        const QColor border = s == Pressed ? kAccent
                              : s == Hover ? kText
                              : dis        ? kDisabledText
                                           : kHandle;
        // No fill, so the middle stays transparent and just the ring changes with the state.
        roundRect(p, r, 3, QColor(), border, s == Pressed ? 2.0 : 1.0);
    } else if (face == "well") {
        p.setBrush(dis ? QColor(38, 33, 50) : stateFill(kListBg, s));
        QPen pen(s == Pressed ? kAccent : s == Hover ? kText : kDisabledText, 1.0, Qt::DashLine);
        p.setPen(pen);
        p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    } else if (face == "badge" || face == "round") {
        // For the round face a "red" tint picks the background and not the glyph colour; the glyph
        // colour is set separately below.
        const bool red = face == "badge" || tint == "red";
        const QColor base = red ? kRed : QColor(88, 74, 126);
        p.setPen(dis ? QPen(kDisabledText, 0.5) : QPen(base.darker(140), 0.5));
        p.setBrush(dis ? QColor(56, 50, 74) : stateFill(base, s));
        p.drawEllipse(r.adjusted(0.5, 0.5, -0.5, -0.5));
        glyph = dis ? kDisabledText : s == Pressed ? QColor(255, 230, 220) : QColor(255, 255, 255);
    } else if (face == "roundplay") {
        p.setPen(QPen(s == Pressed ? kAccent
                      : dis        ? kDisabledText
                                   : QColor(255, 255, 255, s == Hover ? 230 : 150),
                      1));
        p.setBrush(QColor(0, 0, 0, s == Hover ? 150 : 110));
        p.drawEllipse(r.adjusted(1, 1, -1, -1));
        glyph = s == Pressed ? kAccent : dis ? kDisabledText : QColor(255, 255, 255);
    } else if (face == "segleft" || face == "segright") {
        const bool left = face == "segleft";
        QPainterPath path;
        const QRectF rr = r.adjusted(0.5, 0.5, -0.5, -0.5);
        const double rad = 4;
        path.addRoundedRect(rr, rad, rad);
        QPainterPath square;
        // The rectangle covers the half of the shape that faces the other segment and squares its
        // corners there. Uniting the two paths gives one outline, with no seam down the middle.
        square.addRect(left ? rr.adjusted(rr.width() / 2, 0, 0, 0)
                            : rr.adjusted(0, 0, -rr.width() / 2, 0));
        path = path.united(square);
        const QColor fill = dis            ? QColor(38, 33, 50)
                            : s == Pressed ? kText
                            : s == Hover   ? kPanel.lighter(112)
                                           : kGroove;
        p.setPen(QPen(dis ? kDisabledText : s == Pressed ? kText : kHandle, 1));
        p.setBrush(fill);
        p.drawPath(path);
    } else if (face == "flat") {
        // Normal and Disabled paint no background, so the face appears only under the pointer.
        if (s == Hover)
            roundRect(p, r.adjusted(1, 1, -1, -1), 4, QColor(255, 255, 255, 22),
                      QColor(255, 255, 255, 30), 0.5);
        else if (s == Pressed)
            roundRect(p, r.adjusted(1, 1, -1, -1), 4, QColor(0, 0, 0, 60), QColor(255, 132, 65, 90),
                      0.5);
    }
    return glyph;
}

void drawSprite(QPainter& p, const SkinEntry& e)
{
    const QString face = e.option("face", "none");
    const double w = e.size.width(), h = e.size.height();
    QRectF box = e.glyphBox();
    // These faces ignore the box from the manifest and use fixed shares. For the round ones 0.27 +
    // 0.46 + 0.27 = 1 centres the glyph; for "roundplay" its middle is at 0.3 + 0.22 = 0.52,
    // slightly to the right.
    if (face == "round" || face == "badge")
        box = QRectF(w * 0.27, h * 0.27, w * 0.46, h * 0.46);
    else if (face == "roundplay")
        box = QRectF(w * 0.3, h * 0.28, w * 0.44, h * 0.44);
    else if (face == "well")
        box = QRectF(w * 0.34, h * 0.34, w * 0.32, h * 0.32);
    for (int row = 0; row < e.rows(); ++row) {
        // Two-row sprites: the top row sits on a selected list row, so its glyph is lighter.
        const QString tint =
            (e.rows() == 2 && row == 0) ? QStringLiteral("white") : e.option("tint");
        // One column for each value of State, matching the four columns the image size is computed
        // with.
        for (int s = 0; s < 4; ++s) {
            p.save();
            // Moves the origin to the cell, so everything below draws as if the frame stood alone.
            // The restore at the end of the pass keeps these offsets from adding up.
            p.translate(s * w, row * h);
            const QRectF r(0, 0, w, h);
            const QColor gc = drawFace(p, face, r, s, tint);
            if (!e.glyph.isEmpty()) {
                QColor c = gc;
                // Handles without a background use near-white shades in place of the text colours.
                // The disabled one must stay exactly kDisabledText, since knobGlyph compares
                // against it.
                if (face == "none" && (e.glyph == "handle" || e.glyph == "knob"))
                    c = s == Disabled  ? kDisabledText
                        : s == Pressed ? QColor(255, 200, 170)
                        : s == Hover   ? QColor(255, 255, 255)
                                       : QColor(226, 224, 236);
                // Brackets take accent shades on any face. The needle is changed in its normal
                // state alone and keeps the face's colour in the others.
                if (e.glyph == "bracket_start" || e.glyph == "bracket_end")
                    c = s == Disabled  ? kDisabledText
                        : s == Pressed ? kAccent.darker(125)
                        : s == Hover   ? QColor(255, 170, 120)
                                       : kAccent;
                else if (e.glyph == "needle" && s == Normal)
                    c = QColor(226, 224, 236);
                SkinPainter::drawGlyph(p, e.glyph, box, c);
            }
            p.restore();
        }
    }
}

void drawIconGrid(QPainter& p, const SkinEntry& e)
{
    // The glyph field is a comma-separated list, one name per column. Names after the fourth are
    // ignored, missing ones leave empty cells, and "-" skips a column on purpose.
    const QStringList glyphs = e.glyph.split(',');
    const double w = e.size.width(), h = e.size.height();
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 4 && col < glyphs.size(); ++col) {
            if (glyphs[col] == "-")
                continue;
            // Both rows show the same glyphs, bright in the top row and dimmed in the bottom one.
            const QColor c = row == 0 ? QColor(236, 234, 246) : QColor(150, 146, 172);
            SkinPainter::drawGlyph(
                p, glyphs[col], QRectF(col * w + w * 0.14, row * h + h * 0.14, w * 0.72, h * 0.72),
                c);
        }
    }
}

void drawIcon4(QPainter& p, const SkinEntry& e)
{
    const double w = e.size.width(), h = e.size.height();
    for (int s = 0; s < 4; ++s)
        SkinPainter::drawGlyph(p, e.glyph, QRectF(s * w + 0.5, 0.5, w - 1, h - 1),
                               glyphColour(QString(), s));
}

void drawCheck(QPainter& p, const SkinEntry& e)
{
    const QRectF r(0, 0, e.size.width(), e.size.height());
    const QColor ring(160, 156, 182);
    // The glyph field names a control and its state here, not an entry of the glyph table.
    // Anything starting with "radio" is round and on only as "radio_on"; any other text is a box,
    // on only as "box_on".
    if (e.glyph.startsWith("radio")) {
        const bool on = e.glyph == "radio_on";
        p.setPen(QPen(on ? kAccent : ring, 1));
        p.setBrush(kListBg);
        p.drawEllipse(r.adjusted(0.75, 0.75, -0.75, -0.75));
        if (on) {
            p.setPen(Qt::NoPen);
            p.setBrush(kAccent);
            // The last two arguments are radii, so the dot is 0.44 of the control wide: about 7
            // units in a 16-unit button.
            p.drawEllipse(r.center(), r.width() * 0.22, r.height() * 0.22);
        }
    } else {
        const bool on = e.glyph == "box_on";
        roundRect(p, r.adjusted(0.25, 0.25, -0.25, -0.25), 2.5, on ? kAccent : kListBg,
                  on ? kAccent.darker(130) : ring);
        if (on)
            SkinPainter::drawGlyph(
                p, "check",
                r.adjusted(r.width() * 0.2, r.height() * 0.2, -r.width() * 0.2, -r.height() * 0.2),
                QColor(255, 255, 255));
    }
}

void drawBar(QPainter& p, const SkinEntry& e)
{
    const QRectF r(0, 0, e.size.width(), e.size.height());
    // The end caps are copied, so the rounding must stay inside them.
    const double radius = qMin(r.height() / 2, double(e.corner.width()));
    // "fill" paints the coloured part of the bar; any other glyph value gives the empty groove.
    // For both, a height of 8 gives a radius of 4 with a cap of 10 and of 3 with a cap of 3.
    if (e.glyph == "fill") {
        QLinearGradient lg(r.topLeft(), r.bottomLeft());
        lg.setColorAt(0, QColor(255, 168, 112));
        lg.setColorAt(0.5, kAccent);
        lg.setColorAt(1, QColor(232, 110, 48));
        p.setPen(Qt::NoPen);
        p.setBrush(lg);
        p.drawRoundedRect(r, radius, radius);
    } else {
        p.setPen(QPen(kFrame, 0.5));
        p.setBrush(kGroove);
        p.drawRoundedRect(r.adjusted(0.25, 0.25, -0.25, -0.25), radius, radius);
        p.setPen(QPen(QColor(0, 0, 0, 70), 0.5));
        // The inner shade runs between the rounded ends and stops where the curves begin, so it
        // doesn't stick out past them.
        p.drawLine(QPointF(r.left() + radius, r.top() + 0.75),
                   QPointF(r.right() - radius, r.top() + 0.75));
    }
}

void drawFace9(QPainter& p, const SkinEntry& e)
{
    const QRectF r(0, 0, e.size.width(), e.size.height());
    // Only the entry's size is used; colours and rounding are fixed, so options or a glyph in the
    // manifest have no effect on this kind.
    roundRect(p, r, 2.5, kListBg, kHandle);
    p.setPen(QPen(QColor(0, 0, 0, 90), 0.5));
    p.drawLine(QPointF(r.left() + 2, r.top() + 1.25), QPointF(r.right() - 2, r.top() + 1.25));
}

// Pixel-ratio-1 images, painted in pixels.
void drawRatio1(QPainter& p, const SkinEntry& e)
{
    const int W = e.size.width(), H = e.size.height();
    // Turned off so that the whole-pixel rectangles below stay sharp; the painter isn't scaled for
    // this kind.
    p.setRenderHint(QPainter::Antialiasing, false);
    if (e.glyph == "header" || e.glyph == "header_pressed") {
        const bool pressed = e.glyph == "header_pressed";
        QLinearGradient lg(0, 0, 0, H);
        lg.setColorAt(0, pressed ? QColor(80, 60, 130) : QColor(44, 36, 64));
        lg.setColorAt(1, pressed ? QColor(66, 49, 108) : QColor(35, 28, 52));
        p.fillRect(QRect(0, 0, W, H), lg);
        p.fillRect(QRect(0, 0, W, 1), pressed ? QColor(98, 78, 150) : QColor(54, 45, 76));
        p.fillRect(QRect(0, H - 1, W, 1), kFrame);
    } else if (e.glyph == "separator") {
        for (int y = 0; y < H; ++y) {
            // Fades both ends over four pixels. The top row gets 1/4, an alpha of 63, the second
            // 127, and from the fourth row on it is opaque; H - y mirrors this at the bottom.
            const double edge = qMin(y + 1, H - y) / 4.0;
            QColor c = kHandle;
            c.setAlpha(int(255 * qMin(1.0, edge)));
            p.fillRect(QRect(0, y, W, 1), c);
        }
    } else if (e.glyph == "handles") {
        // Handle squares and the centre mark sit where the dashed frame copies them from.
        const int xs[3] = {0, (W - 6) / 2, W - 6};
        // Start, middle and end positions for 6-pixel squares: a height of 50 gives 0, 22 and 44.
        // Skipping the middle pair leaves eight squares and frees the centre for the mark.
        const int ys[3] = {0, (H - 6) / 2, H - 6};
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                if (i == 1 && j == 1)
                    continue;
                p.fillRect(QRect(xs[i], ys[j], 6, 6), kFrame);
                p.fillRect(QRect(xs[i] + 1, ys[j] + 1, 4, 4), Qt::white);
            }
        }
        const QRect mark((W - 16) / 2, (H - 16) / 2, 16, 16);
        p.setRenderHint(QPainter::Antialiasing, true);
        // A wide translucent dark cross goes down first and a thin white one over it, so the mark
        // can be seen on light and dark pictures alike.
        p.setPen(QPen(QColor(0, 0, 0, 140), 3));
        p.drawLine(QPointF(mark.center().x() + 0.5, mark.top() + 2),
                   QPointF(mark.center().x() + 0.5, mark.bottom() - 1));
        p.drawLine(QPointF(mark.left() + 2, mark.center().y() + 0.5),
                   QPointF(mark.right() - 1, mark.center().y() + 0.5));
        p.setPen(QPen(Qt::white, 1));
        p.drawLine(QPointF(mark.center().x() + 0.5, mark.top() + 2),
                   QPointF(mark.center().x() + 0.5, mark.bottom() - 1));
        p.drawLine(QPointF(mark.left() + 2, mark.center().y() + 0.5),
                   QPointF(mark.right() - 1, mark.center().y() + 0.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(mark).adjusted(4.5, 4.5, -3.5, -3.5));
    }
}

// Format badges: a sheet with a coloured label band; devices: a pictogram tile.
void drawFormatIcon(QPainter& p, const SkinEntry& e)
{
    // The glyph field reads "kind:name". The kind chooses between a device tile and a format
    // sheet, and the name chooses the pictogram or label.
    const QString kind = e.glyph.section(':', 0, 0);
    const QString name = e.glyph.section(':', 1);
    const double W = e.size.width(), H = e.size.height();
    if (kind == "device") {
        const QRectF tile(5, 5, W - 10, H - 10);
        QLinearGradient lg(tile.topLeft(), tile.bottomLeft());
        lg.setColorAt(0, QColor(92, 76, 144));
        lg.setColorAt(1, QColor(56, 45, 88));
        p.setPen(QPen(QColor(118, 102, 170), 1));
        p.setBrush(lg);
        p.drawRoundedRect(tile.adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        const QColor light(236, 234, 246);
        // The pictograms share this inner box, 12 units inside the tile: an 80-unit image has a
        // tile of 70 and leaves 46 for them. An unknown device name keeps the bare tile.
        G g{p, tile.adjusted(12, 12, -12, -12), light, 2.4};
        if (name == "phone" || name == "tablet" || name == "player") {
            // Side margin of the body as a share of the box: 0.3 makes a phone 0.4 wide, 0.26 a
            // player 0.48 and 0.14 a tablet 0.72.
            const double sx = name == "phone" ? 0.3 : name == "player" ? 0.26 : 0.14;
            g.stroke();
            p.setBrush(QColor(40, 32, 64));
            p.drawRoundedRect(g.rc(sx, 0.04, 1 - sx, 0.96), 4, 4);
            p.setBrush(kAccent.darker(110));
            p.setPen(Qt::NoPen);
            if (name == "player") {
                p.drawRect(g.rc(sx + 0.08, 0.12, 1 - sx - 0.08, 0.44));
                g.stroke();
                p.setBrush(Qt::NoBrush);
                g.circle(0.5, 0.7, 0.14);
            } else {
                p.drawRect(g.rc(sx + 0.06, 0.14, 1 - sx - 0.06, 0.8));
                g.fill();
                g.circle(0.5, 0.88, 0.03);
            }
        } else if (name == "tv") {
            g.stroke();
            p.setBrush(kAccent.darker(110));
            p.drawRoundedRect(g.rc(0.02, 0.12, 0.98, 0.74), 3, 3);
            g.line(0.5, 0.74, 0.5, 0.88);
            g.line(0.28, 0.9, 0.72, 0.9);
        } else if (name == "console") {
            g.stroke();
            QPainterPath pad;
            pad.addRoundedRect(g.rc(0.02, 0.26, 0.98, 0.78), 12, 12);
            p.setBrush(QColor(40, 32, 64));
            p.drawPath(pad);
            g.line(0.2, 0.52, 0.36, 0.52);
            g.line(0.28, 0.44, 0.28, 0.6);
            p.setPen(Qt::NoPen);
            p.setBrush(kAccent);
            g.circle(0.7, 0.46, 0.05);
            g.circle(0.8, 0.56, 0.05);
        } else if (name == "dvd") {
            QRadialGradient rg(g.r.center(), g.r.width() / 2);
            rg.setColorAt(0, QColor(200, 196, 220));
            rg.setColorAt(0.7, QColor(150, 140, 190));
            rg.setColorAt(1, QColor(230, 160, 120));
            p.setPen(QPen(light, 1.5));
            p.setBrush(rg);
            g.circle(0.5, 0.5, 0.46);
            // The hole is painted in the tile's lower gradient colour, so it looks cut through the
            // disc. Both have to change together.
            p.setBrush(QColor(56, 45, 88));
            g.circle(0.5, 0.5, 0.1);
        } else if (name == "web") {
            g.stroke();
            g.circle(0.5, 0.5, 0.44);
            p.drawEllipse(g.rc(0.3, 0.06, 0.7, 0.94));
            g.line(0.06, 0.5, 0.94, 0.5);
            g.line(0.5, 0.06, 0.5, 0.94);
            // The two arcs are parts of ellipses that reach beyond the globe's box. The upper one
            // bottoms out at 0.34 and the lower one peaks at 0.66, which gives a matching pair of
            // latitude lines.
            p.drawArc(g.rc(0.14, -0.2, 0.86, 0.34), 200 * 16, 140 * 16);
            p.drawArc(g.rc(0.14, 0.66, 0.86, 1.2), 20 * 16, 140 * 16);
        }
        return;
    }
    // A sheet with a folded corner.
    const QRectF sheet(12, 4, W - 24, H - 8);
    const double fold = 14;
    QPolygonF outline;
    // The outline leaves out the top right corner by fold units; the small triangle drawn after it
    // lies along that cut as the turned-down flap.
    outline << sheet.topLeft() << QPointF(sheet.right() - fold, sheet.top())
            << QPointF(sheet.right(), sheet.top() + fold) << sheet.bottomRight()
            << sheet.bottomLeft();
    QLinearGradient lg(sheet.topLeft(), sheet.bottomLeft());
    lg.setColorAt(0, QColor(78, 66, 118));
    lg.setColorAt(1, QColor(56, 46, 88));
    p.setPen(QPen(QColor(120, 106, 168), 1, Qt::SolidLine, Qt::SquareCap, Qt::RoundJoin));
    p.setBrush(lg);
    p.drawPolygon(outline);
    p.setBrush(QColor(120, 106, 168));
    p.drawPolygon(QPolygonF() << QPointF(sheet.right() - fold, sheet.top())
                              << QPointF(sheet.right() - fold, sheet.top() + fold)
                              << QPointF(sheet.right(), sheet.top() + fold));
    // The order matters: audio is tested first, so an audio entry keeps its teal band whatever its
    // name is.
    const QColor band = kind == "audio"                    ? QColor(38, 166, 154)
                        : name == "original"               ? QColor(120, 110, 156)
                        : (name == "hd" || name == "hevc") ? QColor(222, 84, 112)
                                                           : kAccent;
    // The band starts at 4 while the sheet starts at 12, so it sticks out by 8 units on each side
    // like a wrapped label.
    const QRectF bandRect(4, H * 0.56, W - 8, H * 0.24);
    p.setPen(Qt::NoPen);
    p.setBrush(band);
    p.drawRoundedRect(bandRect, 4, 4);
    // The room for the glyph begins 8 units below the sheet's top and ends 4 above the band, hence
    // the 12. An 80x80 icon gives 36 by 44.8 - 4 - 12 = 28.8, so the square below is 28.8.
    const QRectF top(sheet.left() + 10, sheet.top() + 8, sheet.width() - 20,
                     bandRect.top() - sheet.top() - 12);
    const double s = qMin(top.width(), top.height());
    const QRectF gbox(top.center().x() - s / 2, top.center().y() - s / 2, s, s);
    const QColor light(232, 230, 244);
    if (kind == "audio")
        SkinPainter::drawGlyph(p, "note", gbox, light);
    else if (name == "original")
        SkinPainter::drawGlyph(p, "restore", gbox, light);
    else
        SkinPainter::drawGlyph(p, "play", gbox.adjusted(2, 2, -2, -2), light);
    G label{p, bandRect.adjusted(4, 3, -4, -3), QColor(255, 255, 255), 1};
    const QString text = name == "original" ? QStringLiteral("SOURCE") : name.toUpper();
    // A long name is limited by the band's width and comes out smaller than a short one. The name
    // must not be empty, as textGlyph measures its outline.
    textGlyph(label, text, 0.8);
}

} // namespace

namespace SkinPainter
{

QImage render(const SkinEntry& e)
{
    QImage img(e.pixelSize(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents, and many painters leave areas untouched, so the image
    // must be cleared first.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    if (e.kind != SkinEntry::Ratio1)
        p.scale(2, 2);
    switch (e.kind) {
    case SkinEntry::Sprite4:
    case SkinEntry::Sprite4x2:
        drawSprite(p, e);
        break;
    case SkinEntry::IconGrid4x2:
        drawIconGrid(p, e);
        break;
    case SkinEntry::Icon4:
        drawIcon4(p, e);
        break;
    case SkinEntry::NinePatch:
        drawWindow(p, e);
        break;
    case SkinEntry::Face9:
        drawFace9(p, e);
        break;
    case SkinEntry::Check:
        drawCheck(p, e);
        break;
    case SkinEntry::Bar3:
        drawBar(p, e);
        break;
    case SkinEntry::Ratio1:
        drawRatio1(p, e);
        break;
    case SkinEntry::Picture:
        // A colon marks a "kind:name" icon; any other picture is a single glyph from the table.
        if (e.glyph.contains(':')) {
            drawFormatIcon(p, e);
        } else {
            QRectF box(0, 0, e.size.width(), e.size.height());
            // These three are drawn to the full, possibly oblong, size. Other glyphs get a centred
            // square so that they aren't stretched: a 60x40 picture uses 40x40 at (10, 0).
            if (e.glyph != "filmdrop" && e.glyph != "emptyhistory" && e.glyph != "videothumb") {
                const double s = qMin(box.width(), box.height());
                box = QRectF((box.width() - s) / 2, (box.height() - s) / 2, s, s);
                // These two get a margin of 15 % on each side and so fill 70 % of the square.
                if (e.glyph == "note" || e.glyph == "clapper")
                    box.adjust(s * 0.15, s * 0.15, -s * 0.15, -s * 0.15);
            }
            QColor c = kText;
            if (e.glyph == "filmdrop" || e.glyph == "emptyhistory" || e.glyph == "note" ||
                e.glyph == "clapper")
                c = kHandle; // muted illustrations
            SkinPainter::drawGlyph(p, e.glyph, box, c);
        }
        break;
    }
    // Painting has to be finished before the image is converted, so the painter is closed here and
    // not left to its destructor.
    p.end();
    // Painting was done with premultiplied alpha, which suits blending; the caller receives plain,
    // unmultiplied colour values.
    return img.convertToFormat(QImage::Format_ARGB32);
}

} // namespace SkinPainter
