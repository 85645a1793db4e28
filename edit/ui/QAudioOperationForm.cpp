/*
 * Edits three things in the model from one tab: the choice of audio tracks, the item's volume and
 * sound effect, and the background music. Control signals lead to handlers that read a section,
 * change it and store it; loadingSetting goes the other way and fills the controls, on the first
 * show with a model and after a reset. The ticks live as flags in the model's track list, and
 * followTicks derives from them the one track the program info names, so the flags must be up to
 * date before it runs. Item and music share one volume number.
 */
#include "QAudioOperationForm.h"

#include <QDir>
#include <QFileDialog>
#include <QListWidget>
#include <QPainter>

#include <vector>

#include "EditFormGeometry.h"
#include "EditUiLog.h"
#include "QAudioEffectManager.h"
#include "QFrameChunk.h"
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

QAudioOperationForm::QAudioOperationForm(QWidget* parent) : QWidget(parent)
{
    setupUi(this);
    initControls();
}

QAudioOperationForm::~QAudioOperationForm()
{
    delete m_audioEffectManager;
}

void QAudioOperationForm::setEditSettings(QVideoEditingSettings* settings)
{
    // Clearing m_loaded makes the next showEvent fill the controls from the new model; setting the
    // model alone changes nothing on screen.
    m_editSettings = settings;
    m_loaded = false;
}

void QAudioOperationForm::initControls()
{
    QVEInitCtrlStyle::SetCheckBox(m_cbxRepeat);
    m_cbxRepeat->setText(tr("Repeat"));
    connect(m_cbxRepeat, &QZQCheckBox::clicked, this, &QAudioOperationForm::onRepeat);

    QVEInitCtrlStyle::SetLabel(m_lblFile, tr("File:"), 12);
    QVEInitCtrlStyle::SetLabel(m_lblSoundEffects, tr("Sound effects:"), 12);
    QVEInitCtrlStyle::SetLabel(m_lblTrack, tr("Track:"), 12);
    QVEInitCtrlStyle::SetLabel(m_lblWeight, tr("Weight:"), 12);
    QVEInitCtrlStyle::SetLabel(m_lblVolume, tr("Volume:"), 12);

    m_btnSetBgVoice->setButtonImage(VECommonClass::getCustomResPath() + "/btn_family.png", true);
    m_btnSetBgVoice->setToolTip(tr("Open File"));
    connect(m_btnSetBgVoice, &QZQBaseButton::clicked, this, &QAudioOperationForm::onSetBgVoice);

    QVEInitCtrlStyle::SetQZQLineEdit(m_leBgVoicePath);
    m_leBgVoicePath->setValidator(nullptr);
    m_leBgVoicePath->setReadOnly(true);
    m_leBgVoicePath->setAlignment(Qt::AlignLeft | Qt::AlignHCenter);
    m_leBgVoicePath->resize(120, 22);
    // textEdited follows typing only, so the setText calls in loadingSetting and in the handlers
    // do not lead back to valuetextEdited.
    for (QZQLineEdit* box : {m_leBgVoiceValue, m_leVolumeValue}) {
        QVEInitCtrlStyle::SetQZQLineEdit(box);
        connect(box, &QZQLineEdit::textEdited, this, &QAudioOperationForm::valuetextEdited);
    }

    QVEInitCtrlStyle::SetQZQSlider(m_sliderBgVoice);
    // This range, the factor 100 in progressValue and the limit in valuetextEdited must agree; the
    // volume slider is tied to 200 in the same way.
    m_sliderBgVoice->setRange(0, 100);
    m_sliderBgVoice->setValue(100);
    m_sliderBgVoice->resize(172, 22);
    QVEInitCtrlStyle::SetQZQSlider(m_sliderVolume);
    m_sliderVolume->setRange(0, 200);
    m_sliderVolume->setValue(100);
    m_sliderVolume->resize(118, 22);
    connect(m_sliderBgVoice, &QZQBaseSlider::sendProgressValue, this,
            &QAudioOperationForm::progressValue);
    connect(m_sliderVolume, &QZQBaseSlider::sendProgressValue, this,
            &QAudioOperationForm::progressValue);

    m_effectsScrollBar = new QZQScrollBar(Qt::Horizontal, nullptr);
    QVEInitCtrlStyle::SetQZQScrollBar(m_effectsScrollBar);
    m_effectsList->setHorizontalScrollBar(m_effectsScrollBar);
    m_effectsList->setBackgroundColor(EditFormColours::kPanel);
    connect(m_effectsList, &QHorizontalListFrom::currentIndexChanged, this,
            &QAudioOperationForm::effectsCurrentIndexChanged);

    // Made without a parent, because the list view takes ownership in setVerticalScrollBar. With
    // no view nothing would own the bar, so it is deleted at once and the pointer cleared.
    m_listScrollBar = new QZQScrollBar(Qt::Vertical, nullptr);
    QVEInitCtrlStyle::SetQZQScrollBar(m_listScrollBar);
    QVEInitCtrlStyle::InitZQCheckCombox(m_cbbAudioList);
    m_cbbAudioList->resize(164, 22);
    m_cbbAudioList->setBtnMargins(148, 8, 0, 0);
    if (QListWidget* view = m_cbbAudioList->listWidget())
        view->setVerticalScrollBar(m_listScrollBar);
    else
        delete m_listScrollBar, m_listScrollBar = nullptr;

    connect(m_buttonFrom, &QCommonButtonForm::emitReset, this, &QAudioOperationForm::reset);
    connect(m_buttonFrom, &QCommonButtonForm::emitApplyToAll, this,
            &QAudioOperationForm::emitApplyToAll);

    m_audioEffectManager = new QAudioEffectManager(this);
    m_effectsList->clear();
    // The row number a package gets here is what effectsCurrentIndexChanged passes to
    // getFrameChunk and stores as m_soundEffect, so the rows must keep the packages' order.
    for (QFrameChunk* package : m_audioEffectManager->getFrameChunklist())
        m_effectsList->addListItem(package->getThumbnailImage(), package->name);
}

