#include "QSettingDlg.h"

#include "ClassicPaint.h"
#include "FormatLog.h"
#include "FormatStyle.h"
#include "QConverterOperate.h"
#include "QCustomComboBox.h"
#include "QIAnyUtil.h"
#include "QPlistRead.h"
#include "QTextImageButton.h"
#include "QVideoSettingXml.h"
#include "ResourcePaths.h"
#include "SettingKey.h"
#include "Ui_QSettingDlg.h"
#include "ZQAVCodecAnalysis.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace
{
// Catalogue texts are UTF-8 both ways, so non-ASCII categories and titles still match.
std::string utf8(const QString& text)
{
    return text.toStdString();
}
QString fromUtf8(const std::string& text)
{
    return QString::fromStdString(text);
}

bool isSpecial(const QString& value)
{
    return value == "Original" || value == "Auto" || value == "Smart Fit";
}

// A decimal unsigned number, blanks around it ignored; anything else is 0.
quint32 number(const QString& text)
{
    bool ok = false;
    const uint value = text.trimmed().toUInt(&ok, 10);
    return ok ? value : 0;
}

// The number before the first `mark` ("k" of " kbps", "H" of " HZ"); 0 without it.
quint32 numberBefore(const QString& text, QChar mark)
{
    const int at = text.indexOf(mark);
    return at < 0 ? 0 : number(text.left(at));
}

int codecId(const QString& value)
{
    return value.isEmpty() ? -1 : ZQAVCodecAnalysis::codecIDOfFourcc(utf8(value));
}

QString catalogueFolder()
{
    return QIAnyUtil::getResourcePath() + "/profile/";
}
QString resource(const char* path)
{
    return QIAnyUtil::getResourcePath() + path;
}

const QColor kLight(214, 214, 214);
const QColor kDimmed(105, 104, 119);

QString rawOf(const QCustomComboBox* combo)
{
    return combo->itemDataString(combo->currentIndex());
}

// The value of a numeric list entry ("800 kbps", "29.97 fps", "48000 HZ", a raw channel
// count, "854*480" as its pixel count); 0 for "Auto", "Original" and anything unreadable.
double magnitude(const QString& entry)
{
    const QString text = entry.trimmed();
    const int star = text.indexOf('*');
    if (star > 0)
        return double(number(text.left(star))) * double(number(text.mid(star + 1)));
    const QString lead = text.section(' ', 0, 0);
    bool ok = false;
    const double value = lead.toDouble(&ok);
    return ok && value > 0 ? value : 0.0;
}

// The entry of a combo as stored: the raw value where the combo keeps one, else the text.
QString valueAt(const QCustomComboBox* combo, int i, bool raw)
{
    return raw ? combo->itemDataString(i) : combo->itemText(i);
}

// Makes `value` current when the list holds it. With `nearest`, a numeric value the list
// lacks gives the numerically closest entry instead. Otherwise the combo keeps its pick.
// Answers whether the combo now shows `value` itself.
bool keepValue(QCustomComboBox* combo, const QString& value, bool raw, bool nearest)
{
    for (int i = 0; i < combo->count(); ++i) {
        if (valueAt(combo, i, raw) == value) {
            combo->setCurrentIndex(i);
            return true;
        }
    }
    const double wanted = magnitude(value);
    if (!nearest || wanted <= 0)
        return false;
    int best = -1;
    double bestDistance = 0;
    for (int i = 0; i < combo->count(); ++i) {
        const double have = magnitude(valueAt(combo, i, raw));
        if (have <= 0)
            continue;
        const double distance = std::abs(std::log(have / wanted));
        if (best < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    if (best >= 0)
        combo->setCurrentIndex(best);
    return false;
}
} // namespace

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
        b->setTextColor(kLight, kLight, QColor(36, 35, 44), kDimmed);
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
        p.setColor(QPalette::WindowText, kLight);
        p.setColor(QPalette::Disabled, QPalette::WindowText, kLight);
        l->setPalette(p);
    }
    for (QCustomComboBox* c : combos()) {
        styleCombo(c);
        connect(c, &QCustomComboBox::activated, this, &QSettingDlg::CmbItemChange);
    }
    retranslateUi();
    ShowVideoSet(true);

    m_lastSet = QualitySet();
    qRegisterMetaType<VideoQuality>("VideoQuality");
}

