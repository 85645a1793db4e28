#include "TagFuzzOne.h"

#include "CAudioTagFile.h"
#include "CTagFieldList.h"
#include "CTagMemoryStream.h"

#include <cstring>
#include <memory>
#include <vector>

namespace
{

void readAll(IAudioTagFile* f)
{
    const int n = f->fieldCount();
    for (int i = 0; i < n; ++i) {
        const TagField t = f->getField(i);
        if (t.data && t.len > 0)
            (void)static_cast<const unsigned char*>(t.data)[t.len - 1];
    }
}

} // namespace

void TagFuzzOne(const uint8_t* data, size_t size)
{
    // Room to grow: tags may be rewritten larger than they were.
    std::vector<uint8_t> buffer(size + 65536);
    std::memcpy(buffer.data(), data, size);
    CTagMemoryStream stream(buffer.data(), int64_t(buffer.size()));
    stream.truncate(int64_t(size));

    // Every handler's parser on its own, whatever the facade would pick.
    for (int type = 0; type < 8; ++type) {
        std::unique_ptr<ITagFormat> h(CAudioTagFile::createHandler(type, &stream));
        if (h && h->fields())
            h->fields()->count();
    }

    IAudioTagFile* f = CreateAudioTagFile();
    if (f->open(&stream) == 0) {
        readAll(f);
        // The converter's sequence, then a second save that changes the sizes again.
        f->clearAll();
        const wchar_t title[] = L"fuzz title";
        const unsigned char jpeg[] = {0xFF, 0xD8, 0xFF, 0xE0, 1, 2, 3, 4};
        f->addField(TagField{-1, TagFieldTitle, TagKindText,
                             int32_t(sizeof title - sizeof(wchar_t)), title});
        f->addField(TagField{-1, TagFieldPicture, TagKindBytes, int32_t(sizeof jpeg), jpeg});
        f->save();
        readAll(f);
        f->clearAll();
        f->save();
    }
    DestroyAudioTagFile(f);
}
