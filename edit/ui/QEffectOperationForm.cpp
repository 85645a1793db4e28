/*
 * Keeps three views of the same numbers in step: sliders and number boxes on a 0..200 scale with
 * 100 as the middle, and the edit model in its own units. An edit reads the whole settings struct
 * from the model, changes one part and writes it back, while loadingSetting goes the other way
 * with the inverse formulas. A click on a thumbnail turns the package into an overlay picture that
 * fits the output size and stores it in the effect or frame slot. The slots return early until
 * setEditSettings has supplied a model.
 */
#include "QEffectOperationForm.h"

#include <QPainter>
#include <QResizeEvent>
#include <QShowEvent>

#include <cmath>

#include "EditFormGeometry.h"
#include "FrameInfoItem.h"
#include "QFrameChunk.h"
#include "QFrameChunkManager.h"
#include "QVEInitCtrlStyle.h"
#include "QVideoEditingSettings.h"
#include "QVideoEffectManager.h"
#include "QZQScrollBar.h"

using EditFormColours::kPanel;
using EditFormGeometry::bottom;
using EditFormGeometry::right;

namespace
{

// Truncates toward zero: 100 gives 0, 150 gives 127 (from 127.5) and 50 gives -127. loadingSetting
// holds the inverse, so change both together.
int toBrightness(int v)
{
    return int((v - 100) * 2.55);
}

// Spreads the scale over -180..180: 50 gives -90, 150 gives 90. The model field is unsigned, so
// callers cast the result and cast it back to int before doing arithmetic on it.
int toHue(int v)
{
    return int((v - 100) * 1.8);
}

// Two slopes that meet at 100: up to there the value passes unchanged, above it each step counts
// double, so 150 gives 200 and 200 gives 300.
unsigned int toContrast(int v)
{
    return unsigned(v <= 100 ? v : 2 * v - 100);
}

} // namespace

// Fractions strictly between 0.49 and 0.51 all become 100, which makes the neutral value easy to
// hit: 0.495 would otherwise give 99. Outside that band the product is truncated, so 0.25 gives
// 50. As a result 99 and 101 can be typed into a box but do not come from a slider.
int getTextValue(double fraction)
{
    if (fraction <= 0.49 || fraction >= 0.51)
        return int(fraction * 200);
    return 100;
}

QEffectOperationForm::QEffectOperationForm(QWidget* parent) : QWidget(parent)
{
    setupUi(this);
    initControls();
}

// Runs before QWidget deletes its children. Each object deleted here leaves its parent's child
// list first, so the scroll bars and the effect manager are not deleted twice. The frame manager
// has no parent and is freed only here.
QEffectOperationForm::~QEffectOperationForm()
{
    delete m_frameScrollBar;
    delete m_effectsScrollBar;
    delete m_frameChunkManager;
    delete m_videoEffectManager;
}

void QEffectOperationForm::initSlider(QZQBaseSlider* slider)
{
    QVEInitCtrlStyle::SetQZQSlider(slider);
    slider->setRange(0, 200);
    slider->setValue(100);
    // Connected after the starting value is set, so setting up the slider does not call
    // progressValue.
    connect(slider, &QZQBaseSlider::sendProgressValue, this, &QEffectOperationForm::progressValue);
}

void QEffectOperationForm::initLineEdit(QZQLineEdit* edit)
{
    QVEInitCtrlStyle::SetQZQLineEdit(edit);
    edit->resize(45, 22);
    // Qt sends textEdited for typing but not for setText, so the numbers that progressValue and
    // loadingSetting write into a box do not come back as edits.
    connect(edit, &QZQLineEdit::textEdited, this, &QEffectOperationForm::textEdited);
}

void QEffectOperationForm::iniLabel(QLabel* label)
{
    QVEInitCtrlStyle::SetPalette(label, QPalette::WindowText, QColor(214, 214, 214));
    QVEInitCtrlStyle::SetFont(label, 12);
}

