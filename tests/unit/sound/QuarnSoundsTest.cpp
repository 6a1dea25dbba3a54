/*
 * Checks when sounds and music start, stop and stay silent, and how the two switches are saved and
 * read back. Tests act through the game object and then read the list of calls the audio engine
 * recorded, clearing it first where earlier calls would blur the count. Time is set by hand where
 * the limit on repeated sounds matters. Tests of a restart run several games one after another on
 * one temporary documents folder, so the settings file is all that carries over.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "game/shell/QuarnSounds.h"
#include "tests/unit/shell/TestGame.h"

namespace ch {

using test::TestGame;
namespace fs = std::filesystem;

namespace {

// A game on a documents folder the test chooses, so a second run can follow a first.
struct GameOn {
    // Builds the engine and the game but starts nothing, so a test can prepare files first and
    // then choose between start alone and a full boot.
    GameOn(const fs::path& docs, const std::string& build = "windows") {
        EngineConfig ec;
        ec.echoLog = false;
        ec.docsDir = docs.string();
        ec.resDir = CROWNHEX_RES_DIR;
        engine = std::make_unique<Engine>(ec);
        BuildConfig bc;
        bc.build = build;
        game = std::make_unique<Main>(*engine, bc);
    }
    // Eight steps after start bring the boot to its end, where the theme is asked for.
    void boot() {
        game->start();
        for (int i = 0; i < 8; ++i) engine->step();
    }
    // The game is given a reference to the engine. Members are destroyed in reverse order, so
    // declaring the engine first makes it outlive the game.
    std::unique_ptr<Engine> engine;
    std::unique_ptr<Main> game;
};

struct TempDir {
    TempDir() {
        // The process id separates test programs running side by side, and the shared counter
        // separates folders within one program.
        path = fs::temp_directory_path() /
               ("crownhex-sound-" + std::to_string(::getpid()) + "-" + std::to_string(TestGame::counter()++));
        // A process id can come round again, so a folder left by an earlier run is cleared before
        // use.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() {
        // The overload with an error code reports failure without throwing, which a destructor
        // must not do.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
};

// Names of the started sounds and tracks in call order. Other calls such as "stop" are left out,
// so an empty result means nothing started, not that nothing happened.
std::vector<std::string> plays(const Audio& a) {
    std::vector<std::string> out;
    for (const auto& c : a.calls())
        if (c.what == "play") out.push_back(c.name);
    return out;
}

int count(const std::vector<std::string>& v, const std::string& s) {
    return int(std::count(v.begin(), v.end(), s));
}

// Gives the raw text and not parsed JSON, so comparing two reads shows any change in the content.
std::optional<std::string> settingsText(const fs::path& docs) {
    return Files::readFile((docs / "settings").string());
}

}  // namespace

// After the boot: the two tracks and the 25 sounds are registered and the theme loops.
TEST(QuarnSounds, BootRegistersEverythingAndStartsTheTheme) {
    TestGame t;
    t.game->start();
    EXPECT_TRUE(t.engine->log.contains("quarnSounds\t1.4"));
    t.frames(8);
    auto& s = *t.game->quarnSoundsIns;
    for (const char* n :
         {"music_battle", "music_theme", "click_approve", "gold", "hit_venom", "spell_bolt", "teleport"})
        EXPECT_TRUE(s.registered(n)) << n;
    EXPECT_FALSE(s.registered("hit_cat"));  // a built name nobody registered
    ASSERT_FALSE(t.engine->audio.calls().empty());
    const auto& first = t.engine->audio.calls().front();
    EXPECT_EQ(first.what, "play");
    EXPECT_EQ(first.name, "music_theme");
    EXPECT_EQ(first.loops, -1);
    EXPECT_EQ(s.currentMusic(), "music_theme");
    EXPECT_FALSE(t.engine->log.contains("Audio: missing sound file"));
}

TEST(QuarnSounds, SameSoundWithinTenMillisecondsPlaysOnce) {
    TestGame t;
    t.game->start();
    t.frames(8);
    auto& a = t.engine->audio;
    auto& clock = t.engine->clock;
    a.clearCalls();
    // A fixed clock makes the edge exact. Gold starts at 5000, is refused at 5009 and starts again
    // at 5010. The refused call at 5009 must not restart the wait, or 5010 would be only 1 ms
    // after it and be refused too.
    clock.set(5000);
    t.game->soundPlay("gold");
    // Both spellings share one limit, so this second call at 5000 is dropped.
    t.game->sound_play("gold");
    t.game->soundPlay("click_approve");  // another name in the same frame plays too
    clock.set(5009);
    t.game->soundPlay("gold");  // 9 ms after the start: still the same start
    EXPECT_EQ(plays(a), (std::vector<std::string>{"gold", "click_approve"}));
    clock.set(5010);
    t.game->soundPlay("gold");
    clock.set(5015);
    t.game->soundPlay("gold");  // 5 ms after the second start
    EXPECT_EQ(count(plays(a), "gold"), 2);
    t.game->soundPlay("hit_cat");  // unregistered: nothing, no log
    // The three are gold at 5000, click_approve at 5000 and gold at 5010.
    EXPECT_EQ(plays(a).size(), 3u);
}

TEST(QuarnSounds, MusicIsNeverStartedTwice) {
    TestGame t;
    t.game->start();
    t.frames(8);
    auto& a = t.engine->audio;
    auto& s = *t.game->quarnSoundsIns;
    const int theme = s.musicChannel();
    // A playing track has a channel above 0; 0 means that no music is playing.
    ASSERT_GT(theme, 0);
    a.clearCalls();
    t.game->musicPlay("music_theme");
    EXPECT_TRUE(t.engine->log.contains("ERROR#:this_music_already_playing!"));
    // Empty of every kind of call, so asking for the current track neither starts a second copy
    // nor stops the first.
    EXPECT_TRUE(a.calls().empty());
    EXPECT_EQ(s.musicChannel(), theme);
    // Switching music on while it plays: still one copy.
    t.game->setMusic(true);
    s.music_continue();
    EXPECT_TRUE(plays(a).empty());
    // Another track replaces the theme.
    t.game->musicPlay("music_battle");
    // The order matters: the theme's channel is stopped before the new track starts, so the two
    // never sound together.
    ASSERT_EQ(a.calls().size(), 2u);
    EXPECT_EQ(a.calls()[0].what, "stop");
    EXPECT_EQ(a.calls()[0].channel, theme);
    EXPECT_EQ(a.calls()[1].name, "music_battle");
    EXPECT_EQ(a.calls()[1].loops, -1);
    EXPECT_EQ(s.currentMusic(), "music_battle");
}

TEST(QuarnSounds, MusicOffRemembersTheTrackAndSwitchingOnPlaysIt) {
    TestGame t;
    t.game->start();
    t.frames(8);
    auto& a = t.engine->audio;
    auto& s = *t.game->quarnSoundsIns;
    // The toggle returns the new state, so false here means music is now off.
    EXPECT_FALSE(t.game->musicSwith());  // off: the theme stops
    EXPECT_EQ(s.musicChannel(), 0);
    a.clearCalls();
    // With music off the request only replaces the remembered name. Switching on then plays
    // music_battle and not the theme that was stopped.
    t.game->musicPlay("music_battle");
    EXPECT_TRUE(plays(a).empty());
    EXPECT_EQ(s.currentMusic(), "music_battle");
    EXPECT_TRUE(t.game->musicSwith());
    EXPECT_EQ(plays(a), (std::vector<std::string>{"music_battle"}));
    EXPECT_TRUE(
        t.engine->log.contains("__music_continue:backgroundMusic:\t" + std::to_string(s.musicChannel())));
    // Stopping keeps the name, so continuing plays it again.
    s.music_stop();
    s.music_continue();
    // One play came from switching music on and the second from continuing after the stop.
    EXPECT_EQ(count(plays(a), "music_battle"), 2);
    // Sounds off: nothing plays.
    EXPECT_FALSE(t.game->soundSwith());
    t.game->soundPlay("gold");
    EXPECT_EQ(count(plays(a), "gold"), 0);
}

TEST(QuarnSounds, SwitchesPersistAcrossARestart) {
    // Declared before the games, so the folder outlives each of them and is removed last.
    TempDir docs;
    {
        GameOn first(docs.path);
        first.boot();
        EXPECT_TRUE(first.game->getSoundBol());
        first.game->setSound(false);
        // The save happens inside the setter, before any further frame or a shutdown.
        EXPECT_TRUE(first.engine->log.contains("Saving(settings): ok!"));
    }
    auto text = settingsText(docs.path);
    ASSERT_TRUE(text);
    // With exceptions turned off, malformed text gives a discarded value, and the comparison below
    // fails instead of throwing.
    auto j = nlohmann::json::parse(*text, nullptr, false);
    // Both switches are written although only one was changed. This matters because a member
    // missing from the file reads as off.
    EXPECT_EQ(j, (nlohmann::json{{"_sounds_on", false}, {"_musics_on", true}}));
    {
        GameOn second(docs.path);
        second.boot();
        EXPECT_FALSE(second.game->getSoundBol());
        EXPECT_TRUE(second.game->getMusicBol());
        second.game->setMusic(false);
        second.game->setSound(true);
    }
    GameOn third(docs.path);
    third.boot();
    EXPECT_TRUE(third.game->getSoundBol());
    EXPECT_FALSE(third.game->getMusicBol());
    // The theme was asked for at the end of the boot but music is off: nothing played.
    EXPECT_TRUE(plays(third.engine->audio).empty());
    EXPECT_EQ(third.game->quarnSoundsIns->currentMusic(), "music_theme");
}

// What the player had comes back after a suspend, and nothing is written meanwhile: the
// application may be ended while away, and the next start must not begin silent.
TEST(QuarnSounds, SuspendAndResumeRestoreTheSwitchesAndWriteNothing) {
    struct Case {
        bool sounds, music;
    };
    // The four cases are all the combinations, so a resume that simply turned everything on would
    // fail three of them.
    for (Case c : {Case{true, true}, Case{false, true}, Case{true, false}, Case{false, false}}) {
        SCOPED_TRACE(std::to_string(c.sounds) + std::to_string(c.music));
        TempDir docs;
        {
            GameOn g(docs.path);
            g.boot();
            // The setters save even when the value stays the same. In the case true, true nothing
            // changes on a fresh folder, yet the file must exist for the check below.
            g.game->setSound(c.sounds);
            g.game->setMusic(c.music);
            const auto before = settingsText(docs.path);
            ASSERT_TRUE(before);
            auto& a = g.engine->audio;
            a.clearCalls();
            // Queued only; the step that follows delivers it.
            g.engine->queueSystem(SystemEvent::Type::ApplicationSuspend);
            g.engine->step();
            g.engine->queueSystem(SystemEvent::Type::ApplicationSuspend);  // twice: still what the player had
            g.engine->step();
            EXPECT_EQ(g.game->quarnSoundsIns->musicChannel(), 0);
            // Moves well past the 10 ms limit, so the silence checked below comes from the suspend
            // and not from the limit.
            g.engine->clock.set(g.engine->getTimer() + 100);
            g.game->soundPlay("gold");
            g.game->musicPlay("music_theme");
            EXPECT_TRUE(plays(a).empty()) << "silent while away";
            EXPECT_EQ(settingsText(docs.path), before);
            g.engine->queueSystem(SystemEvent::Type::ApplicationResume);
            g.engine->step();
            EXPECT_EQ(g.game->getSoundBol(), c.sounds);
            EXPECT_EQ(g.game->getMusicBol(), c.music);
            // The calls were last cleared before the suspend, and the request made while away
            // played nothing, so a single play here is the resume's own.
            EXPECT_EQ(count(plays(a), "music_theme"), c.music ? 1 : 0);
            g.engine->clock.set(g.engine->getTimer() + 100);
            g.game->soundPlay("gold");
            EXPECT_EQ(count(plays(a), "gold"), c.sounds ? 1 : 0);
            EXPECT_EQ(settingsText(docs.path), before);
            // Away again, and the application ends there.
            g.engine->queueSystem(SystemEvent::Type::ApplicationSuspend);
            g.engine->step();
        }
        GameOn next(docs.path);
        next.boot();
        EXPECT_EQ(next.game->getSoundBol(), c.sounds);
        EXPECT_EQ(next.game->getMusicBol(), c.music);
    }
}

TEST(QuarnSounds, SettingsFileReadDefensively) {
    struct Case {
        const char* name;
        const char* build;
        // No file and an empty file are separate cases: the empty string creates a file with
        // nothing in it.
        std::optional<std::string> file;  // nullopt: no file
        bool sounds, music, logged;
    };
    // Each switch is judged by itself. With "no" for sounds and false for music, sounds keep the
    // default true while music is still turned off. Two bad members, 0 and 1, keep both defaults
    // and give one log line, not two. The nook build starts with music off when there is no
    // content, but damaged text leaves both switches on.
    const Case cases[] = {
        {"first start", "windows", std::nullopt, true, true, false},
        {"first start on nook", "nook", std::nullopt, true, false, false},
        {"empty file on nook", "nook", "", true, false, false},
        {"saved switches on nook", "nook", R"({"_sounds_on":true,"_musics_on":true})", true, true, false},
        {"both off", "windows", R"({"_sounds_on":false,"_musics_on":false})", false, false, false},
        {"missing member is off", "windows", R"({"_sounds_on":true})", true, false, false},
        {"not JSON", "windows", "{\"_sounds_on\":fal", true, true, true},
        {"not JSON on nook keeps the defaults", "nook", "garbage", true, true, true},
        {"not an object", "windows", "[false,false]", true, true, true},
        {"a switch of the wrong kind", "windows", R"({"_sounds_on":"no","_musics_on":false})", true, false,
         true},
        {"a number is not a switch", "windows", R"({"_sounds_on":0,"_musics_on":1})", true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir docs;
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the game reads it.
        if (c.file) std::ofstream(docs.path / "settings") << *c.file;
        GameOn g(docs.path, c.build);
        // The settings are read within start itself, so no frames are stepped.
        g.game->start();
        EXPECT_EQ(g.game->getSoundBol(), c.sounds);
        EXPECT_EQ(g.game->getMusicBol(), c.music);
        int lines = 0;
        // Counts lines by their beginning, since the rest of the message may differ from case to
        // case.
        for (const auto& l : g.engine->log.lines())
            if (l.rfind("Loading(settings)", 0) == 0) ++lines;
        EXPECT_EQ(lines, c.logged ? 1 : 0);
        // Reading never writes: a damaged file stays for the player to see.
        if (c.file) {
            EXPECT_EQ(settingsText(docs.path), *c.file);
        }
    }
}

TEST(QuarnSounds, UnwritableSettingsAreLoggedAndTheSwitchStays) {
    TempDir docs;
    // The documents "folder" is a file: nothing can be written into it.
    const fs::path blocked = docs.path / "blocked";
    std::ofstream(blocked) << "x";
    GameOn g(blocked);
    g.boot();
    // The switch changes in memory even though the save fails, so the player's choice holds for
    // this run.
    EXPECT_FALSE(g.game->soundSwith());
    EXPECT_TRUE(g.engine->log.contains("Saving(settings): fail!"));
    EXPECT_FALSE(g.game->getSoundBol());
}

}  // namespace ch
