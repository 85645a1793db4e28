/*
 * Edits the subtitle part of the edit model: which track or file is used, and its transparency,
 * margin, scale and alignment. The controls are filled from the model on the first show after
 * setEditSettings; from then on each handler reads a copy of the current settings, changes its
 * part and hands it back through a setter. The track list works with roles, either a track index
 * or a special entry, while the ticks themselves live in the tracks' m_selected flags. Several
 * handlers serve a group of controls and tell them apart by sender(), so they only work when
 * called through a signal.
 */
#include "QSubtitleOperationForm.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QListWidget>
#include <QPainter>

#include "ChosenFile.h"
#include "EditFormGeometry.h"
#include "EditUiLog.h"
#include "QVEInitCtrlStyle.h"
#include "QVideoEditingSettings.h"
#include "QZQScrollBar.h"
#include "TrackEntry.h"
#include "TrackListFill.h"
#include "VECommonClass.h"

using EditFormGeometry::bottom;
using EditFormGeometry::right;
using TrackEntry::entryOf;
using TrackEntry::roleOf;

QSubtitleOperationForm::QSubtitleOperationForm(QWidget* parent) : QWidget(parent)
{
    setupUi(this);
    initControls();
}

// Only notes the model and marks the controls as out of date; they are filled at the next show.
// Handlers that fire while no model is set return without doing anything.
void QSubtitleOperationForm::setEditSettings(QVideoEditingSettings* settings)
{
    m_editSettings = settings;
    m_loaded = false;
}

