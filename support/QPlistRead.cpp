/*
 * Turns a property list of conversion profiles into the choices and defaults for one format. A
 * reader parses the file when it is constructed, or takes the result of an earlier readAhead, and
 * keeps it in m_root; later queries work on that map and do not touch the file.
 * GetFormatInfoForPlist finds a profile by category and id and narrows it down in order: the video
 * codec decides which resolutions are listed and, through a filter, which audio codecs, and the
 * audio codec decides the channels. The lock covers the read-ahead state alone, not the readers.
 */
#include "QPlistRead.h"
#include "SupportLog.h"

#include "PlistFile.h"

#include <QDebug>

#include <future>
#include <mutex>

QPlistRead* QPlistRead::m_self = nullptr;
QPlistRead* QPlistRead::m_selfLossless = nullptr;

namespace
{
QString qs(const std::string& s)
{
    return QString::fromStdString(s);
}

std::mutex g_aheadLock;
std::string g_aheadPath;       // guarded by g_aheadLock
std::future<QVariant> g_ahead; // guarded by g_aheadLock; taken by the first reader of the path

// The catalogue read ahead for `path`, waiting for it if need be; invalid when none was.
QVariant takeReadAhead(const std::string& path)
{
    std::lock_guard<std::mutex> lock(g_aheadLock);
    if (!g_ahead.valid() || path != g_aheadPath)
        return QVariant();
    // Waits with the lock held, so another reader constructed meanwhile waits too. get() leaves
    // the future invalid, so a second reader of the same path reads the file itself.
    return g_ahead.get();
}

QVariantMap mapOf(const QVariantMap& dictionary, const char* key)
{
    return dictionary.value(key).toMap();
}

// "Auto" first when the profile offers it.
void startList(std::vector<std::string>& list, bool offerAuto)
{
    if (offerAuto)
        list.push_back("Auto");
}

// Walks a params array for the entries of one codec: lists their `key` values, and
// chooses the first entry, or the last whose value equals `requested`. False when no
// entry has the codec.
bool chooseParams(const QVariantList& params, const std::string& codec, const char* key,
                  const std::string& requested, std::vector<std::string>& values,
                  std::string& chosenValue, QVariantMap& chosen)
{
    bool found = false;
    for (const QVariant& v : params) {
        const QVariantMap entry = v.toMap();
        std::string fourcc = getDictValue(entry, "fourcc");
        // The catalogue's side is trimmed, so a code padded to four characters, such as "aac ",
        // matches the codec "aac"; the codec passed in must come without spaces at its ends.
        if (trim(fourcc) != codec)
            continue;
        const std::string value = getDictValue(entry, key);
        values.push_back(value);
        // With entries 640x480 and 1280x720 and a request for 1280x720, the first is taken and
        // then replaced by the second; a request that matches neither leaves 640x480 chosen. Both
        // values are listed either way.
        if (!found || value == requested) {
            chosen = entry;
            chosenValue = value;
        }
        found = true;
    }
    return found;
}
} // namespace

std::string getDictValue(const QVariantMap& dictionary, const std::string& key)
{
    const QVariant v = dictionary.value(key.empty() ? QStringLiteral("supports") : qs(key));
    // Lists, dictionaries and absent keys fall to the default branch and give an empty string, so
    // callers cannot tell a missing value from an empty one.
    switch (static_cast<int>(v.type())) {
    case QVariant::String:
    case QVariant::LongLong:
    case QVariant::Double:
    case QVariant::Bool:
        return v.toString().toStdString();
    default:
        return std::string();
    }
}

std::string& trim(std::string& text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        text.clear();
        return text;
    }
    text.erase(0, first);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// The path counts only when the reader is created: later calls return the same reader whatever
// path they give.
QPlistRead* QPlistRead::getPlistRead(const std::string& path)
{
    if (!m_self)
        m_self = new QPlistRead(path);
    return m_self;
}

QPlistRead* QPlistRead::getPlistLosslessRead(const std::string& path)
{
    if (!m_selfLossless)
        m_selfLossless = new QPlistRead(path);
    return m_selfLossless;
}

// Shares its reader with getPlistRead. Called first, it creates an empty reader that getPlistRead
// then returns without loading its path, so the call with the path has to come before this one.
QPlistRead* QPlistRead::getPlistRead1()
{
    if (!m_self)
        m_self = new QPlistRead;
    return m_self;
}

QPlistRead::QPlistRead() = default;

void QPlistRead::readAhead(const std::string& path)
{
    std::lock_guard<std::mutex> lock(g_aheadLock);
    // The path marks the read as started and is never cleared, because the future turns invalid
    // once its result is taken. A later call, even for another path, therefore does nothing.
    if (!g_aheadPath.empty())
        return;
    g_aheadPath = path;
    g_ahead = std::async(std::launch::async, [file = qs(path)] { return PlistFile::read(file); });
}

