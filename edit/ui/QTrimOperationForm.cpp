/*
 * Turns the two knobs of a trim slider into a time range and requests it by signal; the model's
 * trim times are read here, not written. The slider spans the current trimmed range, so knob
 * fractions count from the stored start over the play length, and onTrim and onReset put the knobs
 * back to the ends. When the model has chapters, list entry 0 holds the current range: it is
 * updated first, then emitTrimChapter goes out, directly or through the combo's slot. Without
 * chapters, emitTrim or emitReset goes out instead. The playback handlers swap button visibility
 * and pass the request on.
 */
#include "QTrimOperationForm.h"

#include <QListWidget>
#include <QPainter>
#include <QResizeEvent>

#include <cmath>

#include "EditFormGeometry.h"
#include "EditUiLog.h"
#include "QVEInitCtrlStyle.h"
#include "QVideoEditingSettings.h"
#include "QZQScrollBar.h"
#include "TimeText.h"
#include "VECommonClass.h"

using EditFormGeometry::bottom;
using EditFormGeometry::right;

namespace
{

// A time inside the source for a knob fraction of the track, truncated toward zero.
uint64_t atFraction(uint64_t start, uint64_t length, double fraction)
{
    // With start 2 000 000, length 8 000 000 and fraction 0.25 this gives 4 000 000.
    const double t = double(start) + fraction * double(length);
    // Converting a negative double to an unsigned integer is undefined, so anything at or below
    // zero becomes 0.
    return t <= 0 ? 0 : uint64_t(t);
}

// The three-argument arg() replaces all markers in one pass, so a title that itself contains "%2"
// is shown as it is.
QString chapterLabel(const VEChapterInfo& entry, uint64_t start, uint64_t end)
{
    return QString("%1, %2-%3")
        .arg(QString::fromStdString(entry.m_title), QTrimOperationForm::timeToString2(start),
             QTrimOperationForm::timeToString2(end));
}

} // namespace

QTrimOperationForm::QTrimOperationForm(QWidget* parent) : QWidget(parent)
{
    setupUi(this);
    initControls();
}

QTrimOperationForm::~QTrimOperationForm()
{
    // The bar is created without a parent, so if no list took it over nothing else would free it.
    // This runs before QWidget destroys its children; deleting the bar here also removes it from a
    // list that has adopted it, so it is not deleted twice.
    delete m_chapterScrollBar;
}

