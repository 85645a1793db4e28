#pragma once
#include "IAudioTagStream.h"
#include "TagField.h"

#include <cwchar>

// One audio file's tags, read and rewritten in place. Obtained from CreateAudioTagFile
// and released with DestroyAudioTagFile. Results are 0 for success and -1 for failure.
//
// Typical use after a conversion: open(path); clearAll(); addField({-1, id, kind, len,
// data}) per tag; save(); close().
class IAudioTagFile
{
public:
    virtual int open(const wchar_t* path) = 0;
    // The caller keeps the stream; it must outlive the open file.
    virtual int open(IAudioTagStream* stream) = 0;
    virtual int close() = 0;
    virtual int type() = 0;
    virtual int save() = 0;
    virtual int fieldCount() = 0;
    virtual TagField getField(int index) = 0;
    virtual int setField(int index, TagField field) = 0;
    virtual int setFieldsById(int id, TagField field) = 0;
    virtual int addField(TagField field) = 0;
    virtual int removeField(int index) = 0;
    virtual int clearSlot(int slot) = 0;
    virtual int removeFieldsById(int id) = 0;
    virtual int clearAll() = 0;
    virtual ~IAudioTagFile() = default;
};

extern "C" {
IAudioTagFile* CreateAudioTagFile();
void DestroyAudioTagFile(IAudioTagFile* file);
}
