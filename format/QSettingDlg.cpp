/*
 * Shows the output parameters of a format in eight combo boxes and turns the picks into the shared
 * attribute setting. The choices live in m_model: showModel copies them to the combos, while a
 * user's pick travels the other way through CmbItemChange, which updates the model and then
 * refreshes the combos from it. The static methods need no panel: they open the two catalogues,
 * check that a stored format still exists in one, and resolve picks such as "Auto" to profile
 * values in buildAttributeSetting. That method reads the lossless mode back from the shared object
 * it fills, so setFormatMode has to set the mode first.
 */
#include "QSettingDlg.h"

#include "ClassicPaint.h"
#include "FormatLog.h"
#include "FormatStyle.h"
#include "FormatText.h"
#include "QConverterOperate.h"
#include "QCustomComboBox.h"
#include "QIAnyUtil.h"
#include "QPlistRead.h"
#include "QTextImageButton.h"
#include "QVideoSettingXml.h"
#include "ResourcePaths.h"
#include "SettingKey.h"
#include "ThemeColours.h"
#include "Ui_QSettingDlg.h"
#include "ZQAVCodecAnalysis.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace
{
using FormatText::fromUtf8;
using FormatText::number;
using FormatText::resource;
using FormatText::utf8;

// Picks that name no concrete value. buildAttributeSetting puts the profile's own value in their
// place before it parses a number.
bool isSpecial(const QString& value)
{
    return value == "Original" || value == "Auto" || value == "Smart Fit";
}

// The number before the first `mark` ("k" of " kbps", "H" of " HZ"); 0 without it.
quint32 numberBefore(const QString& text, QChar mark)
{
    const int at = text.indexOf(mark);
    return at < 0 ? 0 : number(text.left(at));
}

// An empty value gives -1 without asking the codec table, so "no codec" stays distinct from the 0
// that buildAttributeSetting stores for "Original".
int codecId(const QString& value)
{
    return value.isEmpty() ? -1 : ZQAVCodecAnalysis::codecIDOfFourcc(utf8(value));
}

// Ends in a slash, as the callers append the bare file name.
QString catalogueFolder()
{
    return QIAnyUtil::getResourcePath() + "/profile/";
}

} // namespace

// setupUi has to come first, since everything after it works on the widgets it creates. The combos
// start empty; the lists arrive with the first fill of the model.
QSettingDlg::QSettingDlg(QWidget* parent) : QWidget(parent), ui(new Ui_QSettingDlg)
{
    ui->setupUi(this);
    setAttribute(Qt::WA_TranslucentBackground, true);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    m_bgImage = ClassicPaint::loadSkin(resource(ResPath::FormatDlg::bg_setting));

    ui->m_btnDefault->setBtnImage(resource(ResPath::FormatDlg::btn_Default));
    ui->m_btnVideo->setBtnImageAndText(resource(ResPath::FormatDlg::btn_video), tr("Video"), 11);
    ui->m_btnAudio->setBtnImageAndText(resource(ResPath::FormatDlg::btn_audio), tr("Audio"), 11);
    for (QTextImageButton* b : {ui->m_btnVideo, ui->m_btnAudio})
        b->setTextColor(Theme::kText, Theme::kText, QColor(36, 35, 44), Theme::kDisabledText);
    connect(ui->m_btnVideo, &QTextImageButton::clicked, this, &QSettingDlg::OnClickVideo);
    connect(ui->m_btnAudio, &QTextImageButton::clicked, this, &QSettingDlg::OnClickAudio);
    connect(ui->m_btnDefault, &QTextImageButton::clicked, this, &QSettingDlg::OnClickDefault);

    for (QLabel* l : {ui->m_labCodec, ui->m_labReslution, ui->m_labFrame, ui->m_labBitRate,
                      ui->m_labACodec, ui->m_labChannel, ui->m_labSampleRate, ui->m_labABitRate}) {
        QFont f = l->font();
        f.setFamily("Tahoma");
        f.setPixelSize(11);
        l->setFont(f);
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, Theme::kText);
        p.setColor(QPalette::Disabled, QPalette::WindowText, Theme::kText);
        l->setPalette(p);
    }
    for (QCustomComboBox* c : combos()) {
        styleCombo(c);
        connect(c, &QCustomComboBox::activated, this, &QSettingDlg::CmbItemChange);
    }
    retranslateUi();
    ShowVideoSet(true);
    // Queued connections and QVariant can carry an enum of our own once Qt's meta-type system
    // knows it.
    qRegisterMetaType<VideoQuality>("VideoQuality");
}

