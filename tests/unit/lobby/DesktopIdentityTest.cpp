// The desktop install's own online identity: made once, kept, remade from a bad file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/Files.h"
#include "engine/Log.h"
#include "game/frontend/ScreenMultiplayer.h"
#include "game/shell/DesktopIdentity.h"
#include "game/shell/PlatformServices.h"
#include "tests/unit/shell/TestGame.h"

namespace ch {
namespace {

namespace fs = std::filesystem;

struct Docs {
    fs::path dir = fs::temp_directory_path() / ("crownhex-identity-" + std::to_string(::getpid()));
    Docs() {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~Docs() {
        std::error_code ec;
        fs::permissions(dir, fs::perms::owner_all, ec);
        fs::remove_all(dir, ec);
    }
    fs::path file() const { return dir / identity::kFile; }
    void put(const std::string& text) const { std::ofstream(file(), std::ios::binary) << text; }
};

// A fixed draw: every digit the same, so a made id is known.
unsigned drawSeven(unsigned n) { return 7 % n; }

TEST(DesktopIdentity, MadeOnceAndKept) {
    Docs d;
    Log log;
    log.setEcho(false);
    Files files(d.dir.string(), "");
    const DesktopIdentity first = identity::load(files, log, "ayla", drawSeven);
    EXPECT_TRUE(identity::validId(first.userId));
    EXPECT_EQ(first.nick, "ayla");
    EXPECT_TRUE(log.contains("Identity(identity): none kept yet, a new one is made"));
    log.clear();
    // Read back, not remade: a draw that would give another id is not used.
    const DesktopIdentity again = identity::load(files, log, "ayla", [](unsigned) { return 0u; });
    EXPECT_EQ(again.userId, first.userId);
    EXPECT_TRUE(log.lines().empty());
}

TEST(DesktopIdentity, BadFileMakesANewOneAndSaysWhy) {
    struct Case {
        std::string content;
        const char* why;
        bool folder = false;  // a folder where the file should be
    };
    for (const Case& c : std::vector<Case>{
             {"", "the file is empty"},
             {"1234", "the file is damaged"},
             {"01234567890123456\n", "the file is damaged"},  // a leading zero is no id
             {"12345678901234567x", "the file is damaged"},
             {std::string("12345678\0" "12345678", 17), "the file is damaged"},
             {"", "unreadable", true},
         }) {
        SCOPED_TRACE(c.why);
        Docs d;
        Log log;
        log.setEcho(false);
        if (c.folder) fs::create_directories(d.file());
        else d.put(c.content);
        Files files(d.dir.string(), "");
        const DesktopIdentity me = identity::load(files, log, "ayla", drawSeven);
        EXPECT_EQ(me.userId, "87777777777777777");
        EXPECT_TRUE(log.contains(std::string("Identity(identity): ") + c.why)) << log.lines().front();
        if (c.folder) {
            EXPECT_TRUE(log.contains("cannot keep it")) << log.lines().back();
        } else {
            // Kept for the next run.
            EXPECT_EQ(*Files::readFile(d.file().string()), me.userId + "\n");
        }
    }
}

TEST(DesktopIdentity, AFolderThatCannotBeWrittenStillGivesAnIdentity) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into a read-only folder";
    Docs d;
    fs::permissions(d.dir, fs::perms::owner_read | fs::perms::owner_exec);
    Log log;
    log.setEcho(false);
    Files files(d.dir.string(), "");
    const DesktopIdentity me = identity::load(files, log, "ayla", drawSeven);
    EXPECT_TRUE(identity::validId(me.userId));
    EXPECT_TRUE(log.contains("it serves this run only"));
}

// The nick the server would keep, so the lobby shows what the opponent sees.
TEST(DesktopIdentity, NickAsTheServerKeepsIt) {
    struct Case {
        std::string user, nick;
    };
    for (const Case& c : std::vector<Case>{
             {"ayla", "ayla"},
             {"a:b;c", "abc"},
             {"tab\there", "tabhere"},
             {"", "Player"},
             {":;", "Player"},
             {"  spaced  ", "spaced"},
             {"abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnop"},  // sixteen columns
             {"ЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖ", "ЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖ"},
             {"漢字漢字漢字漢字漢", "漢字漢字漢字漢字"},  // a wide glyph takes two
             {"bad\xff" "byte", "bad?byte"},
         }) {
        SCOPED_TRACE(c.user);
        const std::string nick = identity::nickFrom(c.user);
        EXPECT_EQ(nick, c.nick);
        EXPECT_EQ(nick.find_first_of(":;"), std::string::npos);
    }
}

TEST(DesktopIdentity, EachDesktopInstallIsItsOwnPlayer) {
    test::TestGame a("windows"), b("windows");
    a.game->start();
    b.game->start();
    const std::string idA = a.game->storeClient->userId(), idB = b.game->storeClient->userId();
    EXPECT_TRUE(identity::validId(idA)) << idA;
    EXPECT_NE(idA, idB);
    EXPECT_EQ(a.game->storeClient->userNickname(), identity::nickFrom(identity::systemUserName()));
    // The same install keeps its id across runs.
    auto kept = Files::readFile((a.docs / identity::kFile).string());
    ASSERT_TRUE(kept);
    EXPECT_EQ(*kept, idA + "\n");
}

}  // namespace
}  // namespace ch