void QSubtitleOperationForm::initControls()
{
    QVEInitCtrlStyle::SetQZQSlider(m_sliderAlpha);
    // The sliders count in different units: transparency in the model's own 0 to 255, position in
    // thousandths of the margin fraction. The initial values are set before the signals are
    // connected, so they do not reach progressValue.
    m_sliderAlpha->setRange(0, 255);
    m_sliderAlpha->setValue(255);
    QVEInitCtrlStyle::SetQZQSlider(m_sliderPosition);
    m_sliderPosition->setRange(0, 1000);
    m_sliderPosition->setValue(50);
    QVEInitCtrlStyle::SetQZQSlider(m_sliderScale);
    // The scale slider is not linear: its middle, 100, stands for 100 % and its end, 200, for 400
    // %. scaleToSlider and progressValue hold the two directions of this mapping and must be
    // changed together.
    m_sliderScale->setRange(0, 200);
    m_sliderScale->setValue(100);
    for (QZQBaseSlider* slider : {m_sliderAlpha, m_sliderPosition, m_sliderScale})
        slider->resize(155, 22);

    QVEInitCtrlStyle::SetLabel(m_lblPosition, tr("Position:"), 12);
    QVEInitCtrlStyle::SetLabel(m_lblTrack, tr("Track:"), 12);
    QVEInitCtrlStyle::SetLabel(m_lblTransparency, tr("Transparency:"), 12);
    QVEInitCtrlStyle::SetLabel(m_lblFile, tr("File:"), 12);
    QVEInitCtrlStyle::SetLabel(m_lblMargin, tr("Margin:"), 12);
    QVEInitCtrlStyle::SetLabel(m_lblScale, tr("Scale:"), 12);

    QVEInitCtrlStyle::SetQZQLineEdit(m_leFamilyPath);
    // The box holds a path that only code fills in, so it is read-only and takes no validator.
    m_leFamilyPath->setValidator(nullptr);
    m_leFamilyPath->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_leFamilyPath->setReadOnly(true);
    m_leFamilyPath->resize(132, 22);
    for (QZQLineEdit* box : {m_leAlphaValue, m_lePositionValue, m_leScaleValue}) {
        QVEInitCtrlStyle::SetQZQLineEdit(box);
        box->resize(46, 22);
    }

    QVEInitCtrlStyle::SetRadioButton(m_rbtnBottom);
    m_rbtnBottom->setText(tr("Bottom"));
    QVEInitCtrlStyle::SetRadioButton(m_rbtnTop);
    m_rbtnTop->setText(tr("Top"));
    QVEInitCtrlStyle::SetRadioButton(m_rbtnMiddle);
    m_rbtnMiddle->setText(tr("Middle"));

    const QString root = VECommonClass::getCustomResPath();
    m_btnSetSubtitleFont->setButtonImage(root + "/btn_text_font.png", true);
    m_btnSetSubtitleFont->setToolTip(tr("Set Font"));
    m_btnSetFamily->setButtonImage(root + "/btn_family.png", true);
    m_btnSetFamily->setToolTip(tr("Open File"));

    for (QZQBaseSlider* slider : {m_sliderAlpha, m_sliderPosition, m_sliderScale})
        connect(slider, &QZQBaseSlider::sendProgressValue, this,
                &QSubtitleOperationForm::progressValue);
    // textEdited fires for typing only, not for setText. The handlers can therefore write a
    // corrected or matching number into these boxes without calling themselves again.
    for (QZQLineEdit* box : {m_leAlphaValue, m_lePositionValue, m_leScaleValue})
        connect(box, &QZQLineEdit::textEdited, this, &QSubtitleOperationForm::valueTextEdited);
    for (QZQRadioButton* button : {m_rbtnBottom, m_rbtnMiddle, m_rbtnTop})
        connect(button, &QZQRadioButton::toggled, this, &QSubtitleOperationForm::onRadioButton);
    connect(m_btnSetSubtitleFont, &QZQBaseButton::clicked, this,
            &QSubtitleOperationForm::emitSubtitleSetting);
    connect(m_btnSetFamily, &QZQBaseButton::clicked, this, &QSubtitleOperationForm::onSetFamily);
    connect(m_buttonFrom, &QCommonButtonForm::emitReset, this, &QSubtitleOperationForm::reset);
    connect(m_buttonFrom, &QCommonButtonForm::emitApplyToAll, this,
            &QSubtitleOperationForm::emitApplyToAll);

    QVEInitCtrlStyle::InitZQCheckCombox(m_cbbSubtitleList);
    m_cbbSubtitleList->resize(170, 22);
    m_cbbSubtitleList->setBtnMargins(154, 8, 0, 0);
    // Created without a parent because the list view takes ownership when the bar is set on it.
    // Without a view nobody would own it, so it is deleted and the pointer cleared.
    m_listScrollBar = new QZQScrollBar(Qt::Vertical, nullptr);
    QVEInitCtrlStyle::SetQZQScrollBar(m_listScrollBar);
    if (QListWidget* view = m_cbbSubtitleList->listWidget())
        view->setVerticalScrollBar(m_listScrollBar);
    else
        delete m_listScrollBar, m_listScrollBar = nullptr;
}

bool QSubtitleOperationForm::lossless() const
{
    return m_editSettings && m_editSettings->getEditConfig().m_bLossless;
}

// Turns a scale in percent into a slider position. Up to 100 the two are equal; above that, 300
// percent points share the upper 100 slider steps, so 250 gives 100 + 150 * 100 / 300 = 150 and
// 400 gives 200.
int QSubtitleOperationForm::scaleToSlider(int scale) const
{
    if (scale <= 100)
        return scale;
    const int k = int((m_sliderScale->maximum() - m_sliderScale->minimum()) * 0.5);
    return 100 + (scale - 100) * k / 300;
}

void QSubtitleOperationForm::connectList(bool on)
{
    TrackEntry::connectList(m_cbbSubtitleList, this, on, &QSubtitleOperationForm::SubtlCheckClick,
                            &QSubtitleOperationForm::SubtlCheckChange,
                            &QSubtitleOperationForm::SubtlSelChange);
}

