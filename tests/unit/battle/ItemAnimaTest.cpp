/*
 * Pins down how sprite sheets become playable animations, from JSON frame table to the frame
 * number on show. The loading half writes tables through ArtFixture, or hands text straight to
 * readFrameTable, and checks the sequences, pictures and log lines that ItemAnima leaves behind.
 * The playing half gives AnimPlayer hand-written sequences and moves it by exact milliseconds, so
 * each expected frame can be worked out on paper. AnimSequence joins the two: name, first frame
 * counted from 1, frame count, time of one pass in ms, and number of passes, where 0 loops for
 * ever. A player needs setSequence before play, and time then reaches it through advance or a
 * shared clock.
 */
#include <gtest/gtest.h>

#include <set>

#include "tests/unit/battle/ArtFixture.h"
#include "tests/unit/battle/BattlePrint.h"

namespace ch {

namespace {

// The order of the runs fixes the frame numbers that the tests expect, since a sequence starts
// where the one before it stopped. Adding or moving a run here shifts the first frame of all that
// follow it in the same table.
void writeEffects(ArtFixture& f) {
    std::vector<std::string> crystals, spells;
    ArtFixture::run(crystals, "CrystalBlue", 30);
    ArtFixture::run(crystals, "CrystalRed", 30);
    f.writeTable("crystals", crystals);
    ArtFixture::run(spells, "spell_bolt", 10);
    ArtFixture::run(spells, "spell_light", 16);
    ArtFixture::run(spells, "spell_treant", 30);
    f.writeTable("spells", spells);
}

}  // namespace

// Sets exist from construction, but their tables and pictures are read only on demand. The list is
// compared by index, so its order is pinned too, and find must hand out the very object that the
// list holds, not a copy.
TEST(ItemAnima, ListsSixteenSetsAndLoadsNothing) {
    ArtFixture f;
    const std::vector<std::string> want = {"qz_bat",      "qz_boss",    "qz_bull",   "qz_cat",
                                           "qz_elephant", "qz_gorrila", "qz_lion",   "qz_minion",
                                           "qz_parrot",   "qz_snake",   "qz_treant", "qz_turtle",
                                           "qz_venom",    "qz_pumpkin", "crystals",  "spells"};
    ASSERT_EQ(f.art.list().size(), want.size());
    EXPECT_EQ(f.art.sets().size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        const AnimSet* s = f.art.list()[i];
        EXPECT_EQ(s->id, want[i]);
        EXPECT_EQ(s->sprite_id, want[i]);
        EXPECT_EQ(f.art.find(want[i]), s);
        EXPECT_FALSE(s->loaded());
        EXPECT_TRUE(s->sequences.empty());
    }
    EXPECT_EQ(f.loads, 0);
}

TEST(ItemAnima, EffectSetsCutIntoTheirSequences) {
    ArtFixture f;
    writeEffects(f);
    ASSERT_TRUE(f.art.loadData("crystals"));
    ASSERT_TRUE(f.art.loadData("spells"));
    // time = 30 ms x frames; only the crystals loop.
    EXPECT_EQ(f.art.find("crystals")->sequences,
              (std::vector<AnimSequence>{{"CrystalBlue", 1, 30, 900, 0}, {"CrystalRed", 31, 30, 900, 0}}));
    // The frames are numbered through the whole sheet: light starts at 1 + 10 = 11 and treant at
    // 11 + 16 = 27. The times differ with the counts, as 16 frames x 30 ms = 480.
    EXPECT_EQ(f.art.find("spells")->sequences,
              (std::vector<AnimSequence>{
                  {"bolt", 1, 10, 300, 1}, {"light", 11, 16, 480, 1}, {"treant", 27, 30, 900, 1}}));
}

// Neighbouring frames with the same key form one sequence, and a change of key closes it. Keys are
// compared whole, so TP2 does not run on from TP although it begins with the same letters.
TEST(ItemAnima, UnitSheetRunsByFrameOrder) {
    ArtFixture f;
    std::vector<std::string> names;
    ArtFixture::run(names, "elephant_STAY", 4);        // 1..4
    ArtFixture::run(names, "elephant_RUN", 3);         // 5..7
    ArtFixture::run(names, "elephant_TP", 2);          // 8..9
    ArtFixture::run(names, "elephant_TP2", 2);         // 10..11
    ArtFixture::run(names, "elephant_ATTACK/x_y", 2);  // 12..13: the key comes from before the slash
    names.push_back("elephant_ATTACK\\b_c_0003");      // 14: a backslash cuts as well
    ArtFixture::run(names, "elephant_STAY", 1);        // 15: a key coming back makes a second run
    f.writeTable("qz_elephant", names);
    ASSERT_TRUE(f.art.loadData("qz_elephant"));
    // ATTACK counts 3 because the two slash names and the backslash name give the same key and
    // stand side by side: 12, 13 and 14. The second STAY stays an entry of its own, as frames 1 to
    // 4 and frame 15 are not adjacent.
    EXPECT_EQ(f.art.find("qz_elephant")->sequences, (std::vector<AnimSequence>{
                                                        {"STAY", 1, 4, 120, 0},
                                                        {"RUN", 5, 3, 90, 0},
                                                        {"TP", 8, 2, 60, 1},
                                                        {"TP2", 10, 2, 60, 1},
                                                        {"ATTACK", 12, 3, 90, 1},
                                                        {"STAY", 15, 1, 30, 0},
                                                    }));
}

// The name is cut at its first slash, then split at underscores. Unit sets and spells take the
// second piece, crystals the first: "spell_light_0016" gives "light", while "CrystalRed_0007"
// gives "CrystalRed". The cut comes before the split, which is why a leading folder hides the key.
TEST(ItemAnima, SequenceKeys) {
    struct Case {
        const char* set;
        const char* name;
        const char* want;
    };
    const Case cases[] = {
        {"qz_bat", "bat_STAY_0001", "STAY"},
        {"qz_bat", "bat_DIE/frames_0001", "DIE"},
        {"qz_bat", "folder/bat_RUN_0001", ""},  // "folder" has no second piece
        {"qz_bat", "STAY", ""},
        {"crystals", "CrystalRed_0007", "CrystalRed"},
        {"spells", "spell_light_0016", "light"},
    };
    for (const Case& c : cases) EXPECT_EQ(ItemAnima::sequenceKey(c.set, c.name), c.want) << c.name;
}

TEST(ItemAnima, SecondLoadReplacesThePictureAndKeepsTheSequences) {
    ArtFixture f;
    f.writeUnit("qz_bat", "bat", {{"STAY", 3}, {"ATTACK", 2}});
    AnimSet* bat = f.art.ensureLoaded("qz_bat");
    ASSERT_NE(bat, nullptr);
    // Taken before the reload, because loadData writes the new picture into the same AnimSet that
    // bat points to.
    const SheetImage first = bat->image;
    EXPECT_EQ(f.loads, 1);
    EXPECT_EQ(f.art.ensureLoaded("qz_bat"), bat);  // loaded: not read again
    EXPECT_EQ(f.loads, 1);
    // Unlike ensureLoaded, loadData reads again even when the set is already loaded, so the
    // loader's count goes from 1 to 2.
    ASSERT_TRUE(f.art.loadData("qz_bat"));
    EXPECT_EQ(f.loads, 2);
    EXPECT_NE(bat->image, first);
    // Still 2 and not 4: a reload must not append the table's sequences to those already there.
    EXPECT_EQ(bat->sequences.size(), 2u);
}

TEST(ItemAnima, ReleasedPicturesComeBackOnTheNextLoad) {
    ArtFixture f;
    f.writeUnit("qz_bat", "bat", {{"STAY", 3}, {"ATTACK", 2}});
    AnimSet* bat = f.art.ensureLoaded("qz_bat");
    ASSERT_NE(bat, nullptr);
    // A copy, not a reference: a reference would follow bat and make the comparisons below compare
    // the list with itself.
    const std::vector<AnimSequence> sequences = bat->sequences;
    // Dropping the picture also turns loaded() false, and that is what makes the next ensureLoaded
    // read the set again. The AnimSet itself stays in place, so pointers such as bat remain good.
    f.art.releasePictures();
    EXPECT_EQ(bat->image, nullptr);
    EXPECT_FALSE(bat->loaded());
    EXPECT_EQ(bat->sequences, sequences);  // the rules still know its animations
    EXPECT_EQ(f.art.ensureLoaded("qz_bat"), bat);
    EXPECT_EQ(f.loads, 2);
    EXPECT_NE(bat->image, nullptr);
    EXPECT_EQ(bat->sequences, sequences);
}

// All the bad texts go to the same set one after another, so each failure must leave it unloaded
// and ready for another try.
TEST(ItemAnima, BadTablesAreLoggedAndLeaveTheSetUnloaded) {
    ArtFixture f;
    struct Case {
        const char* name;
        const char* text;
    };
    const Case cases[] = {
        {"not json", "{\"frames\": ["},
        {"no frames", "{\"image\": \"a.png\"}"},
        {"frame without a name", "{\"frames\": [{\"x\": 0, \"y\": 0, \"w\": 1, \"h\": 1}]}"},
        {"text for a number",
         "{\"frames\": [{\"name\": \"a_STAY\", \"x\": \"0\", \"y\": 0, \"w\": 1, \"h\": 1}]}"},
        {"negative size", "{\"frames\": [{\"name\": \"a_STAY\", \"x\": 0, \"y\": 0, \"w\": -1, \"h\": 1}]}"},
        {"half an untrimmed size",
         "{\"frames\": [{\"name\": \"a_STAY\", \"x\": 0, \"y\": 0, \"w\": 1, \"h\": 1, \"sourceW\": 3}]}"},
    };
    for (const Case& c : cases) {
        // Without this, the message of an earlier case would satisfy the log check of a later one,
        // since the text is the same for all of them.
        f.log.clear();
        f.writeRaw("qz_cat", c.text);
        EXPECT_FALSE(f.art.loadData("qz_cat")) << c.name;
        EXPECT_TRUE(f.log.contains("ItemAnima: bad frame table image/units/qz_cat.json")) << c.name;
        EXPECT_FALSE(f.art.find("qz_cat")->loaded()) << c.name;
    }
    f.log.clear();
    EXPECT_FALSE(f.art.loadData("qz_lion"));  // no file at all
    EXPECT_TRUE(f.log.contains("ItemAnima: cannot read image/units/qz_lion.json"));
    // An id outside the list of sets fails in both ways of loading: false from loadData, a null
    // pointer from ensureLoaded.
    EXPECT_FALSE(f.art.loadData("qz_dragon"));
    EXPECT_EQ(f.art.ensureLoaded("qz_dragon"), nullptr);
    // The picture loader is not called when the table cannot be read or used.
    EXPECT_EQ(f.loads, 0);
}

TEST(ItemAnima, TrimmedFramesKeepTheirUntrimmedSize) {
    std::string error;
    const auto t = readFrameTable(R"({"image": "s.png", "width": 64, "height": 32, "frames": [
        {"name": "a_STAY_0001", "x": 0, "y": 0, "w": 20, "h": 30, "sourceW": 32, "sourceH": 40, "offX": 6, "offY": 4},
        {"name": "a_STAY_0002", "x": 20, "y": 0, "w": 32.0, "h": 32}]})",
                                  &error);
    ASSERT_TRUE(t) << error;
    EXPECT_EQ(t->width, 64);
    // The first frame takes its full height from sourceH, 40, not from the 30 rows kept in the
    // sheet. The second gives no untrimmed size, so its full height falls back to h, 32. Its width
    // is written as 32.0, which is accepted as a whole number.
    EXPECT_EQ(t->frames[0].fullH(), 40);
    EXPECT_EQ(t->frames[0].offX, 6);
    EXPECT_EQ(t->frames[1].fullH(), 32);
    EXPECT_FALSE(t->frames[1].trimmed);
}