void QAudioOperationForm::connectList(bool on)
{
    TrackEntry::connectList(m_cbbAudioList, this, on, &QAudioOperationForm::AudioCheckClick,
                            &QAudioOperationForm::AudioCheckChange,
                            &QAudioOperationForm::AudioSelChange);
}

void QAudioOperationForm::loadingSetting()
{
    if (!m_editSettings)
        return;
    VEEditConfig c;
    m_editSettings->getEditConfig(c);
    const VEAudioBackgroundSettings& b = c.m_audioBackground;
    m_sliderBgVoice->setValue(int(b.m_weight));
    m_leBgVoiceValue->setText(QString::number(b.m_weight));
    m_cbxRepeat->setChecked(b.m_loop != 0);
    m_leBgVoicePath->setText(QString::fromStdString(b.m_file));
    const VEAudioSettings& a = c.m_audioSettings;
    m_sliderVolume->setValue(int(a.m_volume));
    m_leVolumeValue->setText(QString::number(a.m_volume));
    // A package is shown chosen only while one is applied; otherwise a click on the first
    // one would be taken for no change.
    if (a.m_equalize.m_count > 0 || a.m_rate != 100)
        m_effectsList->setCurrentIndex(int(a.m_soundEffect));
    else
        m_effectsList->clearSelectState();

    // The track handlers are detached during the refill, since changes to rows being rebuilt would
    // otherwise be taken for the user's and stored in the model. The lambda holds c by reference,
    // so it may run only within this call.
    connectList(false);
    TrackListFill::refill(m_cbbAudioList, c.m_bTrackChoiceLock, [&] { resetAudioComboxData(c); });
    connectList(true);
}

void QAudioOperationForm::resetAudioComboxData(VEEditConfig config)
{
    const VEProgramValueInfo& p = config.m_programValue;
    // Type -1 means no audio track whatever position is still stored, so the None entry is passed
    // in place of the position.
    TrackListFill::fillAudio(m_cbbAudioList, config.m_audioTracks, config.m_bLossless,
                             p.audioType == -1 ? int(TrackEntry::None) : p.m_audioTrackPos);
}

int QAudioOperationForm::comboboxSelectState(QCheckboxCombobox* list) const
{
    return TrackEntry::selectState(list);
}

