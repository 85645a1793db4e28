#include "QVideoSettingXml.h"

#include "QConverterOperate.h"
#include "QIAnyUtil.h"
#include "QPlistRead.h"
#include "SettingsStoreEvents.h"
#include "SupportLog.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSaveFile>
#include <QTemporaryFile>

#include <utility>

QualitySet* QVideoSettingXml::m_defaultQualitySet = nullptr;
convertedInfo* QVideoSettingXml::m_convertInfo = nullptr;
FormatAllInfo* QVideoSettingXml::m_formatInfo = nullptr;
QualitySet* QVideoSettingXml::m_highQualitySet = nullptr;
FileFormatInfo* QVideoSettingXml::m_fileFormatInfo = nullptr;

namespace
{
const char kRoot[] = "ROOTITEM";

QString slashes(QString path)
{
    return path.replace('\\', '/');
}

QDomElement appendRoot(QDomDocument& doc)
{
    QDomElement root = doc.createElement(kRoot);
    doc.appendChild(root);
    return root;
}

QString yesNo(bool b)
{
    return b ? QStringLiteral("Y") : QStringLiteral("N");
}

// The customised values of a format as SetDefaultFormat writes them and GetDefaultFormat
// reads them back ("OnlyAudio" and the quality number aside); the video values are read
// only for a format with video.
struct QualityText {
    const char* attribute;
    QString QualitySet::*field;
    bool video;
};
const QualityText kQualityTexts[] = {
    {"V_Encoder", &QualitySet::VEncoder, true},
    {"V_Resolution", &QualitySet::VResolution, true},
    {"V_FrameRate", &QualitySet::VFrameRate, true},
    {"V_BitRate", &QualitySet::VBitRate, true},
    {"A_Encoder", &QualitySet::AEncoder, false},
    {"A_Channel", &QualitySet::AChannel, false},
    {"A_SampleRate", &QualitySet::ASampleRate, false},
    {"A_BitRate", &QualitySet::ABitRate, false},
};

// The texts of a history entry's details. SaveConvertedInfo writes the saved ones (and
// the output folder, which it works out itself); GetConvertedInfo reads the saved ones
// back; analysisConvertedInfo reads them all (the rest come from older files).
struct HistoryText {
    const char* attribute;
    QString convertedInfo::*field;
    bool saved;
};
const HistoryText kHistoryTexts[] = {
    {"Img_path_", &convertedInfo::imgPath, true},
    {"Resolutin_", &convertedInfo::resolution, true},
    {"Time_", &convertedInfo::time, true},
    {"Size_", &convertedInfo::size, true},
    {"Extend_", &convertedInfo::extend, true},
    {"Artist_", &convertedInfo::artist, true},
    {"Format", &convertedInfo::format, true},
    {"Title_", &convertedInfo::title, false},
    {"Album_", &convertedInfo::album, false},
    {"Genre_", &convertedInfo::genre, false},
    {"Season_", &convertedInfo::season, false},
    {"Year", &convertedInfo::year, false},
    {"Create_time_", &convertedInfo::createTime, false},
};

// The files' content while the application-data folder cannot hold them, and the damaged
// files set aside since start-up; both guarded by storeLock() (conversions save the
// history from worker threads).
QMutex& storeLock()
{
    static QMutex m;
    return m;
}
QHash<QString, QByteArray>& memoryFiles()
{
    static QHash<QString, QByteArray> files;
    return files;
}
QList<QVideoSettingXml::DamagedFile>& damagedFiles()
{
    static QList<QVideoSettingXml::DamagedFile> list;
    return list;
}
// The application-data folder whose files turned out not to be writable (a folder in a file's
// place, a read-only folder, a save that failed): for the rest of the run they live in memory
// there, starting from what could be read, so that what a window shows is what is used.
// Empty while the files are written; guarded by storeLock().
QString& heldFolder()
{
    static QString folder;
    return folder;
}

// The stored files, all in the application-data folder.
QString (*const kStoredFiles[])() = {&QVideoSettingXml::settingsFilePath,
                                     &QVideoSettingXml::formatSettingsFilePath,
                                     &QVideoSettingXml::historyFilePath};

// QVideoSettingXml::filesUnwritable() and inMemoryOnly() for a folder already looked up.
bool filesUnwritableIn(const QString& folder)
{
    QMutexLocker lock(&storeLock());
    return !heldFolder().isEmpty() && heldFolder() == folder;
}
bool inMemoryOnlyIn(const QString& folder)
{
    return filesUnwritableIn(folder) || !QFileInfo(folder).isDir();
}

// The saves waiting for writeHeld(), and whether saves wait; guarded by storeLock().
struct HeldSaves {
    bool holding = false;
    QHash<QString, QByteArray> files;
};
HeldSaves& heldSaves()
{
    static HeldSaves held;
    return held;
}

// Under storeLock(): the stored files of `folder` live in memory from now on, each starting as
// what could be read of it. False when they already did.
bool holdInMemoryLocked(const QString& folder)
{
    if (heldFolder() == folder)
        return false;
    heldFolder() = folder;
    qCWarning(lcSupport) << "settings: the files in" << folder
                         << "cannot be written; they are kept in memory for this run";
    for (QString (*filePath)() : kStoredFiles) {
        const QString path = filePath();
        if (memoryFiles().contains(path))
            continue;
        QFile file(path);
        if (QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly | QIODevice::Text))
            memoryFiles().insert(path, file.readAll());
    }
    return true;
}