QSettingDlg::~QSettingDlg()
{
    // Allocated without a parent in the constructor, so it has to be released here.
    delete ui;
}

// The order must match OutputSettingModel::List. showModel takes the combo at a list's number and
// CmbItemChange takes a combo's position as the list number, so a swap here would show and change
// the wrong parameter.
QList<QCustomComboBox*> QSettingDlg::combos() const
{
    return {ui->m_cmbVEncoder, ui->m_cmbVResolution, ui->m_cmbVFrame,  ui->m_cmbVBitRate,
            ui->m_cmbAEncoder, ui->m_cmbAChannel,    ui->m_cmbASample, ui->m_cmbABitRate};
}

void QSettingDlg::styleCombo(QCustomComboBox* c)
{
    c->setImageForRect(resource(ResPath::CommonBg::bg_combobox1), QRect(0, 0, 120, 22));
    c->setTextPixelSize(10);
    c->setItemFontPointSize(11);
    c->setTextColor(Theme::kText, Theme::kText, Theme::kText, Theme::kDisabledText);
    c->setIconRect(QRect(5, 4, 15, 15));
    c->setItemStyleSheet(kFormatComboMenuStyle);
    c->setPopupX(0);
    // The popup width of each combo derives from the video codec combo, so that one must already
    // have its size from setupUi.
    c->setItemDefaultW(ui->m_cmbVEncoder->width() - 7);
    c->clear();
}

// The video and audio controls share the same two rows, which works because ShowVideoSet shows one
// group at a time. French needs wider labels in the left video column: a label at x 30 then ends
// at 132 instead of 111, and its combo moves from 116 to 138 to stay clear of it.
void QSettingDlg::placeControls()
{
    const bool french = QConverterOperate::getLanguageType() == 3;
    const int left = french ? 138 : 116;
    ui->m_labCodec->move(30, 45);
    ui->m_cmbVEncoder->move(left, 43);
    ui->m_labReslution->move(271, 45);
    ui->m_cmbVResolution->move(357, 43);
    ui->m_labFrame->move(30, 85);
    ui->m_cmbVFrame->move(left, 83);
    ui->m_labBitRate->move(271, 85);
    ui->m_cmbVBitRate->move(357, 83);
    ui->m_labACodec->move(30, 45);
    ui->m_cmbAEncoder->move(116, 43);
    ui->m_labChannel->move(271, 45);
    ui->m_cmbAChannel->move(357, 43);
    ui->m_labSampleRate->move(30, 85);
    ui->m_cmbASample->move(116, 83);
    ui->m_labABitRate->move(271, 85);
    ui->m_cmbABitRate->move(357, 83);
    const QSize labelSize = french ? QSize(102, 20) : QSize(81, 20);
    ui->m_labCodec->resize(labelSize);
    ui->m_labFrame->resize(labelSize);
}

// Finishes with placeControls because the label widths and the left column depend on the language
// as well.
void QSettingDlg::retranslateUi()
{
    ui->m_labCodec->setText(tr("Codec:"));
    ui->m_labReslution->setText(tr("Resolution:"));
    ui->m_labFrame->setText(tr("Frame Rate:"));
    ui->m_labBitRate->setText(tr("Bit Rate:"));
    ui->m_labACodec->setText(tr("Codec:"));
    ui->m_labChannel->setText(tr("Channel:"));
    ui->m_labSampleRate->setText(tr("Sample Rate:"));
    ui->m_labABitRate->setText(tr("Bit Rate:"));
    ui->m_btnVideo->setBtnText(tr("Video"));
    ui->m_btnAudio->setBtnText(tr("Audio"));
    placeControls();
}

