#pragma once

class CTagFieldList;

// One tag kind's handler. Constructed on a stream (not owned) with a pointer to an int
// that receives the parse result: 0 when the stream carries this format, -1 otherwise.
class ITagFormat
{
public:
    virtual ~ITagFormat() = default;
    // Parses the stream again from scratch; 0 or -1.
    virtual int reload() = 0;
    // Writes the list into the file: 0 written or removed, 1 nothing to do, -1 failure.
    virtual int save() = 0;
    virtual CTagFieldList* fields() = 0;
};
