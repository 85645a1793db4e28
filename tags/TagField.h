#pragma once
#include <cstdint>

// One metadata item. Text is native 32-bit wide characters (UTF-32) ending in a zero
// character; `len` is its byte length without the terminator. Bytes are picture data.
struct TagField {
    int32_t slot;
    int32_t id;
    int32_t kind;
    int32_t len;
    const void* data;
};

enum TagFieldId : int32_t {
    TagFieldTitle = 0,
    TagFieldArtist = 1,
    TagFieldAlbum = 2,
    TagFieldGenre = 3,
    TagFieldYear = 4,
    TagFieldTrack = 5,
    TagFieldComment = 6,
    TagFieldCopyright = 7,
    TagFieldLyrics = 8,
    TagFieldPicture = 9,
    TagFieldAlbumArtist = 10,
    TagFieldComposer = 11,
    TagFieldGrouping = 12,
    TagFieldDiscNumber = 13,
};

enum TagFieldKind : int32_t {
    TagKindText = 0,
    TagKindBytes = 1,
};

enum TagFileType : int32_t {
    TagFileNone = -1,
    TagFileWav = 0,
    TagFileWma = 1,
    TagFileMp3 = 2,
    TagFileAac = 3,
    TagFileM4a = 4,
    TagFileOgg = 5,
    TagFileApe = 6,
    TagFileFlac = 7,
};

enum TagHandlerSlot : int32_t {
    TagSlotId3v1 = 0,
    TagSlotId3v2 = 1,
    TagSlotWavInfo = 2,
    TagSlotAsf = 3,
    TagSlotMp4 = 4,
    TagSlotOggVorbis = 5,
    TagSlotApe = 6,
    TagSlotFlac = 7,
    TagSlotCount = 8,
};

enum TagTextEncoding : int32_t {
    TagTextDetect = 0,
    TagTextLegacy = 1,
    TagTextUtf8 = 2,
    TagTextUtf16LE = 3,
    TagTextUtf16BE = 4,
    TagTextUtf32 = 5,
    TagTextUtf16In32 = 6,
};