// Copies the model into the controls, also after reset. The list's handlers are disconnected while
// it is refilled and connected again at the end, which is also where they are connected for the
// first time.
void QSubtitleOperationForm::loadingSetting()
{
    if (!m_editSettings)
        return;
    VEEditConfig c;
    m_editSettings->getEditConfig(c);
    const VESubtitleSettings& s = c.m_subtitleSettings;
    m_sliderAlpha->setValue(int(s.m_alpha));
    // The box shows percent: an alpha of 128 gives 50, and 255 gives 100.
    m_leAlphaValue->setText(QString::number(int(s.m_alpha / 2.55)));
    // A margin of 0.25 puts the slider at 250 and shows 25 in the box.
    m_sliderPosition->setValue(s.m_marginV * 1000);
    m_lePositionValue->setText(QString::number(int(s.m_marginV * 100)));
    m_sliderScale->setValue(scaleToSlider(int(s.m_scaleX)));
    m_leScaleValue->setText(QString::number(s.m_scaleX));

    // These three alignment numbers are the ones onRadioButton writes; the two places must agree.
    QZQRadioButton* placed = s.m_align == 0    ? m_rbtnBottom
                             : s.m_align == 16 ? m_rbtnTop
                             : s.m_align == 32 ? m_rbtnMiddle
                                               : nullptr;
    if (placed) {
        placed->setChecked(true);
    } else {
        for (QZQRadioButton* button : {m_rbtnBottom, m_rbtnTop, m_rbtnMiddle}) {
            // Qt does not let the checked button of an exclusive group be unchecked, so the
            // exclusivity is lifted for the moment.
            button->setAutoExclusive(false);
            button->setChecked(false);
            button->setAutoExclusive(true);
        }
    }

    // Filling the list changes its entries and selection; with the handlers still connected, that
    // could be taken for a choice by the user and written back to the model.
    connectList(false);
    TrackListFill::refill(m_cbbSubtitleList, c.m_bTrackChoiceLock,
                          [&] { resetSubtlComboxData(c); });
    // With lossless on, no subtitle file can be added from here.
    m_leFamilyPath->setEnabled(!c.m_bLossless);
    m_btnSetFamily->setEnabled(!c.m_bLossless);
    // -3 is the type for a subtitle file, as onSetFamily writes it; the path then comes from the
    // model.
    if (c.m_programValue.subtlType == -3) {
        const QString file = QString::fromStdString(c.m_programValue.m_subtitleFile);
        m_leFamilyPath->setText(file);
        m_leFamilyPath->setToolTip(file);
    }
    connectList(true);
}

void QSubtitleOperationForm::resetSubtlComboxData(VEEditConfig config)
{
    const VEProgramValueInfo& p = config.m_programValue;
    // The stored choice becomes the role to select: -1 is the entry for no subtitle, -2 the
    // captions entry, and otherwise the track position is the role, so type 0 with position 2
    // selects track 2.
    const int role = p.subtlType == -1   ? int(TrackEntry::None)
                     : p.subtlType == -2 ? int(TrackEntry::Captions)
                                         : p.m_subtitleTrackPos;
    TrackListFill::fillSubtitle(m_cbbSubtitleList, config.m_subtitleTracks,
                                config.firstSubtitleFile(), config.m_bLossless, role);
}

int QSubtitleOperationForm::comboboxSelectState(QCheckboxCombobox* list) const
{
    return TrackEntry::selectState(list);
}

// Derives the choice from the tick flags: the first ticked track before firstSubtitleFile() wins,
// and with none ticked the result is no subtitle. With tracks 1 and 3 ticked it gives type 0 and
// position 1. The flags must be up to date and the model set before the call; the result only goes
// into info, and the caller has to store it.
void QSubtitleOperationForm::followTicks(VEProgramValueInfo& info) const
{
    info.subtlType = -1;
    info.m_subtitleTrackPos = -1;
    const VEEditConfig& c = m_editSettings->getEditConfig();
    const QList<EVSubtitleTrack>& tracks = c.m_subtitleTracks;
    for (int i = 0; i < c.firstSubtitleFile(); ++i) {
        if (tracks[i].m_selected) {
            info.subtlType = 0;
            info.m_subtitleTrackPos = i;
            return;
        }
    }
}