// A save into `folder` failed and its files went into memory: told once, outside storeLock().
void reportSavesKeptInMemory(const QString& folder)
{
    emit SettingsStoreEvents::instance()->savesKeptInMemory(folder);
}

// A save into `folder` failed: its files live in memory from now on (`path` as `bytes`, when
// given), and the first failure is told.
void keepAfterFailedSave(const QString& folder, const QString& path = QString(),
                         const QByteArray& bytes = QByteArray())
{
    bool newlyHeld = false;
    {
        QMutexLocker lock(&storeLock());
        newlyHeld = holdInMemoryLocked(folder);
        if (!path.isEmpty())
            memoryFiles().insert(path, bytes);
    }
    if (newlyHeld)
        reportSavesKeptInMemory(folder);
}

// Whether the stored files can be written where they are: each is a file or absent, and the
// folder takes a new file (what an atomic save makes beside the old one).
bool storeWritable(const QString& folder)
{
    for (QString (*filePath)() : kStoredFiles) {
        const QFileInfo info(filePath());
        if (info.exists() && !info.isFile())
            return false;
    }
    QTemporaryFile probe(folder + "/.write-check-XXXXXX");
    return probe.open();
}

// Written beside the file and renamed over it, so that a crash or a full disk leaves the
// previous content whole. Flushed first: commit() alone renames a copy whose buffered end
// could not be written.
bool writeAtomically(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qCWarning(lcSupport, "error::ParserXML->writeOperateXml->file.open\n");
        return false;
    }
    if (file.write(bytes) != bytes.size() || !file.flush() || !file.commit()) {
        qCWarning(lcSupport, "error::ParserXML->writeOperateXml->file.write\n");
        return false;
    }
    return true;
}

// A free name beside `path` holding the time, so that no earlier damaged copy is replaced.
QString damagedCopyName(const QString& path)
{
    const QString base =
        path + ".bad-" + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = base;
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = base + "-" + QString::number(n);
    return name;
}

void readHistoryTexts(const QDomElement& details, convertedInfo* info, bool savedOnly)
{
    for (const HistoryText& t : kHistoryTexts) {
        if (t.saved || !savedOnly)
            info->*t.field = details.attribute(t.attribute);
    }
}