// Runs once from the constructor, after setupUi has created the widgets. The model is not set yet
// at this point, so nothing here may read it.
void QEffectOperationForm::initControls()
{
    for (QZQBaseSlider* s : {m_sliderBrightness, m_sliderContrast, m_sliderSaturation, m_sliderHue})
        initSlider(s);
    for (QZQLineEdit* e :
         {m_leBrightnessValue, m_leConstrastValue, m_leSaturationValue, m_leHueValue})
        initLineEdit(e);
    m_lblSaturation->setText(tr("Saturation:"));
    m_lblHue->setText(tr("Hue:"));
    m_lblContrast->setText(tr("Contrast:"));
    m_lblBrightness->setText(tr("Brightness:"));
    for (QLabel* l : {m_lblSaturation, m_lblHue, m_lblContrast, m_lblBrightness})
        iniLabel(l);

    // The order fixes the tab numbers that selectedTag tests: 0 for the effects, 1 for the frames.
    m_effectTag->createTag({tr("Video effects"), tr("Frame")});
    m_effectTag->setAutoFillBackground(true);
    QPalette tagLook = m_effectTag->palette();
    tagLook.setColor(QPalette::Window, kPanel);
    m_effectTag->setPalette(tagLook);
    m_effectTag->setFixedHeight(25);

    m_effectsList->setBackgroundColor(kPanel);
    m_frameList->setBackgroundColor(kPanel);
    // Created without a parent; setting them on the strips hands them to the scroll areas inside,
    // and the members stay for the destructor.
    m_effectsScrollBar = new QZQScrollBar(Qt::Horizontal, nullptr);
    m_frameScrollBar = new QZQScrollBar(Qt::Horizontal, nullptr);
    QVEInitCtrlStyle::SetQZQScrollBar(m_effectsScrollBar);
    QVEInitCtrlStyle::SetQZQScrollBar(m_frameScrollBar);
    m_effectsList->setHorizontalScrollBar(m_effectsScrollBar);
    m_frameList->setHorizontalScrollBar(m_frameScrollBar);

    connect(m_effectTag, &QVideoEditTag::emitSelectedTag, this, &QEffectOperationForm::selectedTag);
    connect(m_effectsList, &QHorizontalListFrom::currentIndexChanged, this,
            &QEffectOperationForm::effectsListIndexChanged);
    connect(m_frameList, &QHorizontalListFrom::currentIndexChanged, this,
            &QEffectOperationForm::frameListIndexChanged);
    connect(m_buttonFrom, &QCommonButtonForm::emitApplyToAll, this,
            &QEffectOperationForm::emitApplyToAll);
    connect(m_buttonFrom, &QCommonButtonForm::emitReset, this, &QEffectOperationForm::reset);

    // Items go in by the manager's list order, because a click reports the item's position and
    // that number is later passed to getFrameChunk. Sorting or skipping items here would pick the
    // wrong package.
    m_frameChunkManager = new QFrameChunkManager(nullptr);
    m_frameList->clear();
    for (QFrameChunk* chunk : m_frameChunkManager->getFrameChunklist())
        m_frameList->addListItem(chunk->getThumbnailImage(), chunk->name);
    m_videoEffectManager = new QVideoEffectManager(this);
    m_effectsList->clear();
    for (QFrameChunk* chunk : m_videoEffectManager->getVideoEffectlist())
        m_effectsList->addListItem(chunk->getThumbnailImage(), chunk->name);
    // Both strips stay hidden until loadingSetting or a tab choice shows one.
    m_effectsList->hide();
    m_frameList->hide();
}

// Exactly one strip is visible after index 0 or 1; another index leaves both as they are.
void QEffectOperationForm::selectedTag(int index)
{
    if (index == 0) {
        m_effectsList->show();
        m_frameList->hide();
    } else if (index == 1) {
        m_effectsList->hide();
        m_frameList->show();
    }
}

// One slot serves four sliders and tells them apart by sender(), so a direct call ends in the last
// branch and stores nothing. A contrast slider at 0.75 gives v = 150: the box shows 150 and the
// model gets 200.
void QEffectOperationForm::progressValue(double value)
{
    if (!m_editSettings)
        return;
    QObject* from = sender();
    VEVideoEffectSettings s;
    // The struct is read whole first, so that writing it back keeps the three values this slider
    // does not own.
    m_editSettings->getEffectSettings(s);
    const int v = getTextValue(value);
    if (from == m_sliderBrightness) {
        m_leBrightnessValue->setText(QString::number(v));
        s.brightness = toBrightness(v);
    } else if (from == m_sliderSaturation) {
        m_leSaturationValue->setText(QString::number(v));
        // The box is already updated here; an unchanged value only skips the write to the model.
        if (s.saturation == unsigned(v))
            return;
        s.saturation = unsigned(v);
    } else if (from == m_sliderHue) {
        m_leHueValue->setText(QString::number(v));
        const int hue = toHue(v);
        // Compared as int because a negative hue is stored wrapped in the unsigned field.
        if (int(s.hue) == hue)
            return;
        s.hue = unsigned(hue);
    } else if (from == m_sliderContrast) {
        m_leConstrastValue->setText(QString::number(v));
        const unsigned int contrast = toContrast(v);
        if (s.contrast == contrast)
            return;
        s.contrast = contrast;
    } else {
        return;
    }
    m_editSettings->setEffectSettings(s);
}

