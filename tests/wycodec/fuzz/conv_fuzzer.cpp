// libFuzzer entry: a whole short conversion of arbitrary bytes held in memory.
#include "ConvFuzzOne.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ConvFuzzOne(data, size);
    return 0;
}