// Hands the style back with its values unchanged, so that the setter runs again once a new choice
// is in place. The caller must have checked that a model is set.
void QSubtitleOperationForm::reapplyStyle()
{
    VESubtitleSettings s;
    m_editSettings->getSubtitleSettings(s);
    m_editSettings->setSubtitleSettings(s);
}

void QSubtitleOperationForm::SubtlSelChange(int index)
{
    if (!m_editSettings)
        return;
    VEEditConfig c;
    m_editSettings->getEditConfig(c);
    // This refers into the local copy, so a change reaches the model only through
    // setProgramValueInfo; each branch has to call it.
    VEProgramValueInfo& p = c.m_programValue;
    const int role = roleOf(m_cbbSubtitleList, index);
    const bool single = !m_cbbSubtitleList->checkMode();
    if (role == TrackEntry::None) {
        p.subtlType = -1;
        m_editSettings->setProgramValueInfo(p);
        return;
    }
    if (role == TrackEntry::Captions) {
        p.subtlType = -2;
        m_editSettings->setProgramValueInfo(p);
        return;
    }
    if (role == TrackEntry::All) {
        // The entry for all tracks is stored as a choice of the first one.
        p.subtlType = 0;
        p.m_subtitleTrackPos = 0;
        m_editSettings->setProgramValueInfo(p);
        reapplyStyle();
        return;
    }
    if (!single) {
        // A click on an entry's text ticks nothing: the choice stays with the ticks.
        followTicks(p);
    } else {
        // No subtitle is the fallback: if the role is not a valid track index, this value stays.
        p.subtlType = -1;
        if (role >= 0 && role < c.m_subtitleTracks.size())
            p.chooseSubtitle(role, c.m_subtitleTracks[role].m_track);
    }
    m_editSettings->setProgramValueInfo(p);
    reapplyStyle();
    // A path is shown only for a single choice of a file; for an ordinary track or in check mode
    // the box is emptied.
    const QString file =
        single && p.subtlType == -3 ? QString::fromStdString(p.m_subtitleFile) : QString();
    m_leFamilyPath->setText(file);
    m_leFamilyPath->setToolTip(file);
    qCDebug(lcEditUi) << "subtitle choice" << p.subtlType << p.m_subtitleTrackPos;
}

void QSubtitleOperationForm::SubtlCheckClick(int index)
{
    if (!m_editSettings)
        return;
    VEProgramValueInfo p;
    m_editSettings->getProgramValueInfo(p);
    // The ticks reach the tracks' flags; the choice then names the first ticked track.
    if (TrackEntry::cascadeClick(m_cbbSubtitleList, index) == TrackEntry::Captions)
        p.subtlType = -2;
    else
        followTicks(p);
    m_editSettings->setProgramValueInfo(p);
}

// Writes the tick straight into the model's own track list, not into a copy, since followTicks
// reads it there. Special entries fail the index test and are ignored. State 2 is fully ticked; a
// partial tick counts as not ticked.
void QSubtitleOperationForm::SubtlCheckChange(int index, int state)
{
    if (!m_editSettings)
        return;
    const int role = roleOf(m_cbbSubtitleList, index);
    QList<EVSubtitleTrack>& tracks = m_editSettings->getEditConfig().m_subtitleTracks;
    if (role >= 0 && role < tracks.size())
        tracks[role].m_selected = state == 2;
}