// The table is read as a JSON object is: a key's last value counts, and what lies deeper than
// the root's keys and each frame's own keys is no part of the table.
TEST(ItemAnima, TablesReadAsTheirJsonObjects) {
    // The two defaults let the failing cases leave out width and frameW, which are looked at only
    // when a table comes back.
    struct Case {
        const char* name;
        const char* text;
        const char* error;  // "" when the table is read
        int width = 0, frameW = 0;
    };
    // Checks apply to the values left once repeated keys have settled: a width of "8" and a w of
    // -1 would each be refused, but later values of 8 and 2 replace them. It works the other way
    // as well, as a good frames list followed by 3 counts as no list. Frame numbers in the
    // messages count from 1, so the [7] after one good frame is frame 2.
    const Case cases[] = {
        {"a later key's value counts",
         R"({"width": "8", "width": 8, "frames": [{"name": "a", "x": 0, "y": 0, "w": -1, "h": 1, "w": 2}]})", "",
         8, 2},
        {"a later frames list takes the place of the first",
         R"({"frames": [{"name": "a", "x": 0, "y": 0, "w": 1, "h": 1}], "frames": 3})", "no frames list"},
        {"nested keys are not the table's",
         R"({"meta": {"width": "x", "frames": 1}, "frames": [{"name": "a", "more": {"w": "x", "name": 4},
             "x": 0, "y": 0, "w": 5, "h": 1}], "width": 3})",
         "", 3, 5},
        {"a frame that is no object", R"({"frames": [{"name": "a", "x": 0, "y": 0, "w": 1, "h": 1}, [7]]})",
         "frame 2 is not an object"},
        {"a root that is no object", R"([{"frames": []}])", "not a JSON object"},
        {"text after the object", R"({"frames": []} {})", "not a JSON object"},
        {"a list for a number", R"({"frames": [{"name": "a", "x": [0], "y": 0, "w": 1, "h": 1}]})",
         "frame 1 has a bad rectangle"},
        {"a name that is no text", R"({"frames": [{"name": "a", "name": 1, "x": 0, "y": 0, "w": 1, "h": 1}]})",
         "frame 1 has no name"},
        {"an untrimmed height as text", R"({"frames": [{"name": "a", "x": 0, "y": 0, "w": 1, "h": 1, "sourceH": "3"}]})",
         "frame 1 has a bad untrimmed size"},
        {"a picture name that is no text", R"({"image": 5, "frames": []})", ""},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto t = readFrameTable(c.text, &error);
        // Cases that name an error end here. There is no table to look into, and going on would
        // dereference an empty result.
        if (*c.error) {
            EXPECT_FALSE(t) << c.name;
            EXPECT_EQ(error, c.error) << c.name;
            continue;
        }
        ASSERT_TRUE(t) << c.name << ": " << error;
        EXPECT_EQ(t->image, "") << c.name;
        EXPECT_EQ(t->width, c.width) << c.name;
        // A frameW of 0 marks a case whose frames list is empty, so there is no first frame to
        // check.
        if (c.frameW) {
            ASSERT_EQ(t->frames.size(), 1u) << c.name;
            EXPECT_EQ(t->frames[0].name, "a") << c.name;
            EXPECT_EQ(t->frames[0].w, c.frameW) << c.name;
        }
    }
}