QSettingDlg::~QSettingDlg()
{
    delete ui;
}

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
    c->setTextColor(kLight, kLight, kLight, kDimmed);
    c->setIconRect(QRect(5, 4, 15, 15));
    c->setItemStyleSheet(kFormatComboMenuStyle);
    c->setPopupX(0);
    c->setItemDefaultW(ui->m_cmbVEncoder->width() - 7);
    c->clear();
}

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
    ui->m_btnVideo->move(width() / 2 - ui->m_btnVideo->width(), 8);
    ui->m_btnAudio->move(width() / 2, 8);
    ui->m_btnDefault->move(width() - ui->m_btnDefault->width() - 4, 18);
}

void QSettingDlg::setBgImage(QString path)
{
    const QImage image = ClassicPaint::loadSkin(resource(path.toUtf8().constData()));
    if (!image.isNull())
        m_bgImage = image;
    update();
}

bool QSettingDlg::lossless() const
{
    return m_attributeSetting && m_attributeSetting->bLossless;
}

void QSettingDlg::setAudioDlgCtrl(bool onlyAudio)
{
    m_bOnlyAudio = onlyAudio;
    ui->m_btnVideo->setEnabled(!onlyAudio);
    if (onlyAudio)
        ShowVideoSet(false);
}

void QSettingDlg::fill(FormatAllInfo* info, QPlistRead* names)
{
    if (!info)
        return;
    setAudioDlgCtrl(info->noVideo);
    m_category = fromUtf8(info->category);
    m_formatId = fromUtf8(info->id);

    // kind: 0 plain text, 1 codec (display name, raw data), 2 channel (name, raw data).
    auto load = [&](QCustomComboBox* combo, const std::vector<std::string>& list,
                    const std::string& chosen, int kind, QString* remembered) {
        combo->clear();
        int current = -1;
        for (const std::string& entry : list) {
            const QString raw = fromUtf8(entry);
            QString text = raw;
            if (kind == 1) {
                const QString name = names ? fromUtf8(names->getCodecsForKey(entry)) : QString();
                text = name.isEmpty() ? raw : name;
            } else if (kind == 2) {
                text = getChannelName(raw);
            }
            combo->addItem(text);
            if (kind != 0)
                combo->setItemDataString(combo->count() - 1, raw);
            if (entry == chosen)
                current = combo->count() - 1;
        }
        if (current >= 0) {
            combo->setCurrentIndex(current);
            if (remembered)
                *remembered = combo->currentText();
        }
    };
    load(ui->m_cmbVEncoder, info->videoCodecs, info->videoCodec, 1, &m_curVEncoderText);
    load(ui->m_cmbVResolution, info->resolutions, info->resolution, 0, &m_curResolutionText);
    load(ui->m_cmbVFrame, info->frameRates, info->fpsDefault, 0, nullptr);
    load(ui->m_cmbVBitRate, info->videoBitrates, info->vbrHigh, 0, nullptr);
    load(ui->m_cmbAEncoder, info->audioCodecs, info->audioCodec, 1, &m_curAEncoderText);
    load(ui->m_cmbAChannel, info->channels, info->channel, 2, &m_curChannelText);
    load(ui->m_cmbASample, info->sampleRates, info->rateDefault, 0, nullptr);
    load(ui->m_cmbABitRate, info->audioBitrates, info->abrHigh, 0, nullptr);
}

void QSettingDlg::setFormatInfoToCtrl(FormatAllInfo* info)
{
    fill(info, normalCatalogue());
}

void QSettingDlg::setFormatInfoToCtrlLossLess(FormatAllInfo* info)
{
    fill(info, losslessCatalogue());
}

FormatAllInfo* QSettingDlg::queryNormal(const QString& videoCodec, const QString& resolution,
                                        const QString& audioCodec, const QString& channel) const
{
    return normalCatalogue()->GetFormatInfoForPlist(utf8(m_category), utf8(m_formatId),
                                                    utf8(videoCodec), utf8(resolution),
                                                    utf8(audioCodec), utf8(channel));
}

