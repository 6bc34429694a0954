// Hands libFuzzer's inputs to the target that the build names as FUZZ_TARGET.
#include "tests/fuzz/targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FUZZ_TARGET({data, size});
    return 0;
}
