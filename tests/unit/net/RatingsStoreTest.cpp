// The ratings database: the older JSON file taken in once, and a disk that cannot be written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/Files.h"
#include "engine/Log.h"
#include "tools/matchserver/Ratings.h"
#include "tools/matchserver/RatingsStore.h"

namespace ch {
namespace {

namespace fs = std::filesystem;

class RatingsStoreTest : public ::testing::Test {
  protected:
    RatingsStoreTest() {
        log.setEcho(false);
        dir = fs::temp_directory_path() /
              ("chstore-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~RatingsStoreTest() override { fs::remove_all(dir); }
    std::string at(const std::string& name) const { return (dir / name).string(); }

    Log log;
    fs::path dir;
};

const char* const kOldFile =
    R"({"version":1,"k":32,"players":{"111":{"nick":"alice","rating":1700,"games":3},)"
    R"("222":{"nick":"bob","rating":1500,"games":2}}})";

// Taken in on the first start, left as it was, and never again: later results stay.
TEST_F(RatingsStoreTest, TheOldJsonFileIsImportedOnceAndKept) {
    struct Case {
        const char* state;  // what --state names
        const char* db;     // where the database is
    };
    for (const Case& c : {Case{"ratings.db", "ratings.db"}, Case{"ratings.json", "ratings.db"}}) {
        SCOPED_TRACE(c.state);
        fs::remove_all(dir);
        fs::create_directories(dir);
        ASSERT_TRUE(Files::writeFileAtomic(at("ratings.json"), kOldFile));
        {
            Ratings r(log, at(c.state));
            r.load();
            EXPECT_EQ(r.databasePath(), at(c.db));
            EXPECT_TRUE(log.contains("ratings: imported 2 players from " + at("ratings.json") + " into " + at(c.db)));
            EXPECT_EQ(r.rating("111"), 1700);
            EXPECT_EQ(r.top(1), (std::vector<std::pair<std::string, int>>{{"alice", 1700}}));
            r.record("222", "bob", 1700, 1.0);
            r.commit();
        }
        EXPECT_EQ(Files::readFile(at("ratings.json")).value_or(""), kOldFile);
        log.clear();
        Ratings again(log, at(c.state));
        again.load();
        EXPECT_FALSE(log.contains("imported"));
        EXPECT_TRUE(log.contains("ratings: 2 players from " + at(c.db)));
        EXPECT_EQ(again.rating("222"), Ratings::eloUpdate(1500, 1700, 1.0));
        EXPECT_EQ(again.games("222"), 3);
    }
}

// A file that is not a ratings file is named and left alone; nothing is imported.
TEST_F(RatingsStoreTest, AJsonFileThatIsNotRatingsIsLeftAlone) {
    ASSERT_TRUE(Files::writeFileAtomic(at("ratings.json"), "{ broken"));
    Ratings r(log, at("ratings.db"));
    r.load();
    EXPECT_TRUE(log.contains(at("ratings.json") + " is not a ratings file; nothing imported"));
    EXPECT_EQ(r.size(), 0u);
    EXPECT_EQ(Files::readFile(at("ratings.json")).value_or(""), "{ broken");
}

// A full disk: results are kept in memory and the log says so once; when there is room again
// they are all written.
TEST_F(RatingsStoreTest, AFullDiskKeepsResultsInMemoryUntilThereIsRoom) {
    Ratings r(log, at("ratings.db"), 20);
    r.load();
    ASSERT_TRUE(r.save());
    r.store()->capPagesForTest(1);
    const std::string longNick(400, 'n');
    for (int i = 0; i < 100; ++i) {
        r.record("p" + std::to_string(i), longNick, 1600, 1.0);
        r.commit();
    }
    EXPECT_FALSE(r.save());
    EXPECT_TRUE(log.contains("ratings: cannot write " + at("ratings.db")));
    EXPECT_EQ(r.rating("p99"), 1616);  // played on, in memory
    size_t said = 0;
    for (const auto& l : log.lines()) said += l.find("cannot write") != std::string::npos;
    EXPECT_EQ(said, 1u);

    r.store()->capPagesForTest(-1);
    ASSERT_TRUE(r.save());
    EXPECT_TRUE(log.contains(at("ratings.db") + " written again"));
    Ratings back(log, at("ratings.db"));
    back.load();
    EXPECT_EQ(back.size(), 100u);
    EXPECT_EQ(back.rating("p0"), 1616);
}

// A database whose folder is not there (a volume not mounted yet): the server starts in memory
// and writes once the folder comes.
TEST_F(RatingsStoreTest, ADatabaseOutOfReachIsTriedAgain) {
    const std::string path = at("later/ratings.db");
    {
        Ratings r(log, path, 20);
        r.load();
        EXPECT_TRUE(log.contains("ratings: cannot open " + path));
        r.record("111", "alice", 1600, 1.0);
        EXPECT_FALSE(r.save());
        fs::create_directories(dir / "later");
        ASSERT_TRUE(r.save());
        EXPECT_TRUE(log.contains("written again, 1 players caught up"));
    }
    Ratings back(log, path);
    back.load();
    EXPECT_EQ(back.rating("111"), 1616);
}

}  // namespace
}  // namespace ch
