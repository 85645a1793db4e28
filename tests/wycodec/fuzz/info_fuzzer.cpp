// libFuzzer entry: media information over arbitrary bytes in memory.
#include "InfoFuzzOne.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    InfoFuzzOne(data, size);
    return 0;
}