// Switches both the check marks and the two control groups from one flag, so the marked button and
// the visible page stay in step.
void QSettingDlg::ShowVideoSet(bool video)
{
    ui->m_btnVideo->setCheckState(video);
    ui->m_btnAudio->setCheckState(!video);
    for (QWidget* w : std::initializer_list<QWidget*>{
             ui->m_labCodec, ui->m_cmbVEncoder, ui->m_labReslution, ui->m_cmbVResolution,
             ui->m_labFrame, ui->m_cmbVFrame, ui->m_labBitRate, ui->m_cmbVBitRate})
        w->setVisible(video);
    for (QWidget* w : std::initializer_list<QWidget*>{
             ui->m_labACodec, ui->m_cmbAEncoder, ui->m_labChannel, ui->m_cmbAChannel,
             ui->m_labSampleRate, ui->m_cmbASample, ui->m_labABitRate, ui->m_cmbABitRate})
        w->setVisible(!video);
}

void QSettingDlg::OnClickVideo()
{
    ShowVideoSet(true);
}
void QSettingDlg::OnClickAudio()
{
    ShowVideoSet(false);
}

// The default is the HighQuality preset for the codec, resolution and channel currently picked,
// not a return to the profile's own choice of those. In lossless mode the model records the preset
// but leaves the lists as they are.
void QSettingDlg::OnClickDefault()
{
    setVideoQuality(HighQuality);
    // The dialog's combo still reads "Customized" otherwise, and its OK would store a
    // customisation of values the user has just reset.
    emit emitIsCustomized(false);
}

void QSettingDlg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!m_bgImage.isNull())
        ClassicPaint::nineGrid(painter, rect(), m_bgImage);
    // The buttons are placed at paint time so that they follow the panel's width. Video ends at
    // the centre and Audio starts there: in a panel 480 wide, a Video button 60 wide lands at 180
    // and Audio at 240.
    ui->m_btnVideo->move(width() / 2 - ui->m_btnVideo->width(), 8);
    ui->m_btnAudio->move(width() / 2, 8);
    ui->m_btnDefault->move(width() - ui->m_btnDefault->width() - 4, 18);
}

void QSettingDlg::setBgImage(QString path)
{
    const QImage image = ClassicPaint::loadSkin(resource(path.toUtf8().constData()));
    // An image that fails to load leaves the previous background in place.
    if (!image.isNull())
        m_bgImage = image;
    update();
}

// Brings the combos in line with the model; nothing flows back from here. Call it after any change
// to m_model, or the panel shows stale picks.
void QSettingDlg::showModel()
{
    const QList<QCustomComboBox*> lists = combos();
    for (int l = 0; l < OutputSettingModel::ListCount; ++l) {
        QCustomComboBox* combo = lists[l];
        const OutputSettingModel::Options& o = m_model.options(l);
        // A combo is rebuilt only when its count, a shown text or a raw value differs. The raw
        // value counts too, since two codecs could share a display name.
        bool same = combo->count() == o.entries.size();
        for (int i = 0; same && i < o.entries.size(); ++i)
            same = combo->itemText(i) == o.entries[i].text &&
                   combo->itemDataString(i) == o.entries[i].raw;
        if (!same) {
            combo->clear();
            for (const OutputSettingModel::Entry& e : o.entries) {
                combo->addItem(e.text);
                if (!e.raw.isEmpty())
                    combo->setItemDataString(combo->count() - 1, e.raw);
            }
        }
        // An empty list has current at -1 and is skipped.
        if (o.current >= 0 && o.current != combo->currentIndex())
            combo->setCurrentIndex(o.current);
    }
    const bool onlyAudio = m_model.onlyAudio();
    ui->m_btnVideo->setEnabled(!onlyAudio);
    // An audio-only profile forces the audio page, as the Video button is now disabled. A later
    // profile with video enables the button again but leaves the page to the user.
    if (onlyAudio)
        ShowVideoSet(false);
}

