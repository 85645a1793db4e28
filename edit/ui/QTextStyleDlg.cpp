/*
 * Shows a text style in a font dialog and writes edits straight back to the edit model. The edit
 * handlers share one path: style() fetches a fresh copy, the handler changes fields in it, and
 * storeStyle() puts the whole copy back, so no style is cached between edits. The first show with
 * a model set fills the controls through loadingSetting; later shows do not reload. Since storing
 * is immediate, OK and Cancel have nothing left to save or undo.
 */
#include "QTextStyleDlg.h"

#include <QColorDialog>
#include <QFontDialog>
#include <QSignalBlocker>

#include "EditDialogFrame.h"
#include "EditFormGeometry.h"
#include "QVEInitCtrlStyle.h"
#include "QVideoEditingSettings.h"

using EditFormGeometry::bottom;
using EditFormGeometry::right;

namespace
{

// The model packs a colour as 0xAARRGGBB: 0x80000000 gives black with alpha 128, 0xFFFFFFFF opaque
// white.
QColor unpack(unsigned argb)
{
    return QColor(int((argb >> 16) & 0xFF), int((argb >> 8) & 0xFF), int(argb & 0xFF),
                  int((argb >> 24) & 0xFF));
}

// Inverse of unpack. Alpha becomes unsigned before the shift, because 255 << 24 does not fit a
// 32-bit signed int.
unsigned pack(const QColor& c)
{
    return unsigned(c.alpha()) << 24 | unsigned(c.red()) << 16 | unsigned(c.green()) << 8 |
           unsigned(c.blue());
}

} // namespace

QTextStyleDlg::QTextStyleDlg(QWidget* parent, int okWidth, int gap)
    : QZQDialog(parent), m_okWidth(okWidth), m_gap(gap)
{
    setupUi(this);
    EditDialogFrame::apply(this, tr("Font"));
    initControls();
    resize(516, 348);
}

// The constructor already calls this. A second call would connect the signals again, and one click
// on a swatch would then open the colour chooser twice.
void QTextStyleDlg::initControls()
{
    EditDialogFrame::initWindowButtons(m_btnClose, m_btnMin, m_btnMax);
    QVEInitCtrlStyle::SetZQButton(m_btnOK, m_okWidth, 28);
    m_btnOK->setText(QStringLiteral("OK"));
    QVEInitCtrlStyle::SetZQButton(m_btnCancel, m_okWidth, 28);
    m_btnCancel->setText(QStringLiteral("Cancel"));
    QVEInitCtrlStyle::SetLabel2(m_lblFontColor, tr("Font Color:"), 12);
    QVEInitCtrlStyle::SetLabel2(m_lblShadow, tr("Shadow Color:"), 12);
    QVEInitCtrlStyle::SetLabel2(m_lblOutline, tr("Outline Color:"), 12);
    QVEInitCtrlStyle::SetLabel2(m_lblSpacingH, tr("Horizontal Spacing:"), 12);
    QVEInitCtrlStyle::SetLabel2(m_lblFontName, tr("Font Name:"), 12);
    QVEInitCtrlStyle::SetLabel2(m_lblShadowOff, tr("Shadow Offset:"), 12);
    QVEInitCtrlStyle::SetLabel2(m_lblOutlineSize, tr("Outline Size:"), 12);
    QVEInitCtrlStyle::SetLabel2(m_lblSpacingV, tr("Vertical Spacing:"), 12);
    QVEInitCtrlStyle::SetZQButton(m_btnFont, 78, 22);
    m_btnFont->setText(tr("Default"));
    for (QZQButtonExtend* swatch : {m_btnTextColor, m_btnShadowColor, m_btnOutlineColor}) {
        QVEInitCtrlStyle::SetZQButtonEx(swatch, 78, 22);
        swatch->setText(tr("Color"));
        connect(swatch, &QZQButtonExtend::clicked, this, &QTextStyleDlg::onColor);
    }
    QVEInitCtrlStyle::SetZQButton(m_btnReset, 78, 22);
    m_btnReset->setText(tr("Reset"));
    for (QZQDoubleSpinBox* box : {m_dspShadowOff, m_dspOutlineSize, m_dspSpacingH, m_dspSpacingV}) {
        QVEInitCtrlStyle::SetQZQDoubleSpinBox(box);
        connect(box, QOverload<double>::of(&QZQDoubleSpinBox::valueChanged), this,
                &QTextStyleDlg::valueChanged);
    }
    connect(m_btnClose, &QZQBaseButton::clicked, this, &QTextStyleDlg::close);
    connect(m_btnCancel, &QZQBaseButton::clicked, this, &QTextStyleDlg::close);
    connect(m_btnFont, &QZQBaseButton::clicked, this, &QTextStyleDlg::onFont);
    connect(m_btnReset, &QZQBaseButton::clicked, this, &QTextStyleDlg::onReset);
}

