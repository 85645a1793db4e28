/*
 * Turns clicks, list choices and typed pixel sizes into changes of the model's crop section, and
 * shows that section in the controls. Apart from reset, which stores defaults, a change starts
 * from a fresh copy of the section, so the fields it leaves alone survive. Typed sizes wait on
 * m_timer, then wideTimer or saveEditingSettings commits them through storeTypedSize as fractions
 * of the video's sides. The other way, loadingSetting and the player's signal go through
 * cropAreaChange, which turns fractions back into pixels.
 */
#include "QAdjustOperationForm.h"

#include <QPainter>
#include <QResizeEvent>
#include <QShowEvent>
#include <QTimer>

#include <algorithm>

#include "EditFormGeometry.h"
#include "PackedPair.h"
#include "QVEInitCtrlStyle.h"
#include "QVideoEditingSettings.h"
#include "ZQPlayerManager.h"

using EditFormGeometry::bottom;
using EditFormGeometry::right;

namespace
{

// Pixels of a fraction of a side, as the converter rounds them: an even number below n.
unsigned int croppedSide(unsigned int n, double f)
{
    // The fraction becomes 16.16 fixed point. Adding 65536 raises the floored product by one
    // before the low bit is dropped, so a product just short of an even number still reaches it: a
    // third of 1920 gives q = 21845 and 639.99, hence 640 and not 638.
    f = std::min(1.0, std::max(0.0, f));
    const unsigned long long q = (unsigned long long)(f * 65536 + 0.5);
    if (q == 65536)
        return n;
    const unsigned long long d = (q * n + 65536) >> 16;
    return d < n ? unsigned(d) & ~1u : n;
}

int boxValue(const QLineEdit* box)
{
    // Empty text, text that is no number and a number too large for an int all give 0, which the
    // callers then raise to the minimum side.
    bool ok = false;
    const int v = box->text().toInt(&ok, 10);
    return ok ? v : 0;
}

} // namespace

QAdjustOperationForm::QAdjustOperationForm(QWidget* parent) : QWidget(parent)
{
    setupUi(this);
    // The timer repeats by default; wideTimer stops it, so one pause in typing commits once.
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &QAdjustOperationForm::wideTimer);
    initControls();
}

void QAdjustOperationForm::initControls()
{
    QVEInitCtrlStyle::SetSkinButton(m_btnRotate_L_90, "/adjust/rotate_L_90.png",
                                    tr("Rotate Anticlockwise"));
    QVEInitCtrlStyle::SetSkinButton(m_btnRotate_R_90, "/adjust/rotate_R_90.png",
                                    tr("Rotate Clockwise"));
    QVEInitCtrlStyle::SetSkinButton(m_btnFlipH, "/adjust/flip_H.png", tr("Flip Horizontal"));
    QVEInitCtrlStyle::SetSkinButton(m_btnFlipV, "/adjust/flip_V.png", tr("Flip Vertical"));
    connect(m_btnRotate_L_90, &QZQBaseButton::clicked, this, &QAdjustOperationForm::onRotate_L_90);
    connect(m_btnRotate_R_90, &QZQBaseButton::clicked, this, &QAdjustOperationForm::onRotate_R_90);
    connect(m_btnFlipH, &QZQBaseButton::clicked, this, &QAdjustOperationForm::onFlipH);
    connect(m_btnFlipV, &QZQBaseButton::clicked, this, &QAdjustOperationForm::onFlipV);

    QVEInitCtrlStyle::SetLabel(m_lblRotion, tr("Rotation:"), 12);
    QVEInitCtrlStyle::SetLabel(m_lblCropAreaSize, tr("Crop Area Size:"), 12);
    QVEInitCtrlStyle::SetLabel(m_lblX, tr("x"), 12);
    m_lblX->setFixedSize(22, 22);
    QVEInitCtrlStyle::SetLabel(m_lblOriginalSize, tr("Original Resolution:"), 12);
    QVEInitCtrlStyle::SetLabel(m_lblAspectRatio, tr("Aspect Ratio:"), 12);
    QVEInitCtrlStyle::SetFont(m_lblOriginalSizeValue, 12);
    QVEInitCtrlStyle::SetPalette(m_lblOriginalSizeValue, QPalette::WindowText,
                                 QColor(214, 214, 214));

    for (QZQLineEdit* box : {m_leCropArea_W, m_leCropArea_H}) {
        QVEInitCtrlStyle::SetQZQLineEdit(box);
        box->resize(50, 22);
        box->onlyInputNumber();
    }
    // textEdited follows typing only, not setText, so the sizes setCropAreaSize writes never start
    // the timer.
    connect(m_leCropArea_W, &QLineEdit::textEdited, this, &QAdjustOperationForm::cropAreaChangedW);
    connect(m_leCropArea_H, &QLineEdit::textEdited, this, &QAdjustOperationForm::cropAreaChangedH);

    QVEInitCtrlStyle::SetQZQComboBox(m_cbbAspectRatio);
    m_cbbAspectRatio->setBtnMargins(184, 8, 0, 0);
    // The order of the entries matters: aspectRatioChanged stores index 0 to 4 as m_aspectMode and
    // takes 5 for pan and scan, and loadingSetting selects by the same numbers.
    m_cbbAspectRatio->addItem(tr("Original Display"));
    m_cbbAspectRatio->addItem(tr("Original Resolution"));
    m_cbbAspectRatio->addItem(tr("Full Screen"));
    m_cbbAspectRatio->addItem(tr("16:9"));
    m_cbbAspectRatio->addItem(tr("4:3"));
    m_cbbAspectRatio->addItem(tr("Pan Scan"));
    connect(m_cbbAspectRatio, QOverload<int>::of(&QZQComboBox::currentIndexChanged), this,
            &QAdjustOperationForm::aspectRatioChanged);
    // No entry yet, so the first real choice always counts as a change.
    m_cbbAspectRatio->setCurrentIndex(-1);

    connect(m_buttonFrom, &QCommonButtonForm::emitReset, this, &QAdjustOperationForm::reset);
    connect(m_buttonFrom, &QCommonButtonForm::emitApplyToAll, this,
            &QAdjustOperationForm::emitApplyToAll);
}

