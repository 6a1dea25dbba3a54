/*
 * Checks the shipped language files against each other, against the keys the game asks for and
 * against layout rules for Korean and Chinese. Each test builds its own Tables, which loads the
 * languages from the source tree. A language that can't be read is absent from byId: the first
 * test names it, loops over byId pass it by, and tests that need a certain language assert it
 * first. Wanted keys come from a literal list, builtKeys and sourceKeys, merged into one set. Most
 * checks gather their offenders and join them into one message.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "engine/Files.h"
#include "engine/Log.h"
#include "game/shell/QuarnLang.h"
#include "game/rules/QuarnXml.h"

// The nine shipped text tables, read back with the game's own reader.
namespace ch {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = CROWNHEX_SOURCE_DIR;

// log and files must be declared before xml, whose initializer is handed both. The callback holds
// this, so a copied or moved Tables would go on reporting into the old object's fatal.
struct Tables {
    Log log;
    Files files{"", kSource.string()};
    std::string fatal;
    XmlParser xml{log, files, [this](const std::string& m) { fatal += m + "\n"; }};
    std::map<std::string, TextTable> byId;

    Tables() {
        log.setEcho(false);
        for (auto id : kGameLanguages) {
            TextTable t;
            if (QuarnLang::readTable(xml, std::string(id), t)) byId[std::string(id)] = std::move(t);
        }
    }
};

std::string join(const std::vector<std::string>& v) {
    std::string out;
    for (const auto& s : v) out += (out.empty() ? "" : ", ") + s;
    return out;
}

// Counts without overlap, since the search goes on behind each hit: "%y%y%" holds "%y%" once. The
// searched text must not be empty, or the position would never advance and the loop wouldn't end.
size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + what.size())) ++n;
    return n;
}

// Keys that screens ask for by literal name, as the game quotes them.
const char* const kScreenKeys[] = {
    // shell, dialogs, hints
    "loading", "ok", "cancel", "back", "next", "previous", "close", "name",
    // battle
    "pause", "options", "round", "your_turn", "guest", "descript_defense", "descript_encyclop",
    "descript_magic", "descript_magic_no", "descript_damage", "descript_perish", "tutorial_3_1",
    "tutorial_6_1", "tutorial_7_1", "tutorial_7_2", "tutorial_7_3", "tutorial_7_4", "hint_attack",
    "hint_defense", "encyclopedia", "magic_book", "change_bookmark", "select_spell", "spells_buff",
    "spells_attack", "spells_curse",
    // result and pause windows
    "win", "lose", "level", "battle_time", "gold", "exp", "rating", "player_left", "repeat", "grid", "sound",
    "music", "resume", "quit", "restart", "site",
    // heroes, map, briefing, level-up
    "choose_your_hero", "warrior", "magician", "overlord", "pick", "locked_lord", "descript_war",
    "descript_mag", "descript_lord", "map", "game_saved", "game_not_saved", "achievements", "facebook", "reward",
    "daily_reward", "new_level", "select_skill", "your_skills", "completed", "difficulty", "battle",
    // shop, hero sheet, end
    "shop", "your_army", "enemy_army", "buy", "hero", "count_units", "health", "attack", "defense",
    "count_lead", "remove_unit", "dont_remove_unit", "tutorial_2_1", "tutorial_2_2", "victory",
    // menus, slots, credits, set-ups, lobby
    "start", "hotseat", "multiplayer", "new_game", "credits", "twitter", "vkontakte", "google", "exit",
    "window", "language", "exit_game", "restart_game", "delete_save", "programming", "art", "music_m",
    "localization", "survival", "descript_hotseat", "connection", "online", "selected_army", "refresh",
    "search_arena", "connected", "could_connect", "top"};

// Keys built from game data and fixed ranges. With data/data.xml present its missions, units,
// spells and skills decide; without it the agreed ids stand in.
std::set<std::string> builtKeys(std::vector<std::string>& notes) {
    std::set<std::string> keys;
    for (auto id : kGameLanguages) keys.insert(std::string(id));  // the flags' hints
    // Gives ach1 to ach14 and ach_desc_1 to ach_desc_14; a fifteenth would go unchecked here until
    // the bound is raised.
    for (int i = 1; i <= 14; ++i) {
        keys.insert("ach" + std::to_string(i));
        keys.insert("ach_desc_" + std::to_string(i));
    }
    for (int d = 1; d <= 3; ++d) {
        keys.insert("diff_" + std::to_string(d));
        keys.insert("desc_diff_" + std::to_string(d));
        keys.insert("hotseat_war_" + std::to_string(d));
        keys.insert("hotseat_mag_" + std::to_string(d));
        for (int race = 1; race <= 2; ++race)
            keys.insert("artifact" + std::to_string(race) + "_" + std::to_string(d));
    }
    // The hero sheet names a skill by its group and level; the cards title it by the group.
    for (const char* g : {"armor", "attack", "education", "gold", "health", "leadership", "magic"}) {
        keys.insert(g);
        for (int n = 1; n <= 3; ++n) keys.insert(std::string(g) + "_descript_" + std::to_string(n));
    }

    const fs::path dataXml = kSource / "data" / "data.xml";
    Log log;
    log.setEcho(false);
    Files files{"", (kSource / "data").string()};
    XmlParser xml{log, files, [](const std::string&) {}};
    XmlNodePtr root = fs::exists(dataXml) ? xml.loadFile("data.xml") : nullptr;
    if (!root) {
        notes.push_back("no data/data.xml: agreed mission, unit and spell ids used");
        // Sixteen missions a side, numbered from 0: m = 3 gives level_name_w3, level_name_m3,
        // level_descript_1_w3 and level_descript_2_m3.
        for (int m = 0; m <= 15; ++m) {
            const std::string w = "w" + std::to_string(m), mg = "m" + std::to_string(m);
            keys.insert("level_name_" + w);
            keys.insert("level_name_" + mg);
            keys.insert("level_descript_1_" + w);
            keys.insert("level_descript_2_" + mg);
        }
        for (int m = 1; m <= 6; ++m) {
            keys.insert("level_name_o" + std::to_string(m));
            keys.insert("level_descript_3_o" + std::to_string(m));
        }
        for (const char* nick : {"lion", "bull", "parrot", "elephant", "cat", "treant", "snake", "venom",
                                 "bat", "turtle", "gorrila", "pumpkin", "overlord", "onhanger"}) {
            keys.insert(nick);
            keys.insert(std::string("descript_") + nick);
        }
        for (const char* s :
             {"acceleration", "deceleration", "shield", "blessing", "curse", "rust", "counterblow", "healing",
              "resurrection", "bolt", "fireball", "wave_of_death", "plague", "blindness", "onhanger_"}) {
            keys.insert(s);
            keys.insert(std::string("descript_spell_") + s);
        }
        return keys;
    }
    for (const auto& section : root->child) {
        if (section->name == "missions") {
            const std::string race = section->attr("type");
            for (const auto& m : section->child) {
                const std::string name = m->attr("name");
                keys.insert("level_name_" + name);
                // A section of type 3 holding a mission o1 gives level_descript_3_o1, the same
                // form as the fixed keys above.
                keys.insert("level_descript_" + race + "_" + name);
            }
        } else if (section->name == "race") {
            for (const auto& u : section->child) {
                keys.insert(u->attr("name"));
                keys.insert("descript_" + u->attr("name"));
            }
        } else if (section->name == "magic") {
            for (const auto& s : section->child) {
                keys.insert(s->attr("name"));
                // The attribute's value is the complete key, unlike a unit's, which is built from
                // its name. The check keeps a spell without descript from asking for a text.
                if (s->properties.has("descript")) keys.insert(s->attr("descript"));
            }
        } else if (section->name == "skills") {
            for (const auto& s : section->child) {
                const std::string name = s->attr("name");
                // Cuts at the first underscore: armor_2 gives armor. Without an underscore find
                // returns npos and substr keeps the whole name.
                keys.insert(name.substr(0, name.find('_')));
                if (s->properties.has("descript")) keys.insert(s->attr("descript"));
            }
        }
    }
    return keys;
}

// Literal keys in the game's sources: get_txt("..."), getText("..."), addHint("...").
std::set<std::string> sourceKeys() {
    std::set<std::string> keys;
    // Matches a call whose sole argument is a quoted key: get_txt("ok") yields ok, while
    // get_txt("ach" + n) doesn't match, because the closing bracket must follow the quote; keys
    // put together like that are left to builtKeys. The raw string needs its own delimiter, since
    // the pattern contains a closing bracket followed by a quote, which would end a plain one.
    const std::regex call(R"re((?:get_txt|getText|addHint)\(\s*"([A-Za-z0-9_]+)"\s*\))re");
    for (const char* dir : {"game", "app"}) {
        if (!fs::exists(kSource / dir)) continue;
        for (const auto& e : fs::recursive_directory_iterator(kSource / dir)) {
            const auto ext = e.path().extension();
            if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            std::ifstream in(e.path());
            std::stringstream ss;
            ss << in.rdbuf();
            // Kept in a named string: the regex iterator points into it, and a temporary would be
            // gone before the loop reads it.
            const std::string text = ss.str();
            for (std::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it)
                keys.insert((*it)[1]);
        }
    }
    return keys;
}

TEST(TextTables, AllNineReadWithoutErrors) {
    const Tables t;
    EXPECT_TRUE(t.fatal.empty()) << t.fatal;
    for (auto id : kGameLanguages) {
        auto it = t.byId.find(std::string(id));
        ASSERT_NE(it, t.byId.end()) << "data/lang_" << id << ".xml unreadable: " << join(t.log.lines());
        EXPECT_GT(it->second.size(), 200u) << id;
    }
}

// A misspelt key shows up twice for its language, once in missing under its right name and once in
// extra as written.
TEST(TextTables, EveryTableHasTheEnglishKeySet) {
    const Tables t;
    ASSERT_TRUE(t.byId.count("en"));
    const TextTable& en = t.byId.at("en");
    for (const auto& [id, table] : t.byId) {
        std::vector<std::string> missing, extra;
        for (const auto& [k, v] : en)
            if (!table.count(k)) missing.push_back(k);
        for (const auto& [k, v] : table)
            if (!en.count(k)) extra.push_back(k);
        EXPECT_TRUE(missing.empty()) << id << " lacks: " << join(missing);
        EXPECT_TRUE(extra.empty()) << id << " has keys English lacks: " << join(extra);
    }
}

TEST(TextTables, EveryKeyTheGameAsksForExists) {
    const Tables t;
    std::vector<std::string> notes;
    std::set<std::string> wanted = builtKeys(notes);
    for (const char* k : kScreenKeys) wanted.insert(k);
    for (const auto& k : sourceKeys()) wanted.insert(k);
    for (const auto& n : notes) std::cout << "note: " << n << "\n";
    for (const auto& [id, table] : t.byId) {
        std::vector<std::string> missing;
        for (const auto& k : wanted)
            if (!table.count(k)) missing.push_back(k);
        EXPECT_TRUE(missing.empty()) << "lang_" << id << ".xml lacks " << missing.size()
                                     << " keys: " << join(missing);
    }
}

// Translations keep what the code replaces or acts on: placeholders and layout markers.
TEST(TextTables, PlaceholdersAndMarkersMatchEnglish) {
    const Tables t;
    ASSERT_TRUE(t.byId.count("en"));
    const TextTable& en = t.byId.at("en");
    const char* const tokens[] = {"NUM", "NICK", "%y%", "%g%", "%b%", "%r%", "%e"};
    for (const auto& [id, table] : t.byId) {
        std::vector<std::string> bad;
        for (const auto& [k, text] : table) {
            auto e = en.find(k);
            // Keys that English lacks are reported by the key set test, and e must not be
            // dereferenced for them.
            if (e == en.end()) continue;
            if (text.empty()) bad.push_back(k + " (empty)");
            for (const char* tok : tokens) {
                // Compares counts, not positions, so word order is free. If English has NUM twice
                // and a translation once, the entry reads "key (NUM)". A text is listed once for
                // each token that differs.
                if (count(text, tok) != count(e->second, tok)) bad.push_back(k + " (" + tok + ")");
            }
        }
        EXPECT_TRUE(bad.empty()) << id << ": " << join(bad);
    }
    // Each colour marker opens and closes within its text, so no highlight runs on.
    for (const auto& [k, text] : en)
        for (const char* m : {"%y%", "%g%", "%b%", "%r%"}) EXPECT_EQ(count(text, m) % 2, 0u) << k;
}

// Korean paragraphs break only at blanks, so they carry blanks between phrases; a long run without
// one would overflow its box (a mission text is 270 wide at size 24).
TEST(TextTables, CjkParagraphsBreakIntoShortRuns) {
    const Tables t;
    // Picks the long texts by key. Prefixes aren't enough: skill texts such as armor_descript_2
    // have the word in the middle and need the find.
    auto isParagraph = [](const std::string& k) {
        for (const char* p : {"level_descript_", "descript_", "tutorial_2_", "tutorial_3_", "tutorial_6_",
                              "ach_desc_", "hotseat_war_", "hotseat_mag_", "artifact"})
            if (k.rfind(p, 0) == 0) return true;
        return k.find("_descript_") != std::string::npos || k == "remove_unit" || k == "dont_remove_unit" ||
               k == "exit_game" || k == "restart_game";
    };
    // Counts UTF-8 characters by leaving out continuation bytes, those of the form 10xxxxxx: a
    // Hangul syllable takes three bytes, so 게임 is 6 bytes and counts 2.
    auto codePoints = [](const std::string& s) {
        size_t n = 0;
        for (unsigned char c : s) n += (c & 0xC0) != 0x80;
        return n;
    };
    // Korean is written with blanks between its words and breaks there; Chinese breaks between
    // any two characters (see the next test), so its texts need no blanks for it.
    for (const char* id : {"kr"}) {
        ASSERT_TRUE(t.byId.count(id));
        std::vector<std::string> longRuns;
        for (const auto& [k, text] : t.byId.at(id)) {
            if (!isParagraph(k) || k.rfind("descript_magic", 0) == 0 || k.rfind("descript_defense", 0) == 0 ||
                k.rfind("descript_encyclop", 0) == 0)
                continue;
            std::stringstream words(text);
            for (std::string w; words >> w;) {
                // Colour markers take no room on screen, so they go before counting: "%y%못합니다%y%."
                // counts 5. A run of 12 passes and one of 13 is reported, with its markers.
                const std::string plain = std::regex_replace(w, std::regex("%[ygbr]%"), "");
                if (codePoints(plain) > 12) longRuns.push_back(k + " [" + w + "]");
            }
        }
        EXPECT_TRUE(longRuns.empty()) << id << ": " << join(longRuns);
    }
}

// Blanks in the middle of a Chinese sentence show as gaps: none stands between two Chinese
// characters (colour markers between them don't count); blanks beside Latin letters and
// numbers stay.
TEST(TextTables, ChineseTextsHaveNoBlanksBetweenCharacters) {
    const Tables t;
    ASSERT_TRUE(t.byId.count("zh_tw"));
    std::vector<std::string> stray;
    // The ranges cover the common ideographs, CJK punctuation such as 。 and full-width forms such
    // as ，. Punctuation counts because a blank beside it shows as a gap too.
    auto isHan = [](char32_t c) {
        return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3000 && c <= 0x303F) || (c >= 0xFF00 && c <= 0xFF60);
    };
    for (const auto& [k, text] : t.byId.at("zh_tw")) {
        // Code points, with the markers taken out.
        const std::string plain = std::regex_replace(text, std::regex("%[ygbr]%|%e"), "");
        std::u32string cps;
        for (size_t i = 0; i < plain.size();) {
            unsigned char c = static_cast<unsigned char>(plain[i]);
            // Decodes UTF-8 by hand. The first byte tells the length n, and the mask 0xFF >> (n +
            // 1) keeps its payload bits. For 好, bytes E5 A5 BD, n is 3: E5 & 0F is 5, then six
            // bits from each of the other bytes make it 165 and 597D, all in hex.
            int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
            char32_t cp = n == 1 ? c : c & (0xFF >> (n + 1));
            for (int j = 1; j < n && i + j < plain.size(); ++j) cp = (cp << 6) | (plain[i + j] & 0x3F);
            cps.push_back(cp);
            i += n;
        }
        // Starts at 1 and stops before the last character, so a blank tested here has a neighbour
        // on both sides. The test is i + 1 < size() because size() - 1 would wrap on an empty
        // text.
        for (size_t i = 1; i + 1 < cps.size(); ++i) {
            if (cps[i] != U' ') continue;
            size_t j = i;
            while (j < cps.size() && cps[j] == U' ') ++j;
            // j now stands behind the whole run of blanks. With two blanks between 好 and 世, i is 1
            // and j is 3, both neighbours are Chinese and the key is listed. In "攻擊 +2" the plus
            // sign isn't, so the blank may stay. The break lists a key once however many gaps it
            // has.
            if (j < cps.size() && isHan(cps[i - 1]) && isHan(cps[j])) {
                stray.push_back(k);
                break;
            }
        }
    }
    EXPECT_TRUE(stray.empty()) << join(stray);
}

TEST(TextTables, NoTextIsEscapedTwice) {
    // A doubly escaped quote or ampersand would show its entity on screen.
    const Tables t;
    ASSERT_TRUE(t.byId.count("en"));
    for (const auto& [id, table] : t.byId)
        for (const auto& [k, text] : table) {
            // The reader has already decoded each entity once, so &amp; in a file arrives as a
            // plain ampersand and passes. An entity still visible here was escaped twice:
            // &amp;amp; in the file arrives as &amp;.
            EXPECT_EQ(text.find("&quot;"), std::string::npos) << id << " " << k;
            EXPECT_EQ(text.find("&amp;"), std::string::npos) << id << " " << k;
        }
}

}  // namespace
}  // namespace ch
