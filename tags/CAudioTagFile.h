#pragma once
#include "IAudioTagFile.h"
#include "ITagFormat.h"

class CTagFieldList;

// The facade: finds the file's format, holds one handler per tag kind it carries and
// shows their fields as one list.
class CAudioTagFile : public IAudioTagFile
{
public:
    CAudioTagFile();
    ~CAudioTagFile() override;
    CAudioTagFile(const CAudioTagFile&) = delete;
    CAudioTagFile& operator=(const CAudioTagFile&) = delete;

    int open(const wchar_t* path) override;
    int open(IAudioTagStream* stream) override;
    int close() override;
    int type() override;
    int save() override;
    int fieldCount() override;
    TagField getField(int index) override;
    int setField(int index, TagField field) override;
    int setFieldsById(int id, TagField field) override;
    int addField(TagField field) override;
    int removeField(int index) override;
    int clearSlot(int slot) override;
    int removeFieldsById(int id) override;
    int clearAll() override;

    static ITagFormat* createHandler(int type, IAudioTagStream* stream);

private:
    bool isOpen() const { return m_type >= 0; }
    // The slots in field order for the current type; returns their number.
    int fieldOrder(int* slots) const;
    int locateField(int index, int* slot, int* inSlot) const;
    int defaultSlot() const;

    int saveHandlers();
    void reloadHandlers();

    IAudioTagStream* m_stream = nullptr;
    bool m_ownsStream = false;
    class CTagFileStream* m_file = nullptr; // m_stream when opened by path
    ITagFormat* m_handlers[TagSlotCount] = {};
    bool m_changed[TagSlotCount] = {};
    int m_type = -1;
    int m_hint = -1;
};