// The file's bytes, on disk or in memory; false when it cannot be opened.
bool readStored(const QString& path, QByteArray& content)
{
    if (QVideoSettingXml::inMemoryOnly()) {
        QMutexLocker lock(&storeLock());
        if (!memoryFiles().contains(path))
            return false;
        content = memoryFiles().value(path);
        return true;
    }
    {
        QMutexLocker lock(&storeLock());
        const auto held = heldSaves().files.constFind(path);
        if (held != heldSaves().files.constEnd()) {
            content = *held;
            return true;
        }
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    content = file.readAll();
    return true;
}

// Bytes that do not parse are kept for the user instead of being lost with the fresh start:
// the file is renamed aside and `doc` gets a fresh root.
bool setAside(const QString& path, const QByteArray& content, QDomDocument& doc)
{
    // Each damaged copy under a name of its own, so that a second one does not replace the first.
    if (!content.isEmpty() && !QVideoSettingXml::inMemoryOnly()) {
        QMutexLocker lock(&storeLock());
        const QString bad = damagedCopyName(path);
        if (!QFile::rename(path, bad)) {
            qCWarning(lcSupport) << "settings: could not keep the unreadable file as" << bad;
        } else {
            qCWarning(lcSupport) << "settings: unreadable file kept as" << bad;
            damagedFiles().append({path, bad});
        }
    }
    doc = QDomDocument();
    appendRoot(doc);
    return true;
}

// The settings and format settings files as last parsed, each kept while its bytes stay the
// same: windows read dozens of values at start-up, and each read then costs one small file
// read instead of a parse. A document is handed out only under parsed().lock and dropped as
// soon as a caller changes it, so the next use parses what was saved, as a fresh read would.
struct ParsedFile {
    QByteArray bytes;
    QDomDocument doc;
};
struct ParsedFiles {
    QMutex lock;                      // taken before storeLock(), never after it
    QHash<QString, ParsedFile> files; // guarded by `lock`
};
ParsedFiles& parsed()
{
    static ParsedFiles p;
    return p;
}

// `doc` is the file's parsed content (shared with the cache: the caller holds parsed().lock while
// it uses it and calls forgetParsed() if it changes it). False when the file cannot be read;
// `create`: a file not stored yet is a fresh root then.
bool parsedContent(const QString& path, QDomDocument& doc, bool create)
{
    QByteArray content;
    if (!readStored(path, content)) {
        parsed().files.remove(path);
        // On disk, something there that cannot be read is left alone; in memory, a file not
        // held yet starts fresh.
        if (!create || (QFileInfo::exists(path) && !QVideoSettingXml::inMemoryOnly()))
            return false;
        doc = QDomDocument();
        appendRoot(doc);
        return true;
    }
    auto it = parsed().files.find(path);
    if (it != parsed().files.end() && it->bytes == content) {
        doc = it->doc;
        return true;
    }
    parsed().files.remove(path);
    if (!doc.setContent(content, false))
        return setAside(path, content, doc);
    parsed().files.insert(path, ParsedFile{content, doc});
    return true;
}

void forgetParsed(const QString& path)
{
    parsed().files.remove(path);
}
} // namespace

// ---------------------------------------------------------------- files

QString QVideoSettingXml::settingsFilePath()
{
    return QIAnyUtil::getAppDataPath() + "/VideoDefaultSetting.xml";
}

QString QVideoSettingXml::formatSettingsFilePath()
{
    return QIAnyUtil::getAppDataPath() + "/VideoDefaultFormatSetting.xml";
}

QString QVideoSettingXml::historyFilePath()
{
    return QIAnyUtil::getAppDataPath() + "/VideoConverted.xml";
}

bool QVideoSettingXml::inMemoryOnly()
{
    return inMemoryOnlyIn(QIAnyUtil::getAppDataPath());
}

bool QVideoSettingXml::filesUnwritable()
{
    return filesUnwritableIn(QIAnyUtil::getAppDataPath());
}

bool QVideoSettingXml::stored(const QString& path)
{
    if (inMemoryOnly()) {
        QMutexLocker lock(&storeLock());
        return memoryFiles().contains(path);
    }
    {
        QMutexLocker lock(&storeLock());
        if (heldSaves().files.contains(path))
            return true;
    }
    return QFileInfo::exists(path);
}

QList<QVideoSettingXml::DamagedFile> QVideoSettingXml::takeDamagedFiles()
{
    QMutexLocker lock(&storeLock());
    QList<DamagedFile> list;
    list.swap(damagedFiles());
    return list;
}

void QVideoSettingXml::checkStoredFiles()
{
    const QString folder = QIAnyUtil::getAppDataPath();
    if (!inMemoryOnlyIn(folder) && !storeWritable(folder)) {
        QMutexLocker lock(&storeLock());
        holdInMemoryLocked(folder);
    }
    {
        // Parsed once here for the windows' many reads that follow.
        QMutexLocker lock(&parsed().lock);
        for (const QString& path : {settingsFilePath(), formatSettingsFilePath()}) {
            QDomDocument doc;
            parsedContent(path, doc, false);
        }
    }
    QDomDocument doc;
    if (stored(historyFilePath()))
        isValidFile(historyFilePath(), doc);
}