QSize QAdjustOperationForm::originalResolution(const VECropSettings& s, QSize picture)
{
    // A negative side counts as 0, and the lower limit of 2 keeps zero out of the ratio. On 1920 x
    // 1080 a crop of 0.5 by 1 gives 960 x 1080.
    const unsigned int cw = croppedSide(unsigned(std::max(0, picture.width())), s.m_cropW);
    const unsigned int ch = croppedSide(unsigned(std::max(0, picture.height())), s.m_cropH);
    return QSize(int(std::max(cw, 2u)), int(std::max(ch, 2u)));
}

void QAdjustOperationForm::setEditSettings(QVideoEditingSettings* settings)
{
    // Call this before the first show, since showEvent loads only once. The player manager must
    // exist by now too, or its crop reports are not connected.
    m_editSettings = settings;
    if (settings && settings->getPlayerManager())
        connect(settings->getPlayerManager(), &ZQPlayerManager::emitCropAreaChange, this,
                &QAdjustOperationForm::cropAreaChange);
}

bool QAdjustOperationForm::videoSize(int& w, int& h) const
{
    // Both sides are written even when the result is false; loadingSetting and setCropAreaSize
    // ignore the result.
    const QSize size = PackedPair::toSize(m_editSettings ? m_editSettings->getVideoSize() : 0);
    w = size.width();
    h = size.height();
    return w > 0 && h > 0;
}

bool QAdjustOperationForm::cropMinSize(int& w, int& h) const
{
    const QSize size = PackedPair::toSize(m_editSettings ? m_editSettings->getCropMinSize() : 0);
    w = size.width();
    h = size.height();
    return true;
}

void QAdjustOperationForm::store(VECropSettings& s)
{
    // Callers must have checked m_editSettings.
    m_editSettings->setCropSettings(s);
}

void QAdjustOperationForm::onRotate_R_90()
{
    if (!m_editSettings)
        return;
    VECropSettings s;
    m_editSettings->getCropSettings(s);
    // The picture is turned first and mirrored after, so once mirrored, a clockwise turn on screen
    // needs an anticlockwise one here: from 0 this gives 90 unmirrored and 270 mirrored. Adding
    // 270 instead of subtracting 90 keeps the angle from going negative.
    s.m_rotation = (s.m_rotation + (s.m_mirror == 0 ? 90 : 270)) % 360;
    // Pan and scan goes with a ratio of 0 by 0, as aspectRatioChanged stores it; otherwise the
    // ratio outlives the turn.
    if (s.m_cropMode == 1)
        s.m_ratioX = s.m_ratioY = 0;
    store(s);
}

void QAdjustOperationForm::onRotate_L_90()
{
    if (!m_editSettings)
        return;
    VECropSettings s;
    m_editSettings->getCropSettings(s);
    s.m_rotation = (s.m_rotation + (s.m_mirror == 0 ? 270 : 90)) % 360;
    if (s.m_cropMode == 1)
        s.m_ratioX = s.m_ratioY = 0;
    store(s);
}

void QAdjustOperationForm::onFlipH()
{
    if (!m_editSettings)
        return;
    VECropSettings s;
    m_editSettings->getCropSettings(s);
    // Swaps 0 and 1, so the field must hold one of the two. The angle stays, as the mirror comes
    // after the turn.
    s.m_mirror = 1 - s.m_mirror;
    store(s);
}

