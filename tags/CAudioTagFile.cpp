/*
 * Opens an audio file or stream, settles its format by letting handlers try to read it, and shows
 * the fields of its tags as one indexed list. Edits change the handlers' lists in memory and raise
 * a changed flag per slot; save then has just the flagged handlers write. Handlers sit in a table
 * indexed by tag slot, where a null entry is skipped. Field indexes run across the slots, so
 * adding or removing a field can shift later ones.
 */
#include "CAudioTagFile.h"

#include "CApeTag.h"
#include "CAsfTag.h"
#include "CFlacTag.h"
#include "CId3v1Tag.h"
#include "CId3v2Tag.h"
#include "CMp4Tag.h"
#include "COggVorbisTag.h"
#include "CTagFieldList.h"
#include "CTagFileStream.h"
#include "CWavInfoTag.h"
#include "TagProbes.h"

#include <cwctype>
#include <new>

namespace
{

// Indexed by file type, as is kExtensions, so both must follow the order of the TagFile values.
const int kMainSlot[8] = {TagSlotWavInfo, TagSlotAsf,       TagSlotApe, TagSlotApe,
                          TagSlotMp4,     TagSlotOggVorbis, TagSlotApe, TagSlotFlac};
const wchar_t* const kExtensions[8] = {L".wav", L".wma", L".mp3", L".aac",
                                       L".m4a", L".ogg", L".ape", L".flac"};
// The first handler that accepts the stream wins, so the order decides between types that could
// both match.
const int kFallbackOrder[8] = {TagFileWav, TagFileWma,  TagFileM4a, TagFileOgg,
                               TagFileApe, TagFileFlac, TagFileMp3, TagFileAac};

// Compares from the last dot to the end of the path. Just the path's letters are lowered, so the
// table must stay in lower case. ".MP3" gives 2; a dot in a folder name, as in "a.b/song", leaves
// ".b/song", which matches nothing and gives -1.
int extensionType(const wchar_t* path)
{
    const wchar_t* dot = std::wcsrchr(path, L'.');
    if (!dot)
        return -1;
    for (int t = 0; t < 8; ++t) {
        const wchar_t* e = kExtensions[t];
        size_t i = 0;
        while (dot[i] && e[i] && std::towlower(wint_t(dot[i])) == wint_t(e[i]))
            ++i;
        if (!dot[i] && !e[i])
            return t;
    }
    return -1;
}

template <class Handler> ITagFormat* make(IAudioTagStream* stream)
{
    // Starting at -1 means a handler has to report zero or more to be kept.
    int result = -1;
    Handler* h = new (std::nothrow) Handler(stream, &result);
    if (h && result < 0) {
        delete h;
        return nullptr;
    }
    return h;
}

} // namespace

extern "C" IAudioTagFile* CreateAudioTagFile()
{
    return new (std::nothrow) CAudioTagFile();
}

extern "C" void DestroyAudioTagFile(IAudioTagFile* file)
{
    delete file;
}

CAudioTagFile::CAudioTagFile() = default;

CAudioTagFile::~CAudioTagFile()
{
    close();
}

// MP3, AAC and APE files all get a CApeTag, so the probe run first is what tells them apart; the
// other types rely on the handler's own result. The caller owns the handler returned.
ITagFormat* CAudioTagFile::createHandler(int type, IAudioTagStream* stream)
{
    switch (type) {
    case TagFileWav:
        return make<CWavInfoTag>(stream);
    case TagFileWma:
        return make<CAsfTag>(stream);
    case TagFileMp3:
        return TagProbeMpegAudio(stream) >= 0 ? make<CApeTag>(stream) : nullptr;
    case TagFileAac:
        return TagProbeAdts(stream) >= 0 ? make<CApeTag>(stream) : nullptr;
    case TagFileApe:
        return TagProbeApe(stream) >= 0 ? make<CApeTag>(stream) : nullptr;
    case TagFileM4a:
        return make<CMp4Tag>(stream);
    case TagFileOgg:
        return make<COggVorbisTag>(stream);
    case TagFileFlac:
        return make<CFlacTag>(stream);
    default:
        return nullptr;
    }
}

int CAudioTagFile::open(const wchar_t* path)
{
    close();
    if (!path)
        return -1;
    int result = -1;
    CTagFileStream* stream = new (std::nothrow) CTagFileStream(path, TagOpenReadWrite, &result);
    if (!stream)
        return -1;
    if (result != 0) {
        delete stream;
        return result;
    }
    // The hint travels in a member because the stream overload has no parameter for it. It is
    // cleared right after, so a later open of a caller's stream starts without one.
    m_hint = extensionType(path);
    result = open(stream);
    m_hint = -1;
    if (result == 0) {
        // Set after the stream overload, which itself marks the stream as not owned.
        m_ownsStream = true;
        m_file = stream;
    } else
        delete stream;
    return result;
}