bool QVideoSettingXml::isValidFile(const QString& path, QDomDocument& doc)
{
    QByteArray content;
    return readStored(path, content) &&
           (doc.setContent(content, false) || setAside(path, content, doc));
}

bool QVideoSettingXml::SaveXml(const QString& path, const QDomDocument& doc)
{
    if (inMemoryOnly()) {
        QMutexLocker lock(&storeLock());
        memoryFiles().insert(path, doc.toByteArray(4));
        return true;
    }
    const QByteArray bytes = doc.toByteArray(4);
    {
        QMutexLocker lock(&storeLock());
        if (heldSaves().holding) {
            heldSaves().files.insert(path, bytes);
            return true;
        }
    }
    if (writeAtomically(path, bytes))
        return true;
    // Kept for the run rather than lost: later reads find what was saved.
    keepAfterFailedSave(QIAnyUtil::getAppDataPath(), path, bytes);
    return false;
}

void QVideoSettingXml::saveFailedBeside()
{
    keepAfterFailedSave(QIAnyUtil::getAppDataPath());
}

void QVideoSettingXml::holdWrites()
{
    QMutexLocker lock(&storeLock());
    heldSaves().holding = true;
}

void QVideoSettingXml::writeHeld()
{
    const QString folder = QIAnyUtil::getAppDataPath();
    bool newlyHeld = false;
    {
        // Under the lock: a read meanwhile waits for the file rather than finding the old one.
        QMutexLocker lock(&storeLock());
        heldSaves().holding = false;
        const QHash<QString, QByteArray> files = std::exchange(heldSaves().files, {});
        for (auto it = files.constBegin(); it != files.constEnd(); ++it) {
            if (heldFolder() != folder && writeAtomically(it.key(), it.value()))
                continue;
            newlyHeld = holdInMemoryLocked(folder) || newlyHeld;
            memoryFiles().insert(it.key(), it.value());
        }
    }
    if (newlyHeld)
        reportSavesKeptInMemory(folder);
}

bool QVideoSettingXml::loadOrCreate(const QString& path, QDomDocument& doc)
{
    if (stored(path))
        return isValidFile(path, doc);
    appendRoot(doc);
    return true;
}