void QAdjustOperationForm::onFlipV()
{
    if (!m_editSettings)
        return;
    VECropSettings s;
    m_editSettings->getCropSettings(s);
    // A vertical flip is a half turn plus a horizontal mirror: 90 unmirrored becomes 270 mirrored,
    // and a second flip restores 90 unmirrored.
    s.m_rotation = (s.m_rotation + 180) % 360;
    s.m_mirror = 1 - s.m_mirror;
    store(s);
}

void QAdjustOperationForm::aspectRatioChanged(int index)
{
    if (!m_editSettings || index < 0 || index > 5)
        return;
    VECropSettings s;
    m_editSettings->getCropSettings(s);
    // Pan and scan is a crop mode, not an aspect mode, which is why loadingSetting looks at
    // m_cropMode before m_aspectMode.
    if (index == 5) {
        s.m_aspectMode = 0;
        s.m_cropMode = 1;
        s.m_ratioX = s.m_ratioY = 0;
        store(s);
        return;
    }
    const QSize original =
        originalResolution(s, PackedPair::toSize(m_editSettings->getVideoSize()));
    s.m_cropMode = 0;
    s.m_aspectMode = unsigned(index);
    switch (index) {
    case 0:
        s.m_ratioX = s.m_ratioY = 0;
        break;
    case 1:
        s.m_ratioX = unsigned(original.width());
        s.m_ratioY = unsigned(original.height());
        break;
    case 2: {
        const QPair<int, int> out = m_editSettings->getResolutionSize();
        s.m_ratioX = unsigned(out.first);
        s.m_ratioY = unsigned(out.second);
        break;
    }
    case 3:
        s.m_ratioX = 16, s.m_ratioY = 9;
        break;
    case 4:
        s.m_ratioX = 4, s.m_ratioY = 3;
        break;
    }
    store(s);
}

void QAdjustOperationForm::cropAreaChangedW(QString)
{
    if (!m_editSettings)
        return;
    // Each keystroke restarts the 1500 ms wait, so half-typed numbers are not applied. The flag
    // names the last box typed in; an edit of the other box in the same wait is not lost, as
    // storeTypedSize reads that box too.
    m_timer->stop();
    m_lastEditedWidth = true;
    m_timer->start(1500);
}

void QAdjustOperationForm::cropAreaChangedH(QString)
{
    if (!m_editSettings)
        return;
    m_timer->stop();
    m_lastEditedWidth = false;
    m_timer->start(1500);
}

void QAdjustOperationForm::wideTimer()
{
    // When saveEditingSettings calls directly, this also cancels the pending timeout, which would
    // commit the size again.
    m_timer->stop();
    if (!m_editSettings)
        return;
    int minW, minH;
    cropMinSize(minW, minH);
    if (m_lastEditedWidth) {
        // A small number is raised, not refused: with a minimum of 32, an emptied box commits 32
        // and then shows it.
        int v = boxValue(m_leCropArea_W);
        if (v <= minW)
            v = minW;
        widthChanged(v);
    } else {
        int v = boxValue(m_leCropArea_H);
        if (v <= minH)
            v = minH;
        heightChanged(v);
    }
}

void QAdjustOperationForm::saveEditingSettings()
{
    // A form never shown, or with nothing being typed, has nothing to commit: its boxes
    // would otherwise store their placeholder or the pan-and-scan size as the crop.
    if (!m_loaded || !m_timer->isActive())
        return;
    wideTimer();
}

void QAdjustOperationForm::widthChanged(int w)
{
    storeTypedSize(true, w);
}

void QAdjustOperationForm::heightChanged(int h)
{
    storeTypedSize(false, h);
}

void QAdjustOperationForm::storeTypedSize(bool width, int value)
{
    int vw, vh;
    if (!m_editSettings || !videoSize(vw, vh))
        return; // no picture: a fraction of 0 pixels means nothing
    int minW, minH;
    cropMinSize(minW, minH);
    VECropSettings s;
    m_editSettings->getCropSettings(s);
    // The other box's value goes with it, raised to the minimum like a typed one.
    QZQLineEdit* other = width ? m_leCropArea_H : m_leCropArea_W;
    const int otherMin = width ? minH : minW;
    // Each box is divided by its own side of the video: on 1920 x 1080, a typed width of 960
    // beside a height of 270 stores 0.5 and 0.25.
    int o = boxValue(other);
    if (o <= otherMin)
        o = otherMin;
    (width ? s.m_cropH : s.m_cropW) = double(o) / (width ? vh : vw);
    (width ? m_leCropArea_W : m_leCropArea_H)->setText(QString::number(value));
    (width ? s.m_cropW : s.m_cropH) = double(value) / (width ? vw : vh);
    if (ZQPlayerManager::panScanInForce(s))
        m_editSettings->setPanScanMode(width ? PanScanFitWidth : PanScanFitHeight);
    store(s);
}

