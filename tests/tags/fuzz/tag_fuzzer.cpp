// libFuzzer entry: the tag library on arbitrary bytes.
#include "TagFuzzOne.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TagFuzzOne(data, size);
    return 0;
}