bool QVideoSettingXml::parseOnly(const QString& path, QDomDocument& doc)
{
    QFile file(path);
    if (!QFileInfo::exists(path) || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    return doc.setContent(&file, false);
}

QDomElement QVideoSettingXml::findGroup(const QDomDocument& doc, const QString& element)
{
    return doc.documentElement().firstChildElement(element);
}

QDomElement QVideoSettingXml::findByAttribute(const QDomDocument& doc, const QString& attribute,
                                              const QString& value)
{
    for (QDomElement e = doc.documentElement().firstChildElement(); !e.isNull();
         e = e.nextSiblingElement()) {
        if (e.attribute(attribute) == value)
            return e;
    }
    return QDomElement();
}

QDomElement QVideoSettingXml::findOrAppendEntry(QDomDocument& doc, const QString& tag,
                                                const QString& attribute, const QString& value)
{
    QDomElement entry = findByAttribute(doc, attribute, value);
    if (entry.isNull()) {
        entry = doc.createElement(tag);
        entry.setAttribute(attribute, value);
        doc.documentElement().appendChild(entry);
    }
    return entry;
}

QDomElement QVideoSettingXml::firstChildOrAppend(QDomDocument& doc, QDomElement& entry,
                                                 const QString& tag)
{
    if (entry.firstChild().isNull())
        entry.appendChild(doc.createElement(tag));
    return entry.firstChild().toElement();
}

// ---------------------------------------------------------------- settings

QString QVideoSettingXml::GetItemValue(const QString& element, const QString& attribute,
                                       const QString& defaultValue)
{
    const QString path = settingsFilePath();
    QMutexLocker lock(&parsed().lock);
    QDomDocument doc;
    if (!parsedContent(path, doc, true))
        return defaultValue;
    QDomElement group = findGroup(doc, element);
    if (!group.isNull()) {
        const QString stored = group.attribute(attribute);
        return stored.isEmpty() ? defaultValue : stored;
    }
    // A group read for the first time is stored with the reader's default.
    forgetParsed(path);
    group = doc.createElement(element);
    group.setAttribute(attribute, defaultValue);
    doc.documentElement().appendChild(group);
    SaveXml(path, doc);
    return defaultValue;
}

void QVideoSettingXml::SetItemValue(const QString& element, const QString& attribute,
                                    const QString& value)
{
    const QString path = settingsFilePath();
    QMutexLocker lock(&parsed().lock);
    QDomDocument doc;
    if (!parsedContent(path, doc, false))
        return;
    QDomElement group = findGroup(doc, element);
    if (!group.isNull() && group.hasAttribute(attribute) && group.attribute(attribute) == value)
        return; // already stored: the file is left as it is
    forgetParsed(path);
    if (!group.isNull())
        group.setAttribute(attribute, value);
    SaveXml(path, doc);
}

QString QVideoSettingXml::defaultValue(const SettingKey& key)
{
    if (key.defaultValue)
        return QString::fromUtf8(key.defaultValue);
    // Only the output folder has a computed default.
    return slashes(QIAnyUtil::getDocumentPath() + "/Converted/");
}

QString QVideoSettingXml::GetItemValue(const SettingKey& key)
{
    return GetItemValue(key.element, key.attribute, defaultValue(key));
}

void QVideoSettingXml::SetItemValue(const SettingKey& key, const QString& value)
{
    SetItemValue(key.element, key.attribute, value);
}

// ---------------------------------------------------------------- format settings

void QVideoSettingXml::SetDefaultFormat(const QString& formatId, QualitySet* set)
{
    if (!set)
        return;
    const QString path = formatSettingsFilePath();
    QDomDocument doc;
    if (!loadOrCreate(path, doc))
        return;
    QDomElement entry = findOrAppendEntry(doc, "FORMAT_", "Format_ID", formatId);
    QDomElement values = firstChildOrAppend(doc, entry, "Format_Custom");
    if (values.isNull()) {
        qCWarning(lcSupport) << "settings: format entry" << formatId << "starts with a non-element";
        return;
    }
    values.setAttribute("OnlyAudio", yesNo(set->bOnlyAudio));
    for (const QualityText& t : kQualityTexts)
        values.setAttribute(t.attribute, set->*t.field);
    values.setAttribute("V_A_Quality", QString::number(set->nQuality));
    SaveXml(path, doc);
}

QualitySet* QVideoSettingXml::GetDefaultFormat(const QString& formatId, QualitySet*)
{
    delete m_defaultQualitySet;
    m_defaultQualitySet = new QualitySet;
    const QString path = formatSettingsFilePath();
    QMutexLocker lock(&parsed().lock);
    QDomDocument doc;
    if (!parsedContent(path, doc, false))
        return nullptr;
    const QDomElement entry = findByAttribute(doc, "Format_ID", formatId);
    if (entry.isNull() || entry.firstChild().isNull())
        return nullptr;
    const QDomElement values = entry.firstChild().toElement();
    QualitySet* set = m_defaultQualitySet;
    set->bOnlyAudio = values.attribute("OnlyAudio") == "Y";
    for (const QualityText& t : kQualityTexts) {
        if (!t.video || !set->bOnlyAudio)
            set->*t.field = values.attribute(t.attribute).trimmed();
    }
    set->nQuality = values.attribute("V_A_Quality").toUInt();
    return set;
}

int QVideoSettingXml::GetQualityType(const QString& formatId, int defaultType)
{
    const QString path = formatSettingsFilePath();
    QMutexLocker lock(&parsed().lock);
    QDomDocument doc;
    if (!parsedContent(path, doc, false))
        return defaultType;
    QDomElement entry = findByAttribute(doc, "Format_ID", formatId);
    if (entry.isNull()) {
        forgetParsed(path);
        entry = findOrAppendEntry(doc, "FORMAT_", "Format_ID", formatId);
        entry.setAttribute("Format_QualityType", QString::number(defaultType));
        SaveXml(path, doc);
        return defaultType;
    }
    const QString text = entry.attribute("Format_QualityType");
    return text.isEmpty() ? 1 : text.toInt();
}

void QVideoSettingXml::SetQualityType(const QString& formatId, int type)
{
    const QString path = formatSettingsFilePath();
    QDomDocument doc;
    if (!loadOrCreate(path, doc))
        return;
    QDomElement entry = findOrAppendEntry(doc, "FORMAT_", "Format_ID", formatId);
    entry.setAttribute("Format_QualityType", QString::number(type));
    SaveXml(path, doc);
}

// ---------------------------------------------------------------- history

void QVideoSettingXml::SaveConvertedInfo(convertedInfo* info)
{
    if (!info)
        return;
    const QString path = historyFilePath();
    QDomDocument doc;
    if (!loadOrCreate(path, doc))
        return;
    QDomElement entry = findOrAppendEntry(doc, "Path_item", "Converted_path_", info->convertedPath);
    QDomElement details = firstChildOrAppend(doc, entry, "CONVERTED_INFO_");
    if (details.isNull()) {
        qCWarning(lcSupport) << "history: entry of" << info->convertedPath
                             << "starts with a non-element";
        return;
    }
    for (const HistoryText& t : kHistoryTexts) {
        if (t.saved)
            details.setAttribute(t.attribute, info->*t.field);
    }
    // The history window later deletes the file and climbs up removing emptied folders;
    // the folder the file was written into bounds that climb.
    QString preference = info->preferencePath;
    if (preference.isEmpty()) {
        const QString outFolder = QConverterOperate::getConverterPath();
        const QString fileFolder = QFileInfo(info->convertedPath).absolutePath() + "/";
        preference = !outFolder.isEmpty() && info->convertedPath.startsWith(outFolder) ? outFolder
                                                                                       : fileFolder;
    }
    details.setAttribute("preferencePath_", preference);
    SaveXml(path, doc);
}

void QVideoSettingXml::analysisConvertedInfo(QList<convertedInfo*>* list)
{
    const QString path = historyFilePath();
    QDomDocument doc;
    if (!stored(path) || !isValidFile(path, doc))
        return;
    bool changed = false;
    for (QDomNode n = doc.documentElement().firstChild(); !n.isNull(); n = n.nextSibling()) {
        QDomElement entry = n.toElement();
        if (entry.isNull())
            continue;
        QDomElement details = entry.firstChild().toElement();
        auto* info = new convertedInfo;
        // Paths are kept exactly as written: on Linux a backslash is an ordinary character.
        info->convertedPath = entry.attribute("Converted_path_");
        readHistoryTexts(details, info, false);
        info->preferencePath = details.attribute("preferencePath_");
        info->bVideoFile = details.attribute("Video_file") == "Y";
        info->bNewFile = details.attribute("New_file") == "Y";
        if (info->bNewFile) {
            details.setAttribute("New_file", "N");
            changed = true;
        }
        if (list)
            list->append(info);
        else
            delete info;
    }
    if (changed)
        SaveXml(path, doc);
}

QStringList QVideoSettingXml::GetConvertedPath()
{
    QStringList paths;
    const QString path = historyFilePath();
    QDomDocument doc;
    if (!stored(path) || !isValidFile(path, doc))
        return paths;
    QDomElement root = doc.documentElement();
    bool changed = false;
    QDomNode n = root.firstChild();
    while (!n.isNull()) {
        const QDomNode next = n.nextSibling();
        const QString converted = n.toElement().attribute("Converted_path_");
        if (!converted.isEmpty() && QFileInfo::exists(converted)) {
            paths << converted;
        } else {
            root.removeChild(n);
            changed = true;
        }
        n = next;
    }
    if (changed)
        SaveXml(path, doc);
    return paths;
}

void QVideoSettingXml::DeleteConvertedPath(QStringList paths)
{
    const QString path = historyFilePath();
    QDomDocument doc;
    if (!stored(path) || !isValidFile(path, doc))
        return;
    QDomElement root = doc.documentElement();
    bool changed = false;
    QDomNode n = root.firstChild();
    while (!n.isNull() && !paths.isEmpty()) {
        const QDomNode next = n.nextSibling();
        const int at = paths.indexOf(n.toElement().attribute("Converted_path_"));
        if (at >= 0) {
            root.removeChild(n);
            paths.removeAt(at);
            changed = true;
        }
        n = next;
    }
    if (changed)
        SaveXml(path, doc);
}

QString QVideoSettingXml::getPreferencePath(const QString& path)
{
    const QString file = historyFilePath();
    QDomDocument doc;
    if (!stored(file) || !isValidFile(file, doc))
        return QString();
    for (QDomNode n = doc.documentElement().firstChild(); !n.isNull(); n = n.nextSibling()) {
        const QDomElement entry = n.toElement();
        if (entry.attribute("Converted_path_") == path)
            return entry.firstChild().toElement().attribute("preferencePath_");
    }
    return QString();
}

void QVideoSettingXml::SetConvertedPath(const QString& path)
{
    const QString file = historyFilePath();
    QDomDocument doc;
    if (!loadOrCreate(file, doc))
        return;
    findOrAppendEntry(doc, "Path_item", "Converted_path_", path);
    SaveXml(file, doc);
}

convertedInfo* QVideoSettingXml::GetConvertedInfo(const QString& path)
{
    delete m_convertInfo;
    m_convertInfo = nullptr;
    const QString file = historyFilePath();
    QDomDocument doc;
    if (!stored(file) || !isValidFile(file, doc))
        return nullptr;
    for (QDomNode n = doc.documentElement().firstChild(); !n.isNull(); n = n.nextSibling()) {
        const QDomElement entry = n.toElement();
        if (entry.attribute("Converted_path_") != path)
            continue;
        const QDomElement details = entry.firstChild().toElement();
        m_convertInfo = new convertedInfo;
        m_convertInfo->convertedPath = entry.attribute("Converted_path_");
        readHistoryTexts(details, m_convertInfo, true);
        return m_convertInfo;
    }
    return nullptr;
}

// ---------------------------------------------------------------- language list

QStringList QVideoSettingXml::GetLanguage(const QString& path)
{
    QStringList names;
    QDomDocument doc;
    if (!parseOnly(path, doc))
        return names;
    for (QDomElement e = doc.documentElement().firstChildElement(); !e.isNull();
         e = e.nextSiblingElement())
        names << e.attribute("Language_Name");
    return names;
}

LanguageFileInfo QVideoSettingXml::GetLanguageFile(const QString& path, const QString& name)
{
    LanguageFileInfo info;
    QDomDocument doc;
    if (!parseOnly(path, doc))
        return info;
    for (QDomElement e = doc.documentElement().firstChildElement(); !e.isNull();
         e = e.nextSiblingElement()) {
        if (e.attribute("Language_Name") == name) {
            info.fileName = e.attribute("Language_File");
            info.typeName = e.attribute("Language_Type");
        }
    }
    return info;
}

// ---------------------------------------------------------------- older readers

std::string& QVideoSettingXml::trim(std::string& text)
{
    return ::trim(text);
}

void QVideoSettingXml::analysisTextInfo(std::string text, std::vector<std::string>& items)
{
    items.clear();
    QPlistRead::analysisTextInfo(text, items);
}

void QVideoSettingXml::analysisTextInfo(std::string text, std::string unit,
                                        std::vector<std::string>& items)
{
    items.clear();
    QPlistRead::analysisTextInfo(text, unit, items);
}

QDomElement QVideoSettingXml::olderFormatEntry(QDomDocument& doc, const QString& formatId)
{
    if (formatId.isEmpty() || !parseOnly(QIAnyUtil::getResourcePath() + "/VideoSetting.xml", doc))
        return QDomElement();
    return findByAttribute(doc, "DevFormat", formatId);
}

FormatAllInfo* QVideoSettingXml::GetFormatAllInfo(const QString& formatId)
{
    delete m_formatInfo;
    m_formatInfo = nullptr;
    if (formatId.isEmpty())
        return nullptr;
    m_formatInfo = new FormatAllInfo;
    QDomDocument doc;
    const QDomElement entry = olderFormatEntry(doc, formatId);
    if (entry.isNull())
        return m_formatInfo;
    FormatAllInfo* info = m_formatInfo;
    info->noVideo = entry.attribute("OnlyAudio") == "Y";
    const QDomElement values = entry.firstChildElement("ATTRIBUTE_VALUE");
    auto list = [&](const char* attr, const char* unit, std::vector<std::string>& out) {
        analysisTextInfo(values.attribute(attr).toStdString(), unit, out);
    };
    if (!info->noVideo) {
        list("V_Encoder", "", info->videoCodecs);
        list("V_Resolution", "", info->resolutions);
        list("V_FrameRate", " fps", info->frameRates);
        list("V_BitRate", " kbps", info->videoBitrates);
    }
    list("A_Encoder", "", info->audioCodecs);
    list("A_Channel", "", info->channels);
    list("A_SampleRate", " HZ", info->sampleRates);
    list("A_BitRate", " kbps", info->audioBitrates);
    return info;
}

QString QVideoSettingXml::addUnit(const QString& value, const QString& attributeName)
{
    if (value == "0" || value == "Original" || value == "Auto")
        return value;
    if (attributeName == "V_FrameRate")
        return value + " fps";
    if (attributeName == "V_BitRate" || attributeName == "A_BitRate")
        return value + " kbps";
    if (attributeName == "A_SampleRate")
        return value + " HZ";
    return value;
}

QualitySet* QVideoSettingXml::GetQuality(const QString& formatId, const QString& qualityName)
{
    delete m_highQualitySet;
    m_highQualitySet = new QualitySet;
    QDomDocument doc;
    const QDomElement entry = olderFormatEntry(doc, formatId);
    if (entry.isNull())
        return m_highQualitySet;
    QualitySet* set = m_highQualitySet;
    const QDomElement q = entry.firstChildElement(qualityName);
    set->bOnlyAudio = entry.attribute("OnlyAudio") == "Y";
    set->VEncoder = q.attribute("V_Encoder");
    set->VResolution = q.attribute("V_Resolution");
    set->VFrameRate = addUnit(q.attribute("V_FrameRate"), "V_FrameRate");
    set->VBitRate = addUnit(q.attribute("V_BitRate"), "V_BitRate");
    set->AEncoder = q.attribute("A_Encoder");
    set->AChannel = q.attribute("A_Channel");
    set->ASampleRate = addUnit(q.attribute("A_SampleRate"), "A_SampleRate");
    set->ABitRate = addUnit(q.attribute("A_BitRate"), "A_BitRate");
    return set;
}

FileFormatInfo* QVideoSettingXml::GetFormatInfo(const QString& formatId)
{
    delete m_fileFormatInfo;
    m_fileFormatInfo = nullptr;
    QDomDocument doc;
    const QDomElement entry = olderFormatEntry(doc, formatId);
    if (entry.isNull())
        return nullptr;
    const QDomElement f = entry.firstChildElement("VIDIO_FOMAT_INFO");
    m_fileFormatInfo = new FileFormatInfo{f.attribute("V_Format"), f.attribute("V_Extend")};
    return m_fileFormatInfo;
}

// ---------------------------------------------------------------- snapshot settings

QString QVideoSettingXml::screenshotValue(const char* attribute, const QString& defaultValue)
{
    const QString path = settingsFilePath();
    QMutexLocker lock(&parsed().lock);
    QDomDocument doc;
    if (!parsedContent(path, doc, true))
        return defaultValue;
    QDomElement group = findGroup(doc, "Screenshots");
    const QString value = group.attribute(attribute);
    if (!value.isEmpty())
        return value;
    // Missing values are stored with their defaults.
    forgetParsed(path);
    if (group.isNull()) {
        group = doc.createElement("Screenshots");
        doc.documentElement().appendChild(group);
    }
    group.setAttribute(attribute, defaultValue);
    SaveXml(path, doc);
    return defaultValue;
}

void QVideoSettingXml::setScreenshotValue(const char* attribute, const QString& value)
{
    SetItemValue(QStringLiteral("Screenshots"), QString::fromLatin1(attribute), value);
}

QString QVideoSettingXml::getCaptureImgSuffix()
{
    return screenshotValue("IMG_SUFFIX", "JPEG");
}

void QVideoSettingXml::setCaptureImgSuffix(const QString& suffix)
{
    setScreenshotValue("IMG_SUFFIX", suffix);
}

QString QVideoSettingXml::getCaptrueImaSavePath()
{
    const QString documents = QIAnyUtil::getDocumentPath();
    QString folder = documents + "/Screenshots/";
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder))
        folder = documents;
    return screenshotValue("IMG_Folder", folder);
}

void QVideoSettingXml::setCaptrueImaPath(const QString& folder)
{
    setScreenshotValue("IMG_Folder", folder);
}