QPlistRead::QPlistRead(const std::string& path) : m_path(path)
{
    QString error;
    QVariant root = takeReadAhead(path);
    if (root.type() != QVariant::Map) // none read ahead, or it failed: read again for the reason
        root = PlistFile::read(qs(path), &error);
    if (root.type() == QVariant::Map) {
        m_root = root.toMap();
        m_loaded = true;
    } else {
        // m_root stays empty and m_loaded false; queries can still be made but find no profiles.
        qCDebug(lcSupport) << "profiles: cannot read" << qs(path) << error;
    }
}

QPlistRead::~QPlistRead()
{
    freeBaseInfoList();
    delete m_formatInfo;
}

void QPlistRead::freeBaseInfoList()
{
    if (!m_baseInfoList)
        return;
    for (FormatBaseInfo* info : *m_baseInfoList)
        delete info;
    delete m_baseInfoList;
    m_baseInfoList = nullptr;
}

std::vector<std::string> QPlistRead::getCategories()
{
    m_categories.clear();
    for (const QVariant& v : m_root.value("Categories").toList()) {
        if (v.type() == QVariant::String)
            m_categories.push_back(v.toString().toStdString());
    }
    return m_categories;
}

QVariantList QPlistRead::profilesOf(const std::string& category) const
{
    return m_root.value(qs(category)).toList();
}

QVariantMap QPlistRead::findProfile(const std::string& category, const std::string& id) const
{
    for (const QVariant& v : profilesOf(category)) {
        const QVariantMap profile = v.toMap();
        if (getDictValue(mapOf(profile, "baseinfo"), "id") == id)
            return profile;
    }
    return QVariantMap();
}

std::list<FormatBaseInfo*>* QPlistRead::getCategoriesInfoList(const std::string& category)
{
    // An empty category leaves the previous list alive, while any other call frees it first, so
    // even a null result for an unknown category invalidates the pointers handed out before.
    if (category.empty())
        return nullptr;
    freeBaseInfoList();
    const QVariantList profiles = profilesOf(category);
    if (profiles.isEmpty())
        return nullptr;
    m_baseInfoList = new std::list<FormatBaseInfo*>;
    for (const QVariant& v : profiles) {
        const QVariantMap base = mapOf(v.toMap(), "baseinfo");
        m_baseInfoList->push_back(
            new FormatBaseInfo{getDictValue(base, "title"), getDictValue(base, "id"),
                               getDictValue(base, "ext"), category, getDictValue(base, "icon")});
    }
    return m_baseInfoList;
}

std::string QPlistRead::getFormatInfoForKey(const std::string& category, const std::string& id,
                                            const std::string& key)
{
    if (category.empty() || id.empty())
        return std::string();
    const QVariantMap profile = findProfile(category, id);
    if (profile.isEmpty() || key.empty())
        return std::string();
    return getDictValue(mapOf(profile, "baseinfo"), key);
}

std::string QPlistRead::getCodecsForKey(const std::string& code)
{
    if (code == "Auto" || code.empty())
        return code;
    std::string padded = code;
    // Three-letter codes are looked up with a trailing space, aac as "aac ". When the Codecs table
    // lacks the code, the padded form is returned instead of a name.
    if (padded.size() == 3)
        padded += ' ';
    const QVariantMap codecs = mapOf(m_root, "Codecs");
    if (!codecs.contains(qs(padded)))
        return padded;
    return getDictValue(codecs, padded);
}

void QPlistRead::analysisTextInfo(const std::string& text, std::vector<std::string>& list)
{
    analysisTextInfo(text, std::string(), list);
}

// With the unit " fps", the text "0, 24,,30" gives Auto, 24 fps and 30 fps: zero becomes Auto and
// takes no unit, and empty pieces are dropped. Entries are appended, so what startList put in
// front stays.
void QPlistRead::analysisTextInfo(const std::string& text, const std::string& unit,
                                  std::vector<std::string>& list)
{
    size_t start = 0;
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos)
            comma = text.size();
        std::string piece = text.substr(start, comma - start);
        trim(piece);
        if (!piece.empty())
            list.push_back(piece == "0" ? std::string("Auto") : piece + unit);
        start = comma + 1;
    }
}

// The filter holds groups parted by '|', each a video codec, one separator character and a comma
// list. For h264 in "h264:aac,mp3|mpeg4:ac3" the codec is at 0, the list starts at 5 and the bar
// is at 12, so aac and mp3 are appended. A codec that is not found appends nothing.
void QPlistRead::analysisFilter(const std::string& filter, const std::string& videoCodec,
                                std::vector<std::string>& list)
{
    if (filter.empty() || videoCodec.empty())
        return;
    const size_t at = filter.find(videoCodec);
    if (at == std::string::npos)
        return;
    const size_t from = at + videoCodec.size() + 1;
    if (from >= filter.size())
        return;
    const size_t bar = filter.find('|', from);
    analysisTextInfo(filter.substr(from, bar == std::string::npos ? std::string::npos : bar - from),
                     list);
}