void QTrimOperationForm::initControls()
{
    QVEInitCtrlStyle::SetSkinButton(m_btnPlay, "/btn_play.png", tr("Play"));
    QVEInitCtrlStyle::SetSkinButton(m_btnPause, "/btn_Pause.png", tr("Pause"));
    QVEInitCtrlStyle::SetSkinButton(m_btnSnapshot, "/btn_snapshot.png", tr("Snapshot"));
    QVEInitCtrlStyle::SetSkinButton(m_btnSnapshotMenu, "/btn_snapshot_menu.png",
                                    tr("Snapshot Menu"));
    QVEInitCtrlStyle::SetSkinButton(m_btnPrevious, "/btn_trimstartset.png", tr("Previous Frame"));
    QVEInitCtrlStyle::SetSkinButton(m_btnNext, "/btn_trimendset.png", tr("Next Frame"));
    QVEInitCtrlStyle::SetSkinButton(m_btnTrimPlay, "/btn_trimplay.png", tr("Play Section"));
    QVEInitCtrlStyle::SetSkinButton(m_btnTrimPause, "/btn_Pause.png", tr("Pause Section"));
    QVEInitCtrlStyle::SetSkinButton(m_btnTrimStop, "/btn_stop.png", tr("Stop"));
    QVEInitCtrlStyle::SetSkinButton(m_btnTrim, "/btn_trim.png", tr("Trim"));
    QVEInitCtrlStyle::SetSkinButton(m_btnReset, "/btn_reset.png", tr("Reset"));
    // Playback starts as soon as the dialog has loaded.
    m_btnPlay->hide();
    m_btnTrimPause->hide();

    QVEInitCtrlStyle::SetLabel(m_lblTime, QStringLiteral("00:00:00.000 / 00:00:00.000"), 12);
    QVEInitCtrlStyle::SetLabel(m_lblStartTime, QStringLiteral("00:00:00.000"), 12);
    QVEInitCtrlStyle::SetLabel(m_lblEndTime, QStringLiteral("00:00:00.000"), 12);

    const QString root = VECommonClass::getCustomResPath();
    m_TrimDSlider->setBottomImage(root + "/slider_bottom.png");
    m_TrimDSlider->setTopImage(root + "/slider_top.png");
    m_TrimDSlider->setStartBtnImage(root + "/btn_silder_start.png", 2);
    m_TrimDSlider->setEndBtnImage(root + "/btn_silder_end.png");
    m_TrimDSlider->setProgressBtnImage(root + "/btn_silder_proess.png", 7);
    m_TrimDSlider->setCircle(true);
    m_TrimDSlider->setCircleLenght(1);
    // The slider's setters take 0 to 100, while its getters are read as fractions: an end set to
    // 100 is compared with 1.0 in knobTimes.
    m_TrimDSlider->setPlayValue(0, false);
    m_TrimDSlider->setStartValue(0);
    m_TrimDSlider->setEndValue(100);

    QVEInitCtrlStyle::InitZQCheckCombox(m_cbbChater);
    m_cbbChater->setCheckMode(false);
    m_cbbChater->resize(164, 22);
    m_cbbChater->setBtnMargins(148, 8, 0, 0);
    m_chapterScrollBar = new QZQScrollBar(Qt::Vertical, nullptr);
    QVEInitCtrlStyle::SetQZQScrollBar(m_chapterScrollBar);
    if (QListWidget* list = m_cbbChater->listWidget())
        list->setVerticalScrollBar(m_chapterScrollBar);
    // Hidden until loadingSetting finds chapters; updateLocation reads this state to decide how
    // wide the button row is.
    m_cbbChater->hide();

    connect(m_btnPlay, &QZQBaseButton::clicked, this, &QTrimOperationForm::onBtnPlay);
    connect(m_btnPause, &QZQBaseButton::clicked, this, &QTrimOperationForm::onBtnPause);
    connect(m_btnTrimStop, &QZQBaseButton::clicked, this, &QTrimOperationForm::onBtnStop);
    connect(m_btnTrimPlay, &QZQBaseButton::clicked, this, &QTrimOperationForm::onTrimPlay);
    connect(m_btnTrimPause, &QZQBaseButton::clicked, this, &QTrimOperationForm::onTrimPause);
    connect(m_btnPrevious, &QZQBaseButton::clicked, this, &QTrimOperationForm::onPrevious);
    connect(m_btnNext, &QZQBaseButton::clicked, this, &QTrimOperationForm::onNext);
    connect(m_btnTrim, &QZQBaseButton::clicked, this, &QTrimOperationForm::onTrim);
    connect(m_btnReset, &QZQBaseButton::clicked, this, &QTrimOperationForm::onReset);
    // Signal to signal: the click is passed on with no slot of this form in between.
    connect(m_btnSnapshot, &QZQBaseButton::clicked, this, &QTrimOperationForm::emitSnapshot);
    connect(m_btnSnapshotMenu, &QZQBaseButton::clicked, this,
            &QTrimOperationForm::emitSnapshotMenu);
    connect(m_TrimDSlider, &QVEDualSlider::sendProgressValue, this,
            &QTrimOperationForm::startProgressValue);
    connect(m_TrimDSlider, &QVEDualSlider::sendEndProgressValue, this,
            &QTrimOperationForm::endProgressValue);
    connect(m_TrimDSlider, &QVEDualSlider::sendPlayProValue, this,
            &QTrimOperationForm::emitSliderSendPlayProToPlay);
    connect(m_TrimDSlider, &QVEDualSlider::emitMousePress, this,
            &QTrimOperationForm::emitSliderMousePress);
    connect(m_TrimDSlider, &QVEDualSlider::emitmouseRelease, this,
            &QTrimOperationForm::emitSliderMouseRelease);
}

QString QTrimOperationForm::timeToString(unsigned long long micros)
{
    return TimeText::hms(micros, 3);
}

QString QTrimOperationForm::timeToString2(unsigned long long micros)
{
    return TimeText::hms(micros);
}