// A null record leaves the model unchanged, so the combos go on showing the previous profile.
void QSettingDlg::setFormatInfoToCtrl(FormatAllInfo* info)
{
    m_model.fill(info, normalCatalogue());
    showModel();
}

// Differs from setFormatInfoToCtrl in the catalogue that supplies the codec display names.
void QSettingDlg::setFormatInfoToCtrlLossLess(FormatAllInfo* info)
{
    m_model.fill(info, losslessCatalogue());
    showModel();
}

void QSettingDlg::setVideoQuality(VideoQuality quality)
{
    m_model.setVideoQuality(quality);
    showModel();
}

// False means the format has no stored values or the mode is lossless; the lists then stay as they
// were. The model's current preset is not changed either way.
bool QSettingDlg::SetDefaultValue(QString formatId)
{
    const bool stored = m_model.setDefaultValue(formatId);
    showModel();
    return stored;
}

// Packs the current index of each list into four bits, the first list in the highest ones. Indexes
// 1, 0, 2, 0, 0, 1, 0, 3 give 0x10200103. The model compares the result for equality with the one
// taken after a preset, so a negative int from a large first index does no harm.
int QSettingDlg::signatureOf(const QList<int>& indexes)
{
    // Shifted and ORed as they are: an index above 15 or of -1 spills upwards.
    quint32 signature = 0;
    // Eight indexes use up the shifts 28 down to 0. A ninth would need a negative shift, which C++
    // leaves undefined.
    int shift = 28;
    for (int index : indexes) {
        signature |= static_cast<quint32>(index) << shift;
        shift -= 4;
    }
    return static_cast<int>(signature);
}

// ORs into the caller's value, so pass 0 to get the bare signature.
void QSettingDlg::SaveCurrValue(int& signature)
{
    signature |= m_model.signature();
}

// Finds the list through sender(), so it works only as a slot: called directly there is no sender,
// the lookup gives -1 and nothing happens.
void QSettingDlg::CmbItemChange(int)
{
    auto* combo = qobject_cast<QCustomComboBox*>(sender());
    const int list = combos().indexOf(combo);
    if (list < 0)
        return;
    // The model must hold the new pick before picked() runs, because that compares the signature
    // and queries the catalogue with the current picks.
    m_model.select(list, combo->currentIndex());
    // Reports Customized once the picks differ from what the preset set, and the preset again when
    // the user returns to those picks.
    if (m_model.picked(list))
        emit emitChangeText(m_model.changeQuality());
    showModel();
}

// Passes the chosen preset, not changeQuality: a bit rate left at "Auto" still follows the preset
// after another list was changed.
void QSettingDlg::setAttributeSetting()
{
    buildAttributeSetting(m_model.currentPicks(), m_model.videoQuality(), m_model.category(),
                          m_model.formatId());
}

// Besides applying the picks, keeps them as the format's custom values, which SetDefaultValue and
// the Customized preset load again.
void QSettingDlg::OnOkSet()
{
    setAttributeSetting();
    QualitySet set = m_model.currentPicks();
    QVideoSettingXml::SetDefaultFormat(m_model.formatId(), &set);
    emit emitIsCustomized(true);
}

QPlistRead* QSettingDlg::normalCatalogue()
{
    return QPlistRead::getPlistRead(utf8(catalogueFolder() + "profiles_mac.plist"));
}

// Must name the same file as normalCatalogue, or that one would gain nothing from the early read.
void QSettingDlg::readCatalogueAhead()
{
    QPlistRead::readAhead(utf8(catalogueFolder() + "profiles_mac.plist"));
}

QPlistRead* QSettingDlg::losslessCatalogue()
{
    return QPlistRead::getPlistLosslessRead(
        utf8(catalogueFolder() + "profiles_mac_Lossless.plist"));
}

