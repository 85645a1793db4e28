// libFuzzer entry: two inputs cut from arbitrary bytes, merged.
#include "MergeFuzzOne.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MergeFuzzOne(data, size);
    return 0;
}
