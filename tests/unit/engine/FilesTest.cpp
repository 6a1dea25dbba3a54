#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>

#include "engine/Files.h"

namespace ch {
namespace {

namespace fs = std::filesystem;

// A save larger than the file-size limit fails like any write: the old file stays, no temporary
// is left and the reason is given, instead of the process being killed.
TEST(Files, WritePastTheFileSizeLimitFailsCleanly) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("chfiles-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string path = (dir / "profile.json").string();
    ASSERT_TRUE(Files::writeFileAtomic(path, "old"));

    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit small = before;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    const bool ok = Files::writeFileAtomic(path, std::string(100000, 'x'), &error);
    ::setrlimit(RLIMIT_FSIZE, &before);

    EXPECT_FALSE(ok);
    EXPECT_NE(error.find("profile.json.tmp"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(path + ".tmp"));
    EXPECT_EQ(Files::readFile(path).value_or("?"), "old");
    fs::remove_all(dir);
}

}  // namespace
}  // namespace ch