// An ItemAnima built without a picture loader counts a set as loaded once its table is read, so
// code that needs only names and times can run without pictures. The table is written after the
// object is built, which works because reading waits for ensureLoaded.
TEST(ItemAnima, WithoutALoaderTheTableIsEnough) {
    ArtFixture f;
    ItemAnima rulesOnly(f.files, f.log);
    f.writeUnit("qz_turtle", "turtle", {{"STAY", 2}});
    ASSERT_NE(rulesOnly.ensureLoaded("qz_turtle"), nullptr);
    EXPECT_TRUE(rulesOnly.find("qz_turtle")->loaded());
    EXPECT_EQ(rulesOnly.find("qz_turtle")->sequences.size(), 1u);
}

TEST(ItemAnima, LoadingReport) {
    ArtFixture f;
    // The last argument is the starting time in ms, and the report gives the time passed since
    // then: 1450 - 1200 = 250.
    ItemAnima art(f.files, f.log, {}, 1200);
    EXPECT_EQ(art.loadingReport(1450), "loading art: 250ms");
}

TEST(AnimPlayer, LoopingSequenceNeverStops) {
    AnimPlayer p({{"CrystalBlue", 1, 30, 900, 0}, {"CrystalRed", 31, 30, 900, 0}});
    ASSERT_TRUE(p.setSequence("CrystalRed"));
    EXPECT_FALSE(p.isPlaying());  // selected, not yet started
    p.play();
    EXPECT_EQ(p.frame(), 31);
    p.advance(29);
    EXPECT_EQ(p.frame(), 31);
    p.advance(1);  // 30 ms: second frame
    EXPECT_EQ(p.frame(), 32);
    p.advance(870);  // 900 ms: one whole pass, back to the first frame
    EXPECT_EQ(p.frame(), 31);
    // 17 shares no factor with 30, so the steps meet frame borders and the wrap at shifting
    // offsets. The 17000 ms make 18 whole passes of 900 ms and 800 ms more.
    for (int i = 0; i < 1000; ++i) p.advance(17);
    EXPECT_TRUE(p.isPlaying());
}

