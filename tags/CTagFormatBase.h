#pragma once
#include "CTagFieldList.h"
#include "ITagFormat.h"

#include <memory>

class IAudioTagStream;

// What every handler holds: the stream it works on (not owned) and its field list.
class CTagFormatBase : public ITagFormat
{
public:
    CTagFieldList* fields() override { return m_list.get(); }
    int reload() override
    {
        m_list.reset();
        forget();
        return parse();
    }
    // Frees the list and forgets the stream and every remembered position.
    void close()
    {
        m_list.reset();
        forget();
        m_stream = nullptr;
    }

protected:
    explicit CTagFormatBase(IAudioTagStream* stream) : m_stream(stream) {}
    // Runs the handler's parser for its constructor; subclasses call it last.
    void parseInto(int* result)
    {
        const int r = parse();
        if (result)
            *result = r;
    }
    void newList() { m_list.reset(new CTagFieldList(20)); }
    virtual int parse() = 0;
    // Resets the handler's remembered positions.
    virtual void forget() = 0;

    IAudioTagStream* m_stream;
    std::unique_ptr<CTagFieldList> m_list;
};
