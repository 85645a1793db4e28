#pragma once
#include "TagField.h"

#include <cstddef>
#include <cstdint>
#include <cwchar>
#include <optional>
#include <string>
#include <vector>

// Picture types recognised from the first bytes of picture data.
enum TagImageType : int {
    TagImageNone = 0,
    TagImagePng = 1, // PNG and MNG
    TagImageJpeg = 2,
    TagImageGif = 3,
    TagImageBmp = 4,
};
// The type of a picture and its MIME type ("" for none).
TagImageType TagSniffImage(const void* data, int32_t len, const char** mime = nullptr);

// A handler's fields. The list owns a copy of every field's data; text is stored as
// zero-terminated UTF-32 and genre texts have their ID3v1 references expanded.
class CTagFieldList
{
public:
    explicit CTagFieldList(int capacity = 20);
    virtual ~CTagFieldList();
    CTagFieldList(const CTagFieldList&) = delete;
    CTagFieldList& operator=(const CTagFieldList&) = delete;

    int count() const { return int(m_records.size()); }
    int capacity() const { return m_capacity; }
    TagField get(int i) const;
    int set(int i, const TagField& field);
    int add(const TagField& field);
    int add(int32_t slot, int32_t id, int32_t kind, int32_t len, const void* data);
    int remove(int i);
    int clear();

    // Converts zero-terminated bytes in `encoding` (TagTextEncoding) to UTF-32 and
    // appends them as a text field. At most `maxBytes` are examined.
    int addText(int32_t slot, int32_t id, int encoding, const void* bytes,
                size_t maxBytes = SIZE_MAX);
    int addBinary(int32_t slot, int32_t id, int32_t len, const void* bytes);
    int addGenre(int32_t slot, int index);
    int addTrackNumber(int32_t slot, int n);
    int addTrackNumber(int32_t slot, int n, int total);

    // Keeps the first field of each id in `keepIds` (bit i for id i) that has data and,
    // for pictures, a recognised image type; removes every other field for good.
    void normalise(uint32_t keepIds);

    // The UTF-32 text in `encoding`, zero-terminated with one unit of that encoding, in a
    // buffer the caller frees with free(); null when it cannot be converted. `outLen`
    // receives the byte length without the terminator.
    static char* encodeText(const wchar_t* text, int encoding, size_t* outLen = nullptr);
    // A text field's value in `encoding` as the writers store it, without the terminator;
    // nothing when it cannot be converted.
    static std::optional<std::string> encodeField(const TagField& field, int encoding);
    static int genreIndex(const wchar_t* name);
    static const wchar_t* genreName(int index);
    static int parseNumber(const wchar_t* text);
    // The three-letter code of the user's locale language (LC_ALL, LC_MESSAGES, LANG),
    // or null.
    static const char* languageCode();
    // Rewrites ID3v1 genre references such as "(17)" into names; the caller frees the
    // result with free().
    static wchar_t* expandGenre(const wchar_t* text);

private:
    bool storeData(TagField& rec, const TagField& field);

    std::vector<TagField> m_records;
    int m_capacity;
};
