// The libFuzzer entry of one target, chosen when it is built.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "tests/fuzz/Targets.h"

// Hands libFuzzer's input to one target and returns 0; unless the build names the function
// directly, the target is looked up by name on the first input, and an unknown name aborts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
#ifdef CROWNHEX_FUZZ_ENTRY
    ch::fuzz::CROWNHEX_FUZZ_ENTRY(data, size);
#else
    static const ch::fuzz::Target* target = [] {
        const ch::fuzz::Target* t = ch::fuzz::find(CROWNHEX_FUZZ_TARGET);
        if (!t) {
            std::fprintf(stderr, "no fuzz target %s\n", CROWNHEX_FUZZ_TARGET);
            std::abort();
        }
        return t;
    }();
    target->run(data, size);
#endif
    return 0;
}