// Creates the shared setting on first use and reuses it afterwards. Only the mode is set here; the
// other fields wait for buildAttributeSetting.
AttributeSetting* QSettingDlg::setFormatMode(bool lossless)
{
    if (!m_attributeSetting)
        m_attributeSetting = new AttributeSetting;
    m_attributeSetting->bLossless = lossless;
    return m_attributeSetting;
}

// Ids are compared exactly, within the given category only: an id that sits under another category
// does not count as held.
bool QSettingDlg::catalogueHolds(QPlistRead* catalogue, const QString& category,
                                 const QString& formatId)
{
    if (!catalogue || category.isEmpty() || formatId.isEmpty())
        return false;
    const auto* infos = catalogue->getCategoriesInfoList(utf8(category));
    if (!infos)
        return false;
    const std::string id = utf8(formatId);
    for (const FormatBaseInfo* info : *infos) {
        if (info && info->id == id)
            return true;
    }
    return false;
}

// Replaces category and id together, since an id has meaning only within its category. Nothing is
// saved here; a caller that wants the replacement stored has to write it, as storedFormat does.
bool QSettingDlg::replaceUnknownFormat(bool lossless, QString& category, QString& formatId)
{
    if (catalogueHolds(lossless ? losslessCatalogue() : normalCatalogue(), category, formatId))
        return false;
    // Taken before the two references are overwritten, so that the warning can name the old pair.
    const QString was = category + " / " + formatId;
    category = QVideoSettingXml::defaultValue(lossless ? SettingKeys::FormatCateLossless
                                                       : SettingKeys::FormatCate);
    formatId = QVideoSettingXml::defaultValue(lossless ? SettingKeys::FormatIdLossless
                                                       : SettingKeys::FormatId);
    qCWarning(lcFormat).noquote() << "stored format" << was
                                  << "is not in the catalogue; the default replaces it:"
                                  << category + " / " + formatId;
    return true;
}

void QSettingDlg::storedFormat(bool lossless, QString& category, QString& formatId)
{
    const SettingKey& cateKey =
        lossless ? SettingKeys::FormatCateLossless : SettingKeys::FormatCate;
    const SettingKey& idKey = lossless ? SettingKeys::FormatIdLossless : SettingKeys::FormatId;
    category = QVideoSettingXml::GetItemValue(cateKey);
    formatId = QVideoSettingXml::GetItemValue(idKey);
    // The settings are written back only when the pair was replaced.
    if (!replaceUnknownFormat(lossless, category, formatId))
        return;
    QVideoSettingXml::SetItemValue(cateKey, category);
    QVideoSettingXml::SetItemValue(idKey, formatId);
}