// The counterpart of progressValue for typing: the number goes into the model and also moves the
// matching slider.
void QEffectOperationForm::textEdited(QString text)
{
    if (!m_editSettings)
        return;
    auto* box = qobject_cast<QZQLineEdit*>(sender());
    if (!box)
        return;
    // Drops one leading zero, so "05" becomes "5". A lone "0" is kept by the size test.
    if (text.size() > 1 && text.startsWith(QLatin1Char('0'))) {
        text.remove(0, 1);
        box->setText(text);
    }
    // An emptied box is refilled with "0"; a digit typed after it then arrives as "05" and is cut
    // to that digit by the step above. Text that toInt cannot read counts as 0.
    int a = 0;
    if (text.isEmpty())
        box->setText(QStringLiteral("0"));
    else
        a = text.toInt();
    // A typed 250 counts as 200 for both the model and the slider.
    const int b = a <= 200 ? a : 200;
    VEVideoEffectSettings s;
    m_editSettings->getEffectSettings(s);
    if (box == m_leBrightnessValue) {
        s.brightness = toBrightness(b);
        m_sliderBrightness->setValue(b);
    } else if (box == m_leConstrastValue) {
        m_sliderContrast->setValue(b);
        s.contrast = toContrast(b);
    } else if (box == m_leHueValue) {
        s.hue = unsigned(toHue(b));
        m_sliderHue->setValue(b);
    } else if (box == m_leSaturationValue) {
        s.saturation = unsigned(b);
        m_sliderSaturation->setValue(b);
    }
    m_editSettings->setEffectSettings(s);
}

// Fills the controls from the model. It must also be called after the model changes from outside
// once the form has been shown, since showEvent loads only the first time.
void QEffectOperationForm::loadingSetting()
{
    if (!m_editSettings)
        return;
    VEVideoEffectSettings s;
    m_editSettings->getEffectSettings(s);
    // Inverse of toHue. The inner cast comes first so that a wrapped negative is a negative again
    // before 180 is added: -90 gives 90 / 1.8 = 50.
    const int hue = int((int(s.hue) + 180) / 1.8);
    // Inverse of toContrast: 200 gives 100 / 2 + 100 = 150. The halving is in integers, so 201
    // gives 150 too.
    const int contrast = s.contrast <= 100 ? int(s.contrast) : int(s.contrast - 100) / 2 + 100;
    const int saturation = int(s.saturation);
    // Inverse of toBrightness: -127 gives 128 / 2.55, truncated to 50.
    const int brightness = int((s.brightness + 255) / 2.55);
    auto show = [](QZQBaseSlider* slider, QZQLineEdit* box, int v) {
        slider->setValue(v);
        box->setText(QString::number(v));
    };
    show(m_sliderHue, m_leHueValue, hue);
    show(m_sliderContrast, m_leConstrastValue, contrast);
    show(m_sliderSaturation, m_leSaturationValue, saturation);
    show(m_sliderBrightness, m_leBrightnessValue, brightness);

    // Only a slot holding a picture shows its package as chosen: a marked item without one
    // could not be chosen, since clicking the marked item reports nothing.
    VEWatermarkSettings effect, frame;
    m_editSettings->getVideoEffectWkSettings(effect);
    m_editSettings->getFrameWkSettings(frame);
    if (effect.m_imagePart.m_imageFile.empty())
        m_effectsList->clearSelectState();
    else
        m_effectsList->setCurrentIndex(effect.m_listIndex);
    if (frame.m_imagePart.m_imageFile.empty())
        m_frameList->clearSelectState();
    else
        m_frameList->setCurrentIndex(frame.m_listIndex);
    m_effectsList->show();
    m_frameList->show();
    m_effectTag->setSelectedTag(0);
    selectedTag(0); // when tab 0 was already selected the bar reports nothing
}