void QAudioOperationForm::followTicks(VEProgramValueInfo& info) const
{
    // Starts from no audio and takes the first ticked track: flags off, on, on give type 0 and
    // position 1. With nothing ticked the type stays -1 and m_audioTrackPos keeps its old value,
    // so look at the type first. Callers must have checked m_editSettings.
    info.audioType = -1;
    const QList<EVAudioTrack>& tracks = m_editSettings->getEditConfig().m_audioTracks;
    for (int i = 0; i < tracks.size(); ++i) {
        if (tracks[i].m_selected) {
            info.audioType = 0;
            info.m_audioTrackPos = i;
            return;
        }
    }
}

void QAudioOperationForm::AudioCheckClick(int index)
{
    if (!m_editSettings)
        return;
    VEProgramValueInfo p;
    m_editSettings->getProgramValueInfo(p);
    qCDebug(lcEditUi) << "audio track" << index
                      << (m_cbbAudioList->itemCheckState(index) ? "true" : "false");
    // The ticks reach the tracks' flags; the choice then names the first ticked track.
    TrackEntry::cascadeClick(m_cbbAudioList, index);
    // Run before the cascade, this would still name the track that was first before the click.
    followTicks(p);
    m_editSettings->setProgramValueInfo(p);
}

void QAudioOperationForm::AudioCheckChange(int index, int state)
{
    if (!m_editSettings)
        return;
    const int role = roleOf(m_cbbAudioList, index);
    // The reference leads into the model's configuration, so the flag is changed in place, without
    // a set call. State 2 is Qt::Checked; a partial tick counts as not selected. A role outside
    // the track list changes nothing.
    QList<EVAudioTrack>& tracks = m_editSettings->getEditConfig().m_audioTracks;
    if (role >= 0 && role < tracks.size())
        tracks[role].m_selected = state == 2;
}

void QAudioOperationForm::AudioSelChange(int index)
{
    if (!m_editSettings)
        return;
    VEProgramValueInfo p;
    m_editSettings->getProgramValueInfo(p);
    const int role = roleOf(m_cbbAudioList, index);
    // The row picked only decides the branch. For an ordinary track the ticks count, so picking
    // the row of position 2 while only position 1 is ticked stores 1. All names the first track,
    // position 0.
    if (role == TrackEntry::None) {
        p.audioType = -1;
    } else if (role == TrackEntry::All) {
        p.audioType = 0;
        p.m_audioTrackPos = 0;
    } else {
        followTicks(p);
    }
    m_editSettings->setProgramValueInfo(p);
}

void QAudioOperationForm::onSetBgVoice()
{
    // Linux file dialogs split a filter's patterns on spaces.
    const QString path = QFileDialog::getOpenFileName(
        this, tr("Open Audio File"), QDir::homePath(),
        tr("audio files(*.wav *.mp3 *.aac *.m4a *.wma *.ogg *.ape *.flac);;"
           "video files(*.avi *.mp4 *.mov *.3gp *.flv *.mkv *.rmvb *.wmv *.mpg *.mpeg *.ts *.trp);;"
           "all files(*)"));
    // A cancelled dialog gives an empty path. Choosing the file already shown ends here too, so
    // its time range is not set again.
    if (path.isEmpty() || path == m_leBgVoicePath->text() || !m_editSettings)
        return;
    VEAudioBackgroundSettings b;
    m_editSettings->getAudioBackgroundSettings(b);
    // toStdString gives UTF-8, which loadingSetting reads back with fromStdString.
    b.m_file = path.toStdString();
    // With this option on, the range is set anew from the trim start; with it off, the new file
    // inherits the range of the one before.
    if (m_editSettings->getIsWatermarkAudioStartTime()) {
        b.m_showStart = m_editSettings->getTrimStartTime();
        b.m_showEnd = 0;
    }
    m_leBgVoicePath->setText(path);
    // The second argument is true here and in reset, where the file itself changes; the edits of
    // loop, weight and volume pass false.
    m_editSettings->setAudioBackgroundSettings(b, true);
}

void QAudioOperationForm::onRepeat()
{
    if (!m_editSettings)
        return;
    VEAudioBackgroundSettings b;
    m_editSettings->getAudioBackgroundSettings(b);
    b.m_loop = m_cbxRepeat->isChecked() ? 1 : 0;
    m_editSettings->setAudioBackgroundSettings(b, false);
}