FormatAllInfo* QPlistRead::GetFormatInfoForPlist(const std::string& category, const std::string& id,
                                                 std::string videoCodec, std::string resolution,
                                                 std::string audioCodec, std::string channel)
{
    // The previous record is deleted even when this call then returns null, so no earlier pointer
    // may be used after it.
    delete m_formatInfo;
    m_formatInfo = new FormatAllInfo;
    if (id.empty() || category.empty())
        return nullptr;
    FormatAllInfo* info = m_formatInfo;
    // Auto counts as no choice: clearing it lets the profile's defaults fill the value in below.
    for (std::string* choice : {&videoCodec, &resolution, &audioCodec, &channel}) {
        if (*choice == "Auto")
            choice->clear();
    }

    const QVariantMap profile = findProfile(category, id);
    // An unknown profile skips this block, and the caller gets a record in which only category and
    // id were set.
    if (!profile.isEmpty()) {
        const QVariantMap base = mapOf(profile, "baseinfo");
        info->ext = getDictValue(base, "ext");
        info->offerAuto = getDictValue(base, "auto") == "1";
        const bool offerAuto = info->offerAuto;
        // An encoder map's choices, and its default when nothing was chosen.
        auto listEncoders = [&](const QVariantMap& encoders, std::vector<std::string>& list,
                                std::string& chosen) {
            startList(list, offerAuto);
            analysisTextInfo(getDictValue(encoders, ""), list);
            if (chosen.empty()) {
                chosen = getDictValue(encoders, "default");
                trim(chosen);
            }
        };
        // A parameter's choices, each with its unit.
        auto listValues = [&](const QVariantMap& values, const std::string& unit,
                              std::vector<std::string>& list) {
            startList(list, offerAuto);
            analysisTextInfo(getDictValue(values, ""), unit, list);
        };

        // Video.
        std::string filter;
        const QVariantMap video = mapOf(profile, "videoencoders");
        if (video.isEmpty()) {
            info->noVideo = true;
        } else {
            listEncoders(video, info->videoCodecs, videoCodec);
            info->videoCodec = videoCodec;
            filter = getDictValue(video, "filter");
            if (resolution.empty())
                resolution = getDictValue(mapOf(profile, "resolution"), "default");
            // Set before chooseParams, which overwrites it with the value of the entry it picks;
            // when no entry has the codec, the requested or default resolution stays.
            info->resolution = resolution;

            startList(info->resolutions, offerAuto);
            QVariantMap chosen;
            if (chooseParams(profile.value("videoparams").toList(), videoCodec, "resolution",
                             resolution, info->resolutions, info->resolution, chosen)) {
                const QVariantMap vbr = mapOf(chosen, "videobitrate");
                info->vbrDefault = getDictValue(vbr, "default") + " kbps";
                info->vbrLow = getDictValue(vbr, "low") + " kbps";
                info->vbrHigh = getDictValue(vbr, "high") + " kbps";
                listValues(vbr, " kbps", info->videoBitrates);
                const QVariantMap fps = mapOf(chosen, "framerate");
                info->fpsDefault = getDictValue(fps, "default") + " fps";
                listValues(fps, " fps", info->frameRates);
            }
        }

        // Audio codecs: the filter's group for the chosen video codec when it has one,
        // otherwise the profile's audio encoders.
        if (!filter.empty())
            analysisFilter(filter, info->videoCodec, info->audioCodecs);
        // A group found by the filter replaces the profile's audio encoders, with no Auto put in
        // front, and its first codec becomes the default. A profile without video leaves the
        // filter empty and takes the other branch.
        if (!info->audioCodecs.empty()) {
            if (audioCodec.empty()) {
                audioCodec = info->audioCodecs.front();
                trim(audioCodec);
            }
        } else {
            listEncoders(mapOf(profile, "audioencoders"), info->audioCodecs, audioCodec);
        }
        info->audioCodec = audioCodec;

        // Channels.
        if (channel.empty())
            channel = getDictValue(mapOf(profile, "channels"), "default");
        startList(info->channels, offerAuto);
        QVariantMap chosen;
        // A channel that matches no entry falls back to the codec's first one, as with the
        // resolution.
        if (chooseParams(profile.value("audioparams").toList(), audioCodec, "channel", channel,
                         info->channels, info->channel, chosen)) {
            const QVariantMap abr = mapOf(chosen, "audiobitrate");
            const std::string d = getDictValue(abr, "default");
            const std::string l = getDictValue(abr, "low");
            const std::string h = getDictValue(abr, "high");
            // A missing bound falls back to the default: default 128, no low and high 320 give 128
            // kbps and 320 kbps.
            info->abrLow = (l.empty() ? d : l) + " kbps";
            info->abrHigh = (h.empty() ? d : h) + " kbps";
            info->abrDefault = d + " kbps";
            listValues(abr, " kbps", info->audioBitrates);
            const QVariantMap rate = mapOf(chosen, "samplerate");
            info->rateDefault = getDictValue(rate, "default") + " HZ";
            listValues(rate, " HZ", info->sampleRates);
        }
    }
    info->category = category;
    info->id = id;
    return info;
}