// Tries the hinted type first, then the others, so a file with a wrong extension can still open.
// On failure the stream stays with the caller and nothing is kept.
int CAudioTagFile::open(IAudioTagStream* stream)
{
    const int hint = m_hint;
    close();
    if (!stream)
        return -1;
    int type = -1;
    ITagFormat* handler = nullptr;
    if (hint >= 0 && (handler = createHandler(hint, stream)))
        type = hint;
    for (int i = 0; i < 8 && !handler; ++i) {
        if (kFallbackOrder[i] == hint)
            continue;
        if ((handler = createHandler(kFallbackOrder[i], stream)))
            type = kFallbackOrder[i];
    }
    if (!handler)
        return -1;
    m_stream = stream;
    m_ownsStream = false;
    m_type = type;
    m_handlers[kMainSlot[type]] = handler;
    if (type == TagFileMp3 || type == TagFileAac || type == TagFileApe || type == TagFileFlac) {
        // The result is ignored, so these handlers stay in their slots even when they report a
        // failure.
        int ignored = 0;
        m_handlers[TagSlotId3v1] = new (std::nothrow) CId3v1Tag(stream, &ignored);
        m_handlers[TagSlotId3v2] = new (std::nothrow) CId3v2Tag(stream, &ignored);
    }
    return 0;
}

// Drops unsaved edits. The handlers were given the stream pointer, so they go before an owned
// stream does.
int CAudioTagFile::close()
{
    for (int s = 0; s < TagSlotCount; ++s) {
        delete m_handlers[s];
        m_handlers[s] = nullptr;
        m_changed[s] = false;
    }
    if (m_ownsStream)
        delete m_stream;
    m_stream = nullptr;
    m_file = nullptr;
    m_ownsStream = false;
    m_type = -1;
    return 0;
}

int CAudioTagFile::type()
{
    return m_type;
}

// Lists the slots whose handler has a field list. The first one is also where addField puts a
// field without a slot, so changing the order sends new fields to another tag.
int CAudioTagFile::fieldOrder(int* slots) const
{
    static const int kMp3Order[] = {TagSlotId3v2, TagSlotApe, TagSlotId3v1};
    static const int kOtherOrder[] = {TagSlotWavInfo, TagSlotAsf,  TagSlotMp4,   TagSlotOggVorbis,
                                      TagSlotApe,     TagSlotFlac, TagSlotId3v2, TagSlotId3v1};
    const bool mp3 = m_type == TagFileMp3 || m_type == TagFileAac;
    const int* order = mp3 ? kMp3Order : kOtherOrder;
    const int n = mp3 ? 3 : 8;
    int k = 0;
    for (int i = 0; i < n; ++i)
        if (m_handlers[order[i]] && m_handlers[order[i]]->fields())
            slots[k++] = order[i];
    return k;
}

// Turns an index of the joint list into a slot and a position in it by subtracting each slot's
// count. With 5 fields in the first slot and 3 in the second, index 6 becomes position 1 of the
// second. Index -1 asks for the first slot itself, which is why the public methods refuse negative
// indexes before calling.
int CAudioTagFile::locateField(int index, int* slot, int* inSlot) const
{
    int slots[TagSlotCount];
    const int n = fieldOrder(slots);
    if (index == -1) {
        if (n == 0)
            return -1;
        *slot = slots[0];
        *inSlot = -1;
        return 0;
    }
    if (index < 0)
        return -1;
    for (int i = 0; i < n; ++i) {
        const int count = m_handlers[slots[i]]->fields()->count();
        if (index < count) {
            *slot = slots[i];
            *inSlot = index;
            return 0;
        }
        index -= count;
    }
    return -1;
}

int CAudioTagFile::defaultSlot() const
{
    int slot = -1, inSlot = -1;
    return locateField(-1, &slot, &inSlot) == 0 ? slot : -1;
}

int CAudioTagFile::fieldCount()
{
    if (!isOpen())
        return -1;
    int total = 0;
    for (ITagFormat* h : m_handlers)
        if (h && h->fields())
            total += h->fields()->count();
    return total;
}

TagField CAudioTagFile::getField(int index)
{
    int slot = -1, inSlot = -1;
    if (!isOpen() || index < 0 || locateField(index, &slot, &inSlot) != 0)
        return TagField{-1, -1, -1, 0, nullptr};
    return m_handlers[slot]->fields()->get(inSlot);
}

int CAudioTagFile::setField(int index, TagField field)
{
    int slot = -1, inSlot = -1;
    if (!isOpen() || index < 0 || locateField(index, &slot, &inSlot) != 0)
        return -1;
    // A field cannot move to another tag this way: -1 takes the slot found, and a different slot
    // is refused.
    if (field.slot == -1)
        field.slot = slot;
    else if (field.slot != slot)
        return -1;
    const int r = m_handlers[slot]->fields()->set(inSlot, field);
    if (r == 0)
        m_changed[slot] = true;
    return r;
}