TEST(AnimPlayer, OnceOnlySequenceStopsOnItsLastFrame) {
    AnimPlayer p({{"bolt", 1, 10, 300, 1}, {"light", 11, 16, 480, 1}});
    ASSERT_TRUE(p.setSequence("bolt"));
    p.play();
    p.advance(299);  // 299 / 30 = 9.97: the tenth frame, still playing
    EXPECT_EQ(p.frame(), 10);
    EXPECT_TRUE(p.isPlaying());
    // At 300 ms plain division would give 1 + 300 / 30 = 11, which is the first frame of "light".
    // The player has to hold at 10, the last frame of its own sequence.
    p.advance(1);
    EXPECT_FALSE(p.isPlaying());
    EXPECT_TRUE(p.ended());
    EXPECT_EQ(p.frame(), 10);
    p.advance(500);
    p.play();  // an ended once-only sequence stays on its last frame
    EXPECT_FALSE(p.isPlaying());
    EXPECT_EQ(p.frame(), 10);
    ASSERT_TRUE(p.setSequence("bolt"));  // selecting it again starts over
    p.play();
    EXPECT_TRUE(p.isPlaying());
    EXPECT_EQ(p.frame(), 1);
}

TEST(AnimPlayer, PauseStopsTheClockAndReportsNotPlaying) {
    // Four frames in 120 ms are 30 ms each, on sheet frames 5 to 8.
    AnimPlayer p({{"ATTACK", 5, 4, 120, 1}});
    ASSERT_TRUE(p.setSequence("ATTACK"));
    p.play();
    p.advance(60);  // third frame: 5 + 2
    p.pause();
    EXPECT_FALSE(p.isPlaying());
    // Time that passes during a pause is dropped, not saved up. After the resume the count goes on
    // from 60 ms, so 59 more make 119 and the sequence still plays.
    p.advance(1000);
    EXPECT_EQ(p.frame(), 7);
    p.play();
    p.advance(59);
    EXPECT_TRUE(p.isPlaying());
    p.advance(1);  // 120 ms in all
    EXPECT_FALSE(p.isPlaying());
}

