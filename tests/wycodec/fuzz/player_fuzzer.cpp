// libFuzzer entry: arbitrary bytes played.
#include "PlayerFuzzOne.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PlayerFuzzOne(data, size);
    return 0;
}