void QSettingDlg::setVideoQuality(VideoQuality quality)
{
    m_videoQuality = quality;
    m_changeQuality = quality;
    if (quality == Customized && SetDefaultValue(m_formatId))
        return;
    const QString vcodec = rawOf(ui->m_cmbVEncoder);
    const QString resolution = ui->m_cmbVResolution->currentText();
    const QString acodec = rawOf(ui->m_cmbAEncoder);
    const QString channel = rawOf(ui->m_cmbAChannel);
    if (lossless())
        return;
    FormatAllInfo* info = queryNormal(vcodec, resolution, acodec, channel);
    if (!info)
        return;
    // The reader replaces its record at the next query: keep the two values needed.
    const QString low = fromUtf8(info->vbrLow);
    const QString high = fromUtf8(info->vbrHigh);
    const bool offerAuto = info->offerAuto;
    setFormatInfoToCtrl(info);
    if (offerAuto) {
        ResetValue();
    } else if (quality == HighQuality || quality == Customized) {
        keepValue(ui->m_cmbVBitRate, high, false, false);
    } else if (quality == SmallSize) {
        keepValue(ui->m_cmbVBitRate, low, false, false);
    }
    m_presetSignature = 0;
    SaveCurrValue(m_presetSignature);
}

bool QSettingDlg::SetDefaultValue(QString formatId)
{
    if (lossless())
        return false;
    const QualitySet* stored = QVideoSettingXml::GetDefaultFormat(formatId);
    if (!stored)
        return false;
    QualitySet set = *stored;
    setFormatInfoToCtrl(queryStored(set));
    // A stored value the lists do not hold (an older catalogue, an edited file) shows the
    // profile's value instead; that is then what is stored, so shown, stored and converted agree.
    if (!applyStored(set)) {
        qCInfo(lcFormat) << "stored values of format" << formatId
                         << "not in the catalogue; the profile's values replace them";
        set = currentPicks();
        QVideoSettingXml::SetDefaultFormat(formatId, &set);
    }
    return true;
}

FormatAllInfo* QSettingDlg::queryStored(const QualitySet& set) const
{
    // A stored codec, size or channel the profile does not offer would ask for lists that
    // do not exist (every one empty): ask for the profile's own choice there instead. The
    // lists of each choice depend on the ones before it, so drop one at a time, in order.
    QString choice[4] = {set.VEncoder, set.VResolution, set.AEncoder, set.AChannel};
    FormatAllInfo* info = nullptr;
    for (int pass = 0; pass <= 4; ++pass) {
        info = queryNormal(choice[0], choice[1], choice[2], choice[3]);
        if (!info)
            return nullptr;
        const std::vector<std::string>* lists[4] = {&info->videoCodecs, &info->resolutions,
                                                    &info->audioCodecs, &info->channels};
        int unknown = -1;
        for (int i = 0; i < 4 && unknown < 0; ++i) {
            const std::string value = utf8(choice[i]);
            if (!value.empty() &&
                std::find(lists[i]->begin(), lists[i]->end(), value) == lists[i]->end())
                unknown = i;
        }
        if (unknown < 0)
            break;
        choice[unknown].clear();
    }
    return info;
}

void QSettingDlg::SetCustomValue(QualitySet* set)
{
    if (set)
        applyStored(*set);
}

bool QSettingDlg::applyStored(const QualitySet& set)
{
    bool all = true;
    if (!m_bOnlyAudio) {
        all &= keepValue(ui->m_cmbVEncoder, set.VEncoder, true, false);
        all &= keepValue(ui->m_cmbVResolution, set.VResolution, false, false);
        all &= keepValue(ui->m_cmbVFrame, set.VFrameRate, false, false);
        all &= keepValue(ui->m_cmbVBitRate, set.VBitRate, false, false);
    }
    all &= keepValue(ui->m_cmbAEncoder, set.AEncoder, true, false);
    all &= keepValue(ui->m_cmbAChannel, set.AChannel, true, false);
    all &= keepValue(ui->m_cmbASample, set.ASampleRate, false, false);
    all &= keepValue(ui->m_cmbABitRate, set.ABitRate, false, false);
    return all;
}

void QSettingDlg::ResetValue()
{
    for (QCustomComboBox* c : combos()) {
        if (c->count() > 0)
            c->setCurrentIndex(0);
    }
}

int QSettingDlg::signatureOf(const QList<int>& indexes)
{
    // Shifted and ORed as they are: an index above 15 or of -1 spills upwards.
    quint32 signature = 0;
    int shift = 28;
    for (int index : indexes) {
        signature |= static_cast<quint32>(index) << shift;
        shift -= 4;
    }
    return static_cast<int>(signature);
}