void QAdjustOperationForm::setCropAreaSize(QSizeF size)
{
    if (!m_editSettings)
        return;
    int vw, vh;
    videoSize(vw, vh);
    // Adding 0.5 rounds to the nearest pixel, which undoes the division in storeTypedSize: 853 of
    // 1920 is stored as about 0.44427 and shows as 853 again.
    m_leCropArea_W->setText(QString::number(int(vw * size.width() + 0.5)));
    m_leCropArea_H->setText(QString::number(int(vh * size.height() + 0.5)));
}

void QAdjustOperationForm::cropAreaChange(VECropSettings s)
{
    if (!m_editSettings)
        return;
    if (ZQPlayerManager::panScanInForce(s))
        setCropAreaSize(QSizeF(s.m_panW, s.m_panH));
    else
        setCropAreaSize(QSizeF(s.m_cropW, s.m_cropH));
}

void QAdjustOperationForm::loadingSetting()
{
    if (!m_editSettings)
        return;
    VECropSettings s;
    m_editSettings->getCropSettings(s);
    int vw, vh;
    videoSize(vw, vh);
    m_lblOriginalSizeValue->setText(QString("%1 x %2").arg(vw).arg(vh));
    m_lblOriginalSizeValue->adjustSize();
    cropAreaChange(s);
    // On the first load this moves the list from no entry to one, so aspectRatioChanged runs and
    // stores the section with its ratio worked out afresh.
    m_cbbAspectRatio->setCurrentIndex(s.m_cropMode != 0 ? 5 : int(s.m_aspectMode));
}

void QAdjustOperationForm::reset()
{
    if (!m_editSettings)
        return;
    // If the entry changes, aspectRatioChanged first stores a section that keeps the angle, mirror
    // and crop; the defaults below then replace it.
    m_cbbAspectRatio->setCurrentIndex(0);
    VECropSettings s; // the section's defaults
    store(s);
}

void QAdjustOperationForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_loaded)
        return;
    m_loaded = true;
    loadingSetting();
}

void QAdjustOperationForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int W = width();
    const int H = height();
    // Centres the two turn buttons in the 178-pixel panel: with equal widths the first ends at
    // column 85 and the second starts at 91. The moves below build on positions set by earlier
    // ones, so their order matters.
    const int x0 = 86 - m_btnRotate_L_90->width();
    m_lblRotion->move(x0, 12);
    m_btnRotate_R_90->move(x0, bottom(m_lblRotion) + 15);
    m_btnRotate_L_90->move(right(m_btnRotate_R_90) + 6, m_btnRotate_R_90->y());
    m_btnFlipH->move(x0, bottom(m_btnRotate_L_90) + 5);
    m_btnFlipV->move(right(m_btnFlipH) + 6, m_btnFlipH->y());
    m_buttonFrom->resize(134, H);
    m_buttonFrom->move(W - 134, 0);
    m_lblCropAreaSize->move(200, 12);
    m_leCropArea_W->move(200, bottom(m_lblCropAreaSize) + 20);
    m_lblX->move(right(m_leCropArea_W), m_leCropArea_W->y());
    m_leCropArea_H->move(right(m_lblX), m_leCropArea_W->y());
    m_lblOriginalSize->move(200, bottom(m_leCropArea_W) + 15);
    m_lblOriginalSizeValue->move(right(m_lblOriginalSize) + 10, m_lblOriginalSize->y());
    const int ratioX = (W - 318) / 2 + 202;
    m_lblAspectRatio->move(ratioX, 12);
    m_cbbAspectRatio->move(ratioX, bottom(m_lblAspectRatio) + 30);
}

void QAdjustOperationForm::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int W = width();
    const int H = height();
    const QColor panel(44, 36, 64);
    painter.fillRect(rect(), EditFormColours::kForm);
    // 318 is the two fixed panels, 178 and 134, plus three gaps of 2 pixels; the rest is halved.
    // At 818 wide, u is 250 and the panels cover columns 0-177, 180-429, 432-681 and 684-817.
    // resizeEvent uses the same split, so change both together.
    const int u = (W - 318) / 2;
    painter.fillRect(QRect(0, 0, 178, H), panel);
    painter.fillRect(QRect(180, 0, u, H), panel);
    painter.fillRect(QRect(u + 182, 0, u, H), panel);
    painter.fillRect(QRect(W - 134, 0, 134, H), panel);
}
