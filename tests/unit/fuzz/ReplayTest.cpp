#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/fuzz/Targets.h"

namespace ch {
namespace {

namespace fs = std::filesystem;

// Every input that once made a fuzz target fail is kept and read again by the normal build:
// a crash or a sanitizer report here is that fault come back.
class FuzzReplay : public ::testing::TestWithParam<std::string> {};

TEST_P(FuzzReplay, EveryKeptInputRunsClean) {
    const fuzz::Target* target = fuzz::find(GetParam());
    ASSERT_TRUE(target);
    const fs::path dir = fs::path(CROWNHEX_SOURCE_DIR) / "tests/fuzz/regressions" / GetParam();
    if (!fs::is_directory(dir)) GTEST_SKIP() << "nothing kept for " << GetParam();
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SCOPED_TRACE(entry.path().filename().string());
        target->run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
}

std::vector<std::string> targetNames() {
    std::vector<std::string> names;
    for (const auto& t : fuzz::targets()) names.push_back(t.name);
    return names;
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, ::testing::ValuesIn(targetNames()),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace ch
