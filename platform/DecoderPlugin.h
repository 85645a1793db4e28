#pragma once
#include <QString>
#include <cstdint>

// The DVD decoder plug-in check. Only one file is ever considered: kFileName in the given
// folder, and only when it is a regular file (not a link) owned by the user and not
// writable by the group or others. It is loaded with dlopen(RTLD_NOW | RTLD_LOCAL); its
// "GetDecoderInfo" returns an object whose first virtual operation answers a challenge.
namespace DecoderPlugin
{

extern const char* const kFileName;
extern const char* const kEntryPoint;

// The object the plug-in hands out.
class DecoderInfo
{
public:
    virtual uint32_t Answer(uint32_t challenge) = 0;

protected:
    ~DecoderInfo() = default;
};

// The answer a genuine plug-in gives, from the challenge and the shared constant.
inline uint32_t expectedAnswer(uint32_t challenge, uint32_t constant)
{
    const uint32_t x = challenge ^ constant;
    return ((x << 13) | (x >> 19)) + constant;
}

// True when the folder holds a plug-in that passes the file checks, loads and answers a
// random challenge as expected. The library is unloaded afterwards.
bool check(const QString& folder, uint32_t constant);

} // namespace DecoderPlugin