// Maps a spin box to its field in the caller's copy, so loading and editing share one table. The
// pointer is valid only as long as `s`; a null or unrelated box gives nullptr.
double* QTextStyleDlg::fieldOf(QZQDoubleSpinBox* box, TextStyle& s) const
{
    if (box == m_dspShadowOff)
        return &s.shadowOffset;
    if (box == m_dspOutlineSize)
        return &s.outlineSize;
    if (box == m_dspSpacingH)
        return &s.spacingH;
    if (box == m_dspSpacingV)
        return &s.spacingV;
    return nullptr;
}

void QTextStyleDlg::loadingSetting()
{
    TextStyle s = style();
    // Showing a value must not store its two-decimal rounding; only a value the box had to
    // clamp into its range is stored, so box and file agree.
    bool clamped = false;
    for (QZQDoubleSpinBox* box : {m_dspShadowOff, m_dspOutlineSize, m_dspSpacingH, m_dspSpacingV}) {
        double* field = fieldOf(box, s);
        {
            // Without the blocker setValue would reach valueChanged, which would store the rounded
            // number.
            const QSignalBlocker block(box);
            box->setValue(*field);
        }
        // The test looks at the stored number, not the box's. If the range were 0 to 10, a stored
        // 0.123 would be left alone, while 12 would become 10 and be written back.
        if (*field < box->minimum() || *field > box->maximum()) {
            *field = box->value();
            clamped = true;
        }
    }
    if (clamped)
        storeStyle(s);
    m_btnTextColor->setIconColor(unpack(s.textColor));
    m_btnOutlineColor->setIconColor(unpack(s.outlineColor));
    m_btnShadowColor->setIconColor(unpack(s.shadowColor));
    showFontName(s.font);
}

// An empty family stands for the default, drawn in Tahoma; any other name is previewed in its own
// font.
void QTextStyleDlg::showFontName(const std::string& family)
{
    const QString name = QString::fromStdString(family);
    if (name.isEmpty()) {
        m_btnFont->setText(tr("Default"));
        QVEInitCtrlStyle::SetFontFamily(m_btnFont, QStringLiteral("Tahoma"), 12);
    } else {
        m_btnFont->setText(name);
        QVEInitCtrlStyle::SetFontFamily(m_btnFont, name, 12);
    }
}

// sender() tells which box changed, so this works only when a box's signal runs it; otherwise no
// field is found and nothing is stored.
void QTextStyleDlg::valueChanged(double value)
{
    if (!m_editSettings)
        return;
    TextStyle s = style();
    double* field = fieldOf(qobject_cast<QZQDoubleSpinBox*>(sender()), s);
    // Every change is stored, however small, so the box and the stored value never differ.
    if (!field || *field == value)
        return;
    *field = value;
    storeStyle(s);
}

void QTextStyleDlg::onFont()
{
    if (!m_editSettings)
        return;
    TextStyle s = style();
    QFont start(QString::fromStdString(s.font));
    // Weights on Qt 5's scale, where 50 is normal and 75 bold.
    start.setWeight(s.bold ? 75 : 50);
    // Size 0 means none is stored: the font keeps its default size, as setPointSize needs a
    // positive number.
    if (s.size > 0)
        start.setPointSize(int(s.size));
    start.setItalic(s.italic != 0);
    start.setUnderline(s.underline != 0);
    start.setStrikeOut(s.strikeout != 0);
    bool ok = false;
    const QFont chosen =
        QFontDialog::getFont(&ok, start, this, QString(), QFontDialog::FontDialogOptions());
    if (!ok)
        return;
    s.font = chosen.family().toStdString();
    // The limit lies between the two weights used above: 75 comes back as bold, 50 does not. A
    // weight between them, such as 63, is stored as bold and opens as 75 next time.
    s.bold = chosen.weight() > 57 ? 1 : 0;
    // pointSize() is -1 for a font sized in pixels; it is stored as 0, which the next opening
    // reads as no size.
    s.size = unsigned(qMax(0, chosen.pointSize()));
    // Oblique counts as italic too.
    s.italic = chosen.style() != QFont::StyleNormal ? 1 : 0;
    s.underline = chosen.underline() ? 1 : 0;
    s.strikeout = chosen.strikeOut() ? 1 : 0;
    storeStyle(s);
    showFontName(s.font);
}