void QSettingDlg::SaveCurrValue(int& signature)
{
    QList<int> indexes;
    for (QCustomComboBox* c : combos())
        indexes << c->currentIndex();
    signature |= signatureOf(indexes);
}

QualitySet QSettingDlg::currentPicks() const
{
    QualitySet p;
    p.bOnlyAudio = m_bOnlyAudio;
    p.VEncoder = rawOf(ui->m_cmbVEncoder);
    p.VResolution = ui->m_cmbVResolution->currentText();
    p.VFrameRate = ui->m_cmbVFrame->currentText();
    p.VBitRate = ui->m_cmbVBitRate->currentText();
    p.AEncoder = rawOf(ui->m_cmbAEncoder);
    p.AChannel = rawOf(ui->m_cmbAChannel);
    p.ASampleRate = ui->m_cmbASample->currentText();
    p.ABitRate = ui->m_cmbABitRate->currentText();
    return p;
}

void QSettingDlg::getDefaultChagen()
{
    m_lastSet = currentPicks();
}

void QSettingDlg::setCheckValue()
{
    // A pick the new lists no longer hold moves to the nearest one they do.
    if (!m_lastSet.bOnlyAudio) {
        keepValue(ui->m_cmbVEncoder, m_lastSet.VEncoder, true, true);
        keepValue(ui->m_cmbVResolution, m_lastSet.VResolution, false, true);
        keepValue(ui->m_cmbVFrame, m_lastSet.VFrameRate, false, true);
        keepValue(ui->m_cmbVBitRate, m_lastSet.VBitRate, false, true);
    }
    keepValue(ui->m_cmbAEncoder, m_lastSet.AEncoder, true, true);
    keepValue(ui->m_cmbAChannel, m_lastSet.AChannel, true, true);
    keepValue(ui->m_cmbASample, m_lastSet.ASampleRate, false, true);
    keepValue(ui->m_cmbABitRate, m_lastSet.ABitRate, false, true);
}

void QSettingDlg::CmbItemChange(int)
{
    if (m_videoQuality != Customized) {
        int signature = 0;
        SaveCurrValue(signature);
        if (signature != m_presetSignature)
            m_changeQuality = Customized;
        else
            m_changeQuality = m_videoQuality == HighQuality ? HighQuality : SmallSize;
        emit emitChangeText(m_changeQuality);
    }

    auto* combo = qobject_cast<QCustomComboBox*>(sender());
    if (combo == ui->m_cmbVEncoder) {
        if (combo->currentText() == m_curVEncoderText)
            return;
    } else if (combo == ui->m_cmbVResolution) {
        if (combo->currentText() == m_curResolutionText)
            return;
    } else if (combo == ui->m_cmbAEncoder) {
        if (combo->currentText() == m_curAEncoderText)
            return;
    } else if (combo == ui->m_cmbAChannel) {
        if (combo->currentText() == m_curChannelText)
            return;
    } else {
        return;
    }
    // The lists for the new pick with the other three as they stand: asking the profile's
    // defaults for those would reload lists the user did not change (another codec's rates).
    FormatAllInfo* info = queryNormal(rawOf(ui->m_cmbVEncoder), ui->m_cmbVResolution->currentText(),
                                      rawOf(ui->m_cmbAEncoder), rawOf(ui->m_cmbAChannel));
    getDefaultChagen();
    if (!info)
        return;
    setFormatInfoToCtrl(info);
    setCheckValue();
}

void QSettingDlg::setAttributeSetting()
{
    buildAttributeSetting(currentPicks(), m_videoQuality, m_category, m_formatId);
}

void QSettingDlg::OnOkSet()
{
    setAttributeSetting();
    QualitySet set = currentPicks();
    QVideoSettingXml::SetDefaultFormat(m_formatId, &set);
    emit emitIsCustomized(true);
}

QPlistRead* QSettingDlg::normalCatalogue()
{
    return QPlistRead::getPlistRead(utf8(catalogueFolder() + "profiles_mac.plist"));
}

QPlistRead* QSettingDlg::losslessCatalogue()
{
    return QPlistRead::getPlistLosslessRead(
        utf8(catalogueFolder() + "profiles_mac_Lossless.plist"));
}

AttributeSetting* QSettingDlg::setFormatMode(bool lossless)
{
    if (!m_attributeSetting)
        m_attributeSetting = new AttributeSetting;
    m_attributeSetting->bLossless = lossless;
    return m_attributeSetting;
}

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

