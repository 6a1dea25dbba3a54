// A long seeded stream of random and mutated battle messages against a running duel: whatever
// arrives, the battle keeps its invariants, and a refused message changes nothing.
#include <gtest/gtest.h>

#include <random>

#include "tests/unit/battlenet/DuelFixture.h"

namespace ch {
namespace {

std::string randomCell(std::mt19937& rng) {
    std::uniform_int_distribution<int> x(0, 12), y(0, 10);
    return std::to_string(x(rng)) + "_" + std::to_string(y(rng));
}

// Makes one random edit on its own copy of the message. The result can be empty, as when a
// one-letter message loses its letter or the cut falls at position 0, so a caller must test for
// that before reading m[0].
std::string mutate(std::string m, std::mt19937& rng) {
    std::uniform_int_distribution<int> pick(0, 5);
    std::uniform_int_distribution<int> byte(0, 255);
    // On an empty string m.size() - 1 would wrap round to the largest size_t and give positions
    // far outside it.
    if (m.empty()) m = "y";
    std::uniform_int_distribution<size_t> at(0, m.size() - 1);
    switch (pick(rng)) {
        case 0:
            m[at(rng)] = char(byte(rng));
            break;
        case 1:
            m.erase(at(rng), 1);
            break;
        case 2:
            // The 13 is the number of characters in the literal, which keeps its closing zero out
            // of the draw.
            m.insert(at(rng), 1, ":_-0123456789"[size_t(byte(rng)) % 13]);
            break;
        case 3:
            m = m.substr(0, at(rng));
            break;
        case 4: {
            // One field replaced by a number or a cell, plausible or not.
            const size_t colon = m.find(':');
            const std::string repl = byte(rng) % 2 ? std::to_string(int(byte(rng)) - 20) : randomCell(rng);
            // Everything after the first colon goes, not just one field: "a1:2:3" with 7 becomes
            // "a1:7". Without a colon only the first letter stays, so "y5" becomes "y7".
            m = colon == std::string::npos ? m.substr(0, 1) + repl : m.substr(0, colon + 1) + repl;
            break;
        }
        default:
            m += ":" + std::to_string(byte(rng));
            break;
    }
    return m;
}

TEST(DuelFuzz, ARandomAndMutatedStreamKeepsTheBattleWhole) {
    // Real messages of a whole duel are the seed corpus.
    std::vector<std::string> corpus;
    {
        // Recorded with the tap players acting on both sides. Relaying gives "p" its nick and
        // rating, so the corpus holds the messages as a device receives them.
        Duel rec;
        rec.start();
        ASSERT_TRUE(rec.until([&] { return rec.over(); }));
        for (const std::string& m : rec.l.sent) corpus.push_back(Duel::relay(m, "lefty"));
        for (const std::string& m : rec.r.sent) corpus.push_back(Duel::relay(m, "righty"));
    }
    Duel d;
    // Only the setup goes through d. Afterwards the loop steps r alone, so what l sends is no
    // longer delivered and r hears just the stream.
    d.play = false;
    d.start();
    ASSERT_TRUE(d.until([&] { return d.r.b().armiesComplete(); }, 20));
    NetDevice& r = d.r;
    TapPlayer own;
    std::mt19937 rng(20261227);
    std::uniform_int_distribution<int> kind(0, 9), frames(0, 3), byte(1, 255);
    const char* words[] = {"RUN",  "TP", "ATTACK", "HEAL", "r1_1", "r2_3",
                           "r3_1", "0",  "1",      "5",    "10",   "guest"};
    int refused = 0, applied = 0;
    for (int i = 0; i < 20000 && !r.b().battleOver(); ++i) {
        std::string m;
        const int k = kind(rng);
        // Out of ten draws of k, three replay the corpus, three mutate it, three build a message
        // from the present field and one gives raw bytes.
        if (k < 3) {
            m = corpus[size_t(rng() % corpus.size())];
        } else if (k < 6) {
            m = mutate(corpus[size_t(rng() % corpus.size())], rng);
        } else if (k < 9) {
            // Well formed, aimed at what stands on the field now.
            m = std::string(1, "udporhaft y"[rng() % 11]);
            // The blank stands for a second "y", giving that letter two chances in eleven.
            if (m == " ") m = "y";
            const int n = int(rng() % 5);
            for (int f = 0; f < n; ++f) {
                std::string field;
                switch (rng() % 4) {
                    case 0:
                        field = randomCell(rng);
                        break;
                    case 1:
                        field = words[rng() % std::size(words)];
                        break;
                    case 2: {
                        const auto& list = r.b().turnList();
                        if (!list.empty()) field = list[rng() % list.size()]->cellID();
                        break;
                    }
                    default:
                        // Runs from 0 to 11, one past each end of the turn numbers that
                        // brokenInvariant accepts.
                        field = std::to_string(rng() % 12);
                        break;
                }
                m += (f ? ":" : "") + field;
            }
        } else {
            const int n = int(rng() % 30);
            for (int c = 0; c < n; ++c) m += char(byte(rng));
        }
        if (!m.empty() && (m[0] == 'w' || m[0] == 'q')) m[0] = 'y';  // leaving ends the stream early
        const std::string before = BattleNet::digest(r.b());
        const size_t lines = r.f.log.lines().size();
        const NetVerdict v = r.net->response(m);
        if (v == NetVerdict::Rejected || v == NetVerdict::Ignored) {
            ASSERT_EQ(BattleNet::digest(r.b()), before) << i << ": " << m;
            ASSERT_LE(r.f.log.lines().size(), lines + 1) << i << ": " << m;
            refused += v == NetVerdict::Rejected;
        } else {
            ++applied;
        }
        const std::string broken = brokenInvariant(r.b());
        ASSERT_EQ(broken, "") << i << ": " << m;
        // Zero to three frames pass, so some messages arrive back to back and others after the
        // device's own player has acted.
        for (int f = frames(rng); f > 0; --f) {
            r.frame();
            own.act(r.b());
            ASSERT_EQ(brokenInvariant(r.b()), "") << "frame after " << i << ": " << m;
        }
    }
    // Guards against a stream that proves little, for instance one cut short because the battle
    // ended early.
    EXPECT_GT(refused, 1000);
    EXPECT_GT(applied, 10);
    // Leaving still ends it as a win.
    r.net->response("q");
    ASSERT_TRUE(r.b().battleOver());
    EXPECT_TRUE(r.b().result()->win);
}

}  // namespace
}  // namespace ch