void QTextStyleDlg::onColor()
{
    if (!m_editSettings)
        return;
    TextStyle s = style();
    auto* swatch = qobject_cast<QZQButtonExtend*>(sender());
    // Points into the local copy `s`, so storing `s` carries the new colour along with the
    // unchanged fields.
    unsigned* field = nullptr;
    if (swatch == m_btnTextColor)
        field = &s.textColor;
    else if (swatch == m_btnShadowColor)
        field = &s.shadowColor;
    else if (swatch == m_btnOutlineColor)
        field = &s.outlineColor;
    else
        return;
    const QColor chosen =
        QColorDialog::getColor(unpack(*field), this, QString(),
                               QColorDialog::ShowAlphaChannel | QColorDialog::DontUseNativeDialog);
    // A cancelled chooser returns an invalid colour; model and swatch then stay as they were.
    if (!chosen.isValid())
        return;
    *field = pack(chosen);
    storeStyle(s);
    swatch->setIconColor(chosen);
}

// Size, bold, italic, underline and strikeout survive a reset, because the copy starts from the
// stored style and only the fields below are replaced.
void QTextStyleDlg::onReset()
{
    if (!m_editSettings)
        return;
    TextStyle s = style();
    s.shadowOffset = 0.5;
    s.outlineSize = 1.0;
    s.shadowColor = 0x80000000u;
    s.textColor = 0xFFFFFFFFu;
    s.outlineColor = 0xFF000000u;
    s.spacingH = 0.05;
    s.spacingV = 0.05;
    s.font.clear();
    storeStyle(s);
    loadingSetting();
}

void QTextStyleDlg::showEvent(QShowEvent* event)
{
    QZQDialog::showEvent(event);
    // The flag is set only once a model is present, so a show without one leaves the loading to a
    // later show.
    if (!m_loaded && m_editSettings) {
        m_loaded = true;
        loadingSetting();
    }
}

void QTextStyleDlg::resetControlLocation()
{
    const int W = width(), H = height();
    EditDialogFrame::placeWindowButtons(m_btnClose, m_btnMin, m_btnMax);
    // Centres the button in a 50-pixel band that starts 58 above the bottom edge: with a height of
    // 348 and a 28-pixel button, y is 290 + 11 = 301.
    m_btnCancel->move(W - m_btnCancel->width() - 28, H - 58 + (50 - m_btnCancel->height()) / 2);
    m_btnOK->move(m_btnCancel->x() - m_btnOK->width() - 20, m_btnCancel->y());
    m_lblFontColor->move(38, 57);
    m_lblShadow->move(38, bottom(m_lblFontColor) + 24);
    m_lblOutline->move(38, bottom(m_lblShadow) + 24);
    m_lblSpacingH->move(38, bottom(m_lblOutline) + 29);
    const int a = right(m_lblFontColor) + m_gap;
    m_btnTextColor->move(a, 57);
    m_btnShadowColor->move(a, bottom(m_btnTextColor) + 24);
    m_btnOutlineColor->move(a, bottom(m_btnShadowColor) + 24);
    m_dspSpacingH->move(a, bottom(m_btnOutlineColor) + 29);
    const int j = W - m_dspShadowOff->width() - 48;
    m_btnFont->move(j, m_btnTextColor->y());
    m_dspShadowOff->move(j, m_btnShadowColor->y());
    m_dspOutlineSize->move(j, m_btnOutlineColor->y());
    m_dspSpacingV->move(j, m_dspSpacingH->y());
    // The right-hand labels share one left edge, taken from the outline size label and its box, so
    // both must have their final widths and the box its place by now.
    const int r = m_dspOutlineSize->x() - m_lblOutlineSize->width() - m_gap;
    m_lblFontName->move(r, m_btnFont->y());
    m_lblShadowOff->move(r, m_dspShadowOff->y());
    m_lblOutlineSize->move(r, m_dspOutlineSize->y());
    m_lblSpacingV->move(r, m_dspSpacingH->y());
    m_btnReset->move(W - m_btnReset->width() - 48, bottom(m_dspSpacingV) + 24);
}
