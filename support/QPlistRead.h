#pragma once
#include "FormatAllInfo.h"
#include "FormatBaseInfo.h"

#include <QVariantMap>
#include <list>
#include <string>
#include <vector>

// A catalogue dictionary's text value of `key` ("supports" when empty); empty when the
// dictionary or the key is absent, or the value is not a text or a number.
std::string getDictValue(const QVariantMap& dictionary, const std::string& key);
// Removes leading and trailing spaces in place.
std::string& trim(std::string& text);

// Reads one profile catalogue (a property list) once and answers the format dialog.
// Returned lists and records belong to the reader and are replaced at the next call
// of the same operation.
class QPlistRead
{
public:
    static QPlistRead* getPlistRead(const std::string& path);
    static QPlistRead* getPlistLosslessRead(const std::string& path);
    static QPlistRead* getPlistRead1();
    // Starts reading the catalogue at `path` on a thread of its own; the first reader made
    // for that path takes the result instead of reading the file again. Once per process.
    static void readAhead(const std::string& path);

    QPlistRead();
    explicit QPlistRead(const std::string& path);
    ~QPlistRead();

    std::vector<std::string> getCategories();
    std::list<FormatBaseInfo*>* getCategoriesInfoList(const std::string& category);
    FormatAllInfo* GetFormatInfoForPlist(const std::string& category, const std::string& id,
                                         std::string videoCodec, std::string resolution,
                                         std::string audioCodec, std::string channel);
    std::string getFormatInfoForKey(const std::string& category, const std::string& id,
                                    const std::string& key);
    std::string getCodecsForKey(const std::string& code);

    static void analysisTextInfo(const std::string& text, std::vector<std::string>& list);
    static void analysisTextInfo(const std::string& text, const std::string& unit,
                                 std::vector<std::string>& list);
    static void analysisFilter(const std::string& filter, const std::string& videoCodec,
                               std::vector<std::string>& list);

    bool isLoaded() const { return m_loaded; }

private:
    QPlistRead(const QPlistRead&) = delete;
    QPlistRead& operator=(const QPlistRead&) = delete;

    QVariantList profilesOf(const std::string& category) const;
    QVariantMap findProfile(const std::string& category, const std::string& id) const;
    void freeBaseInfoList();

    std::string m_path;
    std::list<FormatBaseInfo*>* m_baseInfoList = nullptr;
    FormatAllInfo* m_formatInfo = nullptr;
    std::vector<std::string> m_categories;
    QVariantMap m_root;
    bool m_loaded = false;

    static QPlistRead* m_self;
    static QPlistRead* m_selfLossless;
};
