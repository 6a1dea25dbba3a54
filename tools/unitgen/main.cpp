// unitgen: draws the creature and effect sprite sheets of the battle into the resource folder.
//   unitgen <resource folder>
// Writes image/units/<set>.png and .json, and contact/units_<set>.png plus
// contact/units_lineup.png for looking at the art.
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tools/unitgen/Creature.h"
#include "tools/unitgen/Render.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: unitgen <resource folder>\n");
        return 2;
    }
    namespace fs = std::filesystem;
    std::string res = argv[1];
    std::string units = res + "/image/units", contact = res + "/contact";
    std::error_code ec;
    fs::create_directories(units, ec);
    fs::create_directories(contact, ec);
    if (!fs::is_directory(units) || !fs::is_directory(contact)) {
        std::fprintf(stderr, "unitgen: cannot make %s\n", units.c_str());
        return 1;
    }

    auto defs = ch::art::allCreatures();
    std::vector<ch::art::SetResult> results(defs.size());
    bool crystalsOk = false, spellsOk = false;
    {
        // One thread per set: each draws on its own surfaces and writes its own files.
        std::vector<std::jthread> workers;
        for (size_t i = 0; i < defs.size(); ++i)
            workers.emplace_back([&, i] { results[i] = ch::art::buildCreatureSet(defs[i], units, contact); });
        workers.emplace_back([&] { crystalsOk = ch::art::buildCrystals(units, contact); });
        workers.emplace_back([&] { spellsOk = ch::art::buildSpells(units, contact); });
    }
    bool ok = crystalsOk && spellsOk;
    if (!crystalsOk) std::fprintf(stderr, "unitgen: crystals failed\n");
    if (!spellsOk) std::fprintf(stderr, "unitgen: spells failed\n");
    for (const auto& r : results) {
        if (!r.ok) {
            std::fprintf(stderr, "unitgen: %s failed\n", r.id.c_str());
            ok = false;
            continue;
        }
        std::printf("%-12s frame %dx%d sheet %dx%d", r.id.c_str(), r.frameW, r.frameH, r.sheetW, r.sheetH);
        for (const auto& s : r.seqs) std::printf(" %s:%d@(%d,%d)", s.name.c_str(), s.count, s.anchorX, s.anchorY);
        std::printf("\n");
    }
    ok = ch::art::writeLineup(results, contact + "/units_lineup.png") && ok;
    for (const auto& d : defs) ch::art::writeCloseup(d, contact + "/closeup_" + d.id + ".png");
    for (auto& r : results)
        if (r.stay1) cairo_surface_destroy(r.stay1);
    return ok ? 0 : 1;
}