void QTrimOperationForm::setDisableSnapshot(bool disabled)
{
    m_btnSnapshot->setDisabled(disabled);
    m_btnSnapshotMenu->setDisabled(disabled);
}

// Converts the knobs to source times. With a stored start of 10 000 000, a play length of 20 000
// 000 and knobs at 0.25 and 0.75, the result is 15 000 000 and 25 000 000. Without a model both
// are 0.
void QTrimOperationForm::knobTimes(uint64_t& start, uint64_t& end) const
{
    start = end = 0;
    if (!m_editSettings)
        return;
    const uint64_t S = m_editSettings->getTrimStartTime();
    const uint64_t E = m_editSettings->getTrimEndTime();
    const uint64_t L = m_editSettings->getPlaylength();
    const float s = m_TrimDSlider->getStartValue();
    const float e = m_TrimDSlider->getEndValue();
    // Untouched knobs keep the stored times to the microsecond: a float sum would move a
    // start past 16.7 s.
    start = s == 0.0f ? S : atFraction(S, L, s);
    end = e == 1.0f ? E : atFraction(S, L, e);
    // Knobs on the same spot would give an empty range, so the end moves on by one microsecond: 5
    // 000 000 and 5 000 000 become 5 000 000 and 5 000 001. Two zeros stay as they are.
    if (start == end && start != 0)
        end = end + 1;
}

// Puts the knobs at the ends, since they measure within the current range and a new range starts
// out fully selected. This wipes the user's knob positions, so they have to be read first.
void QTrimOperationForm::resetSlider()
{
    m_TrimDSlider->setStartValue(0);
    m_TrimDSlider->setEndValue(100);
    m_TrimDSlider->SetFocusInStartBtn(true);
}

// Rewrites entry 0, in the model and in the combo, as the current range; its title stays. The
// caller must have checked that a model is set. An empty chapter list is left alone.
void QTrimOperationForm::setCurrentEntry(uint64_t start, uint64_t end)
{
    VEEditConfig& config = m_editSettings->getEditConfig();
    if (config.m_chapters.isEmpty())
        return;
    VEChapterInfo& entry = config.m_chapters[0];
    entry.m_start = start;
    entry.m_end = end;
    // The times are unsigned, so an end before the start would wrap to a huge duration; it is
    // stored as 0 instead.
    entry.m_duration = end >= start ? end - start : 0;
    const QString label = chapterLabel(entry, start, end);
    entry.m_text = label.toStdString();
    m_cbbChater->setItemText(0, label);
}

// Sends exactly one trim request. If another row is selected, moving the combo to row 0 runs
// chapterSelectedChanged, which emits; if row 0 is already current, no index change would follow,
// so the signal is sent here. The slot takes its times from entry 0, so setCurrentEntry has to
// come first.
void QTrimOperationForm::selectCurrentEntry(uint64_t start, uint64_t end)
{
    if (m_cbbChater->currentIndex() != 0 && m_comboConnected) {
        m_cbbChater->setCheckState(0, true);
        m_cbbChater->setCurrentIndex(0); // chapterSelectedChanged(0) trims to entry 0
    } else {
        emit emitTrimChapter(start, end);
    }
}

void QTrimOperationForm::onTrim()
{
    uint64_t start = 0, end = 0;
    // Read before resetSlider, which would otherwise turn any choice into the whole range.
    knobTimes(start, end);
    resetSlider();
    if (m_editSettings && !m_editSettings->getEditConfig().m_chapters.isEmpty()) {
        setCurrentEntry(start, end);
        selectCurrentEntry(start, end);
        return;
    }
    emit emitTrim(start, end);
}

void QTrimOperationForm::onReset()
{
    if (!m_editSettings)
        return;
    resetSlider();
    if (!m_editSettings->getEditConfig().m_chapters.isEmpty()) {
        // The reset range is the full source, from 0 to the duration, not the play length of the
        // current trim.
        const uint64_t duration = m_editSettings->getDuration();
        setCurrentEntry(0, duration);
        selectCurrentEntry(0, duration);
        return;
    }
    emit emitReset();
}

