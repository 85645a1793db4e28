#pragma once
#include "IAudioTagStream.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CTagFieldList;
class CTagPictureChoice;

// Vorbis comments (FLAC and Ogg) and the FLAC picture block.

// Reads a comment (vendor, entries) into the list with the given slot. Entries whose
// key has no field, and pictures that `pictures` (when given) does not pick, are appended
// to `unknown` (when given) as their raw bytes, so that a rewrite can keep them. -1 for a
// null list or source, a length below 4 or a vendor that does not fit; else 0.
int TagParseVorbisComment(CTagFieldList* list, const void* buffer, int32_t slot, int64_t length,
                          std::vector<std::string>* unknown = nullptr,
                          std::string* vendor = nullptr, CTagPictureChoice* pictures = nullptr);
int TagParseVorbisCommentStream(CTagFieldList* list, IAudioTagStream* stream, int32_t slot,
                                int64_t length, std::vector<std::string>* unknown = nullptr,
                                std::string* vendor = nullptr,
                                CTagPictureChoice* pictures = nullptr);

enum TagCommentKind : int {
    TagCommentOgg = 5,
    TagCommentFlac = 7,
};

// Writes a comment into `buffer`, which already holds the vendor length and the vendor
// to keep (length 0 for none; the default vendor of the kind is written then). The
// fields of the list come first, then the kept raw entries. Returns the comment's total
// length, or -1 when the capacity is below 4 or the vendor does not fit.
int64_t TagBuildVorbisComment(CTagFieldList* list, unsigned char* buffer, int kind,
                              int64_t capacity, const std::vector<std::string>* kept = nullptr);

// Base64 (RFC 4648, "=" padding, no line breaks, no terminator). Encode returns the
// characters written, or -1 when they would fill the capacity; decode skips CR and LF,
// stops at "=", and returns the bytes written or -1 for a character outside the alphabet
// or a full output.
int64_t TagBase64Encode(const void* bytes, int64_t n, char* output, int64_t capacity);
int64_t TagBase64Decode(const char* text, int64_t n, void* output, int64_t capacity);

// A FLAC PICTURE block body: adds its image to the list (id 9) when it has one and
// `pictures` (when given) picks it; true when it did.
bool TagReadPictureBlock(CTagFieldList* list, int32_t slot, const unsigned char* p, size_t n,
                         CTagPictureChoice* pictures = nullptr);
// The PICTURE block body for a front cover.
std::vector<unsigned char> TagBuildPictureBlock(const void* image, int32_t len);
// Width, height and colour depth from an image header; zeros when not found.
void TagImageDimensions(const unsigned char* p, size_t n, uint32_t* width, uint32_t* height,
                        uint32_t* depth);

// The first `max` bytes of a UTF-8 text, cut so that no character is split.
std::string TagCutUtf8(const std::string& text, size_t max);
