// A decoder plug-in for the check's tests: answers with the shared rule and the constant it
// was built with, and leaves a mark when it is loaded.
#include "DecoderPlugin.h"

#include <cstdio>
#include <cstdlib>

namespace
{
class Info final : public DecoderPlugin::DecoderInfo
{
public:
    uint32_t Answer(uint32_t challenge) override
    {
        return DecoderPlugin::expectedAnswer(challenge, PLUGIN_CONSTANT);
    }
};
Info g_info;

__attribute__((constructor)) void markLoaded()
{
    if (const char* mark = std::getenv("VC_PLUGIN_MARK")) {
        if (FILE* f = std::fopen(mark, "a")) {
            std::fputs("loaded\n", f);
            std::fclose(f);
        }
    }
}
} // namespace

extern "C" __attribute__((visibility("default"))) DecoderPlugin::DecoderInfo* GetDecoderInfo()
{
    return &g_info;
}