void QAudioOperationForm::progressValue(double value)
{
    if (!m_editSettings)
        return;
    VEAudioBackgroundSettings b;
    m_editSettings->getAudioBackgroundSettings(b);
    // The slider sends a fraction of its range, which is cut to a whole number: 0.25 gives 50 for
    // the volume and 25 for the weight. sender() tells the sliders apart, so this slot works only
    // when a signal calls it.
    if (sender() == m_sliderVolume) {
        VEAudioSettings a;
        m_editSettings->getAudioSettings(a);
        const unsigned v = unsigned(value * 200);
        m_leVolumeValue->setText(QString::number(v));
        // The music follows the item's volume; it has no control of its own.
        if (b.m_volume != v) {
            b.m_volume = v;
            m_editSettings->setAudioBackgroundSettings(b, false);
        }
        // Storing only on a difference keeps repeated slider reports of one value from writing to
        // the model again.
        if (a.m_volume != v) {
            a.m_volume = v;
            m_editSettings->setAudioSettings(a);
        }
    } else if (sender() == m_sliderBgVoice) {
        const unsigned v = unsigned(value * 100);
        m_leBgVoiceValue->setText(QString::number(v));
        if (b.m_weight != v) {
            b.m_weight = v;
            m_editSettings->setAudioBackgroundSettings(b, false);
        }
    }
}

void QAudioOperationForm::valuetextEdited(QString text)
{
    if (!m_editSettings)
        return;
    // toInt gives 0 for text that is no number, and qMax turns a negative number into 0, so the
    // unsigned conversions below cannot wrap. A number above the limit is cut and the box
    // rewritten: 250 typed as the volume becomes 200.
    int v = qMax(0, text.toInt());
    VEAudioBackgroundSettings b;
    m_editSettings->getAudioBackgroundSettings(b);
    if (sender() == m_leBgVoiceValue) {
        if (v > 100) {
            m_leBgVoiceValue->setText(QStringLiteral("100"));
            v = 100;
        }
        b.m_weight = unsigned(v);
        m_sliderBgVoice->setValue(v);
        m_editSettings->setAudioBackgroundSettings(b, false);
    } else if (sender() == m_leVolumeValue) {
        if (v > 200) {
            m_leVolumeValue->setText(QStringLiteral("200"));
            v = 200;
        }
        VEAudioSettings a;
        m_editSettings->getAudioSettings(a);
        m_sliderVolume->setValue(v);
        if (a.m_volume != unsigned(v)) {
            a.m_volume = unsigned(v);
            m_editSettings->setAudioSettings(a);
        }
        // The music's copy of the volume is compared on its own, because it can differ from the
        // item's even when the item's is already right.
        if (b.m_volume != unsigned(v)) {
            b.m_volume = unsigned(v);
            m_editSettings->setAudioBackgroundSettings(b, false);
        }
    }
}

void QAudioOperationForm::audioSelectedChanged(int index)
{
    if (!m_editSettings)
        return;
    VESubtitleValue_Info info;
    m_editSettings->getSubtitleInfo(info);
    // The audio choice is kept in the subtitle section, and an unchanged choice is not stored.
    if (info.m_audioChoice != index) {
        info.m_audioChoice = index;
        m_editSettings->setSubtitleInfo(info);
    }
}

void QAudioOperationForm::effectsCurrentIndexChanged(int index)
{
    if (!m_editSettings)
        return;
    const QFrameChunk* package =
        m_audioEffectManager ? m_audioEffectManager->getFrameChunk(index) : nullptr;
    if (!package)
        return;
    VEAudioSettings current;
    m_editSettings->getAudioSettings(current);
    // Starting from a default section drops the previous effect's curve, so a package without
    // bands ends up with the default one.
    VEAudioSettings s;
    // The effect replaces speed, rate and curve; the user's volume stays what the controls show.
    s.m_volume = current.m_volume;
    s.m_speed = 100;
    s.m_rate = unsigned(package->rate);
    // loadingSetting selects this row again only if the stored rate is not 100 or the curve has
    // bands.
    s.m_soundEffect = unsigned(index);
    // The two arrays run in parallel: the same place in both belongs to one band.
    std::vector<double> freqs, gains;
    for (auto it = package->equalizer.constBegin(); it != package->equalizer.constEnd(); ++it) {
        freqs.push_back(it.key());
        gains.push_back(it.value());
    }
    if (!freqs.empty())
        s.m_equalize.setBands(freqs.data(), gains.data(), unsigned(freqs.size()));
    m_editSettings->setAudioSettings(s);
}

