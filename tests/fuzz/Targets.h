#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ch::fuzz {

// One reader under fuzzing: takes any bytes, must neither crash nor trip a sanitizer.
struct Target {
    const char* name;
    void (*run)(const uint8_t* data, size_t size);
};

// Every target, in a fixed order; names match the folders under tests/fuzz/regressions/.
const std::vector<Target>& targets();
const Target* find(const std::string& name);

// A finding the sanitizers would not see, a broken promise of the code under test: aborts.
void check(bool ok, std::string_view what);
// The generated resources the targets read: $CROWNHEX_RES, else the build's.
std::string resDir();

// The online battle's message handler (its own file: it needs the duel fixture).
void battleMessages(const uint8_t* data, size_t size);
// The arena's battle records, read and played back (its own file: it needs the arena).
void battleRecords(const uint8_t* data, size_t size);

}  // namespace ch::fuzz