void QSettingDlg::storedFormat(bool lossless, QString& category, QString& formatId)
{
    const SettingKey& cateKey =
        lossless ? SettingKeys::FormatCateLossless : SettingKeys::FormatCate;
    const SettingKey& idKey = lossless ? SettingKeys::FormatIdLossless : SettingKeys::FormatId;
    category = QVideoSettingXml::GetItemValue(cateKey);
    formatId = QVideoSettingXml::GetItemValue(idKey);
    if (catalogueHolds(lossless ? losslessCatalogue() : normalCatalogue(), category, formatId))
        return;
    qCInfo(lcFormat) << "stored format" << category << formatId
                     << "is not in the catalogue; using the default";
    category = QVideoSettingXml::defaultValue(cateKey);
    formatId = QVideoSettingXml::defaultValue(idKey);
    QVideoSettingXml::SetItemValue(cateKey, category);
    QVideoSettingXml::SetItemValue(idKey, formatId);
}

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
    if (const FormatAllInfo* found = normal->GetFormatInfoForPlist(
            utf8(cate), utf8(id), utf8(picks.VEncoder), utf8(picks.VResolution),
            utf8(picks.AEncoder), utf8(picks.AChannel)))
        profile = *found;

    AttributeSetting& s = *setFormatMode(lossless);
    s.fileFormat.clear();
    s.fileExtend.clear();

    if (s.bLossless) {
        QString lossCate, lossId;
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
    const bool original = s.fileFormat == "Original";

    s.bOnlyAudio = picks.bOnlyAudio;
    s.nQuality = quality == 1 ? 90 : 50;

    // The preset's bit rate when the combo asks for the profile's.
    auto presetRate = [quality](const std::string& low, const std::string& high,
                                const std::string& normalRate) {
        return fromUtf8(quality == 0 ? low : quality == 1 ? high : normalRate);
    };

    if (s.bOnlyAudio) {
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
            if (codec.isEmpty() || codec == "Auto" || codec == "Smart Fit")
                codec = fromUtf8(profile.videoCodec);
            s.VCodecs = codec;
            s.VCodecsId = codecId(codec);
        }

        const int star = picks.VResolution.indexOf('*');
        s.VWidth = star < 0 ? 0 : static_cast<int>(number(picks.VResolution.left(star)));
        s.VHeight = star < 0 ? 0 : static_cast<int>(number(picks.VResolution.mid(star + 1)));

        QString fps = picks.VFrameRate;
        if (fps.isEmpty() || isSpecial(fps))
            fps = fromUtf8(profile.fpsDefault);
        const int f = fps.indexOf('f');
        bool ok = false;
        double rate = f < 0 ? 0.0 : fps.left(f).trimmed().toDouble(&ok);
        if (!ok || rate < 0)
            rate = 0.0;
        unsigned num = 0, den = 1;
        ZQAVCodecAnalysis::GetVideoFrameRate(rate, num, den);
        s.VFrameRate_fps = num;
        s.VFrameRate_scale = den;

        QString vbr = picks.VBitRate;
        if (vbr.isEmpty() || isSpecial(vbr))
            vbr = presetRate(profile.vbrLow, profile.vbrHigh, profile.vbrDefault);
        s.VBitRate = static_cast<int>(numberBefore(vbr, 'k'));
    }

    QString acodec = picks.AEncoder;
    if (original) {
        s.AEncoder.clear();
        s.ACodecsId = 0;
    } else {
        if (acodec == "Auto" || acodec == "Smart Fit")
            acodec = fromUtf8(profile.audioCodec);
        s.AEncoder = acodec;
        s.ACodecsId = codecId(acodec);
    }

    QString channel = picks.AChannel;
    if (channel.isEmpty() || isSpecial(channel))
        channel = fromUtf8(profile.channel);
    s.AChannel = static_cast<int>(number(channel));

    QString sampleRate = picks.ASampleRate;
    if (sampleRate.isEmpty() || isSpecial(sampleRate))
        sampleRate = fromUtf8(profile.rateDefault);
    s.ASampleRate = static_cast<int>(numberBefore(sampleRate, 'H'));

    QString abr = picks.ABitRate;
    if (abr.isEmpty() || isSpecial(abr))
        abr = presetRate(profile.abrLow, profile.abrHigh, profile.abrDefault);
    s.ABitRate = static_cast<int>(numberBefore(abr, 'k'));
}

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