// Adds a subtitle file as a new track and selects it. Nothing happens if the dialog is cancelled,
// the file is already the one shown, or it fails the usability check.
void QSubtitleOperationForm::onSetFamily()
{
    const QString p = QFileDialog::getOpenFileName(
        this, tr("Open Subtitle File"), QDir::homePath(),
        tr("Subtitles (*.ASS *.SSA *.SRT *.SUB *.SMI *.SAMI *.SUP *.LRC *.WEBVTT *.vtt)"));
    if (p.isEmpty() || p == m_leFamilyPath->text() || !m_editSettings)
        return;
    if (!ChosenFile::usable(this, p, ChosenFile::Kind::Subtitles))
        return;
    VEEditConfig& cfg = m_editSettings->getEditConfig();
    const QFileInfo info(p);
    const QString fileName = info.fileName();
    const int dot = fileName.lastIndexOf('.');
    // The name is split at the last dot, so film.en.srt is listed as "film.en (SRT)". Both parts
    // are filled in by one arg call, so a percent sign and digit in the file name are not taken
    // for a placeholder.
    const QString name =
        QStringLiteral("%2 (%1)").arg(dot < 0 ? QString() : fileName.mid(dot + 1).toUpper(),
                                      dot < 0 ? fileName : fileName.left(dot));
    // The size before the append is the new track's index. It also serves as the list entry's role
    // and as the stored position, so all three must stay the same number.
    const int n = cfg.m_subtitleTracks.size();
    EVSubtitleTrack track;
    track.m_selected = false;
    track.m_track.m_kind = 1;
    track.m_track.m_index = n;
    track.m_track.m_label = name.toStdString();
    track.m_track.m_filePath = p.toStdString();
    // The track has to be in the model before its entry is selected or ticked: the list handlers
    // look it up by index and disregard an index beyond the end.
    cfg.m_subtitleTracks.append(track);

    m_cbbSubtitleList->addItem(name, n);
    const int entry = m_cbbSubtitleList->count() - 1;
    m_cbbSubtitleList->setCurrentIndex(entry);
    m_cbbSubtitleList->setCheckState(entry, true);

    // Read only now, after the list calls, because their handlers may have stored a choice of
    // their own. The values set below replace it.
    VEProgramValueInfo prog = cfg.m_programValue;
    prog.subtlType = -3;
    prog.m_subtitleTrackPos = n;
    prog.m_subtitleFile = p.toStdString();
    m_editSettings->setProgramValueInfo(prog);
    // The append above went directly into the config; here the complete list is also passed
    // through its setter, as a separate copy.
    QList<EVSubtitleTrack> tracks = m_editSettings->getEditConfig().m_subtitleTracks;
    m_editSettings->setSubtitleTrackList(tracks);
    const QString file =
        QString::fromStdString(m_editSettings->getEditConfig().m_programValue.m_subtitleFile);
    m_leFamilyPath->setText(file);
    m_leFamilyPath->setToolTip(file);
    reapplyStyle();
}

// Takes the slider position as a fraction from 0 to 1, whatever the slider's own range, and
// updates the number box and the model together.
void QSubtitleOperationForm::progressValue(double value)
{
    if (!m_editSettings)
        return;
    VESubtitleSettings s;
    m_editSettings->getSubtitleSettings(s);
    const double f = value;
    if (sender() == m_sliderAlpha) {
        if (double(s.m_alpha) != 255 * f) {
            // The fraction is cut off, not rounded: 0.5 gives 127 and shows 50.
            s.m_alpha = unsigned(255 * f);
            m_leAlphaValue->setText(QString::number(int(100 * f)));
            m_editSettings->setSubtitleSettings(s);
        }
    } else if (sender() == m_sliderPosition) {
        if (s.m_marginV != f) {
            s.m_marginV = f;
            m_lePositionValue->setText(QString::number(int(100 * f)));
            m_editSettings->setSubtitleSettings(s);
        }
    } else if (sender() == m_sliderScale) {
        // A dead band round the middle snaps to 100 %; the left half maps to 0..100 %, the
        // right half to 100..400 %.
        const double g = (f >= 0.49 && f <= 0.51) ? 0.5 : f;
        const int range = int(m_sliderScale->maximum() - m_sliderScale->minimum());
        // With the range of 200, 0.25 gives 50 %, 0.5 gives 100 % and 0.75 gives 100 + 600 * 0.25
        // = 250 %.
        int v = int(range * g) > range / 2 ? int(100 + 2 * 300 * (g - 0.5)) : int(2 * 100 * g);
        // The far left would give 0; the smallest scale stored is 1 %.
        if (v == 0)
            v = 1;
        if (unsigned(v) != s.m_scaleX) {
            s.m_scaleX = s.m_scaleY = unsigned(v);
            m_leScaleValue->setText(QString::number(v));
            m_editSettings->setSubtitleSettings(s);
        }
    }
}

