// The generated creature and effect sheets: their frame tables must cut into the sequences the
// battle asks for, and every rectangle must lie on its sheet.
#include <gtest/gtest.h>

#include "engine/Files.h"
#include "engine/Log.h"
#include "game/rules/ItemAnima.h"

#include <cstdint>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string unitsDir() { return std::string(CROWNHEX_RES_DIR) + "/image/units/"; }

// Parsing runs with exceptions off, so a missing file, which reads as empty text, and malformed
// JSON both come back as a discarded value. Callers test is_discarded() before they look inside.
nlohmann::json loadTable(const std::string& id) {
    std::ifstream in(unitsDir() + id + ".json", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return nlohmann::json::parse(ss.str(), nullptr, false);
}

// Width and height from a PNG's header chunk; 0, 0 when the file is not a PNG.
std::pair<int, int> pngSize(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // 24 bytes reach just past the two sizes: 8 of signature, 4 of chunk length, 4 of chunk type,
    // then width at offset 16 and height at 20. A shorter file fails the read and gives 0, 0.
    unsigned char h[24] = {};
    in.read(reinterpret_cast<char*>(h), sizeof h);
    if (!in || h[1] != 'P' || h[2] != 'N' || h[3] != 'G') return {0, 0};
    // PNG stores its numbers big-endian. The bytes are widened to uint32_t before the shift
    // because a plain unsigned char promotes to int, where a top byte of 128 or more shifted by 24
    // would run into the sign bit. Bytes 0, 0, 2, 0 give 2 * 256 = 512.
    auto be = [&](int o) { return int(uint32_t(h[o]) << 24 | uint32_t(h[o + 1]) << 16 | uint32_t(h[o + 2]) << 8 | h[o + 3]); };
    return {be(16), be(20)};
}

// A run of neighbouring frames with one key. start counts from 1, so the run covers indices start
// - 1 to start + count - 2 of the frames array.
struct Seq {
    std::string name;
    int start, count;
};

// The registry's rule: cut at the first slash, split at "_", take the piece `piece`; runs of
// equal keys in index order become sequences.
std::vector<Seq> cutSequences(const nlohmann::json& frames, size_t piece) {
    std::vector<Seq> out;
    for (size_t i = 0; i < frames.size(); ++i) {
        std::string name = frames[i].value("name", "");
        // Without a slash find_first_of gives npos, and substr then keeps the whole name.
        name = name.substr(0, name.find_first_of("/\\"));
        std::vector<std::string> parts;
        std::stringstream ss(name);
        for (std::string p; std::getline(ss, p, '_');) parts.push_back(p);
        // "spell_bolt_0001" gives "bolt" for piece 1, and "CrystalRed_0030" gives "CrystalRed" for
        // piece 0. A name with too few pieces gets the empty key, which forms a run like any
        // other.
        std::string key = piece < parts.size() ? parts[piece] : "";
        // Only the last run is compared. A key that returns after another one opens a second Seq
        // of the same name, which is how the creature test notices an animation whose frames are
        // not side by side.
        if (out.empty() || out.back().name != key)
            out.push_back({key, int(i) + 1, 1});
        else
            out.back().count++;
    }
    return out;
}

// id names both the .json table and the .png sheet, prefix is the first piece of each frame name,
// and needs lists animations that must be there. A sheet may hold further ones.
struct SetCase {
    std::string id, prefix;
    std::vector<std::string> needs;
};

const std::vector<std::string> kBase = {"STAY", "RUN", "ATTACK", "DAMAGE", "DIE"};

std::vector<SetCase> creatureCases() {
    // Works on a copy, so kBase stays the same for the sets that add nothing to it.
    auto with = [](std::vector<std::string> extra) {
        auto v = kBase;
        v.insert(v.end(), extra.begin(), extra.end());
        return v;
    };
    return {{"qz_bat", "bat", kBase},
            {"qz_boss", "boss", with({"SUMMONING"})},
            {"qz_bull", "bull", kBase},
            {"qz_cat", "cat", with({"HEAL"})},
            {"qz_elephant", "elephant", with({"TP", "TP2"})},
            {"qz_gorrila", "gorrila", kBase},
            {"qz_lion", "lion", kBase},
            {"qz_minion", "minion", with({"BORN"})},
            {"qz_parrot", "parrot", kBase},
            {"qz_snake", "snake", kBase},
            {"qz_treant", "treant", kBase},
            {"qz_turtle", "turtle", kBase},
            {"qz_venom", "venom", kBase},
            {"qz_pumpkin", "pumpkin", kBase}};
}

// Every rectangle on the sheet, every trimmed rectangle inside its untrimmed frame, names unique.
void checkGeometry(const std::string& id, const nlohmann::json& t) {
    SCOPED_TRACE(id);
    ASSERT_TRUE(t.is_object());
    int W = t.value("width", 0), H = t.value("height", 0);
    EXPECT_EQ(t.value("image", ""), id + ".png");
    auto [pw, ph] = pngSize(unitsDir() + id + ".png");
    EXPECT_EQ(pw, W);
    EXPECT_EQ(ph, H);
    const auto& frames = t["frames"];
    ASSERT_TRUE(frames.is_array());
    ASSERT_FALSE(frames.empty());
    std::set<std::string> names;
    for (const auto& f : frames) {
        std::string name = f.value("name", "");
        EXPECT_TRUE(names.insert(name).second) << "duplicate " << name;
        // The defaults are values the checks below reject: a missing x or y becomes -1 and a
        // missing w or h becomes 0, so an absent field fails just as a bad one does.
        int x = f.value("x", -1), y = f.value("y", -1), w = f.value("w", 0), h = f.value("h", 0);
        EXPECT_GE(x, 0) << name;
        EXPECT_GE(y, 0) << name;
        EXPECT_GT(w, 0) << name;
        EXPECT_GT(h, 0) << name;
        EXPECT_LE(x + w, W) << name;
        EXPECT_LE(y + h, H) << name;
        // Only a trimmed frame carries its untrimmed size. The offset is where the trimmed part
        // sits in it: with offX 10 and w 50, sourceW must be at least 60.
        if (f.contains("sourceW")) {
            int sw = f.value("sourceW", 0), sh = f.value("sourceH", 0);
            int ox = f.value("offX", -1), oy = f.value("offY", -1);
            EXPECT_GE(ox, 0) << name;
            EXPECT_GE(oy, 0) << name;
            EXPECT_LE(ox + w, sw) << name;
            EXPECT_LE(oy + h, sh) << name;
        }
    }
}

TEST(UnitArt, CreatureSheetsHoldEverySequenceTheStacksPlay) {
    for (const auto& c : creatureCases()) {
        SCOPED_TRACE(c.id);
        auto t = loadTable(c.id);
        ASSERT_FALSE(t.is_discarded()) << "missing or malformed " << c.id << ".json";
        checkGeometry(c.id, t);
        const auto& frames = t["frames"];
        // Names are prefix_ANIM_NNNN, numbered from 1 within each animation.
        auto seqs = cutSequences(frames, 1);
        std::set<std::string> seen;
        for (const auto& s : seqs) {
            // insert reports false for a name already seen, which means cutSequences met the same
            // animation in two separate runs.
            EXPECT_TRUE(seen.insert(s.name).second) << "animation " << s.name << " split in two runs";
            for (int i = 0; i < s.count; ++i) {
                char want[96];
                std::snprintf(want, sizeof want, "%s_%s_%04d", c.prefix.c_str(), s.name.c_str(), i + 1);
                // The number in the name restarts with each animation while the index runs on
                // through the table. For a run that starts at 11, i = 0 reads index 10 and expects
                // a name ending in 0001.
                EXPECT_EQ(frames[size_t(s.start - 1 + i)].value("name", ""), want);
            }
        }
        for (const auto& need : c.needs) EXPECT_TRUE(seen.count(need)) << "no " << need;
        // One untrimmed size per set: the stack places its sprite by that height.
        std::set<std::pair<int, int>> sizes;
        // An untrimmed frame has no source size, so its own w and h stand in for it. Trimmed and
        // untrimmed frames can then share the one size the set must have.
        for (const auto& f : frames) sizes.insert({f.value("sourceW", f.value("w", 0)), f.value("sourceH", f.value("h", 0))});
        EXPECT_EQ(sizes.size(), 1u);
    }
}

TEST(UnitArt, EffectSheetsMatchTheRegistryTables) {
    // size is both the width and the height of the square sheet, and piece is the part of the
    // frame name that cutSequences uses as the key.
    struct Want {
        std::string id;
        int size;
        size_t piece;
        std::vector<Seq> seqs;
    };
    const std::vector<Want> wants = {
        {"crystals", 512, 0, {{"CrystalBlue", 1, 30}, {"CrystalRed", 31, 30}}},
        {"spells", 1020, 1, {{"bolt", 1, 10}, {"light", 11, 16}, {"treant", 27, 30}}},
    };
    for (const auto& w : wants) {
        SCOPED_TRACE(w.id);
        auto t = loadTable(w.id);
        ASSERT_FALSE(t.is_discarded());
        checkGeometry(w.id, t);
        EXPECT_EQ(t.value("width", 0), w.size);
        EXPECT_EQ(t.value("height", 0), w.size);
        auto seqs = cutSequences(t["frames"], w.piece);
        // Stops the test on a mismatch, since the loop below indexes both lists with the same i.
        ASSERT_EQ(seqs.size(), w.seqs.size());
        for (size_t i = 0; i < seqs.size(); ++i) {
            EXPECT_EQ(seqs[i].name, w.seqs[i].name);
            EXPECT_EQ(seqs[i].start, w.seqs[i].start);
            EXPECT_EQ(seqs[i].count, w.seqs[i].count);
        }
        // Frame names carry the full prefix, e.g. "spell_bolt_0001" and "CrystalRed_0030".
        const auto& frames = t["frames"];
        for (const auto& s : w.seqs) {
            std::string pre = w.id == "spells" ? "spell_" + s.name : s.name;
            char first[64], last[64];
            std::snprintf(first, sizeof first, "%s_%04d", pre.c_str(), 1);
            std::snprintf(last, sizeof last, "%s_%04d", pre.c_str(), s.count);
            EXPECT_EQ(frames[size_t(s.start - 1)].value("name", ""), first);
            // start counts from 1, so the last frame lies at start + count - 2: for CrystalRed 31
            // + 30 - 2 = 59, the sixtieth frame.
            EXPECT_EQ(frames[size_t(s.start + s.count - 2)].value("name", ""), last);
        }
    }
}

// The battle's own registry reads every generated table and cuts it into the sequences the
// stacks and effects play: STAY and RUN loop, every other creature animation plays once.
TEST(UnitArt, BattleRegistryLoadsEveryGeneratedSet) {
    ch::Files files(::testing::TempDir(), CROWNHEX_RES_DIR);
    ch::Log log;
    ch::ItemAnima art(files, log);
    for (const auto& c : creatureCases()) {
        SCOPED_TRACE(c.id);
        ASSERT_TRUE(art.loadData(c.id));
        const ch::AnimSet* set = art.find(c.id);
        ASSERT_NE(set, nullptr);
        for (const auto& need : c.needs) {
            const ch::AnimSequence* s = set->find(need);
            ASSERT_NE(s, nullptr) << need;
            // The comparison and the || bind tighter than the ?:, so the expected value is 0 for
            // STAY and RUN and 1 for the rest.
            EXPECT_EQ(s->loopCount, need == "STAY" || need == "RUN" ? 0 : 1) << need;
            // The time grows with the frames, 30 for each: a sequence of 10 frames must report
            // 300.
            EXPECT_EQ(s->time, 30 * s->count);
        }
    }
    for (const char* id : {"crystals", "spells"}) EXPECT_TRUE(art.loadData(id)) << id;
    EXPECT_EQ(art.find("crystals")->find("CrystalRed")->loopCount, 0);
    EXPECT_EQ(art.find("spells")->find("bolt")->count, 10);
}

}  // namespace
