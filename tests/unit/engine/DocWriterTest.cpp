#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "engine/DocWriter.h"
#include "engine/Files.h"

namespace ch {
namespace {

namespace fs = std::filesystem;

// A disk that holds the first write until the test lets it go, and remembers what it was given.
struct HeldDisk {
    // Guards the fields below while the writer runs. The tests set "failing" before the writer
    // exists and read "seen" only after wait(), so they do so without the lock.
    std::mutex m;
    std::condition_variable cv;
    bool started = false, released = false;
    std::vector<std::string> seen;  // "path=data", in the order written
    std::vector<std::string> failing;

    DocWriter::WriteFn fn() {
        // The function keeps a pointer to this object, so the disk must outlive the writer; the
        // tests declare it first for that reason.
        return [this](const std::string& path, const std::string& data, std::string* error) {
            // Held for the whole write except during wait_for, which gives it up so that
            // waitStarted() and release() can get in.
            std::unique_lock<std::mutex> lock(m);
            seen.push_back(path + "=" + data);
            started = true;
            cv.notify_all();
            // A guard against a broken writer hanging the suite, not a measure of speed.
            cv.wait_for(lock, std::chrono::seconds(10), [this] { return released; });
            // Once released the flag stays set, so later writes reach this point without blocking.
            // A failing path has already been recorded in "seen".
            if (std::find(failing.begin(), failing.end(), path) == failing.end()) return true;
            *error = path + ": disk full";
            return false;
        };
    }
    bool waitStarted() {
        std::unique_lock<std::mutex> lock(m);
        // The result is false if no write began within ten seconds, so callers must check it.
        return cv.wait_for(lock, std::chrono::seconds(10), [this] { return started; });
    }
    void release() {
        std::lock_guard<std::mutex> lock(m);
        released = true;
        cv.notify_all();
    }
};

TEST(DocWriter, AQueuedWriteReplacesTheOneWaitingAndKeepsItsPlace) {
    HeldDisk disk;
    DocWriter w(disk.fn());
    w.write("a", "1");
    ASSERT_TRUE(disk.waitStarted());  // "a=1" is on its way and cannot be taken back
    w.write("a", "2");
    w.write("b", "1");
    w.write("a", "3");  // replaces "a=2", which never started
    EXPECT_FALSE(w.idle());
    disk.release();
    w.wait();
    EXPECT_TRUE(w.idle());
    // "a=3" comes before "b=1" although it was queued later, because it took over the place of
    // "a=2".
    EXPECT_EQ(disk.seen, (std::vector<std::string>{"a=1", "a=3", "b=1"}));
}

TEST(DocWriter, AFailedWriteIsReportedOnTheWaitingThread) {
    HeldDisk disk;
    disk.failing = {"bad"};
    // Released before the writer exists, so no write blocks in this test.
    disk.release();
    DocWriter w(disk.fn());
    std::vector<std::string> errors;
    std::thread::id where;
    w.write("bad", "x", [&](const std::string& e) {
        errors.push_back(e);
        where = std::this_thread::get_id();
    });
    w.write("good", "x", [&](const std::string& e) { errors.push_back("unexpected " + e); });
    w.wait();
    EXPECT_EQ(errors, (std::vector<std::string>{"bad: disk full"}));
    // The handler must have run inside wait() on this thread. Had it never run, "where" would hold
    // the id of no thread and differ.
    EXPECT_EQ(where, std::this_thread::get_id());
    w.report();  // reported once
    EXPECT_EQ(errors.size(), 1u);
}

// Only a write that reached the disk says so; one the disk refused says that instead, and one
// replaced before it started says nothing (the one that replaced it answers).
TEST(DocWriter, EachFinishedWriteReportsHowItWent) {
    HeldDisk disk;
    disk.failing = {"bad"};
    DocWriter w(disk.fn());
    std::vector<std::string> heard;
    auto note = [&](const std::string& what) {
        return [&heard, what] { heard.push_back(what); };
    };
    auto fail = [&](const std::string& what) {
        return [&heard, what](const std::string&) { heard.push_back(what); };
    };
    w.write("first", "x", fail("first failed"), note("first written"));
    ASSERT_TRUE(disk.waitStarted());
    w.write("good", "1", fail("good 1 failed"), note("good 1 written"));
    w.write("good", "2", fail("good 2 failed"), note("good 2 written"));
    w.write("bad", "x", fail("bad failed"), note("bad written"));
    w.report();
    EXPECT_TRUE(heard.empty());  // nothing is on the disk yet
    disk.release();
    w.wait();
    EXPECT_EQ(heard, (std::vector<std::string>{"first written", "good 2 written", "bad failed"}));
}

class DocFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("chdocwriter-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier process with the same id may have left. The folder isn't made
        // here; that is left to Files.
        fs::remove_all(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(DocFiles, EveryReadAndWriteOfADocumentSeesTheQueuedSaves) {
    Files files(dir.string(), dir.string());
    ASSERT_TRUE(files.writeDoc("user01", "old"));
    for (int i = 1; i <= 20; ++i) files.writeDocLater("user01", "save " + std::to_string(i));
    // Some of the twenty saves may still be waiting at this point, yet the read must return the
    // last one.
    EXPECT_EQ(files.readDoc("user01").value_or(""), "save 20");

    files.writeDocLater("user02", "new");
    EXPECT_TRUE(files.docExists("user02"));

    // A write of its own afterwards is not overtaken by a save queued before it.
    files.writeDocLater("user03", "queued");
    ASSERT_TRUE(files.writeDoc("user03", "direct"));
    // The static read looks at the disk itself, so a queued save landing late would show up here.
    EXPECT_EQ(Files::readFile((dir / "user03").string()).value_or(""), "direct");
}

TEST_F(DocFiles, ShutdownPutsEveryQueuedSaveOnDisk) {
    {
        // The block ends the life of Files, and its destructor must finish the queue. The names
        // differ, so no save replaces another.
        Files files(dir.string(), dir.string());
        for (const char* name : {"user01", "user02", "user03"})
            files.writeDocLater(name, std::string(name) + " last");
    }
    for (const char* name : {"user01", "user02", "user03"})
        EXPECT_EQ(Files::readFile((dir / name).string()).value_or(""), std::string(name) + " last");
}

}  // namespace
}  // namespace ch