// Resolves the picks into the numbers and codec ids of the shared setting. Quality 0 selects the
// profile's low bit rates, 1 the high ones and any other value the default ones, but only where
// the pick names no rate itself.
void QSettingDlg::buildAttributeSetting(const QualitySet& picks, int quality,
                                        const QString& category, const QString& formatId)
{
    QPlistRead* normal = normalCatalogue();
    QString cate = category;
    QString id = formatId;
    const bool lossless = m_attributeSetting && m_attributeSetting->bLossless;
    // A format the catalogue lost would leave an empty container and fail every
    // conversion. In lossless mode the panel's format is a lossless one and is looked up
    // in the normal catalogue only for its defaults, so it is left as it is.
    if (!lossless && !catalogueHolds(normal, cate, id))
        storedFormat(false, cate, id);

    // The reader's record is replaced at its next query: copy it.
    FormatAllInfo profile;
    // When no record is found, profile stays as constructed and the fallbacks below draw on that.
    if (const FormatAllInfo* found = normal->GetFormatInfoForPlist(
            utf8(cate), utf8(id), utf8(picks.VEncoder), utf8(picks.VResolution),
            utf8(picks.AEncoder), utf8(picks.AChannel)))
        profile = *found;

    AttributeSetting& s = *setFormatMode(lossless);
    // The object is reused between builds. The "Original" branch assigns no extension, so one left
    // from an earlier format would survive without this reset.
    s.fileFormat.clear();
    s.fileExtend.clear();

    if (s.bLossless) {
        QString lossCate, lossId;
        // The container comes from the stored lossless format, not from the category and id passed
        // in.
        storedFormat(true, lossCate, lossId);
        QPlistRead* losslessCat = losslessCatalogue();
        if (losslessCat->getFormatInfoForKey(utf8(lossCate), utf8(lossId), "title") == "Original") {
            s.fileFormat = "Original";
        } else {
            const std::string ext =
                losslessCat->getFormatInfoForKey(utf8(lossCate), utf8(lossId), "ext");
            s.fileExtend = fromUtf8(ext);
            s.fileFormat = fromUtf8(ZQAVCodecAnalysis::formatOfFourCC(ext));
        }
    } else {
        const std::string ext = normal->getFormatInfoForKey(utf8(cate), utf8(id), "ext");
        s.fileExtend = fromUtf8(ext);
        s.fileFormat = fromUtf8(ZQAVCodecAnalysis::formatOfFourCC(ext));
    }
    // With "Original" both codec names are emptied and their ids set to 0, while size, rates and
    // channels are still worked out from the picks.
    const bool original = s.fileFormat == "Original";

    s.bOnlyAudio = picks.bOnlyAudio;
    s.nQuality = quality == 1 ? 90 : 50;

    // The preset's bit rate when the combo asks for the profile's.
    auto presetRate = [quality](const std::string& low, const std::string& high,
                                const std::string& normalRate) {
        return fromUtf8(quality == 0 ? low : quality == 1 ? high : normalRate);
    };

    if (s.bOnlyAudio) {
        // Clears what an earlier build with video may have left. The id is -1 here, against 0 for
        // "Original".
        s.VCodecs.clear();
        s.VCodecsId = -1;
        s.VWidth = s.VHeight = 0;
        s.VFrameRate_fps = 0;
        s.VBitRate = 0;
    } else {
        QString codec = picks.VEncoder;
        if (original) {
            s.VCodecs.clear();
            s.VCodecsId = 0;
        } else {
            // Unlike the isSpecial tests below, this does not replace a codec pick of "Original".
            if (codec.isEmpty() || codec == "Auto" || codec == "Smart Fit")
                codec = fromUtf8(profile.videoCodec);
            s.VCodecs = codec;
            s.VCodecsId = codecId(codec);
        }

        // "854*480" has its star at 3 and gives 854 and 480. A pick without a star, such as
        // "Original" or "Auto", gives 0 for both.
        const int star = picks.VResolution.indexOf('*');
        s.VWidth = star < 0 ? 0 : static_cast<int>(number(picks.VResolution.left(star)));
        s.VHeight = star < 0 ? 0 : static_cast<int>(number(picks.VResolution.mid(star + 1)));

        QString fps = picks.VFrameRate;
        if (fps.isEmpty() || isSpecial(fps))
            fps = fromUtf8(profile.fpsDefault);
        // "29.97 fps" has its f at 6; the text before it, trimmed, reads as 29.97. Without an f,
        // or with an unreadable number, ok stays false and the rate becomes 0.
        const int f = fps.indexOf('f');
        bool ok = false;
        double rate = f < 0 ? 0.0 : fps.left(f).trimmed().toDouble(&ok);
        if (!ok || rate < 0)
            rate = 0.0;
        // The rate is kept as a fraction, numerator in VFrameRate_fps and denominator in
        // VFrameRate_scale, so read the two together.
        unsigned num = 0, den = 1;
        ZQAVCodecAnalysis::GetVideoFrameRate(rate, num, den);
        s.VFrameRate_fps = num;
        s.VFrameRate_scale = den;

        QString vbr = picks.VBitRate;
        if (vbr.isEmpty() || isSpecial(vbr))
            vbr = presetRate(profile.vbrLow, profile.vbrHigh, profile.vbrDefault);
        // With quality 1, a pick of "Auto" and a vbrHigh of "800 kbps", this stores 800. The mark
        // is case-sensitive: "800 Kbps" would give 0.
        s.VBitRate = static_cast<int>(numberBefore(vbr, 'k'));
    }

    QString acodec = picks.AEncoder;
    if (original) {
        s.AEncoder.clear();
        s.ACodecsId = 0;
    } else {
        // An empty pick is not replaced here, unlike the video codec, so it ends up with the id
        // -1.
        if (acodec == "Auto" || acodec == "Smart Fit")
            acodec = fromUtf8(profile.audioCodec);
        s.AEncoder = acodec;
        s.ACodecsId = codecId(acodec);
    }

    QString channel = picks.AChannel;
    if (channel.isEmpty() || isSpecial(channel))
        channel = fromUtf8(profile.channel);
    // The pick is the raw count, not the shown name: "5.1 Surround" arrives as "6". It carries no
    // unit, so the whole text is parsed.
    s.AChannel = static_cast<int>(number(channel));

    QString sampleRate = picks.ASampleRate;
    if (sampleRate.isEmpty() || isSpecial(sampleRate))
        sampleRate = fromUtf8(profile.rateDefault);
    // "48000 HZ" gives 48000; the capital H is required, and a text without it gives 0.
    s.ASampleRate = static_cast<int>(numberBefore(sampleRate, 'H'));

    QString abr = picks.ABitRate;
    if (abr.isEmpty() || isSpecial(abr))
        abr = presetRate(profile.abrLow, profile.abrHigh, profile.abrDefault);
    s.ABitRate = static_cast<int>(numberBefore(abr, 'k'));
}