// Picking a chapter copies its times into entry 0, so that entry keeps showing the current range
// while the chosen chapter stays unchanged. A negative index or one beyond the list is ignored.
void QTrimOperationForm::chapterSelectedChanged(int index)
{
    if (!m_editSettings || index < 0)
        return;
    const QList<VEChapterInfo>& list = m_editSettings->getEditConfig().m_chapters;
    if (index >= list.size())
        return;
    // A copy, not a reference, because setCurrentEntry writes into this same list before the times
    // are used again for the signal.
    const VEChapterInfo chosen = list[index];
    resetSlider();
    setCurrentEntry(chosen.m_start, chosen.m_end);
    emit emitTrimChapter(chosen.m_start, chosen.m_end);
}

// Fills the labels and the chapter combo from the model, and selects the chapter that matches the
// stored trim. May be called again: the old items are deleted first.
void QTrimOperationForm::loadingSetting()
{
    if (!m_editSettings)
        return;
    const VEEditConfig& config = m_editSettings->getEditConfig();
    const uint64_t S = config.m_trimStart;
    const uint64_t E = config.m_trimEnd;
    trimTimeChange(S, E);
    if (config.m_chapters.isEmpty())
        return;
    // While the combo is refilled its index changes must not reach chapterSelectedChanged, which
    // would overwrite entry 0 and request a trim nobody asked for. The connection returns once the
    // selection stands.
    if (m_comboConnected) {
        disconnect(m_cbbChater, QOverload<int>::of(&QCheckboxCombobox::currentIndexChanged), this,
                   &QTrimOperationForm::chapterSelectedChanged);
        m_comboConnected = false;
    }
    m_cbbChater->deleteAllItem();
    m_cbbChater->show();
    int chosen = 0;
    for (int i = 0; i < config.m_chapters.size(); ++i) {
        const VEChapterInfo& c = config.m_chapters[i];
        m_cbbChater->addItem(QString::fromStdString(c.m_text));
        // Entry 0 is the current range itself and serves as the fallback, so only real chapters
        // are compared.
        if (i == 0)
            continue;
        // Matches within less than 1000 microseconds: for a trim start of 5 000 000, chapter
        // starts from 4 999 001 to 5 000 999 pass. The margin is added on both sides rather than
        // subtracted, because S - 1000 would wrap for a trim that starts at 0.
        const bool startNear = c.m_start + 1000 > S && c.m_start < S + 1000;
        const bool endNear = c.m_end + 1000 > E && c.m_end < E + 1000;
        // If several chapters match, the last one wins.
        if (startNear && endNear)
            chosen = i;
    }
    m_cbbChater->setCheckState(chosen, true);
    m_cbbChater->setCurrentIndex(chosen);
    connect(m_cbbChater, QOverload<int>::of(&QCheckboxCombobox::currentIndexChanged), this,
            &QTrimOperationForm::chapterSelectedChanged);
    m_comboConnected = true;
    // The combo is now shown and widens the button row, so the row has to be centred again.
    updateLocation();
}

void QTrimOperationForm::trimTimeChange(uint64_t trimStartTime, uint64_t trimEndTime)
{
    QString endText;
    // A stored end of 0 means that no end is set, so the full duration is shown.
    if (trimEndTime == 0)
        endText = timeToString(m_editSettings ? m_editSettings->getDuration() : 0);
    else
        endText = timeToString(trimEndTime);
    m_lblEndTime->setText(endText);
    m_TrimDSlider->setEndBtnToolTip(endText);
    const QString startText = timeToString(trimStartTime);
    m_lblStartTime->setText(startText);
    m_TrimDSlider->setStartBtnToolTip(startText);
}

void QTrimOperationForm::setTime(QString time)
{
    m_lblTime->setText(time);
}

// Takes a fraction and scales it for the slider: 0.25 becomes 25.
void QTrimOperationForm::setPlayProcess(double value)
{
    m_TrimDSlider->setPlayValue(float(value * 100), false);
}

void QTrimOperationForm::playFinish()
{
    m_TrimDSlider->setPlayValue(0, false);
    m_btnPlay->show();
    m_btnPause->hide();
    m_btnTrimPlay->show();
    m_btnTrimPause->hide();
}

void QTrimOperationForm::showPlayOrPause(bool bPlay)
{
    m_btnPlay->setVisible(!bPlay);
    m_btnPause->setVisible(bPlay);
}