// Typed numbers are limited and written back into the box at once, so 150 for the transparency
// turns into 100. Text that is not a number, an empty box included, counts as 0, and so does a
// negative number.
void QSubtitleOperationForm::valueTextEdited(QString text)
{
    if (!m_editSettings)
        return;
    VESubtitleSettings s;
    m_editSettings->getSubtitleSettings(s);
    const int d = qMax(0, text.toInt());
    if (sender() == m_leAlphaValue) {
        const int v = qMin(d, 100);
        m_leAlphaValue->setText(QString::number(v));
        // Percent to the model's 0 to 255: 50 gives 127.
        const int a = v * 255 / 100;
        m_sliderAlpha->setValue(a);
        if (unsigned(a) != s.m_alpha) {
            s.m_alpha = unsigned(a);
            m_editSettings->setSubtitleSettings(s);
        }
    } else if (sender() == m_lePositionValue) {
        const int v = qMin(d, 100);
        m_lePositionValue->setText(QString::number(v));
        m_sliderPosition->setValue(10 * v);
        // Divided by 100.0 because an integer division would give 0 for every value below 100.
        if (v / 100.0 != s.m_marginV) {
            s.m_marginV = v / 100.0;
            m_editSettings->setSubtitleSettings(s);
        }
    } else if (sender() == m_leScaleValue) {
        const int v = qMin(d, 400);
        m_leScaleValue->setText(QString::number(v));
        // The box may show 0 while the user is typing, but the slider and the model get at least
        // 1.
        const int w = qMax(v, 1);
        m_sliderScale->setValue(scaleToSlider(w));
        if (unsigned(w) != s.m_scaleX) {
            s.m_scaleX = s.m_scaleY = unsigned(w);
            m_editSettings->setSubtitleSettings(s);
        }
    }
}

// toggled comes from the button that loses its mark as well as from the one that gains it. Qt
// signals the loss first, so the newly marked button writes last and its value stays.
void QSubtitleOperationForm::onRadioButton()
{
    if (!m_editSettings)
        return;
    VESubtitleSettings s;
    m_editSettings->getSubtitleSettings(s);
    if (sender() == m_rbtnBottom)
        s.m_align = 0;
    else if (sender() == m_rbtnTop)
        s.m_align = 16;
    else if (sender() == m_rbtnMiddle)
        s.m_align = 32;
    else
        return;
    m_editSettings->setSubtitleSettings(s);
}

// Restores the default style and the default track choice, then reloads the controls. The choice
// must be stored before loadingSetting, which reads everything from the model again and rebuilds
// the list from it.
void QSubtitleOperationForm::reset()
{
    if (!m_editSettings)
        return;
    VEEditConfig c;
    m_editSettings->getEditConfig(c);
    VESubtitleSettings defaults;
    m_editSettings->setSubtitleSettings(defaults);

    QCheckboxCombobox* list = m_cbbSubtitleList;
    VEProgramValueInfo p = c.m_programValue;
    p.m_subtitleTrackPos = 0;
    p.m_subtitleFile.clear();
    p.subtlType = -1;
    // Without lossless the default is no subtitle: the first entry alone is ticked and the choice
    // is set outright, without looking at the ticks.
    if (!c.m_bLossless) {
        list->setCheckAll(false);
        list->setCheckState(0, true);
        p.subtlType = -1;
        p.m_subtitleTrackPos = -1;
    } else if (c.m_programValue.m_subtitleCount >= 2) {
        // In lossless mode with two or more subtitle tracks, all are ticked except the entry for
        // none, and the first ticked one becomes the choice.
        list->setCheckAll(true);
        TrackEntry::setSpecialTick(list, TrackEntry::None, false);
        followTicks(p);
    } else {
        // One track or none: back to no subtitle, the track unticked as well.
        list->setCheckAll(false);
        list->setCheckState(0, true);
        followTicks(p);
    }
    m_editSettings->setProgramValueInfo(p);
    m_leFamilyPath->clear();
    m_leFamilyPath->setToolTip(QString());
    loadingSetting();
}