// Maps a raw channel count to its shown name. The model keeps the raw value beside the name, so
// these texts need no parsing back. A count without a name here, such as "8", is shown as it is.
QString QSettingDlg::getChannelName(const QString& raw)
{
    if (raw == "Auto" || raw == "0")
        return "Auto";
    if (raw == "1")
        return "Mono";
    if (raw == "2")
        return "Stereo";
    if (raw == "6")
        return "5.1 Surround";
    return raw;
}

void QSettingDlg::PrintValueText()
{
    // Before the first setFormatMode there is no setting to print.
    if (!m_attributeSetting)
        return;
    const AttributeSetting& s = *m_attributeSetting;
    qCDebug(lcFormat) << "-***************************************-";
    qCDebug(lcFormat) << "bOnlyAudio-----:" << s.bOnlyAudio;
    qCDebug(lcFormat) << "bLossless-----:" << s.bLossless;
    qCDebug(lcFormat) << "nQuality-----:" << s.nQuality;
    qCDebug(lcFormat) << "fileFormat-----:" << s.fileFormat;
    qCDebug(lcFormat) << "fileExtend-----:" << s.fileExtend;
    qCDebug(lcFormat) << "VEncoder---:" << s.VCodecs;
    qCDebug(lcFormat) << "VCodecsId---:" << s.VCodecsId;
    qCDebug(lcFormat) << "VWidth---:" << s.VWidth;
    qCDebug(lcFormat) << "VHeight---:" << s.VHeight;
    qCDebug(lcFormat) << "VFrameRate_fps---:" << s.VFrameRate_fps;
    qCDebug(lcFormat) << "VFrameRate_scale---:" << s.VFrameRate_scale;
    qCDebug(lcFormat) << "VBitRate---:" << s.VBitRate;
    qCDebug(lcFormat) << "AEncoder---:" << s.AEncoder;
    qCDebug(lcFormat) << "ACodecsId---:" << s.ACodecsId;
    qCDebug(lcFormat) << "AChannel---:" << s.AChannel;
    qCDebug(lcFormat) << "ASampleRate---:" << s.ASampleRate;
    qCDebug(lcFormat) << "ABitRate---:" << s.ABitRate;
}