// Compares width-to-height ratios only, not sizes. For 1080x1080 the target is 1.0, so a 640x480
// picture (0.33 away) beats a 1920x1080 one (0.78 away).
int QEffectOperationForm::choosePicture(const QList<FrameInfoItem>& pictures, QSize size)
{
    if (pictures.isEmpty())
        return -1;
    const double R = size.height() ? double(size.width()) / double(size.height()) : 0.0;
    auto ratioOf = [](const FrameInfoItem& p) {
        // A picture without a size gets ratio -1, which lies 1 + R from the target; it can still
        // be returned, for instance when it is the only one.
        return p.width && p.height ? double(p.width) / double(p.height) : -1.0;
    };
    int best = 0;
    double bestDistance = std::fabs(ratioOf(pictures[0]) - R);
    for (int i = 1; i < pictures.size(); ++i) {
        const double d = std::fabs(ratioOf(pictures[i]) - R);
        // The tolerance absorbs rounding in the division, so the first such match after picture 0
        // ends the search. Otherwise the strict comparison below keeps the earlier picture on a
        // tie.
        if (d < 1e-7)
            return i;
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

// Scales the picture until it covers the output, centres it and expresses the visible part as
// fractions of the scaled picture. A 1000x1000 picture for 1920x1080 scales to 1920x1920; 420 rows
// are cut at the top, so the crop is x 0, y 0.21875, width 1, height 0.5625. The list index and
// show times are left to the caller.
void QEffectOperationForm::fillOverlay(const QFrameChunk* chunk, QSize size,
                                       VEWatermarkSettings& settings)
{
    VEWatermarkImagePart& image = settings.m_imagePart;
    const int at = chunk ? choosePicture(chunk->pictures, size) : -1;
    if (at < 0) {
        image.m_imageFile.clear(); // the mix mode stays as stored
        return;
    }
    const FrameInfoItem& picture = chunk->pictures[at];
    // 64-bit values keep the products u * W and t * H below from overflowing int.
    const long long W = picture.width, H = picture.height;
    const long long t = size.width(), u = size.height();
    // Without a usable size on either side the stored crop stays, but the file and mix mode are
    // still set.
    if (W > 0 && H > 0 && t > 0 && u > 0) {
        const double R = double(t) / double(u);
        long long Ws, Hs, l = 0, m = 0;
        // Wider than the output: the heights are matched and the sides are cut. Otherwise the
        // widths are matched and top and bottom are cut.
        if (double(W) / double(H) > R) {
            Ws = (u * W) / H;
            Hs = u;
            l = (Ws - t) / 2;
        } else {
            Hs = (t * H) / W;
            Ws = t;
            m = (Hs - u) / 2;
        }
        if (Ws > 0 && Hs > 0) {
            image.m_cropX = double(l) / double(Ws);
            image.m_cropY = double(m) / double(Hs);
            image.m_cropW = double(t) / double(Ws);
            image.m_cropH = double(u) / double(Hs);
        }
    }
    image.m_imageFile =
        QString("%1/%2").arg(chunk->folder, picture.fileName).toUtf8().toStdString();
    image.m_mixMode = unsigned(picture.type);
}

// A missing manager is treated like a missing package: fillOverlay then clears the picture file.
void QEffectOperationForm::getVideoEffectPath(int index, QSize size, VEWatermarkSettings& settings)
{
    fillOverlay(m_videoEffectManager ? m_videoEffectManager->getFrameChunk(index) : nullptr, size,
                settings);
}

// Gives only the path, empty for a null package or one without pictures; frameListIndexChanged
// stores that as "no picture".
QString QEffectOperationForm::getVideoEffectPath(QFrameChunk* chunk, QSize size)
{
    const int at = chunk ? choosePicture(chunk->pictures, size) : -1;
    if (at < 0)
        return QString();
    return QString("%1/%2").arg(chunk->folder, chunk->pictures[at].fileName);
}

// Uses the model without a check, so callers must have tested it for null. When the option is off,
// the show times stay as stored.
void QEffectOperationForm::followTrimStart(VEWatermarkSettings& s) const
{
    if (m_editSettings->getIsWatermarkAudioStartTime()) {
        s.m_imagePart.m_showStart = m_editSettings->getTrimStartTime();
        s.m_imagePart.m_showEnd = 0;
    }
}

// Starts from the stored slot so that the fields not set here survive. The picture is chosen for
// the current output resolution, at the moment of the click.
void QEffectOperationForm::effectsListIndexChanged(int index)
{
    if (!m_editSettings)
        return;
    VEWatermarkSettings s;
    m_editSettings->getVideoEffectWkSettings(s);
    const QPair<int, int> out = m_editSettings->getResolutionSize();
    getVideoEffectPath(index, QSize(out.first, out.second), s);
    s.m_listIndex = index;
    followTrimStart(s);
    m_editSettings->setVideoEffectWkSettings(s);
}

void QEffectOperationForm::frameListIndexChanged(int index)
{
    if (!m_editSettings)
        return;
    VEWatermarkSettings s;
    m_editSettings->getFrameWkSettings(s);
    const QPair<int, int> out = m_editSettings->getResolutionSize();
    const QString path =
        getVideoEffectPath(m_frameChunkManager->getFrameChunk(index), QSize(out.first, out.second));
    s.m_imagePart.m_imageFile = path.toUtf8().toStdString();
    s.m_listIndex = index;
    followTrimStart(s);
    m_editSettings->setFrameWkSettings(s);
}

// The model is changed first, because loadingSetting at the end reads everything back from it. An
// empty picture file is what marks a slot as unused; index 0 alone does not select the first item.
// The form also returns to the first tab.
void QEffectOperationForm::reset()
{
    if (!m_editSettings)
        return;
    VEVideoEffectSettings defaults;
    m_editSettings->setEffectSettings(defaults);
    VEWatermarkSettings frame;
    m_editSettings->getFrameWkSettings(frame);
    frame.m_imagePart.m_imageFile.clear();
    frame.m_listIndex = 0;
    m_editSettings->setFrameWkSettings(frame);
    VEWatermarkSettings effect;
    m_editSettings->getVideoEffectWkSettings(effect);
    effect.m_imagePart.m_imageFile.clear();
    effect.m_listIndex = 0;
    m_editSettings->setVideoEffectWkSettings(effect);
    m_frameList->clearSelectState();
    m_effectsList->clearSelectState();
    loadingSetting();
}

// Loads on the first show only. setEditSettings has to come before that, since the flag is set
// even when there is no model to load.
void QEffectOperationForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_loaded)
        return;
    m_loaded = true;
    loadingSetting();
}