void QSubtitleOperationForm::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    const int W = width(), H = height();
    // The two middle columns share what the fixed ones leave: 206 on the left, 134 on the right
    // and gaps of 2 between. At a width of 946 each gets 300, and the columns start at 0, 208, 510
    // and 812. Below 346 the value turns negative, hence the qMax calls.
    const int b = (W - 1 - 345) / 2;
    painter.fillRect(rect(), EditFormColours::kForm);
    painter.fillRect(QRect(0, 0, 206, H), EditFormColours::kPanel);
    painter.fillRect(QRect(208, 0, qMax(0, b), H), EditFormColours::kPanel);
    painter.fillRect(QRect(b + 210, 0, qMax(0, b), H), EditFormColours::kPanel);
    painter.fillRect(QRect(W - 134, 0, 134, H), EditFormColours::kPanel);
}

void QSubtitleOperationForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int W = width(), H = height();
    // The same column width as in paintEvent; if one changes, the other must follow or the
    // controls leave their panels. Most positions build on a control placed just before, so the
    // order of the moves counts.
    const int b = (W - 1 - 345) / 2;
    m_lblTrack->move(18, 12);
    m_cbbSubtitleList->move(18, bottom(m_lblTrack) + 10);
    m_lblFile->move(18, bottom(m_cbbSubtitleList) + 10);
    m_leFamilyPath->move(18, bottom(m_lblFile) + 10);
    m_btnSetFamily->move(right(m_leFamilyPath) - 10, m_leFamilyPath->y());
    m_btnSetSubtitleFont->move(right(m_btnSetFamily) + 6, m_leFamilyPath->y());
    m_lblPosition->move(226, 12);
    m_rbtnTop->move(226, bottom(m_lblPosition) + 10);
    m_rbtnMiddle->move(right(m_rbtnTop), m_rbtnTop->y());
    m_rbtnBottom->move(right(m_rbtnMiddle) + 12, m_rbtnTop->y());
    m_lblMargin->move(226, bottom(m_rbtnTop) + 10);
    m_sliderPosition->move(220, bottom(m_lblMargin) + 10);
    m_lePositionValue->move(right(m_sliderPosition) + 6, m_sliderPosition->y());
    // The third column starts at b + 210, and its labels sit 18 pixels in, as in the other
    // columns.
    m_lblTransparency->move(b + 228, 12);
    m_sliderAlpha->move(b + 222, bottom(m_lblTransparency) + 10);
    m_leAlphaValue->move(right(m_sliderAlpha) + 6, m_sliderAlpha->y());
    m_lblScale->move(b + 228, bottom(m_leAlphaValue) + 10);
    m_sliderScale->move(b + 222, bottom(m_lblScale) + 10);
    m_leScaleValue->move(right(m_sliderScale) + 6, m_sliderScale->y());
    m_buttonFrom->setGeometry(W - 134, 0, 134, H);
}

// Fills the controls once for each model set; later shows leave them as they are. Without a model
// the flag stays false, so a later show tries again.
void QSubtitleOperationForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_loaded && m_editSettings) {
        m_loaded = true;
        loadingSetting();
    }
}
