#include "OutputSettingModel.h"

#include "AttributeSetting.h"
#include "FormatAllInfo.h"
#include "FormatLog.h"
#include "FormatText.h"
#include "QPlistRead.h"
#include "QSettingDlg.h"
#include "QVideoSettingXml.h"
#include "SettingKey.h"

#include <algorithm>
#include <cmath>

namespace
{
using FormatText::fromUtf8;
using FormatText::number;
using FormatText::utf8;

bool lossless()
{
    return ProgramOutputSetting::current && ProgramOutputSetting::current->bLossless;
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

// The entry as stored: the raw value where the list keeps one, else the text.
QString valueAt(const OutputSettingModel::Options& o, int i, bool raw)
{
    return raw ? o.entries[i].raw : o.entries[i].text;
}

// Makes `value` current when the list holds it. With `nearest`, a numeric value the list
// lacks gives the numerically closest entry instead. Otherwise the list keeps its pick.
// Answers whether the list now shows `value` itself.
bool keepValue(OutputSettingModel::Options& o, const QString& value, bool raw, bool nearest)
{
    for (int i = 0; i < o.entries.size(); ++i) {
        if (valueAt(o, i, raw) == value) {
            o.select(i);
            return true;
        }
    }
    const double wanted = magnitude(value);
    if (!nearest || wanted <= 0)
        return false;
    int best = -1;
    double bestDistance = 0;
    for (int i = 0; i < o.entries.size(); ++i) {
        const double have = magnitude(valueAt(o, i, raw));
        if (have <= 0)
            continue;
        const double distance = std::abs(std::log(have / wanted));
        if (best < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    o.select(best);
    return false;
}
} // namespace

void OutputSettingModel::fill(const FormatAllInfo* info, QPlistRead* names)
{
    if (!info)
        return;
    m_onlyAudio = info->noVideo;
    m_category = fromUtf8(info->category);
    m_formatId = fromUtf8(info->id);

    // kind: 0 plain text, 1 codec (display name, raw value), 2 channel (name, raw value).
    auto load = [&](List which, const std::vector<std::string>& list, const std::string& chosen,
                    int kind) {
        Options& o = m_lists[which];
        o.entries.clear();
        o.entries.reserve(int(list.size()));
        o.current = -1;
        for (const std::string& entry : list) {
            Entry e;
            e.text = fromUtf8(entry);
            if (kind == 1) {
                e.raw = e.text;
                const QString name = names ? fromUtf8(names->getCodecsForKey(entry)) : QString();
                if (!name.isEmpty())
                    e.text = name;
            } else if (kind == 2) {
                e.raw = e.text;
                e.text = QSettingDlg::getChannelName(e.raw);
            }
            o.entries.append(e);
            if (entry == chosen)
                o.current = o.entries.size() - 1;
        }
        if (o.current >= 0)
            m_filledText[which] = o.text();
        else if (!o.entries.isEmpty())
            o.current = 0; // a list shows its first entry until one is picked
    };
    load(VideoCodec, info->videoCodecs, info->videoCodec, 1);
    load(Resolution, info->resolutions, info->resolution, 0);
    load(FrameRate, info->frameRates, info->fpsDefault, 0);
    load(VideoBitRate, info->videoBitrates, info->vbrHigh, 0);
    load(AudioCodec, info->audioCodecs, info->audioCodec, 1);
    load(Channel, info->channels, info->channel, 2);
    load(SampleRate, info->sampleRates, info->rateDefault, 0);
    load(AudioBitRate, info->audioBitrates, info->abrHigh, 0);
}

FormatAllInfo* OutputSettingModel::queryNormal(const QString& videoCodec, const QString& resolution,
                                               const QString& audioCodec,
                                               const QString& channel) const
{
    return QSettingDlg::normalCatalogue()->GetFormatInfoForPlist(utf8(m_category), utf8(m_formatId),
                                                                 utf8(videoCodec), utf8(resolution),
                                                                 utf8(audioCodec), utf8(channel));
}

void OutputSettingModel::setVideoQuality(VideoQuality quality)
{
    m_videoQuality = quality;
    m_changeQuality = quality;
    if (quality == Customized && setDefaultValue(m_formatId))
        return;
    if (lossless())
        return;
    FormatAllInfo* info = queryNormal(m_lists[VideoCodec].raw(), m_lists[Resolution].text(),
                                      m_lists[AudioCodec].raw(), m_lists[Channel].raw());
    if (!info)
        return;
    // The reader replaces its record at the next query: keep the two values needed.
    const QString low = fromUtf8(info->vbrLow);
    const QString high = fromUtf8(info->vbrHigh);
    const bool offerAuto = info->offerAuto;
    fill(info, QSettingDlg::normalCatalogue());
    if (offerAuto) {
        resetValue();
    } else if (quality == HighQuality || quality == Customized) {
        keepValue(m_lists[VideoBitRate], high, false, false);
    } else if (quality == SmallSize) {
        keepValue(m_lists[VideoBitRate], low, false, false);
    }
    m_presetSignature = signature();
}

bool OutputSettingModel::setDefaultValue(const QString& formatId)
{
    if (lossless())
        return false;
    const QualitySet* stored = QVideoSettingXml::GetDefaultFormat(formatId);
    if (!stored)
        return false;
    QualitySet set = *stored;
    fill(queryStored(set), QSettingDlg::normalCatalogue());
    // A stored value the lists do not hold (an older catalogue, an edited file) shows the
    // profile's value instead; that is then what is stored, so shown, stored and converted agree.
    if (!applyStored(set)) {
        const auto values = [](const QualitySet& q) {
            return QStringList{q.VEncoder, q.VResolution, q.VFrameRate,  q.VBitRate,
                               q.AEncoder, q.AChannel,    q.ASampleRate, q.ABitRate}
                .join(", ");
        };
        const QString was = values(set);
        set = currentPicks();
        qCWarning(lcFormat).noquote()
            << "stored values of format" << formatId << "(" + was + ")"
            << "not all in the catalogue; the profile's values replace them:" << values(set);
        QVideoSettingXml::SetDefaultFormat(formatId, &set);
    }
    return true;
}

FormatAllInfo* OutputSettingModel::queryStored(const QualitySet& set) const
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

bool OutputSettingModel::applyStored(const QualitySet& set)
{
    bool all = true;
    if (!m_onlyAudio) {
        all &= keepValue(m_lists[VideoCodec], set.VEncoder, true, false);
        all &= keepValue(m_lists[Resolution], set.VResolution, false, false);
        all &= keepValue(m_lists[FrameRate], set.VFrameRate, false, false);
        all &= keepValue(m_lists[VideoBitRate], set.VBitRate, false, false);
    }
    all &= keepValue(m_lists[AudioCodec], set.AEncoder, true, false);
    all &= keepValue(m_lists[Channel], set.AChannel, true, false);
    all &= keepValue(m_lists[SampleRate], set.ASampleRate, false, false);
    all &= keepValue(m_lists[AudioBitRate], set.ABitRate, false, false);
    return all;
}

void OutputSettingModel::resetValue()
{
    for (Options& o : m_lists)
        o.select(0);
}

int OutputSettingModel::signature() const
{
    QList<int> indexes;
    for (const Options& o : m_lists)
        indexes << o.current;
    return QSettingDlg::signatureOf(indexes);
}

QualitySet OutputSettingModel::currentPicks() const
{
    QualitySet p;
    p.bOnlyAudio = m_onlyAudio;
    p.VEncoder = m_lists[VideoCodec].raw();
    p.VResolution = m_lists[Resolution].text();
    p.VFrameRate = m_lists[FrameRate].text();
    p.VBitRate = m_lists[VideoBitRate].text();
    p.AEncoder = m_lists[AudioCodec].raw();
    p.AChannel = m_lists[Channel].raw();
    p.ASampleRate = m_lists[SampleRate].text();
    p.ABitRate = m_lists[AudioBitRate].text();
    return p;
}

void OutputSettingModel::keepRemembered()
{
    const QualitySet& s = m_lastSet;
    if (!s.bOnlyAudio) {
        keepValue(m_lists[VideoCodec], s.VEncoder, true, true);
        keepValue(m_lists[Resolution], s.VResolution, false, true);
        keepValue(m_lists[FrameRate], s.VFrameRate, false, true);
        keepValue(m_lists[VideoBitRate], s.VBitRate, false, true);
    }
    keepValue(m_lists[AudioCodec], s.AEncoder, true, true);
    keepValue(m_lists[Channel], s.AChannel, true, true);
    keepValue(m_lists[SampleRate], s.ASampleRate, false, true);
    keepValue(m_lists[AudioBitRate], s.ABitRate, false, true);
}

bool OutputSettingModel::picked(int list)
{
    const bool report = m_videoQuality != Customized;
    if (report) {
        if (signature() != m_presetSignature)
            m_changeQuality = Customized;
        else
            m_changeQuality = m_videoQuality == HighQuality ? HighQuality : SmallSize;
    }
    // Only a codec, the resolution or the channel decides the other lists.
    if (list != VideoCodec && list != Resolution && list != AudioCodec && list != Channel)
        return report;
    if (m_lists[list].text() == m_filledText[list])
        return report;
    // The lists for the new pick with the other three as they stand: asking the profile's
    // defaults for those would reload lists the user did not change (another codec's rates).
    FormatAllInfo* info = queryNormal(m_lists[VideoCodec].raw(), m_lists[Resolution].text(),
                                      m_lists[AudioCodec].raw(), m_lists[Channel].raw());
    rememberPicks();
    if (!info)
        return report;
    fill(info, QSettingDlg::normalCatalogue());
    keepRemembered();
    return report;
}

void OutputSettingModel::heldFormat(bool lossless, QString& category, QString& formatId)
{
    QSettingDlg::replaceUnknownFormat(lossless, category, formatId);
}

void OutputSettingModel::buildStoredSetting()
{
    // Read (and so stored with its default on a first run) where the dialog, built at
    // start-up before, read it: the stored settings stay as they were.
    QVideoSettingXml::GetItemValue(SettingKeys::LosslessH);
    const bool lossless = QVideoSettingXml::GetItemValue(SettingKeys::LosslessConvert) == "Y";
    const SettingKey& cateKey =
        lossless ? SettingKeys::FormatCateLossless : SettingKeys::FormatCate;
    const SettingKey& idKey = lossless ? SettingKeys::FormatIdLossless : SettingKeys::FormatId;
    QString category = QVideoSettingXml::GetItemValue(cateKey);
    QString id = QVideoSettingXml::GetItemValue(idKey);
    heldFormat(lossless, category, id);
    // The dialog stores the format it shows, held or not.
    QVideoSettingXml::SetItemValue(cateKey, category);
    QVideoSettingXml::SetItemValue(idKey, id);

    QPlistRead* catalogue =
        lossless ? QSettingDlg::losslessCatalogue() : QSettingDlg::normalCatalogue();
    OutputSettingModel model;
    model.fill(catalogue->GetFormatInfoForPlist(utf8(category), utf8(id), "", "", "", ""),
               catalogue);
    QSettingDlg::setFormatMode(lossless);
    bool ok = false;
    const int quality = QVideoSettingXml::GetItemValue(SettingKeys::QualityValue).toInt(&ok);
    switch (ok ? quality : 0) {
    case SmallSize:
    case HighQuality:
    case Customized:
        model.setVideoQuality(VideoQuality(ok ? quality : 0));
        break;
    default:
        break; // the dialog leaves its preset as it was for a value it does not know
    }
    QSettingDlg::buildAttributeSetting(model.currentPicks(), model.videoQuality(), model.category(),
                                       model.formatId());
}