void QTrimOperationForm::showTrimPlayOrPause(bool bTrimPlay)
{
    m_btnTrimPlay->setVisible(!bTrimPlay);
    m_btnTrimPause->setVisible(bTrimPlay);
}

// Moves whichever knob has the focus. The value is passed on unscaled, so unlike in setPlayProcess
// it must already be on the setters' 0 to 100 scale.
void QTrimOperationForm::setStartEndProgressValue(float value)
{
    if (m_TrimDSlider->GetFocusInStartBtn())
        m_TrimDSlider->setStartValue(value);
    else
        m_TrimDSlider->setEndValue(value);
}

// While a knob is dragged only its tooltip follows; the time label and the model keep the stored
// trim.
void QTrimOperationForm::startProgressValue(double startPro)
{
    if (!m_editSettings)
        return;
    const uint64_t t =
        atFraction(m_editSettings->getTrimStartTime(), m_editSettings->getPlaylength(), startPro);
    m_TrimDSlider->setStartBtnToolTip(timeToString(t));
}

void QTrimOperationForm::endProgressValue(double endPro)
{
    if (!m_editSettings)
        return;
    const uint64_t t =
        atFraction(m_editSettings->getTrimStartTime(), m_editSettings->getPlaylength(), endPro);
    m_TrimDSlider->setEndBtnToolTip(timeToString(t));
}

// Requests a step back from the focused knob. The flag tells the receiver whether the play
// position is away from that knob: both at 0.4 gives false, a play position of 0.5 gives true. The
// values are floats, hence small tolerances instead of equality.
void QTrimOperationForm::onPrevious()
{
    const float s = m_TrimDSlider->getStartValue();
    const float e = m_TrimDSlider->getEndValue();
    const float p = m_TrimDSlider->getPlayValue();
    if (m_TrimDSlider->GetFocusInStartBtn()) {
        emit emitPreviousStep(double(std::fabs(p - s)) > 1e-5, s);
        return;
    }
    // The end knob already sits on the start knob, and a step back would carry it past.
    if (double(std::fabs(s - e)) < 1e-5)
        return;
    emit emitPreviousStep(double(std::fabs(p - e)) > 1e-6, e);
}

void QTrimOperationForm::onNext()
{
    const float s = m_TrimDSlider->getStartValue();
    const float e = m_TrimDSlider->getEndValue();
    const float p = m_TrimDSlider->getPlayValue();
    if (m_TrimDSlider->GetFocusInStartBtn()) {
        // Mirror of the check in onPrevious: a start knob that sits on the end knob may not step
        // forward.
        if (double(std::fabs(s - e)) < 1e-5)
            return;
        emit emitNextStep(double(std::fabs(p - s)) > 1e-6, s);
        return;
    }
    emit emitNextStep(double(std::fabs(p - e)) > 1e-6, e);
}

// Playing a section is playback too, so both button pairs switch to pause. The range goes out as
// knob fractions, not as times.
void QTrimOperationForm::onTrimPlay()
{
    m_btnPlay->hide();
    m_btnTrimPlay->hide();
    m_btnPause->show();
    m_btnTrimPause->show();
    emit emitTrimPlay(m_TrimDSlider->getStartValue(), m_TrimDSlider->getEndValue());
}

void QTrimOperationForm::onTrimPause()
{
    m_btnPlay->show();
    m_btnPause->hide();
    emit emitTrimPause();
}

void QTrimOperationForm::onBtnPlay()
{
    m_btnPlay->hide();
    m_btnPause->show();
    emit emitPlay();
}

// Pausing here also ends the pause state of the section pair, so both pairs offer play again.
void QTrimOperationForm::onBtnPause()
{
    m_btnPlay->show();
    m_btnTrimPlay->show();
    m_btnPause->hide();
    m_btnTrimPause->hide();
    emit emitPause();
}

void QTrimOperationForm::onBtnStop()
{
    m_btnPlay->show();
    m_btnPause->hide();
    emit emitStop();
}