void QAudioOperationForm::reset()
{
    if (!m_editSettings)
        return;
    VEEditConfig c;
    // This copy supplies the track list and the program info. The info is stored only after the
    // ticks are set, so it has the last word over the track handlers, which are still connected.
    m_editSettings->getEditConfig(c);
    VEAudioBackgroundSettings b;
    m_leBgVoicePath->clear();
    m_editSettings->setAudioBackgroundSettings(b, true);
    VEAudioSettings a;
    m_editSettings->setAudioSettings(a);

    QCheckboxCombobox* list = m_cbbAudioList;
    VEProgramValueInfo& p = c.m_programValue;
    // Three cases. Without lossless mode, row 1 alone is ticked and position 0 named. In lossless
    // mode with tracks, the rows are ticked except None, and position 0 is named again. In
    // lossless mode without tracks, row 0 is ticked and type -1 says there is no audio.
    if (!c.m_bLossless) {
        list->setCheckAll(false);
        list->setCheckState(1, true);
        p.audioType = 0;
        p.m_audioTrackPos = 0;
    } else if (!c.m_audioTracks.isEmpty()) {
        list->setCheckAll(true);
        TrackEntry::setSpecialTick(list, TrackEntry::None, false);
        p.audioType = 0;
        p.m_audioTrackPos = 0;
    } else {
        list->setCheckState(0, true);
        p.audioType = -1;
        p.m_audioTrackPos = -1;
    }
    m_editSettings->setProgramValueInfo(p);
    // Fills the controls from the model, so it has to follow the stores above.
    loadingSetting();
    m_effectsList->clearSelectState();
}

void QAudioOperationForm::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    const int W = width(), H = height();
    painter.fillRect(rect(), EditFormColours::kForm);
    painter.fillRect(QRect(0, 0, 190, H), EditFormColours::kPanel);
    // This panel takes what the fixed ones leave, W - 571 pixels, and qMax keeps a narrower form
    // from giving a negative width. At 818 wide the four panels cover columns 0-189, 192-438,
    // 441-681 and 684-817, with the form's colour showing in the 2-pixel gaps.
    painter.fillRect(QRect(192, 0, qMax(0, W - 380 - 192 + 1), H), EditFormColours::kPanel);
    painter.fillRect(QRect(W - 377, 0, 241, H), EditFormColours::kPanel);
    painter.fillRect(QRect(W - 134, 0, 134, H), EditFormColours::kPanel);
}

void QAudioOperationForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int W = width(), H = height();
    // Each column is laid out downwards from its label, and a control is placed from those moved
    // before it, so the order counts. The columns start at 13, 205 and W - 366, inside the panels
    // paintEvent draws; move a panel's edge and these must move with it.
    m_lblTrack->move(13, 12);
    m_cbbAudioList->move(13, bottom(m_lblTrack) + 10);
    m_lblVolume->move(13, bottom(m_cbbAudioList) + 10);
    m_sliderVolume->move(7, bottom(m_lblVolume) + 10);
    m_leVolumeValue->move(right(m_sliderVolume) + 6, bottom(m_lblVolume) + 10);
    m_lblFile->move(205, 12);
    m_leBgVoicePath->move(205, bottom(m_lblFile) + 10);
    m_btnSetBgVoice->move(right(m_leBgVoicePath) - 10, bottom(m_lblFile) + 10);
    m_cbxRepeat->move(right(m_btnSetBgVoice) + 6, bottom(m_lblFile) + 10);
    m_lblWeight->move(205, bottom(m_leBgVoicePath) + 10);
    m_sliderBgVoice->move(199, bottom(m_lblWeight) + 10);
    m_leBgVoiceValue->move(right(m_sliderBgVoice) + 6, bottom(m_lblWeight) + 10);
    m_lblSoundEffects->move(W - 366, 12);
    m_effectsList->setGeometry(W - 371, bottom(m_lblSoundEffects) + 8, 231,
                               m_effectsList->height());
    m_buttonFrom->setGeometry(W - 134, 0, 134, H);
}

void QAudioOperationForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The form counts as loaded only once it has a model, so one shown too early is filled at a
    // later show. Further shows with the same model leave the controls as they are.
    if (!m_loaded && m_editSettings) {
        m_loaded = true;
        loadingSetting();
    }
}