// Fills the whole form, then three panels over it. At width 1000 they cover 0..381, 384..863 and
// 866..999, leaving two-pixel gaps in the form colour. The numbers match those in resizeEvent.
void QEffectOperationForm::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int w = width();
    const int h = height();
    p.fillRect(rect(), EditFormColours::kForm);
    p.fillRect(QRect(0, 0, 382, h), kPanel);
    p.fillRect(QRect(w - 134, 0, 134, h), kPanel);
    p.fillRect(QRect(384, 0, w - 137 - 384 + 1, h), kPanel);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(EditFormColours::kForm);
    p.drawLine(394, 30, w - 146, 30);
}

void QEffectOperationForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int w = width();
    const int h = height();
    // Centres a column of four rows with three gaps of 10, hence the 30: with height 150 and
    // 20-pixel labels the first row starts at 20. Each later row is placed from the one above, and
    // the next column from the right edge of this one, so the order of moves matters.
    m_lblBrightness->move(8, (h - 4 * m_lblBrightness->height() - 30) / 2);
    m_lblContrast->move(8, bottom(m_lblBrightness) + 10);
    m_lblSaturation->move(8, bottom(m_lblContrast) + 10);
    m_lblHue->move(8, bottom(m_lblSaturation) + 10);
    const int sx = right(m_lblBrightness) + 6;
    m_sliderBrightness->move(sx, (h - 4 * m_sliderBrightness->height() - 30) / 2 + 2);
    m_sliderContrast->move(sx, bottom(m_sliderBrightness) + 10);
    m_sliderSaturation->move(sx, bottom(m_sliderContrast) + 10);
    m_sliderHue->move(sx, bottom(m_sliderSaturation) + 10);
    const int bx = right(m_sliderBrightness) + 6;
    m_leBrightnessValue->move(bx, (h - 4 * m_leBrightnessValue->height() - 30) / 2 + 2);
    m_leConstrastValue->move(bx, bottom(m_leBrightnessValue) + 10);
    m_leSaturationValue->move(bx, bottom(m_leConstrastValue) + 10);
    m_leHueValue->move(bx, bottom(m_leSaturationValue) + 10);
    const int tagW = w - 530;
    m_effectTag->resize(tagW, m_effectTag->height());
    // With tagW = w - 530 this always comes to 5 + 384 = 389, the same left edge as the strips
    // below.
    m_effectTag->move((w - 520 - tagW) / 2 + 384, 6);
    m_effectsList->resize(tagW, m_effectsList->height());
    m_frameList->resize(tagW, m_effectsList->height());
    m_effectsList->move(389, bottom(m_effectTag) + 6);
    m_frameList->move(389, bottom(m_effectTag) + 6);
    m_buttonFrom->resize(134, h);
    m_buttonFrom->move(w - 134, 0);
}