// Lays out the button row, then the slider with its labels. Later positions are taken from widgets
// already placed, so the order of the moves matters.
void QTrimOperationForm::updateLocation()
{
    const int W = width();
    const int H = height();
    int R = m_btnSnapshot->width() + m_btnSnapshotMenu->width() + m_btnPrevious->width() +
            m_btnNext->width() + m_btnTrimPause->width() + m_btnTrimStop->width() +
            m_btnTrim->width() + m_btnReset->width();
    // Adds the gaps between the buttons: six of 20 make 120, as the snapshot button and its menu
    // touch. A combo adds its own width and a seventh gap. isHidden() is used because isVisible()
    // is also false while the form itself is not yet shown.
    R += m_cbbChater->isHidden() ? 120 : m_cbbChater->width() + 140;
    const int x0 = (W - R) / 2;
    const int top = (H - 66) / 2;
    // Centres a widget in the 26-pixel row: one 22 high sits 2 below the row's top.
    auto row = [top](QWidget* w, int x) { w->move(x, top + (26 - w->height()) / 2); };
    row(m_btnSnapshot, x0);
    row(m_btnSnapshotMenu, right(m_btnSnapshot));
    row(m_btnPrevious, right(m_btnSnapshotMenu) + 20);
    row(m_btnNext, right(m_btnPrevious) + 20);
    // Pause and play share one place, since one replaces the other.
    row(m_btnTrimPause, right(m_btnNext) + 20);
    row(m_btnTrimPlay, right(m_btnNext) + 20);
    row(m_btnTrimStop, right(m_btnTrimPlay) + 20);
    row(m_btnTrim, right(m_btnTrimStop) + 20);
    row(m_btnReset, right(m_btnTrim) + 20);
    if (!m_cbbChater->isHidden())
        row(m_cbbChater, right(m_btnReset) + 20);
    // The row keeps clear of the time label on its right: a chapter combo would cover it.
    const int timeX = W - m_lblTime->width() - 22;
    const QWidget* last = m_cbbChater->isHidden() ? static_cast<QWidget*>(m_btnReset)
                                                  : static_cast<QWidget*>(m_cbbChater);
    // Number of pixels by which the row comes too close to the time label, with 10 kept free. If
    // the row ends at 900 and the label starts at 890, everything moves left by 20, but no widget
    // goes past the left edge.
    const int over = right(last) + 10 - timeX;
    if (over > 0) {
        for (QWidget* w :
             {static_cast<QWidget*>(m_btnSnapshot), static_cast<QWidget*>(m_btnSnapshotMenu),
              static_cast<QWidget*>(m_btnPrevious), static_cast<QWidget*>(m_btnNext),
              static_cast<QWidget*>(m_btnTrimPause), static_cast<QWidget*>(m_btnTrimPlay),
              static_cast<QWidget*>(m_btnTrimStop), static_cast<QWidget*>(m_btnTrim),
              static_cast<QWidget*>(m_btnReset), static_cast<QWidget*>(m_cbbChater)})
            w->move(qMax(0, w->x() - over), w->y());
    }

    m_btnPlay->move(22, top + 20 + (40 - m_btnPlay->height()) / 2);
    m_btnPause->move(22, top + 20 + (40 - m_btnPause->height()) / 2);
    // The 48 covers the 22 margin on the left, the 12 gap after the play button and the 14 that
    // remain on the right.
    m_TrimDSlider->resize(W - m_btnPlay->width() - 48, m_TrimDSlider->height());
    m_TrimDSlider->setEndValue(100);
    m_TrimDSlider->move(right(m_btnPlay) + 12, top + 20 + (40 - m_TrimDSlider->height()) / 2);
    m_lblTime->move(W - m_lblTime->width() - 22, top + (26 - m_lblTime->height()) / 2);
    // Both time labels hang from the slider's edges, so it must have its final size and place
    // before this.
    m_lblStartTime->move(m_TrimDSlider->x(), bottom(m_TrimDSlider) - 4);
    m_lblEndTime->move(right(m_TrimDSlider) - m_lblEndTime->width(), bottom(m_TrimDSlider) - 4);
}

void QTrimOperationForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateLocation();
}

void QTrimOperationForm::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Fills the whole form with the panel colour; the child widgets are drawn on top afterwards.
    painter.fillRect(rect(), EditFormColours::kPanel);
}