// A failed setSequence must leave the player as it was, both before anything is selected and
// after. With nothing selected there is no current sequence, the frame is 0 and play has no
// effect.
TEST(AnimPlayer, MissingSequenceChangesNothing) {
    AnimPlayer p({{"STAY", 1, 4, 120, 0}});
    EXPECT_FALSE(p.setSequence("HEAL"));
    EXPECT_EQ(p.current(), nullptr);
    EXPECT_EQ(p.frame(), 0);
    p.play();
    EXPECT_FALSE(p.isPlaying());
    // showStill selects a sequence and shows its first frame without starting it, even for one
    // that loops.
    ASSERT_TRUE(p.showStill("STAY"));
    EXPECT_EQ(p.frame(), 1);
    EXPECT_FALSE(p.isPlaying());
    EXPECT_FALSE(p.setSequence("HEAL"));
    EXPECT_EQ(p.sequence(), "STAY");
}

// A player on a sprite clock shows, after every step of a script, what a player moved on by
// advance() shows: ends, wraps, pauses and changes of sequence fall on the same ms either way.
TEST(AnimPlayer, OnASpriteClockItPlaysAsAdvanceWould) {
    enum class Op { Tick, Select, Still, Play, Pause, Off, On };
    // Only Tick uses ms, and only Select and Still use name.
    struct Step {
        Op op;
        int64_t ms = 0;
        const char* name = "";
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    // TWICE plays two passes of 90 ms, so it ends at 180 ms. FLASH and STILL have a time of 0,
    // once-only and looping, which are the cases where dividing by the length of a pass has no
    // answer.
    const std::vector<AnimSequence> sequences = {
        {"STAY", 1, 4, 120, 0}, {"ATTACK", 5, 4, 120, 1}, {"TWICE", 9, 3, 90, 2}, {"FLASH", 12, 1, 0, 1},
        {"STILL", 13, 1, 0, 0}};
    // The numbers aim at the borders. In the loop case 119 + 1 reaches exactly one pass of 120 ms,
    // and 1000 more are 8 passes and 40 ms, which shows frame 2. In the last case 30 ms on the
    // clock, 30 by advance and 59 on the clock again make 119, so the final 1 ms ends ATTACK.
    const std::vector<Case> cases = {
        {"a loop wraps by one round and by many",
         {{Op::Select, 0, "STAY"}, {Op::Play}, {Op::Tick, 119}, {Op::Tick, 1}, {Op::Tick, 1000}, {Op::Tick, 0}}},
        {"a once-only sequence ends on its last ms and stays ended",
         {{Op::Select, 0, "ATTACK"}, {Op::Play}, {Op::Tick, 119}, {Op::Tick, 1}, {Op::Play}, {Op::Tick, 500}}},
        {"two passes end after both",
         {{Op::Select, 0, "TWICE"}, {Op::Play}, {Op::Tick, 90}, {Op::Tick, 89}, {Op::Tick, 1}}},
        {"a sequence of no time ends on the first frame that takes time, not before",
         {{Op::Select, 0, "FLASH"}, {Op::Play}, {Op::Tick, 0}, {Op::Tick, 1}}},
        {"a loop of no time never wraps", {{Op::Select, 0, "STILL"}, {Op::Play}, {Op::Tick, 40}, {Op::Tick, 40}}},
        {"a pause holds the frame and a resume plays on from it",
         {{Op::Select, 0, "ATTACK"}, {Op::Play}, {Op::Tick, 60}, {Op::Pause}, {Op::Tick, 1000}, {Op::Play},
          {Op::Tick, 59}, {Op::Tick, 1}}},
        {"selected but not started it stands still",
         {{Op::Select, 0, "STAY"}, {Op::Tick, 70}, {Op::Play}, {Op::Tick, 40}}},
        {"a sequence chosen while another plays starts from its first frame",
         {{Op::Select, 0, "STAY"}, {Op::Play}, {Op::Tick, 50}, {Op::Select, 0, "ATTACK"}, {Op::Tick, 50},
          {Op::Play}, {Op::Tick, 119}, {Op::Still, 0, "STAY"}, {Op::Tick, 30}}},
        {"off the clock it is moved by advance, and back on it plays from the clock's time then",
         {{Op::Select, 0, "ATTACK"}, {Op::Play}, {Op::Tick, 30}, {Op::Off}, {Op::Tick, 30}, {Op::On},
          {Op::Tick, 59}, {Op::Tick, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AnimPlayer byHand(sequences), onClock(sequences);
        // Starting at 5000 rather than 0 catches a player that takes the clock's reading itself as
        // time played, instead of the time since it started or joined.
        auto clock = std::make_shared<int64_t>(5000);
        onClock.setClock(clock);
        // Tells whether onClock is on the clock at the moment. While it is off, it has to be
        // advanced by hand just as byHand is.
        bool attached = true;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            SCOPED_TRACE("step " + std::to_string(i + 1));
            for (AnimPlayer* p : {&byHand, &onClock}) {
                switch (s.op) {
                    case Op::Tick:
                        // An attached player gets this time from the clock, which moves after the
                        // loop, so it is not advanced here as well.
                        if (p == &byHand || !attached) p->advance(s.ms);
                        break;
                    case Op::Select: ASSERT_TRUE(p->setSequence(s.name)); break;
                    case Op::Still: ASSERT_TRUE(p->showStill(s.name)); break;
                    case Op::Play: p->play(); break;
                    case Op::Pause: p->pause(); break;
                    case Op::Off:
                        // Off and On concern onClock alone. byHand has no clock at any point,
                        // which is what makes it the yardstick.
                        if (p == &onClock) p->setClock(nullptr), attached = false;
                        break;
                    case Op::On:
                        if (p == &onClock) p->setClock(clock), attached = true;
                        break;
                }
            }
            // The clock runs whether the player is on it or not; off it, that time is not played.
            if (s.op == Op::Tick) *clock += s.ms;
            // Compared after every step, once the clock has moved too, so that both players have
            // been given the same milliseconds.
            EXPECT_EQ(onClock.isPlaying(), byHand.isPlaying());
            EXPECT_EQ(onClock.ended(), byHand.ended());
            EXPECT_EQ(onClock.frame(), byHand.frame());
            EXPECT_EQ(onClock.untilEnd(), byHand.untilEnd());
        }
    }
}

// Over the sheets the art tool draws into the build's resource folder, when they are there.
TEST(ItemAnima, RealSheetsHoldWhatTheBattlePlays) {
    const std::string res = CROWNHEX_RES_DIR;
    // One table stands for the whole folder: if it is missing the test is skipped, but if it is
    // there, any other sheet that is absent or bad makes the test fail.
    if (!Files::exists(res + "/image/units/qz_bat.json")) GTEST_SKIP() << "no sprite sheets under " << res;
    Log log;
    log.setEcho(false);
    Files files("", res);
    // Built without a picture loader, so this test covers the frame tables and not the images.
    ItemAnima art(files, log);
    for (AnimSet* set : art.list()) {
        ASSERT_TRUE(art.loadData(set->id)) << set->id;
        std::set<std::string> names;
        for (const AnimSequence& s : set->sequences) {
            // insert reports false for a name already seen. A repeat means that the frames of one
            // animation are split up in the sheet, which leaves two sequences under one name.
            EXPECT_TRUE(names.insert(s.name).second) << set->id << " repeats " << s.name;
            EXPECT_EQ(s.time, 30 * s.count);
            const bool loops =
                s.name == "STAY" || s.name == "RUN" || s.name == "CrystalBlue" || s.name == "CrystalRed";
            EXPECT_EQ(s.loopCount, loops ? 0 : 1) << set->id << " " << s.name;
        }
        // True only when the id begins with "qz_", as the search may match at position 0 alone.
        // This leaves out crystals and spells, which have no creature animations.
        if (set->id.rfind("qz_", 0) == 0) {
            for (const char* need : {"STAY", "ATTACK", "DAMAGE", "DIE"})
                EXPECT_NE(set->find(need), nullptr) << set->id << " lacks " << need;
        }
    }
    EXPECT_EQ(art.find("spells")->sequences.size(), 3u);
    EXPECT_EQ(art.find("crystals")->sequences.size(), 2u);
    EXPECT_NE(art.find("qz_elephant")->find("TP2"), nullptr);
    EXPECT_NE(art.find("qz_cat")->find("HEAL"), nullptr);
    EXPECT_NE(art.find("qz_boss")->find("SUMMONING"), nullptr);
    EXPECT_NE(art.find("qz_minion")->find("BORN"), nullptr);
    // A thrower's weapon leaves at the 19th frame of its ATTACK (throw 20; 13 gives the 12th), and
    // only while ATTACK still plays: at 60 frames a second that needs more than 19 x 17 ms.
    for (const char* thrower : {"qz_bull", "qz_venom", "qz_cat", "qz_minion"}) {
        const AnimSequence* attack = art.find(thrower)->find("ATTACK");
        ASSERT_NE(attack, nullptr) << thrower;
        // 19 x 17 = 323 ms, so at 30 ms a frame ATTACK needs at least 11 frames (330 ms). 17 is
        // the 16.7 ms of one display frame rounded up.
        EXPECT_GT(attack->time, 19 * 17) << thrower;
    }
}

}  // namespace ch