// The field must come without a slot, since each match gets a copy carrying its own. Returns 0
// even when nothing matched or a list refused the change.
int CAudioTagFile::setFieldsById(int id, TagField field)
{
    if (!isOpen() || id == -1 || field.slot != -1)
        return -1;
    for (int s = 0; s < TagSlotCount; ++s) {
        CTagFieldList* list = m_handlers[s] ? m_handlers[s]->fields() : nullptr;
        if (!list)
            continue;
        for (int i = 0; i < list->count(); ++i) {
            if (list->get(i).id != id)
                continue;
            TagField copy = field;
            copy.slot = s;
            if (list->set(i, copy) == 0)
                m_changed[s] = true;
        }
    }
    return 0;
}

int CAudioTagFile::addField(TagField field)
{
    if (!isOpen())
        return -1;
    if (field.slot == -1)
        field.slot = defaultSlot();
    if (field.slot < 0 || field.slot >= TagSlotCount || !m_handlers[field.slot] ||
        !m_handlers[field.slot]->fields())
        return -1;
    const int r = m_handlers[field.slot]->fields()->add(field);
    if (r == 0)
        m_changed[field.slot] = true;
    return r;
}

int CAudioTagFile::removeField(int index)
{
    int slot = -1, inSlot = -1;
    if (!isOpen() || index < 0 || locateField(index, &slot, &inSlot) != 0)
        return -1;
    const int r = m_handlers[slot]->fields()->remove(inSlot);
    if (r == 0)
        m_changed[slot] = true;
    return r;
}

int CAudioTagFile::clearSlot(int slot)
{
    if (!isOpen() || slot < 0 || slot >= TagSlotCount)
        return -1;
    CTagFieldList* list = m_handlers[slot] ? m_handlers[slot]->fields() : nullptr;
    if (!list)
        return 0;
    // Clearing an already empty list does not raise the flag, so it causes no write by itself.
    if (list->count() > 0)
        m_changed[slot] = true;
    list->clear();
    return 0;
}

int CAudioTagFile::removeFieldsById(int id)
{
    if (!isOpen() || id == -1)
        return -1;
    for (int s = 0; s < TagSlotCount; ++s) {
        CTagFieldList* list = m_handlers[s] ? m_handlers[s]->fields() : nullptr;
        if (!list)
            continue;
        // Runs backwards because a removal shifts later fields down: with matches at 1 and 2,
        // removing 2 first leaves 1 in place.
        for (int i = list->count() - 1; i >= 0; --i) {
            if (list->get(i).id == id && list->remove(i) == 0)
                m_changed[s] = true;
        }
    }
    return 0;
}

int CAudioTagFile::clearAll()
{
    if (!isOpen())
        return -1;
    for (int s = 0; s < TagSlotCount; ++s)
        clearSlot(s);
    return 0;
}

void CAudioTagFile::reloadHandlers()
{
    for (int s = 0; s < TagSlotCount; ++s) {
        if (m_handlers[s] && m_handlers[s]->reload() < 0) {
            delete m_handlers[s];
            m_handlers[s] = nullptr;
        }
    }
}

int CAudioTagFile::save()
{
    if (!isOpen())
        return -1;
    // A caller's stream is written in place, so after a failure the tags saved earlier stay
    // written. Their flags are already cleared, and a later save tries just the remaining ones.
    if (!m_file)
        return saveHandlers();
    // A file opened by path is rebuilt beside itself and swapped in only when complete,
    // so a failed write can never leave it half-moved.
    m_file->beginReplace();
    int result = saveHandlers();
    if (result == 0 && m_file->commitReplace() != 0)
        result = -1;
    if (result != 0) {
        m_file->abortReplace();
        // The handlers may remember positions of the abandoned copy; they show the file
        // as it is again.
        reloadHandlers();
        for (bool& c : m_changed)
            c = false;
    }
    return result;
}

int CAudioTagFile::saveHandlers()
{ // End-of-file tags first, containers next, the tag at offset 0 last: it moves
    // everything behind it.
    static const int kOrder[] = {TagSlotId3v1, TagSlotApe,       TagSlotWavInfo, TagSlotAsf,
                                 TagSlotMp4,   TagSlotOggVorbis, TagSlotFlac};
    int result = 0;
    for (int s : kOrder) {
        if (!m_handlers[s] || !m_changed[s])
            continue;
        if (m_handlers[s]->save() < 0) {
            result = -1;
            break;
        }
        m_changed[s] = false;
    }
    // Comes after the other tags are written, because the reload below reads them from the file
    // again and pending edits would be lost. A result of 0 triggers that reload, as offsets behind
    // the tag may have moved; a positive one does not.
    if (result == 0 && m_handlers[TagSlotId3v2] && m_changed[TagSlotId3v2]) {
        const int r = m_handlers[TagSlotId3v2]->save();
        if (r < 0) {
            result = -1;
        } else if (r == 0) {
            for (int s = 0; s < TagSlotCount; ++s) {
                if (s == TagSlotId3v2 || !m_handlers[s])
                    continue;
                if (m_handlers[s]->reload() < 0) {
                    delete m_handlers[s];
                    m_handlers[s] = nullptr;
                }
            }
        }
    }
    if (result == 0)
        for (bool& c : m_changed)
            c = false;
    return result;
}
