#include "QSettingDlg.h"

#include "QIAnyUtil.h"
#include "QPlistRead.h"
#include "QVideoSettingXml.h"
#include "SettingKey.h"
#include "ZQAVCodecAnalysis.h"

#include "VcLogging.h"

VC_LOGGING_CATEGORY(lcFormat, "vc.format")

namespace
{
// Catalogue texts are UTF-8 both ways, so non-ASCII categories and titles still match.
std::string utf8(const QString& text) { return text.toStdString(); }
QString fromUtf8(const std::string& text) { return QString::fromStdString(text); }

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

QString catalogueFolder() { return QIAnyUtil::getResourcePath() + "/profile/"; }
} // namespace

QPlistRead* QSettingDlg::normalCatalogue()
{
    return QPlistRead::getPlistRead(utf8(catalogueFolder() + "profiles_mac.plist"));
}

QPlistRead* QSettingDlg::losslessCatalogue()
{
    return QPlistRead::getPlistLosslessRead(utf8(catalogueFolder() + "profiles_mac_Lossless.plist"));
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
    const SettingKey& cateKey = lossless ? SettingKeys::FormatCateLossless : SettingKeys::FormatCate;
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
    if (const FormatAllInfo* found =
            normal->GetFormatInfoForPlist(utf8(cate), utf8(id), utf8(picks.VEncoder),
                                          utf8(picks.VResolution), utf8(picks.AEncoder),
                                          utf8(picks.AChannel)))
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
            const std::string ext = losslessCat->getFormatInfoForKey(utf8(lossCate), utf8(lossId), "ext");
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
