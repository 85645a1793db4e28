// libFuzzer entry: a DVD or Blu-ray folder built from arbitrary bytes, read as a disc.
#include "DiscFuzzOne.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DiscFuzzOne(data, size);
    return 0;
}
