#pragma once
#include "FormatAllInfo.h"
#include "LanguageFileInfo.h"
#include "QualitySet.h"
#include "SettingKey.h"
#include "convertedInfo.h"

#include <QDomDocument>
#include <QList>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

// Formats read by an older per-format settings reader.
struct FileFormatInfo {
    QString format;
    QString extend;
};

// The XML settings store and its sibling files in the application-data folder: the
// settings, the customised format values and the history of converted files.
class QVideoSettingXml
{
public:
    QVideoSettingXml() = default;

    // Load step: true when the file could be opened. A file that does not parse is
    // kept as "<name>.bad-<date>-<time>" (never replacing an earlier copy), listed for
    // takeDamagedFiles(), and `doc` gets a fresh root.
    static bool isValidFile(const QString& path, QDomDocument& doc);
    // Save step: replaces the file atomically. On a failure the files stay in memory for the
    // rest of the run (filesUnwritable()), so that later reads find what was saved, and
    // SettingsStoreEvents says so once.
    static bool SaveXml(const QString& path, const QDomDocument& doc);

    // From holdWrites() to writeHeld(), saves wait in memory, where reads find them, and
    // writeHeld() writes each file once: a first run stores every setting's default as the
    // windows read it, a synced write each, which start-up holds until its window shows.
    static void holdWrites();
    static void writeHeld();

    // True while the application-data folder is not a folder (its path is a file, or it
    // could not be made), or while its files cannot be written (filesUnwritable()): the files
    // then live in memory for this run and nothing is written.
    static bool inMemoryOnly();
    // True once the files of the application-data folder turned out not to be writable (a
    // folder in the place of one, a read-only folder, a failed save): kept in memory from then
    // on, starting from what could be read.
    static bool filesUnwritable();
    // A file of the folder kept apart from the store (the snapshot settings) could not be
    // saved: the store's files are kept in memory from now on, as after a failed save of its
    // own, and SettingsStoreEvents says so once.
    static void saveFailedBeside();

    // A damaged file set aside by a load, and where its copy is.
    struct DamagedFile {
        QString path;
        QString copy;
    };
    // Loads the settings, format settings and history once, so that damaged ones are set
    // aside before any window reads them.
    static void checkStoredFiles();
    // The damaged files set aside since the last call, oldest first.
    static QList<DamagedFile> takeDamagedFiles();

    static QString GetItemValue(const QString& element, const QString& attribute,
                                const QString& defaultValue);
    static void SetItemValue(const QString& element, const QString& attribute,
                             const QString& value);
    // The same through the key table, with the key's one default.
    static QString GetItemValue(const SettingKey& key);
    static void SetItemValue(const SettingKey& key, const QString& value);
    static QString defaultValue(const SettingKey& key);

    static QString settingsFilePath();
    static QString formatSettingsFilePath();
    static QString historyFilePath();

    // Customised values per format.
    static void SetDefaultFormat(const QString& formatId, QualitySet* set);
    static QualitySet* GetDefaultFormat(const QString& formatId, QualitySet* set = nullptr);
    static int GetQualityType(const QString& formatId, int defaultType);
    static void SetQualityType(const QString& formatId, int type);

    // History of converted files.
    static void SaveConvertedInfo(convertedInfo* info);
    static void analysisConvertedInfo(QList<convertedInfo*>* list);
    static QStringList GetConvertedPath();
    static void DeleteConvertedPath(QStringList paths);
    static QString getPreferencePath(const QString& path);
    static void SetConvertedPath(const QString& path);
    static convertedInfo* GetConvertedInfo(const QString& path);

    // Language list among the resources.
    static QStringList GetLanguage(const QString& path);
    static LanguageFileInfo GetLanguageFile(const QString& path, const QString& name);

    // Older readers of "VideoSetting.xml" among the resources.
    static FormatAllInfo* GetFormatAllInfo(const QString& formatId);
    static QualitySet* GetQuality(const QString& formatId, const QString& qualityName);
    static FileFormatInfo* GetFormatInfo(const QString& formatId);
    static QString addUnit(const QString& value, const QString& attributeName);
    static void analysisTextInfo(std::string text, std::vector<std::string>& items);
    static void analysisTextInfo(std::string text, std::string unit,
                                 std::vector<std::string>& items);
    static std::string& trim(std::string& text);

    // Snapshot settings in the settings file.
    static QString getCaptureImgSuffix();
    static void setCaptureImgSuffix(const QString& suffix);
    static QString getCaptrueImaSavePath();
    static void setCaptrueImaPath(const QString& folder);

private:
    static QDomElement findGroup(const QDomDocument& doc, const QString& element);
    static QDomElement findByAttribute(const QDomDocument& doc, const QString& attribute,
                                       const QString& value);
    static QDomElement findOrAppendEntry(QDomDocument& doc, const QString& tag,
                                         const QString& attribute, const QString& value);
    static QDomElement firstChildOrAppend(QDomDocument& doc, QDomElement& entry,
                                          const QString& tag);
    static bool loadOrCreate(const QString& path, QDomDocument& doc);
    // The file exists, on disk or in memory.
    static bool stored(const QString& path);
    static bool parseOnly(const QString& path, QDomDocument& doc);
    static QDomElement olderFormatEntry(QDomDocument& doc, const QString& formatId);
    static QString screenshotValue(const char* attribute, const QString& defaultValue);
    static void setScreenshotValue(const char* attribute, const QString& value);

    static QualitySet* m_defaultQualitySet;
    static convertedInfo* m_convertInfo;
    static FormatAllInfo* m_formatInfo;
    static QualitySet* m_highQualitySet;
    static FileFormatInfo* m_fileFormatInfo;
};
